/*
 * Checks how amounts are turned into whole cents and back again. Text goes through
 * Money::fromTyped or Money::fromCell and doubles through Money::fromDouble; each gives an
 * optional that is empty when the input is refused, and centsOf turns it into text so that amounts
 * and refusals share one expected column. The typed rows also hold IsAmountText to the same
 * verdict as the reader. A long run of generated amounts then compares the result with
 * RoundCents(ParseNumber(text)), and a last test covers operators and formatting.
 */
#include "TestSupport.h"

#include "base/Money.h"
#include "base/Routines.h"

#include <QRandomGenerator>

#include <cstring>

using namespace pv;

namespace {

// The cents, or "none".
QString centsOf(const std::optional<Money>& m)
{
    // A refusal must stay distinct from zero: an empty optional gives "none", while an amount of
    // nothing gives "0".
    return m ? QString::number(m->cents()) : QStringLiteral("none");
}

bool sameBits(double a, double b)
{
    // Comparing bytes is stricter than ==, which holds 0.0 and -0.0 equal.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

class TestMoney : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    // The rule of every amount box, read once into cents.
    void typed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cents"); // or "none"
        QTest::newRow("comma") << "1234,56"
                               << "123456";
        QTest::newRow("point") << "1234.5"
                               << "123450";
        QTest::newRow("grouped thousands") << "1 234 567,89"
                                           << "123456789";
        QTest::newRow("no-break space") << QString::fromUtf8("2\u00a0500") << "250000";
        QTest::newRow("blanks around") << " 12,5 "
                                       << "1250";
        QTest::newRow("empty is 0") << ""
                                    << "0";
        QTest::newRow("decimals only") << ",5"
                                       << "50";
        QTest::newRow("negative") << "-20"
                                  << "-2000";
        // 500,005 is 50000.5 cents, and the half goes up to 50001.
        QTest::newRow("half a cent up") << "500,005"
                                        << "50001";
        QTest::newRow("half a cent down, away from zero") << "-0,005"
                                                          << "-1";
        QTest::newRow("below half a cent") << "0,004"
                                           << "0";
        QTest::newRow("decimal half, not its binary value") << "12,345"
                                                            << "1235";
        QTest::newRow("largest") << "999999999,99"
                                 << "99999999999";
        // The limit applies after rounding: 99999999999.5 cents would become 100000000000, one
        // cent past the largest amount.
        QTest::newRow("rounds past the largest") << "999999999,995"
                                                 << "none";
        QTest::newRow("a thousand millions") << "1000000000"
                                             << "none";
        // A blank between digits is accepted only before a full group of three, so "12 34" is
        // refused rather than read as 1234.
        QTest::newRow("group of two") << "12 34"
                                      << "none";
        QTest::newRow("letters") << "12a"
                                 << "none";
        QTest::newRow("two separators") << "1,2,3"
                                        << "none";
        // A plus sign is refused here, though fromCell accepts it.
        QTest::newRow("plus") << "+5"
                              << "none";
    }
    void typed()
    {
        QFETCH(QString, text);
        QFETCH(QString, cents);
        QCOMPARE(centsOf(Money::fromTyped(text)), cents);
        // The yes-or-no check and the reader must agree on each row, or a form could accept a text
        // that gives no amount.
        QCOMPARE(IsAmountText(text), cents != QLatin1String("none"));
    }

    // The rent history and typed account lines read the number a cell begins
    // with, as they always did, but a cell with no number is no longer 0.
    void cell_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cents");
        QTest::newRow("amount") << "1200,50"
                                << "120050";
        QTest::newRow("empty is 0") << ""
                                    << "0";
        QTest::newRow("blanks are 0") << "  "
                                      << "0";
        QTest::newRow("currency after") << "12,5 F"
                                        << "1250";
        QTest::newRow("digits then letters") << "12abc"
                                             << "1200";
        // Reading stops at the second comma, leaving 1,234, which is 123.4 cents and rounds to
        // 123.
        QTest::newRow("second comma ends it") << "1,234,5"
                                              << "123";
        QTest::newRow("plus") << "+5"
                              << "500";
        QTest::newRow("negative decimals") << "-,5"
                                           << "-50";
        QTest::newRow("letters only") << "abc"
                                      << "none";
        QTest::newRow("a lone sign") << "-"
                                     << "none";
        QTest::newRow("beyond the largest") << "1000000000"
                                            << "none";
    }
    void cell()
    {
        QFETCH(QString, text);
        QFETCH(QString, cents);
        QCOMPARE(centsOf(Money::fromCell(text)), cents);
    }

    void computed_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("cents");
        QTest::newRow("to the cent") << 30.8625 << "3086";
        // The double nearest to 2.675 lies slightly below it, so rounding its binary value would
        // give 267; the expected 268 follows the decimal number.
        QTest::newRow("the decimal half") << 2.675 << "268";
        // Widened from a single, the shortfall is far larger than a double's own error, so this
        // one stays under the half.
        QTest::newRow("a single below it") << double(2.675f) << "267";
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("largest") << 999999999.99 << "99999999999";
        QTest::newRow("beyond") << 1e12 << "none";
        QTest::newRow("infinite") << qInf() << "none";
        QTest::newRow("not a number") << qQNaN() << "none";
    }
    void computed()
    {
        QFETCH(double, value);
        QTEST(centsOf(Money::fromDouble(value)), "cents");
    }

    // What an amount field is given is the value it was given before the
    // amounts were read into cents, bit for bit: the typed number rounded to
    // the cent, which the field keeps as it is.
    void storedValueUnchanged()
    {
        // The fixed seed gives the same amounts on each run, so a failure can be repeated.
        QRandomGenerator random(20240501);
        for (int i = 0; i < 20000; ++i) {
            // bounded() excludes its upper bound, so the draw is 0 to 199999999998 and the shift
            // makes it -99999999999 to 99999999999, both limits included.
            const qint64 cents =
                qint64(random.bounded(quint64(2 * 99999999999LL + 1))) - 99999999999LL;
            // The sign is written apart because whole units alone would lose it: -5 cents has 0
            // units and must read "-0,05".
            const QString text = QStringLiteral("%1%2,%3")
                                     .arg(cents < 0 ? QStringLiteral("-") : QString())
                                     .arg(std::abs(cents) / 100)
                                     .arg(std::abs(cents) % 100, 2, 10, QLatin1Char('0'));
            const std::optional<Money> m = Money::fromTyped(text);
            QVERIFY2(m, qPrintable(text));
            QCOMPARE(m->cents(), cents);
            const double before = RoundCents(ParseNumber(text));
            QVERIFY2(sameBits(m->toDouble(), before), qPrintable(text));
            // Rounding a stored amount again must not move a single bit.
            QVERIFY2(sameBits(RoundToCent(m->toDouble()), m->toDouble()), qPrintable(text));
            QCOMPARE(Money::fromDouble(m->toDouble())->cents(), cents);
        }
    }

    void arithmetic()
    {
        const Money a = Money::fromCents(1050), b = Money::fromCents(-2000);
        QCOMPARE((a + b).cents(), -950LL);
        QCOMPARE((a - b).cents(), 3050LL);
        QCOMPARE((-a).cents(), -1050LL);
        QVERIFY(b < a && a > Money() && Money().isZero());
        QCOMPARE(Money::fromCents(-2000).toDouble(), -20.0);
        QCOMPARE(FormatAmount(Money::fromCents(123456).toDouble()), QStringLiteral("1234,56"));
    }
};

PV_TEST_MAIN(TestMoney)
#include "tst_money.moc"
