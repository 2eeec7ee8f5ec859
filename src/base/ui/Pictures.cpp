#include "base/ui/Pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace pv::Pictures {

namespace {

constexpr int kFrames = 6;

// A small house: roof, walls, door and four windows; `lit` windows are yellow.
void drawHouse(QPainter& p, const QRectF& r, int lit)
{
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = r.width(), h = r.height();
    QPainterPath roof;
    roof.moveTo(r.left() + w * 0.08, r.top() + h * 0.45);
    roof.lineTo(r.center().x(), r.top() + h * 0.08);
    roof.lineTo(r.right() - w * 0.08, r.top() + h * 0.45);
    roof.closeSubpath();
    p.setPen(QPen(QColor(90, 30, 20), w * 0.02));
    p.setBrush(QColor(178, 58, 38));
    p.drawPath(roof);
    const QRectF walls(r.left() + w * 0.18, r.top() + h * 0.42, w * 0.64, h * 0.5);
    p.setBrush(QColor(238, 226, 196));
    p.setPen(QPen(QColor(110, 90, 60), w * 0.02));
    p.drawRect(walls);
    p.setBrush(QColor(110, 70, 40));
    p.drawRect(QRectF(walls.center().x() - w * 0.07, walls.bottom() - h * 0.22, w * 0.14, h * 0.22));
    const QPointF win[4] = {{0.24, 0.50}, {0.62, 0.50}, {0.24, 0.68}, {0.62, 0.68}};
    for (int i = 0; i < 4; ++i) {
        p.setBrush(i < lit ? QColor(255, 214, 64) : QColor(70, 90, 110));
        p.drawRect(QRectF(r.left() + w * win[i].x(), r.top() + h * win[i].y(), w * 0.14, h * 0.11));
    }
}

} // namespace

QPixmap programPicture(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    drawHouse(p, QRectF(0, 0, size, size), 4);
    return pm;
}

int animationFrameCount()
{
    return kFrames;
}

QPixmap animationFrame(bool opening, int step, int size)
{
    const int s = step % kFrames;
    const int lit = opening ? std::min(s, 4) : std::max(4 - s, 0);
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    drawHouse(p, QRectF(0, 0, size, size), lit);
    if (!opening) {
        // A setting moon for the farewell.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 250, 210));
        const qreal y = size * (0.05 + 0.05 * s);
        p.drawEllipse(QRectF(size * 0.78, y, size * 0.16, size * 0.16));
    }
    return pm;
}

QPixmap background(const QSize& size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(0, 70, 40));
    g.setColorAt(1, QColor(0, 40, 22));
    p.fillRect(pm.rect(), g);
    // A faint row of houses along the bottom.
    p.setOpacity(0.12);
    const int unit = std::max(60, size.height() / 6);
    for (int x = -unit / 3, i = 0; x < size.width(); x += unit, ++i)
        drawHouse(p, QRectF(x, size.height() - unit * (i % 2 ? 1.0 : 1.25), unit, unit), 2);
    return pm;
}

} // namespace pv::Pictures

static void initPravelleResources()
{
    Q_INIT_RESOURCE(pravelle);
}

namespace pv {
void InitResources()
{
    static const bool done = (initPravelleResources(), true);
    (void)done;
}
} // namespace pv
