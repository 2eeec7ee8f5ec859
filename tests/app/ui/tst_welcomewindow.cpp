/*
 * Runs the welcome window in its two modes against fake databases and checks what it shows, how
 * long it stays and whether it checks the data files. Opening waits, runs the integrity check
 * while the bar advances, then waits again; Closing waits its farewell time and checks nothing. As
 * exec() blocks, a single-shot timer started beforehand looks at the widgets, or tries to close
 * the window, from inside its event loop. Timings must be set before the window runs, and
 * durations are tested by lower bounds since the machine may add to them.
 */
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
        // Declared before the window, so it outlives the window that was given its hooks.
        FakeDatabases db;
        WelcomeWindow window(WelcomeWindow::Mode::Opening, db.hooks());
        bool sawOpening = false;
        // -1 tells a timer that never fired from a bar truly at 0.
        int barBeforeCheck = -1;
        // 5 ms falls within the 30 ms before the check, so the bar must not have moved yet.
        QTimer::singleShot(5, &window, [&] {
            sawOpening = window.findChild<QLabel*>("Label7")->isVisible() &&
                         !window.findChild<QLabel*>("Label6")->isVisible() &&
                         window.findChild<QGroupBox*>("Frame2")->isVisible();
            barBeforeCheck = window.findChild<QProgressBar*>("ProgressBar1")->value();
        });
        QElapsedTimer t;
        t.start();
        window.exec();
        // 30 ms before the check plus 20 ms after it.
        QVERIFY(t.elapsed() >= 50);
        QVERIFY(sawOpening);
        QCOMPARE(barBeforeCheck, 0);
        auto* bar = window.findChild<QProgressBar*>("ProgressBar1");
        QCOMPARE(bar->maximum(), IntegrityItemCount());
        // The bar counts integrity items, so a full bar means the check went through to its end.
        QCOMPARE(bar->value(), IntegrityItemCount());
        QCOMPARE(window.mode(), WelcomeWindow::Mode::Closing);
        // Compared with a literal: a new program version has to be changed here too.
        QCOMPARE(window.findChild<QLabel*>("Label1")->text(), QString("Version 2.64"));
        // An override cursor left on the stack would stay over the whole application.
        QVERIFY(!QApplication::overrideCursor());
        // The data directory starts empty, so the check has the databases to create.
        QCOMPARE(db.created.size(), 8);
    }

    void welcomeShowsUnusableFiles()
    {
        pvtest::TempDataDir dir;
        Timings::current().welcomeBeforeCheck = 1;
        Timings::current().welcomeAfterCheck = 1;
        FakeDatabases db;
        // Marked before ShowWelcome, which runs the check and returns its report in one call.
        db.broken.insert("CHARGES.MDB");
        MessageService::clearShown();
        // Nobody is there to answer a message box. The flag is static, hence put back right after
        // the call.
        MessageService::setUnattended(true);
        const IntegrityReport r = ShowWelcome(WelcomeWindow::Mode::Opening, db.hooks());
        MessageService::setUnattended(false);
        // One broken file gives one message and one entry in the report, and the other files add
        // none.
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
            // The mirror of the opening: Label6 replaces Label7, and the frame is hidden.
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
        // Saying farewell must not leave a settings file behind in a directory that had none.
        QVERIFY(!QFile::exists(dir.file("PV.INI")));
    }

    // Escape or the close box while the window is up: it stays for its time,
    // and at opening the data files are still checked.
    void notClosedByTheUser_data()
    {
        // Both modes are crossed with both ways of closing, as Escape and the close box reach a
        // dialog by different paths.
        QTest::addColumn<bool>("opening");
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("opening, Escape") << true << true;
        QTest::newRow("opening, close box") << true << false;
        QTest::newRow("farewell, Escape") << false << true;
        QTest::newRow("farewell, close box") << false << false;
    }
    void notClosedByTheUser()
    {
        QFETCH(bool, opening);
        QFETCH(bool, byEscape);
        pvtest::TempDataDir dir;
        // 60 + 20 ms at opening equals the 80 ms of the farewell, so one bound serves both modes.
        Timings::current().welcomeBeforeCheck = 60;
        Timings::current().welcomeAfterCheck = 20;
        Timings::current().farewell = 80;
        FakeDatabases db;
        WelcomeWindow window(opening ? WelcomeWindow::Mode::Opening : WelcomeWindow::Mode::Closing,
                             db.hooks());
        // At 10 ms the window is still in its first wait, before the check at opening.
        QTimer::singleShot(10, &window, [&] {
            if (byEscape)
                QTest::keyClick(&window, Qt::Key_Escape);
            else
                window.close();
        });
        QElapsedTimer t;
        t.start();
        window.exec();
        // 5 ms under the 80 expected, as a margin for timers; a window closed by the user would
        // end near 10.
        QVERIFY(t.elapsed() >= 75);
        // An attempt to close must not cost the check: eight databases are created at opening,
        // none at the farewell.
        QCOMPARE(db.created.size(), opening ? 8 : 0);
        if (opening)
            QCOMPARE(window.findChild<QProgressBar*>("ProgressBar1")->value(),
                     IntegrityItemCount());
        QVERIFY(!QApplication::overrideCursor());
    }
};

PV_TEST_MAIN(TestWelcomeWindow)
#include "tst_welcomewindow.moc"
