/*
 * Runs selection formulas against real SQLite tables and checks that each picks exactly the
 * expected rows. One fixture, filled before the first test in a temporary data directory, serves
 * all the tests, which only read it. A formula is parsed into a condition with separate
 * parameters, the condition is run through the store layer, and the names of the rows found are
 * compared with a list. Tests on lot codes also ask SQLite for its plan over a connection of their
 * own, to see that an index is used. Malformed formulas must give an error and no condition.
 */
#include "TestSupport.h"

#include "browse/PrintForms.h"
#include "browse/SelectionFormula.h"
#include "receipts/AccountStatementSelection.h"
#include "store/DataDir.h"
#include "store/Database.h"
#include "store/EntryDatabases.h"
#include "store/SqlDialect.h"

#include <sqlite3.h>

using namespace pv;

namespace {

// Blanks are added up to 30 characters, so DUPONT is handed to the store with 24 blanks behind it
// and the formulas meet a value longer than the text they name. A name already longer would not be
// cut.
QString padded(const char* name)
{
    return QString::fromUtf8(name).leftJustified(30);
}

// Receipts, journal lines and expenses, each row named by a text field so
// that a test says which rows a formula selects.
bool makeFixture()
{
    for (const QString& file : QStringList{"RECETTES.MDB", "DEPENSES.MDB"})
        if (!CreateEntryDatabase(file))
            return false;
    // The upgrade steps run in the order the labels are given, after both files exist and before
    // any row is added, so the rows go into tables in their upgraded state.
    for (const QString& label : UpgradeStepLabels())
        if (!RunUpgradeStep(label))
            return false;
    // Adds one row and gives false at the first refusal, be it the table, a field or the update.
    // That fails initTestCase, and Qt Test then runs none of the tests, so no list is compared
    // with half a fixture.
    const auto add = [](Database& db, const QString& table, const QVariantMap& values) {
        auto rs = db.openTable(table, nullptr);
        if (!rs || !rs->addNew())
            return false;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            if (!rs->setValue(it.key(), it.value()))
                return false;
        return rs->update();
    };
    auto receipts = Database::open("RECETTES.MDB", nullptr);
    auto expenses = Database::open("DEPENSES.MDB", nullptr);
    if (!receipts || !expenses)
        return false;
    struct Receipt
    {
        const char* name;
        const char* code;
        int year, month;
        double rent;
        const char* occupant;
        const char* town;
    };
    // The values sit around the limits the formulas test. With year * 100 + month, r3 gives 199610
    // and r6 gives 199709, the two ends of a tested range, while r7 gives 199710, just past it. r5
    // has the first code after AB99, r4 a code ending in two blanks, and r6 its occupant in
    // another letter case. Changing a value here changes the expected lists of several tests.
    const Receipt rows[] = {
        {"r1", "AB01", 1997, 3, 1000.5, "DUPONT", "LYON"},
        {"r2", "AB50", 1997, 5, 500, "DUPONT", "LYON"},
        {"r3", "AB99", 1996, 10, 500, "MARTIN", "LYON"},
        {"r4", "A1  ", 1997, 5, 420, "D'ARC Jeanne", "PARIS"},
        {"r5", "AC00", 1997, 9, 500, "DURAND", "LYON"},
        {"r6", "AB10", 1997, 9, 500, "Dupont", "LYON"},
        {"r7", "AB20", 1997, 10, 500, "LEROY", "LYON"},
        {"r8", "A105", 1997, 5, 300, "PETIT", "PARIS"},
    };
    for (const Receipt& r : rows) {
        // The key cleunik is not set here. The tests count on it following the order of insertion:
        // selected() sorts on it, and one formula expects r3 under key 3.
        if (!add(*receipts, "recettes",
                 {{"comment", r.name},
                  {"code", r.code},
                  {"annee", r.year},
                  {"mois", r.month},
                  {"loyer", r.rent},
                  {"occupant", padded(r.occupant)},
                  {"ville", r.town}}))
            return false;
    }
    struct Line
    {
        const char* name;
        const char* code;
        int month;
        const char* type1;
        int matched;
        const char* tenant;
    };
    // j5 has a pointage other than 0 and j6 lacks the apostrophe in its tenant's name, so a
    // formula that loses a condition or misreads a quote returns a different list.
    const Line lines[] = {
        {"j1", "AB01", 5, "A", 0, "DUPONT"},       {"j2", "AB01", 5, "P", 0, "DUPONT"},
        {"j3", "AB01", 6, "A", 0, "DUPONT"},       {"j4", "A1  ", 5, "A", 0, "D'ARC Jeanne"},
        {"j5", "A1  ", 5, "P", 3, "D'ARC Jeanne"}, {"j6", "A1  ", 5, "A", 0, "DARC Jeanne"},
    };
    for (const Line& l : lines) {
        if (!add(*receipts, "journal",
                 {{"libelle", l.name},
                  {"code", l.code},
                  {"annee", 1997},
                  {"mois", l.month},
                  {"type1", l.type1},
                  {"pointage", l.matched},
                  {"nomlocat", padded(l.tenant)}}))
            return false;
    }
    // Lot codes differing by letter case and by blanks.
    const char* const codes[][2] = {{"c1", "AB01"},  {"c2", "ab01"}, {"c3", "Ab01"},
                                    {"c4", "AB0 "},  {"c5", "AB0"},  {"c6", " AB0"},
                                    {"c7", "AB0\t"}, {"c8", "AB02"}, {"c9", "aB0 "}};
    // The year is the same for all of these rows, so only the code can tell them apart. c6 begins
    // with a blank and c7 ends with a tab; neither may be taken for AB0.
    for (const auto& c : codes)
        if (!add(*receipts, "reddition", {{"comment", c[0]}, {"code", c[1]}, {"annee", 1997}}))
            return false;
    struct Expense
    {
        const char* name;
        const char* code;
        int year;
        bool deductible;
    };
    // Only d1 meets code A100, year 1997 and the flag together. Each other row misses exactly one
    // of them: d2 the flag, d3 the year, d4 the code.
    const Expense spent[] = {{"d1", "A100", 1997, true},
                             {"d2", "A100", 1997, false},
                             {"d3", "A100", 1996, true},
                             {"d4", "A101", 1997, true}};
    for (const Expense& e : spent) {
        if (!add(*expenses, "depenses",
                 {{"comment", e.name},
                  {"code", e.code},
                  {"annee", e.year},
                  {"mois", 1},
                  {"deductible", e.deductible}}))
            return false;
    }
    return true;
}

// Any table other than depenses is looked for in RECETTES.MDB, so a test on a table kept elsewhere
// needs a case of its own here.
QString fileOf(const QString& table)
{
    return table == u"depenses" ? "DEPENSES.MDB" : "RECETTES.MDB";
}

// Names of the rows of `table` the formula selects, in the order of entry;
// `scan`: the table read whole, no index used.
QStringList selected(const SelectionFilter& filter, const QString& table, bool scan = false)
{
    // These are the fields in which makeFixture() puts the row names: libelle for journal, comment
    // for the others.
    const QString name = table == u"journal" ? "libelle" : "comment";
    auto db = Database::open(fileOf(table), nullptr);
    if (!db)
        return {"no database"};
    QString select = QStringLiteral("SELECT [%1] FROM %2").arg(name, table);
    // SQLite wants NOT INDEXED directly after the table name, so it is added before the condition.
    if (scan)
        select += QStringLiteral(" NOT INDEXED");
    // An empty condition means every row, and WHERE with nothing behind it would be a syntax
    // error.
    if (!filter.where.isEmpty())
        select += QStringLiteral(" WHERE ") + filter.where;
    DbError e;
    // The sort is needed because SQL promises no order without it: a read through the index of the
    // code could return the rows by code instead of by entry.
    auto rs = db->openQuery(select + QStringLiteral(" ORDER BY [cleunik]"), filter.params, &e);
    // A failure comes back as a list of one text, so the caller's comparison shows the reason. An
    // empty list would pass for "no row selected", which some tests expect.
    if (!rs)
        return {e.text};
    QStringList names;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        names << rs->value(0).toString();
    return names;
}

// How SQLite reads the rows the formula selects: the details of its plan.
QString planOf(const SelectionFilter& filter, const QString& table)
{
    // This connection goes straight to the file. Being read-only, it can neither change the
    // fixture nor create a missing file.
    sqlite3* db = nullptr;
    const QByteArray path = QFile::encodeName(DataDir::file(fileOf(table)));
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it must still be closed.
        // Closing a null handle does nothing.
        sqlite3_close(db);
        return QStringLiteral("no database");
    }
    // Unlike selected(), this adds WHERE without testing for an empty condition, so it is only fit
    // for formulas that have one.
    const QByteArray sql =
        TranslateSelect("EXPLAIN QUERY PLAN SELECT * FROM " + table + " WHERE " + filter.where)
            .toUtf8();
    sqlite3_stmt* s = nullptr;
    QString plan;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) == SQLITE_OK) {
        // SQLite numbers parameters from 1 and the list counts from 0, so params[0] goes to
        // parameter 1. The order of the list must match that of the placeholders in the condition.
        for (int i = 0; i < filter.params.size(); ++i)
            detail::bindValue(s, i + 1, filter.params[i]);
        // Column 3 of EXPLAIN QUERY PLAN is the readable detail of a step. A plan of several steps
        // gives several lines.
        while (sqlite3_step(s) == SQLITE_ROW)
            plan +=
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 3))) + u'\n';
    } else {
        plan = QString::fromUtf8(sqlite3_errmsg(db));
    }
    // The statement goes first, as sqlite3_close refuses to close a connection with a statement
    // still open. After a failed prepare the statement is null, which finalize accepts.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return plan;
}

} // namespace

class TestSelectionFormula : public QObject
{
    Q_OBJECT

    pvtest::TempDataDir* m_dir = nullptr;

private slots:
    // The directory is created before makeFixture(), which names its files without a path.
    void initTestCase()
    {
        m_dir = new pvtest::TempDataDir;
        QVERIFY(makeFixture());
    }
    void cleanupTestCase() { delete m_dir; }

    // Each row gives a formula, the table to run it on and the rows it must find. The table has to
    // be the one the formula names, as selects() also checks the list of tables.
    void selects_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("rows");
        const QStringList allReceipts{"r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8"};

        QTest::newRow("receipt key") << "{recettes.CLEUNIK} = 3"
                                     << "recettes" << QStringList{"r3"};
        QTest::newRow("month of receipts") << "{recettes.ANNEE} = 1997 And {recettes.MOIS} = 3"
                                           << "recettes" << QStringList{"r1"};
        QTest::newRow("lower-case and, field case")
            << "{recettes.mois} = 5 and {Recettes.Annee} = 1997"
            << "recettes" << QStringList{"r2", "r4", "r8"};
        QTest::newRow("forecast letters")
            << "{journal.mois} = 5 and {journal.annee} = 1997 and {journal.type1} = 'A'"
            << "journal" << QStringList{"j1", "j4", "j6"};
        // Each condition keeps out a row the other lets in: r3 has code AB99 but year 1996, r5 has
        // year 1997 but code AC00.
        QTest::newRow("text range")
            << "{recettes.CODE} in 'AB00' to 'AB99' and {recettes.ANNEE} = 1997"
            << "recettes" << QStringList{"r1", "r2", "r6", "r7"};
        // The doubled quote stands for one apostrophe. Of the three lines with code A1, j5 falls
        // to its pointage of 3 and j6 to its missing apostrophe.
        QTest::newRow("doubled quote and blanks kept")
            << "{journal.CODE} = 'A1  ' and {journal.POINTAGE} = 0 and {journal.NOMLOCAT} = "
               "'D''ARC Jeanne'"
            << "journal" << QStringList{"j4"};
        // The sum must be complete before the range is tested. r3 gives 1996 * 100 + 10 = 199610
        // and r6 gives 1997 * 100 + 9 = 199709: both ends belong to the range. r5 also gives
        // 199709 but has the wrong code.
        QTest::newRow("period key range")
            << "{recettes.CODE} in 'AB00' to 'AB99' and {recettes.ANNEE} * "
               "100 + {recettes.MOIS} in 199610 to 199709"
            << "recettes" << QStringList{"r1", "r2", "r3", "r6"};
        // 5 + 1997 * 100 = 199705. Worked from left to right it would be (5 + 1997) * 100 =
        // 200200, and no row would be found.
        QTest::newRow("times before plus") << "{recettes.MOIS} + {recettes.ANNEE} * 100 = 199705"
                                           << "recettes" << QStringList{"r2", "r4", "r8"};
        // For r1, (3 + 1) * 2 = 8. Without the parentheses 3 + 1 * 2 would give 5.
        QTest::newRow("parentheses") << "({recettes.MOIS} + 1) * 2 = 8"
                                     << "recettes" << QStringList{"r1"};
        QTest::newRow("boolean field equal to True")
            << "{depenses.CODE} in 'A100' to 'A100' and {depenses.ANNEE} = 1997 and "
               "{depenses.DEDUCTIBLE} = True"
            << "depenses" << QStringList{"d1"};
        // A formula without a field, like this one and the blank one below, selects every row and
        // must leave the list of tables empty.
        QTest::newRow("True alone") << "True"
                                    << "recettes" << allReceipts;
        QTest::newRow("empty formula") << "  "
                                       << "recettes" << allReceipts;
        QTest::newRow("decimal number") << "{recettes.LOYER} = 1000.5"
                                        << "recettes" << QStringList{"r1"};
        QTest::newRow("texts joined by plus") << "{recettes.CODE} = 'AB' + '01'"
                                              << "recettes" << QStringList{"r1"};
        // The doubled quote keeps the text open up to the last quote, so all of x' OR 1=1 -- is
        // one value compared with the code. Read as SQL it would select every row.
        QTest::newRow("injection stays a value") << "{recettes.CODE} = 'x'' OR 1=1 --'"
                                                 << "recettes" << QStringList{};

        // Text fields joined as stored; the whole compared without its
        // trailing blanks.
        QTest::newRow("text fields joined")
            << "{recettes.CODE} + {recettes.OCCUPANT} = 'AB50DUPONT'"
            << "recettes" << QStringList{"r2"};
        QTest::newRow("joined with the blanks of a short code")
            << "{recettes.CODE} + {recettes.OCCUPANT} = 'A1  D''ARC Jeanne'"
            << "recettes" << QStringList{"r4"};
        // Blanks are ignored only at the end of the joined text. Those of the code A1 end up in
        // the middle, before the occupant, and therefore count.
        QTest::newRow("short code joined without its blanks")
            << "{recettes.CODE} + {recettes.OCCUPANT} = 'A1D''ARC Jeanne'"
            << "recettes" << QStringList{};
        QTest::newRow("three fields joined")
            << "{recettes.CODE} + {recettes.COMMENT} + {recettes.VILLE} = 'AB50r2LYON'"
            << "recettes" << QStringList{"r2"};
        // A join of fields in parentheses must still be known as a text, so that the second plus
        // joins too: AB01, r1 and x.
        QTest::newRow("joined fields then a text")
            << "({recettes.CODE} + {recettes.COMMENT}) + 'x' = 'AB01r1x'"
            << "recettes" << QStringList{"r1"};
        // The same sign adds when the fields hold numbers: 1997 + 5 = 2002. The formula is written
        // just like a join of texts, so the difference has to come from the fields.
        QTest::newRow("number fields still added") << "{recettes.ANNEE} + {recettes.MOIS} = 2002"
                                                   << "recettes" << QStringList{"r2", "r4", "r8"};
        QTest::newRow("three number fields added")
            << "{recettes.ANNEE} + {recettes.MOIS} + {recettes.MOIS} = 2007"
            << "recettes" << QStringList{"r2", "r4", "r8"};
        // Only r7 fits: (1997 + 10) * 2 = 4014.
        QTest::newRow("sum of number fields times a number")
            << "({recettes.ANNEE} + {recettes.MOIS}) * 2 = 4014"
            << "recettes" << QStringList{"r7"};

        // Texts compare as the old engine compared them.
        QTest::newRow("name without its padding") << "{recettes.OCCUPANT} = 'DUPONT'"
                                                  << "recettes" << QStringList{"r1", "r2", "r6"};
        // A blank in front makes another value, whereas the row above ignores both the padding
        // behind DUPONT and the letter case of r6.
        QTest::newRow("leading blank counts") << "{recettes.OCCUPANT} = ' DUPONT'"
                                              << "recettes" << QStringList{};
        QTest::newRow("two-character code typed short") << "{recettes.CODE} = 'A1'"
                                                        << "recettes" << QStringList{"r4"};
        // r8, with code A105, must stay out: a range with equal ends is an equality and not a
        // search by the first characters.
        QTest::newRow("two-character code in a range") << "{recettes.CODE} in 'A1' to 'A1'"
                                                       << "recettes" << QStringList{"r4"};
        QTest::newRow("tenant and code of a journal")
            << "{journal.CODE} = 'A1' and {journal.NOMLOCAT} = 'd''arc jeanne'"
            << "journal" << QStringList{"j4", "j5"};
    }
    void selects()
    {
        QFETCH(QString, formula);
        QFETCH(QString, table);
        QFETCH(QStringList, rows);
        const SelectionFilter f = ParseSelectionFormula(formula);
        // The test has to stop here on a refused formula. Its condition is empty, and selected()
        // would then return every row.
        QVERIFY2(f.ok, qPrintable(f.error));
        QCOMPARE(selected(f, table), rows);
        // A table is listed once however many fields name it: {recettes.mois} with
        // {Recettes.Annee} gives the single entry recettes.
        QCOMPARE(f.tables, formula.contains(u'{') ? QStringList{table} : QStringList{});
    }

    // A lot code compares without regard to letter case and to the blanks
    // that end it, whether the index of the code is read or the table
    // scanned; the printing forms' formulas seek on that index.
    void codeComparisons_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("equal") << "{reddition.CODE} = 'AB01'" << QStringList{"c1", "c2", "c3"};
        QTest::newRow("equal, other case and blanks")
            << "{reddition.CODE} = 'aB01  '" << QStringList{"c1", "c2", "c3"};
        QTest::newRow("short code") << "{reddition.CODE} = 'ab0'" << QStringList{"c4", "c5", "c9"};
        QTest::newRow("short code padded")
            << LotCodeFormula("reddition", "AB0") << QStringList{"c4", "c5", "c9"};
        QTest::newRow("leading blank") << "{reddition.CODE} = ' AB0'" << QStringList{"c6"};
        // The tab is part of the value, so only c7 matches and not c5, which is the same code
        // without it.
        QTest::newRow("tab is no blank")
            << "{reddition.CODE} = 'ab0" + QString(u'\t') + "'" << QStringList{"c7"};
        // The ends of a range follow the rule of equality: c1 to c3 meet the lower end in any
        // letter case, and c8 meets the upper end despite the blank typed after it.
        QTest::newRow("range") << "{reddition.CODE} in 'ab01' to 'AB02 '"
                               << QStringList{"c1", "c2", "c3", "c8"};
        QTest::newRow("one lot as a range")
            << LotRangeFormula("reddition", SingleLot("ab0")) << QStringList{"c4", "c5", "c9"};
        QTest::newRow("lot and year") << LotYearFormula("reddition", SingleLot("Ab01"), 1997)
                                      << QStringList{"c1", "c2", "c3"};
    }
    void codeComparisons()
    {
        QFETCH(QString, formula);
        QFETCH(QStringList, rows);
        const SelectionFilter f = ParseSelectionFormula(formula);
        QVERIFY2(f.ok, qPrintable(f.error));
        QCOMPARE(selected(f, "reddition"), rows);
        // Run again with indexes forbidden, because the condition tested row by row must find what
        // a seek in the index finds.
        QCOMPARE(selected(f, "reddition", true), rows);
        const QString plan = planOf(f, "reddition");
        // A full scan would give the same rows, so only the plan shows that the condition still
        // has a form the index can serve. The name of the index is made of the table's name and
        // "compare code".
        QVERIFY2(plan.contains("USING INDEX reddition|compare code"), qPrintable(plan));
    }

    // One tenant's statement reads the lines of its lot only.
    void statementSeeksItsLot()
    {
        const SelectionFilter f = ParseSelectionFormula(UnmatchedLinesFormula("a1"));
        QVERIFY2(f.ok, qPrintable(f.error));
        // The code is typed short and in lower case, yet finds the lines stored with two blanks.
        // j5, the one with a pointage of 3, is left out.
        QCOMPARE(selected(f, "journal"), QStringList({"j4", "j6"}));
        const QString plan = planOf(f, "journal");
        QVERIFY2(plan.contains("USING INDEX journal|compare code"), qPrintable(plan));
    }

    // The formulas the printing forms make of a lot code find the lots whose
    // code is shorter than four characters.
    void lotFormulas_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("one lot, code typed short")
            << LotRangeFormula("recettes", SingleLot("A1")) << QStringList{"r4"};
        QTest::newRow("one lot, code as stored")
            << LotRangeFormula("recettes", SingleLot("A1  ")) << QStringList{"r4"};
        // Only the first four characters of a lot line make the code, here AB50.
        QTest::newRow("one lot from a lot line")
            << LotRangeFormula("recettes", SingleLot("AB50  12 rue des Lilas"))
            << QStringList{"r2"};
        // The range runs from A1 with two blanks to A199, so it takes in r8 (A105) as well as r4.
        QTest::newRow("residence of a short code")
            << LotRangeFormula("recettes", ResidenceLots("A1")) << QStringList{"r4", "r8"};
        QTest::newRow("residence of a lot")
            << LotRangeFormula("recettes", ResidenceLots("A105")) << QStringList{"r4", "r8"};
        // The typed lot only gives the residence: r1 (AB01) comes before AB03 and is still found.
        // r3 (AB99) is the upper end, and r5 (AC00) lies outside.
        QTest::newRow("residence AB from AB03")
            << LotRangeFormula("recettes", ResidenceLots("AB03"))
            << QStringList{"r1", "r2", "r3", "r6", "r7"};
        QTest::newRow("code equal, short")
            << LotCodeFormula("recettes", "A1") + " and {recettes.ANNEE} = 1997"
            << QStringList{"r4"};
    }
    void lotFormulas()
    {
        QFETCH(QString, formula);
        QFETCH(QStringList, rows);
        const SelectionFilter f = ParseSelectionFormula(formula);
        QVERIFY2(f.ok, qPrintable(f.error));
        QCOMPARE(selected(f, "recettes"), rows);
    }

    // A code is cut or filled with blanks to four characters. The residence is its first two
    // characters, followed by two blanks for the lower end and by 99 for the upper one.
    void lotConstants_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("residenceFrom");
        QTest::addColumn<QString>("residenceTo");
        QTest::newRow("four characters") << "AB03"
                                         << "AB03"
                                         << "AB  "
                                         << "AB99";
        QTest::newRow("two characters") << "A1"
                                        << "A1  "
                                        << "A1  "
                                        << "A199";
        QTest::newRow("three characters") << "A1B"
                                          << "A1B "
                                          << "A1  "
                                          << "A199";
        // The single character is filled to two before 99 is added, hence the blank inside the
        // upper end.
        QTest::newRow("one character") << "A"
                                       << "A   "
                                       << "A   "
                                       << "A 99";
        QTest::newRow("lot line") << "AB03 Résidence"
                                  << "AB03"
                                  << "AB  "
                                  << "AB99";
        QTest::newRow("quote") << "O'1"
                               << "O'1 "
                               << "O'  "
                               << "O'99";
    }
    void lotConstants()
    {
        QFETCH(QString, code);
        QFETCH(QString, stored);
        QFETCH(QString, residenceFrom);
        QFETCH(QString, residenceTo);
        QCOMPARE(StoredLotCode(code), stored);
        QCOMPARE(SingleLot(code).from, stored);
        QCOMPARE(SingleLot(code).to, stored);
        QCOMPARE(ResidenceLots(code).from, residenceFrom);
        QCOMPARE(ResidenceLots(code).to, residenceTo);
        // The constant reads back as the code.
        const SelectionFilter f = ParseSelectionFormula(LotCodeFormula("recettes", code));
        QVERIFY2(f.ok, qPrintable(f.error));
        // For the code A the parameter is A with three blanks: the formula keeps the padding,
        // although comparisons ignore it. The apostrophe of O'1 must come back single.
        QCOMPARE(f.params, QVariantList{stored});
    }

    // Several of these would be valid SQL, such as >=, or, and a negative number. The parser takes
    // only its own small syntax and must refuse the rest instead of passing it on.
    void malformed_data()
    {
        QTest::addColumn<QString>("formula");
        // The lower bound ends in the letter o, not in a zero.
        QTest::newRow("period key not a number")
            << "{recettes.ANNEE} * 100 + {recettes.MOIS} in 19961o to 199709";
        QTest::newRow("empty range bound")
            << "{recettes.ANNEE} * 100 + {recettes.MOIS} in  to 199709";
        QTest::newRow("missing to") << "{recettes.CODE} in 'A' 'B'";
        QTest::newRow("unterminated text") << "{recettes.CODE} = 'AB";
        QTest::newRow("unknown operator") << "{recettes.ANNEE} >= 1997";
        QTest::newRow("or is not in the syntax")
            << "{recettes.ANNEE} = 1997 or {recettes.MOIS} = 3";
        QTest::newRow("field without table") << "{ANNEE} = 1997";
        QTest::newRow("field with spaces") << "{recettes.AN NEE} = 1997";
        QTest::newRow("unclosed brace") << "{recettes.ANNEE = 1997";
        QTest::newRow("unclosed parenthesis") << "({recettes.ANNEE} = 1997";
        // The formula is complete before the last character, so the parser must also check that
        // nothing follows it. The semicolon case below rests on the same check.
        QTest::newRow("extra parenthesis") << "{recettes.ANNEE} = 1997)";
        QTest::newRow("dangling and") << "{recettes.ANNEE} = 1997 and";
        QTest::newRow("value is not a condition") << "{recettes.ANNEE} + 1";
        // A number does not count as true or false: both sides of "and" must be conditions, and so
        // must the formula as a whole.
        QTest::newRow("and of numbers") << "1 and 2";
        // Constants are not converted from one type to the other, neither in a product nor, in the
        // next row, in a comparison.
        QTest::newRow("text times number") << "'a' * 2 = 2";
        QTest::newRow("text compared to number") << "'a' = 2";
        QTest::newRow("negative number") << "{recettes.ANNEE} = -1";
        QTest::newRow("double quotes") << "{recettes.CODE} = \"AB\"";
        QTest::newRow("semicolon") << "{recettes.ANNEE} = 1997; DROP TABLE recettes";
        QTest::newRow("two points in a number") << "{recettes.LOYER} = 1.2.3";
    }
    void malformed()
    {
        QFETCH(QString, formula);
        const SelectionFilter f = ParseSelectionFormula(formula);
        QVERIFY(!f.ok);
        QVERIFY(f.error.startsWith(QStringLiteral("Formule de sélection incorrecte")));
        // Nothing of a half-read formula may remain. Since a blank formula is accepted and selects
        // every row, callers have to look at ok before they use the condition.
        QVERIFY(f.where.isEmpty());
    }
};

PV_TEST_MAIN(TestSelectionFormula)
#include "tst_selectionformula.moc"
