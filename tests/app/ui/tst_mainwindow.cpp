/*
 * Drives the application's main window the way a user would, through its menu actions, bar buttons
 * and modal dialogs, and checks what becomes visible, enabled, written or reported. A test that
 * needs files first builds a temporary data folder, then the window, so the window is destroyed
 * before the folder. Where a command opens a modal dialog, the answer is queued with whenModal
 * before the command is triggered, because the trigger returns only once the dialog is closed.
 * Results are then read from the widgets, the window's context, the files in the folder and the
 * messages recorded by MessageService.
 */
#include "WindowTestSupport.h"

#include "app/DataDirLock.h"
#include "app/IntegrityCheck.h"
#include "app/ui/Commands.h"
#include "app/ui/HelpWindow.h"
#include "app/ui/MainWindow.h"
#include "base/Settings.h"
#include "base/Timings.h"
#include "base/ui/MessageService.h"
#include "store/EntryDatabases.h"
#include "tax/RubricGrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QToolButton>

using namespace pv;

namespace {

// The delays live in one object shared by the whole process, so a value set here stays in force
// for later windows until something sets it again.
void shortTimers()
{
    Timings::current().welcomeBeforeCheck = 1;
    Timings::current().welcomeAfterCheck = 1;
    Timings::current().farewell = 1;
}

// Looks for a tool button first and falls back to a label, so the name must be that of one or the
// other. It uses isHidden and not isVisible: a child of a window that was never shown is not
// visible, yet it counts as hidden only if it was hidden itself. The answer therefore does not
// depend on the window being on screen.
bool visible(MainWindow& w, const char* name)
{
    if (auto* b = w.findChild<QToolButton*>(QLatin1String(name)))
        return !b->isHidden();
    return !w.findChild<QLabel*>(QLatin1String(name))->isHidden();
}

// Reads the menu action and not the bar button; tests that care about the button's own state ask
// the button directly.
bool enabled(MainWindow& w, const char* name)
{
    return w.findChild<QAction*>(QLatin1String(name))->isEnabled();
}

// Chooses in `selec`: option name ("" to cancel) and the archive box.
void answerSelection(const QString& option, bool archive)
{
    // The lambda captures by copy because it runs after answerSelection has returned, when
    // references to its parameters would dangle.
    pvtest::whenModal("selec", [=](QWidget* dlg) {
        if (option.isEmpty()) {
            pvtest::clickButton(dlg, "s2");
            return;
        }
        // click() is used so that the radio button emits clicked as it does for a user; a mere
        // setChecked would not.
        dlg->findChild<QRadioButton*>(option)->click();
        dlg->findChild<QCheckBox*>("Check1")->setChecked(archive);
        pvtest::clickButton(dlg, "s1");
    });
}

} // namespace

// Qt Test runs each private slot as a test, except those ending in _data, which fill the table for
// the slot of the same name. That slot then runs once per row, and QFETCH must use the column's
// exact name and type. The class has no fields, so anything shared between tests lies in global
// objects such as the timings, the message list and the settings.
class TestMainWindow : public pvtest::WindowTestCase
{
    Q_OBJECT

protected:
    // Puts the three delays back to 1, which also undoes the longer farewell that
    // exitReportsUnsavedSettings sets.
    void setUp() override { shortTimers(); }

private slots:
    // Starts from a folder with nothing in it, so the files and databases examined below were
    // created by StartUp.
    void firstStartInEmptyDirectory()
    {
        pvtest::TempDataDir dir;
        MainWindow w;
        w.StartUp();
        // Every file empty but the rubrics of the declaration: the delivered grid.
        for (const QString& f : CheckedTextFiles()) {
            if (f == u"FONCIER.TXT")
                QCOMPARE(pvtest::readBytes(dir.file(f)),
                         pvtest::readBytes(DeliveredRubricGridPath()));
            else
                QCOMPARE(QFileInfo(dir.file(f)).size(), 0);
        }
        for (const QString& db : EntryDatabaseFiles()) {
            QVERIFY2(QFile::exists(dir.file(db)), qPrintable(db));
            QVERIFY2(HasCurrentLayout(db), qPrintable(db));
        }
        // The fallback is an empty string, so a version that was not written by start-up fails the
        // comparison instead of passing by default.
        QCOMPARE(ReadSetting("Pravelle", "Version", ""), QString("Version 2.64"));
        QVERIFY(w.integrityReport().message().isEmpty());
        // With no residence and no tenant both warnings show, and the selection command is
        // withdrawn from the bar and disabled in the menu, as in the "none" row of dataChecks.
        QVERIFY(visible(w, "Label12"));
        QVERIFY(visible(w, "Picture1"));
        QVERIFY(visible(w, "Label13"));
        QVERIFY(visible(w, "Picture2"));
        QVERIFY(!visible(w, "Command3D1"));
        QVERIFY(!enabled(w, "MNU_OUV"));
        QCOMPARE(w.windowTitle(), QString("Pravelle V2.64"));
        // The window state is a set of flags, so the maximized bit is tested with a mask and other
        // bits may be set as well.
        QVERIFY(w.windowState() & Qt::WindowMaximized);
        // Nothing has been selected yet, so the four commands that work on a selected database are
        // disabled.
        for (const char* item : {"MNU_SAISIE", "MNU_LIST", "MNU_EDIT", "MNU_ARCHIV"})
            QVERIFY(!enabled(w, item));
    }

    // Start-up reads every page of the databases after a run that did not
    // close the data folder, and otherwise once a day: a damaged file is then
    // reported by name, with what to do.
    void damagedDatabaseAtStartUp_data()
    {
        QTest::addColumn<bool>("lastRunUnclosed");
        QTest::addColumn<bool>("readToday");
        QTest::addColumn<bool>("reported");
        // Today's mark is present here and must be ignored: an unclosed run forces the reading
        // even if the pages were already read the same day.
        QTest::newRow("after a crash") << true << true << true;
        QTest::newRow("first start of the day") << false << false << true;
        // The file is damaged in this row too. Reporting nothing is how the test sees that the
        // pages were not read a second time.
        QTest::newRow("pages read sound today") << false << true << false;
    }
    void damagedDatabaseAtStartUp()
    {
        QFETCH(bool, lastRunUnclosed);
        QFETCH(bool, readToday);
        QFETCH(bool, reported);
        pvtest::TempDataDir dir;
        // This first check runs on the empty folder and leaves sound databases behind, which gives
        // the next line a file to damage.
        QVERIFY(CheckFileIntegrity([] {}, EntryDatabaseHooks()).message().isEmpty());
        QVERIFY(pvtest::DamageLastLeaf(dir.file("RECETTES.MDB"), "reddition"));
        // The check above may have left a mark of its own, so both cases set it explicitly: either
        // today's date in ISO form followed by a line end, or no file at all. The date comes from
        // the application's clock and not from the system, so that it matches what start-up
        // compares with.
        if (readToday)
            pvtest::writeBytes(dir.file(kPageCheckFile),
                               ctx().clock.today().toString(Qt::ISODate).toLatin1() + "\r\n");
        else
            QFile::remove(dir.file(kPageCheckFile));
        MainWindow w;
        w.StartUp(lastRunUnclosed);
        // Compares the whole list, so a sound database reported along with the damaged one would
        // fail too.
        QCOMPARE(w.integrityReport().damaged,
                 reported ? QStringList{"RECETTES.MDB"} : QStringList{});
        // Without a report the message list is empty, and the checks below would index past its
        // end.
        if (!reported) {
            QVERIFY(MessageService::shown().isEmpty());
            return;
        }
        // One message is expected in all, even though start-up looks at several databases.
        QCOMPARE(MessageService::shown().size(), 1);
        QCOMPARE(MessageService::shown()[0].icon, MessageService::Icon::Exclamation);
        const QString text = MessageService::shown()[0].text;
        QVERIFY2(text.contains("RECETTES.MDB : le fichier est endommagé") &&
                     text.contains("Sauvegardes/Restaurations"),
                 qPrintable(text));
    }

    // FONCIER.TXT at start-up: missing or empty, the delivered grid; with
    // anything in it, even one blank line, it is the user's.
    void rubricGridAtStartUp_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("delivered");
        // This row and the next have the same empty content; only the first column tells a missing
        // file from a file of zero bytes.
        QTest::newRow("missing") << false << QByteArray() << true;
        QTest::newRow("empty") << true << QByteArray() << true;
        // Two bytes are enough to keep the file: the line end alone must survive start-up
        // unchanged.
        QTest::newRow("blank line") << true << QByteArray("\r\n") << false;
        QTest::newRow("user's rubrics") << true << QByteArray("11 LOYER\r\n") << false;
    }
    void rubricGridAtStartUp()
    {
        QFETCH(bool, present);
        QFETCH(QByteArray, content);
        QFETCH(bool, delivered);
        pvtest::TempDataDir dir;
        // The file has to be in place before StartUp, which decides there whether to lay down the
        // delivered grid.
        if (present)
            pvtest::writeBytes(dir.file("FONCIER.TXT"), content);
        MainWindow w;
        w.StartUp();
        // Compares raw bytes, so a user's file that was rewritten with other line ends or another
        // encoding would be caught.
        QCOMPARE(pvtest::readBytes(dir.file("FONCIER.TXT")),
                 delivered ? pvtest::readBytes(DeliveredRubricGridPath()) : content);
        // Laying down the delivered grid is silent, and so is keeping the user's file.
        QVERIFY(MessageService::shown().isEmpty());
    }

    // The rows give the raw contents of the residence and tenant files and the warnings expected
    // from them. Counting is by line, not by meaning: a lone line end in the residence file counts
    // as one residence and removes that warning, while a tenant file of zero bytes keeps its own.
    void dataChecks_data()
    {
        QTest::addColumn<QByteArray>("lots");
        QTest::addColumn<QByteArray>("tenancies");
        QTest::addColumn<bool>("residenceWarning");
        QTest::addColumn<bool>("tenantWarning");
        QTest::newRow("one empty line counts")
            << QByteArray("\r\n") << QByteArray() << false << true;
        QTest::newRow("both filled")
            << QByteArray("A1   x\r\n") << QByteArray("A1   y\r\n") << false << false;
        QTest::newRow("none") << QByteArray() << QByteArray() << true << true;
    }
    // Only the lack of residences blocks the selection command. In the first row the tenant
    // warning shows, yet the selection button is visible and its menu item enabled.
    void dataChecks()
    {
        QFETCH(QByteArray, lots);
        QFETCH(QByteArray, tenancies);
        QFETCH(bool, residenceWarning);
        QFETCH(bool, tenantWarning);
        pvtest::TempDataDir dir;
        // Writing empty content still creates the file, so the "none" row tests files of zero
        // bytes; firstStartInEmptyDirectory covers files that do not exist.
        pvtest::writeBytes(dir.file("RESIDENC.DTA"), lots);
        pvtest::writeBytes(dir.file("LOCATAIR.DTA"), tenancies);
        MainWindow w;
        w.StartUp();
        QCOMPARE(visible(w, "Label12"), residenceWarning);
        QCOMPARE(visible(w, "Label13"), tenantWarning);
        QCOMPARE(visible(w, "Command3D1"), !residenceWarning);
        QCOMPARE(enabled(w, "MNU_OUV"), !residenceWarning);
    }

    // Selection → the four entry-related commands.
    void selectionAvailability_data()
    {
        // The last four columns stand for the entry, list, print and archiving commands, in that
        // order, and say what the selection alone allows. Whether the window behind a command
        // exists is added by the test itself.
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("archive");
        QTest::addColumn<QString>("database");
        QTest::addColumn<bool>("entry");
        QTest::addColumn<bool>("grid");
        QTest::addColumn<bool>("print");
        QTest::addColumn<bool>("archiving");
        QTest::newRow("live receipts")
            << "Recette" << false << "RECETTES.MDB" << true << true << true << true;
        QTest::newRow("live expenses")
            << "Depense" << false << "DEPENSES.MDB" << true << true << true << true;
        QTest::newRow("live charges")
            << "Charge" << false << "CHARGES.MDB" << true << true << true << true;
        // The miscellaneous entries are the one live kind without printing; the other three
        // commands remain.
        QTest::newRow("live misc")
            << "Elem" << false << "DIVERS.MDB" << true << true << false << true;
        // An archive can be listed and, depending on the kind, printed, but it takes no new
        // entries and cannot be archived again.
        QTest::newRow("archived receipts")
            << "Recette" << true << "ARCRECET.MDB" << false << true << true << false;
        QTest::newRow("archived expenses")
            << "Depense" << true << "ARCDEPEN.MDB" << false << true << true << false;
        QTest::newRow("archived misc")
            << "Elem" << true << "ARCDIVER.MDB" << false << true << false << false;
        // An empty option makes answerSelection press the cancel button; the archive flag is then
        // not used.
        QTest::newRow("cancelled") << "" << false << "" << false << false << false << false;
    }
    // Makes two selections in a row, the first through the menu and the second through the bar
    // button, so both ways into the dialog are used.
    void selectionAvailability()
    {
        QFETCH(QString, option);
        QFETCH(bool, archive);
        QFETCH(QString, database);
        QFETCH(bool, entry);
        QFETCH(bool, grid);
        QFETCH(bool, print);
        QFETCH(bool, archiving);
        pvtest::TempDataDir dir;
        // One residence is needed, otherwise the selection command is disabled, the trigger does
        // nothing and the dialog never opens.
        pvtest::writeBytes(dir.file("RESIDENC.DTA"), "A1   x\r\n");
        MainWindow w;
        w.StartUp();
        // A valid selection first, so that a cancelled one must undo it.
        answerSelection("Recette", false);
        w.findChild<QAction*>("MNU_OUV")->trigger();
        answerSelection(option, archive);
        w.findChild<QToolButton*>("Command3D1")->click();

        // In the cancelled row this must be empty: the RECETTES.MDB chosen by the first selection
        // may not linger.
        QCOMPARE(w.context().selection.selectedDatabase, database);
        // Shown as the selection allows; usable when the kind's window is built
        // too, so that no command does nothing.
        const EntryKind kind = w.context().selection.kind;
        // Pairs each bar button with its menu item, what the row allows, and whether a window is
        // registered for the selected kind. For archived receipts, for example, "shown" is false
        // for entry, so the button is hidden and the item disabled even though the receipt form
        // exists.
        const struct
        {
            const char* button;
            const char* item;
            bool shown;
            bool built;
        } commands[] = {{"saisie", "MNU_SAISIE", entry, EntryFormOf(kind) != nullptr},
                        {"affiche", "MNU_LIST", grid, GridOf(kind) != nullptr},
                        {"impr", "MNU_EDIT", print, PrintFormOf(kind) != nullptr},
                        {"archive", "MNU_ARCHIV", archiving, ArchivingWindow() != nullptr}};
        for (const auto& c : commands) {
            // Visibility follows the selection alone, while being enabled needs the window as
            // well. A command allowed by the selection but without a window is thus shown greyed.
            QVERIFY2(visible(w, c.button) == c.shown, c.button);
            QVERIFY2(enabled(w, c.item) == (c.shown && c.built), c.item);
            QVERIFY2(w.findChild<QToolButton*>(QLatin1String(c.button))->isEnabled() ==
                         (c.shown && c.built),
                     c.button);
        }
        // The receipt form is built: the live receipts' entry command is usable.
        if (option == "Recette" && !archive)
            QVERIFY(enabled(w, "MNU_SAISIE"));
        const QString panel = w.findChild<QLabel*>("Panel1")->text();
        QCOMPARE(panel, w.context().selection.selectionTitle);
        // The title is empty exactly when the selection was cancelled, so the panel cannot keep
        // the text of the first selection.
        QCOMPARE(panel.isEmpty(), option.isEmpty());
        if (archive)
            QVERIFY(panel.startsWith("ARCHIVES   "));
    }

    // The residence file is filled while the owners window is open, after start-up has already
    // shown the warning. Only a new check made when that window closes can clear the warning and
    // bring the selection command back.
    void dataChecksRunAfterOwnersClose()
    {
        pvtest::TempDataDir dir;
        MainWindow w;
        w.StartUp();
        QVERIFY(visible(w, "Label12"));
        // Capturing by reference is sound here because the handler runs inside the trigger below,
        // while the folder is still in scope.
        pvtest::whenModal("propriet", [&](QWidget* dlg) {
            pvtest::writeBytes(dir.file("RESIDENC.DTA"), "A1   x\r\n");
            dlg->close();
        });
        w.findChild<QAction*>("MNU_PROP")->trigger();
        QVERIFY(!visible(w, "Label12"));
        QVERIFY(visible(w, "Command3D1"));
        QVERIFY(enabled(w, "MNU_OUV"));
    }

    void entryOpensReceiptForm()
    {
        pvtest::TempDataDir dir;
        pvtest::writeBytes(dir.file("RESIDENC.DTA"), "A1   x\r\n");
        MainWindow w;
        w.StartUp();
        answerSelection("Recette", false);
        w.findChild<QAction*>("MNU_OUV")->trigger();
        // Stands for a key left over from an earlier edit. The entry command on the bar must clear
        // it, or the form would be tied to entry 12 instead of a new one.
        w.context().editedEntryKey = 12;
        bool opened = false;
        pvtest::whenModal("nouvrecette", [&](QWidget* dlg) {
            opened = true;
            dlg->close();
        });
        w.findChild<QToolButton*>("saisie")->click();
        QVERIFY(opened);
        QVERIFY(!w.context().editedEntryKey);
    }

    // The print command opens the printing form of the selected kind, with
    // the normal pointer.
    void printOpensFormOfTheKind_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("archive");
        QTest::addColumn<QString>("form");
        // The expected form follows the kind of entry. The archived row checks that an archive
        // opens a printing form as well.
        QTest::newRow("receipts") << "Recette" << false << "crxrecette";
        QTest::newRow("archived expenses") << "Depense" << true << "crxdepense";
        QTest::newRow("charges") << "Charge" << false << "crxcharge";
    }
    void printOpensFormOfTheKind()
    {
        QFETCH(QString, option);
        QFETCH(bool, archive);
        QFETCH(QString, form);
        pvtest::TempDataDir dir;
        pvtest::writeBytes(dir.file("RESIDENC.DTA"), "A1   x\r\n");
        MainWindow w;
        w.StartUp();
        answerSelection(option, archive);
        w.findChild<QAction*>("MNU_OUV")->trigger();
        bool normalPointer = false;
        // whenModal returns a shared flag that tells whether the dialog appeared; without checking
        // it, a dialog that never opened would leave the handler unrun.
        const auto opened = pvtest::whenModal(form, [&](QWidget* dlg) {
            // The pointer is sampled while the form is open. After it closes, a wait pointer could
            // already have been removed and the test would see nothing.
            normalPointer = QApplication::overrideCursor() == nullptr;
            dlg->close();
        });
        w.findChild<QAction*>("MNU_EDIT")->trigger();
        QVERIFY(*opened);
        QVERIFY(normalPointer);
    }

    // Every menu with its items, captions and access keys, in order ("-" a separator).
    void menusAsListed()
    {
        // StartUp is not called, so the captions and hidden items compared here are those the
        // window has as soon as it is constructed.
        pvtest::TempDataDir dir;
        MainWindow w;
        QStringList bar;
        for (QAction* top : w.menuBar()->actions()) {
            // A title that opens a menu is named through its menu, and one that is itself a
            // command through its action. The latter has no items, so its line ends at the colon,
            // as MNU_DIVERS_CALC does in the expected list.
            QString line =
                top->objectName().isEmpty() ? top->menu()->objectName() : top->objectName();
            line += " " + top->text() + ":";
            if (QMenu* m = top->menu()) {
                for (QAction* a : m->actions()) {
                    // Hidden items are written in parentheses without their caption. One that is
                    // hidden but still enabled gets an exclamation mark, which no expected line
                    // contains, so hidden items must be disabled too.
                    if (a->isSeparator())
                        line += " -";
                    else if (a->isVisible())
                        line += " " + a->objectName() + "=" + a->text();
                    else
                        line += QString(" (%1%2)").arg(
                            a->objectName(), a->isEnabled() ? QStringLiteral("!") : QString());
                }
            }
            bar << line;
        }
        // The names are compared letter for letter, including the unusual case of MNu_ETAT. Any
        // change to a caption, an access key, a separator or the order has to be repeated here.
        const QStringList expected = {
            QString::fromUtf8("MNU_FICHIER &Fichier: MNU_OUV=&Ouvrir - MNU_QUIT=Etats &fiscaux - "
                              "MNU_SAISIE=&Saisie MNU_LIST=&Liste MNU_EDIT=&Impression "
                              "MNU_ARCHIV=&Archivage - MNU_BANQUE=Import de relevé &bancaire - "
                              "MNU_SAUVE=Sauvegardes/&Restaurations - "
                              "MNU_QUITTER=&Quitter"),
            QString::fromUtf8("MNu_ETAT &Editions: MNU_ETAT_FONC=Déclaration &foncière "
                              "MNU_ETAT_DBTA=Déclaration &DB et TA - "
                              "MNU_ETAT_PARAM_FONC=&Param. déclarat. foncière - "
                              "MNU_ETAT_REGUL=&Régularisation des charges "
                              "MNU_IMPAYES=&Impayés et relances - "
                              "MNU_ETAT_TABLEAU=&Tableau de bord - "
                              "MNU_RELEVE_GESTION=Relevé de &gestion "
                              "MNU_JOURNAL_COURRIELS=&Journal des courriels"),
            QString::fromUtf8(
                "MNU_RESID &Divers: MNU_EXPL=E&xplorateur Pravelle - "
                "MNU_PROP=Mise à jour &propriétaires "
                "MNU_RESID_MAJ=Mise à jour &résidences et locataires "
                "MNU_MAJ_DIV=Mise à jour éléments &divers MNU_PREST=Mise à jour pr&estataires - "
                "MNU_REVISION=Révision des &loyers "
                "MNU_INDICES=&Indices de référence des loyers"),
            QString::fromUtf8("MNU_DIVERS_CALC &Gestion des comptes:"),
            QString::fromUtf8(
                "MNU_PREF &Préférences: MNU_PARAM=&Paramétrage "
                "MNU_REGLAGES_COURRIEL=Réglages des &courriels (MNU_BAIL) (MNU_DBT) (MNU_TA) "
                "(MNU_NEG) (MNU_HONO) (MNU_TVA) (MNU_TVA_DEPENSES) (MNU_DEDUCT_NEG) "
                "(MNU_METHODE_SAUVE)"),
            QString::fromUtf8("MNU_INFO &?: MNU_AIDE=&Aide - MNU_PROPO=A &propos de ..."),
        };
        QCOMPARE(bar, expected);
    }

    // In each menu every shown item has an access key of its own, the menu
    // bar's titles too.
    void menuAccessKeysDistinct()
    {
        pvtest::TempDataDir dir;
        MainWindow w;
        // Returns the letter after the first ampersand in lower case, since access keys ignore
        // case: "Sauvegardes/&Restaurations" gives r and "E&xplorateur Pravelle" gives x. A text
        // without an ampersand, or with one at its very end, gives a null character.
        const auto letter = [](const QString& text) {
            const qsizetype at = text.indexOf(u'&');
            return at >= 0 && at + 1 < text.size() ? text[at + 1].toLower() : QChar();
        };
        // Texts are grouped by access key, so a clash appears as a group of two or more, and the
        // failure message can name all the captions involved.
        QMap<QChar, QStringList> titles;
        for (QAction* top : w.menuBar()->actions()) {
            titles[letter(top->text())] << top->text();
            // A title that is a direct command has no items to check, but its own key has already
            // been recorded above.
            QMenu* menu = top->menu();
            if (!menu)
                continue;
            QMap<QChar, QStringList> keys;
            // Separators have no caption, and hidden items cannot be reached by a key, so neither
            // may take part in a clash.
            for (QAction* a : menu->actions())
                if (!a->isSeparator() && a->isVisible())
                    keys[letter(a->text())] << a->text();
            // A null key means a shown item without an access key, which fails just as a shared
            // one does.
            for (auto it = keys.cbegin(); it != keys.cend(); ++it)
                QVERIFY2(!it.key().isNull() && it.value().size() == 1,
                         qPrintable(menu->title() + QStringLiteral(": ") + it.value().join(" / ")));
        }
        for (auto it = titles.cbegin(); it != titles.cend(); ++it)
            QVERIFY2(it.value().size() == 1, qPrintable(it.value().join(" / ")));
    }

    // A command whose window is not built yet is disabled, on the bar and in
    // the menus; the others can be used. A row changes when its window is built.
    void commandsOfWindowsNotBuiltAreDisabled_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("button"); // empty: no button
        QTest::addColumn<bool>("built");
        QTest::newRow("exit") << "MNU_QUITTER"
                              << "Command3D2" << true;
        QTest::newRow("selection") << "MNU_OUV"
                                   << "Command3D1" << true;
        // Mind the similar names: MNU_QUIT opens the fiscal statements, while leaving the program
        // is MNU_QUITTER.
        QTest::newRow("fiscal statements") << "MNU_QUIT"
                                           << "quittance" << true;
        // This item is the title on the menu bar itself and not an entry inside a menu.
        QTest::newRow("tenant accounts") << "MNU_DIVERS_CALC"
                                         << "Command3D5" << true;
        QTest::newRow("explorer") << "MNU_EXPL"
                                  << "SSCommand4" << true;
        QTest::newRow("owners") << "MNU_PROP"
                                << "SSCommand2" << true;
        QTest::newRow("residences") << "MNU_RESID_MAJ"
                                    << "Command3D3" << true;
        QTest::newRow("providers") << "MNU_PREST"
                                   << "SSCommand3" << true;
        QTest::newRow("label lists") << "MNU_MAJ_DIV"
                                     << "" << true;
        QTest::newRow("rent revision") << "MNU_REVISION"
                                       << "" << true;
        QTest::newRow("rent index") << "MNU_INDICES"
                                    << "" << true;
        // The default method is the built-in backup window.
        QTest::newRow("backup") << "MNU_SAUVE"
                                << "Command3D9" << true;
        QTest::newRow("parameters") << "MNU_PARAM"
                                    << "SSCommand1" << true;
        QTest::newRow("help") << "MNU_AIDE"
                              << "Aide" << true;
        QTest::newRow("about") << "MNU_PROPO"
                               << "" << true;
        QTest::newRow("income declaration") << "MNU_ETAT_FONC"
                                            << "" << true;
        QTest::newRow("lease duty declaration") << "MNU_ETAT_DBTA"
                                                << "" << true;
        QTest::newRow("declaration parameters") << "MNU_ETAT_PARAM_FONC"
                                                << "" << true;
        QTest::newRow("charge regularisation") << "MNU_ETAT_REGUL"
                                               << "" << true;
        QTest::newRow("arrears") << "MNU_IMPAYES"
                                 << "" << true;
        QTest::newRow("dashboard") << "MNU_ETAT_TABLEAU"
                                   << "" << true;
        QTest::newRow("bank import") << "MNU_BANQUE"
                                     << "" << true;
        QTest::newRow("owner's statement") << "MNU_RELEVE_GESTION"
                                           << "" << true;
        QTest::newRow("mail journal") << "MNU_JOURNAL_COURRIELS"
                                      << "" << true;
        QTest::newRow("mail settings") << "MNU_REGLAGES_COURRIEL"
                                       << "" << true;
    }
    void commandsOfWindowsNotBuiltAreDisabled()
    {
        QFETCH(QString, item);
        QFETCH(QString, button);
        QFETCH(bool, built);
        pvtest::TempDataDir dir;
        // Without a residence MNU_OUV would be disabled for lack of data, and its row would fail
        // although its window exists.
        pvtest::writeBytes(dir.file("RESIDENC.DTA"), "A1   x\r\n");
        MainWindow w;
        w.StartUp();
        QCOMPARE(w.findChild<QAction*>(item)->isEnabled(), built);
        if (!button.isEmpty()) {
            auto* b = w.findChild<QToolButton*>(button);
            QCOMPARE(b->isEnabled(), built);
            // A command without a window is greyed but keeps its place on the bar, unlike the four
            // entry commands, which are hidden until a selection allows them.
            QVERIFY(!b->isHidden());
        }
    }

    // findChildren lists the direct children in the order they were added to the panel, so this
    // fixes the order in which the buttons are created. By default the Tab key follows that same
    // order, on which barByKeyboard relies.
    void buttonBarInOrder()
    {
        pvtest::TempDataDir dir;
        MainWindow w;
        QStringList names;
        for (QToolButton* b : w.findChild<QWidget*>("Panel3D1")->findChildren<QToolButton*>())
            names << b->objectName();
        QCOMPARE(names,
                 QStringList({"Command3D2", "Command3D1", "saisie", "affiche", "impr", "archive",
                              "quittance", "Command3D5", "SSCommand4", "SSCommand2", "Command3D3",
                              "SSCommand3", "Command3D9", "SSCommand1", "Aide"}));
        for (const char* hidden : {"saisie", "affiche", "impr", "archive"})
            QVERIFY(!visible(w, hidden));
    }

    // On a scaled screen every bar picture is drawn for the pixels it covers,
    // not enlarged from a small bitmap; a disabled one is greyed.
    void barPicturesSharpAtEveryRatio_data()
    {
        QTest::addColumn<qreal>("dpr");
        QTest::newRow("1") << 1.0;
        QTest::newRow("1.5") << 1.5;
        QTest::newRow("2") << 2.0;
        QTest::newRow("3") << 3.0;
    }
    void barPicturesSharpAtEveryRatio()
    {
        QFETCH(qreal, dpr);
        pvtest::TempDataDir dir;
        MainWindow w;
        const QList<QToolButton*> buttons =
            w.findChild<QWidget*>("Panel3D1")->findChildren<QToolButton*>();
        // The same 15 buttons that buttonBarInOrder lists; the four hidden ones are included,
        // since their pictures are needed after a selection.
        QCOMPARE(buttons.size(), 15);
        for (QToolButton* b : buttons) {
            const QSize size = b->iconSize();
            // The pixmap is measured in device pixels: an icon 32 wide at a ratio of 1.5 must come
            // back 48 wide. QIcon does not enlarge a plain bitmap, so a picture available only in
            // a small size would come back too narrow.
            const QPixmap pm = b->icon().pixmap(size, dpr);
            QVERIFY2(pm.width() == qRound(size.width() * dpr), qPrintable(b->objectName()));
            const QImage image = pm.toImage();
            // Counts the pixels that are almost opaque, with an alpha above 200 out of 255. More
            // than a fifth of the area is required: for 48 by 48 pixels, 2304 / 5 gives 460, so at
            // least 461.
            int opaque = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    opaque += qAlpha(image.pixel(x, y)) > 200;
            // A picture, not an empty square.
            QVERIFY2(opaque > image.width() * image.height() / 5, qPrintable(b->objectName()));
            // Asks for the disabled picture explicitly, so the button's current state does not
            // matter. It must have the same size as the normal one but differ in its pixels.
            const QImage greyed = b->icon().pixmap(size, dpr, QIcon::Disabled).toImage();
            QVERIFY2(greyed.size() == image.size() && greyed != image, qPrintable(b->objectName()));
        }
    }

    void hoverCaptionsOneAtATime()
    {
        pvtest::TempDataDir dir;
        MainWindow w;
        // The captions are judged with isVisible, which is false for every child until the window
        // itself is shown.
        w.show();
        // Collects the texts of the visible labels that sit directly on the window and whose name
        // starts with "Label". The warnings Label12 and Label13 share that prefix, and this test
        // does not call StartUp, which decides on them.
        auto captions = [&] {
            QStringList shown;
            for (QLabel* l : w.findChildren<QLabel*>()) {
                if (l->objectName().startsWith("Label") && l->isVisible() &&
                    l->parentWidget() == &w)
                    shown << l->text();
            }
            return shown;
        };
        // One event object on the stack serves several buttons: sendEvent delivers at once and
        // does not take ownership, which postEvent would.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(w.findChild<QToolButton*>("SSCommand2"), &enter);
        QCOMPARE(captions(), QStringList{QString::fromUtf8("Gestion des propriétaires")});
        QApplication::sendEvent(w.findChild<QToolButton*>("Aide"), &enter);
        QCOMPARE(captions(), QStringList{"Aide"});
        // Moving onto the bar's background, away from any button, must clear the caption. No leave
        // event is sent to the button, so the panel has to react to the move itself.
        QMouseEvent move(QEvent::MouseMove, QPointF(900, 10), QPointF(900, 10), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w.findChild<QWidget*>("Panel3D1"), &move);
        QVERIFY(captions().isEmpty());
        QApplication::sendEvent(w.findChild<QToolButton*>("Command3D2"), &enter);
        // "32 bits" only in a 32-bit build.
        QCOMPARE(captions(), QStringList{sizeof(void*) == 4 ? "Sortie de Pravelle 32 bits"
                                                            : "Sortie de Pravelle 64 bits"});
        // A click hides them all before its window opens.
        bool hiddenWhileOpen = false;
        // The caption of the exit button is still showing at this point, so there is something for
        // the click to hide. It is sampled while the window is open, because hiding it only
        // afterwards would be too late.
        pvtest::whenModal("fprestat", [&](QWidget* dlg) {
            hiddenWhileOpen = captions().isEmpty();
            dlg->close();
        });
        w.findChild<QToolButton*>("SSCommand3")->click();
        QVERIFY(hiddenWhileOpen);
    }

    // The bar from the keyboard: a focused button shows its caption as a
    // hovered one does, and Enter presses it.
    void barByKeyboard()
    {
        pvtest::TempDataDir dir;
        MainWindow w;
        // Keyboard focus is given only within the active window, so the focus and key checks below
        // depend on this.
        QVERIFY(pvtest::activate(&w));
        auto* owners = w.findChild<QToolButton*>("SSCommand2");
        auto* residences = w.findChild<QToolButton*>("Command3D3");
        owners->setFocus(Qt::TabFocusReason);
        // Label8 is the caption of the owners button and Label1 that of the residences button;
        // moving the focus must swap them and not show both.
        QVERIFY(w.findChild<QLabel*>("Label8")->isVisible());
        QTest::keyClick(owners, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), residences);
        QVERIFY(!w.findChild<QLabel*>("Label8")->isVisible());
        QVERIFY(w.findChild<QLabel*>("Label1")->isVisible());
        bool opened = false;
        pvtest::whenModal("resid", [&](QWidget* dlg) {
            opened = true;
            dlg->close();
        });
        // Space is the key that normally presses a focused tool button; Return must work on this
        // bar too.
        QTest::keyClick(residences, Qt::Key_Return);
        QVERIFY(opened);
    }

    // An empty message means that none may appear; otherwise the text only has to be contained in
    // the one shown. The last column says whether a program was really started, which also decides
    // whether the window is minimized.
    void backupCommand_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("started");
        QTest::newRow("standard any case") << "Standard"
                                           << "" << false;
        QTest::newRow("none") << "AUCUNE METHODE"
                              << "Aucune méthode de sauvegarde n'a été sélectionnée" << false;
        QTest::newRow("empty") << ""
                               << "Aucune méthode de sauvegarde n'a été sélectionnée" << false;
        // The quoted argument contains a space. The test then looks for a single file of that name
        // in the data folder, which shows both that the quotes hold the argument together and that
        // the command runs in that folder.
        QTest::newRow("command line") << "touch \"sauvegarde faite\""
                                      << "" << true;
        // The message quotes the whole command line first and then only the program, which shows
        // that the argument was split off before the start was tried.
        QTest::newRow("missing program")
            << "/nonexistent/sauve -x"
            << "La commande de sauvegarde « /nonexistent/sauve -x » n'a pas pu être lancée :\n"
               "le programme « /nonexistent/sauve » est introuvable ou ne peut pas être exécuté."
            << false;
        // Quotes that leave no program to start.
        QTest::newRow("lone quote") << "\""
                                    << "La commande de sauvegarde « \" » n'a pas pu être lancée :\n"
                                       "la ligne de commande ne nomme aucun programme."
                                    << false;
        // The empty quoted part is dropped, so -x moves up to become the program and is the one
        // reported as not found.
        QTest::newRow("empty quotes")
            << "\"\" -x"
            << "La commande de sauvegarde « \"\" -x » n'a pas pu être lancée :\n"
               "le programme « -x » est introuvable ou ne peut pas être exécuté."
            << false;
        // A quoted blank is not taken for a program name, so the result is the same as for the
        // lone quote.
        QTest::newRow("blank quoted")
            << "\" \""
            << "La commande de sauvegarde « \" \" » n'a pas pu être lancée :\n"
               "la ligne de commande ne nomme aucun programme."
            << false;
    }
    void backupCommand()
    {
        QFETCH(QString, method);
        QFETCH(QString, message);
        QFETCH(bool, started);
        pvtest::TempDataDir dir;
        MainWindow w;
        w.show();
        // Sets the method straight in the window's context, so no settings file is needed.
        w.context().settings.commande = method;
        MessageService::setUnattended(true);
        // The standard method opens the backup window.
        const bool standard = method.toUpper() == "STANDARD";
        std::shared_ptr<bool> opened;
        if (standard)
            opened = pvtest::whenModal("sauvegarde", [](QWidget* dlg) { dlg->close(); });
        w.findChild<QAction*>("MNU_SAUVE")->trigger();
        if (standard)
            QVERIFY(*opened);
        MessageService::setUnattended(false);
        if (message.isEmpty()) {
            QVERIFY(MessageService::shown().isEmpty());
        } else {
            QCOMPARE(MessageService::shown().size(), 1);
            QVERIFY2(MessageService::shown()[0].text.contains(message),
                     qPrintable(MessageService::shown()[0].text));
        }
        // A command that did not start leaves the window as it was.
        if (!started)
            QVERIFY(!(w.windowState() & Qt::WindowMinimized));
        // The program runs on its own after the trigger returns, so its file may appear a little
        // later. QTRY_VERIFY keeps checking for a while instead of failing at once.
        if (started) {
            QVERIFY(w.isMinimized() || (w.windowState() & Qt::WindowMinimized));
            QTRY_VERIFY(QFile::exists(dir.file("sauvegarde faite")));
        }
    }

    // The built-in method needs the backup window; until it is built the
    // command is disabled for it, and usable for the other methods.
    void backupCommandAvailableByMethod_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("usable");
        // The expectation is taken from BackupWindow itself, so this row and the next hold whether
        // or not a backup window is registered.
        QTest::newRow("no settings: built-in window")
            << QByteArray() << (BackupWindow() != nullptr);
        QTest::newRow("built-in, any case")
            << QByteArray("[Sauvegarde]\r\nCommande=standard\r\n") << (BackupWindow() != nullptr);
        QTest::newRow("own command")
            << QByteArray("[Sauvegarde]\r\nCommande=tar czf s.tgz .\r\n") << true;
        // With no method chosen the command stays usable, because triggering it tells the user
        // that none is selected, as backupCommand checks.
        QTest::newRow("no method")
            << QByteArray("[Sauvegarde]\r\nCommande=AUCUNE METHODE\r\n") << true;
    }
    void backupCommandAvailableByMethod()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, usable);
        pvtest::TempDataDir dir;
        // For the first row no PV.INI is written at all, which tests the default method and not an
        // empty setting. The file must be there before StartUp for its method to count.
        if (!ini.isEmpty())
            pvtest::writeBytes(dir.file("PV.INI"), ini);
        MainWindow w;
        w.StartUp();
        QCOMPARE(enabled(w, "MNU_SAUVE"), usable);
        QCOMPARE(w.findChild<QToolButton*>("Command3D9")->isEnabled(), usable);
    }

    // The guide is not modal: the click returns while it is still open, so it is looked up as a
    // child of the window instead of being answered through whenModal. As a child it is destroyed
    // together with the window.
    void helpShowsGuide()
    {
        pvtest::TempDataDir dir;
        MainWindow w;
        w.findChild<QToolButton*>("Aide")->click();
        auto* help = w.findChild<HelpWindow*>();
        QVERIFY(help && help->isVisible());
        QVERIFY(help->text().contains(QString::fromUtf8("Sélection des opérations")));
    }

    void exitWritesSettings()
    {
        pvtest::TempDataDir dir;
        MainWindow w;
        w.StartUp();
        // Changes a setting in memory only. Finding "Yes" in the settings afterwards shows that
        // the exit command wrote it.
        w.context().settings.honoAuto = true;
        bool exited = false;
        // The window announces the exit through a signal, which lets the test carry on and read
        // the settings after the command.
        connect(&w, &MainWindow::exitRequested, this, [&] { exited = true; });
        w.findChild<QAction*>("MNU_QUITTER")->trigger();
        QVERIFY(exited);
        QCOMPARE(ReadSetting("Pravelle", "HonoAuto", ""), QString("Yes"));
        QCOMPARE(ReadSetting("Pravelle", "Version", ""), QString("Version 2.64"));
    }

    // PV.INI cannot be rewritten (here a folder stands in its place): said before the farewell.
    void exitReportsUnsavedSettings()
    {
        pvtest::TempDataDir dir;
        // A folder of that name cannot be opened for writing as a file, whatever rights the user
        // running the tests has.
        QVERIFY(QDir(dir.path()).mkdir("PV.INI"));
        MessageService::setUnattended(true);
        Timings::current().farewell = 200; // long enough to be seen
        MainWindow w;
        // Starts at -1 so that a farewell that never appeared can be told from one that appeared
        // before any message, which would give 0.
        int shownAtFarewell = -1;
        // The handler only counts the messages and does not close the farewell, which ends by its
        // own delay. Finding one message already there proves that the warning came first.
        pvtest::whenModal("Presentation",
                          [&](QWidget*) { shownAtFarewell = MessageService::shown().size(); });
        w.findChild<QAction*>("MNU_QUITTER")->trigger();
        MessageService::setUnattended(false);
        QCOMPARE(shownAtFarewell, 1);
        const MessageService::Shown& shown = MessageService::shown().first();
        QCOMPARE(shown.icon, MessageService::Icon::Exclamation);
        QVERIFY2(shown.text.startsWith(
                     QString::fromUtf8("Les paramètres n'ont pas pu être enregistrés.")),
                 qPrintable(shown.text));
        QVERIFY(shown.text.contains("PV.INI"));
    }

    // Both locks are taken in the same process on the same folder, and the first is still held
    // when the second is tried. The refusal names the process that holds the folder, which here is
    // the test program itself.
    void secondCopyRefused()
    {
        pvtest::TempDataDir dir;
        DataDirLock first;
        QString message;
        QCOMPARE(first.acquire(&message), DataDirLock::Outcome::Acquired);
        DataDirLock second;
        QCOMPARE(second.acquire(&message), DataDirLock::Outcome::InUse);
        QVERIFY(message.contains(QString::fromUtf8("déjà ouvert")));
        QVERIFY(message.contains(QString::number(QCoreApplication::applicationPid())));
    }

    // The box is never shown; its buttons get their texts on creation. The ampersand is removed
    // before comparing, since the access key in the caption may vary and only the word matters.
    void frenchStandardButtons()
    {
        QMessageBox box(QMessageBox::Question, "t", "q",
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Yes)->text().remove('&'), QString("Oui"));
        QCOMPARE(box.button(QMessageBox::No)->text().remove('&'), QString("Non"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text().remove('&'), QString("Annuler"));
    }
};

// Supplies the program's entry point for this test class. The moc file included after it is needed
// because a class with Q_OBJECT is declared in a source file and not in a header.
PV_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
