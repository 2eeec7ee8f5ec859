/*
 * Checks that moving receipts from the live database to the archive is all or nothing. The cases
 * build both files in a temporary data directory, run MoveToArchive on a selection, then compare
 * rows or whole files with what was read beforehand. Successful moves must carry the fields and
 * keys over unchanged, and failures must leave both files identical byte for byte. The receipts'
 * order fixes their keys, on which the expected selections and messages depend.
 */
#include "TestSupport.h"

#include "store/ArchiveMove.h"
#include "store/DataDir.h"
#include "store/Database.h"
#include "store/EntryDatabases.h"

#include <QDir>

#include <sqlite3.h>

using namespace pv;

namespace {

const QString kLive = QStringLiteral("RECETTES.MDB");
const QString kArchive = QStringLiteral("ARCRECET.MDB");
const QString kTable = QStringLiteral("recettes");

// One row of test data. The lot is padded with spaces to four characters, as the table stores it,
// so exact comparisons need the padding too.
struct Receipt
{
    const char* lot;
    int year;
    int month;
    double rent;
};

// Keys 1 to 6, in this order.
const Receipt kReceipts[] = {
    {"A1  ", 1997, 1, 500},   {"A1  ", 1997, 2, 510.5}, {"A2  ", 1997, 2, 320},
    {"B1  ", 1997, 3, 415.2}, {"A1  ", 1998, 1, 520},   {"B1  ", 1998, 2, 430},
};

// Prepares a file outside the program's own database layer, for triggers and rows the tests need.
// The name is relative to the data directory.
bool execSql(const QString& file, const QString& sql)
{
    sqlite3* db = nullptr;
    // Without the create flag, a missing file makes the open fail instead of leaving a new empty
    // database behind.
    bool ok = sqlite3_open_v2(QFile::encodeName(DataDir::file(file)).constData(), &db,
                              SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    char* msg = nullptr;
    ok = ok && sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg) == SQLITE_OK;
    if (msg)
        qWarning() << msg;
    // Both calls accept null, so the failure paths need no branch of their own; a handle from a
    // failed open still has to be closed.
    sqlite3_free(msg);
    sqlite3_close(db);
    return ok;
}

// Both files in the current layout, the receipts in the live one.
void makeDatabases()
{
    QVERIFY(CreateEntryDatabase(kLive));
    QVERIFY(CreateEntryDatabase(kArchive));
    // The steps run once both files exist, and before any receipt is added.
    for (const QString& label : UpgradeStepLabels())
        QVERIFY2(RunUpgradeStep(label), qPrintable(label));
    auto db = Database::open(kLive, nullptr);
    QVERIFY(db);
    auto rs = db->openTable(kTable, nullptr);
    QVERIFY(rs);
    for (const Receipt& r : kReceipts) {
        // cleunik is not set here: the rows get their keys from the order of insertion, which is
        // why kReceipts must not be reordered.
        QVERIFY(rs->addNew());
        rs->setValue(QStringLiteral("code"), QString::fromLatin1(r.lot));
        rs->setValue(QStringLiteral("annee"), r.year);
        rs->setValue(QStringLiteral("mois"), r.month);
        rs->setValue(QStringLiteral("loyer"), r.rent);
        rs->setValue(QStringLiteral("comment"), QStringLiteral("loyer de l'été"));
        rs->setValue(QStringLiteral("occupant"), QStringLiteral("DUPONT Jean"));
        rs->setValue(QStringLiteral("prop_num"), QStringLiteral("01"));
        QVERIFY(rs->update());
    }
}

// Every row of the table, every field, in key order: "1|A1  |1997|...".
QStringList rows(const QString& file, const QString& where = {})
{
    auto db = Database::open(file, nullptr);
    auto rs =
        db ? db->openQuery(QStringLiteral("SELECT * FROM recettes %1 ORDER BY cleunik")
                               .arg(where.isEmpty() ? QString() : QStringLiteral("WHERE ") + where),
                           {}, nullptr)
           : nullptr;
    QStringList out;
    // A failed read returns one odd row, so it cannot pass for an empty table.
    if (!rs)
        return {QStringLiteral("no query")};
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        QStringList cells;
        for (int i = 0; i < rs->fieldCount(); ++i)
            cells << rs->value(i).toString();
        out << cells.join(u'|');
    }
    return out;
}

// Builds the inside of an SQL IN list: keys 1, 2 and 3 give "1,2,3".
QString keyList(const QList<int>& keys)
{
    QStringList parts;
    for (int k : keys)
        parts << QString::number(k);
    return parts.join(u',');
}

// State of the data directory for an exact before and after comparison. The file names, hidden
// ones included, reveal a journal or temporary file left behind, or a missing archive that was
// created.
struct Snapshot
{
    QByteArray live;
    QByteArray archive;
    QStringList files;
    bool operator==(const Snapshot&) const = default;
};

// Reads raw bytes rather than rows, so even a rewrite that keeps the same content counts as a
// change.
Snapshot snapshot()
{
    return {pvtest::readBytes(DataDir::file(kLive)), pvtest::readBytes(DataDir::file(kArchive)),
            QDir(DataDir::path()).entryList(QDir::Files | QDir::Hidden, QDir::Name)};
}

// Selects keys 1, 2 and 3; key 4 is also from 1997 but from month 3. The third entry is therefore
// lot A2, 1997/02, the one named in the engine failure message.
ArchiveSelection firstMonths1997()
{
    return {kTable, QStringLiteral("[annee] = ? AND [mois] BETWEEN ? AND ?"), {1997, 1, 2}};
}

// Ways to make a move fail. The data rows pass them as int, and the test casts them back for its
// switch.
enum Failure {
    None,
    EngineAtThird,
    StoppedAtThird,
    KeyInArchive,
    FieldsDiffer,
    BadWhere,
    NothingSelected,
    ArchiveMissing,
    ArchiveReadOnly,
    WrongTable
};

} // namespace

class TestArchiveMove : public QObject
{
    Q_OBJECT

private slots:
    void movesTheSelection_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QList<int>>("moved");
        QTest::newRow("period of a year") << "[annee] = ? AND [mois] BETWEEN ? AND ?"
                                          << QVariantList{1997, 1, 2} << QList<int>{1, 2, 3};
        QTest::newRow("lot bound as stored")
            << "[code] = ? AND [annee] = ?" << QVariantList{QStringLiteral("A1  "), 1997}
            << QList<int>{1, 2};
        QTest::newRow("quoted constant") << "code = 'B1  '" << QVariantList{} << QList<int>{4, 6};
        // Compared as text, "A1  " lies between "A" and "A99" because '1' sorts before '9', while
        // "B1  " lies past the end. With the year 1998 only key 5 is left.
        QTest::newRow("residence range")
            << "[code] BETWEEN ? AND ? AND annee = ?"
            << QVariantList{QStringLiteral("A"), QStringLiteral("A99"), 1998} << QList<int>{5};
        // An empty condition selects every row instead of being refused.
        QTest::newRow("whole table") << "" << QVariantList{} << QList<int>{1, 2, 3, 4, 5, 6};
    }
    void movesTheSelection()
    {
        QFETCH(QString, where);
        QFETCH(QVariantList, params);
        QFETCH(QList<int>, moved);
        pvtest::TempDataDir dir;
        makeDatabases();
        // An entry archived earlier stays.
        QVERIFY(
            execSql(kArchive, QStringLiteral("INSERT INTO recettes (code, annee, mois, cleunik) "
                                             "VALUES ('Z9  ', 1990, 1, 1000)")));
        // Key 1000 is clear of the keys 1 to 6 being moved, so this row can be found again
        // afterwards.
        const QStringList archivedBefore = rows(kArchive);
        const QString keys = QStringLiteral("cleunik IN (%1)").arg(keyList(moved));
        // The rows are read before the move, since they are gone from the live file once it
        // succeeds.
        const QStringList toMove = rows(kLive, keys);
        // NOT binds more loosely than IN in SQL, so this means every key outside the list: moving
        // 1,2,3 keeps 4,5,6.
        const QStringList toKeep = rows(kLive, QStringLiteral("NOT ") + keys);
        QCOMPARE(toMove.size(), moved.size());

        QList<QPair<int, int>> steps;
        const ArchiveOutcome out =
            MoveToArchive(kLive, kArchive, {kTable, where, params}, [&](int done, int total) {
                steps.append({done, total});
                // Returning false would stop the move, as the interrupted case below relies on.
                return true;
            });
        QVERIFY2(out.ok, qPrintable(out.message));
        QCOMPARE(out.moved, moved.size());
        QCOMPARE(rows(kLive), toKeep);
        // Every field and the key unchanged, beside what the archive held.
        QCOMPARE(rows(kArchive, keys), toMove);
        QCOMPARE(rows(kArchive, QStringLiteral("cleunik = 1000")), archivedBefore);
        // Progress must be reported once per entry, counting from 1 with a constant total: three
        // entries give (1,3), (2,3), (3,3).
        QList<QPair<int, int>> expected;
        for (int i = 1; i <= moved.size(); ++i)
            expected.append({i, int(moved.size())});
        QCOMPARE(steps, expected);
        // The files remain usable by the program, with nothing left beside them.
        QVERIFY(Database::open(kLive, nullptr));
        QVERIFY(Database::open(kArchive, nullptr));
        // QDir sorts by name by default, which puts the archive first.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({kArchive, kLive}));
    }

    // Whatever stops the move, both files are exactly as before.
    void failureLeavesBothFiles_data()
    {
        // The message column holds a part of the expected text, since the test looks for it inside
        // the outcome's message.
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("message");
        QTest::newRow("engine failure at the third entry")
            << int(EngineAtThird)
            << "Erreur d'archivage : l'écriture du lot A2, période 1997/02 (clé 3) n'a pas pu être "
               "copiée dans ARCRECET.MDB";
        QTest::newRow("stopped at the third entry")
            << int(StoppedAtThird)
            << "L'archivage a été interrompu : aucune écriture n'a été archivée.";
        QTest::newRow("key already in the archive")
            << int(KeyInArchive)
            << "Erreur d'archivage : l'écriture du lot A1, période 1997/02 (clé 2) existe déjà "
               "dans "
               "ARCRECET.MDB. Aucune écriture n'a été archivée.";
        QTest::newRow("fields in another order")
            << int(FieldsDiffer)
            << "Erreur d'archivage : la table recettes de ARCRECET.MDB n'a pas les mêmes champs, "
               "dans "
               "le même ordre, que celle de RECETTES.MDB. Aucune écriture n'a été archivée.";
        QTest::newRow("selection text in error") << int(BadWhere) << "sélection incorrecte";
        QTest::newRow("nothing selected")
            << int(NothingSelected)
            << "Erreur d'archivage : il n'existe aucune écriture à archiver";
        QTest::newRow("archive missing")
            << int(ArchiveMissing) << "ARCRECET.MDB : fichier introuvable. Aucune";
        QTest::newRow("archive read-only")
            << int(ArchiveReadOnly) << "ARCRECET.MDB : fichier en lecture seule";
        QTest::newRow("table missing")
            << int(WrongTable) << "la table depenses n'existe pas dans RECETTES.MDB";
    }
    void failureLeavesBothFiles()
    {
        QFETCH(int, failure);
        QFETCH(QString, message);
        pvtest::TempDataDir dir;
        makeDatabases();
        ArchiveSelection selection = firstMonths1997();
        ArchiveProgress progress;
        switch (Failure(failure)) {
        case EngineAtThird:
            // The trigger counts the rows before each insert into an archive that starts empty: 0
            // and 1 let the first two through, 2 aborts the third. The two copies already made
            // must then be undone.
            QVERIFY(execSql(
                kArchive, QStringLiteral("CREATE TRIGGER fail_third BEFORE INSERT ON recettes WHEN "
                                         "(SELECT count(*) FROM recettes) >= 2 BEGIN SELECT "
                                         "RAISE(ABORT, 'panne simulée'); END")));
            break;
        case StoppedAtThird:
            // True for 1 and 2, false at 3. The stop comes when the last entry is reported, and
            // still nothing may be moved.
            progress = [](int done, int) { return done < 3; };
            break;
        case KeyInArchive:
            // Key 1 is free and key 2 is taken, so the clash concerns the second entry; the first
            // must not remain in the archive.
            QVERIFY(execSql(kArchive, QStringLiteral("INSERT INTO recettes (code, annee, mois, "
                                                     "cleunik) VALUES ('A1  ', 1997, 2, 2)")));
            break;
        case FieldsDiffer: {
            // The archive is rebuilt with the same fields, two neighbours exchanged. The names all
            // match, so only a check of their order can tell the tables apart.
            QVERIFY(QFile::remove(DataDir::file(kArchive)));
            QList<FieldDef> fields = CurrentTableFields(kTable);
            fields.swapItemsAt(3, 4);
            QVERIFY(Database::create(
                kArchive,
                [&](Database& db, DbError* e) { return db.createTable(kTable, fields, e); },
                nullptr));
            break;
        }
        case BadWhere:
            selection.where = QStringLiteral("[annee] = = ?");
            break;
        case NothingSelected:
            // No receipt is from 2001. An empty selection counts as a failure, not as a successful
            // move of zero entries.
            selection.params = {2001, 1, 12};
            break;
        case ArchiveMissing:
            QVERIFY(QFile::remove(DataDir::file(kArchive)));
            break;
        case ArchiveReadOnly:
            QVERIFY(
                QFile::setPermissions(DataDir::file(kArchive), QFile::ReadOwner | QFile::ReadUser));
            break;
        case WrongTable:
            // Only the selection changes; the files stay good, and the message must name the live
            // one as lacking the table.
            selection.table = QStringLiteral("depenses");
            break;
        case None:
            break;
        }
        // Taken after the switch, because several cases alter or remove the archive themselves and
        // those changes must not count as made by the move.
        const Snapshot before = snapshot();
        // Except in the interrupted case, progress is an empty function here, so the move has to
        // work without a callback.
        const ArchiveOutcome out = MoveToArchive(kLive, kArchive, selection, progress);
        QVERIFY(!out.ok);
        QCOMPARE(out.moved, 0);
        QVERIFY2(out.message.contains(message), qPrintable(out.message));
        QVERIFY(snapshot() == before);
        // Comes after the byte comparison, so that opening the live file cannot influence it. All
        // six receipts must still be readable.
        QCOMPARE(rows(kLive).size(), int(std::size(kReceipts)));
    }

    // A real full disk: nothing moves, and the reason says so.
    void fullDisk()
    {
        pvtest::SmallDisk disk(512);
        // Where such a disk cannot be set up the case is skipped with the reason, not failed.
        if (!disk.ok())
            QSKIP(qPrintable(disk.whyNot()));
        makeDatabases();
        // Filled only once the databases exist, so the lack of space meets the move and not their
        // creation.
        disk.fill();
        const Snapshot before = snapshot();
        const ArchiveOutcome out = MoveToArchive(kLive, kArchive, firstMonths1997());
        QVERIFY(!out.ok);
        QVERIFY2(out.message.contains(QStringLiteral("disque plein")), qPrintable(out.message));
        QVERIFY(snapshot() == before);
    }
};

PV_TEST_MAIN(TestArchiveMove)
#include "tst_archivemove.moc"
