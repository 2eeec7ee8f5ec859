#pragma once

// F1 in a window opens the user guide at the window's chapter. How the guide
// opens is the main window's business: it says so once with SetHelpOpener.

#include <QString>

#include <functional>

class QWidget;

namespace pv {

// Opens `chapter` ("declarations.html") for `window`, usable while that window
// is modal.
using HelpOpener = std::function<void(QWidget* window, const QString& chapter)>;
void SetHelpOpener(HelpOpener opener);

// F1 anywhere in `window` opens its chapter.
void AddHelpKey(QWidget* window, const QString& chapter);

} // namespace pv
