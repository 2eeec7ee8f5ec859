/*
 * Checks a rent row from the typed texts to the table appel, and then its use by the forecast
 * generation. The period is checked, the amounts are read, the row is completed with its
 * application month and time stamp, and SaveRentRow() stores it or returns a refusal. Tests that
 * write go through save() and read the result back with stored() or data.rows(), on a
 * RentCycleData of their own whose appel table they expect to start empty. Several data tables
 * hold either the expected value or the refusal message in one column, since a row ends in one or
 * the other.
 */
#include "RentCycleData.h"

#include "receipts/Generations.h"
#include "receipts/RentHistory.h"
#include "receipts/RentLookups.h"
#include "store/TextFile.h"

using namespace pv;
using rctest::RentCycleData;

namespace {

// A line of the tenant list: two months and their blanks take 16 characters, then comes the name
// padded to 30. SaveRentRow() gets the tenant from this line.
const QString kDurandLine = "1997/01 9999/99 " + Pad("DURAND Paul", 30);

// The month comes before the year here. The amounts left out are "0", not empty, so a test of an
// empty cell has to pass "" itself.
RentRowTexts typed(const QString& month, const QString& year, const QString& rent,
                   const QString& duty = "0", const QString& prov = "0", const QString& misc = "0")
{
    return {month, year, rent, duty, prov, misc};
}

// With the rate of 2.5 percent a rent of 1200 gives a duty of 30. The floor is compared with the
// rent, not with the duty.
FeeSettings leaseDutyAuto(bool on)
{
    FeeSettings f;
    f.leaseDutyAuto = on;
    f.leaseDutyRate = 2.5f;
    f.leaseDutyFloor = 1000;
    return f;
}

// "A101|DURAND Paul|05|1997|199705|3000|75|200|0" per stored row.
QStringList stored(const RentCycleData& data)
{
    // Month and year appear as they were typed, so "5" and "07" stay different, while date_appli
    // has the six-digit form. DoubleToText() writes a decimal point and no trailing zeros: 200.5.
    QStringList out;
    for (const QVariantMap& r : data.rows("appel"))
        out.append(QStringList{
            r["code"].toString(), r["nomlocat"].toString().trimmed(), r["appel_mois"].toString(),
            r["appel_an"].toString(), r["date_appli"].toString(),
            DoubleToText(r["appel_loyer"].toDouble()), DoubleToText(r["appel_db"].toDouble()),
            DoubleToText(r["appel_prov"].toDouble()), DoubleToText(r["appel_divers"].toDouble())}
                       .join(u'|'));
    return out;
}

// Amounts of `appel` that SQLite holds as something else than a number.
int amountsNotNumbers(const RentCycleData& data)
{
    // typeof() tells how SQLite stored the value itself, whatever type the column declares. An
    // amount kept as the text '3000' or as null is therefore counted, up to four per row.
    auto db = data.open();
    auto rs = db->openQuery("SELECT typeof(appel_loyer), typeof(appel_db), typeof(appel_prov), "
                            "typeof(appel_divers) FROM appel",
                            {}, nullptr);
    int n = 0;
    for (; rs && !rs->eof(); rs->moveNext())
        for (int i = 0; i < 4; ++i)
            n += rs->value(i).toString() != "real" && rs->value(i).toString() != "integer";
    return n;
}

// Without a key a new row is added; with one, that row is changed. Lot and tenant are fixed to
// A101 and DURAND, and the outcome carries the key that later calls need.
RowOutcome save(RentCycleData& data, std::optional<qint64> key, const RentRowTexts& texts,
                const FeeSettings& fees = FeeSettings())
{
    auto db = data.open();
    return SaveRentRow(*db, key, "A101", kDurandLine, texts, fees, rctest::kNow);
}

} // namespace

class TestRentHistory : public QObject
{
    Q_OBJECT

private slots:
    void rowCheck_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("refusal"); // or the application month
        QTest::newRow("May 1997") << "05"
                                  << "1997"
                                  << "05/1997";
        // Blanks around the month are dropped and one digit becomes two. 1980 is the first year
        // accepted, as the refusal of 1979 below shows.
        QTest::newRow("one digit, blanks") << " 5 "
                                           << "1980"
                                           << "05/1980";
        QTest::newRow("December") << "12"
                                  << "2024"
                                  << "12/2024";
        QTest::newRow("month 0") << "0"
                                 << "1997" << kRentMonthRefused;
        QTest::newRow("month 13") << "13"
                                  << "1997" << kRentMonthRefused;
        QTest::newRow("empty month") << ""
                                     << "1997" << kRentMonthRefused;
        // A month must be a number as a whole, unlike an amount cell, where "12abc" is read as 12.
        QTest::newRow("month with letters") << "1a"
                                            << "1997" << kRentMonthRefused;
        // Both values are wrong and the month's refusal is the one returned. Lines typed in the
        // tenant account are checked the other way round, year first.
        QTest::newRow("month first") << "13"
                                     << "1979" << kRentMonthRefused;
        QTest::newRow("1979") << "05"
                              << "1979" << kRentYearRefused;
        // A two-digit year is refused, not completed to 1997.
        QTest::newRow("two-digit year") << "05"
                                        << "97" << kRentYearRefused;
        QTest::newRow("empty year") << "05"
                                    << "" << kRentYearRefused;
        QTest::newRow("year too long for its field") << "05"
                                                     << "19970" << kRentYearRefused;
        QTest::newRow("year not a number") << "05"
                                           << "19a7" << kRentYearRefused;
    }
    void rowCheck()
    {
        QFETCH(QString, month);
        QFETCH(QString, year);
        QString refusal;
        const std::optional<Period> period = RentRowPeriod(typed(month, year, "0"), &refusal);
        // The period's text or the refusal is compared with the same column, so an accepted bad
        // row fails as clearly as a refused good one.
        QTEST(period ? period->text() : refusal, "refusal");
    }

    // A typed cell as the editor shows it again; a text that is no amount
    // stays, for its row to be refused (rowAmounts).
    void amountCell_data()
    {
        // The cell is rewritten with a decimal comma, without grouping blanks or trailing zeros:
        // "1 200,50" becomes "1200,5".
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cell");
        QTest::newRow("empty") << ""
                               << "0";
        QTest::newRow("blanks") << "  "
                                << "0";
        QTest::newRow("comma") << "1200,50"
                               << "1200,5";
        QTest::newRow("point") << "1200.5"
                               << "1200,5";
        QTest::newRow("negative") << "-20"
                                  << "-20";
        QTest::newRow("grouped") << "1 200,50"
                                 << "1200,5";
        // Eight significant digits are more than a float is sure to keep, so this row fails if the
        // amount passes through one.
        QTest::newRow("beyond seven digits") << "123456,78"
                                             << "123456,78";
        QTest::newRow("not a number") << "abc"
                                      << "abc";
        // As the grid always read a cell: the number it begins with.
        QTest::newRow("number then text") << "12abc"
                                          << "12";
        QTest::newRow("currency after") << "12,5 F"
                                        << "12,5";
        // The first comma is the decimal sign and the second ends the number, which leaves 1,234,
        // rounded to 1,23.
        QTest::newRow("second comma ends it") << "1,234,5"
                                              << "1,23";
    }
    void amountCell()
    {
        QFETCH(QString, text);
        QTEST(RentAmountCell(text), "cell");
    }

    // A stored amount as the editor gets it: to the cent, however many digits.
    void storedAmountText_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("text");
        // A missing amount gives an empty text, which keeps it apart from a stored zero, shown as
        // "0".
        QTest::newRow("null") << QVariant() << "";
        QTest::newRow("zero") << QVariant(0.0) << "0";
        QTest::newRow("cents") << QVariant(1200.5) << "1200,5";
        QTest::newRow("negative") << QVariant(-10.0) << "-10";
        QTest::newRow("eight digits") << QVariant(123456.78) << "123456,78";
        QTest::newRow("largest amount") << QVariant(999999999.99) << "999999999,99";
    }
    void storedAmountText()
    {
        QFETCH(QVariant, stored);
        QTEST(StoredAmountText(stored), "text");
    }

    // What each amount cell of a row stores, or the refusal of the row: a
    // text that is no amount is never stored as 0 or as the number it begins with.
    void rowAmounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // the miscellaneous amount, or the refusal
        QTest::newRow("empty") << ""
                               << "0";
        QTest::newRow("grouped") << "1 200,50"
                                 << "1200.5";
        // 0.125 is exact in binary, so this is a true half cent and shows that halves round up.
        QTest::newRow("half a cent") << "0,125"
                                     << "0.13";
        QTest::newRow("not a number")
            << "abc" << QString::fromUtf8("Une des valeurs n'est pas numérique");
        // A cell is read as the grid always read it: the number it begins with.
        QTest::newRow("number then text") << "12abc"
                                          << "12";
        // The point is taken as the decimal sign and the comma ends the number: 1.234 is stored as
        // 1.23, not as 1234.56.
        QTest::newRow("point before the thousands") << "1.234,56"
                                                    << "1.23";
        QTest::newRow("unit after it") << "12,5 F"
                                       << "12.5";
        QTest::newRow("no number")
            << "abc" << QString::fromUtf8("Une des valeurs n'est pas numérique");
    }
    void rowAmounts()
    {
        QFETCH(QString, typed);
        RentCycleData data;
        // The fetched variable hides the helper typed(), so the six texts are given as a braced
        // list, in the order month, year, rent, duty, provisions, miscellaneous.
        const RowOutcome o = save(data, std::nullopt, {"05", "1997", "3000", "0", "0", typed});
        const QList<QVariantMap> rows = data.rows("appel");
        // value(0) gives an empty map when no row was stored, so reading the amount cannot go out
        // of range.
        QTEST(o.status == RowOutcome::Status::Saved
                  ? DoubleToText(rows.value(0)["appel_divers"].toDouble())
                  : o.message,
              "stored");
        // A refused row must leave nothing in the table, and an accepted one must be there once.
        QCOMPARE(rows.size(), o.status == RowOutcome::Status::Saved ? 1 : 0);
    }

    void completion_data()
    {
        QTest::addColumn<bool>("computed");
        QTest::addColumn<QString>("rent");
        QTest::addColumn<QString>("duty");
        QTest::addColumn<double>("expected");
        // 1200 x 2.5 percent = 30; the 99 typed in the duty cell is replaced.
        QTest::newRow("computed whatever was typed") << true << "1200"
                                                     << "99" << 30.0;
        // A rent of 999 is under the floor of 1000, so the duty is 0 and the typed 25 is dropped.
        // The next row shows that the floor itself counts: 1000 gives 25.
        QTest::newRow("below the floor") << true << "999"
                                         << "25" << 0.0;
        QTest::newRow("at the floor") << true << "1000"
                                      << "" << 25.0;
        // 1234.5 x 0.025 = 30.8625, kept as 30.86.
        QTest::newRow("to the cent, as the field holds it") << true << "1234,5"
                                                            << "0" << 30.86;
        QTest::newRow("typed when off") << false << "1200"
                                        << "31,5" << 31.5;
        QTest::newRow("empty when off") << false << "1200"
                                        << "" << 0.0;
    }
    void completion()
    {
        QFETCH(bool, computed);
        QFETCH(QString, rent);
        QFETCH(QString, duty);
        QFETCH(double, expected);
        // The blanks in month and year and the empty provisions are deliberate: the checks below
        // expect "5", "1997" and a zero amount.
        const RentRowTexts texts = typed(" 5", "1997 ", rent, duty, "", "-20");
        // Both optionals are dereferenced without a test, which needs each data row to have a
        // valid period and readable amounts. The lot code comes padded to 100 characters and must
        // come out as "A1".
        const CompletedRentRow r =
            CompleteRentRow(texts, *RentRowPeriod(texts, nullptr),
                            *ReadRentRowAmounts(texts, leaseDutyAuto(computed), nullptr),
                            "A1  " + QString(96, u' '), kDurandLine, rctest::kNow);
        QCOMPARE(r.amounts.leaseDuty.toDouble(), expected);
        QCOMPARE(r.code, QString("A1"));
        QCOMPARE(r.nomlocat, Pad("DURAND Paul", 30));
        // The month keeps its typed form without blanks, while dateAppli pads it to 199705. With
        // year first and a fixed width, such texts sort in the order of time.
        QCOMPARE(r.month, QString("5"));
        QCOMPARE(r.year, QString("1997"));
        QCOMPARE(r.dateAppli, QString("199705"));
        QCOMPARE(r.datemaj, QString("15/05/1997 10:30:00"));
        QCOMPARE(r.amounts.provisions, Money());
        QCOMPARE(r.amounts.misc, Money::fromCents(-2000));
    }

    void storeChangeDelete()
    {
        RentCycleData data;
        // One row goes through its whole life here: added, changed under the same key, deleted,
        // then asked for again.
        const RowOutcome added =
            save(data, std::nullopt, typed("5", "1997", "3000", "", "200,5", ""));
        QCOMPARE(added.status, RowOutcome::Status::Saved);
        // The empty duty and miscellaneous cells are stored as 0, and amountsNotNumbers() confirms
        // that they are numbers, not empty texts.
        QCOMPARE(stored(data), QStringList{"A101|DURAND Paul|5|1997|199705|3000|0|200.5|0"});
        QCOMPARE(amountsNotNumbers(data), 0);
        QCOMPARE(data.rows("appel")[0]["datemaj"].toString(), QString("15/05/1997 10:30:00"));

        const RowOutcome changed =
            save(data, added.key, typed("07", "1997", "3100"), leaseDutyAuto(true));
        QCOMPARE(changed.status, RowOutcome::Status::Saved);
        QCOMPARE(changed.key, added.key);
        // The duty is computed this time, 3100 x 2.5 percent = 77.5. The provisions fall from
        // 200.5 to 0 because a change replaces the amounts of the row with those typed.
        QCOMPARE(stored(data), QStringList{"A101|DURAND Paul|07|1997|199707|3100|77.5|0|0"});

        QCOMPARE(DeleteRentRow(*data.open(), added.key).status, RowOutcome::Status::Saved);
        QVERIFY(stored(data).isEmpty());
        const RowOutcome gone = DeleteRentRow(*data.open(), added.key);
        QCOMPARE(gone.status, RowOutcome::Status::NotFound);
        QCOMPARE(gone.message, QString("Enregistrement non concordant"));
        // Saving under a deleted key reports NotFound and must not add the row again.
        QCOMPARE(save(data, added.key, typed("07", "1997", "3100")).status,
                 RowOutcome::Status::NotFound);
        QVERIFY(stored(data).isEmpty());
    }

    // A row refused by its check or by the engine leaves the stored row as it was.
    void refusedRowKeepsStoredRow_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("rent");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("month") << "13"
                               << "1997"
                               << "3100" << int(RowOutcome::Status::Refused) << kRentMonthRefused;
        QTest::newRow("year") << "07"
                              << "1979"
                              << "3100" << int(RowOutcome::Status::Refused) << kRentYearRefused;
        // This text is a number but lies beyond the amounts accepted, and it gets the same message
        // as a text that is no number.
        QTest::newRow("amount out of reach")
            << "07"
            << "1997"
            << "2000000000" << int(RowOutcome::Status::Refused)
            << QString::fromUtf8("Une des valeurs n'est pas numérique");
        QTest::newRow("amount not a number")
            << "07"
            << "1997"
            << "abc" << int(RowOutcome::Status::Refused)
            << QString::fromUtf8("Une des valeurs n'est pas numérique");
    }
    void refusedRowKeepsStoredRow()
    {
        QFETCH(QString, month);
        QFETCH(QString, year);
        QFETCH(QString, rent);
        QFETCH(int, status);
        QFETCH(QString, message);
        RentCycleData data;
        const qint64 key = save(data, std::nullopt, typed("01", "1997", "3000")).key;
        const QStringList before = stored(data);
        // These rows hold what stored() leaves out, such as datemaj, so a refused change that
        // renewed the time stamp would show.
        const QList<QVariantMap> rowsBefore = data.rows("appel");
        // The same bad texts are tried as a change of the stored row and as a new row; the table
        // must stay as it was after both.
        for (std::optional<qint64> target : {std::optional<qint64>(key), std::optional<qint64>()}) {
            const RowOutcome o = save(data, target, typed(month, year, rent));
            QCOMPARE(int(o.status), status);
            QCOMPARE(o.message, message);
        }
        QCOMPARE(data.rows("appel"), rowsBefore);
        QCOMPARE(stored(data), before);
    }

    void choiceLines()
    {
        RentCycleData data;
        const QStringList records = ReadLines(RefFile::Tenancies);
        // The later tenancy comes first: LEROY from 1997/07, then MARTIN from 1996/01.
        QCOMPARE(TenancyChoiceLines(records, "A102"),
                 QStringList({"1997/07 9999/99 " + Pad("LEROY Marc", 30),
                              "1996/01 1997/06 " + Pad("MARTIN Anne", 30)}));
        // Blanks that pad the lot code do not count in the comparison.
        QCOMPARE(TenancyChoiceLines(records, "A102" + QString(96, u' ')).size(), 2);
        QVERIFY(TenancyChoiceLines(records, "Z999").isEmpty());
        QCOMPARE(ChoiceLineTenant(TenancyChoiceLines(records, "C301").value(0)),
                 Pad("MONTMORENCY-LAVAL Jean-Baptis", 30));
        // A short record reads padded.
        QCOMPARE(TenancyChoiceLine("A1   DUPONT"), QString(16, u' ') + Pad("DUPONT", 30));
    }

    // Rows typed here are the ones the generation acts on; the grid shows them.
    void rowsFeedTheGeneration()
    {
        RentCycleData data;
        // One row applies from January and one from July. The forecast for December must take the
        // later, hence 3100 in the journal line below.
        QCOMPARE(save(data, std::nullopt, typed("1", "1997", "3000", "0", "200")).status,
                 RowOutcome::Status::Saved);
        QCOMPARE(save(data, std::nullopt, typed("7", "1997", "3100", "0", "200")).status,
                 RowOutcome::Status::Saved);
        auto db = data.open();
        const GenerationResult r = GenerateForecasts(
            *db, *GenerationMonth::check({.year = "1997", .month = "12"}, nullptr),
            ReferenceFileLookups::read(), rctest::kNow, [] { return true; });
        QCOMPARE(r.status, GenerationResult::Status::Done);
        // The text gives the two types, due, received, lot, year and month, then the label between
        // bars.
        QCOMPARE(data.journal().value(0),
                 QString("AL 3100 0 A101 1997 12 |Prévision loyer 12/1997 DURAND Paul|"));

        GridModel model({GridColumn::field("appel_mois", "Mois d'application"),
                         GridColumn::amount("appel_loyer", "Mt loyers")});
        // The history is selected by lot and tenant together: A101 shows both rows, and the same
        // tenant with A102 shows none.
        QVERIFY(
            model.load(*db, RentHistorySource("A101" + QString(96, u' '), kDurandLine), nullptr));
        QCOMPARE(model.queryRowCount(), 2);
        QVERIFY(model.load(*db, RentHistorySource("A102", kDurandLine), nullptr));
        QCOMPARE(model.queryRowCount(), 0);
    }
};

PV_TEST_MAIN(TestRentHistory)
#include "tst_renthistory.moc"
