/*
 * Backs up a data directory to a SAUVEPV folder on a drive, restores it, and checks what ends up
 * on disk and what the user is told. A typical test creates a TempDataDir, fills it with
 * makeDataFiles, calls BackUpDataFiles or RestoreDataFiles, then compares file bytes through
 * contents and database rows through databaseDump. The temporary data directory has to exist
 * before makeDataFiles runs, because bare file names are resolved against the current data
 * directory. Failures are produced by a FailingDevice put in force by a ScopedFileDevice around a
 * single call, so the checks that follow work on the normal disk.
 */
#include "TestSupport.h"

#include "store/DataBackup.h"
#include "store/DataDir.h"
#include "store/Database.h"
#include "store/DiskFiles.h"
#include "store/EntryDatabases.h"

#include <QDir>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>

using namespace pv;

namespace {

// The upper-case names matter: the tests tell databases from plain files by a case-sensitive
// ".MDB" ending, and compare the two kinds differently.
const QString kReceipts = QStringLiteral("RECETTES.MDB");
const QString kExpenses = QStringLiteral("DEPENSES.MDB");

// The data files the tests back up, in the order they are listed.
const QStringList kDataFiles = {kExpenses, kReceipts, QStringLiteral("CHARGES.TXT"),
                                QStringLiteral("PROPRIET.DTA"), QStringLiteral("PV.INI")};

// Row i gets code A(i mod 10), month i mod 12 + 1 and rent 400 + i, so row 13 is A3, month 2, 413.
// A check that fails here returns from this helper only; the calling test goes on, already marked
// as failed.
void addReceipts(const QString& file, int count, int year)
{
    auto db = Database::open(file, nullptr);
    QVERIFY(db);
    auto rs = db->openTable(QStringLiteral("recettes"), nullptr);
    QVERIFY(rs);
    // The rows go in as one transaction, so without the commit at the end none of them would stay
    // in the file.
    Database::Transaction t(*db);
    for (int i = 0; i < count; ++i) {
        QVERIFY(rs->addNew());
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
void makeDataFiles()
{
    // The order counts: both databases must exist before the upgrade steps run, and the steps
    // before addReceipts, which needs the finished recettes table.
    QVERIFY(CreateEntryDatabase(kReceipts));
    QVERIFY(CreateEntryDatabase(kExpenses));
    for (const QString& label : UpgradeStepLabels())
        QVERIFY(RunUpgradeStep(label));
    // These 300 rows are of 2023. Tests that add rows later use 2024, and the number 300 is what a
    // restored database is checked against.
    addReceipts(kReceipts, 300, 2023);
    // The two accented letters are single bytes that are not valid UTF-8, so a copy that decoded
    // and encoded the text again would not match.
    pvtest::writeBytes(DataDir::file(QStringLiteral("CHARGES.TXT")),
                       QByteArray("Eau\r\n\xc9lectricit\xe9\r\n"));
    pvtest::writeBytes(DataDir::file(QStringLiteral("PROPRIET.DTA")),
                       QByteArray("01DUPONT Jean                    \r\n"));
    pvtest::writeBytes(DataDir::file(QStringLiteral("PV.INI")),
                       QByteArray("[Pravelle]\r\nVersion=Version 2.64\r\n"));
    // No listing pattern takes a .doc file, so this one must stay out of the backup and remain in
    // place through a restore.
    pvtest::writeBytes(DataDir::file(QStringLiteral("notes.doc")), QByteArray("pas une donnée"));
}

// Maps each name to its bytes, so one comparison of two maps covers a whole set of files. Files
// outside `names` go unseen, which is why the tests also check filesIn.
QHash<QString, QByteArray> contents(const QString& folder, const QStringList& names)
{
    QHash<QString, QByteArray> out;
    for (const QString& name : names)
        out.insert(name, pvtest::readBytes(QDir(folder).filePath(name)));
    return out;
}

// Hidden files and subfolders are included, so a temporary file left behind or a folder of
// replaced files shows up. The order is case-sensitive, upper case before lower, and a folder that
// does not exist gives an empty list.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// The rows of every table of a database file, read by SQLite, and its check.
QString databaseDump(const QString& path)
{
    sqlite3* db = nullptr;
    // Opened read-only, so that taking a dump does not alter the bytes the tests compare.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        // SQLite may hand back a connection even when opening fails, and it has to be closed all
        // the same.
        sqlite3_close(db);
        return QStringLiteral("cannot open");
    }
    QString out;
    // Appends each column followed by a bar and each row by a line break. A null column yields a
    // null pointer, which becomes an empty text, so nulls and empty texts look alike in the dump.
    auto run = [&](const char* sql) {
        sqlite3_stmt* s = nullptr;
        // If the statement does not prepare, `s` stays null and stepping it returns an error
        // instead of a row. A database without a recettes table therefore just adds nothing for
        // that query.
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(s); ++i)
                out += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i))) +
                       u'|';
            out += u'\n';
        }
        sqlite3_finalize(s);
    };
    // A whole database answers with the single row "ok", so its dump starts with "ok|".
    run("PRAGMA integrity_check");
    // Both queries are sorted, so two files holding the same things give the same text.
    run("SELECT type, name, sql FROM sqlite_master ORDER BY name");
    run("SELECT * FROM recettes ORDER BY cleunik");
    sqlite3_close(db);
    return out;
}

// Write and sync receive only a descriptor. On Linux its entry under /proc/self/fd is a link to
// the open file, which gives the path back.
QString pathOfDescriptor(int fd)
{
    return QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
}

// A disk on which one call fails for the files whose path holds `marker`.
class FailingDevice : public FileDevice
{
public:
    // Write, Sync and Rename report a failure; Garble reports success and leaves wrong data
    // behind.
    enum Call { Write, Sync, Rename, Garble };
    // The marker may match any part of a path, so a plain file name also catches temporary files
    // whose names begin with it. `errnum` has no effect with Garble.
    FailingDevice(const QString& marker, Call call, int errnum)
        : m_marker(marker), m_call(call), m_errnum(errnum)
    {
    }
    // A failing write returns -1 with errno set and puts nothing on the disk. Files without the
    // marker go to the real device.
    qint64 write(int fd, const char* data, qint64 size) override
    {
        if (m_call == Write && pathOfDescriptor(fd).contains(m_marker))
            return fail();
        if (m_call == Garble && pathOfDescriptor(fd).contains(m_marker)) {
            // Says all went well, but one byte reaches the disk wrong.
            QByteArray wrong(data, size);
            // Flipping one bit guarantees a different byte while the size stays the same: "Eau"
            // becomes "eau". Only reading the copy back can reveal it.
            wrong[0] = char(wrong[0] ^ 0x20);
            return FileDevice::write(fd, wrong.constData(), size);
        }
        return FileDevice::write(fd, data, size);
    }
    // Fails after the writes have succeeded, so the data were accepted but cannot be counted on to
    // be on the disk.
    int sync(int fd) override
    {
        if (m_call == Sync && pathOfDescriptor(fd).contains(m_marker))
            return fail();
        return FileDevice::sync(fd);
    }
    // Judged by the target, which is the final name of the file, and not by the name it is moved
    // from.
    int rename(const QByteArray& from, const QByteArray& to) override
    {
        if (m_call == Rename && QFile::decodeName(to).contains(m_marker))
            return fail();
        return FileDevice::rename(from, to);
    }

private:
    // The reason shown to the user comes from errno, so it is set just before returning: ENOSPC is
    // expected to read "disque plein", EACCES "accès refusé".
    int fail()
    {
        errno = m_errnum;
        return -1;
    }
    QString m_marker;
    Call m_call;
    int m_errnum;
};

// A fixed moment makes the name of the folder of replaced files predictable: it ends in
// 20240517-143005, each part padded with zeros.
const QDateTime kNow(QDate(2024, 5, 17), QTime(14, 30, 5));

} // namespace

// Each slot builds its own temporary folders, so the tests share no files and can run in any
// order. A slot ending in _data supplies the rows for the slot of the same name without that
// ending.
class TestDataBackup : public QObject
{
    Q_OBJECT

private slots:
    // Pattern after pattern without regard to case, each pattern's files by name.
    void listing()
    {
        QTemporaryDir dir;
        // Seven of these twelve names are data files. The others fail for one reason each: a
        // foreign suffix, a journal, a hidden file, a name without a dot, and a temporary copy
        // whose name no longer ends in .DTA.
        const QStringList names = {"recettes.mdb", "RECETTES.MDB", "Arcrecet.Mdb",
                                   "PV.INI",       "foncier.txt",  "CHARGES.TXT",
                                   "PROPRIET.DTA", "notes.doc",    "RECETTES.MDB-journal",
                                   ".cache.txt",   "mdb",          "TAUX.DTA.pvtmp-abcdef"};
        for (const QString& name : names)
            pvtest::writeBytes(dir.filePath(name), QByteArray("x"));
        // A folder whose name fits a pattern must not be listed.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("ANCIEN.MDB")));
        const QList<DataFile> files = ListDataFiles(dir.path());
        QStringList listed;
        for (const DataFile& f : files)
            listed << f.name;
        // Databases come first, then .txt, .dta and .ini files. Names that differ only in case are
        // both kept, the upper-case one first.
        QCOMPARE(listed, QStringList({"Arcrecet.Mdb", "RECETTES.MDB", "recettes.mdb", "CHARGES.TXT",
                                      "foncier.txt", "PROPRIET.DTA", "PV.INI"}));
    }

    // A grid row holds the path, the modification time with the day first, and the size in bytes.
    // The file is created in lower case to show that its name is displayed in upper case.
    void gridRow()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("recettes.mdb"));
        pvtest::writeBytes(path, QByteArray(1234, 'x'));
        QFile f(path);
        // The time can only be set on an open file. ReadWrite keeps the 1234 bytes, where
        // WriteOnly would empty the file.
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime(QDate(2024, 3, 9), QTime(8, 5, 7)),
                              QFileDevice::FileModificationTime));
        f.close();
        const QList<DataFile> files = ListDataFiles(dir.path());
        QCOMPARE(files.size(), 1);
        QCOMPARE(DataFileCells(files.first()),
                 QStringList({QDir(dir.path()).absolutePath() + QStringLiteral("/RECETTES.MDB"),
                              QStringLiteral("09/03/2024 08:05:07"), QStringLiteral("1234")}));
    }

    void removableDrives()
    {
        QTemporaryDir media;
        QDir m(media.path());
        QVERIFY(m.mkpath(QStringLiteral("media/jean/CLE USB")));
        QVERIFY(m.mkpath(QStringLiteral("media/jean/ARCHIVES")));
        QVERIFY(m.mkpath(QStringLiteral("run/media/jean/Disque")));
        // A plain file beside the mounted folders is not a drive.
        pvtest::writeBytes(m.filePath(QStringLiteral("media/jean/fichier")), "x");
        // A parent folder that does not exist is passed over without error, and the ones after it
        // are still read.
        const QList<Drive> drives = RemovableDrives({m.filePath(QStringLiteral("media/jean")),
                                                     m.filePath(QStringLiteral("absent")),
                                                     m.filePath(QStringLiteral("run/media/jean"))});
        QStringList found;
        for (const Drive& d : drives)
            found << d.label + u'=' + QDir(media.path()).relativeFilePath(d.root);
        // Sorted by name within a parent, with the parents in the order given: ARCHIVES comes
        // before CLE USB although it was created after it.
        QCOMPARE(found, QStringList({"ARCHIVES=media/jean/ARCHIVES", "CLE USB=media/jean/CLE USB",
                                     "Disque=run/media/jean/Disque"}));
    }

    void driveStates_data()
    {
        // A layout ending in a slash creates a folder inside the root, one without a slash creates
        // a file, and the two in parentheses change the root itself.
        QTest::addColumn<QString>("layout"); // what the drive root is or holds
        QTest::addColumn<int>("drive");      // CheckDrive
        QTest::addColumn<int>("backup");     // FindBackup
        QTest::addColumn<QString>("found");  // folder found
        QTest::addColumn<QString>("message");
        QTest::newRow("backup folder")
            << "SAUVEPV/" << int(DriveState::Ready) << int(DriveState::Ready) << "SAUVEPV"
            << "";
        // The folder is found whatever its case and reported under the name it has on the disk.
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
        // Neither a missing drive nor a usable one: the error is one without a message of its own,
        // so the general text is expected.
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
            // The link points to itself, so following it fails with an error other than "not
            // found".
            QVERIFY(QFile::link(root, root));
        } else if (layout != QLatin1String("(missing)")) {
            QVERIFY(QDir().mkpath(root));
            if (layout.endsWith(u'/'))
                QVERIFY(QDir(root).mkdir(layout.chopped(1)));
            else
                pvtest::writeBytes(QDir(root).filePath(layout), "x");
        }
        // CheckDrive looks at the root alone, while FindBackup also looks for the folder inside
        // it. That is why a drive without a backup is Ready for the first and NoBackup for the
        // second.
        QCOMPARE(int(CheckDrive(root)), drive);
        QString folder;
        const DriveState state = FindBackup(root, &folder);
        QCOMPARE(int(state), backup);
        // The folder is left empty unless a backup was found.
        QCOMPARE(folder, found.isEmpty() ? QString() : QDir(root).filePath(found));
        QCOMPARE(DriveStateMessage(state), message);
    }

    // Backed up and restored between two folders: the same bytes come back,
    // and the working files replaced are kept.
    void backupThenRestore()
    {
        // `drive` stands for the removable drive and `data` becomes the current data directory,
        // which has to happen before makeDataFiles writes into it.
        QTemporaryDir drive;
        pvtest::TempDataDir data;
        makeDataFiles();
        const auto before = contents(data.path(), kDataFiles);

        // Collects one entry per progress call: files handled, files copied, total.
        QList<QList<int>> steps;
        const CopyReport saved = BackUpDataFiles(ListDataFiles(data.path()), drive.path(),
                                                 [&](int handled, int copied, int total) {
                                                     steps.append({handled, copied, total});
                                                 });
        QVERIFY2(saved.ok(), qPrintable(saved.failures.join(u'\n')));
        QCOMPARE(saved.copied, kDataFiles.size());
        // One call per file, in order. As nothing fails, handled and copied rise together up to 5.
        QCOMPARE(steps, QList<QList<int>>({{1, 1, 5}, {2, 2, 5}, {3, 3, 5}, {4, 4, 5}, {5, 5, 5}}));
        const QString folder = QDir(drive.path()).filePath(QStringLiteral("SAUVEPV"));
        QCOMPARE(saved.folder, folder);
        QCOMPARE(filesIn(folder), QStringList({"CHARGES.TXT", "DEPENSES.MDB", "PROPRIET.DTA",
                                               "PV.INI", "RECETTES.MDB"}));
        QCOMPARE(BackupEndMessage(saved),
                 QStringLiteral("Les sauvegardes se sont effectuées correctement"));
        const auto copies = contents(folder, kDataFiles);
        for (const QString& name : kDataFiles) {
            if (name.endsWith(QStringLiteral(".MDB"))) {
                // The online copy rewrites the counters of the header only.
                QCOMPARE(copies[name].size(), before[name].size());
                // The SQLite file header takes the first 100 bytes. Past it the copy must match
                // the original byte for byte; the dumps then show that both files also read the
                // same.
                QVERIFY2(copies[name].mid(100) == before[name].mid(100), qPrintable(name));
                QCOMPARE(databaseDump(QDir(folder).filePath(name)),
                         databaseDump(DataDir::file(name)));
            } else {
                QCOMPARE(copies[name], before[name]);
            }
        }
        QVERIFY(databaseDump(QDir(folder).filePath(kReceipts)).startsWith(QStringLiteral("ok|")));

        // Work goes on after the backup, and a crash leaves a journal.
        addReceipts(kReceipts, 5, 2024);
        pvtest::writeBytes(DataDir::file(QStringLiteral("PV.INI")), QByteArray("[Pravelle]\r\n"));
        pvtest::writeBytes(DataDir::file(kReceipts + QStringLiteral("-journal")),
                           QByteArray("journal"));
        // Taken just before the restore, journal included, because the folder of replaced files
        // must later hold exactly this state.
        const auto replaced =
            contents(data.path(), kDataFiles + QStringList{kReceipts + "-journal"});

        // The list still holds the five entries of the backup, so it is emptied before it counts
        // those of the restore.
        steps.clear();
        const CopyReport restored =
            RestoreDataFiles(folder, data.path(), kNow, [&](int handled, int copied, int total) {
                steps.append({handled, copied, total});
            });
        QVERIFY2(restored.ok(), qPrintable(restored.failures.join(u'\n')));
        QCOMPARE(restored.copied, kDataFiles.size());
        QCOMPARE(steps.size(), kDataFiles.size());
        // Compared with the backup copies and not with `before`, since the header of a copied
        // database may differ from that of its original.
        QCOMPARE(contents(data.path(), kDataFiles), copies);
        // The journal belonged to the replaced file: kept with it, gone from the data.
        QVERIFY(!QFile::exists(DataDir::file(kReceipts + QStringLiteral("-journal"))));
        const QString kept = data.file(QStringLiteral("AVANT-RESTAURATION-20240517-143005"));
        QCOMPARE(restored.folder, kept);
        // The keys of `replaced` include the journal, so it is looked for in the kept folder along
        // with the five data files.
        QCOMPARE(contents(kept, replaced.keys()), replaced);
        // Only the folder of replaced files is new. notes.doc, which took no part in the backup,
        // is still there.
        QCOMPARE(filesIn(data.path()),
                 QStringList({"AVANT-RESTAURATION-20240517-143005", "CHARGES.TXT", "DEPENSES.MDB",
                              "PROPRIET.DTA", "PV.INI", "RECETTES.MDB", "notes.doc"}));
        // Only the start is compared, because the text goes on with the folder.
        QVERIFY(RestoreEndMessage(restored).startsWith(
            QStringLiteral("La restauration s'est effectuée correctement\n\nLes fichiers remplacés "
                           "ont été conservés dans le dossier ")));
        // The program opens the restored databases, with the receipts of the backup.
        auto db = Database::open(kReceipts, nullptr);
        QVERIFY(db);
        auto rs = db->openQuery(QStringLiteral("SELECT * FROM recettes"), {}, nullptr);
        // 300 and not 305: the five receipts added after the backup went away with the replaced
        // file.
        QCOMPARE(rs->recordCount(), 300);

        // A second restore in the same second keeps its own folder.
        const CopyReport again = RestoreDataFiles(folder, data.path(), kNow);
        QVERIFY(again.ok());
        // The same moment gives the same folder name, so a suffix is added; otherwise the second
        // restore would mix its files with those already kept.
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
        // Stays open across the whole backup, so the new row is in the connection's hands but not
        // committed.
        Database::Transaction pending(*db);
        auto rs = db->openTable(QStringLiteral("recettes"), nullptr);
        QVERIFY(rs->addNew());
        rs->setValue(QStringLiteral("code"), QStringLiteral("Z9"));
        QVERIFY(rs->update());
        // Read through a connection of its own, so it shows the file without the pending Z9 row.
        // The copy must give the same dump.
        const QString committed = databaseDump(DataDir::file(kReceipts));
        // On POSIX systems, closing any descriptor of a file drops the locks the same process
        // holds on it. A backup that opened and closed the database as a plain file could
        // therefore take the lock away from the pending transaction.
        const CopyReport saved = BackUpDataFiles(ListDataFiles(data.path()), drive.path());
        QVERIFY2(saved.ok(), qPrintable(saved.failures.join(u'\n')));
        QCOMPARE(databaseDump(QDir(saved.folder).filePath(kReceipts)), committed);
        // The program's connection still holds its lock: its commit goes through.
        QVERIFY(pending.commit());
        // The 300 receipts made at the start and the one just committed.
        QCOMPARE(Database::open(kReceipts, nullptr)
                     ->openQuery(QStringLiteral("SELECT * FROM recettes"), {}, nullptr)
                     ->recordCount(),
                 301);
    }

    // A database left by a crash in the middle of a write, its journal beside
    // it, is not whole without that journal: it is not copied.
    void backupRefusesAnInterruptedDatabase()
    {
        // The crash is staged: the database and its journal are copied aside in the middle of a
        // transaction, the live connection is rolled back and closed, and the copies are then put
        // in place of the originals.
        QTemporaryDir drive;
        QTemporaryDir crash;
        pvtest::TempDataDir data;
        makeDataFiles();
        {
            sqlite3* db = nullptr;
            QVERIFY(sqlite3_open_v2(QFile::encodeName(DataDir::file(kReceipts)).constData(), &db,
                                    SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK);
            // A cache of one page: the change reaches the file before the commit.
            sqlite3_exec(db, "PRAGMA cache_size = 1; BEGIN; UPDATE recettes SET comment = 'x'",
                         nullptr, nullptr, nullptr);
            // The journal exists only while the change is under way, so its presence shows that
            // the copies are taken at the right moment.
            QVERIFY(QFile::exists(DataDir::file(kReceipts + QStringLiteral("-journal"))));
            // This must come before the rollback, which restores the old pages in the file and
            // does away with the journal.
            for (const QString& name : {kReceipts, kReceipts + QStringLiteral("-journal")})
                QVERIFY(QFile::copy(DataDir::file(name), crash.filePath(name)));
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
        for (const QString& name : {kReceipts, kReceipts + QStringLiteral("-journal")}) {
            // QFile::copy refuses to overwrite an existing file, so the old one is removed first.
            QFile::remove(DataDir::file(name));
            QVERIFY(QFile::copy(crash.filePath(name), DataDir::file(name)));
        }
        const auto working =
            contents(data.path(), {kReceipts, kReceipts + QStringLiteral("-journal")});
        const CopyReport saved = BackUpDataFiles(ListDataFiles(data.path()), drive.path());
        // The four other files are saved; only the receipts are refused.
        QCOMPARE(saved.copied, kDataFiles.size() - 1);
        QCOMPARE(saved.failures.size(), 1);
        QVERIFY2(saved.failures.first().startsWith(
                     QStringLiteral("RECETTES.MDB : une écriture interrompue")),
                 qPrintable(saved.failures.first()));
        // No incomplete database may lie in the backup under a name that looks valid.
        QVERIFY(!QFile::exists(QDir(saved.folder).filePath(kReceipts)));
        // Left as it is, journal included, for the start-up check to settle.
        QCOMPARE(contents(data.path(), {kReceipts, kReceipts + QStringLiteral("-journal")}),
                 working);
    }

    // A ".mdb" file that holds no database of ours is still saved, byte for
    // byte, beside the real databases.
    void backupOfAFileThatIsNoDatabase_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty file") << QByteArray();
        // The length is given because the text contains a zero byte: 15 letters and blanks plus
        // three bytes make 18.
        QTest::newRow("another program's file") << QByteArray("Standard Jet DB\0\x01\x02", 18);
    }
    void backupOfAFileThatIsNoDatabase()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir drive;
        pvtest::TempDataDir data;
        makeDataFiles();
        // The name fits the database pattern, so the file is listed with the real databases and
        // its content alone must decide how it is copied.
        const QString name = QStringLiteral("ANCIEN.MDB");
        pvtest::writeBytes(DataDir::file(name), bytes);
        const CopyReport saved = BackUpDataFiles(ListDataFiles(data.path()), drive.path());
        QVERIFY2(saved.ok(), qPrintable(saved.failures.join(u'\n')));
        QCOMPARE(saved.copied, kDataFiles.size() + 1);
        QCOMPARE(pvtest::readBytes(QDir(saved.folder).filePath(name)), bytes);
        // The original must also be unchanged: being looked at as a database may not write
        // anything into it, not even into the empty file.
        QCOMPARE(pvtest::readBytes(DataDir::file(name)), bytes);
    }

    // One file that cannot be copied is named; the others are saved; the
    // former copy of it and the working files stay as they were.
    void backupWithAFailingFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("call");
        QTest::addColumn<int>("errnum");
        QTest::addColumn<QString>("reason");
        QTest::newRow("text file, disk full")
            << "PROPRIET.DTA" << int(FailingDevice::Write) << ENOSPC << "disque plein";
        // The error number is not used here. The fault is found by comparing the copy with its
        // original, hence a reason that names no disk error.
        QTest::newRow("text file, written wrong") << "CHARGES.TXT" << int(FailingDevice::Garble)
                                                  << 0 << "la copie relue diffère de l'original";
        QTest::newRow("text file, sync fails") << "PV.INI" << int(FailingDevice::Sync) << EIO
                                               << "erreur de lecture ou d'écriture du disque";
        QTest::newRow("database, sync fails")
            << "RECETTES.MDB" << int(FailingDevice::Sync) << ENOSPC << "disque plein";
        // Here the copy itself is complete and only the last step, the rename to its final name,
        // fails.
        QTest::newRow("database, not put in place")
            << "DEPENSES.MDB" << int(FailingDevice::Rename) << EACCES << "accès refusé";
    }
    void backupWithAFailingFile()
    {
        QFETCH(QString, file);
        QFETCH(int, call);
        QFETCH(int, errnum);
        QFETCH(QString, reason);
        QTemporaryDir drive;
        pvtest::TempDataDir data;
        makeDataFiles();
        const QString folder = QDir(drive.path()).filePath(QStringLiteral("SAUVEPV"));
        // A first backup without faults provides the former copies that the failing one must leave
        // alone.
        QVERIFY(BackUpDataFiles(ListDataFiles(data.path()), drive.path()).ok());
        const auto former = contents(folder, kDataFiles);
        // The receipts and the two files below change, so that a former copy replaced in spite of
        // the failure would show.
        addReceipts(kReceipts, 2, 2024);
        pvtest::writeBytes(DataDir::file(QStringLiteral("PROPRIET.DTA")), "02MARTIN\r\n");
        pvtest::writeBytes(DataDir::file(QStringLiteral("PV.INI")), "[Pravelle]\r\n");
        const auto working = contents(data.path(), kDataFiles);

        // Declared outside the block because it has to outlive the ScopedFileDevice that uses it.
        FailingDevice device(file, FailingDevice::Call(call), errnum);
        CopyReport saved;
        {
            ScopedFileDevice failing(device);
            saved = BackUpDataFiles(ListDataFiles(data.path()), drive.path());
        }
        QCOMPARE(saved.copied, kDataFiles.size() - 1);
        // One line per failed file: its name, a colon between blanks, then the reason.
        QCOMPARE(saved.failures, QStringList{file + QStringLiteral(" : ") + reason});
        QCOMPARE(BackupEndMessage(saved),
                 QStringLiteral("L'un des fichiers n'a pas pu être sauvegardé\n\n") + file +
                     QStringLiteral(" : ") + reason);
        // The former copy survives because a new one takes its name only through the final rename.
        QCOMPARE(pvtest::readBytes(QDir(folder).filePath(file)), former[file]);
        QCOMPARE(filesIn(folder).size(), kDataFiles.size()); // no temporary left
        QCOMPARE(contents(data.path(), kDataFiles), working);
        // Databases are left out of this byte comparison because the header of their copies may
        // differ.
        for (const QString& other : kDataFiles)
            if (other != file && !other.endsWith(QStringLiteral(".MDB")))
                QCOMPARE(pvtest::readBytes(QDir(folder).filePath(other)), working[other]);
    }

    // A drive that is full or read-only: every failed file is counted and
    // named, the working files are untouched.
    void backupToAFullOrReadOnlyDrive_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("folderMade");
        QTest::addColumn<QString>("reason");
        QTest::newRow("full") << false << true << "disque plein";
        QTest::newRow("read-only") << true << true << "disque en lecture seule";
        // The cause lies in the folder and not in a file, yet it is reported for each of the five
        // files.
        QTest::newRow("read-only, no backup folder yet")
            << true << false << "ne peut pas être créé : disque en lecture seule";
    }
    void backupToAFullOrReadOnlyDrive()
    {
        QFETCH(bool, readOnly);
        QFETCH(bool, folderMade);
        QFETCH(QString, reason);
        pvtest::SmallDisk drive(256);
        // Such a disk cannot be set up everywhere; the test is then skipped with the reason
        // instead of failing.
        if (!drive.ok())
            QSKIP(qPrintable(drive.whyNot()));
        pvtest::TempDataDir data;
        makeDataFiles();
        // The folder has to be made while the disk still accepts writes.
        if (folderMade)
            QVERIFY(QDir(drive.path()).mkdir(QStringLiteral("SAUVEPV")));
        if (readOnly)
            QVERIFY(drive.setReadOnly(true));
        else
            drive.fill();
        const auto working = contents(data.path(), kDataFiles);
        const CopyReport saved = BackUpDataFiles(ListDataFiles(data.path()), drive.path());
        // Made writable again before the first check, since a failed check ends the test at once.
        if (readOnly)
            QVERIFY(drive.setReadOnly(false));
        QCOMPARE(saved.copied, 0);
        QCOMPARE(saved.failures.size(), kDataFiles.size());
        for (const QString& line : saved.failures)
            QVERIFY2(line.contains(reason), qPrintable(line));
        // Failures come in the order of the listing, which starts with the databases.
        QVERIFY(saved.failures.first().startsWith(QStringLiteral("DEPENSES.MDB : ")));
        QCOMPARE(contents(data.path(), kDataFiles), working);
        // Nothing half-written may remain. Where the folder was never made, the list is empty as
        // well.
        QCOMPARE(filesIn(QDir(drive.path()).filePath(QStringLiteral("SAUVEPV"))), QStringList());
    }

    // A file that cannot be restored is named, its working file left as it
    // was; the other files are restored.
    void restoreWithAFailingFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("readOnlyWorkingFile");
        QTest::addColumn<QString>("reason");
        // The refusal must come from the mark itself: replacing a file by a rename needs rights on
        // its folder only, so the system would allow it.
        QTest::newRow("working file marked read-only")
            << "PROPRIET.DTA" << true << "fichier en lecture seule";
        QTest::newRow("data disk full") << "RECETTES.MDB" << false << "disque plein";
    }
    void restoreWithAFailingFile()
    {
        QFETCH(QString, file);
        QFETCH(bool, readOnlyWorkingFile);
        QFETCH(QString, reason);
        QTemporaryDir drive;
        pvtest::TempDataDir data;
        makeDataFiles();
        const CopyReport saved = BackUpDataFiles(ListDataFiles(data.path()), drive.path());
        QVERIFY(saved.ok());
        const auto backup = contents(saved.folder, kDataFiles);
        addReceipts(kReceipts, 2, 2024);
        pvtest::writeBytes(DataDir::file(QStringLiteral("PROPRIET.DTA")), "02MARTIN\r\n");
        pvtest::writeBytes(DataDir::file(QStringLiteral("CHARGES.TXT")), "Gaz\r\n");
        const auto working = contents(data.path(), kDataFiles);
        if (readOnlyWorkingFile)
            QVERIFY(QFile::setPermissions(DataDir::file(file), QFile::ReadOwner | QFile::ReadUser));

        // The marker is the full path of the temporary file beside the working one, so copies
        // written to the folder of replaced files are not hit. In the read-only row the expected
        // reason is not "disque plein", so the refusal has to come before this write.
        FailingDevice device(QDir(data.path()).filePath(file + QStringLiteral(".pvtmp")),
                             FailingDevice::Write, ENOSPC);
        CopyReport restored;
        {
            ScopedFileDevice failing(device);
            restored = RestoreDataFiles(saved.folder, data.path(), kNow);
        }
        QCOMPARE(restored.failures, QStringList{file + QStringLiteral(" : ") + reason});
        QCOMPARE(restored.copied, kDataFiles.size() - 1);
        QVERIFY(RestoreEndMessage(restored).startsWith(
            QStringLiteral("L'un des fichiers n'a pas pu être restauré\n\n") + file +
            QStringLiteral(" : ") + reason));
        // The failed file keeps the content it had just before the restore; the four others are
        // back to the backup.
        for (const QString& name : kDataFiles)
            QCOMPARE(pvtest::readBytes(DataDir::file(name)),
                     name == file ? working[name] : backup[name]);
        QVERIFY(!filesIn(data.path()).join(u' ').contains(QStringLiteral(".pvtmp")));
    }

    // Nothing to restore counts as success with zero files.
    void restoreFromAnEmptyFolder()
    {
        QTemporaryDir drive;
        pvtest::TempDataDir data;
        makeDataFiles();
        const QStringList before = filesIn(data.path());
        QVERIFY(QDir(drive.path()).mkdir(QStringLiteral("SAUVEPV")));
        const CopyReport restored = RestoreDataFiles(
            QDir(drive.path()).filePath(QStringLiteral("SAUVEPV")), data.path(), kNow);
        QVERIFY(restored.ok());
        QCOMPARE(restored.copied, 0);
        // Nothing was replaced, so no folder of replaced files is made or named, and the message
        // ends after its first sentence.
        QCOMPARE(restored.folder, QString());
        QCOMPARE(RestoreEndMessage(restored),
                 QStringLiteral("La restauration s'est effectuée correctement"));
        QCOMPARE(RestoreCounterText(restored.copied),
                 QStringLiteral("0 fichiers ont été restaurés"));
        QCOMPARE(filesIn(data.path()), before);
    }

    // Names compare without regard to case: a copy of another case is the
    // one replaced, and a restore replaces the working file whatever its case.
    void namesWithoutCase()
    {
        QTemporaryDir drive;
        pvtest::TempDataDir data;
        makeDataFiles();
        const QString folder = QDir(drive.path()).filePath(QStringLiteral("sauvepv"));
        QVERIFY(QDir().mkpath(folder));
        // On a disk that tells cases apart, PROPRIET.DTA could be written beside this old copy and
        // leave two versions. The backup must write into the existing file and keep its lower-case
        // name.
        pvtest::writeBytes(QDir(folder).filePath(QStringLiteral("propriet.dta")), "ancienne copie");
        const CopyReport saved = BackUpDataFiles(ListDataFiles(data.path()), drive.path());
        QVERIFY(saved.ok());
        QCOMPARE(saved.folder, folder);
        QCOMPARE(filesIn(folder), QStringList({"CHARGES.TXT", "DEPENSES.MDB", "PV.INI",
                                               "RECETTES.MDB", "propriet.dta"}));
        QCOMPARE(pvtest::readBytes(QDir(folder).filePath(QStringLiteral("propriet.dta"))),
                 pvtest::readBytes(DataDir::file(QStringLiteral("PROPRIET.DTA"))));

        // Changed after the backup, so that a restore into another file would leave this content
        // visible.
        pvtest::writeBytes(DataDir::file(QStringLiteral("PROPRIET.DTA")), "02MARTIN\r\n");
        const CopyReport restored = RestoreDataFiles(folder, data.path(), kNow);
        QVERIFY2(restored.ok(), qPrintable(restored.failures.join(u'\n')));
        // The restored file must not appear a second time in lower case beside the working file.
        QVERIFY(!QFile::exists(DataDir::file(QStringLiteral("propriet.dta"))));
        QCOMPARE(pvtest::readBytes(DataDir::file(QStringLiteral("PROPRIET.DTA"))),
                 pvtest::readBytes(QDir(folder).filePath(QStringLiteral("propriet.dta"))));
    }

    // A backup file with no working file of its name comes back under the
    // upper-case name the program opens, not one it would never find.
    void restoreOfAFileMissingFromTheData_data()
    {
        QTest::addColumn<QString>("inBackup");
        QTest::addColumn<QString>("restored");
        QTest::newRow("lower case") << "foncier.txt"
                                    << "FONCIER.TXT";
        QTest::newRow("mixed case database") << "ArcRecet.Mdb"
                                             << "ARCRECET.MDB";
        QTest::newRow("upper case") << "FRS.DTA"
                                    << "FRS.DTA";
    }
    void restoreOfAFileMissingFromTheData()
    {
        QFETCH(QString, inBackup);
        QFETCH(QString, restored);
        QTemporaryDir drive;
        // The data directory is left empty on purpose, so there is no working file whose name
        // could be taken over.
        pvtest::TempDataDir data;
        const QString folder = QDir(drive.path()).filePath(QStringLiteral("SAUVEPV"));
        QVERIFY(QDir().mkpath(folder));
        pvtest::writeBytes(QDir(folder).filePath(inBackup), "copie");
        const CopyReport report = RestoreDataFiles(folder, data.path(), kNow);
        QVERIFY2(report.ok(), qPrintable(report.failures.join(u'\n')));
        QCOMPARE(report.copied, 1);
        // The restored file is the only entry: as nothing was replaced, no folder of replaced
        // files appears either.
        QCOMPARE(filesIn(data.path()), QStringList{restored});
        QCOMPARE(pvtest::readBytes(DataDir::file(restored)), QByteArray("copie"));
    }

    void texts()
    {
        QCOMPARE(BackupCounterText(9), QStringLiteral("9 fichiers ont été sauvegardés"));
        QVERIFY(RestoreConfirmationText().startsWith(
            QStringLiteral("La restauration remplace les fichiers du dossier de données")));
    }
};

// The moc output is included after this line because the Q_OBJECT class is defined in a .cpp file
// and not in a header.
PV_TEST_MAIN(TestDataBackup)
#include "tst_databackup.moc"
