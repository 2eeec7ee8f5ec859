#include "WindowTestSupport.h"

#include "base/ui/Pictures.h"

#include <QImage>

using namespace pv;

namespace {

// The colour at a point given in fractions of the picture's logical size.
QColor at(const QPixmap& pm, qreal x, qreal y)
{
    const QImage image = pm.toImage();
    return image.pixelColor(int(x * image.width()), int(y * image.height()));
}

bool near(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) < 12 && qAbs(a.green() - b.green()) < 12 &&
           qAbs(a.blue() - b.blue()) < 12 && a.alpha() > 240;
}

const QColor kRoof(178, 58, 38);
const QColor kLit(255, 214, 64);
const QColor kDark(70, 90, 110);
const QColor kMoon(250, 250, 210);

} // namespace

class TestPictures : public pvtest::WindowTestCase
{
    Q_OBJECT

private slots:
    // Rendered from the delivered files at the screen's pixel ratio: as many
    // device pixels as the ratio asks, the same drawing at every ratio.
    void houseAtEveryRatio_data()
    {
        QTest::addColumn<qreal>("dpr");
        QTest::newRow("1") << 1.0;
        QTest::newRow("1.5") << 1.5;
        QTest::newRow("2") << 2.0;
    }
    void houseAtEveryRatio()
    {
        QFETCH(qreal, dpr);
        const QPixmap pm = Pictures::programPicture(96, dpr);
        QCOMPARE(pm.devicePixelRatio(), dpr);
        QCOMPARE(pm.width(), qRound(96 * dpr));
        QCOMPARE(pm.deviceIndependentSize(), QSizeF(96, 96));
        QVERIFY(near(at(pm, 0.50, 0.30), kRoof));
        QVERIFY(near(at(pm, 0.31, 0.55), kLit)); // top left window
        QVERIFY(near(at(pm, 0.69, 0.73), kLit)); // bottom right window
        QCOMPARE(at(pm, 0.02, 0.02).alpha(), 0); // around the house
    }

    // The windows light up one by one at opening and go dark at closing, the
    // moon setting meanwhile.
    void animationFrames_data()
    {
        QTest::addColumn<bool>("opening");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("lit");
        QTest::newRow("opening starts dark") << true << 0 << 0;
        QTest::newRow("opening, two lit") << true << 2 << 2;
        QTest::newRow("opening, all lit") << true << 5 << 4;
        QTest::newRow("closing starts lit") << false << 0 << 4;
        QTest::newRow("closing, one left") << false << 3 << 1;
    }
    void animationFrames()
    {
        QFETCH(bool, opening);
        QFETCH(int, step);
        QFETCH(int, lit);
        const QPixmap pm = Pictures::animationFrame(opening, step, 96, 2.0);
        QCOMPARE(pm.width(), 192);
        const QPointF windows[] = {{0.31, 0.55}, {0.69, 0.55}, {0.31, 0.73}, {0.69, 0.73}};
        for (int i = 0; i < 4; ++i)
            QVERIFY2(near(at(pm, windows[i].x(), windows[i].y()), i < lit ? kLit : kDark),
                     qPrintable(QString::number(i)));
        const qreal moonCentre = 0.05 + 0.05 * step + 0.08;
        QCOMPARE(near(at(pm, 0.86, moonCentre), kMoon), !opening);
    }

    void backgroundFillsTheWindow()
    {
        const QPixmap pm = Pictures::background(QSize(400, 300), 1.5);
        QCOMPARE(pm.size(), QSize(600, 450));
        const QColor top = at(pm, 0.5, 0.01);
        const QColor middle = at(pm, 0.5, 0.4);
        QVERIFY(near(top, QColor(0, 70, 40)));
        QVERIFY(middle.green() < top.green()); // darker downwards
        QCOMPARE(middle.alpha(), 255);
    }
};

PV_TEST_MAIN(TestPictures)
#include "tst_pictures.moc"
