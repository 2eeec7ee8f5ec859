/*
 * Checks what DataDirLock does with a lock already present in the data folder. Each test makes a
 * temporary folder, puts a file or a folder under the name kLock, or nothing, and then compares
 * the outcome of acquire() with what is left on disk. A stale lock is replaced, one held by a
 * running process is respected, one from another computer waits for takeOver(), and a folder with
 * content is left alone. leftBehind() tells whether an earlier run ended without unlocking.
 */
#include "LockFiles.h"
#include "TestSupport.h"

#include "app/DataDirLock.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>

#include <thread>

using namespace pv;
using namespace pvtest;

namespace {

// Gives the number of a process that has just ended. It is read between start and finish, since
// QProcess reports 0 when nothing runs, and the wait at the end makes sure the process is gone
// before its number is used.
qint64 finishedProcessId()
{
    QProcess p;
    p.start(QStringLiteral("true"), {});
    p.waitForStarted();
    const qint64 pid = p.processId();
    p.waitForFinished();
    return pid;
}

} // namespace

class TestDataDirLock : public QObject
{
    Q_OBJECT

private slots:
    // No running copy can hold a lock that cannot be read: it is replaced.
    void staleLockReplaced_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty file") << "file" << QByteArray();
        QTest::newRow("words") << "file" << QByteArray("bonjour\n");
        QTest::newRow("process 0") << "file" << QByteArray("0\npravelle\nbureau\n");
        // Here the text is well formed and names this computer; only the process it names no
        // longer runs, so this row depends on the process being looked up.
        QTest::newRow("ended process here")
            << "file" << lockText(finishedProcessId(), "pravelle", QSysInfo::machineHostName());
        QTest::newRow("empty folder") << "folder" << QByteArray();
    }
    void staleLockReplaced()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, content);
        pvtest::TempDataDir dir;
        // An empty folder under the lock's name is replaced like a stale file, whereas
        // folderWithContentKept() expects a filled one to be refused.
        if (kind == "folder")
            QVERIFY(QDir(dir.path()).mkdir(kLock));
        else
            writeOldLock(dir.file(kLock), content);
        DataDirLock lock;
        QString message;
        QCOMPARE(lock.acquire(&message), DataDirLock::Outcome::Acquired);
        // Acquiring must also rewrite the lock, so that the next copy to start reads this process
        // as the holder and not the old content.
        QCOMPARE(holder(dir.file(kLock)), ours());
        QVERIFY(lock.leftBehind()); // the run that left it did not close the folder
    }

    // A run that ends unlocks the folder: the next one finds no lock.
    void closedFolderNotLeftBehind()
    {
        pvtest::TempDataDir dir;
        {
            // The inner block ends the first lock's life: its destructor has to unlock the folder
            // before the second one tries. Passing nullptr shows that the message is optional.
            DataDirLock first;
            QCOMPARE(first.acquire(nullptr), DataDirLock::Outcome::Acquired);
            QVERIFY(!first.leftBehind());
        }
        DataDirLock next;
        QCOMPARE(next.acquire(nullptr), DataDirLock::Outcome::Acquired);
        QVERIFY(!next.leftBehind());
    }

    // A copy starting this instant has created its lock and is writing it: not taken.
    void lockBeingWrittenWaitedFor()
    {
        pvtest::TempDataDir dir;
        const QString path = dir.file(kLock);
        // An empty file, as in the first row of staleLockReplaced(), but written this instant with
        // writeBytes and not writeOldLock: this one must not be replaced.
        pvtest::writeBytes(path, QByteArray());
        // The test's own process serves as the running holder, so its number and program path are
        // sure to belong to a live process.
        const QByteArray running =
            lockText(QCoreApplication::applicationPid(), QCoreApplication::applicationFilePath(),
                     QSysInfo::machineHostName());
        std::thread writer([&] {
            // acquire() starts on the empty file and must still be waiting 150 ms later, when the
            // holder's text arrives.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            QFile f(path);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write(running);
        });
        DataDirLock lock;
        QString message;
        const DataDirLock::Outcome outcome = lock.acquire(&message);
        // The thread is joined before any check: a failing QCOMPARE returns from the test, and
        // destroying a thread not yet joined ends the whole program.
        writer.join();
        QCOMPARE(outcome, DataDirLock::Outcome::InUse);
        QCOMPARE(pvtest::readBytes(path), running);
    }

    // The folder may be on a stick last used on another computer.
    void otherComputerNamedAndTakenOver()
    {
        pvtest::TempDataDir dir;
        const QByteArray foreign = lockText(4242, "pravelle", "portable-salon");
        writeOldLock(dir.file(kLock), foreign);
        DataDirLock lock;
        QString message;
        QCOMPARE(lock.acquire(&message), DataDirLock::Outcome::OtherComputer);
        QVERIFY2(message.contains(QString::fromUtf8("« portable-salon »")), qPrintable(message));
        QVERIFY(message.contains(QString::fromUtf8("clé USB")));
        QVERIFY(message.contains(QStringLiteral("Reprendre le dossier")));
        // acquire() only reports the other computer and leaves its lock byte for byte; the lock
        // changes hands in the explicit takeOver() that follows.
        QCOMPARE(pvtest::readBytes(dir.file(kLock)), foreign);
        QVERIFY(lock.takeOver(&message));
        QCOMPARE(holder(dir.file(kLock)), ours());
        QVERIFY(lock.leftBehind());
    }

    // Two computers may carry the same name; the machine identity tells them apart.
    void otherComputerOfTheSameName()
    {
        pvtest::TempDataDir dir;
        QByteArray foreign = lockText(4242, "pravelle", "portable-salon");
        // The text is built for portable-salon and only its name is then swapped for this
        // computer's, so the rest is still what lockText() wrote for another machine.
        foreign.replace("portable-salon", QSysInfo::machineHostName().toUtf8());
        writeOldLock(dir.file(kLock), foreign);
        DataDirLock lock;
        QString message;
        QCOMPARE(lock.acquire(&message), DataDirLock::Outcome::OtherComputer);
        QVERIFY(message.contains(QSysInfo::machineHostName()));
    }

    void folderWithContentKept()
    {
        pvtest::TempDataDir dir;
        // The subfolder makes the lock's name a folder that is not empty; replacing it would
        // delete what the user keeps there.
        QVERIFY(QDir(dir.path()).mkpath(kLock + "/notes"));
        DataDirLock lock;
        QString message;
        QCOMPARE(lock.acquire(&message), DataDirLock::Outcome::Unusable);
        QVERIFY2(message.contains(kLock), qPrintable(message));
        QVERIFY(QDir(dir.file(kLock + "/notes")).exists());
    }
};

PV_TEST_MAIN(TestDataDirLock)
#include "tst_datadirlock.moc"
