#include "TestSupport.h"

#include "app/IntegrityCheck.h"
#include "base/IniFile.h"
#include "base/Settings.h"
#include "receipts/ReceiptEntry.h"
#include "store/DataBackup.h"
#include "store/DataDir.h"
#include "store/DiskFiles.h"
#include "store/EntryDatabases.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <algorithm>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace pv;

namespace {

// Four columns wide, padded with spaces, which is the width LotRecord gives a code.
const QString kLot = QStringLiteral("A1  ");

ReceiptTexts receipt(int n)
{
    // The number shows in the month and the rent: n = 14 gives month 3 and rent 514. The month
    // stays within 1 to 12 for any n from 0 up.
    ReceiptTexts t;
    t.lotLine = LotRecord{kLot, "3 place d'Italie", "", "75013 Paris", "01"}.toLine();
    t.year = QStringLiteral("2024");
    t.month = QString::number(n % 12 + 1);
    t.tenant = QStringLiteral("Martin");
    t.rent = QString::number(500 + n);
    t.leaseDuty = QStringLiteral("12,5");
    t.provisions = QStringLiteral("40");
    t.misc = QStringLiteral("3");
    t.comment = QStringLiteral(" ");
    return t;
}

// A generation of a reference file: its number in every line, and as many
// lines as the number says, so that a file cut short or mixed shows.
QStringList generation(int n, const QString& code)
{
    QStringList lines;
    const int count = 10 + n % 40;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("%1 %2 %3 de %4")
                     .arg(code, QString::number(n), QString::number(i), QString::number(count));
    return lines;
}

// The generation the file holds, or -1 when it is not one whole generation.
int wholeGeneration(const QString& file, const QString& code)
{
    const QStringList lines = ReadLines(file);
    if (lines.isEmpty())
        return -1;
    // The second word of the first line is taken as the number and the whole file is rebuilt from
    // it. One line from another generation, or one missing, makes the lists differ and gives -1.
    const int n = lines.first().section(u' ', 1, 1).toInt();
    return lines == generation(n, code) ? n : -1;
}

// Saves forever, each kind of save in turn from `first` on: receipts, owners,
// lots and settings. Runs in the child that the test kills.
[[noreturn]] void saveLoop(int first, int readyPipe)
{
    const ReceiptRules rules;
    bool told = false;
    for (int i = first;; ++i) {
        // The byte goes out just before the first save, so the parent's delay is counted from a
        // running loop and not from the fork.
        if (!told) {
            told = ::write(readyPipe, "r", 1) == 1;
            ::close(readyPipe);
        }
        switch (i % 4) {
        case 0: {
            auto db = Database::open(QStringLiteral("RECETTES.MDB"), nullptr);
            // Each kind of save has its own exit status, 2 to 5. Any of them ends the child
            // without a signal, which the parent reports as a failure. _exit leaves out the exit
            // handlers and static destructors inherited from the parent.
            if (!db ||
                SaveReceipt(*db, QStringLiteral("recettes"), std::nullopt, receipt(i), {}, rules)
                        .outcome.kind != SaveOutcome::Kind::Saved)
                ::_exit(2);
            break;
        }
        case 1:
            if (!WriteLines(RefFile::Owners, generation(i, QStringLiteral("P"))))
                ::_exit(3);
            break;
        case 2:
            if (!WriteLines(RefFile::Tenancies, generation(i, QStringLiteral("L"))))
                ::_exit(4);
            break;
        default: {
            // The same number goes into the first section, thirty keys in the middle and the last
            // section. A file made of two saves would then show different numbers at its two ends.
            IniFile ini(SettingsPath());
            ini.setValue(QStringLiteral("Pravelle"), QStringLiteral("Essai"), QString::number(i));
            for (int k = 0; k < 30; ++k)
                ini.setValue(QStringLiteral("Liste"), QStringLiteral("Cle%1").arg(k),
                             QString::number(i));
            ini.setValue(QStringLiteral("Fin"), QStringLiteral("Essai"), QString::number(i));
            if (!ini.save())
                ::_exit(5);
        }
        }
    }
}

// The data files of `folder` that a set holds, by name.
QHash<QString, QByteArray> setFiles(const QString& folder, const QStringList& names)
{
    QHash<QString, QByteArray> out;
    for (const QString& name : names) {
        QFile f(QDir(folder).filePath(name));
        out.insert(name, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(absent)"));
    }
    return out;
}

// Two data folders of the same files with other contents, for sets to tell apart.
QStringList makeTwoDataFolders(const QString& a, const QString& b)
{
    const QString here = QDir::currentPath();
    for (const QString& dir : {a, b}) {
        QDir::setCurrent(dir);
        CreateEntryDatabase(QStringLiteral("RECETTES.MDB"));
        for (const QString& label : UpgradeStepLabels())
            RunUpgradeStep(label);
        const bool second = dir == b;
        WriteLines(RefFile::Owners, generation(second ? 7 : 3, QStringLiteral("P")));
        WriteLines(RefFile::Tenancies, generation(second ? 8 : 4, QStringLiteral("L")));
        IniFile ini(SettingsPath());
        ini.setValue(QStringLiteral("Pravelle"), QStringLiteral("Version"),
                     QStringLiteral("Version 2.64"));
        ini.setValue(QStringLiteral("Pravelle"), QStringLiteral("Essai"), dir);
        ini.save();
        auto db = Database::open(QStringLiteral("RECETTES.MDB"), nullptr);
        for (int i = 0; i < (second ? 40 : 10); ++i)
            SaveReceipt(*db, QStringLiteral("recettes"), std::nullopt, receipt(i), {}, {});
    }
    QDir::setCurrent(here);
    QStringList names;
    for (const DataFile& f : ListDataFiles(a))
        names << f.name;
    return names;
}

// Waits for the child to be under way, sleeps at random, then kills it.
void killAtRandom(pid_t child, int ready, QRandomGenerator& random, int from, int to)
{
    char c;
    QCOMPARE(::read(ready, &c, 1), 1);
    ::close(ready);
    ::usleep(random.bounded(from, to));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    QVERIFY2(WIFSIGNALED(status), "the loop stopped by itself");
}

// Runs `step(i)` for i from `first` on in a child, killed at random as
// killAtRandom does; the child tells as it starts and stops by itself when a
// step fails.
void killLoopAtRandom(int first, const std::function<bool(int)>& step, QRandomGenerator& random,
                      int from, int to)
{
    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        bool told = false;
        for (int i = first;; ++i) {
            if (!told) {
                told = ::write(ready[1], "r", 1) == 1;
                ::close(ready[1]);
            }
            if (!step(i))
                ::_exit(2);
        }
    }
    ::close(ready[1]);
    killAtRandom(child, ready[0], random, from, to);
}

} // namespace

class TestKilledSaves : public QObject
{
    Q_OBJECT

private slots:
    // A save loop killed at random moments: after each kill the next start
    // finds every file whole, every receipt with all its account lines or
    // none, and nothing of ours left lying about.
    void killedAtRandom()
    {
        pvtest::TempDataDir dir;
        // Has to come before any save: this is the first start, which creates the files the loop
        // writes to.
        QVERIFY(CheckFileIntegrity([] {}, EntryDatabaseHooks()).message().isEmpty());
        QVERIFY(
            WriteLines(RefFile::Lots,
                       {LotRecord{kLot, "3 place d'Italie", "", "75013 Paris", "01"}.toLine()}));
        // Measured rather than fixed: the journal holds the lines of a single receipt here, so its
        // count is what each later receipt must have. The block also ends the database handle's
        // life before the first fork, so no child inherits it.
        int linesPerReceipt = 0;
        {
            auto db = Database::open(QStringLiteral("RECETTES.MDB"), nullptr);
            const ReceiptSaveResult first =
                SaveReceipt(*db, QStringLiteral("recettes"), std::nullopt, receipt(0), {}, {});
            QCOMPARE(first.outcome.kind, SaveOutcome::Kind::Saved);
            auto lines = db->openQuery(QStringLiteral("SELECT * FROM journal"), {}, nullptr);
            linesPerReceipt = lines->recordCount();
        }
        QVERIFY(linesPerReceipt >= 4);

        // Printed so that a failing run's sequence of delays can be drawn again, although the
        // scheduler still decides where each kill lands.
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u", seed);
        QRandomGenerator random(seed);
        int leftovers = 0;
        int journals = 0;
        int previousReceipts = 1;
        constexpr int kKills = 100;
        for (int kill = 0; kill < kKills; ++kill) {
            int ready[2];
            QCOMPARE(::pipe(ready), 0);
            const pid_t child = ::fork();
            if (child == 0) {
                ::close(ready[0]);
                // 1000 is a multiple of 4, so the first kind of save is kill % 4: kill 5 starts at
                // 5001 and writes owners first. Short delays thus reach all four kinds.
                saveLoop(kill * 1000 + kill % 4, ready[1]);
            }
            ::close(ready[1]);
            char c;
            // Blocks until the child is ready. As the parent has closed its own write end, a child
            // that dies early gives a read of 0 and a failed test instead of an endless wait.
            QCOMPARE(::read(ready[0], &c, 1), 1);
            ::close(ready[0]);
            ::usleep(random.bounded(500, 15000));
            ::kill(child, SIGKILL);
            // Waiting makes sure the child is gone before its files are examined.
            int status = 0;
            ::waitpid(child, &status, 0);
            QVERIFY2(WIFSIGNALED(status), "the save loop stopped by itself");

            // What the next start does, then what it must find.
            leftovers += RemoveLeftoverTemporaries(dir.path()).size();
            // Looked for before the database is opened again, since opening it may roll the
            // journal back and remove it.
            journals += QFile::exists(dir.file(QStringLiteral("RECETTES.MDB-journal")));
            QCOMPARE(ClassifyEntryDatabase(QStringLiteral("RECETTES.MDB")).state,
                     DbFileState::Usable);
            auto db = Database::open(QStringLiteral("RECETTES.MDB"), nullptr);
            auto orphans =
                db->openQuery(QStringLiteral("SELECT * FROM journal WHERE clerecette NOT IN "
                                             "(SELECT cleunik FROM recettes)"),
                              {}, nullptr);
            QCOMPARE(orphans->recordCount(), 0);
            // The LEFT JOIN keeps receipts without any journal line, and count(j.cleunik) gives 0
            // for them. An inner join would drop those rows and hide a half-saved receipt.
            auto counts = db->openQuery(
                QStringLiteral("SELECT r.cleunik, count(j.cleunik) AS n FROM recettes r LEFT JOIN "
                               "journal j ON j.clerecette = r.cleunik GROUP BY r.cleunik"),
                {}, nullptr);
            for (; !counts->eof(); counts->moveNext())
                QCOMPARE(counts->value(QStringLiteral("n")).toInt(), linesPerReceipt);
            const int receipts = counts->recordCount();
            // A receipt once committed must survive later kills. An equal count is allowed, as the
            // kill may come before another receipt is saved.
            QVERIFY(receipts >= previousReceipts);
            previousReceipts = receipts;

            // An empty file is accepted because the kills so far may all have come before the
            // first save of this kind.
            if (QFileInfo(dir.file(RefFile::Owners)).size() > 0)
                QVERIFY(wholeGeneration(RefFile::Owners, QStringLiteral("P")) >= 0);
            if (QFileInfo(dir.file(RefFile::Tenancies)).size())
                QVERIFY(wholeGeneration(RefFile::Tenancies, QStringLiteral("L")) >= 0);
            const IniFile ini(SettingsPath());
            // The loop does not write this key, so it shows that rewriting the settings keeps the
            // other entries.
            QCOMPARE(ini.value("Pravelle", "Version").value_or(QString()), QString("Version 2.64"));
            const QString essai = ini.value("Pravelle", "Essai").value_or(QString());
            QCOMPARE(ini.value("Fin", "Essai").value_or(QString()), essai);
            QStringList files = QDir(dir.path()).entryList(QDir::Files);
            QVERIFY2(files.filter("pvtmp").isEmpty(), qPrintable(files.join(' ')));
        }
        // The saves did get on between the kills (how far depends on the disk).
        QVERIFY(previousReceipts > 1);
        // Owners are saved when i % 4 is 1, so their generations start at 1.
        QVERIFY(wholeGeneration(RefFile::Owners, QStringLiteral("P")) > 0);
        qInfo("%d receipts; the kills left %d temporaries and %d journals", previousReceipts,
              leftovers, journals);
    }

    // Restores of two sets in turn, killed at random: the next start finds
    // the working files of one set or of the other, never a mix, nothing of
    // the restore left, and each folder of kept files whole.
    void restoreKilledAtRandom()
    {
        pvtest::TempDataDir dir;
        QTemporaryDir a, b, drives;
        const QStringList names = makeTwoDataFolders(a.path(), b.path());
        QVERIFY(names.contains(QStringLiteral("RECETTES.MDB")) && names.size() == 4);
        const QHash<QString, QByteArray> setA = setFiles(a.path(), names);
        const QHash<QString, QByteArray> setB = setFiles(b.path(), names);
        QVERIFY(setA != setB);
        QStringList sets;
        for (const QString& source : {a.path(), b.path()}) {
            const QString drive = QDir(drives.path()).filePath(QFileInfo(source).fileName());
            QVERIFY(QDir().mkpath(drive));
            QVERIFY(
                BackUpDataFiles(ListDataFiles(source), drive, QDateTime::currentDateTime()).ok());
            sets << QDir(drive).filePath(BackupFolderName());
        }
        QVERIFY(RestoreDataFiles(sets[0], dir.path(), QDateTime::currentDateTime()).ok());

        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u", seed);
        QRandomGenerator random(seed);
        int restoredA = 0, restoredB = 0, journals = 0;
        for (int kill = 0; kill < 30; ++kill) {
            killLoopAtRandom(
                kill,
                [&](int i) {
                    return RestoreDataFiles(sets[i % 2], dir.path(), QDateTime::currentDateTime())
                        .ok();
                },
                random, 500, 40000);
            if (QTest::currentTestFailed())
                return;

            // What the next start does, then what it must find.
            journals += QFile::exists(dir.file(RestoreJournalName()));
            const IntegrityReport start = CheckFileIntegrity([] {}, EntryDatabaseHooks());
            QVERIFY2(start.message().isEmpty(), qPrintable(start.message()));
            const QHash<QString, QByteArray> working = setFiles(dir.path(), names);
            QVERIFY2(working == setA || working == setB, "the working files are a mix of two sets");
            (working == setA ? restoredA : restoredB)++;
            const QStringList files = QDir(dir.path()).entryList(QDir::Files);
            QVERIFY2(files.filter("pvtmp").isEmpty() && !files.contains(RestoreJournalName()),
                     qPrintable(files.join(' ')));
            for (const QString& kept :
                 QDir(dir.path()).entryList({QStringLiteral("AVANT-RESTAURATION-*")}, QDir::Dirs)) {
                const auto held = setFiles(dir.file(kept), names);
                QVERIFY2(held == setA || held == setB, qPrintable(kept));
            }
        }
        qInfo("the kills left set A %d times, set B %d times, a journal %d times", restoredA,
              restoredB, journals);
    }

    // Backups of two data folders in turn, killed at random: the drive holds
    // a whole set of one folder or of the other (its inventory checked by a
    // restore), the previous set too, and the next backup clears what the
    // kills left.
    void backupKilledAtRandom()
    {
        pvtest::TempDataDir dir;
        QTemporaryDir a, b, drive, check;
        const QStringList names = makeTwoDataFolders(a.path(), b.path());
        const QHash<QString, QByteArray> setA = setFiles(a.path(), names);
        const QHash<QString, QByteArray> setB = setFiles(b.path(), names);
        const QList<DataFile> sources[] = {ListDataFiles(a.path()), ListDataFiles(b.path())};
        // Kills up to three backups' time after the start, however slowly this
        // machine or this build (the sanitizers') backs up, so that some sets
        // are whole.
        QTemporaryDir timing;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(BackUpDataFiles(sources[0], timing.path(), QDateTime::currentDateTime()).ok());
        const int latest = int(std::max<qint64>(40000, 3 * clock.nsecsElapsed() / 1000));

        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u", seed);
        QRandomGenerator random(seed);
        int whole = 0;
        for (int kill = 0; kill < 30; ++kill) {
            killLoopAtRandom(
                kill,
                [&](int i) {
                    return BackUpDataFiles(sources[i % 2], drive.path(),
                                           QDateTime::currentDateTime())
                        .ok();
                },
                random, 500, latest);
            if (QTest::currentTestFailed())
                return;

            const DriveSets sets = LookAtDrive(drive.path());
            for (const BackupSetState* set : {&sets.current, &sets.previous}) {
                if (set->folder.isEmpty())
                    continue;
                QVERIFY2(set->complete, qPrintable(set->problem));
                const QString into =
                    QDir(check.path())
                        .filePath(QString::number(kill) + QFileInfo(set->folder).fileName());
                QVERIFY(QDir().mkpath(into));
                const CopyReport restored = RestoreDataFiles(set->folder, into, QDateTime());
                QVERIFY2(restored.ok(), qPrintable(restored.failures.join('\n')));
                const auto held = setFiles(into, names);
                QVERIFY2(held == setA || held == setB, "a set mixes two backups");
                ++whole;
            }
        }
        QVERIFY(whole > 0);
        QVERIFY(BackUpDataFiles(sources[0], drive.path(), QDateTime::currentDateTime()).ok());
        QDirIterator it(drive.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QVERIFY2(!path.contains(QStringLiteral(".pvtmp-")), qPrintable(path));
        }
    }

    // Transactions over two joined files, killed at random: each file, opened
    // on its own afterwards, holds the rows of the same transactions, and the
    // start-up clean leaves no super-journal behind.
    void joinedCommitKilledAtRandom()
    {
        pvtest::TempDataDir dir;
        const QList<FieldDef> fields = {{QStringLiteral("n"), FieldType::Long},
                                        {QStringLiteral("cleunik"), FieldType::Long, 0, true}};
        const QHash<QString, QString> tableOf = {{QStringLiteral("UN.MDB"), "un_lignes"},
                                                 {QStringLiteral("DEUX.MDB"), "de_lignes"}};
        for (auto it = tableOf.cbegin(); it != tableOf.cend(); ++it) {
            DbError e;
            QVERIFY(Database::create(it.key(), &e));
            auto db = Database::open(it.key(), &e);
            QVERIFY(db && db->createTable(it.value(), fields, &e));
        }
        const auto count = [&tableOf](const QString& name) {
            auto db = Database::open(name, nullptr);
            auto rs =
                db ? db->openQuery(QStringLiteral("SELECT * FROM ") + tableOf[name], {}, nullptr)
                   : nullptr;
            return rs ? rs->recordCount() : -1;
        };
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u", seed);
        QRandomGenerator random(seed);
        int previous = 0, superJournals = 0;
        for (int kill = 0; kill < 30; ++kill) {
            int ready[2];
            QCOMPARE(::pipe(ready), 0);
            const pid_t child = ::fork();
            if (child == 0) {
                ::close(ready[0]);
                auto db = Database::open(QStringLiteral("UN.MDB"), nullptr);
                if (!db || !db->attach(QStringLiteral("DEUX.MDB"), nullptr))
                    ::_exit(2);
                // Under way once one transaction is in: the kill then falls
                // in a later one, however slow the disk.
                bool told = false;
                for (int i = 0;; ++i) {
                    Database::Transaction tr(*db);
                    for (const char* table : {"un_lignes", "de_lignes"}) {
                        auto rs = db->openTable(QLatin1String(table), nullptr);
                        if (!rs || !rs->addNew() || !rs->setValue(QStringLiteral("n"), i) ||
                            !rs->update())
                            ::_exit(3);
                    }
                    if (!tr.commit())
                        ::_exit(4);
                    if (!told) {
                        told = ::write(ready[1], "r", 1) == 1;
                        ::close(ready[1]);
                    }
                }
            }
            ::close(ready[1]);
            killAtRandom(child, ready[0], random, 500, 15000);
            superJournals += !QDir(dir.path()).entryList({"*-mj*"}, QDir::Files).isEmpty();
            const int one = count(QStringLiteral("UN.MDB"));
            QCOMPARE(count(QStringLiteral("DEUX.MDB")), one);
            QVERIFY(one > previous);
            previous = one;
            // What the next start does first: a journal still there was never played.
            RemoveStaleSuperJournals(dir.path());
            const QStringList files = QDir(dir.path()).entryList(QDir::Files);
            QVERIFY2(files.filter("-mj").isEmpty(), qPrintable(files.join(' ')));
        }
        qInfo("%d transactions; %d kills left a super-journal", previous, superJournals);
    }

    // A first start killed while it creates the files: the next start
    // completes them and finds nothing to report.
    void firstStartKilledAtRandom()
    {
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u", seed);
        QRandomGenerator random(seed);
        for (int kill = 0; kill < 15; ++kill) {
            // A new directory for each round, so that each child really makes a first start.
            pvtest::TempDataDir dir;
            // No pipe here: the delay runs from the fork, so the kill may come before the child's
            // first file or after it has finished. Either is a valid case, which is why the exit
            // status is not looked at.
            const pid_t child = ::fork();
            if (child == 0) {
                CheckFileIntegrity([] {}, EntryDatabaseHooks());
                ::_exit(0);
            }
            ::usleep(random.bounded(0, 20000));
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            const IntegrityReport r = CheckFileIntegrity([] {}, EntryDatabaseHooks());
            QVERIFY2(r.message().isEmpty(), qPrintable(r.message()));
            for (const QString& name : EntryDatabaseFiles())
                QVERIFY2(HasCurrentLayout(name), qPrintable(name));
            QStringList files = QDir(dir.path()).entryList(QDir::Files);
            QVERIFY2(files.filter("pvtmp").isEmpty(), qPrintable(files.join(' ')));
        }
    }
};

PV_TEST_MAIN(TestKilledSaves)
#include "tst_killedsaves.moc"
