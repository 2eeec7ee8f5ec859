#include "TestSupport.h"

#include "store/Cents.h"

#include <QRandomGenerator>

#include <cmath>
#include <limits>

using namespace pv;

namespace {

// The cent from the 15 significant digits Qt writes of the value, halves
// away from zero: what RoundToCent promises, worked out on the text.
double centsFromText(double value)
{
    const QString text = QString::number(std::fabs(value), 'e', 14); // d.dddddddddddddde±x
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    const QString digits = text.left(e).remove(QLatin1Char('.'));
    const int dropped = 12 - text.mid(e + 1).toInt(); // digits past the cent
    if (dropped <= 0)
        return value;
    qint64 cents = dropped >= 15 ? 0 : digits.left(15 - dropped).toLongLong();
    if (dropped <= 15 && digits.at(15 - dropped) >= QLatin1Char('5'))
        ++cents;
    const double magnitude = double(cents) / 100.0;
    return magnitude == 0 ? 0.0 : value < 0 ? -magnitude : magnitude;
}

} // namespace

class TestCents : public QObject
{
    Q_OBJECT

private slots:
    void rounding_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("half cent from below in binary") << 12.345 << 12.35;
        QTest::newRow("negative half cent") << -12.345 << -12.35;
        QTest::newRow("2.675") << 2.675 << 2.68;
        QTest::newRow("1.005") << 1.005 << 1.01;
        // Exact halves in binary round away from zero, not to even.
        QTest::newRow("exact half, even below") << 0.125 << 0.13;
        QTest::newRow("exact half, negative") << -0.125 << -0.13;
        QTest::newRow("single precision amount") << double(1234.56f) << 1234.56;
        QTest::newRow("single precision small") << double(0.1f) << 0.1;
        QTest::newRow("below half a cent") << 0.004999 << 0.0;
        QTest::newRow("largest amount") << 999999999.99 << 999999999.99;
        QTest::newRow("past float integers") << 16777217.0 << 16777217.0;
        QTest::newRow("beyond the cents") << 1.5e15 << 1.5e15;
    }
    void rounding()
    {
        QFETCH(double, value);
        QFETCH(double, expected);
        QCOMPARE(RoundToCent(value), expected);
    }

    // Values already in whole cents come back bit for bit, whatever their size.
    void wholeCentsUnchanged()
    {
        for (qint64 c = -300000; c <= 300000; ++c) {
            const double v = double(c) / 100.0;
            if (RoundToCent(v) != v)
                QFAIL(qPrintable(QStringLiteral("%1 cents").arg(c)));
        }
        for (qint64 c :
             {99999999999LL, 123456789012LL, 999999999999LL, 99999999999999LL, -99999999999999LL}) {
            const double v = double(c) / 100.0;
            QCOMPARE(RoundToCent(v), v);
        }
    }

    // Amounts of every size as older files hold them (single precision), and
    // values a hair either side of a half cent, round as their text does.
    void agreesWithTheDecimalText()
    {
        QRandomGenerator random(20240515);
        QList<double> values;
        for (int i = 0; i < 200000; ++i) {
            const double scale = std::pow(10.0, random.bounded(10));
            values << double(float((random.generateDouble() - 0.5) * scale));
        }
        for (qint64 c = -200000; c <= 200000; c += 7) {
            const double tie = (double(c) + 0.5) / 100.0;
            for (double v : {tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e300), tie + 5e-7,
                             tie - 5e-7, tie + 2e-6, tie - 2e-6})
                values << v;
        }
        for (const double big : {123456789.125, 987654321.005, 999999999.994999})
            values << big << -big;
        int failures = 0;
        for (double v : std::as_const(values)) {
            const double expected = centsFromText(v);
            if (RoundToCent(v) != expected && ++failures <= 5)
                qWarning("%.17g gives %.17g, not %.17g", v, RoundToCent(v), expected);
        }
        QCOMPARE(failures, 0);
    }

    void specialValues()
    {
        QVERIFY(!std::signbit(RoundToCent(-0.0)));
        QVERIFY(!std::signbit(RoundToCent(-0.001)));
        QVERIFY(std::isnan(RoundToCent(std::numeric_limits<double>::quiet_NaN())));
        QCOMPARE(RoundToCent(qInf()), qInf());
        QCOMPARE(RoundToCent(-qInf()), -qInf());
        QCOMPARE(RoundToCent(std::numeric_limits<double>::max()),
                 std::numeric_limits<double>::max());
    }
};

PV_TEST_MAIN(TestCents)
#include "tst_cents.moc"
