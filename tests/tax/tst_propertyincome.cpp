/*
 * Checks the yearly property income declaration of a residence at three depths: the pure steps
 * (rubric arithmetic, header, choice of lots, typed year), the gathering of amounts from the
 * databases, and the whole declaration with its refusals. Database tests make a temporary data
 * directory first, fill it with entries, then gather. The gathered amounts go into an
 * IncomeAmounts, which ComputeRubrics turns into one value for each line of FONCIER.TXT. The 1997
 * data set is shared: its totals are checked in gatherAmounts and again, through rubric formulas,
 * in declarationOfAYear, so a change to it must be carried into both.
 */
#include "TaxTestData.h"

#include "base/IniFile.h"
#include "base/Routines.h"
#include "base/Settings.h"
#include "browse/SelectionFormula.h"
#include "store/ArchiveMove.h"
#include "tax/PropertyIncome.h"

#include <QFile>

using namespace pv;

namespace {

// "11|LOYER;15|11+12": number and element of each line of FONCIER.TXT.
RubricTable rubrics(const QString& items)
{
    QList<Rubric> list;
    // Lines keep the order of the text, since a formula's result depends on which lines come
    // before it. "13|" gives number 13 with an empty element.
    for (const QString& item : items.split(u';')) {
        const QString number = item.section(u'|', 0, 0);
        const QString element = item.section(u'|', 1, 1);
        // Fixed columns: number in the first two, a blank, the element in the next 23, a blank,
        // then the label. Without the padding a short element would pull the label into its
        // columns.
        list << ParseRubricLine(number.leftJustified(2) + u' ' + element.leftJustified(23) +
                                QStringLiteral(" Libellé"));
    }
    return RubricTable(list);
}

// No two amounts are equal, so a keyword tied to the wrong field gives a wrong value rather than a
// lucky match. The list of items stays empty for the caller to fill.
IncomeAmounts sampleAmounts()
{
    IncomeAmounts a;
    a.loyers = 1000;
    a.honoraires = 80;
    a.honorairesTtc = 96;
    a.depenses = 300;
    a.depensesTtc = 360;
    a.droitBail = 25;
    a.taxeAdditionnelle = 10;
    return a;
}

// Residence AB in 1997, with entries of other years and residences around it.
void writeYear1997()
{
    using namespace taxtest;
    // Makes the archive databases as well as the live ones; unreadableDatabaseStopsTheDeclaration
    // removes each of them in turn.
    createEntryDatabases();
    // The rents that count for AB are 3000, -1500 and 400, the last on a code with no lot number.
    // ABCD is left out although it starts with AB, and so are AC01, A'01 and the 1996 entry.
    addRows("RECETTES.MDB", "recettes",
            {receipt("AB01", 1997, 1, 3000, 75, -240, -48),
             receipt("AB02", 1997, 6, -1500, 0, 120, 24), receipt("AB  ", 1997, 3, 400),
             receipt("ABCD", 1997, 2, 999, 9, 9, 9), receipt("AC01", 1997, 2, 888, 8, 8, 8),
             receipt("AB01", 1996, 12, 777, 7, 7, 7), receipt("A'01", 1997, 1, 555)});
    // The last argument marks a deductible expense; the 5000 without it stays out of the totals.
    // Tax is stored apart, so the total with tax is 1000 + 200 - 250 - 50 = 900.
    addRows("DEPENSES.MDB", "depenses",
            {expense("AB01", 1997, 2, 1000, 200, true), expense("AB02", 1997, 4, -250, -50, true),
             expense("AB01", 1997, 5, 5000, 1000, false), expense("AC01", 1997, 5, 700, 140, true),
             expense("AB01", 1998, 1, 600, 120, true)});
    // A final true marks a receipt item, whose sign is kept; without it the row is a deduction.
    // The number at the head of the label ties the item to a rubric.
    addRows("DIVERS.MDB", "divers",
            {miscItem("AB01", 1997, 3, "13 Subvention", 150, true),
             miscItem("AB02", 1997, 9, "23 Assurance", -320),
             miscItem("AB01", 1996, 3, "13 Subvention", 99, true),
             miscItem("AC01", 1997, 3, "13", 88, true)});
    // These two amounts come from the settings, not from entries, under a key that joins year and
    // residence. The 999 values sit under another year or another residence and would surface if
    // either part of the key were ignored.
    IniFile ini(SettingsPath());
    ini.setValue("DroitBail", "Montant1997AB", "180.5");
    ini.setValue("TaxeAddit", "Montant1997AB", "36.1");
    ini.setValue("DroitBail", "Montant1996AB", "999");
    ini.setValue("TaxeAddit", "Montant1997AC", "999");
    QVERIFY(ini.save());
}

// The lots of residence `key`, as a residence of one owner.
DeclaredLots residence(const QString& key)
{
    // With an empty lot list no second owner can appear, so the whole residence counts and stored
    // amounts go by the plain key, such as Montant1997AB.
    return MakeDeclaredLots(key + QStringLiteral("01"), {});
}

// Same columns as rubrics() builds, but as bytes ending in CR LF, ready to be joined into a file.
// An empty element still takes its full width.
QByteArray rubricLine(const char* number, const char* element, const char* label)
{
    return QByteArray(number).leftJustified(2) + ' ' + QByteArray(element).leftJustified(23) + ' ' +
           label + "\r\n";
}

} // namespace

using Values = QList<double>;

// Qt Test runs each private slot as a test, once for each row supplied by the slot of the same
// name ending in _data. As the class sits in a .cpp file, the moc output has to be included at the
// end.
class TestPropertyIncome : public QObject
{
    Q_OBJECT

private slots:
    void computeRubrics_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("misc"); // "label=amount"
        QTest::addColumn<Values>("expected");
        QTest::newRow("every keyword")
            << "10|LOYER;11|DB;12|TA;13|HONO;14|HONOTTC;15|DEPENSE;16|DEPENSETTC" << QStringList()
            << Values{1000, 25, 10, 80, 96, 300, 360};
        QTest::newRow("keywords in any case")
            << "10|Loyer;11|depensettc" << QStringList() << Values{1000, 360};
        // Keywords match whole: the plural is neither taken for DEPENSE nor refused, it gives 0.
        QTest::newRow("DEPENSES and DEPENSESTTC count nothing")
            << "10|DEPENSES;11|DEPENSESTTC" << QStringList() << Values{0, 0};
        QTest::newRow("formula over keyword lines")
            << "10|LOYER;20|DEPENSETTC;30|10-20" << QStringList() << Values{1000, 360, 640};
        // Both lines numbered 12 receive the 40: the first holds nothing else, the second adds it
        // to its keyword, 1000 + 40.
        QTest::newRow("item on every line of its number")
            << "12|;13|;12|LOYER" << QStringList{"12 Subvention=40"} << Values{40, 0, 1040};
        QTest::newRow("items add up")
            << "13|" << QStringList{"13 a=1.5", "13 b=2.25", "13=3"} << Values{6.75};
        // Both labels mean rubric 5, hence 10 + 20 = 30. The blank after the single 5 must not
        // send its 20 to rubric 50.
        QTest::newRow("label with a leading zero or one digit and a blank names the rubric")
            << "5|;50|" << QStringList{"05 Assurance=10", "5 Assurance=20"} << Values{30, 0};
        // References compare as numbers, not as text: 01+02 is 1000 + 25 = 1025, and 03-001 is
        // 1025 - 1000 = 25.
        QTest::newRow("references with leading zeros")
            << "1|LOYER;2|DB;3|01+02;4|03-001" << QStringList() << Values{1000, 25, 1025, 25};
        QTest::newRow("one-character label names a one-digit rubric")
            << "5|;50|" << QStringList{"5=7"} << Values{7, 0};
        QTest::newRow("label without rubric")
            << "13|" << QStringList{"Divers=9", "=4"} << Values{0};
        // An item adds to the formula instead of replacing it: 100 + 1000.
        QTest::newRow("item and formula on one line")
            << "10|LOYER;11|10" << QStringList{"11 Arriérés=100"} << Values{1000, 1100};
        // A reference to a later line sees its keyword and item part only.
        QTest::newRow("later line seen before its formula")
            << "10|11;11|12;12|LOYER" << QStringList{"11 x=5"} << Values{5, 1005, 1000};
        // Lines are worked out from the top. Here 12 is 1000, 11 is 5 + 1000, and 10 sees the
        // finished 1005. In the row above, 10 comes first and finds only the item part of 11,
        // which is 5.
        QTest::newRow("earlier line seen with its formula")
            << "12|LOYER;11|12;10|11" << QStringList{"11 x=5"} << Values{1000, 1005, 1005};
    }
    void computeRubrics()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, misc);
        QFETCH(Values, expected);
        IncomeAmounts amounts = sampleAmounts();
        for (const QString& item : misc)
            amounts.divers.append({item.section(u'=', 0, 0), item.section(u'=', 1).toDouble()});
        RubricTable table = rubrics(file);
        ComputeRubrics(table, amounts);
        Values values;
        for (const Rubric& r : table.rubrics())
            values << r.value;
        QCOMPARE(values, expected);
    }

    // Residence AB in 1997, fees stored negative and deductions stored
    // negative by the settings.
    void gatherAmounts()
    {
        pvtest::TempDataDir data;
        writeYear1997();
        const AmountSigns signs{true, true};
        IncomeAmounts a;
        QString error;
        // One IncomeAmounts serves all the calls of this test, so the zeros and the empty list
        // further down also show that a call keeps nothing from the one before.
        QVERIFY2(GatherIncomeAmounts(1997, residence("AB"), signs, &a, &error), qPrintable(error));
        QCOMPARE(a.loyers, 1900.0);       // 3000 - 1500 + 400
        QCOMPARE(a.honoraires, 120.0);    // 240 less the 120 given back
        QCOMPARE(a.honorairesTtc, 144.0); // 288 less 144
        QCOMPARE(a.depenses, 750.0);      // 1000 less a credit note of 250
        QCOMPARE(a.depensesTtc, 900.0);
        QCOMPARE(a.droitBail, 180.5);
        QCOMPARE(a.taxeAdditionnelle, 36.1);
        // The two other items belong to 1996 and to AC01.
        QCOMPARE(a.divers.size(), 2);
        QCOMPARE(a.divers[0].label, QStringLiteral("13 Subvention"));
        QCOMPARE(a.divers[0].amount, 150.0);
        QCOMPARE(a.divers[1].label, QStringLiteral("23 Assurance"));
        QCOMPARE(a.divers[1].amount, 320.0);

        // A quote in a code is data, not query text.
        QVERIFY2(GatherIncomeAmounts(1997, residence("A'"), signs, &a, &error), qPrintable(error));
        QCOMPARE(a.loyers, 555.0);
        // The settings hold no amount for this residence: a missing key counts as 0.
        QCOMPARE(a.droitBail, 0.0);
        // A year with nothing.
        QVERIFY2(GatherIncomeAmounts(2001, residence("AB"), signs, &a, &error), qPrintable(error));
        QCOMPARE(a.loyers, 0.0);
        QCOMPARE(a.depensesTtc, 0.0);
        QVERIFY(a.divers.isEmpty());
    }

    // Every amount with its sign; fees and deductions that the settings store
    // negative count as the fees and deductions they are.
    void signedAmounts_data()
    {
        QTest::addColumn<QString>("kind"); // rent, expense, fee, tva, deduction, receipt item
        QTest::addColumn<double>("stored");
        QTest::addColumn<bool>("negativeSetting"); // HonoTVANeg for fees, DéductNeg for items
        QTest::addColumn<double>("counted");
        QTest::newRow("rent") << "rent" << 1200.0 << false << 1200.0;
        QTest::newRow("rent correction") << "rent" << -800.0 << true << -800.0;
        QTest::newRow("deductible expense") << "expense" << 500.0 << true << 500.0;
        QTest::newRow("expense credit note") << "expense" << -100.0 << false << -100.0;
        QTest::newRow("fee stored negative") << "fee" << -96.0 << true << 96.0;
        // The setting turns the sign, it does not take the absolute value. Otherwise this refund
        // would count as 40 and raise the fees instead of lowering them.
        QTest::newRow("fee given back, stored positive") << "fee" << 40.0 << true << -40.0;
        QTest::newRow("fee, HonoTVANeg off") << "fee" << 96.0 << false << 96.0;
        QTest::newRow("fee given back, HonoTVANeg off") << "fee" << -40.0 << false << -40.0;
        // The fee of this row is 0, so the total with tax shows the turned tax alone.
        QTest::newRow("TVA of a fee stored negative") << "tva" << -19.2 << true << 19.2;
        QTest::newRow("deduction stored negative") << "deduction" << -150.0 << true << 150.0;
        QTest::newRow("deduction, DéductNeg off") << "deduction" << 150.0 << false << 150.0;
        QTest::newRow("deduction credit note, DéductNeg off")
            << "deduction" << -100.0 << false << -100.0;
        // The setting is on in this row and the next, yet nothing is turned: it applies to
        // deductions, not to receipt items.
        QTest::newRow("receipt item keeps its sign") << "receipt item" << 50.0 << true << 50.0;
        QTest::newRow("receipt item correction") << "receipt item" << -50.0 << true << -50.0;
    }
    void signedAmounts()
    {
        QFETCH(QString, kind);
        QFETCH(double, stored);
        QFETCH(bool, negativeSetting);
        QFETCH(double, counted);
        using namespace taxtest;
        pvtest::TempDataDir data;
        createEntryDatabases();
        // Both signs start off; the branches for fees and for items each set only their own, so no
        // row mixes the two settings.
        AmountSigns signs{false, false};
        // Stays null for the item kinds, whose amount lies in the list `divers` and not in a field
        // of its own. The check at the end branches on it.
        double IncomeAmounts::*field = nullptr;
        if (kind == u"rent") {
            addRows("RECETTES.MDB", "recettes", {receipt("AB01", 2026, 3, stored)});
            field = &IncomeAmounts::loyers;
        } else if (kind == u"fee" || kind == u"tva") {
            const bool fee = kind == u"fee";
            // Only one of fee and tax is non-zero, so the amount read back owes its value to
            // `stored` alone.
            addRows("RECETTES.MDB", "recettes",
                    {receipt("AB01", 2026, 3, 800, 0, fee ? stored : 0, fee ? 0 : stored)});
            signs.feesNegative = negativeSetting;
            field = fee ? &IncomeAmounts::honoraires : &IncomeAmounts::honorairesTtc;
        } else if (kind == u"expense") {
            addRows("DEPENSES.MDB", "depenses", {expense("AB01", 2026, 3, stored, 0, true)});
            field = &IncomeAmounts::depenses;
        } else {
            // Both item kinds share one label, so it is the flag of the row, not rubric number 23,
            // that decides whether the sign is turned.
            addRows("DIVERS.MDB", "divers",
                    {miscItem("AB01", 2026, 3, "23 Assurance", stored, kind == u"receipt item")});
            signs.deductionsNegative = negativeSetting;
        }
        IncomeAmounts a;
        QString error;
        QVERIFY2(GatherIncomeAmounts(2026, residence("AB"), signs, &a, &error), qPrintable(error));
        if (field) {
            QCOMPARE(a.*field, counted);
        } else {
            QCOMPARE(a.divers.size(), 1);
            QCOMPARE(a.divers[0].amount, counted);
        }
    }

    // An entry counts once whichever file holds it: a live file put back
    // from a copy made before the archiving holds the archived entries again.
    void archivedEntriesCountOnce()
    {
        using namespace taxtest;
        pvtest::TempDataDir data;
        createEntryDatabases();
        addRows("RECETTES.MDB", "recettes",
                {receipt("AB01", 2026, 1, 1000), receipt("AB01", 2026, 2, 1000)});
        // Taken before the move, while the live file still holds both rents.
        const QByteArray copy = pvtest::readBytes(data.file("RECETTES.MDB"));
        // The condition selects the whole of 2026, so both rows leave the live file and the first
        // total of 2000 comes from the archive.
        const ArchiveOutcome moved =
            MoveToArchive("RECETTES.MDB", "ARCRECET.MDB", {"recettes", "[annee] = ?", {2026}});
        QVERIFY2(moved.ok, qPrintable(moved.message));
        IncomeAmounts a;
        QString error;
        QVERIFY2(GatherIncomeAmounts(2026, residence("AB"), AmountSigns(), &a, &error),
                 qPrintable(error));
        QCOMPARE(a.loyers, 2000.0);
        // Each rent now exists in the live file and in the archive; adding up the two files would
        // give 4000.
        pvtest::writeBytes(data.file("RECETTES.MDB"), copy);
        QVERIFY2(GatherIncomeAmounts(2026, residence("AB"), AmountSigns(), &a, &error),
                 qPrintable(error));
        QCOMPARE(a.loyers, 2000.0);
        // An entry made since under a key the archive holds is another entry.
        addRows("RECETTES.MDB", "recettes", {receipt("AB01", 2026, 3, 500)});
        {
            // Changes the live February row, while its archived twin keeps 1000. edit() comes
            // before setValue(), and update() writes the row. The braces close the recordset, then
            // the database, before the amounts are gathered again.
            DbError e;
            auto db = Database::open("RECETTES.MDB", &e);
            QVERIFY2(db, qPrintable(e.text));
            auto rs = db->openQuery("SELECT * FROM recettes WHERE mois = 2", {}, &e);
            QVERIFY2(rs && !rs->eof(), qPrintable(e.text));
            QVERIFY(rs->edit(&e));
            QVERIFY(rs->setValue("loyer", 700, &e));
            QVERIFY2(rs->update(&e), qPrintable(e.text));
        }
        QVERIFY2(GatherIncomeAmounts(2026, residence("AB"), AmountSigns(), &a, &error),
                 qPrintable(error));
        // January is identical in both files and counts once. February no longer matches, so 700
        // and 1000 both count, and March adds 500: 3200 in all.
        QCOMPARE(a.loyers, 1000.0 + 700 + 1000 + 500); // the changed one counts beside its twin
    }

    // Which entries of a residence (those its lot codes select) a statement
    // counts: all, for a residence of one owner; the chosen owner's lots when
    // there are several, and the entries of a lot no longer listed by the
    // owner they were entered for.
    void declaredLots_data()
    {
        QTest::addColumn<QStringList>("lots"); // code and owner: "AB01|07"
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("entries"); // code and prop_num: "AB01|07;AB09|08"
        // A code is repeated for each of its entries that counts, as in AB02;AB02.
        QTest::addColumn<QString>("counted"); // codes counted
        QTest::addColumn<QString>("key");     // of the stored amounts, year 1997
        // AC01 lies in another residence, so AB has one owner and all its entries count, even
        // those entered for 09 or for nobody. The key then has no owner part.
        QTest::newRow("one owner") << QStringList{"AB01|07", "AB02|07", "AC01|08"} << "AB01|07"
                                   << "AB01|07;AB02|07;AB03|09;AB04|"
                                   << "AB01;AB02;AB03;AB04"
                                   << "Montant1997AB";
        // With two owners the key gains P07-. A listed lot goes by the owner in the list: the AB02
        // entry made for 07 is left out because the lot is 08's.
        QTest::newRow("two owners, the first") << QStringList{"AB01|07", "AB02|08"} << "AB01|07"
                                               << "AB01|07;AB02|08;AB02|07"
                                               << "AB01"
                                               << "MontantP07-1997AB";
        // The same rule from the other side: both AB02 entries count whatever owner they carry,
        // and AB01 entered for 08 does not.
        QTest::newRow("two owners, the second") << QStringList{"AB01|07", "AB02|08"} << "AB02|08"
                                                << "AB01|08;AB02|08;AB02|07"
                                                << "AB02;AB02"
                                                << "MontantP08-1997AB";
        // None of these three lots is listed, so the owner on the entry decides: 07 counts, 08 and
        // the blank one do not.
        QTest::newRow("a lot no longer listed goes by its entries")
            << QStringList{"AB01|07", "AB02|08"} << "AB01|07"
            << "AB05|07;AB06|08;AB07|"
            << "AB05"
            << "MontantP07-1997AB";
        // A blank owner acts as an owner of its own, so the residence is split and the unlisted
        // AB03, entered for nobody, goes with AB02. The two blanks of the code become underscores
        // in the key.
        QTest::newRow("a lot without an owner shares the residence")
            << QStringList{"AB01|07", "AB02"} << "AB02"
            << "AB01|07;AB02|07;AB03|"
            << "AB02;AB03"
            << "MontantP__-1997AB";
        // Lots "7" and "7 01" share residence 7 under owners 07 and 08, hence the P08 part. The
        // key takes the residence without padding, so 1997 and 7 join as 19977.
        QTest::newRow("one-character residence key")
            << QStringList{"7|07", "7 01|08", "701|09"} << "7 01|08"
            << "7|07;7 01|08"
            << "7 01"
            << "MontantP08-19977";
        QTest::newRow("a lot of another residence is no owner of this one")
            << QStringList{"AB01|07", "AC01|08"} << "AB01|07"
            << "AB01|07"
            << "AB01"
            << "Montant1997AB";
    }
    void declaredLots()
    {
        QFETCH(QStringList, lots);
        QFETCH(QString, chosen);
        QFETCH(QString, entries);
        QFETCH(QString, counted);
        QFETCH(QString, key);
        // A lot written without a bar gets an empty owner, as section() returns an empty string
        // past the last field.
        const auto line = [](const QString& lot) {
            return taxtest::lotLine(lot.section(u'|', 0, 0), "1 rue A", "LYON",
                                    lot.section(u'|', 1, 1));
        };
        QStringList lines;
        for (const QString& l : lots)
            lines << line(l);
        const DeclaredLots declared = MakeDeclaredLots(line(chosen), lines);
        QStringList codes;
        for (const QString& e : entries.split(u';')) {
            // The short codes of the rows are put into stored form before the test of ownership,
            // and trimmed only for the comparison below.
            const QString code = StoredLotCode(e.section(u'|', 0, 0));
            if (declared.counts(code, e.section(u'|', 1, 1)))
                codes << code.trimmed();
        }
        QCOMPARE(codes.join(u';'), counted);
        QCOMPARE(StoredAmountKey(1997, declared), key);
    }

    // Live and archive databases are treated alike: when one of the six cannot be read the
    // gathering fails as a whole, since a total drawn from the others would be incomplete.
    void unreadableDatabaseStopsTheDeclaration_data()
    {
        QTest::addColumn<QString>("database");
        QTest::newRow("receipts") << "RECETTES.MDB";
        QTest::newRow("expenses") << "DEPENSES.MDB";
        QTest::newRow("miscellaneous items") << "DIVERS.MDB";
        QTest::newRow("archived receipts") << "ARCRECET.MDB";
        QTest::newRow("archived expenses") << "ARCDEPEN.MDB";
        QTest::newRow("archived miscellaneous items") << "ARCDIVER.MDB";
    }
    void unreadableDatabaseStopsTheDeclaration()
    {
        QFETCH(QString, database);
        pvtest::TempDataDir data;
        writeYear1997();
        // remove() returns false when there is no such file, so this also proves that the set-up
        // created it.
        QVERIFY(QFile::remove(data.file(database)));
        IncomeAmounts a;
        QString error;
        QVERIFY(!GatherIncomeAmounts(1997, residence("AB"), AmountSigns(), &a, &error));
        QCOMPARE(error, database + QString::fromUtf8(" ne peut pas être lu (fichier absent) : la "
                                                     "déclaration ne peut être éditée."));
        // The second failure is a file that exists but is no database. Only the start of the
        // message is compared, which leaves the reason in brackets open.
        pvtest::writeBytes(data.file(database),
                           "pas une base de données, mais un texte assez long");
        QVERIFY(!GatherIncomeAmounts(1997, residence("AB"), AmountSigns(), &a, &error));
        QVERIFY2(error.startsWith(database + QString::fromUtf8(" ne peut pas être lu (")),
                 qPrintable(error));
    }

    void header_data()
    {
        QTest::addColumn<QString>("lot");
        QTest::addColumn<QStringList>("owners");
        QTest::addColumn<QStringList>("expected"); // lot address, town, owner's four texts
        const QString lot = taxtest::lotLine("AB01", "12 rue des Lilas", "69003 LYON", "07");
        const QString first =
            taxtest::ownerLine("07", "MARTIN, Anne", "3 place Bellecour", "", "69002 LYON");
        const QString second = taxtest::ownerLine("07", "MARTIN, Anne et Paul", "5 quai Perrache",
                                                  "Bâtiment C", "69002 LYON");
        const QString other =
            taxtest::ownerLine("08", "LEROY, Jean", "1 rue Neuve", "", "75001 PARIS");
        QTest::newRow("one owner") << lot << QStringList{first, other}
                                   << QStringList{"12 rue des Lilas",  "69003 LYON", "MARTIN, Anne",
                                                  "3 place Bellecour", "",           "69002 LYON"};
        // `first` and `second` share owner code 07; the later line supplies all four texts, with
        // nothing mixed in from the earlier one.
        QTest::newRow("last matching owner wins")
            << lot << QStringList{first, second, other}
            << QStringList{"12 rue des Lilas", "69003 LYON", "MARTIN, Anne et Paul",
                           "5 quai Perrache",  "Bâtiment C", "69002 LYON"};
        // A code that matches no owner is no error: the lot's address and town stay and the
        // owner's texts are empty.
        QTest::newRow("no owner") << lot << QStringList{other}
                                  << QStringList{"12 rue des Lilas", "69003 LYON", "", "", "", ""};
        // trimmed() cuts the trailing blanks, so the line can end before its owner code; that has
        // to read as a blank code and not fail.
        QTest::newRow("lot line without owner code")
            << taxtest::lotLine("AB01", "12 rue des Lilas", "69003 LYON", "").trimmed()
            << QStringList{first, taxtest::ownerLine("  ", "", "", "", "")}
            << QStringList{"12 rue des Lilas", "69003 LYON", "", "", "", ""};
        QTest::newRow("one-character owner code")
            << taxtest::lotLine("AB01", "12 rue des Lilas", "69003 LYON", "7")
            << QStringList{taxtest::ownerLine("7", "PETIT, Luc", "2 rue Haute", "",
                                              "13001 MARSEILLE")}
            << QStringList{"12 rue des Lilas", "69003 LYON", "PETIT, Luc",
                           "2 rue Haute",      "",           "13001 MARSEILLE"};
    }
    void header()
    {
        QFETCH(QString, lot);
        QFETCH(QStringList, owners);
        QFETCH(QStringList, expected);
        const DeclarationHeader h = MakeDeclarationHeader(lot, owners);
        // The order of the fields here must follow that of the `expected` column.
        QCOMPARE(QStringList({h.lotAddress, h.lotTown, h.ownerName, h.ownerAddress,
                              h.ownerComplement, h.ownerTown}),
                 expected);
    }

    void declarationOfAYear()
    {
        pvtest::TempDataDir data;
        writeYear1997();
        // The declaration is asked for through lot AB02 but covers the residence: the 1900 of rent
        // below includes AB01.
        const QString lot = taxtest::lotLine("AB02", "12 rue des Lilas", "69003 LYON", "07");
        taxtest::writeFile(
            "PROPRIET.DTA",
            {taxtest::ownerLine("07", "MARTIN, Anne", "3 place Bellecour", "", "69002 LYON")});
        pvtest::writeBytes(data.file("FONCIER.TXT"),
                           rubricLine("11", "LOYER", "Loyers") + rubricLine("13", "", "Autres") +
                               rubricLine("15", "11+13", "Total des recettes") + "\r\n" +
                               rubricLine("21", "HONOTTC", "Gestion") +
                               rubricLine("23", "", "Assurance") +
                               rubricLine("24", "DEPENSETTC", "Travaux") +
                               rubricLine("27", "DB", "Droit de bail") +
                               rubricLine("28", "TA", "Taxe additionnelle") +
                               rubricLine("40", "21+23+24+27+28", "Total des frais") +
                               rubricLine("61", "15-40", "Revenu net"));
        QStringList panel;
        // The callback receives the progress texts as the work advances; they are compared at the
        // end, order included.
        const PropertyIncomeDeclaration d = MakePropertyIncomeDeclaration(
            1997, lot, AmountSigns{true, true}, [&](const QString& text) { panel << text; });
        QVERIFY2(d.ok, qPrintable(d.error));
        QCOMPARE(d.year, 1997);
        QCOMPARE(d.residenceKey, QStringLiteral("AB"));
        QCOMPARE(d.header.ownerName, QStringLiteral("MARTIN, Anne"));
        QCOMPARE(d.header.lotTown, QStringLiteral("69003 LYON"));
        Values values;
        // 36.1 has no exact binary form, so sums are rounded to cents before the lists are
        // compared.
        for (const Rubric& r : d.rubrics)
            values << RoundCents(r.value);
        // Receipts are 1900 + 150 = 2050, costs 144 + 320 + 900 + 180.5 + 36.1 = 1580.6, and the
        // net is 2050 - 1580.6 = 469.4.
        QCOMPARE(values, (Values{1900, 150, 2050, 0, 144, 320, 900, 180.5, 36.1, 1580.6, 469.4}));
        QCOMPARE(d.rubrics[3].number, 0.0);
        QCOMPARE(d.rubrics.last().label, QStringLiteral("Revenu net"));
        QCOMPARE(panel,
                 (QStringList{IncomePanel::ReadingRubrics, IncomePanel::AdditionalTax,
                              IncomePanel::LeaseDuty, IncomePanel::Receipts, IncomePanel::Expenses,
                              IncomePanel::Misc, IncomePanel::ReceiptsIn, IncomePanel::ExpensesIn,
                              IncomePanel::Lines}));
    }

    void declarationRefused_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty FONCIER.TXT")
            << QByteArray()
            << "Le fichier FONCIER.TXT est vide : la déclaration ne peut être éditée";
        QTest::newRow("a power without a result")
            << rubricLine("11", "LOYER", "Loyers") + rubricLine("12", "0.0-1.0", "Moins un") +
                   rubricLine("13", "0.0^12", "Infini")
            << "FONCIER.TXT, ligne 3 : le calcul « 0.0^12 » ne donne pas un montant. La "
               "déclaration ne peut être éditée.";
        QTest::newRow("a reference to a rubric the file does not hold")
            << rubricLine("11", "LOYER", "Loyers") + rubricLine("15", "11+01", "Total") +
                   rubricLine("61", "15 - 40", "Net")
            << "FONCIER.TXT, ligne 2 : le calcul « 11+01 » fait référence à la rubrique 01, qui "
               "n'existe pas. La déclaration ne peut être éditée.";
        QTest::newRow("a later line names an unknown rubric")
            << rubricLine("11", "LOYER", "Loyers") + rubricLine("15", "11", "Total") +
                   rubricLine("61", "15 - 40", "Net")
            << "FONCIER.TXT, ligne 3 : le calcul « 15 - 40 » fait référence à la rubrique 40, qui "
               "n'existe pas. La déclaration ne peut être éditée.";
    }
    void declarationRefused()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, error);
        pvtest::TempDataDir data;
        // The databases are complete, so the refusal is that of the rubric file.
        writeYear1997();
        pvtest::writeBytes(data.file("FONCIER.TXT"), file);
        const PropertyIncomeDeclaration d = MakePropertyIncomeDeclaration(
            1997, taxtest::lotLine("AB01", "12 rue des Lilas", "69003 LYON", "07"), AmountSigns());
        QVERIFY(!d.ok);
        QCOMPARE(d.error, error);
    }

    void declarationYear_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("year");
        QTest::newRow("four digits") << "1997" << 1997;
        QTest::newRow("blanks around") << " 1998 " << 1998;
        // No century is added to a short year.
        QTest::newRow("two digits stay as typed") << "97" << 97;
        // A year of 0, whether typed or read from an empty field or from text, falls back to the
        // year of the date passed in.
        QTest::newRow("zero") << "0" << 2024;
        QTest::newRow("empty") << "" << 2024;
        QTest::newRow("text") << "abcd" << 2024;
        // Reading stops at the first character that is not a digit, and what came before it is
        // kept.
        QTest::newRow("digits then text") << "19x7" << 19;
    }
    void declarationYear()
    {
        QFETCH(QString, typed);
        QFETCH(int, year);
        // With a fixed date the fallback year stays 2024 whenever the test runs.
        QCOMPARE(DeclarationYear(typed, QDate(2024, 3, 12)), year);
    }
};

PV_TEST_MAIN(TestPropertyIncome)
#include "tst_propertyincome.moc"
