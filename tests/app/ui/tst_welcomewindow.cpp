#include "FakeDatabases.h"
#include "WindowTestSupport.h"

#include "app/ui/WelcomeWindow.h"
#include "base/Timings.h"
#include "base/ui/MessageService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

using namespace pv;
using pvtest::FakeDatabases;

class TestWelcomeWindow : public pvtest::WindowTestCase
{
    Q_OBJECT

private slots:
    void welcomeSequence()
    {
        pvtest::TempDataDir dir;
        Timings::current().welcomeBeforeCheck = 30;
        Timings::current().welcomeAfterCheck = 20;
        FakeDatabases db;
        WelcomeWindow window(WelcomeWindow::Mode::Opening, db.hooks());
        bool sawOpening = false;
        int barBeforeCheck = -1;
        QTimer::singleShot(5, &window, [&] {
            sawOpening = window.findChild<QLabel*>("Label7")->isVisible() &&
                         !window.findChild<QLabel*>("Label6")->isVisible() &&
                         window.findChild<QGroupBox*>("Frame2")->isVisible();
            barBeforeCheck = window.findChild<QProgressBar*>("ProgressBar1")->value();
        });
        QElapsedTimer t;
        t.start();
        window.exec();
        QVERIFY(t.elapsed() >= 50);
        QVERIFY(sawOpening);
        QCOMPARE(barBeforeCheck, 0);
        auto* bar = window.findChild<QProgressBar*>("ProgressBar1");
        QCOMPARE(bar->maximum(), 23);
        QCOMPARE(bar->value(), 23);
        QCOMPARE(window.mode(), WelcomeWindow::Mode::Closing);
        QCOMPARE(window.findChild<QLabel*>("Label1")->text(), QString("Version 2.64"));
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(db.created.size(), 8);
    }

    void welcomeShowsUnusableFiles()
    {
        pvtest::TempDataDir dir;
        Timings::current().welcomeBeforeCheck = 1;
        Timings::current().welcomeAfterCheck = 1;
        FakeDatabases db;
        db.broken.insert("CHARGES.MDB");
        MessageService::clearShown();
        MessageService::setUnattended(true);
        const IntegrityReport r = ShowWelcome(WelcomeWindow::Mode::Opening, db.hooks());
        MessageService::setUnattended(false);
        QCOMPARE(MessageService::shown().size(), 1);
        QVERIFY(MessageService::shown()[0].text.contains("CHARGES.MDB"));
        QCOMPARE(MessageService::shown()[0].icon, MessageService::Icon::Exclamation);
        QCOMPARE(r.unusable.size(), 1);
    }

    void farewell()
    {
        pvtest::TempDataDir dir;
        Timings::current().farewell = 40;
        FakeDatabases db;
        WelcomeWindow window(WelcomeWindow::Mode::Closing, db.hooks());
        bool sawFarewell = false;
        QTimer::singleShot(5, &window, [&] {
            sawFarewell = window.findChild<QLabel*>("Label6")->isVisible() &&
                          !window.findChild<QLabel*>("Label7")->isVisible() &&
                          !window.findChild<QGroupBox*>("Frame2")->isVisible() &&
                          window.findChild<QLabel*>("AniButton2")->isVisible() &&
                          !window.findChild<QLabel*>("AniButton1")->isVisible();
        });
        QElapsedTimer t;
        t.start();
        window.exec();
        QVERIFY(t.elapsed() >= 40);
        QVERIFY(sawFarewell);
        QVERIFY(db.created.isEmpty()); // no check at closing
        QVERIFY(!QFile::exists(dir.file("PV.INI")));
    }
};

PV_TEST_MAIN(TestWelcomeWindow)
#include "tst_welcomewindow.moc"
