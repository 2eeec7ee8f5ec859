/*
 * Pins down the rules of Period, a month of a year: which numbers, dates, texts and indexes make
 * one, how it is written, and how it is ordered and moved. Most tests are tables of rows whose
 * expected result is a text. The optional results pass through shown(), so that a refusal can
 * stand in a row as "none" beside real months. Where a test dereferences Period::of directly, its
 * values must stay within the accepted range.
 */
#include "TestSupport.h"

#include "store/Period.h"

#include <type_traits>

using namespace pv;

// Only the checked constructors make one: no two loose numbers, no default.
static_assert(!std::is_constructible_v<Period, int, int>);
// Without a default value, "no period" has to be expressed as an empty optional, which is what the
// tests below see as "none".
static_assert(!std::is_default_constructible_v<Period>);

namespace {

// "05/1997", or "none".
QString shown(const std::optional<Period>& p)
{
    return p ? p->text() : QStringLiteral("none");
}

} // namespace

class TestPeriod : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    void checked_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("period");
        QTest::newRow("May 1997") << 1997 << 5 << "05/1997";
        // The limits are tried from both sides: years 1 and 9999 are accepted, 0 and 10000 are
        // not; months 1 and 12 are accepted, 0 and 13 are not.
        QTest::newRow("January of year 1") << 1 << 1 << "01/0001";
        QTest::newRow("last month there is") << 9999 << 12 << "12/9999";
        QTest::newRow("month 0") << 1997 << 0 << "none";
        QTest::newRow("month 13") << 1997 << 13 << "none";
        QTest::newRow("year 0") << 0 << 5 << "none";
        QTest::newRow("five-digit year") << 10000 << 5 << "none";
        // A swapped call never makes a month: no year has two digits or fewer
        // above 12, no month is above 12.
        QTest::newRow("month and year swapped") << 5 << 1997 << "none";
    }
    void checked()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QTEST(shown(Period::of(year, month)), "period");
    }

    void texts()
    {
        // A three-digit year shows the padding: 997 is written 0997 in each form. The record text
        // and the key put the year first, so that they sort by date as plain text, while text()
        // puts the month first.
        const Period p = *Period::of(997, 5);
        QCOMPARE(p.yearText(), QStringLiteral("0997"));
        QCOMPARE(p.monthText(), QStringLiteral("05"));
        QCOMPARE(p.recordText(), QStringLiteral("0997/05"));
        QCOMPARE(p.key(), QStringLiteral("099705"));
        QCOMPARE(p.text(), QStringLiteral("05/0997"));
        QCOMPARE(Period::of(2024, 12)->firstDay(), QDate(2024, 12, 1));
        // The day is dropped: 29 February 2024 gives 02/2024. A null date, on the next line, gives
        // no period.
        QCOMPARE(shown(Period::of(QDate(2024, 2, 29))), QStringLiteral("02/2024"));
        QCOMPARE(shown(Period::of(QDate())), QStringLiteral("none"));
    }

    void recordText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("period");
        QTest::newRow("entry") << "1997/05"
                               << "05/1997";
        // The year 9999 is acceptable by itself; it is month 99 that keeps this text from being a
        // period.
        QTest::newRow("exit not known") << "9999/99"
                                        << "none";
        QTest::newRow("month 00") << "1997/00"
                                  << "none";
        QTest::newRow("month 13") << "1997/13"
                                  << "none";
        // From here on the shape is at fault, not the values. Record text must be four digits, a
        // slash and two digits, with nothing trimmed or filled in, unlike the typed numbers
        // further down.
        QTest::newRow("typed short") << "97/3"
                                     << "none";
        QTest::newRow("one-digit month") << "1997/5"
                                         << "none";
        QTest::newRow("blank inside") << "1997/ 5"
                                      << "none";
        QTest::newRow("blanks around") << " 1997/05"
                                       << "none";
        QTest::newRow("dash") << "1997-05"
                              << "none";
        QTest::newRow("empty") << ""
                               << "none";
    }
    void recordText()
    {
        QFETCH(QString, text);
        QTEST(shown(Period::fromRecordText(text)), "period");
        // Whatever is accepted must be written back exactly as it was read; refused texts skip
        // this.
        if (const std::optional<Period> p = Period::fromRecordText(text))
            QCOMPARE(p->recordText(), text);
    }

    void typedNumbers_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("period");
        QTest::newRow("as the boxes show it") << "1997"
                                              << "5"
                                              << "05/1997";
        // Typed input is treated more kindly than record text: blanks around the numbers are
        // ignored and a leading zero is optional.
        QTest::newRow("leading zero, blanks") << " 1997 "
                                              << " 05"
                                              << "05/1997";
        // Taken literally as the year 97, with no century guessed.
        QTest::newRow("short year") << "97"
                                    << "5"
                                    << "05/0097";
        QTest::newRow("year being typed") << ""
                                          << "5"
                                          << "none";
        QTest::newRow("five digits") << "19970"
                                     << "5"
                                     << "none";
        // The value would be 5, a valid month, but three digits are refused for their length.
        QTest::newRow("three-digit month") << "1997"
                                           << "005"
                                           << "none";
        QTest::newRow("month 13") << "1997"
                                  << "13"
                                  << "none";
        // Four characters long, so a length limit alone would let it through; the sign is what
        // must be refused.
        QTest::newRow("minus") << "-997"
                               << "5"
                               << "none";
        QTest::newRow("letters") << "19a7"
                                 << "5"
                                 << "none";
        // Unicode counts these as digits too, so a test with QChar::isDigit would accept them.
        // Only 0 to 9 may pass.
        QTest::newRow("digits of another script") << QString::fromUtf8("١٩٩٧") << "5"
                                                  << "none";
    }
    void typedNumbers()
    {
        QFETCH(QString, year);
        QFETCH(QString, month);
        // Both parts are strings, so naming the fields keeps the year and the month from being
        // swapped unnoticed.
        QTEST(shown(Period::fromNumbers({.year = year, .month = month})), "period");
    }

    void order()
    {
        // The months straddle a new year: if the month were compared before the year, December
        // 1996 would come after January 1997.
        const Period dec = *Period::of(1996, 12), jan = *Period::of(1997, 1),
                     feb = *Period::of(1997, 2);
        QVERIFY(dec < jan && jan < feb);
        QVERIFY(*Period::of(1997, 1) == jan);
        QVERIFY(feb > dec);
    }

    // Consecutive months have consecutive indexes, across the years, and
    // only an index of a month there is gives one back.
    void indexes_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("before");
        QTest::newRow("within a year") << 2024 << 5 << "06/2024"
                                       << "04/2024";
        QTest::newRow("December") << 2023 << 12 << "01/2024"
                                  << "11/2023";
        QTest::newRow("January") << 2024 << 1 << "02/2024"
                                 << "12/2023";
        // At either end the neighbouring index belongs to no month, so fromIndex gives nothing
        // instead of wrapping round or stopping at the limit.
        QTest::newRow("first month there is") << 1 << 1 << "02/0001"
                                              << "none";
        QTest::newRow("last month there is") << 9999 << 12 << "none"
                                             << "11/9999";
    }
    void indexes()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        const Period p = *Period::of(year, month);
        // Only the round trip and the steps of one are checked, so the number the indexes start
        // from is left open.
        QCOMPARE(Period::fromIndex(p.index()), std::optional<Period>(p));
        QTEST(shown(Period::fromIndex(p.index() + 1)), "next");
        QTEST(shown(Period::fromIndex(p.index() - 1)), "before");
    }

    void monthArithmetic_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("result");
        QTest::newRow("a year on") << 2023 << 5 << 12 << "05/2024";
        QTest::newRow("over the new year") << 2023 << 11 << 3 << "02/2024";
        // Going back three from 02/2024 passes 01/2024 and 12/2023 and ends at 11/2023, so the
        // year must be borrowed correctly for negative counts.
        QTest::newRow("back over it") << 2024 << 2 << -3 << "11/2023";
        QTest::newRow("back to December") << 2024 << 1 << -1 << "12/2023";
        // More than a whole number of years: 24 months back is 03/2022, and one more gives
        // 02/2022.
        QTest::newRow("back two years") << 2024 << 3 << -25 << "02/2022";
        QTest::newRow("none") << 2024 << 3 << 0 << "03/2024";
        // plusMonths returns a period and not an optional, so it stops at the limit where
        // fromIndex would give none: five months after 11/9999 is still 12/9999.
        QTest::newRow("held at the last month") << 9999 << 11 << 5 << "12/9999";
        QTest::newRow("held at the first month") << 1 << 2 << -5 << "01/0001";
    }
    void monthArithmetic()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, count);
        QTEST(Period::of(year, month)->plusMonths(count).text(), "result");
    }
};

PV_TEST_MAIN(TestPeriod)
#include "tst_period.moc"
