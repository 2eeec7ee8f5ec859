/*
 * Checks the bar of the tax statements: its buttons, the window each one opens, its exit, its
 * keyboard use, and the two ways the main window opens it. The tests talk to the bar through
 * object names, which serve as keys for both the actions and the tool buttons. Windows opened by a
 * click are modal, so a whenModal handler is set up first to close them, and its flag is checked
 * once the click has returned.
 */
#include "WindowTestSupport.h"

#include "app/ui/FiscalBar.h"
#include "app/ui/MainWindow.h"
#include "base/Timings.h"
#include "base/ui/MessageService.h"

#include <QAction>
#include <QDialog>
#include <QToolBar>
#include <QToolButton>

using namespace pv;

class TestFiscalBar : public pvtest::WindowTestCase
{
    Q_OBJECT

private slots:
    // The buttons left to right with their tooltips.
    void buttons()
    {
        pvtest::TempDataDir dir;
        FiscalBar bar(ctx());
        QCOMPARE(bar.objectName(), QString("Menufisc"));
        QCOMPARE(bar.windowTitle(),
                 QString::fromUtf8("Impression et paramétrage des états fiscaux"));
        QVERIFY(!(bar.windowFlags() & Qt::WindowMinimizeButtonHint));
        auto* toolbar = bar.findChild<QToolBar*>("Toolbar1");
        QVERIFY(toolbar);
        // Each action becomes one string, so a single comparison covers order, separators, keys,
        // tooltips and enabled state.
        QStringList shown;
        for (QAction* a : toolbar->actions()) {
            if (a->isSeparator()) {
                shown << "|";
                continue;
            }
            QVERIFY2(!a->icon().isNull(), qPrintable(a->objectName()));
            // A disabled calculator would read "calcul=Calculatrice (disabled)". No expected
            // string below has that ending, so all buttons must be enabled. Passing the three
            // texts in one arg() call keeps a % in a tooltip from being taken for a place marker.
            shown << QString("%1=%2%3").arg(a->objectName(), a->toolTip(),
                                            a->isEnabled() ? QString()
                                                           : QStringLiteral(" (disabled)"));
        }
        QCOMPARE(shown,
                 (QStringList{"sortie=Sortie des états fiscaux", "|",
                              "editfonc=Impression de la déclaration foncière",
                              "paramfonc=Paramétrage de la déclaration foncière", "|",
                              "editdbta=Impression de la déclaration DB et TA", "|",
                              "calcul=Calculatrice", "|", "majdiv=Gestion des fichiers divers"}));
    }

    // Each button opens its window, modally over the bar.
    void dispatch_data()
    {
        // Five rows, one for each button but "sortie", which is tested in exitAndUnknownKey().
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("window");
        QTest::newRow("declaration") << "editfonc"
                                     << "declarat";
        QTest::newRow("its parameters") << "paramfonc"
                                        << "avertfoncier";
        QTest::newRow("lease duty") << "editdbta"
                                    << "dbta";
        QTest::newRow("label lists") << "majdiv"
                                     << "libelupdt";
        QTest::newRow("calculator") << "calcul"
                                    << "Calculatrice";
    }
    void dispatch()
    {
        QFETCH(QString, key);
        QFETCH(QString, window);
        pvtest::TempDataDir dir;
        FiscalBar bar(ctx());
        bar.show();
        // Only the address is kept from the handler; it is compared with the bar after the window
        // has closed.
        QWidget* parent = nullptr;
        const auto opened = pvtest::whenModal(window, [&](QWidget* w) {
            parent = w->parentWidget();
            w->close();
        });
        bar.findChild<QToolButton*>(key)->click();
        QVERIFY(*opened);
        QCOMPARE(parent, &bar);
        QVERIFY(bar.isVisible());
    }

    void exitAndUnknownKey()
    {
        pvtest::TempDataDir dir;
        FiscalBar bar(ctx());
        bar.show();
        // "quittance" is a button of the main window and not a key of this bar, so it must get the
        // message for unknown keys and leave the bar open.
        bar.dispatch("quittance");
        QCOMPARE(MessageService::shown().size(), 1);
        QCOMPARE(MessageService::shown()[0].text,
                 QString("Veuillez s.v.p. cliquer sur un des boutons"));
        QCOMPARE(MessageService::shown()[0].icon, MessageService::Icon::Critical);
        QVERIFY(bar.isVisible());
        bar.findChild<QToolButton*>("sortie")->click();
        QVERIFY(!bar.isVisible());
    }

    // Without a mouse: Tab goes through the buttons in bar order and Enter
    // presses the focused one.
    void buttonsFromTheKeyboard()
    {
        pvtest::TempDataDir dir;
        FiscalBar bar(ctx());
        // The window has to be active before setFocus() can give real focus to a button.
        QVERIFY(pvtest::activate(&bar));
        auto* exit = bar.findChild<QToolButton*>("sortie");
        exit->setFocus(Qt::TabFocusReason);
        QVERIFY(exit->hasFocus());
        // Six names make up the whole bar, separators not being part of the Tab order.
        QCOMPARE(pvtest::tabChain(exit).mid(0, 6),
                 QStringList({"sortie", "editfonc", "paramfonc", "editdbta", "calcul", "majdiv"}));
        exit->setFocus(Qt::TabFocusReason);
        // Key_Enter is the key of the numeric pad; Key_Return would be the main one.
        QTest::keyClick(exit, Qt::Key_Enter);
        QVERIFY(!bar.isVisible());
        QCOMPARE(bar.result(), int(QDialog::Accepted));
    }

    // The main window opens the bar from its button and from its menu.
    void openedByTheMainWindow_data()
    {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("button") << false;
        QTest::newRow("menu") << true;
    }
    void openedByTheMainWindow()
    {
        QFETCH(bool, byMenu);
        // Shortened before StartUp(), which would otherwise run with the normal welcome delays.
        Timings::current().welcomeBeforeCheck = 1;
        Timings::current().welcomeAfterCheck = 1;
        pvtest::TempDataDir dir;
        MainWindow w;
        w.StartUp();
        // One handler serves both rows, since either way must end in the same "Menufisc" window.
        const auto opened =
            pvtest::whenModal("Menufisc", [](QWidget* bar) { pvtest::clickButton(bar, "sortie"); });
        // The object names mislead: MNU_QUIT does not quit and "quittance" prints no receipt here,
        // both open the fiscal bar.
        if (byMenu)
            w.findChild<QAction*>("MNU_QUIT")->trigger();
        else
            w.findChild<QToolButton*>("quittance")->click();
        QVERIFY(*opened);
    }
};

PV_TEST_MAIN(TestFiscalBar)
#include "tst_fiscalbar.moc"
