/*
 * Checks how a choice of entries becomes database names, titles and SQL. One table-driven test
 * compares the properties of an OperationSelection with fixed values, for live and archived
 * entries. The other creates a receipts database in a temporary directory, turns year, months and
 * lot into a condition with PeriodFilter, runs the query and counts the rows. Input that makes no
 * sense must give a query that runs and finds nothing, not an error.
 */
#include "TestSupport.h"

#include "base/OperationSelection.h"
#include "browse/PeriodFilter.h"
#include "store/Database.h"
#include "store/EntryDatabases.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

using namespace pv;

namespace {

// A current RECETTES.MDB holding receipts of a few lots and months.
void makeReceipts()
{
    // The database is created first and then taken through the upgrade steps in the order of their
    // labels, so the table has its current fields before rows are added.
    QVERIFY(CreateEntryDatabase("RECETTES.MDB"));
    for (const QString& step : UpgradeStepLabels())
        QVERIFY(RunUpgradeStep(step));
    DbError err;
    auto db = Database::open("RECETTES.MDB", &err);
    QVERIFY(db);
    auto rs = db->openTable("recettes", &err);
    // Codes are padded to four characters. Five rows fall in 1997 and one in 1998; the counts in
    // gridQuery_data follow from this table, so a row added here can change several of them.
    const struct
    {
        const char* code;
        int year, month;
    } rows[] = {{"A1  ", 1997, 1}, {"A1  ", 1997, 5},  {"B2  ", 1997, 5},
                {"A'1 ", 1997, 6}, {"A1  ", 1997, 12}, {"A1  ", 1998, 1}};
    // The rows are written in one transaction and become lasting at the commit, which must come
    // before countRows() opens the database by itself.
    Database::Transaction tr(*db);
    for (const auto& r : rows) {
        rs->addNew();
        rs->setValue("code", QString::fromLatin1(r.code), &err);
        rs->setValue("annee", r.year, &err);
        rs->setValue("mois", r.month, &err);
        rs->setValue("loyer", 100.0, &err);
        QVERIFY2(rs->update(&err), qPrintable(err.text));
    }
    QVERIFY(tr.commit(&err));
}

// Returns -1 with the reason in error when the query is refused, so a refused query cannot pass
// for one that matches no row.
int countRows(const QString& query, const QVariantList& params, QString* error)
{
    DbError err;
    auto db = Database::open("RECETTES.MDB", &err);
    auto rs = db->openQuery(query, params, &err);
    if (!rs) {
        *error = err.text;
        return -1;
    }
    int n = 0;
    // Counts by walking the records to the end; an empty result is at its end at once and gives 0.
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        ++n;
    return n;
}

} // namespace

class TestSelection : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    void selectionTable_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("archive");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("archiveDatabase");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("title");
        QTest::newRow("receipts") << int(EntryKind::Receipts) << false << "RECETTES.MDB"
                                  << "ARCRECET.MDB"
                                  << "Recettes"
                                  << "SELECT * FROM recettes ORDER BY [annee], [mois], [code]"
                                  << QString::fromUtf8("R e c e t t e s   i m m o b i l i è r e s");
        // An archived selection has the archive as its selected database and an empty archive
        // name, since there is no further archive behind it. Its title gains the word ARCHIVES in
        // front.
        QTest::newRow("archived expenses")
            << int(EntryKind::Expenses) << true << "ARCDEPEN.MDB"
            << ""
            << "Depenses"
            << "SELECT * FROM depenses ORDER BY [annee], [mois], [code]"
            << QString::fromUtf8(
                   "ARCHIVES   D é p e n s e s   i m m o b i l i è r e s   d e   t r a v a "
                   "u x   e t   d ' e n t r e t i e n");
        QTest::newRow("misc") << int(EntryKind::Miscellaneous) << false << "DIVERS.MDB"
                              << "ARCDIVER.MDB"
                              << "Divers"
                              << "SELECT * FROM divers ORDER BY [annee], [mois], [code]"
                              << QString::fromUtf8("E l é m e n t s   d i v e r s");
        QTest::newRow("archived charges")
            << int(EntryKind::Charges) << true << "ARCCHARG.MDB"
            << ""
            << "Charges"
            << "SELECT * FROM charges ORDER BY [annee], [mois], [code]"
            << QString::fromUtf8("ARCHIVES   C h a r g e s   l o c a t i v e s");
    }
    void selectionTable()
    {
        QFETCH(int, kind);
        QFETCH(bool, archive);
        QFETCH(QString, database);
        QFETCH(QString, archiveDatabase);
        QFETCH(QString, table);
        QFETCH(QString, query);
        QFETCH(QString, title);
        const OperationSelection s = OperationSelection::of(
            EntryKind(kind), archive ? ArchiveMode::Archive : ArchiveMode::Live);
        QCOMPARE(s.selectedDatabase, database);
        QCOMPARE(s.archiveDatabase, archiveDatabase);
        QCOMPARE(s.isArchive(), archive);
        QCOMPARE(s.entryTable(), table);
        // The query depends on the kind alone, so live and archived entries share it; what differs
        // is the database it is run on.
        QCOMPARE(TableQuery(s.kind), query);
        QCOMPARE(s.selectionTitle, title);
    }

    void gridQuery_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("lot");
        QTest::addColumn<int>("rows");
        QTest::newRow("all lots of the year") << "1997"
                                              << "01"
                                              << "12"
                                              << "**** Tous les lots" << 5;
        // The lot arrives as a padded line of a list, code first: the leading "A1  " selects
        // January, May and December 1997, hence 3. The month "1" must work like "01".
        QTest::newRow("one lot") << "1997"
                                 << "1"
                                 << "12" << Pad("A1  3 rue", 100) << 3;
        // A range from 12 to 01 is empty: it neither swaps its ends nor runs on into January 1998,
        // which has a row that would show it.
        QTest::newRow("months do not wrap") << "1997"
                                            << "12"
                                            << "01"
                                            << "**** Tous les lots" << 0;
        // Both ends of the range are included, so 05 to 05 finds the May rows of A1 and B2.
        QTest::newRow("May only") << "1997"
                                  << "05"
                                  << "05"
                                  << "**** Tous les lots" << 2;
        // The apostrophe belongs to the code and must reach the comparison unchanged. It finds the
        // single row of June.
        QTest::newRow("quote in lot code") << "1997"
                                           << "01"
                                           << "12" << Pad("A'1 rue", 100) << 1;
        // The text is compared as a lot code and matches none. Were it read as SQL, the count
        // would not be 0 or the query would fail.
        QTest::newRow("injection attempt") << "1997"
                                           << "01"
                                           << "12"
                                           << "' OR 1=1 --" << 0;
        QTest::newRow("year not a number") << "19a7"
                                           << "01"
                                           << "12"
                                           << "**** Tous les lots" << 0;
        QTest::newRow("empty month") << "1997"
                                     << ""
                                     << "12"
                                     << "**** Tous les lots" << 0;
        // The whole text must be a number: keeping only the leading 1997 would give 5 rows instead
        // of 0.
        QTest::newRow("year with sql") << "1997 OR 1=1"
                                       << "01"
                                       << "12"
                                       << "**** Tous les lots" << 0;
    }
    void gridQuery()
    {
        QFETCH(QString, year);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, lot);
        QFETCH(int, rows);
        pvtest::TempDataDir dir;
        makeReceipts();
        const EntryFilter::Where where = PeriodFilter(year, from, to, lot).where();
        // The condition text is joined into the SQL while its values travel apart in where.params.
        // Both must come from the same where() result, so that values and placeholders agree.
        const QString q = "SELECT * FROM recettes WHERE " + where.text + " ORDER BY " + kEntryOrder;
        QString error;
        // Unusable input is expected to count 0 and not -1, which shows that the condition built
        // for it is still valid SQL.
        QCOMPARE(countRows(q, where.params, &error), rows);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
};

PV_TEST_MAIN(TestSelection)
#include "tst_selection.moc"
