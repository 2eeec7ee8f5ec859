/*
 * Draws the program's SVG pictures into pixmaps and icons at the exact pixel size needed. Each
 * function takes a transparent pixmap from blank and renders into it a picture that is loaded once
 * and then kept. Button icons go through an icon engine, which renders again whenever Qt asks for
 * a size, while the other functions return a finished pixmap.
 */
#include "base/ui/Pictures.h"

#include "base/Resources.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <cmath>
#include <memory>

namespace pv::Pictures {

namespace {

constexpr int kFrames = 6;

// Each picture file read once.
QSvgRenderer& picture(const QString& name)
{
    // Held by pointer, so the renderer stays in place when the hash grows and references returned
    // earlier remain valid.
    static QHash<QString, std::shared_ptr<QSvgRenderer>> loaded;
    std::shared_ptr<QSvgRenderer>& r = loaded[name];
    if (!r) {
        // The resources must be registered before the first ":/pictures" path is opened.
        InitResources();
        r = std::make_shared<QSvgRenderer>(QStringLiteral(":/pictures/%1.svg").arg(name));
    }
    return *r;
}

QSvgRenderer& house(int lit)
{
    // Clamped to the pictures numbered 0 to 4, so a count outside that range still finds one.
    return picture(QStringLiteral("house-lit-%1").arg(std::clamp(lit, 0, 4)));
}

// A transparent pixmap of `size` logical pixels at `dpr`.
QPixmap blank(const QSize& size, qreal dpr)
{
    // A ratio of zero or less counts as 1. Sizes round up so that no edge is cut: 21 pixels at
    // 1.25 make 26.25, hence 27.
    const qreal ratio = dpr > 0 ? dpr : 1.0;
    QPixmap pm(QSize(std::ceil(size.width() * ratio), std::ceil(size.height() * ratio)));
    // With the ratio set, painters on this pixmap count in logical pixels, so callers draw to
    // `size` whatever the dpr.
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    return pm;
}

// Renders a button picture at the size asked, in device pixels: no scaling of
// a bitmap made for another size, so the picture stays sharp on scaled screens.
class ButtonIconEngine : public QIconEngine
{
public:
    explicit ButtonIconEngine(const QString& name) : m_name(name) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // A 16-pixel rectangle at ratio 1.5 asks for 24 device pixels; marked with that ratio, the
        // pixmap covers the rectangle one to one.
        QPixmap pm = pixmap(rect.size() * dpr, mode, state);
        pm.setDevicePixelRatio(dpr);
        painter->drawPixmap(rect, pm);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        // The size is already in device pixels here, hence the ratio of 1.
        QPixmap pm = blank(size, 1.0);
        {
            QPainter p(&pm);
            picture(QStringLiteral("buttons/") + m_name).render(&p, QRectF(QPointF(0, 0), size));
        }
        if (mode != QIcon::Disabled)
            return pm;
        // The style greys the picture itself, so disabled buttons look like the others of the
        // platform.
        QStyleOption option;
        option.palette = QApplication::palette();
        return QApplication::style()->generatedIconPixmap(QIcon::Disabled, pm, &option);
    }

    QIconEngine* clone() const override { return new ButtonIconEngine(m_name); }
    QString key() const override { return QStringLiteral("ButtonIconEngine"); }

private:
    QString m_name;
};

} // namespace

QIcon buttonIcon(const QString& name)
{
    // The icon takes ownership of the engine.
    return QIcon(new ButtonIconEngine(name));
}

QPixmap buttonPicture(const QString& name, int size, qreal dpr)
{
    QPixmap pm = blank(QSize(size, size), dpr);
    QPainter p(&pm);
    picture(QStringLiteral("buttons/") + name).render(&p, QRectF(0, 0, size, size));
    return pm;
}

QPixmap programPicture(int size, qreal dpr)
{
    QPixmap pm = blank(QSize(size, size), dpr);
    QPainter p(&pm);
    house(4).render(&p, QRectF(0, 0, size, size));
    return pm;
}

int animationFrameCount()
{
    return kFrames;
}

QPixmap animationFrame(bool opening, int step, int size, qreal dpr)
{
    const int s = step % kFrames;
    // Over steps 0 to 5 the opening lights 0, 1, 2, 3, 4, 4 and the closing 4, 3, 2, 1, 0, 0, so
    // the last state holds for two frames. Step 6 starts again at 0.
    const int lit = opening ? std::min(s, 4) : std::max(4 - s, 0);
    QPixmap pm = blank(QSize(size, size), dpr);
    QPainter p(&pm);
    house(lit).render(&p, QRectF(0, 0, size, size));
    if (!opening) {
        // The moon's top goes down by 5% of the size at each step, from 5% to 30%: at size 200,
        // from 10 to 60.
        const qreal y = size * (0.05 + 0.05 * s);
        picture(QStringLiteral("moon"))
            .render(&p, QRectF(size * 0.78, y, size * 0.16, size * 0.16));
    }
    return pm;
}

QPixmap background(const QSize& size, qreal dpr)
{
    QPixmap pm = blank(size, dpr);
    QPainter p(&pm);
    picture(QStringLiteral("background")).render(&p, QRectF(QPointF(0, 0), size));
    // A faint row of houses along the bottom.
    p.setOpacity(0.12);
    // A height of 600 gives houses of 100 pixels; below 360 they stay at 60.
    const int unit = std::max(60, size.height() / 6);
    // Starts a third of a house off the left edge. Even houses stand a quarter of their height
    // above the bottom and odd ones on it: at height 600, their tops are at 475 and 500.
    for (int x = -unit / 3, i = 0; x < size.width(); x += unit, ++i)
        house(2).render(&p, QRectF(x, size.height() - unit * (i % 2 ? 1.0 : 1.25), unit, unit));
    return pm;
}

} // namespace pv::Pictures
