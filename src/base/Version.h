#pragma once

#include <QString>

#include <QtGlobal>

namespace pv {

// The build's word size: "32 bits" is said only of a 32-bit build.
inline constexpr int kBuildBits = QT_POINTER_SIZE * 8;

// Caption of the main window and title of every message box.
inline const QString kProgramTitle = QStringLiteral("Pravelle V2.64");

// "Version 2.64": the last four characters of the title.
inline QString versionLabel()
{
    return QStringLiteral("Version ") + kProgramTitle.right(4);
}

} // namespace pv
