/*
 * Tests typing, writing, refusing and dropping rows of an editable grid against a real database.
 * Grid joins a model of two columns to a writer that stores into `appel` and notes what it was
 * given; setData() holds the typed texts in a pending row, commit() passes that row to the writer,
 * and the cells are then read back. Each test sets up a temporary data directory first, then the
 * database, its rows, the Grid and load(), in that order. The database must outlive the Grid,
 * which keeps a reference to it.
 */
#include "TestSupport.h"

#include "browse/EditableGridModel.h"
#include "store/Database.h"
#include "store/EntryDatabases.h"

using namespace pv;

namespace {

// Creates the file, runs each upgrade step on it and only then opens it. The first failure gives a
// null pointer, which the tests check before going on.
std::unique_ptr<Database> freshDatabase()
{
    if (!CreateEntryDatabase(QStringLiteral("RECETTES.MDB")))
        return nullptr;
    for (const QString& label : UpgradeStepLabels())
        if (!RunUpgradeStep(label))
            return nullptr;
    return Database::open(QStringLiteral("RECETTES.MDB"), nullptr);
}

// `count` rows of `appel` for lot A101, rent 1000 + i, month i % 12 + 1.
void fill(Database& db, int count)
{
    // Without the commit at the end the rows would not be there for the grid to load.
    Database::Transaction t(db);
    auto rs = db.openTable(QStringLiteral("appel"), nullptr);
    for (int i = 0; i < count; ++i) {
        QVERIFY(rs->addNew());
        QVERIFY(rs->setValue(QStringLiteral("code"), QStringLiteral("A101")));
        QVERIFY(rs->setValue(QStringLiteral("appel_mois"), QString::number(i % 12 + 1)));
        QVERIFY(rs->setValue(QStringLiteral("appel_loyer"), 1000.0 + i));
        QVERIFY(rs->update());
    }
    QVERIFY(t.commit());
}

// Positions in columns(), which must list its columns in this order: the edits, the writer and the
// tests all address cells by them.
enum { kMonth, kRent };

// A grid of the month and the rent; the writer stores what it is given.
struct Grid
{
    explicit Grid(Database& database) : db(database), model(columns())
    {
        // The month has no converter and stays as typed, while the rent is trimmed as soon as it
        // is entered.
        model.setEdits({GridEdit{kMonth, nullptr, nullptr},
                        GridEdit{kRent, [](const QString& t) { return t.trimmed(); }, nullptr}});
        model.setEditable(true);
        // The writer captures this Grid, so its model must not be committed after the Grid is
        // gone.
        model.setWriter([this](const EditedRow& row) {
            // Counted before the refusal is looked at, so a refused row counts as a write too.
            ++writes;
            lastKey = row.key();
            lastTexts = {row.text(kMonth), row.text(kRent)};
            if (!refusal.isEmpty())
                return GridWrite{GridWrite::Status::Refused, -1, refusal, false};
            auto rs = db.openTable(QStringLiteral("appel"), nullptr);
            // A key means a stored row, which is found through its index and edited; no key means
            // the row of new entries, which is added.
            if (row.key()) {
                rs->setIndex(QStringLiteral("Icleunik"));
                if (!rs->seek(QStringLiteral("="), {*row.key()}) || !rs->edit())
                    return GridWrite{};
            } else if (!rs->addNew()) {
                return GridWrite{};
            }
            rs->setValue(QStringLiteral("code"), QStringLiteral("A101"));
            rs->setValue(QStringLiteral("appel_mois"), row.text(kMonth));
            rs->setValue(QStringLiteral("appel_loyer"), row.text(kRent).toDouble());
            if (!rs->update())
                return GridWrite{};
            return GridWrite::savedRow(rs->lastModified());
        });
    }
    static QList<GridColumn> columns()
    {
        return {GridColumn::field(QStringLiteral("appel_mois"), QStringLiteral("Mois")),
                GridColumn::standard(QStringLiteral("appel_loyer"), QStringLiteral("Loyer"))};
    }
    bool load()
    {
        // Sorted by key, so that grid row i is the i-th row that fill() added and the tests can
        // foretell its month and rent.
        return model.load(db,
                          {QStringLiteral("appel"),
                           QStringLiteral("code = ?"),
                           {QStringLiteral("A101")},
                           QStringLiteral("cleunik")},
                          nullptr);
    }
    QString cell(int row, int column) const { return model.index(row, column).data().toString(); }

    Database& db;
    EditableGridModel model;
    // Declared after the model, so it is made after it and destroyed before it, and it watches all
    // that the tests do to the model.
    const std::unique_ptr<QAbstractItemModelTester> tester = pvtest::modelTester(&model);
    int writes = 0;
    std::optional<qint64> lastKey;
    QStringList lastTexts;
    QString refusal;
};

} // namespace

class TestEditableGridModel : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    // A row beyond the first screen of rows is written and found again.
    void rowBeyondTheFirstBatch()
    {
        pvtest::TempDataDir dir;
        auto db = freshDatabase();
        QVERIFY(db);
        // 44 rows more than one batch, so the last row is not there after the first load.
        const int count = GridModel::kFetchBatch + 44;
        fill(*db, count);
        Grid g(*db);
        QVERIFY(g.load());
        while (g.model.canFetchMore(QModelIndex()))
            g.model.fetchMore(QModelIndex());
        QCOMPARE(g.model.rowCount(), count + 1); // and the row of new entries
        const int row = count - 1;
        // Taken before the commit, because the model reads its rows again afterwards and the row
        // is then only known by its key.
        const qint64 key = g.model.keyAt(row);
        QVERIFY(g.model.setData(g.model.index(row, kRent), QStringLiteral(" 7 "), Qt::EditRole));
        QCOMPARE(g.model.pendingRow(), row);
        QCOMPARE(g.cell(row, kRent), QStringLiteral("7")); // converted as typed
        // Another row waits until this one is written.
        QVERIFY(!g.model.setData(g.model.index(0, kRent), QStringLiteral("1"), Qt::EditRole));
        const GridWrite w = g.model.commit();
        QVERIFY(w.saved());
        QCOMPARE(g.writes, 1);
        QCOMPARE(g.lastKey, std::optional<qint64>(key));
        QCOMPARE(g.lastTexts, QStringList({QString::number(row % 12 + 1), QStringLiteral("7")}));
        QVERIFY(!g.model.hasPending());
        // Read again: the first screen only, until the row is asked for by its key.
        QCOMPARE(g.model.rowCount(), GridModel::kFetchBatch + 1);
        // Asking for the key makes the model fetch as far as that row, which the row count below
        // confirms.
        QCOMPARE(g.model.rowOfKey(key), row);
        QVERIFY(g.model.rowCount() > row);
        QCOMPARE(g.cell(row, kRent), QStringLiteral("7,00"));
    }

    void refusedRowShowsTheStoredOne()
    {
        pvtest::TempDataDir dir;
        auto db = freshDatabase();
        QVERIFY(db);
        fill(*db, 2);
        Grid g(*db);
        QVERIFY(g.load());
        // From here on the writer turns down each row before it touches the database, so the cells
        // must return to month 2 and rent 1001 as filled.
        g.refusal = QStringLiteral("non");
        QVERIFY(g.model.setData(g.model.index(1, kMonth), QStringLiteral("13"), Qt::EditRole));
        const GridWrite w = g.model.commit();
        QCOMPARE(w.status, GridWrite::Status::Refused);
        QCOMPARE(w.message, QStringLiteral("non"));
        QVERIFY(!g.model.hasPending());
        QCOMPARE(g.cell(1, kMonth), QStringLiteral("2"));
        QCOMPARE(g.cell(1, kRent), QStringLiteral("1 001,00"));
        // Nothing typed: nothing to write.
        QVERIFY(g.model.commit().saved());
        // Still the one refused write: a commit with nothing pending does not reach the writer.
        QCOMPARE(g.writes, 1);
    }

    void newRowAndLockedColumn()
    {
        pvtest::TempDataDir dir;
        auto db = freshDatabase();
        QVERIFY(db);
        fill(*db, 1);
        Grid g(*db);
        QVERIFY(g.load());
        // One stored row at position 0, so new entries go to position 1.
        QCOMPARE(g.model.newRow(), 1);
        g.model.setLocked(kRent, true);
        QVERIFY(!(g.model.flags(g.model.index(1, kRent)) & Qt::ItemIsEditable));
        QVERIFY(!g.model.setData(g.model.index(1, kRent), QStringLiteral("5"), Qt::EditRole));
        g.model.setLocked(kRent, false);
        QVERIFY(g.model.setData(g.model.index(1, kMonth), QStringLiteral("4"), Qt::EditRole));
        QVERIFY(g.model.setData(g.model.index(1, kRent), QStringLiteral("250"), Qt::EditRole));
        QVERIFY(g.model.commit().saved());
        QCOMPARE(g.lastKey, std::optional<qint64>());
        // Two stored rows and a fresh row for new entries.
        QCOMPARE(g.model.rowCount(), 3);
        QCOMPARE(g.cell(1, kRent), QStringLiteral("250,00"));
        // Typed, then dropped.
        QVERIFY(g.model.setData(g.model.index(0, kMonth), QStringLiteral("9"), Qt::EditRole));
        g.model.revert();
        QCOMPARE(g.cell(0, kMonth), QStringLiteral("1"));
        // A grid that takes nothing.
        g.model.setEditable(false);
        // The row for new entries goes away with editing; the two stored rows stay.
        QCOMPARE(g.model.rowCount(), 2);
        QVERIFY(!g.model.setData(g.model.index(0, kMonth), QStringLiteral("9"), Qt::EditRole));
    }
};

PV_TEST_MAIN(TestEditableGridModel)
#include "tst_editablegridmodel.moc"
