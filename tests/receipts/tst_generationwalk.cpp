/*
 * Checks which rent-history row is in force for each lot in a given month, and the year-and-month
 * key by which rows are put in order. The cases are written as short pipe-separated texts, which
 * the helpers turn into rent rows and tenancy lines. The walk test hands the rows to
 * ActingRentRows with a callback that asks ReferenceFileLookups who occupies the lot, then
 * compares the rows returned as plain texts. Everything is built in memory, so no case depends on
 * another.
 */
#include "TestSupport.h"

#include "base/Routines.h"
#include "receipts/GenerationWalk.h"
#include "receipts/RentLookups.h"

using namespace pv;

namespace {

// "A101|DURAND Paul|07|1997|3100" -> a row; its key is its position + 1.
QList<RentRow> rentRows(const QStringList& texts)
{
    QList<RentRow> rows;
    for (const QString& text : texts) {
        // The five parts are read by index without a check, so a text needs all four bars even
        // when a part is empty.
        const QStringList f = text.split(u'|');
        RentRow r;
        // The size is read before the append, so keys start at 1 and grow in the order of the
        // texts; "same month twice" relies on that order.
        r.key = rows.size() + 1;
        r.code = f[0];
        r.nomlocat = f[1];
        r.month = f[2];
        r.year = f[3];
        r.rent = f[4].toDouble();
        rows.append(r);
    }
    return rows;
}

// "A101|DURAND Paul|1997/01|9999/99" -> a LOCATAIR.DTA line.
QStringList tenancyLines(const QStringList& texts)
{
    QStringList lines;
    for (const QString& text : texts) {
        const QStringList f = text.split(u'|');
        // Going through toLine() lets the cases give bare texts while the lookups still read lines
        // in the record's own layout.
        lines.append(TenancyRecord{f[0], f[1], f[2], f[3]}.toLine());
    }
    return lines;
}

// An end of 9999/99 stays ahead of any month asked for here, so the tenant still counts as present
// in March 1999.
const QStringList kDurandFrom1997 = {"A101|DURAND Paul|1997/01|9999/99"};
const QStringList kTwoRows = {"A101|DURAND Paul|01|1997|3000", "A101|DURAND Paul|07|1997|3100"};

} // namespace

class TestGenerationWalk : public QObject
{
    Q_OBJECT

private slots:
    void periodKey_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("key");
        QTest::newRow("typed in full") << "1997"
                                       << "05"
                                       << "199705";
        QTest::newRow("one-digit month") << "1997"
                                         << "5"
                                         << "199705";
        // The year is filled to four digits with zeros, so 97 sorts before every year typed in
        // full instead of being read as 1997.
        QTest::newRow("two-digit year") << "97"
                                        << "12"
                                        << "009712";
        QTest::newRow("blanks around") << " 1997"
                                       << "7 "
                                       << "199707";
        // The month is taken as a number, not cut to two characters: "007" is 7, then "07".
        QTest::newRow("leading zeros of a longer text") << "1997"
                                                        << "007"
                                                        << "199707";
        // A text that is no number goes into the key as typed, so a bad month neither fails nor
        // becomes zero.
        QTest::newRow("not a number kept") << "1997"
                                           << "ab"
                                           << "1997ab";
    }
    void periodKey()
    {
        QFETCH(QString, year);
        QFETCH(QString, month);
        QFETCH(QString, key);
        RentRow row;
        row.year = year;
        row.month = month;
        QCOMPARE(row.periodKey(), key);
    }

    void walk_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("tenancies");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QStringList>("acting"); // "code name rent"

        QTest::newRow("June takes the January row")
            << kTwoRows << kDurandFrom1997 << "06"
            << "1997" << QStringList{"A101 DURAND Paul 3000"};
        QTest::newRow("July takes the July row") << kTwoRows << kDurandFrom1997 << "07"
                                                 << "1997" << QStringList{"A101 DURAND Paul 3100"};
        QTest::newRow("later months keep the July row")
            << kTwoRows << kDurandFrom1997 << "03"
            << "1999" << QStringList{"A101 DURAND Paul 3100"};
        QTest::newRow("month 1 accepted as typed")
            << kTwoRows << kDurandFrom1997 << "1"
            << "1997" << QStringList{"A101 DURAND Paul 3000"};
        // The tenancy starts in 1996 so that December has an occupant; the empty result then comes
        // from the rows, since 199701 is after 199612.
        QTest::newRow("target before the first row")
            << kTwoRows << QStringList{"A101|DURAND Paul|1996/01|9999/99"} << "12"
            << "1996" << QStringList();
        QTest::newRow("tenant who left")
            << kTwoRows << QStringList{"A101|DURAND Paul|1997/01|1997/06"} << "07"
            << "1997" << QStringList();
        // The end month is included: 1997/06 still finds the tenant in June, while the case above
        // finds nobody in July.
        QTest::newRow("tenant in his last month")
            << kTwoRows << QStringList{"A101|DURAND Paul|1997/01|1997/06"} << "06"
            << "1997" << QStringList{"A101 DURAND Paul 3000"};
        // The March row acts in May although its rent is 0; the walk does not go back to the 3000
        // of January.
        QTest::newRow("row of zeros stops older rows")
            << QStringList{"A101|DURAND Paul|01|1997|3000", "A101|DURAND Paul|03|1997|0"}
            << kDurandFrom1997 << "05"
            << "1997" << QStringList{"A101 DURAND Paul 0"};
        QTest::newRow("one-digit month ordered after formatting")
            << QStringList{"A101|DURAND Paul|7|1997|3100", "A101|DURAND Paul|12|1997|3200"}
            << kDurandFrom1997 << "12"
            << "1997" << QStringList{"A101 DURAND Paul 3200"};
        // Typed as it stands, "19977" would sort after "199708" and the July row would be lost; as
        // 199707 it comes before, and 199712 is still to come.
        QTest::newRow("one-digit month compared after formatting")
            << QStringList{"A101|DURAND Paul|7|1997|3100", "A101|DURAND Paul|12|1997|3200"}
            << kDurandFrom1997 << "08"
            << "1997" << QStringList{"A101 DURAND Paul 3100"};
        // Its key is 009705, below 199701, so the January row wins although the other was stored
        // later.
        QTest::newRow("two-digit year is an old row")
            << QStringList{"A101|DURAND Paul|01|1997|3000", "A101|DURAND Paul|05|97|2000"}
            << kDurandFrom1997 << "06"
            << "1997" << QStringList{"A101 DURAND Paul 3000"};
        QTest::newRow("same month twice: the row stored last")
            << QStringList{"A101|DURAND Paul|01|1997|3000", "A101|DURAND Paul|01|1997|3050"}
            << kDurandFrom1997 << "02"
            << "1997" << QStringList{"A101 DURAND Paul 3050"};
        QTest::newRow("only the occupant of the month")
            << QStringList{"A102|MARTIN Anne|01|1996|2000", "A102|LEROY Marc|07|1997|2100"}
            << QStringList{"A102|MARTIN Anne|1996/01|1997/06", "A102|LEROY Marc|1997/07|9999/99"}
            << "09"
            << "1997" << QStringList{"A102 LEROY Marc 2100"};
        // Both tenancies cover September 1997. The first line makes MARTIN the occupant, so
        // LEROY's newer row at 2100 is passed over for hers of 1996.
        QTest::newRow("first tenancy in the file wins an overlap")
            << QStringList{"A102|MARTIN Anne|01|1996|2000", "A102|LEROY Marc|07|1997|2100"}
            << QStringList{"A102|MARTIN Anne|1996/01|9999/99", "A102|LEROY Marc|1997/07|9999/99"}
            << "09"
            << "1997" << QStringList{"A102 MARTIN Anne 2000"};
        // The two A101 rows differ only in trailing blanks and must count as one tenant: 199704
        // then beats 199701. B201 is given first but comes out last.
        QTest::newRow("names compared without blanks, lots in code order")
            << QStringList{"B201|BLANC Luc|01|1997|800",
                           "A101|" + Pad("DURAND Paul", 30) + "|01|1997|3000",
                           "A101|DURAND Paul  |04|1997|3050"}
            << QStringList{"A101|DURAND Paul|1997/01|9999/99", "B201|BLANC Luc|1990/01|9999/99"}
            << "05"
            << "1997" << QStringList{"A101 DURAND Paul 3050", "B201 BLANC Luc 800"};
        QTest::newRow("short lot code matches its padded record")
            << QStringList{"A1|DURAND Paul|01|1997|3000"}
            << QStringList{"A1|DURAND Paul|1997/01|9999/99"} << "01"
            << "1997" << QStringList{"A1 DURAND Paul 3000"};
        // The tenant's name matches but the lot does not, so A101 has no occupant and gives no
        // row.
        QTest::newRow("lot without tenancy")
            << kTwoRows << QStringList{"A102|DURAND Paul|1997/01|9999/99"} << "07"
            << "1997" << QStringList();
    }
    void walk()
    {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, tenancies);
        QFETCH(QString, month);
        QFETCH(QString, year);
        QFETCH(QStringList, acting);
        const ReferenceFileLookups lookups({}, {}, tenancyLines(tenancies), {});
        int lookupsDone = 0;
        const OccupantLookup occupant = [&](const QString& lot, const Period& period) {
            ++lookupsDone;
            return lookups.occupant(lot, period);
        };
        // The result is dereferenced untested, so each case must give a real month; toInt makes
        // "1" and "01" the same target.
        const Period target = *Period::of(year.toInt(), month.toInt());
        QStringList got;
        for (const RentRow& r : ActingRentRows(rentRows(rows), target, occupant))
            got.append(
                QStringLiteral("%1 %2 %3").arg(r.code, r.nomlocat.trimmed(), DoubleToText(r.rent)));
        QCOMPARE(got, acting);
        // Allows at most one occupant lookup per rent row, so the walk may not search the
        // tenancies again for a row already judged.
        QVERIFY(lookupsDone <= rows.size());
    }
};

PV_TEST_MAIN(TestGenerationWalk)
#include "tst_generationwalk.moc"
