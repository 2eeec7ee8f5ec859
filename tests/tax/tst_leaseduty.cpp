/*
 * Checks the lease duty calculation from the text of a period down to the amounts stored for the
 * yearly income declaration. Small tests pin the period keys, the default dates, the rates and the
 * running count. Larger ones fill a temporary data directory, build a statement from it, then
 * compare its totals, detail and stored values with figures worked out by hand. The sample rates
 * and receipts are shared, so changing one of them moves the expected amounts of several tests.
 * Data files must be written before the statement is made, and the statement made before its
 * amounts are stored.
 */
#include "TaxTestData.h"

#include "base/IniFile.h"
#include "base/Routines.h"
#include "base/Settings.h"
#include "browse/ReportEngine.h"
#include "browse/SelectionFormula.h"
#include "tax/LeaseDuty.h"
#include "tax/PropertyIncome.h"
#include "tax/TaxReports.h"

#include <QFile>

#include <algorithm>

using namespace pv;

namespace {

// Rate, floor and additional rate, both rates in percent. A rent of 1200 is above the floor of
// 1000 and gives 1200 x 2.5% = 30 of duty and 1200 x 3.5% = 42 of additional tax.
LeaseDutyRates sampleRates()
{
    return {2.5, 1000, 3.5};
}

// Residence AB: a rent of 1200 with 30 of duty every month from September
// 1996 to October 1997, a few special receipts, and receipts of lots outside.
void writeReceipts()
{
    using namespace taxtest;
    // The databases have to exist before addRows can fill the table.
    createEntryDatabases();
    QList<QVariantMap> rows;
    // Counting from 8 makes the integer division carry the year: i = 0 gives 8 / 12 = 0 and month
    // 9 of 1996, i = 4 gives 12 / 12 = 1 and month 1 of 1997, i = 13 gives month 10 of 1997.
    for (int i = 0; i < 14; ++i)
        rows << receipt("AB01", 1996 + (8 + i) / 12, (8 + i) % 12 + 1, 1200, 30);
    // These sit on the edges of the rules: a rent equal to the floor, a negative correction, a
    // code of AB and two blanks one cent above the floor. ABCD shares the two letters yet must
    // stay out, AC01 is another residence, and the AB01 receipt of December 1995 is too early. The
    // large amounts of those three would show at once in a total.
    rows << receipt("AB02", 1997, 5, 1000) << receipt("AB02", 1997, 6, -1500, -37.5)
         << receipt("AB  ", 1997, 7, 1000.01) << receipt("ABCD", 1997, 3, 5000, 125)
         << receipt("AC01", 1997, 3, 6000, 150) << receipt("AB01", 1995, 12, 7000, 175);
    addRows("RECETTES.MDB", "recettes", rows);
}

// The last field, 07, is the number under which the statement test writes the owner, so the header
// can find the name. The lot is AB02, but the statement covers all of residence AB.
QString lotAB()
{
    return taxtest::lotLine("AB02", "12 rue des Lilas", "69003 LYON", "07");
}

// Opens the file anew at each call, so it sees what was saved to disk. The fallback text tells a
// key that was never written from one that holds 0.
QString stored(const QString& section, const QString& key)
{
    return IniFile(SettingsPath()).value(section, key).value_or(QStringLiteral("(absent)"));
}

// A receipt as "AB01 1997/03".
QString receiptName(const QVariantMap& r)
{
    // The month is padded to two digits because the statement test cuts this text by position:
    // code at 0 to 3, year at 5 to 8, month at 10 and 11. A code of another length would shift
    // them.
    return QStringLiteral("%1 %2/%3")
        .arg(r.value("code").toString())
        .arg(r.value("annee").toInt())
        .arg(r.value("mois").toInt(), 2, 10, QLatin1Char('0'));
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows of its
// namesake. The column names must match those given to QFETCH and QTEST, and each value must have
// the exact type of its column, hence 30.0 and not 30 for a double.
class TestLeaseDuty : public QObject
{
    Q_OBJECT

private slots:
    // A key is the last four characters of the text followed by the first two, so that 10/1996
    // becomes 199610 and keys sort by date. Nothing is repaired on the way: 9/1997 gives 19979/,
    // and 10/96 gives 0/9610 with year 0, as 0/96 is not a number. isWhole tells such keys from
    // usable ones, but it checks digits and not the calendar, so month 13 passes.
    void period_data()
    {
        QTest::addColumn<QString>("debut");
        QTest::addColumn<QString>("fin");
        QTest::addColumn<QString>("startKey");
        QTest::addColumn<QString>("endKey");
        QTest::addColumn<int>("startYear");
        QTest::addColumn<int>("endYear");
        QTest::addColumn<bool>("whole");
        QTest::newRow("default period") << "10/1996"
                                        << "09/1997"
                                        << "199610"
                                        << "199709" << 1996 << 1997 << true;
        QTest::newRow("one-digit month") << "9/1997"
                                         << "12/1997"
                                         << "19979/"
                                         << "199712" << 1997 << 1997 << false;
        QTest::newRow("two-digit year") << "10/96"
                                        << "09/1997"
                                        << "0/9610"
                                        << "199709" << 0 << 1997 << false;
        QTest::newRow("empty") << ""
                               << ""
                               << ""
                               << "" << 0 << 0 << false;
        QTest::newRow("sign in the month") << "+1/1997"
                                           << "09/1997"
                                           << "1997+1"
                                           << "199709" << 1997 << 1997 << false;
        QTest::newRow("month 13 is a whole number") << "13/1997"
                                                    << "13/1997"
                                                    << "199713"
                                                    << "199713" << 1997 << 1997 << true;
    }
    void period()
    {
        QFETCH(QString, debut);
        QFETCH(QString, fin);
        const LeaseDutyPeriod p = ReadLeaseDutyPeriod(debut, fin);
        QTEST(p.startKey, "startKey");
        QTEST(p.endKey, "endKey");
        QTEST(p.startYear, "startYear");
        QTEST(p.endYear, "endYear");
        QTEST(p.isWhole(), "whole");
    }

    // The period ends in the year the property-income return declares: the
    // previous one until 30 June, the end of the declaration season.
    void defaults_data()
    {
        // A period runs from October to September. On 15 May 1997 the declared year is still 1996,
        // which gives 10/1995 to 09/1996; the rows of 30 June and 1 July hold the two sides of the
        // switch.
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("debut");
        QTest::addColumn<QString>("fin");
        QTest::newRow("2 January 2027") << QDate(2027, 1, 2) << "10/2025"
                                        << "09/2026";
        QTest::newRow("15 May 1997") << QDate(1997, 5, 15) << "10/1995"
                                     << "09/1996";
        QTest::newRow("30 June, the season's last day") << QDate(2027, 6, 30) << "10/2025"
                                                        << "09/2026";
        QTest::newRow("1 July") << QDate(2027, 7, 1) << "10/2026"
                                << "09/2027";
        QTest::newRow("31 December") << QDate(1999, 12, 31) << "10/1998"
                                     << "09/1999";
    }
    void defaults()
    {
        QFETCH(QDate, today);
        const LeaseDutyDefaults d = DefaultLeaseDutyPeriod(today);
        QTEST(d.debut, "debut");
        QTEST(d.fin, "fin");
    }

    // The settings are given as floats, and 19.6f widened to double is about 19.60000038. QCOMPARE
    // on doubles tolerates far less than that, so a plain widening would fail here: the rates must
    // come out as the decimals that were typed.
    void ratesAreDecimals()
    {
        Settings s;
        s.droitBailTaux = 19.6f;
        s.droitBailPlancher = 1000.5f;
        s.taxeAdditTaux = 2.1f;
        const LeaseDutyRates r = LeaseDutyRatesOf(s);
        QCOMPARE(r.rate, 19.6);
        QCOMPARE(r.floor, 1000.5);
        QCOMPARE(r.additionalRate, 2.1);
    }

    // Each receipt with its sign; the duty and tax on the rents above the
    // floor in absolute value, computed once the period is summed.
    void countReceipts_data()
    {
        // Variants allow a row to hold numbers, texts with a comma or a point, and nulls, which
        // count as 0.
        QTest::addColumn<QVariantList>("rents"); // rent, duty, rent, duty...
        QTest::addColumn<double>("loyers");
        QTest::addColumn<double>("encaisse");
        QTest::addColumn<double>("calcule");
        QTest::addColumn<double>("taxe");
        QTest::newRow("above the floor")
            << QVariantList{1200.0, 30.0} << 1200.0 << 30.0 << 30.0 << 42.0;
        QTest::newRow("equal to the floor")
            << QVariantList{1000.0, 25.0} << 1000.0 << 25.0 << 0.0 << 0.0;
        QTest::newRow("one cent above counts fully")
            << QVariantList{1000.01, 0.0} << 1000.01 << 0.0 << 25.0 << 35.0;
        QTest::newRow("below the floor")
            << QVariantList{999.99, 0.0} << 999.99 << 0.0 << 0.0 << 0.0;
        QTest::newRow("a correction takes its amount off")
            << QVariantList{1500.0, 37.5, -1500.0, -37.5, 1200.0, 30.0} << 1200.0 << 30.0 << 30.0
            << 42.0;
        // The floor is tested receipt by receipt, not on the sum. 1800 gives 45 of duty, and -800
        // is under 1000 in absolute value so it gives 0, leaving 45 although the rents add up to
        // 1000 only.
        QTest::newRow("a correction below the floor takes no duty back")
            << QVariantList{1800.0, 45.0, -800.0, -20.0} << 1000.0 << 25.0 << 45.0 << 63.0;
        QTest::newRow("a correction alone")
            << QVariantList{-1500.0, -37.5} << -1500.0 << -37.5 << -37.5 << -52.5;
        // 1500.5 x 2.5% = 37.5125, rounded to 37.51, and 1500.5 x 3.5% = 52.5175, rounded to
        // 52.52.
        QTest::newRow("amounts as texts")
            << QVariantList{"1500,5", "37.5"} << 1500.5 << 37.5 << 37.51 << 52.52;
        QTest::newRow("rounded once the period is summed")
            << QVariantList{1000.01, 0.0, 1000.01, 0.0} << 2000.02 << 0.0 << 50.0 << 70.0;
        QTest::newRow("null") << QVariantList{QVariant(), QVariant()} << 0.0 << 0.0 << 0.0 << 0.0;
    }
    void countReceipts()
    {
        QFETCH(QVariantList, rents);
        LeaseDutyCount count(sampleRates());
        // Takes the list two by two, rent then duty received; a last value without its pair would
        // be ignored.
        for (int i = 0; i + 1 < rents.size(); i += 2)
            count.add(rents[i], rents[i + 1]);
        const LeaseDutyTotals t = count.totals();
        QTEST(t.loyers, "loyers");
        QTEST(t.droitBailEncaisse, "encaisse");
        QTEST(t.droitBailCalcule, "calcule");
        QTEST(t.taxeAdditionnelle, "taxe");
    }

    void statement_data()
    {
        QTest::addColumn<QString>("debut");
        QTest::addColumn<QString>("fin");
        QTest::addColumn<double>("loyers");
        QTest::addColumn<double>("encaisse");
        QTest::addColumn<double>("calcule");
        QTest::addColumn<double>("taxe");
        // October 1996 to September 1997: twelve months of 1200, the rent
        // equal to the floor, the correction of -1500 and the rent one cent
        // above.
        QTest::newRow("October to September") << "10/1996"
                                              << "09/1997" << 14900.01 << 322.5 << 347.5 << 486.5;
        // June 1997 holds 1200 and -1500: the rents make -300, the duty 30 - 37.5 = -7.5 and the
        // tax 42 - 52.5 = -10.5. Totals may therefore be negative.
        QTest::newRow("one month: the correction takes its duty back")
            << "06/1997"
            << "06/1997" << -300.0 << -7.5 << -7.5 << -10.5;
        QTest::newRow("months of the start year only")
            << "11/1996"
            << "12/1996" << 2400.0 << 60.0 << 60.0 << 84.0;
        // A start after the end is no error: the statement succeeds with nothing selected and
        // totals of 0.
        QTest::newRow("start after end") << "10/1997"
                                         << "09/1997" << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("years with nothing") << "01/2001"
                                            << "12/2002" << 0.0 << 0.0 << 0.0 << 0.0;
    }
    void statement()
    {
        QFETCH(QString, debut);
        QFETCH(QString, fin);
        pvtest::TempDataDir data;
        writeReceipts();
        taxtest::writeFile(
            "PROPRIET.DTA",
            {taxtest::ownerLine("07", "MARTIN, Anne", "3 place Bellecour", "", "69002 LYON")});
        QStringList panel;
        const LeaseDutyStatement s = MakeLeaseDutyStatement(
            debut, fin, lotAB(), sampleRates(), [&](const QString& text) { panel << text; });
        QVERIFY2(s.ok, qPrintable(s.error));
        QCOMPARE(s.lots.residenceKey, QStringLiteral("AB"));
        QCOMPARE(s.header.ownerName, QStringLiteral("MARTIN, Anne"));
        QCOMPARE(s.header.lotAddress, QStringLiteral("12 rue des Lilas"));
        QTEST(s.totals.loyers, "loyers");
        QTEST(s.totals.droitBailEncaisse, "encaisse");
        QTEST(s.totals.droitBailCalcule, "calcule");
        QTEST(s.totals.taxeAdditionnelle, "taxe");
        QCOMPARE(s.totals.aDecaisser(), s.totals.droitBailCalcule + s.totals.taxeAdditionnelle);
        // Both messages are expected once and in this order, even for the periods that select no
        // receipt.
        QCOMPARE(panel, (QStringList{LeaseDutyPanel::Rents, LeaseDutyPanel::Lines}));

        // The detail lists the receipts the statement counted, in order, and
        // its totals are the statement's.
        QStringList detail;
        for (const QVariantMap& r : s.detail)
            detail << receiptName(r);
        QStringList counted;
        // Selects the receipts a second time, straight from the table and without the code under
        // test. Comparing keys as texts follows the dates because year and month have fixed
        // widths.
        for (const QVariantMap& r : pvtest::tableRows("RECETTES.MDB", "recettes")) {
            const QString name = receiptName(r);
            const QString key = name.mid(5, 4) + name.mid(10, 2);
            if (name.startsWith(u"AB") && name.left(4) != u"ABCD" && key >= s.period.startKey &&
                key <= s.period.endKey)
                counted << name;
        }
        // Orders by year and month first, then by lot code, so AB01 of May 1997 comes before AB02
        // of the same month.
        std::sort(counted.begin(), counted.end(), [](const QString& a, const QString& b) {
            return a.mid(5) + a.left(4) < b.mid(5) + b.left(4);
        });
        QCOMPARE(detail, counted);
        const QVariantMap shaped = ShapeLeaseDutyDetail(s.detail);
        QCOMPARE(shaped.value("total_loyer").toString(), FormatCurrency(s.totals.loyers));
        // The duty total of the detail is the duty received with the rents, not the duty computed
        // from the rate.
        QCOMPARE(shaped.value("total_droit_bail").toString(),
                 FormatCurrency(s.totals.droitBailEncaisse));
        QVERIFY(PrepareLeaseDutyDetail(s).ok);
        QCOMPARE(InvalidSelectionMessage(),
                 QStringLiteral("Erreur d'impression : la sélection est invalide"));
    }

    // What the statement stores is what the property-income declaration reads.
    void storedAmounts_data()
    {
        // The key is made of Montant, the end year of the period and the residence key. AB02 is
        // reduced to AB, while a one-character code is kept as it is, without padding.
        QTest::addColumn<QString>("lot");
        QTest::addColumn<QString>("key");
        QTest::newRow("residence AB") << "AB02"
                                      << "Montant1997AB";
        QTest::newRow("one-character lot code") << "7"
                                                << "Montant19977";
    }
    void storedAmounts()
    {
        QFETCH(QString, lot);
        QFETCH(QString, key);
        pvtest::TempDataDir data;
        taxtest::createEntryDatabases();
        // The table gets the code through StoredLotCode and the lot line gets it raw, so the row
        // with lot 7 also checks that the two forms still meet.
        taxtest::addRows("RECETTES.MDB", "recettes",
                         {taxtest::receipt(StoredLotCode(lot), 1997, 2, 1234.56),
                          taxtest::receipt(StoredLotCode(lot), 1997, 3, 1234.56)});
        const QString lotLine = taxtest::lotLine(lot, "1 rue A", "69000 LYON", "07");
        LeaseDutyStatement s = MakeLeaseDutyStatement("10/1996", "09/1997", lotLine, sampleRates());
        QVERIFY2(s.ok, qPrintable(s.error));
        // Shows that rounding comes after the sum: 61.728 becomes 61.73, whereas two receipts
        // rounded to 30.86 each would make 61.72.
        QCOMPARE(s.totals.droitBailCalcule, 61.73);  // 2 x 30.864
        QCOMPARE(s.totals.taxeAdditionnelle, 86.42); // 2 x 43.2096
        QString error;
        QVERIFY2(StoreLeaseDutyAmounts(s, &error), qPrintable(error));
        QCOMPARE(stored("DroitBail", key), QStringLiteral("61.73"));
        QCOMPARE(stored("TaxeAddit", key), QStringLiteral("86.42"));
        IncomeAmounts a;
        // Reads the amounts back through the declaration for 1997, the end year of the period. A
        // change of key or number format on one side alone would fail here.
        QVERIFY2(
            GatherIncomeAmounts(1997, MakeDeclaredLots(lotLine, {}), AmountSigns(), &a, &error),
            qPrintable(error));
        QCOMPARE(a.droitBail, 61.73);
        QCOMPARE(a.taxeAdditionnelle, 86.42);

        // A second run for the same end year replaces them; a period that
        // selects nothing stores 0.
        s = MakeLeaseDutyStatement("03/1997", "09/1997", lotLine, sampleRates());
        QVERIFY2(StoreLeaseDutyAmounts(s, &error), qPrintable(error));
        QCOMPARE(stored("DroitBail", key), QStringLiteral("30.86"));
        QCOMPARE(stored("TaxeAddit", key), QStringLiteral("43.21"));
        s = MakeLeaseDutyStatement("10/1997", "09/1997", lotLine, sampleRates());
        QVERIFY2(StoreLeaseDutyAmounts(s, &error), qPrintable(error));
        QCOMPARE(stored("DroitBail", key), QStringLiteral("0"));
        QCOMPARE(stored("TaxeAddit", key), QStringLiteral("0"));
        const QStringList lines =
            QString::fromLatin1(pvtest::readBytes(SettingsPath())).split("\r\n");
        // One line in each of the two sections: the three runs replaced the value and did not
        // append new lines.
        QCOMPARE(lines.filter(key).size(), 2);
    }

    void invalidPeriodStoresNothing()
    {
        pvtest::TempDataDir data;
        writeReceipts();
        IniFile ini(SettingsPath());
        // Saved beforehand so that the test can tell a refused store from one that overwrites the
        // amount.
        ini.setValue("DroitBail", "Montant1997AB", "422.5");
        QVERIFY(ini.save());
        // The one-digit month does not stop the statement, which is still made; the refusal comes
        // when its amounts are to be stored. It must leave both sections alone: the old duty stays
        // and no tax key appears.
        const LeaseDutyStatement s =
            MakeLeaseDutyStatement("1/1997", "09/1997", lotAB(), sampleRates());
        QVERIFY2(s.ok, qPrintable(s.error));
        QString error;
        QVERIFY(!StoreLeaseDutyAmounts(s, &error));
        QVERIFY2(error.startsWith(QString::fromUtf8("La période n'est pas écrite MM/AAAA")),
                 qPrintable(error));
        QCOMPARE(stored("DroitBail", "Montant1997AB"), QStringLiteral("422.5"));
        QCOMPARE(stored("TaxeAddit", "Montant1997AB"), QStringLiteral("(absent)"));
    }

    // No database is created here, so the receipts file is absent. Unlike a period without
    // receipts, which succeeds with 0, this must fail with a message naming the file, or a missing
    // file would pass for a year without rents.
    void unreadableReceipts()
    {
        pvtest::TempDataDir data;
        const LeaseDutyStatement s =
            MakeLeaseDutyStatement("10/1996", "09/1997", lotAB(), sampleRates());
        QVERIFY(!s.ok);
        QCOMPARE(s.error, QString::fromUtf8("RECETTES.MDB ne peut pas être lu (fichier absent) : "
                                            "la déclaration ne peut être éditée."));
    }
};

// The class carries Q_OBJECT inside a .cpp file, so the code moc generates for it has to be
// included here, after the class is complete.
PV_TEST_MAIN(TestLeaseDuty)
#include "tst_leaseduty.moc"
