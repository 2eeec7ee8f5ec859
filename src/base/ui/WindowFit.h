#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

namespace pv {

// Width that a title needs in a title bar: the system draws it in bold,
// beside the window's icon and its buttons.
int TitleBarWidth(const QString& title);

// Makes `window` (one with a layout) at least as wide as its title needs, so
// that a small dialog does not cut its title short. Call it once the title is set.
void KeepTitleWhole(QWidget* window);

// --- every window inside the screen ---
//
// The rule each window follows the first time it is shown: it opens inside
// the available area of its screen (the screen less its panels and task
// bars), frame and title bar included. A window whose layout cannot shrink
// that far gets its content in a scroll area; every other one shrinks with
// its layout (its grids give up rows and columns first). A window marked
// with RememberSize() opens at the size it had when it was last closed.

// Applies the rule to every window the application shows from now on.
void InstallWindowFit();

// The room the system's frame takes around a window: what the platform says,
// but never less than a title bar, since the platform only knows it once the
// window is on the screen.
QMargins AssumedFrameMargins(const QWidget* window);

// The part of the screen a window (frame included) opens in: the available
// area of the screen of its parent, or of its own.
QRect AvailableArea(const QWidget* window);

// The rule applied to one window now (InstallWindowFit applies it on show).
void FitToScreen(QWidget* window);

// A resizable window (a grid) keeps its size from one opening to the next,
// by its object name.
void RememberSize(QWidget* window);

// Where the remembered sizes are kept: a file of our own under the user's
// configuration folder ("Pravelle/fenetres.ini"), not in the data folder and
// not in PV.INI, whose format stays as it is. Tests point it elsewhere.
QString WindowSizesFile();
void SetWindowSizesFile(const QString& path);

// The size remembered for a window of that object name; invalid when none.
QSize RememberedSize(const QString& objectName);

} // namespace pv
