/*
 * Checks the start-up examination of the data folder, from the first start on an empty folder to
 * upgrades, damaged files and disks that cannot be written. Each test prepares a folder, calls
 * CheckFileIntegrity with a progress callback and a set of database hooks, then compares the
 * returned IntegrityReport with the files on disk. FakeDatabases hooks record what was asked of
 * them, which suits tests of order and choice; EntryDatabaseHooks() works on real SQLite files.
 * One rule comes back throughout: a file that cannot be used is reported by name and left
 * unchanged, while the others are still brought up to date.
 */
#include "FakeDatabases.h"
#include "TestSupport.h"

#include "app/DataDirLock.h"
#include "app/IntegrityCheck.h"
#include "base/Clock.h"
#include "base/Settings.h"
#include "base/Timings.h"
#include "store/EntryDatabases.h"
#include "store/ManagementDatabase.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>

using namespace pv;
using pvtest::FakeDatabases;

class TestIntegrity : public QObject
{
    Q_OBJECT

private slots:
    // On an empty folder the text files are made with size 0, the databases are created in the
    // order of EntryDatabaseFiles() and the upgrade steps run in the order of their labels, since
    // comparing the lists also compares order.
    void firstStart()
    {
        pvtest::TempDataDir dir;
        FakeDatabases db;
        int advanced = 0;
        const IntegrityReport r = CheckFileIntegrity([&] { ++advanced; }, db.hooks());
        // The progress callback must be called exactly as often as IntegrityItemCount() announces,
        // so that a display based on that number reaches its end.
        QCOMPARE(advanced, IntegrityItemCount());
        for (const QString& f : CheckedTextFiles()) {
            QVERIFY2(QFile::exists(dir.file(f)), qPrintable(f));
            QCOMPARE(QFileInfo(dir.file(f)).size(), 0);
        }
        QCOMPARE(db.created, EntryDatabaseFiles());
        QCOMPARE(db.steps, UpgradeStepLabels());
        QCOMPARE(r.stepsRun, UpgradeStepLabels());
        QCOMPARE(ReadSetting("Pravelle", "Version", ""), QString("Version 2.64"));
        QCOMPARE(db.reconciled, 1);
        QVERIFY(r.message().isEmpty());
    }

    void stepsByStoredVersion_data()
    {
        // Steps later than the stored version run, in order, and the last one becomes the new
        // stored version. From 2.60 that is 2.63 then 2.64; from 2.32 it starts at 2.50. A stored
        // 3.00 is later than them all, so nothing runs and the version is not lowered.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("2.60") << "Version 2.60" << QStringList{"Version 2.63", "Version 2.64"};
        QTest::newRow("2.64") << "Version 2.64" << QStringList{};
        QTest::newRow("2.32") << "Version 2.32"
                              << QStringList{"Version 2.50", "Version 2.60", "Version 2.63",
                                             "Version 2.64"};
        QTest::newRow("later") << "Version 3.00" << QStringList{};
    }
    void stepsByStoredVersion()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, expected);
        pvtest::TempDataDir dir;
        WriteSetting("Pravelle", "Version", stored);
        const QByteArray before = pvtest::readBytes(dir.file("PV.INI"));
        FakeDatabases db;
        int advanced = 0;
        CheckFileIntegrity([&] { ++advanced; }, db.hooks());
        QCOMPARE(db.steps, expected);
        // Progress moves by the full count even when steps are skipped, as on the 2.64 row where
        // none runs.
        QCOMPARE(advanced, IntegrityItemCount());
        if (expected.isEmpty()) // nothing written when no step runs
            QCOMPARE(pvtest::readBytes(dir.file("PV.INI")), before);
        else
            QCOMPARE(ReadSetting("Pravelle", "Version", ""), expected.last());
    }

    void existingFilesKept()
    {
        pvtest::TempDataDir dir;
        // A file holding just a line end is still a file of the user's: only missing files are
        // made, so both must keep their bytes.
        pvtest::writeBytes(dir.file("RESIDENC.DTA"), "\r\n");
        pvtest::writeBytes(dir.file("PROPRIET.DTA"), "AB x\r\n");
        FakeDatabases db;
        CheckFileIntegrity([] {}, db.hooks());
        QCOMPARE(pvtest::readBytes(dir.file("RESIDENC.DTA")), QByteArray("\r\n"));
        QCOMPARE(pvtest::readBytes(dir.file("PROPRIET.DTA")), QByteArray("AB x\r\n"));
    }

    void unusableFilesReportedAndLeftAlone()
    {
        pvtest::TempDataDir dir;
        pvtest::writeBytes(dir.file("DIVERS.MDB"), "\0\x01\0\0Standard Jet DB");
        pvtest::writeBytes(dir.file("FRS.DTA"), "secret\r\n");
        // Write permission alone makes the file unreadable for an ordinary user. Root is not
        // stopped by it, so the next line tries to open the file, and the report on FRS.DTA is
        // required only if that failed.
        QFile::setPermissions(dir.file("FRS.DTA"), QFileDevice::WriteOwner);
        const bool canStillRead =
            QFile(dir.file("FRS.DTA")).open(QIODevice::ReadOnly); // root reads anyway
        FakeDatabases db;
        db.broken.insert("DIVERS.MDB");
        const IntegrityReport r = CheckFileIntegrity([] {}, db.hooks());
        // Read permission comes back before the checks, because the content has to be read to show
        // that it was not replaced.
        QFile::setPermissions(dir.file("FRS.DTA"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(!db.created.contains("DIVERS.MDB"));
        // DIVERS.MDB is already there and marked broken, so it is not created; the seven others
        // are missing and must be.
        QCOMPARE(db.created.size(), 7);
        QCOMPARE(pvtest::readBytes(dir.file("FRS.DTA")), QByteArray("secret\r\n"));
        QVERIFY(r.message().contains("DIVERS.MDB"));
        if (!canStillRead)
            QVERIFY(r.message().contains("FRS.DTA"));
        QCOMPARE(db.steps, UpgradeStepLabels()); // the other files still go to the current layout
    }

    // The same check on real databases.
    void upgradeFrom260()
    {
        pvtest::TempDataDir dir;
        for (const QString& db : EntryDatabaseFiles())
            QVERIFY(CreateEntryDatabase(db));
        // The first four steps bring the files to 2.60, leaving 2.63 and 2.64 to the check.
        for (const QString& step : UpgradeStepLabels().mid(0, 4))
            QVERIFY(RunUpgradeStep(step));
        WriteSetting("Pravelle", "Version", "Version 2.60");
        // Makes sure there is something to upgrade; if RECETTES.MDB were already current, the
        // checks on the layout below would show nothing.
        QVERIFY(!HasCurrentLayout("RECETTES.MDB"));
        int advanced = 0;
        const IntegrityReport r = CheckFileIntegrity([&] { ++advanced; }, EntryDatabaseHooks());
        QCOMPARE(r.stepsRun, QStringList({"Version 2.63", "Version 2.64"}));
        QCOMPARE(advanced, IntegrityItemCount());
        for (const QString& db : EntryDatabaseFiles())
            QVERIFY2(HasCurrentLayout(db), qPrintable(db));
        QVERIFY(r.message().isEmpty());
    }

    void recreatedFileBroughtToLayout()
    {
        pvtest::TempDataDir dir;
        CheckFileIntegrity([] {}, EntryDatabaseHooks());
        // The stored version is already 2.64, so going by it alone would leave the new DIVERS.MDB
        // without its upgrades. It must get the current layout although no step is reported as
        // run, and RECETTES.MDB must not be rewritten on the way.
        QFile::remove(dir.file("DIVERS.MDB"));
        const QByteArray receipts = pvtest::readBytes(dir.file("RECETTES.MDB"));
        const IntegrityReport r = CheckFileIntegrity([] {}, EntryDatabaseHooks());
        QVERIFY(r.stepsRun.isEmpty());
        QVERIFY(HasCurrentLayout("DIVERS.MDB"));
        QCOMPARE(pvtest::readBytes(dir.file("RECETTES.MDB")), receipts);
    }

    void foreignDatabaseLeftAlone()
    {
        pvtest::TempDataDir dir;
        // The length is given because the text starts with a zero byte, at which a plain C string
        // would end: 4 bytes, 15 characters and a closing zero make 20.
        const QByteArray jet =
            QByteArray("\0\x01\0\0Standard Jet DB\0", 20) + QByteArray(2000, 'x');
        pvtest::writeBytes(dir.file("CHARGES.MDB"), jet);
        const IntegrityReport r = CheckFileIntegrity([] {}, EntryDatabaseHooks());
        QCOMPARE(pvtest::readBytes(dir.file("CHARGES.MDB")), jet);
        QCOMPARE(r.unusable.size(), 1);
        QVERIFY(r.message().contains("CHARGES.MDB"));
        QVERIFY(HasCurrentLayout("ARCCHARG.MDB"));
        // One unusable file does not hold the version back: the steps count as done once the other
        // files have them.
        QCOMPARE(ReadSetting("Pravelle", "Version", ""), QString("Version 2.64"));
    }

    // GESTION.MDB comes after the entry databases: made at the first start
    // with its steps, found current at the next.
    void managementFileMadeAtFirstStart()
    {
        pvtest::TempDataDir dir;
        int advanced = 0;
        const IntegrityReport first = CheckFileIntegrity([&] { ++advanced; }, EntryDatabaseHooks());
        QVERIFY2(first.message().isEmpty(), qPrintable(first.message()));
        // The number is written out, unlike in the other tests, so adding or removing an examined
        // item means changing it here too.
        QCOMPARE(IntegrityItemCount(), 24);
        QCOMPARE(advanced, 24);
        QCOMPARE(first.managementStepsRun, ManagementStepNames());
        // With the values delivered with the program to start from.
        QCOMPARE(pvtest::tableRows("GESTION.MDB", "indices_irl").size(), 27);
        // These counts are fixed as well and change with the values delivered in the program.
        QCOMPARE(pvtest::tableRows("GESTION.MDB", "gels_loyer").size(), 4);
        QVERIFY(OpenManagementDatabase(nullptr));
        // The bytes are kept to show that the second start writes nothing to a file that is
        // already current.
        const QByteArray made = pvtest::readBytes(dir.file("GESTION.MDB"));
        const IntegrityReport next = CheckFileIntegrity([] {}, EntryDatabaseHooks());
        QVERIFY(next.message().isEmpty());
        QVERIFY(next.managementStepsRun.isEmpty());
        QCOMPARE(pvtest::readBytes(dir.file("GESTION.MDB")), made);
    }

    // Refused by name, left as it is; the entry databases are brought up all the same.
    void managementFileRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("another program's database") << "foreign"
                                                    << "d'un autre programme";
        QTest::newRow("a newer version's") << "newer"
                                           << "version plus récente de Pravelle";
        QTest::newRow("damaged") << "damaged"
                                 << "endommagé";
    }
    void managementFileRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        pvtest::TempDataDir dir;
        const QByteArray path = QFile::encodeName(dir.file("GESTION.MDB"));
        if (kind == "foreign") {
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(path.constData(), &db), SQLITE_OK);
            // The foreign file has a table called etapes with columns nom and date, so finding
            // that table is not enough to accept a database as our own.
            QCOMPARE(sqlite3_exec(db, "CREATE TABLE etapes (nom, date)", nullptr, nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(db);
        } else {
            // The two other kinds start from a valid file, made here by the same check that runs
            // at start-up, and are then spoilt in one respect only.
            QVERIFY(CheckManagementDatabase(QDateTime(QDate(2024, 1, 2), QTime())).ok());
            if (kind == "damaged") {
                QVERIFY(pvtest::DamageLastLeaf(dir.file("GESTION.MDB"), "relances"));
            } else {
                sqlite3* db = nullptr;
                QCOMPARE(sqlite3_open(path.constData(), &db), SQLITE_OK);
                // A step name this program does not know, recorded among those already done, is
                // what marks the file as coming from a newer version.
                QCOMPARE(sqlite3_exec(db, "INSERT INTO etapes VALUES ('banque-2030', '')", nullptr,
                                      nullptr, nullptr),
                         SQLITE_OK);
                sqlite3_close(db);
            }
        }
        const QByteArray before = pvtest::readBytes(dir.file("GESTION.MDB"));
        const IntegrityReport r = CheckFileIntegrity([] {}, EntryDatabaseHooks());
        QCOMPARE(pvtest::readBytes(dir.file("GESTION.MDB")), before);
        QCOMPARE(r.unusable.size(), 1);
        // An entry of unusable reads as the file name, then " : ", then the reason; the other
        // tests rely on the same form.
        QVERIFY2(r.unusable[0].startsWith("GESTION.MDB : ") && r.unusable[0].contains(reason),
                 qPrintable(r.unusable[0]));
        QVERIFY(r.message().contains("GESTION.MDB"));
        QVERIFY(r.managementStepsRun.isEmpty());
        for (const QString& db : EntryDatabaseFiles())
            QVERIFY2(HasCurrentLayout(db), qPrintable(db));
        // A damaged one is named among the damaged files, and its pages are
        // read again at the next start.
        QCOMPARE(r.damaged, kind == "damaged" ? QStringList{"GESTION.MDB"} : QStringList{});
        QCOMPARE(QFile::exists(dir.file(kPageCheckFile)), kind != "damaged");
    }

    // What a rewrite or a creation cut short left is removed at the next
    // start; files of the user's that only look alike stay.
    void leftoverTemporariesRemoved()
    {
        pvtest::TempDataDir dir;
        // Our temporary names are the file's name, .pvtmp- and six letters or digits, with
        // -journal after it for SQLite's companion file. In the second list .pvtmp-0 has one
        // character instead of six and the other two lack .pvtmp-, so they stay.
        const QStringList ours = {"PV.INI.pvtmp-a1B2c3", "RESIDENC.DTA.pvtmp-000000",
                                  "ARCRECET.MDB.pvtmp-Zz09aa", "ARCRECET.MDB.pvtmp-Zz09aa-journal"};
        const QStringList users = {"PV.INI.a1B2c3", "PV.INI.sauve", "RESIDENC.DTA.pvtmp-0"};
        for (const QString& name : ours + users)
            pvtest::writeBytes(dir.file(name), "x");
        FakeDatabases db;
        CheckFileIntegrity([] {}, db.hooks());
        for (const QString& name : ours)
            QVERIFY2(!QFile::exists(dir.file(name)), qPrintable(name));
        for (const QString& name : users)
            QVERIFY2(QFile::exists(dir.file(name)), qPrintable(name));
    }

    // A super-journal that no journal SQLite would play can need is removed
    // at the next start; while such a journal is there, it stays.
    void staleSuperJournalsRemoved_data()
    {
        QTest::addColumn<QByteArray>("journal"); // beside RECETTES.MDB; empty: none
        QTest::addColumn<bool>("removed");
        QTest::newRow("no journal") << QByteArray() << true;
        // The size of 8 keeps the leading zero bytes in the array. A journal whose header is
        // zeroed is one SQLite does not play back, so it does not hold the super-journal.
        QTest::newRow("a journal never played") << QByteArray("\0\0\0\0rest", 8) << true;
        QTest::newRow("a journal to play") << QByteArray("\xd9\xd5\x05\xf9 rest") << false;
    }
    void staleSuperJournalsRemoved()
    {
        QFETCH(QByteArray, journal);
        QFETCH(bool, removed);
        pvtest::TempDataDir dir;
        // SQLite names a super-journal after a database, with -mj and nine hexadecimal digits. The
        // name ending in -mjnotes begins alike but does not have that form, so it must stay.
        const QString super = dir.file("RECETTES.MDB-mj1A55099FF");
        const QString user = dir.file("RECETTES.MDB-mjnotes");
        pvtest::writeBytes(super, "/x/RECETTES.MDB-journal");
        pvtest::writeBytes(user, "x");
        if (!journal.isEmpty())
            pvtest::writeBytes(dir.file("ARCRECET.MDB-journal"), journal);
        FakeDatabases db;
        CheckFileIntegrity([] {}, db.hooks());
        QCOMPARE(!QFile::exists(super), removed);
        QVERIFY(QFile::exists(user));
    }

    // A file marked read-only is reported by name at start-up and left as it
    // was, the steps that would have written to it included.
    void readOnlyFilesReported_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("reported");
        QTest::newRow("reference file") << "PROPRIET.DTA" << true;
        QTest::newRow("label list") << "CHARGES.TXT" << true;
        QTest::newRow("database") << "RECETTES.MDB" << true;
        QTest::newRow("our own database") << "GESTION.MDB" << true;
        QTest::newRow("settings") << "PV.INI" << true;
        // The check never needs to write to this file, so being read-only is no reason to report
        // it.
        QTest::newRow("declaration parameters, only read") << "FONCIER.TXT" << false;
    }
    void readOnlyFilesReported()
    {
        QFETCH(QString, file);
        QFETCH(bool, reported);
        pvtest::TempDataDir dir;
        // A first run makes a complete folder with nothing to report, so whatever the second run
        // reports comes from the permission removed below.
        QVERIFY(CheckFileIntegrity([] {}, EntryDatabaseHooks()).message().isEmpty());
        WriteSetting("Pravelle", "Version", "Version 2.60"); // two steps to run, on RECETTES.MDB
        const QString path = dir.file(file);
        const QByteArray before = pvtest::readBytes(path);
        QVERIFY(
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        const IntegrityReport r = CheckFileIntegrity([] {}, EntryDatabaseHooks());
        // Write permission is given back before the checks, since a failing one returns at once.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(pvtest::readBytes(path), before);
        QCOMPARE(r.unusable.size(), reported ? 1 : 0);
        if (reported)
            QVERIFY2(r.unusable[0].startsWith(file + " : ") &&
                         r.unusable[0].contains("lecture seule"),
                     qPrintable(r.unusable[0]));
    }

    // A pipe or a device under the name of a text file is reported at once,
    // never opened to wait for a writer; a folder named FONCIER.TXT too.
    void specialFilesReported_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        const QString special = QStringLiteral("ce n'est pas un fichier ordinaire");
        QTest::newRow("pipe FONCIER.TXT") << "FONCIER.TXT"
                                          << "pipe" << special;
        QTest::newRow("pipe PROPRIET.DTA") << "PROPRIET.DTA"
                                           << "pipe" << special;
        QTest::newRow("device FONCIER.TXT") << "FONCIER.TXT"
                                            << "device" << special;
        QTest::newRow("folder FONCIER.TXT")
            << "FONCIER.TXT"
            << "folder" << QString::fromUtf8("un dossier porte ce nom");
    }
    void specialFilesReported()
    {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        pvtest::TempDataDir dir;
        const QString path = dir.file(file);
        // Opening a pipe for reading waits until some writer opens it, and /dev/zero never comes
        // to an end, so the check has to look at the kind of file before opening it. The device is
        // a symbolic link, which takes no special rights to make.
        if (kind == u"pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == u"device")
            QVERIFY(QFile::link("/dev/zero", path));
        else
            QVERIFY(QDir().mkdir(path));
        FakeDatabases db;
        IntegrityReport r;
        // The check gets 5000 ms. If it is stuck on the pipe, the second function is there to
        // release it, so that the test fails with a message instead of hanging. The report is
        // declared outside because the function fills it by reference.
        QVERIFY2(pvtest::FinishesWithin(
                     5000, [&] { r = CheckFileIntegrity([] {}, db.hooks()); },
                     [&] { pvtest::ReleasePipeReader(path); }),
                 "the start-up check waited");
        QCOMPARE(r.unusable, QStringList{file + QStringLiteral(" : ") + reason});
    }

    // A full disk (or one mounted read-only) at start-up is said as such, not
    // as a missing right, and nothing is half-written.
    void unwritableDiskAtStartUp_data()
    {
        QTest::addColumn<bool>("firstStart");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("reason");
        QTest::newRow("first start, disk full") << true << false << "disque plein";
        QTest::newRow("upgrade, disk full") << false << false << "disque plein";
        QTest::newRow("upgrade, read-only disk") << false << true << "disque en lecture seule";
    }
    void unwritableDiskAtStartUp()
    {
        QFETCH(bool, firstStart);
        QFETCH(bool, readOnly);
        QFETCH(QString, reason);
        // The test needs a small disk of its own that can be filled or made read-only; where none
        // can be had it is skipped, not failed.
        pvtest::SmallDisk disk(1024);
        if (!disk.ok())
            QSKIP(qPrintable(disk.whyNot()));
        // For an upgrade the folder is brought to 2.60 while there is still room, so that only the
        // two later steps remain to be written.
        if (!firstStart) {
            WriteSetting("Pravelle", "Version", "Version 2.60");
            for (const QString& name : EntryDatabaseFiles())
                QVERIFY(CreateEntryDatabase(name));
            for (const QString& step : UpgradeStepLabels().mid(0, 4))
                QVERIFY(RunUpgradeStep(step));
        }
        const QByteArray settings = pvtest::readBytes(disk.file("PV.INI"));
        if (readOnly) {
            // The text files are made now because nothing can be created once the disk is
            // read-only.
            for (const QString& name : CheckedTextFiles())
                pvtest::writeBytes(disk.file(name), "");
            QVERIFY(disk.setReadOnly(true));
        } else {
            disk.fill();
        }
        const IntegrityReport r = CheckFileIntegrity([] {}, EntryDatabaseHooks());
        QString message;
        // The lock is a temporary object, gone at the end of this line; only its outcome and
        // message are kept. It is tried here because locking also has to write to the folder and
        // must give the same reason.
        const bool locked = DataDirLock().acquire(&message) == DataDirLock::Outcome::Acquired;
        // The disk is made writable again before the results are checked, since a failing check
        // leaves the test at once.
        if (readOnly)
            QVERIFY(disk.setReadOnly(false));
        QVERIFY(!r.unusable.isEmpty());
        for (const QString& l : r.unusable)
            QVERIFY2(l.contains(reason), qPrintable(l));
        QVERIFY(!locked);
        QVERIFY2(message.contains(reason) && !message.contains("droit"), qPrintable(message));
        QCOMPARE(pvtest::readBytes(disk.file("PV.INI")), settings);
        // A first start must leave no partly made database. In an upgrade only RECETTES.MDB is
        // concerned by 2.63 and 2.64, so it must still lack both, while the others were already
        // current after the first four steps.
        for (const QString& name : EntryDatabaseFiles()) {
            if (firstStart)
                QVERIFY2(!QFile::exists(disk.file(name)), qPrintable(name));
            else if (name == "RECETTES.MDB") // the two steps it lacked could not be written
                QCOMPARE(MissingUpgradeSteps(name), QStringList({"Version 2.63", "Version 2.64"}));
            else
                QVERIFY2(HasCurrentLayout(name), qPrintable(name));
        }
        QStringList files = QDir(disk.path()).entryList(QDir::Files);
        QVERIFY2(files.filter("pvtmp").isEmpty(), qPrintable(files.join(' ')));
    }

    // The pages of the databases are read after a run that did not close the
    // data folder, and otherwise once a day; the day is remembered in PV.CHK
    // only when no file was found damaged, so that a damaged one is read and
    // reported again at every start.
    void pagesReadWhenDue_data()
    {
        QTest::addColumn<bool>("always");
        QTest::addColumn<QString>("marker"); // PV.CHK before: none, today, yesterday or junk
        QTest::addColumn<bool>("damaged");   // DEPENSES.MDB has damaged pages
        QTest::addColumn<bool>("read");
        QTest::newRow("unclosed run, read today") << true << "today" << false << true;
        QTest::newRow("unclosed run, damage") << true << "yesterday" << true << true;
        // DEPENSES.MDB is damaged here but today's reading is already recorded, so the pages are
        // not read and the damage is not reported at this start.
        QTest::newRow("read today") << false << "today" << true << false;
        QTest::newRow("read yesterday") << false << "yesterday" << false << true;
        QTest::newRow("never read") << false << "none" << false << true;
        QTest::newRow("damage found in the day's reading") << false << "yesterday" << true << true;
        QTest::newRow("marker unreadable") << false << "junk" << false << true;
    }
    void pagesReadWhenDue()
    {
        QFETCH(bool, always);
        QFETCH(QString, marker);
        QFETCH(bool, damaged);
        QFETCH(bool, read);
        pvtest::TempDataDir dir;
        // The dates go with the clock fixed below at 15 March 2024. The junk row holds that same
        // day written in another form, which must count as no reading at all.
        const QMap<QString, QByteArray> markers = {{"today", "2024-03-15\r\n"},
                                                   {"yesterday", "2024-03-14\r\n"},
                                                   {"junk", "15/03/2024\r\n"}};
        if (marker != "none")
            pvtest::writeBytes(dir.file(kPageCheckFile), markers[marker]);
        FakeDatabases db;
        if (damaged)
            db.damaged.insert("DEPENSES.MDB");
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
        const IntegrityReport r =
            CheckFileIntegrity([] {}, db.hooks(), always ? PageCheck::Always : PageCheck::Daily);
        // The clock is released before the checks, so that a failure does not leave the fixed date
        // to the tests that follow.
        Clock::reset();
        // The hook is called once and is told whether to read the pages; the list would show a
        // second call.
        QCOMPARE(db.pagesChecked, QList<bool>{read});
        QCOMPARE(r.pagesChecked, read);
        const bool found = read && damaged;
        QCOMPARE(r.damaged, found ? QStringList{"DEPENSES.MDB"} : QStringList{});
        QCOMPARE(r.message().contains("DEPENSES.MDB"), found);
        // The marker moves to today only after a reading that found nothing. From yesterday
        // without damage it becomes 2024-03-15; from yesterday with damage it stays 2024-03-14, so
        // the next start reads again. Without a reading it keeps what it had.
        const QByteArray expected = read && !found     ? markers["today"]
                                    : marker == "none" ? QByteArray()
                                                       : markers[marker];
        QCOMPARE(pvtest::readBytes(dir.file(kPageCheckFile)), expected);
    }

    // On the real databases: a file damaged deep inside, where opening does
    // not look, is reported by name at start-up with what to do, and takes
    // no step; the others go on.
    void damagedDatabaseReportedAtStartUp()
    {
        pvtest::TempDataDir dir;
        QVERIFY(CheckFileIntegrity([] {}, EntryDatabaseHooks()).message().isEmpty());
        // Back to 2.50 with the fields of 2.60 gone: step 2.60 runs on every file.
        for (const QString& name : EntryDatabaseFiles())
            for (const QString& table : EntryDatabaseTables(name)) {
                // Each table is rebuilt from its current fields less those beginning with prop_,
                // which step 2.60 has to put back.
                QList<FieldDef> fields = CurrentTableFields(table);
                fields.erase(
                    std::remove_if(fields.begin(), fields.end(),
                                   [](const FieldDef& f) { return f.name.startsWith("prop_"); }),
                    fields.end());
                QVERIFY(Database::open(name, nullptr)->rebuildTable(table, fields, nullptr));
            }
        WriteSetting("Pravelle", "Version", "Version 2.50");
        // The damage is done last, because the rebuild above writes the same table anew.
        QVERIFY(pvtest::DamageLastLeaf(dir.file("DIVERS.MDB"), "divers"));
        const QByteArray damaged = pvtest::readBytes(dir.file("DIVERS.MDB"));
        const IntegrityReport r = CheckFileIntegrity([] {}, EntryDatabaseHooks());
        QCOMPARE(r.damaged, QStringList{"DIVERS.MDB"});
        const QString message = r.message();
        QVERIFY2(message.contains("DIVERS.MDB : le fichier est endommagé") &&
                     message.contains("Sauvegardes/Restaurations"),
                 qPrintable(message));
        // The damaged file is listed in unusable as well as in damaged, but once only, although
        // three steps were due on it.
        QCOMPARE(r.unusable.size(), 1);
        QCOMPARE(pvtest::readBytes(dir.file("DIVERS.MDB")), damaged);
        QCOMPARE(ReadSetting("Pravelle", "Version", ""), QString("Version 2.64"));
        for (const QString& name : EntryDatabaseFiles())
            if (name != "DIVERS.MDB")
                QVERIFY2(HasCurrentLayout(name), qPrintable(name));
    }

    void productionDurations()
    {
        // The defaults are restored first, so that the durations compared are the program's own,
        // whatever was set before in this process.
        Timings::restoreDefaults();
        QCOMPARE(Timings::current().welcomeBeforeCheck, 3000);
        QCOMPARE(Timings::current().welcomeAfterCheck, 2000);
        QCOMPARE(Timings::current().farewell, 5000);
    }
};

PV_TEST_MAIN(TestIntegrity)
#include "tst_integrity.moc"
