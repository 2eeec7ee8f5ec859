#pragma once

#include <QPixmap>

namespace pv::Pictures {

// The program's own pictures, drawn rather than shipped.
QPixmap programPicture(int size);
// Frame `step` of the opening (windows lighting up) or closing (going dark) animation.
QPixmap animationFrame(bool opening, int step, int size);
int animationFrameCount();
// Background of the main window's client area.
QPixmap background(const QSize& size);

} // namespace pv::Pictures

namespace pv {
// Registers the pictures compiled into the program; safe to call more than once.
void InitResources();
} // namespace pv
