#pragma once

#include <QIcon>
#include <QPixmap>

namespace pv::Pictures {

// The program's own pictures (resources/pictures/*.svg), rendered at the
// device pixel ratio `dpr` of the screen they go to so that they stay sharp
// when the screen is scaled; `size` is in device-independent pixels.

// The house of the welcome window, every window lit.
QPixmap programPicture(int size, qreal dpr);
// Frame `step` of the opening (windows lighting up) or closing (going dark,
// the moon setting) animation.
QPixmap animationFrame(bool opening, int step, int size, qreal dpr);
int animationFrameCount();
// Background of the main window's client area.
QPixmap background(const QSize& size, qreal dpr);

// A button picture (resources/pictures/buttons/<name>.svg) as an icon drawn
// afresh at whatever size and pixel ratio it is shown at, greyed when disabled.
QIcon buttonIcon(const QString& name);
// The same picture as a pixmap of `size` logical pixels.
QPixmap buttonPicture(const QString& name, int size, qreal dpr);

} // namespace pv::Pictures
