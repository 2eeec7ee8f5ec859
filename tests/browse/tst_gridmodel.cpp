/*
 * Drives the grid model against real SQLite entry databases and checks what it shows, counts,
 * totals and reports on failure. Small helpers build an upgraded database, insert rows and
 * describe a set of expense columns; a test then loads a query into a model and compares cells,
 * keys or totals with figures worked out from the inserted rows. Each test that needs a database
 * creates a temporary data directory before opening one, because files are named relative to the
 * current data directory. Column numbers in the checks are positions in the column list given to
 * the model, so reordering that list shifts the expectations.
 */
#include "TestSupport.h"

#include "base/Routines.h"
#include "browse/GridModel.h"
#include "store/Database.h"
#include "store/EntryDatabases.h"

#include <sqlite3.h>

using namespace pv;

namespace {

// An entry database of the current layout in the current data directory.
std::unique_ptr<Database> freshDatabase(const QString& file)
{
    // Gives null as soon as creation or one upgrade step fails, so callers check the pointer with
    // QVERIFY before using it.
    if (!CreateEntryDatabase(file))
        return nullptr;
    // The steps run in the order the label list gives, on the file just created, and the database
    // is opened for the test only once they have all succeeded.
    for (const QString& label : UpgradeStepLabels())
        if (!RunUpgradeStep(label))
            return nullptr;
    return Database::open(file, nullptr);
}

// Adds one row; gives its key.
qint64 insert(Database& db, const QString& table, const QVariantMap& values)
{
    // Goes through the record set rather than an SQL INSERT: a new record, one setValue per map
    // entry, then update. A field absent from the map is not set. Any refusal gives -1, which is
    // why callers test the result with > 0.
    auto rs = db.openTable(table, nullptr);
    if (!rs || !rs->addNew())
        return -1;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (!rs->setValue(it.key(), it.value()))
            return -1;
    return rs->update() ? rs->lastModified() : -1;
}

// Every row gets the year 1997, so tests vary only the month, code and amounts. Codes are passed
// with their padding spaces where a test relies on them.
qint64 expense(Database& db, const QString& code, int month, double amount, double tva,
               bool deductible, const QString& comment = QStringLiteral("Peinture"),
               const QVariant& comment2 = QVariant())
{
    QVariantMap v{{"code", code},       {"annee", 1997},       {"mois", month},
                  {"montant", amount},  {"tva", tva},          {"deductible", deductible},
                  {"comment", comment}, {"paiement", "Chèque"}};
    // A null second comment is left out of the map rather than written, so the field stays unset.
    // The label column asks for the same field as COMMENT2, so the joined label also shows that
    // the name is found whatever its case.
    if (!comment2.isNull())
        v.insert("comment2", comment2);
    return insert(db, QStringLiteral("depenses"), v);
}

// The expense grid's columns that matter here: row number, period, the
// label made of both comments, the amounts and the deductible mark.
QList<GridColumn> expenseColumns()
{
    // Positions used by the tests: 0 row number, 1 code, 2 year, 3 month, 4 label, 5 amount, 6
    // TVA, 7 deductible. expenseTotals() reads 5, 6 and 7 by number, so both functions must change
    // together.
    return {GridColumn::rowNumber(),
            GridColumn::field("code", "Code", 0, Qt::AlignRight),
            GridColumn::field("annee", "Année", 675, Qt::AlignRight),
            GridColumn::field("mois", "Mois", 675, Qt::AlignRight),
            GridColumn::computed("Libellé", 3000, Qt::AlignLeft, {"comment", "COMMENT2"},
                                 [](const GridValues& v) {
                                     // The values arrive in the order of the field names listed
                                     // above. Nothing is put between the two texts: a space in the
                                     // label has to come from the stored first comment.
                                     return v[0].toString() +
                                            (v[1].isNull() ? QString() : v[1].toString());
                                 }),
            GridColumn::amount("montant", "Montant", 1000),
            GridColumn::amount("tva", "TVA", 1000),
            GridColumn::choice("deductible", "Déductible", 1200, "Oui", "Non")};
}

// HT and TTC of deductible expenses, then of the others, from the cells.
GridTotals expenseTotals()
{
    // Four sums in two pairs: 0 and 1 for deductible rows, 2 and 3 for the others, the amount
    // first and the amount plus TVA second. A deductible row of 100 with 20.6 of TVA adds 100 to
    // sum 0 and 120.6 to sum 1. The group is chosen by the displayed text, so the "Oui" here must
    // match the choice column's label.
    return {4, [](const GridRow& row, double* sums) {
                const int group = row.text(7) == QLatin1String("Oui") ? 0 : 2;
                sums[group] += row.number(5);
                sums[group + 1] += row.number(5) + row.number(6);
            }};
}

// The key comes last to settle ties: rows of the same year, month and code keep a fixed order,
// which the row numbers expected in extremeRows() depend on.
const GridSource kAllExpenses{"depenses", {}, {}, "[annee], [mois], [code], [cleunik]"};

QStringList column(const GridModel& model, int c)
{
    // Goes up to rowCount(), so it gives only the rows fetched so far; the tests using it have a
    // handful of rows.
    QStringList texts;
    for (int r = 0; r < model.rowCount(); ++r)
        texts << model.data(model.index(r, c)).toString();
    return texts;
}

} // namespace

// Runs as a Qt Test class: a slot whose name ends in _data feeds the slot of the same name, which
// runs once per data row with fresh local objects. The temporary directory is declared before the
// database and the model, so it is destroyed after them. Where a model tester is used, it is
// attached before the first load so that it watches that load too.
class TestGridModel : public QObject
{
    Q_OBJECT

private slots:
    void amountText_data()
    {
        // The value column is a QVariant so that single, double, integer and null inputs go
        // through the same check. The expected texts have a decimal comma, at least two decimals
        // and no thousands separator.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << QVariant(1500.0f) << "1500,00";
        QTest::newRow("one decimal") << QVariant(12.5f) << "12,50";
        QTest::newRow("two decimals") << QVariant(12.25f) << "12,25";
        QTest::newRow("cents below ten") << QVariant(0.05f) << "0,05";
        QTest::newRow("single digit") << QVariant(5.0f) << "5,00";
        QTest::newRow("zero") << QVariant(0.0f) << "0,00";
        QTest::newRow("negative") << QVariant(-5.5f) << "-5,50";
        // Widened to double, 20.6f is about 20.6000004; the text must come from the
        // single-precision value to stay at two decimals.
        QTest::newRow("single not widened") << QVariant(20.6f) << "20,60";
        QTest::newRow("large") << QVariant(1234567.0f) << "1234567,00";
        // Two decimals are a minimum, not a rounding: a third significant decimal stays in the
        // text.
        QTest::newRow("three decimals kept") << QVariant(12.345f) << "12,345";
        QTest::newRow("double") << QVariant(120.6) << "120,60";
        QTest::newRow("integer") << QVariant(42) << "42,00";
        // Null gives an empty text, which keeps it apart from a stored zero shown as 0,00.
        QTest::newRow("null") << QVariant() << "";
    }
    void amountText()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(AmountText(value), text);
    }

    void twipsToPixels_data()
    {
        // An inch is 1440 twips, so pixels are twips * dpi / 1440: 675 * 96 / 1440 = 45 and 1000 *
        // 144 / 1440 = 100.
        QTest::addColumn<int>("twips");
        QTest::addColumn<qreal>("dpi");
        QTest::addColumn<int>("pixels");
        QTest::newRow("inch at 96") << 1440 << 96.0 << 96;
        QTest::newRow("month column at 96") << 675 << 96.0 << 45;
        QTest::newRow("amount column at 144") << 1000 << 144.0 << 100;
        // One twip at 96 dpi is about 0.07 pixel and must become 0, so a column given this width
        // takes no room.
        QTest::newRow("hidden column") << 1 << 96.0 << 0;
    }
    void twipsToPixels()
    {
        QFETCH(int, twips);
        QFETCH(qreal, dpi);
        QFETCH(int, pixels);
        QCOMPARE(TwipsToPixels(twips, dpi), pixels);
    }

    // The model's contract checked by Qt's tester while it loads, fetches
    // batch after batch and reloads.
    void passesTheModelTester()
    {
        pvtest::TempDataDir dir;
        auto db = freshDatabase("DEPENSES.MDB");
        QVERIFY(db);
        {
            // One transaction for all inserts, since SQLite would otherwise commit each row by
            // itself, which is far slower.
            Database::Transaction t(*db);
            // Two full batches and a partial one, so fetching goes through a first load, a full
            // fetch and a last short fetch.
            for (int i = 0; i < 2 * GridModel::kFetchBatch + 10; ++i)
                QVERIFY(expense(*db, "A1  ", 1 + i % 12, i, 0, i % 2) > 0);
            QVERIFY(t.commit());
        }
        GridModel model(expenseColumns(), expenseTotals());
        const auto tester = pvtest::modelTester(&model);
        DbError e;
        QVERIFY(model.load(*db, kAllExpenses, &e));
        QCOMPARE(model.rowCount(), GridModel::kFetchBatch);
        // The loop ends only if canFetchMore() turns false once the last row is in; the row counts
        // after it must then agree.
        while (model.canFetchMore({}))
            model.fetchMore({});
        QCOMPARE(model.rowCount(), 2 * GridModel::kFetchBatch + 10);
        QCOMPARE(model.queryRowCount(), model.rowCount());
        // Loads again without clearing first, so the tester sees a filled model being replaced.
        QVERIFY(model.load(*db, {"depenses", "[mois] = ?", {3}, {}}, &e));
        // Month 3 falls on i = 2, 14, 26 and so on up to 518, which makes 44 rows as long as the
        // total lies between 519 and 530. The figure therefore depends on kFetchBatch and must be
        // worked out again if that changes much.
        QCOMPARE(model.queryRowCount(), 44);
        model.clear();
        QCOMPARE(model.rowCount(), 0);
    }

    void cellsHeadingsAndKeys()
    {
        pvtest::TempDataDir dir;
        auto db = freshDatabase("DEPENSES.MDB");
        QVERIFY(db);
        // March is inserted before January, so the expected order can come only from the sort and
        // not from the order of insertion. The trailing space in "Peinture " is what separates the
        // two words of the joined label.
        const qint64 march = expense(*db, "AB01", 3, 100, 20.6, true, "Peinture ", "cuisine");
        const qint64 january = expense(*db, "A1  ", 1, 1500, 0, false, "Toiture");
        GridModel model(expenseColumns());
        const auto tester = pvtest::modelTester(&model);
        DbError e;
        QVERIFY2(model.load(*db, kAllExpenses, &e), qPrintable(e.text));
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.columnCount(), 8);
        // In the given order, codes as stored, both comments joined, a null
        // second comment leaving the first alone.
        QCOMPARE(column(model, 0), QStringList({"1", "2"}));
        QCOMPARE(column(model, 1), QStringList({"A1  ", "AB01"}));
        QCOMPARE(column(model, 3), QStringList({"1", "3"}));
        QCOMPARE(column(model, 4), QStringList({"Toiture", "Peinture cuisine"}));
        QCOMPARE(column(model, 5), QStringList({"1500,00", "100,00"}));
        QCOMPARE(column(model, 6), QStringList({"0,00", "20,60"}));
        QCOMPARE(column(model, 7), QStringList({"Non", "Oui"}));
        // The key is on every cell of its row, without a column of its own.
        for (int c = 0; c < model.columnCount(); ++c) {
            QCOMPARE(model.data(model.index(0, c), GridModel::KeyRole).toLongLong(), january);
            QCOMPARE(model.data(model.index(1, c), GridModel::KeyRole).toLongLong(), march);
        }
        QCOMPARE(model.keyAt(1), march);
        // Row 2 is one past the last, and -1 is the answer for a row without a key.
        QCOMPARE(model.keyAt(2), -1);
        QCOMPARE(model.headerData(5, Qt::Horizontal).toString(), QString("Montant"));
        QCOMPARE(model.headerData(5, Qt::Horizontal, GridModel::WidthTwipsRole).toInt(), 1000);
        // The mask drops any vertical flag, so only the horizontal side is compared.
        QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() &
                     Qt::AlignHorizontal_Mask,
                 Qt::AlignRight);
        QCOMPARE(model.data(model.index(0, 4), Qt::TextAlignmentRole).value<Qt::Alignment>() &
                     Qt::AlignHorizontal_Mask,
                 Qt::AlignLeft);
        // The amount columns were declared without an alignment, so this right alignment comes
        // from the amount column kind itself.
        QCOMPARE(model.data(model.index(0, 5), Qt::TextAlignmentRole).value<Qt::Alignment>() &
                     Qt::AlignHorizontal_Mask,
                 Qt::AlignRight);
    }

    void boundSelection_data()
    {
        // The expected labels are in month order. The rows inserted by the test are Toiture in
        // month 1, D'ARC in month 2 and Porte in month 3.
        QTest::addColumn<QString>("where");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QStringList>("libelles");
        // The code is bound with the two trailing spaces it was stored with; both rows of that lot
        // are expected.
        QTest::newRow("lot as stored")
            << "[code] = ?" << QVariantList{"A1  "} << QStringList{"Toiture", "Porte"};
        // BETWEEN includes both bounds, so months 2 and 3 are kept and month 1 is left out.
        QTest::newRow("months") << "[annee] = ? AND [mois] BETWEEN ? AND ?"
                                << QVariantList{1997, 2, 3} << QStringList{"D'ARC", "Porte"};
        // The apostrophe travels as a bound value and not as part of the SQL text, so it needs no
        // doubling.
        QTest::newRow("quote in a bound text")
            << "[comment] = ?" << QVariantList{"D'ARC"} << QStringList{"D'ARC"};
        QTest::newRow("nothing") << "[mois] = ?" << QVariantList{12} << QStringList{};
    }
    void boundSelection()
    {
        QFETCH(QString, where);
        QFETCH(QVariantList, params);
        QFETCH(QStringList, libelles);
        pvtest::TempDataDir dir;
        auto db = freshDatabase("DEPENSES.MDB");
        QVERIFY(db);
        expense(*db, "A1  ", 1, 10, 0, true, "Toiture");
        expense(*db, "AB01", 2, 10, 0, true, "D'ARC");
        expense(*db, "A1  ", 3, 10, 0, true, "Porte");
        GridModel model(expenseColumns());
        const auto tester = pvtest::modelTester(&model);
        DbError e;
        QVERIFY2(model.load(*db, {"depenses", where, params, "[mois]"}, &e), qPrintable(e.text));
        QCOMPARE(column(model, 4), libelles);
    }

    // Totals cover every row of the query, also those not fetched yet.
    void totalsOverEveryRow()
    {
        pvtest::TempDataDir dir;
        auto db = freshDatabase("DEPENSES.MDB");
        QVERIFY(db);
        // Three batches, so the first fetch leaves at least two thirds of the rows unread by the
        // view while the totals must already include them.
        const int rows = GridModel::kFetchBatch * 3;
        double deductible = 0, other = 0;
        {
            Database::Transaction t(*db);
            for (int i = 0; i < rows; ++i) {
                // Multiples of a quarter are exact in binary, so the sums carry no rounding error
                // whatever the order of addition. For i = 7 the amount is 7 + 0.25 * 3 = 7.75.
                const double amount = (i % 50) + 0.25 * (i % 4);
                (i % 3 ? deductible : other) += amount;
                // i % 3 becomes the deductible flag: 1 and 2 count as true, 0 as false, the same
                // split as the ternary above uses.
                QVERIFY(expense(*db, "A1  ", 1, amount, 0, i % 3) > 0);
            }
            // The example of the expense grid: 100 and 20,6 of TVA, deductible.
            QVERIFY(expense(*db, "B2", 1, 100, 20.6, true) > 0);
            QVERIFY(t.commit());
        }
        GridModel model(expenseColumns(), expenseTotals());
        DbError e;
        QVERIFY(model.load(*db, kAllExpenses, &e));
        QCOMPARE(model.rowCount(), GridModel::kFetchBatch);
        QCOMPARE(model.queryRowCount(), rows + 1);
        const QList<double> t = model.totals();
        QCOMPARE(t.size(), 4);
        // Only the last row has TVA. The deductible pair thus differs by 20.6, while the two sums
        // of the other group are equal.
        QCOMPARE(t[0], deductible + 100);
        QCOMPARE(t[1], deductible + 120.6);
        QCOMPARE(t[2], other);
        QCOMPARE(t[3], other);
    }

    // The rows whose numbers make the widest texts of a column, looked for
    // beyond the rows shown too; a column of texts or of several fields has none.
    void extremeRows()
    {
        pvtest::TempDataDir dir;
        auto db = freshDatabase("DEPENSES.MDB");
        QVERIFY(db);
        const int rows = GridModel::kFetchBatch + 50;
        {
            Database::Transaction t(*db);
            for (int i = 0; i < rows; ++i) {
                // The highest amount sits at rows - 10 and the lowest at rows - 3, both past the
                // first batch; the rest simply count up with i. All rows share year, month and
                // code, so the key decides the order and row numbers follow i.
                const double amount = i == rows - 10 ? 1234567 : i == rows - 3 ? -98765.5 : i;
                QVERIFY(expense(*db, "A1", 1, amount, 0, true) > 0);
            }
            QVERIFY(t.commit());
        }
        GridModel model(expenseColumns());
        DbError e;
        QVERIFY(model.load(*db, kAllExpenses, &e));
        // Makes sure the extremes really lie among rows not fetched yet; otherwise the next check
        // would prove less.
        QVERIFY(model.rowCount() < rows);
        // The pair is the row of the lowest number, then the row of the highest: -98765.5 first,
        // 1234567 second.
        QCOMPARE(model.extremeRows(5), std::make_pair(rows - 3, rows - 10));
        QCOMPARE(model.extremeRows(1), std::make_pair(-1, -1)); // lot codes
        QCOMPARE(model.extremeRows(4), std::make_pair(-1, -1)); // both comments
    }

    // The miscellaneous grid: the mark column splits income from deductions,
    // a deduction keyed negative keeps its sign.
    void totalsByMarkColumn()
    {
        pvtest::TempDataDir dir;
        auto db = freshDatabase("DIVERS.MDB");
        QVERIFY(db);
        // Two deductions of opposite sign and one income: the deductions must net to 50 - 12.5 =
        // 37.5, where adding absolute values would give 62.5.
        for (const auto& [amount, income] : {std::pair{50.0, false}, {200.0, true}, {-12.5, false}})
            QVERIFY(insert(*db, "divers",
                           {{"code", "A1"},
                            {"annee", 1997},
                            {"mois", 1},
                            {"libelle", "x"},
                            {"montant", amount},
                            {"recette", income}}) > 0);
        GridModel model(
            {GridColumn::amount("montant", "Montant", 1000),
             GridColumn::choice("recette", "Recettes/Déductions", 3000, "Recettes", "Déductions")},
            {2, [](const GridRow& row, double* sums) {
                 // Chooses the sum by the displayed label, so "Recettes" must match the choice
                 // column above. Any other text counts as a deduction.
                 sums[row.text(1) == QLatin1String("Recettes") ? 0 : 1] += row.number(0);
             }});
        const auto tester = pvtest::modelTester(&model);
        DbError e;
        QVERIFY(model.load(*db, {"divers", {}, {}, {}}, &e));
        QCOMPARE(model.totals(), QList<double>({200.0, 37.5}));
        QCOMPARE(FormatGroupedAmount(model.totals()[0]), QString("200,00"));
    }

    // What the totals add is what the number parser reads in the cell texts,
    // for the texts of numbers and for any other text a cell may show.
    void totalsReadCellsAsTheNumberParser_data()
    {
        QTest::addColumn<QString>("comment");
        // Well-formed numbers stand next to malformed ones, such as two commas or a lone minus
        // sign. No expected value is given, because the reference is ParseNumber() itself.
        for (const char* text : {"1500", "12,5", "-0,5", "007", "1 234,56", "12,5 F", ",5", "12,",
                                 "1,234,5", "-", "abc", "1e3", "&H10", "3,14159265358979"})
            QTest::newRow(text) << QString::fromUtf8(text);
    }
    void totalsReadCellsAsTheNumberParser()
    {
        QFETCH(QString, comment);
        pvtest::TempDataDir dir;
        auto db = freshDatabase("DEPENSES.MDB");
        QVERIFY(db);
        QVERIFY(expense(*db, "A1  ", 1, 0, 0, true, comment) > 0);
        // Values with no exact binary form, a negative one, a very small one and large ones, so
        // the agreement is also tested where the text of a number is delicate.
        for (float v : {0.1f, 20.6f, -12.35f, 1234567.5f, 0.0000001f, 99999.99f})
            QVERIFY(expense(*db, "A1  ", 2, v, 0, true) > 0);
        // The callback captures this list by reference, so it is declared before the model and
        // outlives it.
        QList<double> read;
        // The totals callback serves as a probe: it records what number() gives for both cells and
        // leaves the sum alone.
        GridModel model(
            {GridColumn::field("comment", "Commentaire"), GridColumn::amount("montant", "Montant")},
            {1, [&read](const GridRow& row, double*) { read << row.number(0) << row.number(1); }});
        DbError e;
        QVERIFY(model.load(*db, {"depenses", {}, {}, "[cleunik]"}, &e));
        // Seven rows of two cells make 14 entries. This also shows that the callback ran exactly
        // once per row.
        QCOMPARE(read.size(), 2 * model.queryRowCount());
        QCOMPARE(model.cellText(0, 0), comment);
        for (int r = 0; r < model.queryRowCount(); ++r)
            for (int c = 0; c < 2; ++c)
                QCOMPARE(read[2 * r + c], ParseNumber(model.cellText(r, c)));
    }

    void emptyResult()
    {
        pvtest::TempDataDir dir;
        auto db = freshDatabase("DEPENSES.MDB");
        QVERIFY(db);
        // The table holds a row of 1997 while the query asks for 2001, so the emptiness comes from
        // the selection and not from an empty table.
        expense(*db, "A1  ", 1, 10, 1, true);
        GridModel model(expenseColumns(), expenseTotals());
        const auto tester = pvtest::modelTester(&model);
        DbError e;
        QVERIFY(model.load(*db, {"depenses", "[annee] = ?", {2001}, {}}, &e));
        // Finding no row is a success: load() returns true and leaves the error unset.
        QVERIFY(!e.isSet());
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.queryRowCount(), 0);
        QVERIFY(!model.canFetchMore({}));
        // The totals keep their four places, all zero, so code indexing them needs no special case
        // for an empty grid.
        QCOMPARE(model.totals(), QList<double>(4, 0.0));
    }

    // A query that cannot run is reported and leaves the grid empty, also
    // after rows were shown.
    void failedQuery_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("extraField");
        QTest::newRow("missing file") << "ABSENT.MDB"
                                      << "depenses"
                                      << ""
                                      << "";
        QTest::newRow("not a database") << "PV.INI"
                                        << "depenses"
                                        << ""
                                        << "";
        QTest::newRow("missing table") << "DEPENSES.MDB"
                                       << "recettes"
                                       << ""
                                       << "";
        QTest::newRow("unknown field") << "DEPENSES.MDB"
                                       << "depenses"
                                       << ""
                                       << "loyer";
        QTest::newRow("bad where") << "DEPENSES.MDB"
                                   << "depenses"
                                   << "[mois] = = ?"
                                   << "";
    }
    void failedQuery()
    {
        QFETCH(QString, file);
        QFETCH(QString, table);
        QFETCH(QString, where);
        QFETCH(QString, extraField);
        pvtest::TempDataDir dir;
        // A plain text file, for the case where the file exists but SQLite cannot read it as a
        // database.
        pvtest::writeBytes(dir.file("PV.INI"), "[Pravelle]\r\n");
        auto db = freshDatabase("DEPENSES.MDB");
        QVERIFY(db);
        expense(*db, "A1  ", 1, 10, 1, true);
        QList<GridColumn> columns = expenseColumns();
        // The extra column belongs to the model and not to the query, so the unknown field is met
        // through the column list.
        if (!extraField.isEmpty())
            columns << GridColumn::field(extraField, extraField);
        GridModel model(columns, expenseTotals());
        const auto tester = pvtest::modelTester(&model);
        DbError e;
        // With the extra column even the good query would fail, so that case starts from an empty
        // model. The others first show a row, which the failed load must then remove.
        if (extraField.isEmpty()) {
            QVERIFY(model.load("DEPENSES.MDB", kAllExpenses, &e));
            QCOMPARE(model.rowCount(), 1);
        }
        QVERIFY(!model.load(file, {table, where, {1}, {}}, &e));
        QVERIFY(e.isSet());
        QVERIFY(!e.text.isEmpty());
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.queryRowCount(), 0);
        // After a failure the totals are four zeros, as for an empty result, so the returned false
        // and the error are what tell the two apart.
        QCOMPARE(model.totals(), QList<double>(4, 0.0));
    }

    // The grid keeps its rows compact, but gives every value as the record
    // set of its table reads it: the same type and value, for every kind of field, null,
    // empty, not ASCII, and values stored other than their field says
    // (written by another tool).
    void valuesAsTheRecordSetReadsThem()
    {
        pvtest::TempDataDir dir;
        auto db = freshDatabase("DEPENSES.MDB");
        QVERIFY(db);
        QVERIFY(expense(*db, "AB01", 3, 100, 20.6, true, "Peinture ", "cuisine") > 0);
        QVERIFY(expense(*db, "A1  ", 1, -1500.25, 0, false, "Chèque à l'ordre", "€") > 0);
        QVERIFY(insert(*db, "depenses", {{"code", "Z"}}) > 0); // every other field null
        // Closes the test's own connection before another one writes to the file.
        db.reset();
        sqlite3* raw = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(dir.file("DEPENSES.MDB")).constData(), &raw),
                 SQLITE_OK);
        // SQLite does not hold an ordinary column to its declared type: it converts a value where
        // it can and otherwise stores it as given. So 'année' stays a text in a year field and
        // x'41' a blob in an amount field.
        QCOMPARE(sqlite3_exec(raw,
                              "INSERT INTO depenses (code, annee, mois, montant, tva, deductible, "
                              "comment, paiement) VALUES (12, 'année', 70000, '12.345', "
                              "x'41', 'oui', x'c3a9', '')",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(raw);
        // Opened again after the raw write, so the model and the record set both read the finished
        // file.
        db = Database::open("DEPENSES.MDB", nullptr);
        QVERIFY(db);
        QList<GridColumn> columns;
        // One plain column per field of the table, taken from its own definition, so a field added
        // to the layout is covered without changing this test.
        for (const FieldDef& f : db->fields("depenses"))
            columns << GridColumn::field(f.name, f.name);
        GridModel model(columns);
        DbError e;
        QVERIFY2(model.load(*db, {"depenses", {}, {}, "[cleunik]"}, &e), qPrintable(e.text));
        QCOMPARE(model.queryRowCount(), 4);
        // Same order by key as the model's query, so row n of the record set is row n of the
        // model.
        auto rs = db->openQuery("SELECT * FROM [depenses] ORDER BY [cleunik]", {}, &e);
        QVERIFY2(rs, qPrintable(e.text));
        int row = 0;
        for (; !rs->eof(); rs->moveNext(), ++row) {
            for (int i = 0; i < rs->fieldCount(); ++i) {
                const QVariant expected = rs->value(i);
                const QVariant held = model.value(row, rs->fieldName(i));
                const QString where = QStringLiteral("row %1, %2").arg(row).arg(rs->fieldName(i));
                // The type is compared by itself because QVariant equality can hold between
                // different numeric types, such as an integer and a double.
                QVERIFY2(held.typeId() == expected.typeId(), qPrintable(where));
                QVERIFY2(held == expected, qPrintable(where));
                QVERIFY2(held.isNull() == expected.isNull(), qPrintable(where));
            }
            QCOMPARE(model.keyAt(row), rs->value("cleunik").toLongLong());
        }
        // Confirms that the loop went through all four rows and did not pass by stopping early.
        QCOMPARE(row, 4);
    }

    // A damaged page met while reading: no grid of some rows with false
    // totals, but the failure and its reason.
    void damagedPageFailsTheLoad()
    {
        pvtest::TempDataDir dir;
        {
            // The inner block closes the database before the file is damaged. The transaction is
            // declared after the database, so it is destroyed first.
            auto db = freshDatabase("DEPENSES.MDB");
            QVERIFY(db);
            Database::Transaction t(*db);
            // Enough rows to spread the table over many pages, so with only the last leaf damaged
            // the reading meets good rows before it fails.
            for (int i = 0; i < 2000; ++i)
                QVERIFY(expense(*db, "A1  ", 1 + i % 12, 10, 1, true) > 0);
            QVERIFY(t.commit());
        }
        GridModel model(expenseColumns(), expenseTotals());
        const auto tester = pvtest::modelTester(&model);
        DbError e;
        // Loading the intact file first shows that the later failure is due to the damage, and
        // leaves 2000 rows in the model for the failed load to drop.
        QVERIFY(model.load("DEPENSES.MDB", kAllExpenses, &e));
        QCOMPARE(model.queryRowCount(), 2000);
        QVERIFY(pvtest::DamageLastLeaf(dir.file("DEPENSES.MDB"), "depenses"));
        // Loads by file name again, on the same model that still holds the earlier rows.
        QVERIFY(!model.load("DEPENSES.MDB", kAllExpenses, &e));
        QVERIFY(e.isSet());
        QVERIFY(!e.text.isEmpty());
        QCOMPARE(model.queryRowCount(), 0);
        QCOMPARE(model.totals(), QList<double>(4, 0.0));
    }
};

// The class with Q_OBJECT is defined in a source file, so its moc output is included at the end,
// after the definition; Qt Test finds the private slots through it.
PV_TEST_MAIN(TestGridModel)
#include "tst_gridmodel.moc"
