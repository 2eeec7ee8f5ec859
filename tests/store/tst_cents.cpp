#include "TestSupport.h"

#include "store/Cents.h"

#include <cmath>
#include <limits>

using namespace pv;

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
