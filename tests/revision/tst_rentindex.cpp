/*
 * Checks the rent index table through the ways values reach it: the delivered file, raw bytes
 * given to ParseIndexFile, and a quarter, value and date typed by hand for CheckIndexEntry.
 * Accepted values end in an IndexTable, which Listed turns into text so that quarter, index and
 * publication date are compared together. Refused input is compared with its French message, so a
 * change of wording or line counting has to be made here too. The last tests ask the table itself
 * about repeated quarters and about the quarter out on a given day.
 */
#include "RevisionTestData.h"
#include "TestSupport.h"

#include "revision/RentIndex.h"

using namespace pv;
using rvtest::S;

namespace {

// "2019T1=129,38@2019-04-15" per value, in quarter order.
QStringList Listed(const IndexTable& table)
{
    QStringList out;
    // There is no sort here: the order is that of table.values(), so comparing with an expected
    // list also checks that the table keeps its quarters in order.
    for (const IndexValue& v : table.values())
        out << v.quarter.code() + u'=' + IndexText(v.hundredths) + u'@' +
                   v.published.toString(Qt::ISODate);
    return out;
}

const QByteArray kHeader = "trimestre;valeur;publication\n";

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the rows for
// the slot of the same name, which then runs once per row.
class TestRentIndex : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    void deliveredTableHoldsThePublishedValues()
    {
        // Has to exist before the read, since ReadDeliveredIndexTable looks in the data directory,
        // as the next test shows. Nothing is written to it here.
        pvtest::TempDataDir dir;
        const IndexFile file = ReadDeliveredIndexTable();
        QVERIFY2(file.ok(), qPrintable(file.error));
        QStringList expected;
        for (int y = 0; y < rvtest::kPublished.size(); ++y) {
            for (int q = 0; q < rvtest::kPublished[y].size(); ++q) {
                // q counts from 0: q = 0 gives month 3 * 1 + 1 = 4, so 2019 Q1 is expected on
                // 2019-04-15. For q = 3 the formula would give month 13, which is no date, hence
                // the separate case in January of the next year.
                const int year = rvtest::kFirstPublishedYear + y;
                // Published on the 15th of the month after the quarter.
                const QDate published =
                    q == 3 ? QDate(year + 1, 1, 15) : QDate(year, 3 * (q + 1) + 1, 15);
                expected << QStringLiteral("%1T%2=%3@%4")
                                .arg(year)
                                .arg(q + 1)
                                .arg(IndexText(rvtest::kPublished[y][q]),
                                     published.toString(Qt::ISODate));
            }
        }
        QCOMPARE(Listed(file.table), expected);
        // If a quarter were dropped from both the file and kPublished, the comparison above would
        // still pass; this count would not. Six years of four quarters and three quarters of 2025
        // make 27.
        QCOMPARE(expected.size(), 27); // 2019 Q1 to 2025 Q3
    }

    void brokenCopyInTheDataDirectoryIsRefusedWithItsLine()
    {
        pvtest::TempDataDir dir;
        pvtest::writeBytes(dir.file(kIndexFileName),
                           "# IRL\n" + kHeader + "2025T3;145.77;2025-10-15\n2025T4;1457.7;\n");
        const IndexFile file = ReadDeliveredIndexTable();
        // A bad copy in the data directory must be reported, not silently replaced by other
        // values.
        QVERIFY(!file.ok());
        QVERIFY2(file.error.contains(S("irl.csv est refusée. Ligne 4 : l'indice « 1457.7 » doit "
                                       "être un nombre positif à deux décimales")),
                 qPrintable(file.error));
        // Either outcome will do, an empty table or one without the bad quarter: after a refusal,
        // 2025 Q4 must not be usable.
        QVERIFY(file.table.isEmpty() || !file.table.find({2025, 4}));
    }

    void brokenFileIsRefusedWithItsLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::newRow("no header") << QByteArray("2019T1;129.38;2019-04-15\n")
                                   << S("Ligne 1 : l'en-tête « trimestre;valeur;publication » "
                                        "est attendu");
        QTest::newRow("two fields") << kHeader + "2019T1;129.38\n"
                                    << S("Ligne 2 : trois champs séparés par « ; » sont attendus "
                                         "(trimestre;valeur;publication)");
        QTest::newRow("one decimal, after a comment")
            << "# source\n" + kHeader + "2019T1;129.38;2019-04-15\n2019T2;129.7;2019-07-15\n"
            << S("Ligne 4 : l'indice « 129.7 » doit être un nombre positif à deux décimales, "
                 "par exemple 145,47");
        QTest::newRow("quarter twice")
            << kHeader + "2019T1;129.38;2019-04-15\n\n2019t1;129.40;2019-04-16\n"
            << S("Ligne 4 : l'indice du T1 2019 est déjà dans la table (129,38)");
        QTest::newRow("fifth quarter") << kHeader + "2019T5;129.38;2019-04-15\n"
                                       << S("Ligne 2 : le trimestre « 2019T5 » n'existe pas : "
                                            "un trimestre est T1, T2, T3 ou T4");
        // 31 March is the quarter's last day. The date must come after it, so equality is refused.
        QTest::newRow("published before the quarter ends")
            << kHeader + "2019T1;129.38;2019-03-31\n"
            << S("Ligne 2 : la date de publication du T1 2019 (31/03/2019) doit suivre la fin "
                 "du trimestre");
        QTest::newRow("no such day") << kHeader + "2019T1;129.38;2019-02-30\n"
                                     << S("Ligne 2 : la date de publication « 2019-02-30 » doit "
                                          "être une date écrite JJ/MM/AAAA (par exemple "
                                          "15/04/2024)");
        // The form is right, comma included, so it is the value that is refused. The empty date
        // plays no part: it stands for the usual day.
        QTest::newRow("zero") << kHeader + "2019T1;0,00;\n"
                              << S("Ligne 2 : l'indice doit être supérieur à 0");
        // In UTF-8 the byte E9 must be followed by continuation bytes, and r is not one. The text
        // is refused as a whole, so a comment is enough to cause it and the message has no line
        // number.
        QTest::newRow("not UTF-8") << "# s\xe9rie INSEE\n" + kHeader
                                   << S("La table des indices n'est pas un texte en UTF-8");
        QTest::newRow("header only")
            << kHeader << S("La table des indices ne contient aucune valeur");
        QTest::newRow("empty") << QByteArray()
                               << S("La table des indices ne contient aucune "
                                    "valeur");
    }
    void brokenFileIsRefusedWithItsLine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        // The expected texts are all non-empty, so a file accepted without an error fails here as
        // well.
        QCOMPARE(ParseIndexFile(bytes).error, error);
    }

    void fileAsASpreadsheetSavesIt()
    {
        // Byte-order mark, CR LF, decimal comma, French dates, blanks, upper-case header.
        const QByteArray bytes = "\xef\xbb\xbf# IRL (INSEE)\r\nTrimestre ; Valeur ; Publication\r\n"
                                 "2024T2 ; 145,17 ; 12/07/2024\r\n\r\nT1 2024;143.46;\r\n";
        const IndexFile file = ParseIndexFile(bytes);
        QVERIFY2(file.ok(), qPrintable(file.error));
        // The file gives T2 before T1, and the table lists them by quarter. T1 has no date and
        // gets the usual day, 2024-04-15, while T2 keeps the 12 July it came with.
        QCOMPARE(Listed(file.table),
                 (QStringList{S("2024T1=143,46@2024-04-15"), S("2024T2=145,17@2024-07-12")}));
    }

    // The test starts from the published values, which stop at 2025 Q3. So 2025T4 is the first
    // free quarter and, once added, the last one listed.
    void typedEntryIsChecked_data()
    {
        QTest::addColumn<QString>("quarter");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("publication");
        QTest::addColumn<QString>("added"); // or the error
        QTest::newRow("next quarter, usual day") << "2025T4"
                                                 << "146,10"
                                                 << ""
                                                 << "2025T4=146,10@2026-01-15";
        QTest::newRow("display form, point, typed day") << " T4 2025 "
                                                        << " 146.10 "
                                                        << "14/01/2026"
                                                        << "2025T4=146,10@2026-01-14";
        QTest::newRow("quarter already there")
            << "2025T3"
            << "146,10"
            << "" << S("L'indice du T3 2025 est déjà dans la table (145,77)");
        QTest::newRow("one decimal") << "2025T4"
                                     << "146,1"
                                     << ""
                                     << S("L'indice « 146,1 » doit être un nombre positif à deux "
                                          "décimales, par exemple 145,47");
        // 14610 is not taken as a count of hundredths: without a separator and two decimals the
        // value is refused.
        QTest::newRow("comma left out") << "2025T4"
                                        << "14610"
                                        << ""
                                        << S("L'indice « 14610 » doit être un nombre positif à "
                                             "deux décimales, par exemple 145,47");
        QTest::newRow("negative") << "2025T4"
                                  << "-146,10"
                                  << ""
                                  << S("L'indice « -146,10 » doit être un nombre positif à deux "
                                       "décimales, par exemple 145,47");
        QTest::newRow("too large") << "2025T4"
                                   << "1461,00"
                                   << "" << S("L'indice « 1461,00 » doit être inférieur à 1000");
        QTest::newRow("zero") << "2025T4"
                              << "0,00"
                              << "" << S("L'indice doit être supérieur à 0");
        QTest::newRow("leading zeros") << "2025T4"
                                       << "0146,10"
                                       << ""
                                       << "2025T4=146,10@2026-01-15";
        QTest::newRow("published on the quarter's last day")
            << "2025T4"
            << "146,10"
            << "31/12/2025"
            << S("La date de publication du T4 2025 (31/12/2025) doit suivre la fin du "
                 "trimestre");
        // The quarter ends on 31 December, so this is the earliest date accepted. It also shows
        // that the ISO form is read as well as JJ/MM/AAAA.
        QTest::newRow("published the day after") << "2025T4"
                                                 << "146,10"
                                                 << "2026-01-01"
                                                 << "2025T4=146,10@2026-01-01";
        QTest::newRow("no such day")
            << "2025T4"
            << "146,10"
            << "31/02/2026"
            << S("La date de publication « 31/02/2026 » doit être une date écrite JJ/MM/AAAA "
                 "(par exemple 15/04/2024)");
        QTest::newRow("quarter badly written")
            << "T4-2025"
            << "146,10"
            << ""
            << S("Le trimestre « T4-2025 » doit s'écrire AAAAT1 à AAAAT4 ou T1 AAAA à T4 AAAA "
                 "(par exemple 2024T1)");
    }
    void typedEntryIsChecked()
    {
        QFETCH(QString, quarter);
        QFETCH(QString, value);
        QFETCH(QString, publication);
        QFETCH(QString, added);
        IndexTable table = rvtest::PublishedTable();
        const IndexEntryCheck check = CheckIndexEntry(table, quarter, value, publication);
        // If a row that expects a value is refused, its message is compared with that value and
        // the row fails, so the early return hides nothing.
        if (!check.ok()) {
            QCOMPARE(check.error, added);
            return;
        }
        // CheckIndexEntry leaves the table as it is; add() puts the value in and returns an empty
        // string when it succeeds.
        QCOMPARE(table.add(check.value), QString());
        QCOMPARE(Listed(table).last(), added);
    }

    void tableRefusesAQuarterTwice()
    {
        IndexTable table;
        QCOMPARE(table.add({{2024, 1}, 14346, QDate(2024, 4, 15)}), QString());
        QCOMPARE(table.add({{2024, 1}, 14400, QDate(2024, 4, 16)}),
                 S("L'indice du T1 2024 est déjà dans la table (143,46)"));
        // The refused add must leave the first value in place.
        QCOMPARE(table.find({2024, 1})->hundredths, 14346);
    }

    // The last quarter published on a day: the table's day where it holds the
    // quarter, INSEE's usual day otherwise.
    void lastPublishedQuarter_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("quarter");
        QTest::newRow("on the day T1 comes out") << QDate(2024, 4, 15) << "2024T1";
        QTest::newRow("the day before") << QDate(2024, 4, 14) << "2023T4";
        // 2024 Q4 is not in the table, so its usual day counts, 15 January 2025, which is still to
        // come.
        QTest::newRow("first of January") << QDate(2025, 1, 1) << "2024T3";
        QTest::newRow("end of the year") << QDate(2024, 12, 31) << "2024T3";
        QTest::newRow("quarter the table holds early") << QDate(2024, 7, 12) << "2024T2";
        // The usual day of Q3, 15 October, has passed, but the table says 20 October and its date
        // wins, so Q2 is still the last one out.
        QTest::newRow("quarter the table holds late") << QDate(2024, 10, 16) << "2024T2";
        QTest::newRow("after the table, usual day") << QDate(2026, 1, 15) << "2025T4";
        QTest::newRow("before the table, usual day") << QDate(2010, 3, 1) << "2009T4";
    }
    void lastPublishedQuarter()
    {
        QFETCH(QDate, date);
        QFETCH(QString, quarter);
        IndexTable table;
        // One quarter on the usual 15th, one early and one late, so that the table's dates and the
        // usual days give different answers.
        table.add({{2024, 1}, 14346, QDate(2024, 4, 15)});
        table.add({{2024, 2}, 14517, QDate(2024, 7, 12)});
        table.add({{2024, 3}, 14451, QDate(2024, 10, 20)});
        QCOMPARE(table.lastPublishedOn(date).code(), quarter);
    }
};

// Q_OBJECT is used in a .cpp file, so the moc output has to be included after the class for the
// program to link.
PV_TEST_MAIN(TestRentIndex)
#include "tst_rentindex.moc"
