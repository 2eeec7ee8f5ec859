#include "LockFiles.h"
#include "WindowTestSupport.h"

#include "app/DataDirLock.h"
#include "app/TerminationSignals.h"
#include "app/ui/Application.h"
#include "app/ui/MainWindow.h"
#include "base/IniFile.h"
#include "base/Timings.h"
#include "base/ui/MessageService.h"
#include "referential/ui/ReferentialWindows.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <csignal>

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

    // SIGTERM (a logout, a shutdown) and SIGHUP end the run as "Quitter":
    // the open window closes as by its close box and writes its file, PV.INI
    // is written, nothing waits for an answer; the window never waits.
    void terminationSignalQuits_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void terminationSignalQuits()
    {
        QFETCH(int, signalNumber);
        pvtest::TempDataDir dir;
        shortTimings();
        MainWindow w;
        w.StartUp();
        TerminationSignals termination;
        QVERIFY(termination.installed());
        connect(&termination, &TerminationSignals::received, &w, &MainWindow::terminateBySignal);
        bool exited = false;
        connect(&w, &MainWindow::exitRequested, this, [&] { exited = true; });
        w.context().settings.honoAuto = true;
        // The owners screen open, an owner added but not yet written.
        const auto ran = pvtest::whenModal(QStringLiteral("propriet"), [&](QWidget* owners) {
            owners->findChild<QLineEdit*>(QStringLiteral("txtCode"))->setText(QStringLiteral("07"));
            owners->findChild<QLineEdit*>(QStringLiteral("txtNom"))
                ->setText(QStringLiteral("NOUVEAU"));
            pvtest::clickButton(owners, QStringLiteral("cmdAjouter"));
            ::raise(signalNumber); // a real signal to this process
        });
        OpenOwners(&w, w.context()); // returns once the signal closed it
        QVERIFY(*ran);
        QTRY_VERIFY(exited);
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(pvtest::readBytes(dir.file(QStringLiteral("PROPRIET.DTA"))).contains("NOUVEAU"));
        QCOMPARE(ReadSetting(QStringLiteral("Pravelle"), QStringLiteral("HonoAuto"), QString()),
                 QStringLiteral("Yes"));
    }

    // The whole run ended by SIGTERM once its window is up: the lock of the
    // data folder goes with it.
    void terminatedRunReleasesTheLock()
    {
        pvtest::TempDataDir dir;
        shortTimings();
        bool raised = false;
        auto* poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->objectName() == QLatin1String("princ") && top->isVisible() &&
                    !QApplication::activeModalWidget() && !raised) {
                    QVERIFY(QFile::exists(dir.file(kLock)));
                    raised = true;
                    ::raise(SIGTERM);
                }
        });
        poll->start(20);
        // Should the signal not end it, the test ends rather than hangs.
        QTimer::singleShot(30000, qApp, &QCoreApplication::quit);
        const int rc = RunApplication(*qobject_cast<QApplication*>(qApp));
        delete poll;
        QVERIFY(raised);
        QCOMPARE(rc, 0);
        QVERIFY(!QFile::exists(dir.file(kLock)));
        QVERIFY(QFile::exists(dir.file(QStringLiteral("PV.INI"))));
    }

private:
    static void shortTimings()
    {
        Timings::current().welcomeBeforeCheck = 1;
        Timings::current().welcomeAfterCheck = 1;
        Timings::current().farewell = 1;
        Timings::current().openingAnimationStep = 1;
        Timings::current().closingAnimationStep = 1;
    }
};

PV_TEST_MAIN(TestStartUp)
#include "tst_startup.moc"
