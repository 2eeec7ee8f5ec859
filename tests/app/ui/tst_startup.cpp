/*
 * Runs AcquireDataDir on a data folder whose lock is already taken, and checks both its result and
 * the messages that MessageService recorded. One test writes a foreign lock file by hand and sets
 * the answer to the question in advance; the other keeps the folder held through a live
 * DataDirLock. Both work in a temporary folder, which has to exist before a lock is written or
 * acquired.
 */
#include "LockFiles.h"
#include "WindowTestSupport.h"

#include "app/DataDirLock.h"
#include "app/ui/Application.h"
#include "base/ui/MessageService.h"

using namespace pv;
using namespace pvtest;

// The start of the program on a data directory another run may hold.
class TestStartUp : public pvtest::WindowTestCase
{
    Q_OBJECT

private slots:
    // Start-up asks before taking the folder over; the answer defaults to No.
    void startUpAsksBeforeTakingOver_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("goesOn");
        QTest::newRow("yes") << int(QMessageBox::Yes) << true;
        QTest::newRow("no") << int(QMessageBox::No) << false;
    }
    void startUpAsksBeforeTakingOver()
    {
        QFETCH(int, answer);
        QFETCH(bool, goesOn);
        pvtest::TempDataDir dir;
        // Kept for the No case, where the lock file must still hold exactly these bytes after the
        // refusal.
        const QByteArray foreign = lockText(4242, "pravelle", "portable-salon");
        writeOldLock(dir.file(kLock), foreign);
        // Set before AcquireDataDir, because the question is asked and answered inside that call.
        MessageService::setNextAnswer(QMessageBox::StandardButton(answer));
        DataDirLock lock;
        QCOMPARE(AcquireDataDir(lock), goesOn);
        QCOMPARE(MessageService::shown().size(), 1);
        const MessageService::Shown& asked = MessageService::shown().first();
        QCOMPARE(asked.icon, MessageService::Icon::Question);
        QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(asked.defaultButton, QMessageBox::No);
        if (goesOn)
            QCOMPARE(holder(dir.file(kLock)), ours());
        else
            QCOMPARE(pvtest::readBytes(dir.file(kLock)), foreign);
    }

    void startUpRefusedWhileAnotherCopyRuns()
    {
        pvtest::TempDataDir dir;
        // Stays in scope to the end of the test, so the folder is still held when the second lock
        // is tried.
        DataDirLock first;
        QVERIFY(AcquireDataDir(first));
        DataDirLock second;
        QVERIFY(!AcquireDataDir(second));
        // The count covers both calls, so the first, successful one must have shown nothing.
        QCOMPARE(MessageService::shown().size(), 1);
        QCOMPARE(MessageService::shown().first().icon, MessageService::Icon::Critical);
        QVERIFY(MessageService::shown().first().text.contains(QString::fromUtf8("déjà ouvert")));
    }
};

PV_TEST_MAIN(TestStartUp)
#include "tst_startup.moc"
