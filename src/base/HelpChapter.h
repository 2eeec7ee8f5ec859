#pragma once

#include <QObject>
#include <QString>

namespace pv {

// The chapter of the help a window opens on F1: the bare name of its file,
// held by the window itself (the main window shows it).
inline constexpr char kHelpChapterProperty[] = "helpChapter";

inline void SetHelpChapter(QObject* window, const char* page)
{
    window->setProperty(kHelpChapterProperty, QString::fromLatin1(page));
}

} // namespace pv
