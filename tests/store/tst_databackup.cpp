/*
 * Backs up a data folder to a drive and restores it, using real temporary folders and real SQLite
 * files, then compares names and bytes before and after. The common path is makeDataFiles to fill
 * the data folder, BackUpDataFiles to write the SAUVEPV set, a change or some damage, then
 * RestoreDataFiles, with contents and filesIn showing what moved. Disk errors come from a
 * FailingDevice installed around the one call under test, so that preparation and checks run on
 * the ordinary disk. Sets that a backup would not produce are written by makeSet or edited in
 * place, with remakeManifest to bring the inventory back in line. The data folder follows the
 * current directory of the process, so the order in which data folders are made and left matters.
 */
#include "TestSupport.h"

#include "store/DataBackup.h"
#include "store/DataDir.h"
#include "store/Database.h"
#include "store/DiskFiles.h"
#include "store/EntryDatabases.h"
#include "store/ManagementDatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>

using namespace pv;

namespace {

// A fixed time, passed as the moment of backup and restore, so that texts such as "17/05/2024 à
// 14:30:05" and the folder name AVANT-RESTAURATION-20240517-143005 can be compared literally.
// Tests that need sets of different ages add days to it.
const QDateTime kNow(QDate(2024, 5, 17), QTime(14, 30, 5));

// Bare file names: Database::open finds them through the current data directory, while checks on a
// set folder join them to its path.
const QString kReceipts = QStringLiteral("RECETTES.MDB");
const QString kExpenses = QStringLiteral("DEPENSES.MDB");

// The data files the tests back up, in the order they are listed.
const QStringList kDataFiles = {kExpenses, kReceipts, QStringLiteral("CHARGES.TXT"),
                                QStringLiteral("PROPRIET.DTA"), QStringLiteral("PV.INI")};

// Appends rows, so repeated calls add up. A QVERIFY that fails here returns from this helper only:
// the test is marked failed but its next lines still run.
void addReceipts(const QString& file, int count, int year)
{
    auto db = Database::open(file, nullptr);
    QVERIFY(db);
    auto rs = db->openTable(QStringLiteral("recettes"), nullptr);
    QVERIFY(rs);
    // The rows are pending until t.commit() below, so a backup sees them together or not at all.
    Database::Transaction t(*db);
    for (int i = 0; i < count; ++i) {
        QVERIFY(rs->addNew());
        // The values follow from i: row 13 gets code A3, month 2 and rent 413. Codes run from A0
        // to A9 and months from 1 to 12.
        rs->setValue(QStringLiteral("code"), QStringLiteral("A%1").arg(i % 10));
        rs->setValue(QStringLiteral("annee"), year);
        rs->setValue(QStringLiteral("mois"), i % 12 + 1);
        rs->setValue(QStringLiteral("loyer"), 400 + i);
        rs->setValue(QStringLiteral("comment"), QStringLiteral("quittance n° %1").arg(i));
        QVERIFY(rs->update());
    }
    QVERIFY(t.commit());
}

// The working files of the current data directory, a note that is no data file.
void buildDataFiles()
{
    // Both databases are created before the upgrade steps, and the receipts are added last, so the
    // 300 rows go into the tables as those steps leave them. backupThenRestore counts on that 300,
    // and backupOfAnOpenDatabase on 301 after one more row.
    QVERIFY(CreateEntryDatabase(kReceipts));
    QVERIFY(CreateEntryDatabase(kExpenses));
    for (const QString& label : UpgradeStepLabels())
        QVERIFY(RunUpgradeStep(label));
    addReceipts(kReceipts, 300, 2023);
    // The accented letters are single bytes, 0xC9 and 0xE9, which are not valid UTF-8 here. A copy
    // that decoded and encoded the text again would change them, and the byte comparisons would
    // show it.
    pvtest::writeBytes(DataDir::file(QStringLiteral("CHARGES.TXT")),
                       QByteArray("Eau\r\n\xc9lectricit\xe9\r\n"));
    pvtest::writeBytes(DataDir::file(QStringLiteral("PROPRIET.DTA")),
                       QByteArray("01DUPONT Jean                    \r\n"));
    pvtest::writeBytes(DataDir::file(QStringLiteral("PV.INI")),
                       QByteArray("[Pravelle]\r\nVersion=Version 2.64\r\n"));
    // The extension is not one that ListDataFiles picks up, so this file must be absent from a set
    // and must stay in the data folder through a restore.
    pvtest::writeBytes(DataDir::file(QStringLiteral("notes.doc")), QByteArray("pas une donnée"));
}

// Made once, then copied: the databases written through the program cost a
// sync at each step.
void makeDataFiles()
{
    // Both statics last for the whole run: the first call builds the files, and later calls only
    // copy them, so a test can change its own copies without touching the originals.
    static QTemporaryDir made;
    static bool built = false;
    const QString here = QDir::currentPath();
    if (!built) {
        // The helpers called by buildDataFiles write relative to the current directory, so it is
        // moved to the shared folder. It must be moved back before the copy loop, or DataDir::file
        // would name the source folder instead of the caller's data folder.
        QDir::setCurrent(made.path());
        buildDataFiles();
        QDir::setCurrent(here);
        built = true;
    }
    // QFile::copy does not overwrite, so the data folder must not yet hold files of these names
    // when this is called.
    for (const QString& name : QDir(made.path()).entryList(QDir::Files))
        QVERIFY(QFile::copy(QDir(made.path()).filePath(name), DataDir::file(name)));
}

// Keyed by name, so two folders compare equal whatever the order of the names passed in, as with
// replaced.keys() in backupThenRestore.
QHash<QString, QByteArray> contents(const QString& folder, const QStringList& names)
{
    QHash<QString, QByteArray> out;
    for (const QString& name : names)
        out.insert(name, pvtest::readBytes(QDir(folder).filePath(name)));
    return out;
}

// Hidden entries and folders are listed too, so a temporary folder or a dotted file left behind
// makes a comparison fail. The order is by character code, with capitals first: "RECETTES.MDB"
// comes before "notes.doc", and the expected lists are written that way.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// The rows of every table of a database file, read by SQLite, and its check.
QString databaseDump(const QString& path)
{
    // Opened read-only, so that looking at a copy cannot alter it. SQLite can hand back a handle
    // even when opening fails, hence the close on the error path as well.
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return QStringLiteral("cannot open");
    }
    QString out;
    // Appends one line per row, with a bar after each column. A statement that cannot be prepared
    // leaves s null, and then the loop adds nothing and finalizing is a no-op.
    auto run = [&](const char* sql) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) {
            // A NULL column gives a null pointer, which becomes an empty string, so NULL and empty
            // text look the same in the dump.
            for (int i = 0; i < sqlite3_column_count(s); ++i)
                out += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i))) +
                       u'|';
            out += u'\n';
        }
        sqlite3_finalize(s);
    };
    // A sound database starts the dump with "ok|". The schema and the rows are sorted, so two
    // files that hold the same data in a different page order still give the same text.
    run("PRAGMA integrity_check");
    run("SELECT type, name, sql FROM sqlite_master ORDER BY name");
    run("SELECT * FROM recettes ORDER BY cleunik");
    sqlite3_close(db);
    return out;
}

// Write, sync and dropCache receive a bare descriptor, so the file's path is read back from the
// Linux /proc links. That lets the same marker serve for these calls and for those that take a
// path.
QString pathOfDescriptor(int fd)
{
    return QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
}

// A disk on which one call fails for the files whose path holds `marker`.
class FailingDevice : public FileDevice
{
public:
    // Keep: no second name, no new file (the copy of a replaced file fails);
    // Medium: what reached the medium differs from what the cache held, seen
    // once the cache is dropped.
    enum Call { Write, Sync, Rename, Garble, Keep, Medium };
    // The marker is matched as a substring of the path, so "INVENTAIRE" also catches a temporary
    // whose name contains it. The errnum is used only by the calls that report failure; Garble and
    // Medium succeed in appearance, and the tests pass 0 for them.
    FailingDevice(const QString& marker, Call call, int errnum)
        : m_marker(marker), m_call(call), m_errnum(errnum)
    {
    }
    // Fails like the system call, with -1 and errno, so the code under test turns the errno into
    // its own message: ENOSPC ends up as "disque plein".
    qint64 write(int fd, const char* data, qint64 size) override
    {
        if (m_call == Write && pathOfDescriptor(fd).contains(m_marker))
            return fail();
        if (m_call == Garble && pathOfDescriptor(fd).contains(m_marker)) {
            // Says all went well, but one byte reaches the disk wrong.
            QByteArray wrong(data, size);
            // One bit of the first byte is flipped, so the "E" of "Eau" is written as "e". The
            // size and the return value are those of a good write, which leaves reading the copy
            // back as the way to notice. At least one byte must be written.
            wrong[0] = char(wrong[0] ^ 0x20);
            return FileDevice::write(fd, wrong.constData(), size);
        }
        return FileDevice::write(fd, data, size);
    }
    // Lets the writes through and fails at the sync, the case of a disk that accepts data but
    // cannot store it.
    int sync(int fd) override
    {
        if (m_call == Sync && pathOfDescriptor(fd).contains(m_marker))
            return fail();
        return FileDevice::sync(fd);
    }
    int rename(const QByteArray& from, const QByteArray& to) override
    {
        // The marker is looked for in the destination, not the source. Because of the short
        // circuit, the counter moves only for matching renames. After failAfter(3) it reads 3, 2,
        // 1 and lets them pass, then 0 fails, and it stays below zero so later matching renames
        // fail too. Without failAfter the first matching one fails.
        if (m_call == Rename && QFile::decodeName(to).contains(m_marker) && m_renames-- <= 0)
            return fail();
        return FileDevice::rename(from, to);
    }
    // Creating a new file and making a link must both fail for Keep: if just one did, a replaced
    // file could still be kept by the other way.
    int createNew(const QByteArray& path, mode_t mode) override
    {
        if (m_call == Keep && QFile::decodeName(path).contains(m_marker))
            return fail();
        return FileDevice::createNew(path, mode);
    }
    int link(const QByteArray& from, const QByteArray& to) override
    {
        if (m_call == Keep && QFile::decodeName(to).contains(m_marker))
            return fail();
        return FileDevice::link(from, to);
    }
    // Alters the file itself through a second handle, then passes the call on. The bytes written
    // and synced were right, so a check made before the cache is dropped would find nothing wrong.
    int dropCache(int fd) override
    {
        const QString path = pathOfDescriptor(fd);
        if (m_call == Medium && path.contains(m_marker)) {
            QFile f(path);
            // An empty file is left alone, since there is no first byte to flip.
            if (f.open(QIODevice::ReadWrite) && f.size() > 0) {
                const char first = f.read(1).at(0);
                // Reading moved the position to 1, so go back before writing, or the second byte
                // would be overwritten. The QFile closes at the end of this block, which flushes
                // the change before dropCache runs.
                f.seek(0);
                f.write(QByteArray(1, char(first ^ 0x20)));
            }
        }
        return FileDevice::dropCache(fd);
    }
    // The renames to let through before the first that fails.
    void failAfter(int renames) { m_renames = renames; }

private:
    // Sets errno last, just before returning, because looking up the descriptor's path beforehand
    // may have changed it.
    int fail()
    {
        errno = m_errnum;
        return -1;
    }
    QString m_marker;
    Call m_call;
    int m_errnum;
    // Zero means that the first matching rename fails.
    int m_renames = 0;
};

// Gives 64 lower-case hexadecimal digits as text, the form in which the inventory entries hold the
// digest.
QByteArray sha256Hex(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// A backup set made by hand: the files, and an inventory that matches them.
void makeSet(const QString& folder, const QList<std::pair<QString, QByteArray>>& files)
{
    // Does not go through BackUpDataFiles, so a set can hold a file that has no working
    // counterpart, or a name in another case. The set is dated kNow.
    QVERIFY(QDir().mkpath(folder));
    BackupManifest manifest{kNow, {}};
    for (const auto& [name, bytes] : files) {
        pvtest::writeBytes(QDir(folder).filePath(name), bytes);
        // Size and digest come from the bytes passed in, not from the file on the disk, so the
        // inventory describes what was meant to be written.
        manifest.files.append({name, bytes.size(), sha256Hex(bytes)});
    }
    QString why;
    QVERIFY2(WriteManifest(folder, manifest, &why), qPrintable(why));
}

// The inventory of `folder` made again from what it holds now.
void remakeManifest(const QString& folder)
{
    // Keeps the names, their order and the date, and renews just the sizes and digests. After
    // damage to a listed file, the restore then gets past the inventory comparison and has to
    // judge the content itself. The inventory must still be readable and the files it lists must
    // still be there.
    BackupManifest manifest;
    QString why;
    QVERIFY(ReadManifest(folder, &manifest, &why));
    for (ManifestEntry& f : manifest.files) {
        const QByteArray bytes = pvtest::readBytes(QDir(folder).filePath(f.name));
        f.size = bytes.size();
        f.sha256 = sha256Hex(bytes);
    }
    QVERIFY(WriteManifest(folder, manifest, &why));
}

// Nothing of a restore left in the data folder: no copy, no journal.
QString restoreLeftovers(const QString& folder)
{
    // An empty result means nothing was left. Otherwise the names are joined, so a failed QCOMPARE
    // prints what was found. The folder that keeps replaced files does not count as a leftover.
    QStringList found;
    for (const QString& name : filesIn(folder))
        if (name.contains(QStringLiteral(".pvtmp")) || name == RestoreJournalName())
            found << name;
    return found.join(u' ');
}

} // namespace

// Qt Test runs the private slots one by one, and a slot with a matching _data slot once for each
// row. Folders are local to each test, so a test starts without the files of the one before. A
// failed QVERIFY or QCOMPARE written directly in a slot ends that slot.
class TestDataBackup : public QObject
{
    Q_OBJECT

private slots:
    // Pattern after pattern without regard to case, each pattern's files by name.
    void listing()
    {
        // Two of the names differ only by case, so the temporary folder must be on a
        // case-sensitive file system. Both must be listed, next to each other.
        QTemporaryDir dir;
        const QStringList names = {"recettes.mdb", "RECETTES.MDB", "Arcrecet.Mdb",
                                   "PV.INI",       "foncier.txt",  "CHARGES.TXT",
                                   "PROPRIET.DTA", "notes.doc",    "RECETTES.MDB-journal",
                                   ".cache.txt",   "mdb",          "TAUX.DTA.pvtmp-abcdef"};
        for (const QString& name : names)
            pvtest::writeBytes(dir.filePath(name), QByteArray("x"));
        // A folder whose name fits the pattern must not be taken for a data file.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("ANCIEN.MDB")));
        const QList<DataFile> files = ListDataFiles(dir.path());
        QStringList listed;
        for (const DataFile& f : files)
            listed << f.name;
        // Databases come first, then texts, .DTA files and the .INI. Left out are notes.doc, the
        // journal, the hidden .cache.txt, the name "mdb" without a dot and the .pvtmp temporary,
        // whose name contains ".DTA" but does not end with it.
        QCOMPARE(listed, QStringList({"Arcrecet.Mdb", "RECETTES.MDB", "recettes.mdb", "CHARGES.TXT",
                                      "foncier.txt", "PROPRIET.DTA", "PV.INI"}));
    }

    void gridRow()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("recettes.mdb"));
        pvtest::writeBytes(path, QByteArray(1234, 'x'));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // The file must be open for its time to be set. One-digit day, month, hour, minute and
        // second are chosen so that missing leading zeros would show in the row.
        QVERIFY(f.setFileTime(QDateTime(QDate(2024, 3, 9), QTime(8, 5, 7)),
                              QFileDevice::FileModificationTime));
        f.close();
        const QList<DataFile> files = ListDataFiles(dir.path());
        QCOMPARE(files.size(), 1);
        // The row shows the name in capitals although the file is recettes.mdb on the disk, and
        // the size as plain bytes with no unit or separator.
        QCOMPARE(DataFileCells(files.first()),
                 QStringList({QDir(dir.path()).absolutePath() + QStringLiteral("/RECETTES.MDB"),
                              QStringLiteral("09/03/2024 08:05:07"), QStringLiteral("1234")}));
    }

    void removableDrives()
    {
        // Three mount roots are given, one of which does not exist. The missing root is passed
        // over, and the plain file "fichier" is not a drive.
        QTemporaryDir media;
        QDir m(media.path());
        QVERIFY(m.mkpath(QStringLiteral("media/jean/CLE USB")));
        QVERIFY(m.mkpath(QStringLiteral("media/jean/ARCHIVES")));
        QVERIFY(m.mkpath(QStringLiteral("run/media/jean/Disque")));
        pvtest::writeBytes(m.filePath(QStringLiteral("media/jean/fichier")), "x");
        const QList<Drive> drives = RemovableDrives({m.filePath(QStringLiteral("media/jean")),
                                                     m.filePath(QStringLiteral("absent")),
                                                     m.filePath(QStringLiteral("run/media/jean"))});
        // Paths are taken relative to the temporary folder, whose own name changes at each run.
        // Expected are the roots in the order given and the drives by name within each, so
        // ARCHIVES precedes CLE USB although it was made after it.
        QStringList found;
        for (const Drive& d : drives)
            found << d.label + u'=' + QDir(media.path()).relativeFilePath(d.root);
        QCOMPARE(found, QStringList({"ARCHIVES=media/jean/ARCHIVES", "CLE USB=media/jean/CLE USB",
                                     "Disque=run/media/jean/Disque"}));
    }

    // The layout is a small notation read by driveStates: a trailing slash makes a folder under
    // the drive root, a name without one makes a file, "(missing)" leaves the root out and
    // "(loop)" makes it a link to itself.
    void driveStates_data()
    {
        QTest::addColumn<QString>("layout"); // what the drive root is or holds
        QTest::addColumn<int>("drive");      // CheckDrive
        QTest::addColumn<int>("backup");     // FindBackup
        QTest::addColumn<QString>("found");  // folder found
        QTest::addColumn<QString>("message");
        QTest::newRow("backup folder")
            << "SAUVEPV/" << int(DriveState::Ready) << int(DriveState::Ready) << "SAUVEPV"
            << "";
        QTest::newRow("folder in lower case")
            << "sauvepv/" << int(DriveState::Ready) << int(DriveState::Ready) << "sauvepv"
            << "";
        QTest::newRow("no backup folder")
            << "AUTRE/" << int(DriveState::Ready) << int(DriveState::NoBackup) << ""
            << "Aucune sauvegarde n'a été trouvée sur ce lecteur";
        QTest::newRow("a file of that name")
            << "SAUVEPV" << int(DriveState::Ready) << int(DriveState::NoBackup) << ""
            << "Aucune sauvegarde n'a été trouvée sur ce lecteur";
        QTest::newRow("drive gone")
            << "(missing)" << int(DriveState::NotReady) << int(DriveState::NotReady) << ""
            << "Le lecteur n'est pas prêt";
        // Neither absent nor usable: resolving the root fails with too many levels of links, an
        // error that has no message of its own and falls to the general one.
        QTest::newRow("root that loops")
            << "(loop)" << int(DriveState::Unlisted) << int(DriveState::Unlisted) << ""
            << "Erreur non repertoriée";
    }
    void driveStates()
    {
        QFETCH(QString, layout);
        QFETCH(int, drive);
        QFETCH(int, backup);
        QFETCH(QString, found);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QString root = dir.filePath(QStringLiteral("cle"));
        if (layout == QLatin1String("(loop)")) {
            // The link's target is its own path, so following it cannot end.
            QVERIFY(QFile::link(root, root));
        } else if (layout != QLatin1String("(missing)")) {
            QVERIFY(QDir().mkpath(root));
            if (layout.endsWith(u'/'))
                QVERIFY(QDir(root).mkdir(layout.chopped(1)));
            else
                pvtest::writeBytes(QDir(root).filePath(layout), "x");
        }
        // The states are compared as int because the data columns hold them so, which spares
        // registering the enum with Qt's meta types.
        QCOMPARE(int(CheckDrive(root)), drive);
        QString folder;
        const DriveState state = FindBackup(root, &folder);
        QCOMPARE(int(state), backup);
        // Joining an empty name would give the root itself, so the case with no backup is expected
        // as an empty string instead.
        QCOMPARE(folder, found.isEmpty() ? QString() : QDir(root).filePath(found));
        QCOMPARE(DriveStateMessage(state), message);
    }

    // Backed up and restored between two folders: the same bytes come back,
    // the set lists each file with its size and SHA-256, and the working
    // files replaced are kept.
    void backupThenRestore()
    {
        // One long path on purpose: back up, check the set, go on working, restore, check the data
        // folder, then restore once more. Later steps rely on the state left by earlier ones.
        QTemporaryDir drive;
        pvtest::TempDataDir data;
        makeDataFiles();
        const auto before = contents(data.path(), kDataFiles);

        QList<QList<int>> steps;
        // The callback records its three counters at each call: files handled, files copied and
        // the total.
        const CopyReport saved = BackUpDataFiles(ListDataFiles(data.path()), drive.path(), kNow,
                                                 [&](int handled, int copied, int total) {
                                                     steps.append({handled, copied, total});
                                                 });
        QVERIFY2(saved.ok(), qPrintable(saved.failures.join(u'\n')));
        QCOMPARE(saved.copied, kDataFiles.size());
        // One call after each file, starting at 1, with handled and copied equal as long as
        // nothing fails.
        QCOMPARE(steps, QList<QList<int>>({{1, 1, 5}, {2, 2, 5}, {3, 3, 5}, {4, 4, 5}, {5, 5, 5}}));
        const QString folder = QDir(drive.path()).filePath(QStringLiteral("SAUVEPV"));
        QCOMPARE(saved.folder, folder);
        // A first backup has no former set to keep, so SAUVEPV stands alone on the drive with no
        // temporary beside it.
        QCOMPARE(filesIn(drive.path()), QStringList{"SAUVEPV"});
        QCOMPARE(filesIn(folder), QStringList({"CHARGES.TXT", "DEPENSES.MDB", "INVENTAIRE.SHA256",
                                               "PROPRIET.DTA", "PV.INI", "RECETTES.MDB"}));
        QCOMPARE(BackupEndMessage(saved),
                 QStringLiteral("Les sauvegardes se sont effectuées correctement"));
        // Byte for byte, databases included.
        const auto copies = contents(folder, kDataFiles);
        QCOMPARE(copies, before);
        BackupManifest manifest;
        QString why;
        QVERIFY2(ReadManifest(folder, &manifest, &why), qPrintable(why));
        QCOMPARE(manifest.made, kNow);
        QStringList listed;
        for (const ManifestEntry& f : manifest.files) {
            listed << f.name;
            QCOMPARE(f.size, qint64(before[f.name].size()));
            QCOMPARE(f.sha256, sha256Hex(before[f.name]));
        }
        // The inventory follows the order of ListDataFiles, databases first, while filesIn above
        // sorts the same folder by name.
        QCOMPARE(listed, QStringList({"DEPENSES.MDB", "RECETTES.MDB", "CHARGES.TXT", "PROPRIET.DTA",
                                      "PV.INI"}));
        const DriveSets sets = LookAtDrive(drive.path());
        QVERIFY2(sets.current.complete, qPrintable(sets.current.problem));
        QCOMPARE(DriveSetsText(sets),
                 QStringLiteral("Sauvegarde complète du 17/05/2024 à 14:30:05 (5 fichiers)"));

        // Work goes on after the backup, and a crash leaves a journal.
        addReceipts(kReceipts, 5, 2024);
        pvtest::writeBytes(DataDir::file(QStringLiteral("PV.INI")), QByteArray("[Pravelle]\r\n"));
        // SQLite looks for a journal by this very name next to a database, so one left in place
        // could be applied to the restored file. It is written after addReceipts has closed the
        // database, and nothing opens the database again before the restore.
        pvtest::writeBytes(DataDir::file(kReceipts + QStringLiteral("-journal")),
                           QByteArray("journal"));
        // The state just before the restore, journal included. The folder of kept files must hold
        // exactly these bytes under the same names.
        const auto replaced =
            contents(data.path(), kDataFiles + QStringList{kReceipts + "-journal"});

        steps.clear();
        const CopyReport restored =
            RestoreDataFiles(folder, data.path(), kNow, [&](int handled, int copied, int total) {
                steps.append({handled, copied, total});
            });
        QVERIFY2(restored.ok(), qPrintable(restored.failures.join(u'\n')));
        QCOMPARE(restored.copied, kDataFiles.size());
        // The restore reports once more than there are files. Only the number of calls and the
        // last one, {5, 5, 5}, are fixed here.
        QCOMPARE(steps.size(), kDataFiles.size() + 1);
        QCOMPARE(steps.last(), QList<int>({5, 5, 5}));
        QCOMPARE(contents(data.path(), kDataFiles), copies);
        // The journal belonged to the replaced file: kept with it, gone from the data.
        QVERIFY(!QFile::exists(DataDir::file(kReceipts + QStringLiteral("-journal"))));
        // The folder is named from the time passed in: 17 May 2024 at 14:30:05 gives
        // 20240517-143005.
        const QString kept = data.file(QStringLiteral("AVANT-RESTAURATION-20240517-143005"));
        QCOMPARE(restored.folder, kept);
        QCOMPARE(contents(kept, replaced.keys()), replaced);
        // The full listing also proves that no temporary copy or restore journal remains, and that
        // notes.doc, which is not in the set, was left in place.
        QCOMPARE(filesIn(data.path()),
                 QStringList({"AVANT-RESTAURATION-20240517-143005", "CHARGES.TXT", "DEPENSES.MDB",
                              "PROPRIET.DTA", "PV.INI", "RECETTES.MDB", "notes.doc"}));
        // Only the start is compared, since the message goes on with a path inside the temporary
        // folder.
        QVERIFY(RestoreEndMessage(restored).startsWith(
            QStringLiteral("La restauration s'est effectuée correctement\n\nLes fichiers remplacés "
                           "ont été conservés dans le dossier ")));
        // The program opens the restored databases, with the receipts of the backup.
        auto db = Database::open(kReceipts, nullptr);
        // Opening through the program's own class shows that the file is usable, not merely
        // identical. The count must be 300: the 5 receipts added after the backup are gone.
        QVERIFY(db);
        auto rs = db->openQuery(QStringLiteral("SELECT * FROM recettes"), {}, nullptr);
        QCOMPARE(rs->recordCount(), 300);
        // The record set is released before the database it reads from, and both before the next
        // restore replaces the file under them.
        rs.reset();
        db.reset();

        // A second restore in the same second keeps its own folder.
        const CopyReport again = RestoreDataFiles(folder, data.path(), kNow);
        QVERIFY(again.ok());
        // The same time gives the same folder name, so the second restore adds "-2" rather than
        // mixing its files with those kept by the first.
        QCOMPARE(again.folder, kept + QStringLiteral("-2"));
    }

    // The program may hold the database open with changes not yet committed:
    // the copy holds what was committed, whole.
    void backupOfAnOpenDatabase()
    {
        QTemporaryDir drive;
        pvtest::TempDataDir data;
        makeDataFiles();
        auto db = Database::open(kReceipts, nullptr);
        QVERIFY(db);
        // Stays open across the backup: the row added below is written but not committed when the
        // copy is made.
        Database::Transaction pending(*db);
        auto rs = db->openTable(QStringLiteral("recettes"), nullptr);
        QVERIFY(rs->addNew());
        rs->setValue(QStringLiteral("code"), QStringLiteral("Z9"));
        QVERIFY(rs->update());
        // Read through SQLite rather than as raw bytes. On POSIX systems, closing another
        // descriptor of a file drops the locks this process holds on it, and the pending
        // transaction needs its lock. A separate SQLite connection sees committed rows only.
        const QString committed = databaseDump(DataDir::file(kReceipts));
        // Runs in the same process as the open transaction, so a backup that opened and closed the
        // database file carelessly could release the lock SQLite holds. The commit further down
        // checks that this did not happen.
        const CopyReport saved = BackUpDataFiles(ListDataFiles(data.path()), drive.path(), kNow);
        QVERIFY2(saved.ok(), qPrintable(saved.failures.join(u'\n')));
        QCOMPARE(databaseDump(QDir(saved.folder).filePath(kReceipts)), committed);
        // The program's connection still holds its lock: its commit goes through.
        QVERIFY(pending.commit());
        // The 300 rows from makeDataFiles and the one that was pending during the backup.
        QCOMPARE(Database::open(kReceipts, nullptr)
                     ->openQuery(QStringLiteral("SELECT * FROM recettes"), {}, nullptr)
                     ->recordCount(),
                 301);
    }

    // A database left by a crash in the middle of a write, its journal beside
    // it, is not whole without that journal: no set is made.
    void backupRefusesAnInterruptedDatabase()
    {
        QTemporaryDir drive;
        QTemporaryDir crash;
        pvtest::TempDataDir data;
        makeDataFiles();
        {
            // Raw SQLite is used here to stop in the middle of a transaction with pages already
            // written to the file, a state that the program's own classes are not asked to
            // produce.
            sqlite3* db = nullptr;
            QVERIFY(sqlite3_open_v2(QFile::encodeName(DataDir::file(kReceipts)).constData(), &db,
                                    SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK);
            // A cache of one page: the change reaches the file before the commit.
            sqlite3_exec(db, "PRAGMA cache_size = 1; BEGIN; UPDATE recettes SET comment = 'x'",
                         nullptr, nullptr, nullptr);
            // Makes sure that the change really started: without a journal there would be no
            // interruption to test.
            QVERIFY(QFile::exists(DataDir::file(kReceipts + QStringLiteral("-journal"))));
            // Copied while the transaction is open, so the pair is what a crash at this moment
            // would leave: a partly changed database and the journal that can undo it.
            for (const QString& name : {kReceipts, kReceipts + QStringLiteral("-journal")})
                QVERIFY(QFile::copy(DataDir::file(name), crash.filePath(name)));
            // Undoes the change and closes the connection, so that no handle is on the file when
            // the loop below swaps in the crash copies.
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
        for (const QString& name : {kReceipts, kReceipts + QStringLiteral("-journal")}) {
            // QFile::copy refuses an existing target, so the old file goes first. The journal is
            // normally gone already after the rollback, and the result of the removal is not
            // checked for that reason.
            QFile::remove(DataDir::file(name));
            QVERIFY(QFile::copy(crash.filePath(name), DataDir::file(name)));
        }
        // Taken before the backup, to show that it neither applies nor deletes the journal.
        const auto working =
            contents(data.path(), {kReceipts, kReceipts + QStringLiteral("-journal")});
        const CopyReport saved = BackUpDataFiles(ListDataFiles(data.path()), drive.path(), kNow);
        // One unusable file stops the set as a whole: the other four are not saved on their own,
        // and the drive stays empty.
        QCOMPARE(saved.copied, 0);
        QCOMPARE(saved.failures.size(), 1);
        QVERIFY2(saved.failures.first().startsWith(
                     QStringLiteral("RECETTES.MDB : une écriture interrompue")),
                 qPrintable(saved.failures.first()));
        QCOMPARE(filesIn(drive.path()), QStringList());
        // Left as it is, journal included, for the start-up check to settle.
        QCOMPARE(contents(data.path(), {kReceipts, kReceipts + QStringLiteral("-journal")}),
                 working);
    }

    // A ".mdb" file that holds no database of ours is saved byte for byte
    // beside the real databases, and restored so.
    void backupOfAFileThatIsNoDatabase_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty file") << QByteArray();
        // The length is given because the text contains a zero byte: 15 characters, the zero and
        // two more bytes make 18. Without it the array would stop after 15.
        QTest::newRow("another program's file") << QByteArray("Standard Jet DB\0\x01\x02", 18);
    }
    void backupOfAFileThatIsNoDatabase()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir drive;
        pvtest::TempDataDir data;
        makeDataFiles();
        // The name matters: an empty ANCIEN.MDB is accepted as a stranger's file, while an empty
        // RECETTES.MDB is refused as a damaged file of ours, as backupRefusesADamagedWorkingFile
        // shows.
        const QString name = QStringLiteral("ANCIEN.MDB");
        pvtest::writeBytes(DataDir::file(name), bytes);
        const CopyReport saved = BackUpDataFiles(ListDataFiles(data.path()), drive.path(), kNow);
        QVERIFY2(saved.ok(), qPrintable(saved.failures.join(u'\n')));
        QCOMPARE(saved.copied, kDataFiles.size() + 1);
        QCOMPARE(pvtest::readBytes(QDir(saved.folder).filePath(name)), bytes);
        // The working file is removed so that its return can only come from the restore.
        QVERIFY(QFile::remove(DataDir::file(name)));
        const CopyReport restored = RestoreDataFiles(saved.folder, data.path(), kNow);
        QVERIFY2(restored.ok(), qPrintable(restored.failures.join(u'\n')));
        QCOMPARE(pvtest::readBytes(DataDir::file(name)), bytes);
    }

    // A file that cannot be copied, or a set that cannot be put in place,
    // fails the backup: it is named, and the drive keeps the set it had,
    // whole, with nothing of the new one beside it.
    void backupWithAFailingFile_data()
    {
        // The marker picks the file by part of its path, the call says which operation misbehaves,
        // and the failure is the expected start of the message.
        QTest::addColumn<QString>("marker");
        QTest::addColumn<int>("call");
        QTest::addColumn<int>("errnum");
        QTest::addColumn<QString>("failure");
        QTest::newRow("text file, disk full") << "PROPRIET.DTA" << int(FailingDevice::Write)
                                              << ENOSPC << "PROPRIET.DTA : disque plein";
        QTest::newRow("text file, written wrong")
            << "CHARGES.TXT" << int(FailingDevice::Garble) << 0
            << "CHARGES.TXT : la copie relue diffère de l'original";
        // Passes when read from the cache and differs once the cache is dropped, so it fails only
        // if the copy is checked against the medium itself.
        QTest::newRow("database, the medium holds other bytes than the cache")
            << "RECETTES.MDB" << int(FailingDevice::Medium) << 0
            << "RECETTES.MDB : la copie relue diffère de l'original";
        QTest::newRow("text file, sync fails")
            << "PV.INI" << int(FailingDevice::Sync) << EIO
            << "PV.INI : erreur de lecture ou d'écriture du disque";
        QTest::newRow("database, sync fails") << "RECETTES.MDB" << int(FailingDevice::Sync)
                                              << ENOSPC << "RECETTES.MDB : disque plein";
        QTest::newRow("inventory not written")
            << "INVENTAIRE" << int(FailingDevice::Write) << ENOSPC << "INVENTAIRE.SHA256 : ";
        // The rename that fails is the one that would move the current set aside under this name.
        // The new set is complete by then, and the former one must still be found as SAUVEPV.
        QTest::newRow("set not put in place")
            << "SAUVEPV-PRECEDENTE" << int(FailingDevice::Rename) << EACCES
            << "SAUVEPV : la nouvelle sauvegarde n'a pas pu prendre la place de l'ancienne : "
               "accès refusé";
    }
    void backupWithAFailingFile()
    {
        QFETCH(QString, marker);
        QFETCH(int, call);
        QFETCH(int, errnum);
        QFETCH(QString, failure);
        QTemporaryDir drive;
        pvtest::TempDataDir data;
        makeDataFiles();
        const QString folder = QDir(drive.path()).filePath(QStringLiteral("SAUVEPV"));
        // A sound backup first, on the ordinary disk, so that there is a set to lose.
        QVERIFY(BackUpDataFiles(ListDataFiles(data.path()), drive.path(), kNow).ok());
        const auto former = contents(folder, kDataFiles);
        const QStringList formerFiles = filesIn(folder);
        // Three working files now differ from the former set, so a set replaced even in part would
        // show in the comparison with former.
        addReceipts(kReceipts, 2, 2024);
        pvtest::writeBytes(DataDir::file(QStringLiteral("PROPRIET.DTA")), "02MARTIN\r\n");
        pvtest::writeBytes(DataDir::file(QStringLiteral("PV.INI")), "[Pravelle]\r\n");
        const auto working = contents(data.path(), kDataFiles);

        FailingDevice device(marker, FailingDevice::Call(call), errnum);
        CopyReport saved;
        {
            // The failing device is in force for this block only, and the device object is
            // declared outside it so that it outlives its use. The checks below read the ordinary
            // disk.
            ScopedFileDevice failing(device);
            // Dated a day later: had the new set taken the place of the old one, the message below
            // would say 18/05/2024 instead of 17/05/2024.
            saved = BackUpDataFiles(ListDataFiles(data.path()), drive.path(), kNow.addDays(1));
        }
        QCOMPARE(saved.copied, 0);
        // A single line is expected, the file at fault, even though the whole backup is given up.
        QCOMPARE(saved.failures.size(), 1);
        QVERIFY2(saved.failures.first().startsWith(failure), qPrintable(saved.failures.first()));
        const QString message = BackupEndMessage(saved);
        QVERIFY2(
            message.startsWith(QStringLiteral("L'un des fichiers n'a pas pu être sauvegardé\n\n") +
                               saved.failures.first() +
                               QStringLiteral("\n\nLa nouvelle sauvegarde n'a pas été mise "
                                              "en place. Le support garde ce qu'il avait : "
                                              "Sauvegarde complète du 17/05/2024 à "
                                              "14:30:05")),
            qPrintable(message));
        // Neither a temporary folder nor a SAUVEPV-PRECEDENTE: a backup that fails must not shift
        // the sets on the drive.
        QCOMPARE(filesIn(drive.path()), QStringList{"SAUVEPV"});
        QCOMPARE(filesIn(folder), formerFiles);
        QCOMPARE(contents(folder, kDataFiles), former);
        QCOMPARE(contents(data.path(), kDataFiles), working);
    }

    // A drive that is full or read-only: the files are named, the working
    // files untouched, and nothing is left on the drive.
    void backupToAFullOrReadOnlyDrive_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("folderMade");
        QTest::addColumn<QString>("reason");
        QTest::newRow("full") << false << true << "disque plein";
        QTest::newRow("read-only")
            << true << true << "ne peut pas être créé : disque en lecture seule";
        QTest::newRow("read-only, no backup folder yet")
            << true << false << "ne peut pas être créé : disque en lecture seule";
    }
    void backupToAFullOrReadOnlyDrive()
    {
        QFETCH(bool, readOnly);
        QFETCH(bool, folderMade);
        QFETCH(QString, reason);
        // A small disk of its own is needed to meet the real errors of the system. Where one
        // cannot be made, the test is skipped with the reason instead of failing.
        pvtest::SmallDisk drive(256);
        if (!drive.ok())
            QSKIP(qPrintable(drive.whyNot()));
        // Made after the small disk, so that the data folder in force for makeDataFiles is this
        // one and not the drive.
        pvtest::TempDataDir data;
        makeDataFiles();
        if (folderMade)
            QVERIFY(QDir(drive.path()).mkdir(QStringLiteral("SAUVEPV")));
        // The backup folder has to be made before this point, as neither a full nor a read-only
        // disk can be relied on to take it.
        if (readOnly)
            QVERIFY(drive.setReadOnly(true));
        else
            drive.fill();
        // Listed once the disk is full or read-only, so whatever was put there to fill it belongs
        // to the expected state.
        const QStringList onDrive = filesIn(drive.path());
        const auto working = contents(data.path(), kDataFiles);
        const CopyReport saved = BackUpDataFiles(ListDataFiles(data.path()), drive.path(), kNow);
        // Writing is allowed again before the checks, because a check that fails leaves the
        // function at once.
        if (readOnly)
            QVERIFY(drive.setReadOnly(false));
        QCOMPARE(saved.copied, 0);
        QVERIFY(!saved.ok());
        // The number of lines is left open, but each must give the reason: a full disk may be met
        // file by file, a read-only one already at the folder.
        for (const QString& line : saved.failures)
            QVERIFY2(line.contains(reason), qPrintable(line));
        // The databases head the list and DEPENSES.MDB is the first of them, so it is the first
        // file for which a full disk runs out of room.
        if (!readOnly)
            QVERIFY(saved.failures.first().startsWith(QStringLiteral("DEPENSES.MDB : ")));
        QCOMPARE(contents(data.path(), kDataFiles), working);
        QCOMPARE(filesIn(drive.path()), onDrive);
    }

    // Temporaries an interrupted backup left on the drive, of our own
    // pattern only, are removed by the next backup.
    void leftoversOfAnInterruptedBackup()
    {
        QTemporaryDir drive;
        pvtest::TempDataDir data;
        makeDataFiles();
        const QDir root(drive.path());
        QVERIFY(root.mkpath(QStringLiteral("SAUVEPV")));
        QVERIFY(root.mkpath(QStringLiteral("SAUVEPV.pvtmp-Xy12ab")));
        // Same ending as our temporaries, but a base name that is not ours: it must survive. The
        // folder named after SAUVEPV above it must go.
        QVERIFY(root.mkpath(QStringLiteral("photos.pvtmp-Xy12ab")));
        pvtest::writeBytes(root.filePath(QStringLiteral("SAUVEPV.pvtmp-Xy12ab/RECETTES.MDB")),
                           QByteArray(5000, 'x'));
        pvtest::writeBytes(root.filePath(QStringLiteral("SAUVEPV/RECETTES.MDB.pvtmp-Ab12cD")),
                           QByteArray(5000, 'x'));
        // Resembles a temporary without being one of ours, so it must be kept and must follow its
        // folder when that becomes the previous set.
        pvtest::writeBytes(root.filePath(QStringLiteral("SAUVEPV/notes.pvtmp-mine")), "à moi");
        const CopyReport saved = BackUpDataFiles(ListDataFiles(data.path()), drive.path(), kNow);
        QVERIFY2(saved.ok(), qPrintable(saved.failures.join(u'\n')));
        // The folder that had no inventory is the previous one now, without our leftovers.
        QCOMPARE(filesIn(drive.path()),
                 QStringList({"SAUVEPV", "SAUVEPV-PRECEDENTE", "photos.pvtmp-Xy12ab"}));
        // RECETTES.MDB.pvtmp-Ab12cD, which lay in the same folder, has been removed; the other
        // file has moved along with the folder.
        QCOMPARE(filesIn(root.filePath(QStringLiteral("SAUVEPV-PRECEDENTE"))),
                 QStringList{"notes.pvtmp-mine"});
    }

    // Copies keep the rights of their originals, whatever the umask.
    void copiesKeepTheRights()
    {
        QTemporaryDir drive;
        pvtest::TempDataDir data;
        makeDataFiles();
        // Keeps the nine permission bits and drops the file type. A failed stat gives -1, which
        // equals no mode, so a missing file fails the comparison.
        const auto modeOf = [](const QString& path) {
            struct stat st;
            return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777)
                                                                         : -1;
        };
        // With a umask of 0 a new file gets whatever mode is asked for, so 0640 and 0600 on the
        // copies must come from the originals and not from the mask. The call returns the former
        // mask, which is process-wide and is put back after the restore.
        const mode_t umask = ::umask(0);
        QCOMPARE(::chmod(QFile::encodeName(DataDir::file("PROPRIET.DTA")).constData(), 0640), 0);
        QCOMPARE(::chmod(QFile::encodeName(DataDir::file(kReceipts)).constData(), 0600), 0);
        const CopyReport saved = BackUpDataFiles(ListDataFiles(data.path()), drive.path(), kNow);
        QVERIFY(saved.ok());
        QCOMPARE(modeOf(QDir(saved.folder).filePath("PROPRIET.DTA")), 0640);
        QCOMPARE(modeOf(QDir(saved.folder).filePath(kReceipts)), 0600);
        // A restore keeps the rights of the working file it replaces.
        QCOMPARE(::chmod(QFile::encodeName(DataDir::file("PROPRIET.DTA")).constData(), 0644), 0);
        // The copy in the set has mode 0640 and the working file now has 0644. The result must be
        // 0644, which shows that the rights come from the file being replaced.
        const CopyReport restored = RestoreDataFiles(saved.folder, data.path(), kNow);
        ::umask(umask);
        QVERIFY(restored.ok());
        QCOMPARE(modeOf(DataDir::file("PROPRIET.DTA")), 0644);
    }

    // The set a backup replaces is kept as the previous one; the set before
    // it goes. A damaged current set is refused, and the previous one serves.
    void previousSet()
    {
        // Three backups a day apart with receipts added in between. After the second, the previous
        // set is the first; after the third it is the second, and the first is gone from the
        // drive.
        QTemporaryDir drive;
        pvtest::TempDataDir data;
        makeDataFiles();
        QVERIFY(BackUpDataFiles(ListDataFiles(data.path()), drive.path(), kNow).ok());
        // Read from the data folder before the receipts change, so it stands for what the first
        // backup saved.
        const auto first = contents(data.path(), kDataFiles);
        addReceipts(kReceipts, 3, 2024);
        QVERIFY(BackUpDataFiles(ListDataFiles(data.path()), drive.path(), kNow.addDays(1)).ok());
        const auto second = contents(data.path(), kDataFiles);
        const QString previous = QDir(drive.path()).filePath(QStringLiteral("SAUVEPV-PRECEDENTE"));
        QCOMPARE(contents(previous, kDataFiles), first);
        addReceipts(kReceipts, 3, 2025);
        QVERIFY(BackUpDataFiles(ListDataFiles(data.path()), drive.path(), kNow.addDays(2)).ok());
        QCOMPARE(filesIn(drive.path()), QStringList({"SAUVEPV", "SAUVEPV-PRECEDENTE"}));
        QCOMPARE(contents(previous, kDataFiles), second);

        // One byte changes on the stick.
        const QString current = QDir(drive.path()).filePath(QStringLiteral("SAUVEPV"));
        QByteArray bytes = pvtest::readBytes(QDir(current).filePath(kReceipts));
        // Flips one bit ten bytes from the end. The size stays right, so the difference can be
        // found only by comparing the digest.
        bytes[bytes.size() - 10] = char(bytes[bytes.size() - 10] ^ 1);
        pvtest::writeBytes(QDir(current).filePath(kReceipts), bytes);
        const auto working = contents(data.path(), kDataFiles);
        const CopyReport refused = RestoreDataFiles(current, data.path(), kNow);
        QCOMPARE(refused.failures,
                 QStringList{"RECETTES.MDB : le contenu diffère de celui qui a été sauvegardé "
                             "(fichier endommagé ou remplacé sur le support)"});
        // Set when the fault lies in the backup. restoreWithAFailingFile expects the opposite for
        // a fault on the data folder's side.
        QVERIFY(refused.setAtFault);
        QCOMPARE(contents(data.path(), kDataFiles), working);
        QCOMPARE(restoreLeftovers(data.path()), QString());
        const DriveSets sets = LookAtDrive(drive.path());
        QVERIFY(sets.previous.complete);
        QCOMPARE(sets.previous.manifest.made, kNow.addDays(1));
        // The folder comes from LookAtDrive, so this follows the way from the sets found on a
        // drive to the one restored.
        const CopyReport restored = RestoreDataFiles(sets.previous.folder, data.path(), kNow);
        QVERIFY2(restored.ok(), qPrintable(restored.failures.join(u'\n')));
        QCOMPARE(contents(data.path(), kDataFiles), second);

        // A set whose file is cut short is seen at once.
        pvtest::writeBytes(QDir(current).filePath(kReceipts), bytes.left(4096));
        // LookAtDrive notices the cut through the size in the inventory: 4096 bytes against the
        // full length. The damaged set bears the date of the third backup, 19 May, and the
        // previous one that of the second, 18 May.
        QCOMPARE(DriveSetsText(LookAtDrive(drive.path())),
                 QStringLiteral("Sauvegarde du 19/05/2024 à 14:30:05 incomplète : RECETTES.MDB : "
                                "4096 octets au lieu de %1 (fichier tronqué ou remplacé)\n"
                                "Sauvegarde précédente complète du 18/05/2024 à 14:30:05 (5 "
                                "fichiers)")
                     .arg(bytes.size()));
    }

    // A set without its inventory (an interrupted or older backup), with a
    // file it does not list, or without a file it lists, is refused whole.
    void restoreRefusesASetThatIsNotWhole_data()
    {
        // The change is a key that the test compares with its own list; a key it does not know
        // would be handled as "a file less".
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("failure");
        QTest::newRow("no inventory")
            << "no inventory"
            << "l'inventaire INVENTAIRE.SHA256 manque (sauvegarde interrompue, ou faite par une "
               "version précédente de Pravelle)";
        QTest::newRow("inventory cut")
            << "inventory cut"
            << "l'inventaire INVENTAIRE.SHA256 est illisible ou incomplet";
        QTest::newRow("a file more") << "a file more"
                                     << "ARCRECET.MDB : fichier qui ne fait pas partie de cette "
                                        "sauvegarde";
        QTest::newRow("a file less") << "a file less"
                                     << "PV.INI : fichier absent de la sauvegarde";
    }
    void restoreRefusesASetThatIsNotWhole()
    {
        QFETCH(QString, change);
        QFETCH(QString, failure);
        QTemporaryDir drive;
        pvtest::TempDataDir data;
        makeDataFiles();
        const CopyReport saved = BackUpDataFiles(ListDataFiles(data.path()), drive.path(), kNow);
        QVERIFY(saved.ok());
        const QDir set(saved.folder);
        const QString inventory = set.filePath(ManifestFileName());
        if (change == "no inventory")
            QVERIFY(QFile::remove(inventory));
        else if (change == "inventory cut")
            pvtest::writeBytes(inventory, pvtest::readBytes(inventory).chopped(8));
        else if (change == "a file more")
            QVERIFY(QFile::copy(set.filePath(kReceipts), set.filePath("ARCRECET.MDB")));
        else
            QVERIFY(QFile::remove(set.filePath("PV.INI")));
        // The working data must differ from the set, or a restore wrongly carried out would leave
        // the same bytes and go unnoticed.
        addReceipts(kReceipts, 2, 2024);
        const QStringList before = filesIn(data.path());
        const auto working = contents(data.path(), kDataFiles);
        const CopyReport restored = RestoreDataFiles(saved.folder, data.path(), kNow);
        // Compared in full: one reason and no follow-up errors about the other files.
        QCOMPARE(restored.failures, QStringList{failure});
        QVERIFY(restored.setAtFault);
        QCOMPARE(restored.copied, 0);
        QCOMPARE(RestoreEndMessage(restored),
                 QStringLiteral("La restauration n'a pas été faite : le dossier de données n'a pas "
                                "été modifié.\n\n") +
                     failure);
        QCOMPARE(filesIn(data.path()), before);
        QCOMPARE(contents(data.path(), kDataFiles), working);
    }

    // A damaged file refuses the whole restore, names the file and the
    // reason, and changes nothing: whether the stick damaged it after the
    // backup (the inventory differs) or the set was made so (the inventory
    // matches; the layout of the file tells).
    void restoreRefusesADamagedFile_data()
    {
        // Each damage is tried twice: with the inventory of the backup, which no longer matches,
        // and with an inventory made again to match, so that the layout check has to find it.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("listed"); // the inventory made again to match
        QTest::addColumn<QString>("reason");
        const QString changed = QStringLiteral("le contenu diffère de celui qui a été sauvegardé");
        const QString cut = QStringLiteral("octets au lieu de");
        // File, damage, and the reason expected once the inventory matches. An empty reason means
        // that the layout check is not expected to object, so that row is left out.
        const QList<QList<QString>> cases = {
            {"RECETTES.MDB", "empty", "fichier vide"},
            {"RECETTES.MDB", "half", "fichier tronqué"},
            {"RECETTES.MDB", "foreign", "base de données d'un autre programme"},
            {"RECETTES.MDB", "other tables", "la table recettes manque"},
            {"RECETTES.MDB", "old format", "ancien format"},
            {"RECETTES.MDB", "page", "le fichier est endommagé"},
            {"PV.INI", "half", "ligne 2 : coupée (fichier tronqué)"},
            {"PROPRIET.DTA", "garbage", "ligne 1 : caractère de commande 0x01"},
            {"PROPRIET.DTA", "half", "ligne 1 : la dernière ligne est coupée (fichier tronqué)"},
            {"CHARGES.TXT", "long line", ""},
        };
        for (const QList<QString>& c : cases) {
            // A damage that keeps the length is reported through the digest, one that changes it
            // through the size. The ten cases give ten rows with the old inventory and nine with a
            // matching one.
            const bool sameSize = c[1] == "page" || c[1] == "garbage" || c[1] == "long line";
            QTest::addRow("%s %s, inventory of the backup", qPrintable(c[0]), qPrintable(c[1]))
                << c[0] << c[1] << false << (sameSize ? changed : cut);
            if (!c[2].isEmpty())
                QTest::addRow("%s %s, inventory matching", qPrintable(c[0]), qPrintable(c[1]))
                    << c[0] << c[1] << true << c[2];
        }
    }
    void restoreRefusesADamagedFile()
    {
        QFETCH(QString, file);
        QFETCH(QString, damage);
        QFETCH(bool, listed);
        QFETCH(QString, reason);
        QTemporaryDir drive;
        pvtest::TempDataDir data;
        makeDataFiles();
        const CopyReport saved = BackUpDataFiles(ListDataFiles(data.path()), drive.path(), kNow);
        QVERIFY(saved.ok());
        const QString copy = QDir(saved.folder).filePath(file);
        const QByteArray bytes = pvtest::readBytes(copy);
        // Removes the copy first, so SQLite starts a new file instead of adding a table to the
        // saved database.
        const auto otherDatabase = [&](const char* sql) {
            QFile::remove(copy);
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(copy).constData(), &db), SQLITE_OK);
            QCOMPARE(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        };
        if (damage == "empty") {
            pvtest::writeBytes(copy, {});
        } else if (damage == "half") {
            // PV.INI is 34 bytes long, so 17 remain: the 12 of "[Pravelle]" with its line end,
            // then "Versi". Hence the expected "ligne 2 : coupée".
            pvtest::writeBytes(copy, bytes.left(bytes.size() / 2));
        } else if (damage == "garbage") {
            QByteArray garbage(bytes.size(), '\0');
            for (qsizetype i = 0; i < garbage.size(); ++i)
                garbage[i] = char(i * 37 + 1);
            pvtest::writeBytes(copy, garbage);
        } else if (damage == "long line") {
            QByteArray longer = bytes;
            // Replaces the carriage return after "Eau", so the first line ends in a bare line
            // feed. Despite the variable's name the length does not change, and the digest is what
            // tells.
            longer[3] = 'x';
            pvtest::writeBytes(copy, longer);
        } else if (damage == "foreign") {
            // The table has the right name, but the file carries no application_id, so it is
            // reported as another program's database: the name of a table is not enough.
            otherDatabase("CREATE TABLE recettes(code, annee, mois)");
        } else if (damage == "other tables") {
            // With this application_id the file is no longer reported as another program's, and
            // the check goes on to the tables, where recettes is missing.
            otherDatabase("PRAGMA application_id = 1347830850; CREATE TABLE t(x)");
        } else if (damage == "old format") {
            // The header contains zero bytes, so its length of 20 is given: 4 bytes, 15 characters
            // and a last zero. The filler brings the file to 4020 bytes.
            pvtest::writeBytes(copy, QByteArray("\0\x01\0\0Standard Jet DB\0", 20) +
                                         QByteArray(4000, 'j'));
        } else {
            // Damages a page inside the database while its size stays the same, so neither the
            // size nor the file's beginning gives it away.
            QVERIFY(pvtest::DamageLastLeaf(copy, QStringLiteral("recettes")));
        }
        // Must come after the damage, since it takes the sizes and digests from the files as they
        // are now.
        if (listed)
            remakeManifest(saved.folder);
        addReceipts(kReceipts, 2, 2024);
        const QStringList before = filesIn(data.path());
        const auto working = contents(data.path(), kDataFiles);
        const CopyReport restored = RestoreDataFiles(saved.folder, data.path(), kNow);
        // A single line naming the damaged file: the other files of the set are sound and must not
        // be mentioned.
        QCOMPARE(restored.failures.size(), 1);
        QVERIFY2(restored.failures.first().startsWith(file + QStringLiteral(" : ")) &&
                     restored.failures.first().contains(reason),
                 qPrintable(restored.failures.first()));
        QVERIFY(restored.setAtFault);
        QCOMPARE(restored.copied, 0);
        QCOMPARE(filesIn(data.path()), before);
        QCOMPARE(contents(data.path(), kDataFiles), working);
    }

    // All or nothing on the side of the data folder too: a working file that
    // may not be replaced, a disk that fills up, a replaced file that cannot
    // be kept, a rename that fails half-way: the working folder is left
    // exactly as it was, and nothing of the restore is left in it.
    void restoreWithAFailingFile_data()
    {
        // The failure column selects both the preparation of the working files and the behaviour
        // of the device.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("reason");
        QTest::newRow("working file marked read-only") << "PROPRIET.DTA"
                                                       << "read-only"
                                                       << "fichier en lecture seule";
        QTest::newRow("data disk full") << "RECETTES.MDB"
                                        << "full"
                                        << "disque plein";
        QTest::newRow("a replaced file cannot be kept")
            << "DEPENSES.MDB"
            << "keep"
            << "le fichier remplacé n'a pas pu être conservé";
        QTest::newRow("a rename fails after two") << "PV.INI"
                                                  << "rename"
                                                  << "accès refusé";
    }
    void restoreWithAFailingFile()
    {
        QFETCH(QString, file);
        QFETCH(QString, failure);
        QFETCH(QString, reason);
        QTemporaryDir drive;
        pvtest::TempDataDir data;
        makeDataFiles();
        const CopyReport saved = BackUpDataFiles(ListDataFiles(data.path()), drive.path(), kNow);
        QVERIFY(saved.ok());
        // Four of the five working files now differ from the set, so a file replaced and not put
        // back shows in the final comparison.
        addReceipts(kReceipts, 2, 2024);
        pvtest::writeBytes(DataDir::file(QStringLiteral("PROPRIET.DTA")), "02MARTIN\r\n");
        pvtest::writeBytes(DataDir::file(QStringLiteral("CHARGES.TXT")), "Gaz\r\n");
        pvtest::writeBytes(DataDir::file(QStringLiteral("PV.INI")), "[Pravelle]\r\n");
        const QStringList before = filesIn(data.path());
        const auto working = contents(data.path(), kDataFiles);
        // The real permission of the file causes this failure. The device is given the marker
        // "(none)" for that row, which matches no path of the test.
        if (failure == "read-only")
            QVERIFY(QFile::setPermissions(DataDir::file(file), QFile::ReadOwner | QFile::ReadUser));

        const QString target = QDir(data.path()).filePath(file);
        // For "full", the marker is the target path followed by .pvtmp, so it hits the temporary
        // in the data folder and not the copy on the drive. For "keep" it is the folder of
        // replaced files. For "rename" it is the destination PV.INI: other files may already be in
        // place by then and have to be put back.
        FailingDevice device(failure == "full"     ? target + QStringLiteral(".pvtmp")
                             : failure == "keep"   ? QStringLiteral("AVANT-RESTAURATION")
                             : failure == "rename" ? QStringLiteral("/PV.INI")
                                                   : QStringLiteral("(none)"),
                             failure == "full"   ? FailingDevice::Write
                             : failure == "keep" ? FailingDevice::Keep
                                                 : FailingDevice::Rename,
                             failure == "full"   ? ENOSPC
                             : failure == "keep" ? EPERM
                                                 : EACCES);
        CopyReport restored;
        {
            ScopedFileDevice failing(device);
            restored = RestoreDataFiles(saved.folder, data.path(), kNow);
        }
        QCOMPARE(restored.failures.size(), 1);
        QVERIFY2(restored.failures.first().startsWith(file + QStringLiteral(" : ")) &&
                     restored.failures.first().contains(reason),
                 qPrintable(restored.failures.first()));
        // The set was sound, so the user must not be told to look for another one.
        QVERIFY(!restored.setAtFault);
        // Nothing remains for the next start to finish: the restore has been undone, not
        // suspended.
        QVERIFY(!restored.pending);
        QCOMPARE(restored.copied, 0);
        QVERIFY(RestoreEndMessage(restored).startsWith(
            QStringLiteral("La restauration n'a pas été faite : le dossier de données n'a pas été "
                           "modifié.\n\n") +
            file + QStringLiteral(" : ")));
        QCOMPARE(contents(data.path(), kDataFiles), working);
        // The folder for the replaced files must be gone too, since nothing was replaced in the
        // end.
        QCOMPARE(filesIn(data.path()), before);
    }

    // A nearly full data disk: the files that would fit are not restored
    // alone; nothing is, and the copies made are removed.
    void restoreOnANearlyFullDisk()
    {
        QTemporaryDir drive;
        // No TempDataDir here: the small disk is itself the data folder, the one that
        // makeDataFiles and DataDir::file write to.
        pvtest::SmallDisk disk(1024);
        if (!disk.ok())
            QSKIP(qPrintable(disk.whyNot()));
        makeDataFiles();
        const CopyReport saved = BackUpDataFiles(ListDataFiles(disk.path()), drive.path(), kNow);
        QVERIFY(saved.ok());
        // The working files are changed before the disk is filled, while there is still room for
        // the new receipts.
        pvtest::writeBytes(DataDir::file(QStringLiteral("PV.INI")), "[Pravelle]\r\n");
        addReceipts(kReceipts, 20, 2024);
        // Room for the small files, not for the receipts.
        disk.fill(64);
        const QStringList before = filesIn(disk.path());
        const auto working = contents(disk.path(), kDataFiles);
        const CopyReport restored = RestoreDataFiles(saved.folder, disk.path(), kNow);
        // The lack of space is met while the copies are being prepared, before a working file is
        // touched, so the smaller files are not replaced either.
        QCOMPARE(restored.failures, QStringList{"RECETTES.MDB : disque plein"});
        QCOMPARE(contents(disk.path(), kDataFiles), working);
        QCOMPARE(filesIn(disk.path()), before);
    }

    // A restore that can neither finish its renames nor record that it
    // undoes them leaves its journal as it was: the next start (or restore)
    // finishes it.
    void restoreFinishedAtTheNextStart()
    {
        QTemporaryDir drive;
        pvtest::TempDataDir data;
        makeDataFiles();
        const CopyReport saved = BackUpDataFiles(ListDataFiles(data.path()), drive.path(), kNow);
        QVERIFY(saved.ok());
        addReceipts(kReceipts, 2, 2024);
        pvtest::writeBytes(DataDir::file(QStringLiteral("PV.INI")), "[Pravelle]\r\nX=1\r\n");
        const QStringList before = filesIn(data.path());
        const auto working = contents(data.path(), kDataFiles);
        // Two files replaced, then every rename into the data folder refused.
        FailingDevice device(data.path() + u'/', FailingDevice::Rename, EIO);
        // The marker is the data folder with a slash, so renames into it count wherever they land.
        // Three pass; the fourth and those after it fail, and with them the attempt to record that
        // the restore is being undone.
        device.failAfter(3); // the journal, and two working files
        CopyReport restored;
        {
            ScopedFileDevice failing(device);
            restored = RestoreDataFiles(saved.folder, data.path(), kNow);
        }
        QVERIFY(restored.pending);
        QVERIFY2(RestoreEndMessage(restored).startsWith(
                     QStringLiteral("La restauration a été interrompue\n\n")),
                 qPrintable(RestoreEndMessage(restored)));
        // The journal is what the next start works from, so it must survive the failure, unlike in
        // the restores that are undone.
        QVERIFY(QFile::exists(data.file(RestoreJournalName())));
        // Run on the ordinary disk, as a later start would be. An empty text means success.
        QCOMPARE(FinishInterruptedRestore(data.path()), QString());
        // The restore is carried through to the set's files, not rolled back: two working files
        // had already been replaced.
        QCOMPARE(contents(data.path(), kDataFiles), contents(saved.folder, kDataFiles));
        QCOMPARE(restoreLeftovers(data.path()), QString());
        QStringList after = before + QStringList{"AVANT-RESTAURATION-20240517-143005"};
        // The added folder belongs at the front, so the list is sorted again to match the order by
        // name that filesIn gives.
        after.sort();
        QCOMPARE(filesIn(data.path()), after);
        // All the replaced files are kept, both those moved before the interruption and those
        // replaced when it was finished.
        QCOMPARE(contents(data.file("AVANT-RESTAURATION-20240517-143005"), kDataFiles), working);
    }

    // A set of no file restores nothing, and says it went well.
    void restoreOfAnEmptySet()
    {
        QTemporaryDir drive;
        // Backing up an empty folder succeeds and leaves a set whose inventory lists nothing.
        QTemporaryDir empty;
        pvtest::TempDataDir data;
        makeDataFiles();
        const QStringList before = filesIn(data.path());
        QVERIFY(BackUpDataFiles(ListDataFiles(empty.path()), drive.path(), kNow).ok());
        const CopyReport restored = RestoreDataFiles(
            QDir(drive.path()).filePath(QStringLiteral("SAUVEPV")), data.path(), kNow);
        QVERIFY2(restored.ok(), qPrintable(restored.failures.join(u'\n')));
        QCOMPARE(restored.copied, 0);
        // Nothing was replaced, so no folder of kept files is made or named, and the end message
        // stops after its first sentence.
        QCOMPARE(restored.folder, QString());
        QCOMPARE(RestoreEndMessage(restored),
                 QStringLiteral("La restauration s'est effectuée correctement"));
        QCOMPARE(RestoreCounterText(restored.copied),
                 QStringLiteral("0 fichiers ont été restaurés"));
        QCOMPARE(filesIn(data.path()), before);
    }

    // Names compare without regard to case: a set folder of another case is
    // the one used, and a restore replaces the working file whatever its case.
    void namesWithoutCase()
    {
        QTemporaryDir drive;
        pvtest::TempDataDir data;
        makeDataFiles();
        const QString folder = QDir(drive.path()).filePath(QStringLiteral("sauvepv"));
        // Both the folder and the file in it are in lower case, so the next backup has to
        // recognise them as the existing set.
        makeSet(folder, {{QStringLiteral("propriet.dta"), "01ANCIEN\r\n"}});
        const CopyReport saved = BackUpDataFiles(ListDataFiles(data.path()), drive.path(), kNow);
        QVERIFY(saved.ok());
        // The new set takes over the spelling found on the drive. Otherwise a case-sensitive drive
        // would hold both "sauvepv" and "SAUVEPV".
        QCOMPARE(saved.folder, folder);
        QCOMPARE(filesIn(drive.path()), QStringList({"SAUVEPV-PRECEDENTE", "sauvepv"}));
        QCOMPARE(pvtest::readBytes(QDir(folder).filePath(QStringLiteral("PROPRIET.DTA"))),
                 pvtest::readBytes(DataDir::file(QStringLiteral("PROPRIET.DTA"))));

        QVERIFY(QFile::rename(DataDir::file(QStringLiteral("PROPRIET.DTA")),
                              DataDir::file(QStringLiteral("propriet.dta"))));
        // Other content than in the set, so the comparison at the end proves that the file was
        // really replaced.
        pvtest::writeBytes(DataDir::file(QStringLiteral("propriet.dta")), "02MARTIN\r\n");
        const CopyReport restored = RestoreDataFiles(folder, data.path(), kNow);
        QVERIFY2(restored.ok(), qPrintable(restored.failures.join(u'\n')));
        // A second file in capitals would leave two candidates for the same name in the data
        // folder.
        QVERIFY(!QFile::exists(DataDir::file(QStringLiteral("PROPRIET.DTA"))));
        QCOMPARE(pvtest::readBytes(DataDir::file(QStringLiteral("propriet.dta"))),
                 pvtest::readBytes(QDir(folder).filePath(QStringLiteral("PROPRIET.DTA"))));
    }

    // A backup file with no working file of its name comes back under the
    // upper-case name the program opens, not one it would never find.
    void restoreOfAFileMissingFromTheData_data()
    {
        QTest::addColumn<QString>("inBackup");
        QTest::addColumn<QString>("restored");
        QTest::newRow("lower case") << "foncier.txt"
                                    << "FONCIER.TXT";
        QTest::newRow("mixed case, file of another program") << "Ancien.Mdb"
                                                             << "ANCIEN.MDB";
        QTest::newRow("upper case") << "FRS.DTA"
                                    << "FRS.DTA";
    }
    void restoreOfAFileMissingFromTheData()
    {
        QFETCH(QString, inBackup);
        QFETCH(QString, restored);
        QTemporaryDir drive;
        pvtest::TempDataDir data;
        const QString folder = QDir(drive.path()).filePath(QStringLiteral("SAUVEPV"));
        // makeDataFiles is not called in this test: the data folder is empty, so there is no
        // existing spelling to follow.
        makeSet(folder, {{inBackup, "copie\r\n"}});
        const CopyReport report = RestoreDataFiles(folder, data.path(), kNow);
        QVERIFY2(report.ok(), qPrintable(report.failures.join(u'\n')));
        QCOMPARE(report.copied, 1);
        // The restored file is alone: no working file was replaced, hence no folder of kept files.
        QCOMPARE(filesIn(data.path()), QStringList{restored});
        QCOMPARE(pvtest::readBytes(DataDir::file(restored)), QByteArray("copie\r\n"));
    }

    // GESTION.MDB is put back when this version can bring it up at the next
    // start: ours, with its table of steps, and no step it does not know.
    void restoreOfTheManagementFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason"); // empty: restored
        QTest::newRow("made by this version") << "current"
                                              << "";
        QTest::newRow("made by a newer version")
            << "newer"
            << QString::fromUtf8("version plus récente de Pravelle (étape « revision-2031 »");
        QTest::newRow("an entry database under its name")
            << "entry" << QString::fromUtf8("la table etapes manque");
    }
    void restoreOfTheManagementFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir drive, made;
        QByteArray bytes;
        {
            // Lives in this block only. The bytes are taken out before it ends, and the data
            // folder for the restore is made afterwards, so DataDir points to one folder at a
            // time.
            pvtest::TempDataDir source;
            if (kind == "entry") {
                QVERIFY(CreateEntryDatabase(QStringLiteral("DIVERS.MDB")));
                bytes = pvtest::readBytes(DataDir::file(QStringLiteral("DIVERS.MDB")));
            } else {
                // Run in an empty folder, this makes the management file whose bytes are read
                // below.
                QVERIFY(CheckManagementDatabase(kNow).ok());
                if (kind == "newer") {
                    sqlite3* db = nullptr;
                    const QByteArray path = QFile::encodeName(DataDir::file(kManagementFile));
                    QCOMPARE(sqlite3_open(path.constData(), &db), SQLITE_OK);
                    // Records a step that this program does not know, as a file from a newer one
                    // would hold. The restore must refuse it, since it could not be brought up at
                    // the next start.
                    QCOMPARE(sqlite3_exec(db, "INSERT INTO etapes VALUES ('revision-2031', '')",
                                          nullptr, nullptr, nullptr),
                             SQLITE_OK);
                    sqlite3_close(db);
                }
                bytes = pvtest::readBytes(DataDir::file(kManagementFile));
            }
        }
        pvtest::TempDataDir data;
        const QString folder = QDir(drive.path()).filePath(QStringLiteral("SAUVEPV"));
        makeSet(folder, {{kManagementFile, bytes}});
        const CopyReport report = RestoreDataFiles(folder, data.path(), kNow);
        if (reason.isEmpty()) {
            QVERIFY2(report.ok(), qPrintable(report.failures.join(u'\n')));
            // Restored unchanged, and then opened to show that the program accepts it.
            QCOMPARE(pvtest::readBytes(DataDir::file(kManagementFile)), bytes);
            QVERIFY(OpenManagementDatabase(nullptr));
            return;
        }
        QCOMPARE(report.failures.size(), 1);
        QVERIFY2(report.failures[0].startsWith(QStringLiteral("GESTION.MDB : ")) &&
                     report.failures[0].contains(reason),
                 qPrintable(report.failures[0]));
        QCOMPARE(report.copied, 0);
        // A refused file must not appear in the data folder even though no working file was there
        // to protect.
        QVERIFY(!QFile::exists(DataDir::file(kManagementFile)));
    }

    // A working file of ours that is damaged fails the backup before it can
    // push a sound set out of the drive.
    void backupRefusesADamagedWorkingFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("garbage lots")
            << "RESIDENC.DTA" << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10)
            << "RESIDENC.DTA : le fichier de travail est endommagé (ligne 2 : caractère de "
               "commande 0x1a";
        // The line has no end, which is how a file of this kind cut short is recognised.
        QTest::newRow("tenancies cut short")
            << "LOCATAIR.DTA" << QByteArray("A1   MARTIN                         2020/01 99")
            << "LOCATAIR.DTA : le fichier de travail est endommagé (ligne 1 : la dernière ligne "
               "est coupée (fichier tronqué))";
        QTest::newRow("empty receipts") << "RECETTES.MDB" << QByteArray()
                                        << "RECETTES.MDB : le fichier de travail est endommagé "
                                           "(fichier vide)";
        // "SQLite" is not the content to write but a key: the test then builds a real database in
        // place of the working file.
        QTest::newRow("another program's database")
            << "DEPENSES.MDB" << QByteArray("SQLite")
            << "DEPENSES.MDB : le fichier de travail est endommagé (base de données d'un autre "
               "programme)";
    }
    void backupRefusesADamagedWorkingFile()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QTemporaryDir drive;
        pvtest::TempDataDir data;
        makeDataFiles();
        // A good set is put on the drive while the working files are still sound; it is the one
        // that has to survive.
        QVERIFY(BackUpDataFiles(ListDataFiles(data.path()), drive.path(), kNow).ok());
        const QString folder = QDir(drive.path()).filePath(QStringLiteral("SAUVEPV"));
        const QStringList former = filesIn(folder);
        if (bytes == "SQLite") {
            QFile::remove(DataDir::file(file));
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(DataDir::file(file)).constData(), &db),
                     SQLITE_OK);
            // The table has the expected name but the file lacks the program's mark, so it is
            // refused as another program's database.
            sqlite3_exec(db, "CREATE TABLE depenses(x)", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        } else {
            pvtest::writeBytes(DataDir::file(file), bytes);
        }
        const CopyReport saved =
            BackUpDataFiles(ListDataFiles(data.path()), drive.path(), kNow.addDays(1));
        QCOMPARE(saved.failures.size(), 1);
        QVERIFY2(saved.failures.first().startsWith(reason), qPrintable(saved.failures.first()));
        QCOMPARE(filesIn(drive.path()), QStringList{"SAUVEPV"});
        QCOMPARE(filesIn(folder), former);
        // The current set still bears the first date, although the refused backup was dated a day
        // later.
        QCOMPARE(LookAtDrive(drive.path()).current.manifest.made, kNow);
    }

    // The layouts a restore accepts: what the program writes, and what an
    // editor may leave in the files edited outside it.
    void soundLayouts_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        // A .DTA file may be empty, unlike the receipts database, for which an empty file counts
        // as damage.
        QTest::newRow("empty reference file") << "FRS.DTA" << QByteArray();
        QTest::newRow("lot line without owner") << "RESIDENC.DTA" << QByteArray("A1   3 rue\r\n");
        QTest::newRow("bare line ends") << "CHARGES.TXT" << QByteArray("Eau\nGaz\n");
        // The file starts with a UTF-8 byte order mark and ends without a line end. That is
        // accepted for this last line, while the "Versi" left by halving PV.INI is refused as cut.
        QTest::newRow("settings with a mark, comments, no last line end")
            << "PV.INI" << QByteArray("\xef\xbb\xbf[Pravelle]\r\n; note\r\n\r\nVersion=2.64");
        QTest::newRow("declaration without a last line end")
            << "FONCIER.TXT" << QByteArray("01\tLoyers bruts");
        // The layout is judged by the file's name: 0x01 is refused in PROPRIET.DTA, but in an
        // unknown file nothing is known to be wrong with it.
        QTest::newRow("a file we do not know") << "NOTES.TXT" << QByteArray("\x01\x02", 2);
    }
    void soundLayouts()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QTemporaryDir drive;
        pvtest::TempDataDir data;
        const QString folder = QDir(drive.path()).filePath(QStringLiteral("SAUVEPV"));
        // The inventory matches by construction, so a refusal could only come from the layout
        // check.
        makeSet(folder, {{file, bytes}});
        const CopyReport report = RestoreDataFiles(folder, data.path(), kNow);
        QVERIFY2(report.ok(), qPrintable(report.failures.join(u'\n')));
        QCOMPARE(pvtest::readBytes(DataDir::file(file)), bytes);
    }

    void texts()
    {
        QCOMPARE(BackupCounterText(9), QStringLiteral("9 fichiers ont été sauvegardés"));
        QVERIFY(RestoreConfirmationText().startsWith(
            QStringLiteral("La restauration remplace les fichiers du dossier de données")));
        // A default-made set description stands for a drive on which no set was found.
        QCOMPARE(BackupSetText({}), QStringLiteral("Aucune sauvegarde sur ce support"));
    }
};

// The class is declared in a .cpp file, so the moc output has to be included after it: without it
// the Q_OBJECT functions would be undefined at link time.
PV_TEST_MAIN(TestDataBackup)
#include "tst_databackup.moc"
