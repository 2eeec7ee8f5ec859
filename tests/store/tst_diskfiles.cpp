/*
 * Checks that a failed rewrite of a data file leaves the old one as it was, byte for byte, and
 * that the error text tells why. The failures come from three sources: a small real disk that is
 * filled or made read-only, a file device that fails one chosen call, and the permissions of the
 * file itself. The file tests share one order: write a first version, keep its bytes, set up the
 * failure, try a different version, then compare bytes and, in most, the directory listing. Two
 * further tests cover the sweep of leftover temporaries and a database transaction on a full disk.
 */
#include "TestSupport.h"

#include "base/IniFile.h"
#include "store/DataDir.h"
#include "store/Database.h"
#include "store/DiskFiles.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QDir>
#include <QFile>

#include <cerrno>

using namespace pv;

namespace {

// Twenty owners, as a screen writes them: about 2.5 KB.
QStringList owners(int count = 20)
{
    // The count changes the content, so a test that writes 20 owners and then tries 30 would see a
    // replaced file in the byte comparison. Numbers are padded to two digits: 7 gives "07".
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << OwnerRecord{QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')),
                             QStringLiteral("Propriétaire %1").arg(i),
                             QStringLiteral("1 rue Haute"), QString(),
                             QStringLiteral("75001 Paris")}
                     .toLine();
    return lines;
}

// Hidden files are included so that a leftover temporary shows whatever its name. Directories are
// not listed, and the names are sorted so that they compare with a fixed list.
QStringList filesIn(const QString& dir)
{
    QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
}

// The disk, except for one call of the rewrite that fails with `errnum`.
struct FailingDevice : FileDevice
{
    // Names the call to fail. A value that matches none of the overrides lets every call through
    // to the real device.
    QString step;
    int errnum = 0;
    // Set by the first write and never cleared, so a device in "write after half" mode serves for
    // one rewrite only.
    bool halfWritten = false;

    int fail()
    {
        // errno must be set here because no system call has run to set it, and the reason in the
        // message depends on it.
        errno = errnum;
        return -1;
    }
    int createNew(const QByteArray& path, mode_t mode) override
    {
        return step == QLatin1String("create") ? fail() : FileDevice::createNew(path, mode);
    }
    qint64 write(int fd, const char* data, qint64 size) override
    {
        if (step == QLatin1String("write"))
            return fail();
        // The first write stores half and returns that smaller count: of 2500 bytes, 1250 are
        // taken. The caller has to come back for the rest, and that second call fails with part of
        // the new content already on disk.
        if (step == QLatin1String("write after half")) {
            if (halfWritten)
                return fail();
            halfWritten = true;
            return FileDevice::write(fd, data, size / 2);
        }
        return FileDevice::write(fd, data, size);
    }
    int sync(int fd) override
    {
        return step == QLatin1String("sync") ? fail() : FileDevice::sync(fd);
    }
    int close(int fd) override
    {
        // The descriptor is really closed before the failure is reported, otherwise each simulated
        // close error would leak one.
        const int rc = FileDevice::close(fd);
        return step == QLatin1String("close") ? fail() : rc;
    }
    int rename(const QByteArray& from, const QByteArray& to) override
    {
        return step == QLatin1String("rename") ? fail() : FileDevice::rename(from, to);
    }
};

// Writes `file` through the reference-file writer or the settings file.
bool rewrite(const QString& file, const QStringList& lines, QString* error)
{
    // The settings file takes a full path and the lines become values Cle0, Cle1 and so on under
    // Liste; the other writer takes the bare name.
    if (file == QLatin1String("PV.INI")) {
        IniFile ini(DataDir::file(file));
        for (int i = 0; i < lines.size(); ++i)
            ini.setValue(QStringLiteral("Liste"), QStringLiteral("Cle%1").arg(i), lines[i]);
        return ini.save(error);
    }
    return WriteLines(file, lines, error);
}

} // namespace

// Qt Test calls the slot ending in _data first, then runs the test of the same name once for each
// row it added.
class TestDiskFiles : public QObject
{
    Q_OBJECT

private slots:
    // A full disk, found at the first block or in the middle of the file:
    // the old file stays whole and the message says which file and why.
    void fullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("keepKib");
        QTest::newRow("owners, no byte left") << RefFile::Owners << 0;
        // One page is enough to begin the new file but not to finish it: 80 owners take about 10
        // KB, against 4 KiB left.
        QTest::newRow("owners, one page left") << RefFile::Owners << 4;
        QTest::newRow("lots, no byte left") << RefFile::Lots << 0;
        QTest::newRow("settings, no byte left") << QStringLiteral("PV.INI") << 0;
        QTest::newRow("settings, one page left") << QStringLiteral("PV.INI") << 4;
    }
    void fullDiskKeepsTheOldFile()
    {
        QFETCH(QString, file);
        QFETCH(int, keepKib);
        pvtest::SmallDisk disk(128);
        if (!disk.ok())
            QSKIP(qPrintable(disk.whyNot()));
        QString error;
        QVERIFY2(rewrite(file, owners(), &error), qPrintable(error));
        const QByteArray before = pvtest::readBytes(disk.file(file));
        // Filled only now, since the first version needs room and its bytes are the reference.
        disk.fill(keepKib);
        QVERIFY(!rewrite(file, owners(80), &error));
        QCOMPARE(pvtest::readBytes(disk.file(file)), before);
        QVERIFY2(error.contains(file) && error.contains(QStringLiteral("disque plein")),
                 qPrintable(error));
        // The filler file is what takes up the disk. It comes second because capitals sort before
        // small letters.
        QCOMPARE(filesIn(disk.path()), QStringList({file, QStringLiteral("filler")}));
    }

    // Whichever call fails, the old file stays, nothing is left beside it and
    // the message gives the file and the reason.
    void failedCallKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("errnum");
        QTest::addColumn<QString>("reason");
        QTest::newRow("create, disk full") << "create" << ENOSPC << "disque plein";
        QTest::newRow("create, read-only disk") << "create" << EROFS << "disque en lecture seule";
        QTest::newRow("create, no right") << "create" << EACCES << "accès refusé";
        QTest::newRow("write, disk full") << "write" << ENOSPC << "disque plein";
        // A used-up quota has its own errno but must give the user the same words as a full disk.
        QTest::newRow("write, quota") << "write" << EDQUOT << "disque plein";
        QTest::newRow("half written, disk full") << "write after half" << ENOSPC << "disque plein";
        QTest::newRow("sync, disk full") << "sync" << ENOSPC << "disque plein";
        QTest::newRow("sync, disk error") << "sync" << EIO << "erreur de lecture ou d'écriture";
        QTest::newRow("close, disk full") << "close" << ENOSPC << "disque plein";
        QTest::newRow("rename, read-only disk") << "rename" << EROFS << "disque en lecture seule";
    }
    void failedCallKeepsTheOldFile()
    {
        QFETCH(QString, step);
        QFETCH(int, errnum);
        QFETCH(QString, reason);
        pvtest::TempDataDir dir;
        QVERIFY(WriteLines(RefFile::Owners, owners()));
        const QByteArray before = pvtest::readBytes(dir.file(RefFile::Owners));
        FailingDevice device;
        device.step = step;
        device.errnum = errnum;
        QString error;
        {
            // The device is declared outside this block so that it outlives the guard that
            // installs it.
            ScopedFileDevice failing(device);
            QVERIFY(!WriteLines(RefFile::Owners, owners(30), &error));
        }
        QCOMPARE(pvtest::readBytes(dir.file(RefFile::Owners)), before);
        QCOMPARE(filesIn(dir.path()), QStringList({RefFile::Owners}));
        QVERIFY2(error.contains(dir.file(RefFile::Owners)) && error.contains(reason),
                 qPrintable(error));
        QVERIFY(WriteLines(RefFile::Owners, owners(30))); // the disk again once the guard is gone
        QCOMPARE(ReadLines(RefFile::Owners).size(), 30);
    }

    // A file marked read-only is reported and never replaced, even by a user
    // whom the system would let write it; the rights of a file are kept.
    void readOnlyFileKept()
    {
        pvtest::TempDataDir dir;
        const QString path = dir.file(RefFile::Owners);
        QVERIFY(WriteLines(RefFile::Owners, owners()));
        const QByteArray before = pvtest::readBytes(path);
        // On Unix a rename over a file needs rights on the directory, not on the file, so these
        // permissions alone would not stop a replacement; the writer has to look at them.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
        QString error;
        QVERIFY(!WriteLines(RefFile::Owners, owners(3), &error));
        QVERIFY2(error.contains(QStringLiteral("fichier en lecture seule")) && error.contains(path),
                 qPrintable(error));
        QCOMPARE(pvtest::readBytes(path), before);
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(WriteLines(RefFile::Owners, owners(3), &error));
        // The mask clears 0x0f00, the rights of the current user, which depend on who runs the
        // test: 0x6600 becomes 0x6000, owner read and write.
        QCOMPARE(QFile::permissions(path) & 0xf0ff,
                 QFile::ReadOwner | QFile::WriteOwner); // not the user bits
        QCOMPARE(filesIn(dir.path()), QStringList({RefFile::Owners}));
    }

    // A file this user cannot read reads as empty: a screen saving over it
    // would leave only what was added. It is never replaced.
    void unreadableFileKept()
    {
        pvtest::TempDataDir dir;
        const QString path = dir.file(RefFile::Owners);
        QVERIFY(WriteLines(RefFile::Owners, owners()));
        const QByteArray before = pvtest::readBytes(path);
        // Everyone may write, so the refusal can only come from the missing read right.
        QVERIFY(
            QFile::setPermissions(path, QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
        QString error;
        {
            // Root reads a file whatever its mode, so the check needs an ordinary user.
            pvtest::AsUnprivileged nobody(dir.path());
            QVERIFY(nobody.ok());
            QVERIFY(ReadLines(RefFile::Owners).isEmpty());
            QVERIFY(!WriteLines(RefFile::Owners, owners(1), &error));
        }
        QVERIFY2(error.contains(QStringLiteral("fichier illisible")) && error.contains(path),
                 qPrintable(error));
        // Reading is allowed again first, or the comparison below would fail for a test run
        // without root rights.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(pvtest::readBytes(path), before);
        QCOMPARE(filesIn(dir.path()), QStringList({RefFile::Owners}));
    }

    void readOnlyDisk()
    {
        pvtest::SmallDisk disk(64);
        if (!disk.ok())
            QSKIP(qPrintable(disk.whyNot()));
        QVERIFY(WriteLines(RefFile::Owners, owners()));
        const QByteArray before = pvtest::readBytes(disk.file(RefFile::Owners));
        QVERIFY(disk.setReadOnly(true));
        QString error;
        QVERIFY(!WriteLines(RefFile::Owners, owners(3), &error));
        QVERIFY2(error.contains(QStringLiteral("disque en lecture seule")), qPrintable(error));
        QCOMPARE(pvtest::readBytes(disk.file(RefFile::Owners)), before);
        QVERIFY(disk.setReadOnly(false));
    }

    // The names to remove end in ".pvtmp-" and six letters or digits, with "-journal" allowed
    // after them. The names to keep are near misses, such as three characters instead of six or
    // ".old" added at the end.
    void leftoverTemporaries()
    {
        pvtest::TempDataDir dir;
        const QStringList ours = {"PV.INI.pvtmp-a1B2c3", "PROPRIET.DTA.pvtmp-ZZZZZZ",
                                  "ARCRECET.MDB.pvtmp-0x9Yq1", "ARCRECET.MDB.pvtmp-0x9Yq1-journal"};
        const QStringList users = {"PV.INI.backup",    "PV.INI.a1B2c3", "PV.INI.pvtmp-a1B2c3.old",
                                   "PV.INI.pvtmp-abc", "notes.txt",     "PROPRIET.DTA"};
        for (const QString& name : ours + users)
            pvtest::writeBytes(dir.file(name), "x");
        // The name fits the pattern, "dossie" being six letters, but it is a directory and must
        // stay. It needs its own check at the end because filesIn lists files only.
        QVERIFY(QDir(dir.path()).mkdir("SAUVE.DTA.pvtmp-dossie"));
        QStringList removed = RemoveLeftoverTemporaries(dir.path());
        removed.sort();
        QStringList expected = ours;
        expected.sort();
        QCOMPARE(removed, expected);
        QStringList left = users;
        left.sort();
        QCOMPARE(filesIn(dir.path()), left);
        QVERIFY(QFileInfo(dir.file("SAUVE.DTA.pvtmp-dossie")).isDir());
    }

    // The engine's own writes: a transaction that meets a full disk fails as
    // such and leaves the rows as they were.
    void databaseOnFullDisk()
    {
        pvtest::SmallDisk disk(256);
        if (!disk.ok())
            QSKIP(qPrintable(disk.whyNot()));
        QVERIFY(Database::create(QStringLiteral("T.MDB"), nullptr));
        auto db = Database::open(QStringLiteral("T.MDB"), nullptr);
        QVERIFY(db->createTable(QStringLiteral("t"),
                                {{QStringLiteral("libelle"), FieldType::Text, 60}}, nullptr));
        auto rs = db->openTable(QStringLiteral("t"), nullptr);
        // These ten rows are stored before the disk is filled and outside the transaction, so they
        // are what must remain.
        for (int i = 0; i < 10; ++i) {
            rs->addNew();
            rs->setValue(QStringLiteral("libelle"), QStringLiteral("ligne %1").arg(i));
            QVERIFY(rs->update());
        }
        disk.fill();
        DbError e;
        bool failed = false;
        {
            Database::Transaction tr(*db);
            // Up to 5000 rows of 60 characters, 300,000 characters in all, to outgrow any room
            // left inside the database file. The loop ends at the first update that fails.
            for (int i = 0; i < 5000 && !failed; ++i) {
                rs->addNew();
                rs->setValue(QStringLiteral("libelle"), QString(60, QLatin1Char('a' + i % 26)));
                failed = !rs->update(&e);
            }
            // The disk may be found full only at commit, so either call may fail and fill `e`.
            // After a failed update commit is not called, and the transaction ends uncommitted
            // with the block.
            failed = failed || !tr.commit(&e);
        }
        QVERIFY(failed);
        QCOMPARE(e.number, int(DbErr::DiskFull));
        // A second opening counts the rows through a new connection instead of the recordset that
        // met the error.
        auto again = Database::open(QStringLiteral("T.MDB"), nullptr);
        auto q = again->openQuery(QStringLiteral("SELECT * FROM t"), {}, nullptr);
        QCOMPARE(q->recordCount(), 10);
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the moc output has to be included here,
// after the declaration.
PV_TEST_MAIN(TestDiskFiles)
#include "tst_diskfiles.moc"
