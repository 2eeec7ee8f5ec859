#pragma once

#include <QString>

class QWidget;

namespace pv {

// Width that a title needs in a title bar: the system draws it in bold,
// beside the window's icon and its buttons.
int TitleBarWidth(const QString& title);

// Makes `window` (one with a layout) at least as wide as its title needs, so
// that a small dialog does not cut its title short. Call it once the title is set.
void KeepTitleWhole(QWidget* window);

} // namespace pv
