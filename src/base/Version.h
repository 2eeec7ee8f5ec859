#pragma once

#include <QString>

namespace pv {

// Caption of the main window and title of every message box.
inline const QString kProgramTitle = QStringLiteral("Pravelle V2.64");

// "Version 2.64": the last four characters of the title.
inline QString versionLabel()
{
    return QStringLiteral("Version ") + kProgramTitle.right(4);
}

} // namespace pv
