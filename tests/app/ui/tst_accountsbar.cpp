/*
 * Exercises the accounts bar: its layout, the window behind each button, exit, keyboard and F1
 * help, and the way the main window opens it or shows the due calendar at start-up. Each test
 * builds its window over a temporary data folder and drives it by clicks, keys or triggered
 * actions. Since the windows are modal, a test first registers a handler with whenModal, then does
 * what opens the window. The handler works inside that window and closes it, and the returned
 * flag, read afterwards, tells whether it ran. MessageService keeps the messages shown so that
 * tests can count and read them.
 */
#include "WindowTestSupport.h"

#include "app/ui/AccountsBar.h"
#include "app/ui/HelpWindow.h"
#include "app/ui/MainWindow.h"
#include "base/Timings.h"
#include "base/ui/MessageService.h"
#include "store/EntryDatabases.h"
#include "store/ManagementDatabase.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>

using namespace pv;

namespace {

QToolBar* bar(QWidget& w)
{
    // The lookup goes by object name among all descendants and gives null without a match. The
    // callers use the result unchecked, so a window passed here must own a Toolbar1.
    return w.findChild<QToolBar*>(QStringLiteral("Toolbar1"));
}

// The keys of the bar in order, "|" for a separator.
QStringList keys(QWidget& w)
{
    QStringList out;
    for (QAction* a : bar(w)->actions())
        out << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
    return out;
}

// The object name of an action is its key, so the same string finds it here and appears in the
// list built by keys().
QAction* action(QWidget& w, const QString& key)
{
    return w.findChild<QAction*>(key);
}

// Cuts the delays to 1 in the shared Timings, so that the tests that run the main window's
// start-up do not wait for them.
void shortTimers()
{
    Timings::current().welcomeBeforeCheck = 1;
    Timings::current().welcomeAfterCheck = 1;
    Timings::current().farewell = 1;
}

} // namespace

class TestAccountsBar : public pvtest::WindowTestCase
{
    Q_OBJECT

protected:
    void setUp() override { shortTimers(); }

private slots:
    void buttonsInOrderWithTheirTooltips()
    {
        // Declared before the window, so it is destroyed after it: the folder outlives the window
        // that uses it. The other tests keep the same order.
        pvtest::TempDataDir dir;
        AccountsBar w(ctx());
        QCOMPARE(w.objectName(), QStringLiteral("menucpte"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Gestion des comptes locataires"));
        QVERIFY(!(w.windowFlags() & Qt::WindowMinimizeButtonHint));
        QCOMPARE(keys(w),
                 QStringList({"sortie",       "|",       "histo",    "|",       "edition",
                              "grecauto",     "gestion", "rouge",    "impayes", "regul",
                              "tableau",      "banque",  "|",        "releve",  "courriels",
                              "reglcourriel", "|",       "calcul",   "|",       "proprio",
                              "resid",        "|",       "editquit", "|",       "revision",
                              "indices"}));
        // One text per button in bar order, separators left out: the seventh, "Impayés et
        // relances", belongs to "impayes", the seventh key once the separators are skipped.
        const QStringList tooltips = {
            "Sortie de la gestion des comptes",
            "Gestion de l'historique des recettes ", // the trailing blank belongs to it
            QString::fromUtf8("Génération des prévisions de recettes et édition"),
            QString::fromUtf8("Génération automatique des recettes"),
            "Gestion des comptes locataires",
            "Impression des comptes locataires",
            QString::fromUtf8("Impayés et relances"),
            QString::fromUtf8("Régularisation annuelle des charges locatives"),
            "Tableau de bord de l'année",
            QString::fromUtf8("Import d'un relevé bancaire"),
            QString::fromUtf8("Relevé de gestion des propriétaires"),
            "Journal des courriels",
            QString::fromUtf8("Réglages des courriels"),
            "Calculatrice",
            QString::fromUtf8("Gestion des propriétaires"),
            QString::fromUtf8("Gestion des résidences et des locataires"),
            "Impression des quittances",
            QString::fromUtf8("Révision des loyers"),
            QString::fromUtf8("Indices de référence des loyers")};
        QStringList shown;
        for (QAction* a : bar(w)->actions())
            if (!a->isSeparator()) {
                shown << a->toolTip();
                // Checked button by button so that a failure names the key whose picture is
                // missing.
                QVERIFY2(!a->icon().isNull(), qPrintable(a->objectName()));
                // Pictures only, no text on the buttons.
                auto* button = qobject_cast<QToolButton*>(bar(w)->widgetForAction(a));
                QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
            }
        // Comparing whole lists after the loop also catches a button too many or too few, not just
        // a wrong text.
        QCOMPARE(shown, tooltips);
    }

    // Qt Test runs buttonsOpenTheirWindows() once for each row added here. The rows cover the keys
    // of the bar except "sortie", which opens no window and has its own test below.
    void buttonsOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("window"); // empty: the button is disabled
        QTest::newRow("histo") << "histo"
                               << "appels";
        QTest::newRow("edition") << "edition"
                                 << "Appeledit";
        QTest::newRow("grecauto") << "grecauto"
                                  << "genrecet";
        QTest::newRow("gestion") << "gestion"
                                 << "Soldes";
        QTest::newRow("proprio") << "proprio"
                                 << "propriet";
        QTest::newRow("resid") << "resid"
                               << "resid";
        QTest::newRow("rouge") << "rouge"
                               << "editroug";
        QTest::newRow("impayes") << "impayes"
                                 << "impayes";
        QTest::newRow("regul") << "regul"
                               << "regulchg";
        QTest::newRow("tableau") << "tableau"
                                 << "tableaudebord";
        QTest::newRow("banque") << "banque"
                                << "importbanque";
        QTest::newRow("releve") << "releve"
                                << "relevegestion";
        QTest::newRow("courriels") << "courriels"
                                   << "journalcourriels";
        QTest::newRow("reglcourriel") << "reglcourriel"
                                      << "reglagescourriel";
        QTest::newRow("editquit") << "editquit"
                                  << "editquit";
        QTest::newRow("calcul") << "calcul"
                                << "Calculatrice";
        QTest::newRow("revision") << "revision"
                                  << "revision";
        QTest::newRow("indices") << "indices"
                                 << "indices";
    }
    void buttonsOpenTheirWindows()
    {
        QFETCH(QString, key);
        QFETCH(QString, window);
        pvtest::TempDataDir dir;
        DbError error;
        // Every entry database, as the start-up leaves them: the dashboard reads them all.
        for (const QString& file : EntryDatabaseFiles())
            QVERIFY(CreateEntryDatabase(file, &error));
        // The upgrade steps work on the databases just created, so they have to come second.
        for (const QString& step : UpgradeStepLabels())
            QVERIFY(RunUpgradeStep(step, &error));
        // The mail windows read their settings and journal there.
        QVERIFY(CheckManagementDatabase(ctx().clock.now(), false).ok());
        AccountsBar w(ctx());
        w.show();
        QCOMPARE(action(w, key)->isEnabled(), !window.isEmpty());
        if (window.isEmpty())
            return;
        // Registered before the click, because the click does not return while the modal window is
        // open. The reject() in the handler is what ends that window and lets the test go on.
        const auto opened = pvtest::whenModal(window, [&w](QWidget* opened) {
            QCOMPARE(opened->parentWidget(), &w); // modal over the bar
            static_cast<QDialog*>(opened)->reject();
        });
        // The action gives the key, but the click goes to the tool button that the bar made for
        // it, as with a mouse.
        qobject_cast<QToolButton*>(bar(w)->widgetForAction(action(w, key)))->click();
        // The flag is read after the click, once the handler had its chance to run. If no window
        // of that name opened, the test fails here.
        QVERIFY(*opened);
        QVERIFY(w.isVisible());
        // A window may open and still complain about its data; an empty message list rules that
        // out.
        QCOMPARE(MessageService::shown().size(), 0);
    }

    void exitAndUnknownKey()
    {
        pvtest::TempDataDir dir;
        AccountsBar w(ctx());
        w.show();
        // A key that no button carries can't be clicked, so dispatch() is called directly to reach
        // the answer for unknown keys: one critical message, and the bar stays open.
        w.dispatch("inconnu");
        QCOMPARE(MessageService::shown().size(), 1);
        QCOMPARE(MessageService::shown().first().text,
                 QStringLiteral("Veuillez s.v.p. cliquer sur un des boutons"));
        QCOMPARE(MessageService::shown().first().icon, MessageService::Icon::Critical);
        QVERIFY(w.isVisible());
        qobject_cast<QToolButton*>(bar(w)->widgetForAction(action(w, "sortie")))->click();
        QVERIFY(!w.isVisible());
    }

    // Without a mouse: Tab goes through the buttons in bar order and Enter
    // presses the focused one.
    void buttonsFromTheKeyboard()
    {
        pvtest::TempDataDir dir;
        AccountsBar w(ctx());
        // Keyboard focus is only given to a widget of the active window, so without this step the
        // hasFocus() check below could not hold.
        QVERIFY(pvtest::activate(&w));
        auto* exit = qobject_cast<QToolButton*>(bar(w)->widgetForAction(action(w, "sortie")));
        exit->setFocus(Qt::TabFocusReason);
        QVERIFY(exit->hasFocus());
        // The chain starts at the exit button itself. The first 17 of the 19 buttons are compared,
        // which leaves out "revision" and "indices".
        QCOMPARE(pvtest::tabChain(exit).mid(0, 17),
                 QStringList({"sortie", "histo", "edition", "grecauto", "gestion", "rouge",
                              "impayes", "regul", "tableau", "banque", "releve", "courriels",
                              "reglcourriel", "calcul", "proprio", "resid", "editquit"}));
        // Focus goes back to the exit button after the walk, so that Return is pressed on a
        // focused button.
        exit->setFocus(Qt::TabFocusReason);
        QTest::keyClick(exit, Qt::Key_Return);
        QVERIFY(!w.isVisible());
        // Leaving through "sortie" accepts the dialog; a bar dismissed by reject() would give
        // Rejected here.
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    // The main window opens the bar and checks its data again once it closed.
    void mainWindowOpensTheBarThenChecks()
    {
        pvtest::TempDataDir dir;
        MainWindow main;
        main.StartUp();
        auto* warning = main.findChild<QLabel*>("Label12");
        // isHidden() tells whether the label itself was hidden, whatever the state of its parents,
        // so the check does not depend on the main window being on screen.
        QVERIFY(!warning->isHidden());
        const auto opened = pvtest::whenModal("menucpte", [&dir](QWidget* w) {
            // The residence file appears while the bar is open, after start-up has raised the
            // warning. The label can go away only if the main window looks at the folder again
            // once the bar has closed.
            pvtest::writeBytes(dir.file("RESIDENC.DTA"), "A101 3 place Bellecour\r\n");
            w->findChild<QAction*>("sortie")->trigger();
        });
        main.findChild<QToolButton*>("Command3D5")->click();
        QVERIFY(*opened);
        QVERIFY(warning->isHidden());
    }

    // F1 in a window of the bar opens its chapter over it; the contents list it.
    void f1OpensTheWindowsChapter_data()
    {
        QTest::addColumn<QString>("key"); // empty: the bar itself
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("chapter");
        // With an empty key no button is pressed, and F1 goes to the bar.
        QTest::newRow("bar") << ""
                             << "menucpte"
                             << "barrecomptes.html";
        QTest::newRow("rent history") << "histo"
                                      << "appels"
                                      << "historique.html";
        QTest::newRow("forecasts") << "edition"
                                   << "Appeledit"
                                   << "previsions.html";
        QTest::newRow("receipts") << "grecauto"
                                  << "genrecet"
                                  << "recettesauto.html";
        QTest::newRow("accounts") << "gestion"
                                  << "Soldes"
                                  << "comptes.html";
        QTest::newRow("arrears") << "impayes"
                                 << "impayes"
                                 << "impayes.html";
        QTest::newRow("bank import") << "banque"
                                     << "importbanque"
                                     << "importbanque.html";
        QTest::newRow("revision") << "revision"
                                  << "revision"
                                  << "revisions.html";
        QTest::newRow("index") << "indices"
                               << "indices"
                               << "revisions.html";
        QTest::newRow("owner's statement") << "releve"
                                           << "relevegestion"
                                           << "relevegestion.html";
        QTest::newRow("mail journal") << "courriels"
                                      << "journalcourriels"
                                      << "courriels.html";
    }
    void f1OpensTheWindowsChapter()
    {
        QFETCH(QString, key);
        QFETCH(QString, window);
        QFETCH(QString, chapter);
        pvtest::TempDataDir dir;
        DbError error;
        QVERIFY(CreateEntryDatabase("RECETTES.MDB", &error));
        MainWindow main;
        // The findings are copied out in the handler, because the help window and its parent are
        // closed before the comparisons run.
        QString page;
        bool usable = false;
        // Help is searched among the children of the window that received F1. It must be visible
        // and not modal, so that the user can read it and go on working; both are noted before it
        // is closed.
        const auto onWindow = [&](QWidget* w) {
            QTest::keyClick(w, Qt::Key_F1);
            auto* help = w->findChild<HelpWindow*>();
            QVERIFY(help);
            page = help->page();
            usable = help->isVisible() && !help->isModal();
            help->close();
            static_cast<QDialog*>(w)->reject();
        };
        // Two handlers are nested for a row with a key: the one for the bar triggers the button,
        // the one for the window presses F1 and closes it, and then the bar is rejected. The "bar"
        // row needs the first handler alone.
        const auto ran = pvtest::whenModal(window, onWindow);
        if (!key.isEmpty())
            pvtest::whenModal("menucpte", [key](QWidget* bar) {
                bar->findChild<QAction*>(key)->trigger();
                static_cast<QDialog*>(bar)->reject();
            });
        // Despite its name, this menu entry opens the accounts bar.
        main.findChild<QAction*>("MNU_DIVERS_CALC")->trigger();
        QVERIFY(*ran);
        QCOMPARE(page, chapter);
        QVERIFY(usable);
        QFile contents(QStringLiteral(PRAVELLE_RESOURCE_DIR "/help/PV.HLP"));
        QVERIFY(contents.open(QIODevice::ReadOnly));
        // The contents must link to the chapter by its file name: for the "accounts" row the text
        // searched is href="comptes.html".
        QVERIFY(QString::fromUtf8(contents.readAll()).contains("href=\"" + chapter + "\""));
    }

    // Start-up shows the calendar when the month's forecasts are due.
    void startUpShowsTheDueGenerations()
    {
        pvtest::TempDataDir dir;
        // The date is fixed and the settings are written before StartUp(), which reads them. The
        // 12th is past day 10 of AppelAutoGenJour, so the forecasts are due.
        ctx().clock.setFixed(QDateTime(QDate(2000, 9, 12), QTime(9, 0)));
        pvtest::writeBytes(dir.file("PV.INI"),
                           "[Pravelle]\r\nAppelAutoGen=Yes\r\nAppelAutoGenJour=10\r\n");
        MainWindow main;
        QString header;
        // The header is read while the calendar exists, and Command2 closes it so that StartUp()
        // can return.
        const auto shown = pvtest::whenModal("confeche", [&header](QWidget* w) {
            header = w->findChild<QLabel*>("Label1")->text();
            pvtest::clickButton(w, "Command2");
        });
        main.StartUp();
        QVERIFY(*shown);
        QCOMPARE(header, QString::fromUtf8("Echéances du 12/09/2000"));
        // Closing the calendar this way must leave no tenant selected in the context.
        QVERIFY(main.context().explorerTenant.isEmpty());
    }
};

// The test class is declared in a .cpp file with Q_OBJECT, so its moc code has to be included
// here, after the class.
PV_TEST_MAIN(TestAccountsBar)
#include "tst_accountsbar.moc"
