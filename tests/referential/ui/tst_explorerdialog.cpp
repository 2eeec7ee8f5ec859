#include "WindowTestSupport.h"

#include "ExplorerTestData.h"
#include "app/ui/Commands.h"
#include "base/ui/MessageService.h"
#include "referential/ui/ExplorerDialog.h"
#include "referential/ui/ExplorerTreeModel.h"
#include "store/Database.h"
#include "store/EntryDatabases.h"
#include "store/TextFile.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

using namespace pv;

namespace {

// Needs a live TempDataDir and has to run before the dialog is built.
void writeEstate()
{
    QVERIFY(WriteLines(RefFile::Owners, pvtest::explorerOwners()));
    QVERIFY(WriteLines(RefFile::Lots, pvtest::explorerLots()));
    QVERIFY(WriteLines(RefFile::Tenancies, pvtest::explorerTenancies()));
}

// A tenant's key is L, the lot code, a blank and the name on 30 characters, 36 in all. Without the
// L it is the text handed over in AppContext::explorerTenant.
const QString kMartin = "LAB01 " + Pad("MARTIN Paul", 30);

// Finds an action by its object name and returns null when there is none. The callers use the
// result at once, so the key must be one of those listed in opening().
QAction* action(QWidget* w, const char* key)
{
    return w->findChild<QAction*>(QLatin1String(key));
}

QTreeView* treeOf(QWidget* w)
{
    return w->findChild<QTreeView*>("TreeView1");
}

// Clicks the node of that key, first showing it.
void clickNode(ExplorerDialog& dlg, const QString& key)
{
    // The dialog must already be shown, since a real click needs the row's place on the screen. An
    // unknown key gives -1 from find() and so an invalid index; that check ends this helper but
    // not the test that called it.
    ExplorerTreeModel* model = dlg.model();
    const QModelIndex index = model->indexOf(model->tree().find(key));
    QVERIFY2(index.isValid(), qPrintable(key));
    QTreeView* tree = treeOf(&dlg);
    // A row under a closed parent has an empty visualRect, and one scrolled out of view lies
    // outside the viewport: the click would miss both.
    for (QModelIndex i = index.parent(); i.isValid(); i = i.parent())
        tree->expand(i);
    tree->scrollTo(index);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
    QCOMPARE(dlg.selectedKey(), key);
}

// What a window opened from the explorer found in the context.
struct Seen
{
    // Adds up over the calls, while the other fields keep what the last call found.
    int calls = 0;
    QString database, archive, table, where, tenant, lotLine;
    QVariantList params;
};

ExplorerWindows::Opener recorder(Seen* seen)
{
    // The opener keeps the pointer, so the Seen must outlive the dialog. Text and parameters of
    // the filter are taken from one where() call so that they belong together.
    return [seen](QWidget*, AppContext& ctx) {
        ++seen->calls;
        seen->database = ctx.selection.selectedDatabase;
        seen->archive = ctx.selection.archiveDatabase;
        seen->table = ctx.selection.entryTable();
        const EntryFilter::Where w = ctx.gridFilter.where();
        seen->where = w.text;
        seen->params = w.params;
        seen->tenant = ctx.explorerTenant;
        seen->lotLine = ctx.currentLotLine;
    };
}

ExplorerWindows recording(Seen* seen)
{
    // All these openers write to the same Seen: calls says how many windows were opened, and which
    // one has to be told from the context recorded.
    ExplorerWindows w;
    for (auto& grid : w.grids)
        grid = recorder(seen);
    w.owners = w.residences = w.tenancies = recorder(seen);
    w.rentHistory = w.tenantAccount = w.tenantFile = recorder(seen);
    return w;
}

} // namespace

class TestExplorerDialog : public pvtest::WindowTestCase
{
    Q_OBJECT

protected:
    // After the declaration season: the current year is 2024 itself.
    void setUp() override { ctx().clock.setFixed(QDateTime(QDate(2024, 9, 9), QTime(10, 0))); }

private slots:
    // The toolbar in order with its hints; at opening nothing is chosen.
    void opening()
    {
        pvtest::TempDataDir dir;
        writeEstate();
        ExplorerDialog dlg(ctx());
        const auto tester = pvtest::modelTester(dlg.model());
        QCOMPARE(dlg.objectName(), QString("ftree"));
        QCOMPARE(dlg.windowTitle(), QString("Explorateur Pravelle"));
        // Separators are written "|", which fixes the groups as well as the order: 14 entries in
        // keys, but 11 hints, as the three separators are left out there.
        QStringList keys, tips;
        for (QAction* a : dlg.findChild<QWidget*>("Toolbar1")->actions()) {
            keys << (a->isSeparator() ? QString("|") : a->objectName());
            if (!a->isSeparator())
                tips << a->toolTip();
        }
        QCOMPARE(keys, QStringList({"sortie", "|", "recette", "depense", "divers", "chargeloc", "|",
                                    "prop", "resid", "locat", "|", "histo", "compte", "fiche"}));
        QCOMPARE(tips,
                 QStringList({"Sortie de l'explorateur PV", "Recettes", "Dépenses",
                              "Eléments divers", "Charges locatives",
                              "Mise à jour des propriétaires", "Mise à jour des résidences",
                              "Mise à jour des locataires", "Gestion de l'historique des recettes",
                              "Gestion des comptes locataire", "Fiche du locataire"}));
        // Two ways of being unavailable: the lot and tenant buttons are hidden, the four grid
        // buttons stay in view but disabled.
        for (const char* hidden : {"locat", "histo", "compte", "fiche"})
            QVERIFY(!action(&dlg, hidden)->isVisible());
        for (const char* off : {"recette", "depense", "divers", "chargeloc"})
            QVERIFY(!action(&dlg, off)->isEnabled());
        // isVisibleTo, because the dialog is not shown in this test and isVisible() would be false
        // for the frame in any case.
        QVERIFY(!dlg.findChild<QGroupBox*>("Frame1")->isVisibleTo(&dlg));
        QVERIFY(dlg.findChild<QCheckBox*>("Check1")->isChecked());
        QVERIFY(dlg.findChild<QCheckBox*>("Check2")->isChecked());
        QVERIFY(dlg.findChild<QRadioButton*>("Option1")->isChecked());
        QCOMPARE(dlg.findChild<QLineEdit*>("Text1")->maxLength(), 30);
        QCOMPARE(dlg.findChild<QToolButton*>("Command1")->toolTip(),
                 QString("Cliquer sur ce bouton pour lancer la recherche."));
        // Two owners at the top; the first's part of residence AB under it.
        const QAbstractItemModel* m = treeOf(&dlg)->model();
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->index(0, 0, m->index(0, 0)).data(ExplorerTreeModel::KeyRole).toString(),
                 QString("IAB01"));
        QVERIFY(!m->index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
        const QStringList clashes = pvtest::accessKeyClashes(&dlg);
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join("; ")));
    }

    // What each kind of node makes available.
    void toolbarByNode_data()
    {
        // lotButton stands for "locat"; tenantButtons for "histo", "compte" and "fiche", which
        // come and go together. The four grid buttons need no column, as they are enabled for each
        // kind of node.
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("lotButton");
        QTest::addColumn<bool>("tenantButtons");
        QTest::newRow("owner") << "P01" << false << false;
        QTest::newRow("residence") << "IAB01" << false << false;
        QTest::newRow("lot") << "AAB01" << true << false;
        QTest::newRow("tenant") << kMartin << false << true;
    }
    void toolbarByNode()
    {
        QFETCH(QString, key);
        QFETCH(bool, lotButton);
        QFETCH(bool, tenantButtons);
        pvtest::TempDataDir dir;
        writeEstate();
        Seen seen;
        ExplorerDialog dlg(ctx(), recording(&seen));
        dlg.show();
        clickNode(dlg, key);
        QVERIFY(dlg.findChild<QGroupBox*>("Frame1")->isVisible());
        for (const char* grid : {"recette", "depense", "divers", "chargeloc"})
            QVERIFY(action(&dlg, grid)->isEnabled());
        QCOMPARE(action(&dlg, "locat")->isVisible(), lotButton);
        QCOMPARE(action(&dlg, "histo")->isVisible(), tenantButtons);
        QCOMPARE(action(&dlg, "compte")->isVisible(), tenantButtons);
        QCOMPARE(action(&dlg, "fiche")->isVisible(), tenantButtons);
    }

    // A grid opened on a node: its database, table and entries; afterwards
    // the grid filter and the database are emptied.
    void gridOnANode_data()
    {
        // In these rows the year condition, present when Check1 is ticked, comes first with 2024
        // from the clock set in setUp(). The condition of the node follows, its parameters in the
        // order of the question marks. The last row is the exception.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("currentYearOnly");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("archive");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QVariantList>("params");
        QTest::newRow("receipts of an owner this year")
            << "P02"
            << "recette" << true << "RECETTES.MDB"
            << "ARCRECET.MDB"
            << "Recettes"
            << "[annee] = ? AND [prop_num] = ?" << QVariantList{2024, "02"};
        // A whole residence is a range of codes, from CD and two blanks to CD99, so CD01 falls
        // within it.
        QTest::newRow("expenses of a residence, every year")
            << "ICD"
            << "depense" << false << "DEPENSES.MDB"
            << "ARCDEPEN.MDB"
            << "Depenses"
            << "[code] BETWEEN ? AND ?" << QVariantList{"CD  ", "CD99"};
        // An owner's part of a residence cannot be a range, which would take in the other owner's
        // AB01. It is a list of his own lots, here AB02 alone.
        QTest::newRow("expenses of an owner's part of a residence")
            << "IAB02"
            << "depense" << false << "DEPENSES.MDB"
            << "ARCDEPEN.MDB"
            << "Depenses"
            << "[code] IN (?)" << QVariantList{"AB02"};
        QTest::newRow("miscellaneous items of a lot")
            << "AAB02"
            << "divers" << true << "DIVERS.MDB"
            << "ARCDIVER.MDB"
            << "Divers"
            << "[annee] = ? AND [code] = ?" << QVariantList{2024, "AB02"};
        // The occupant is compared on 30 characters, as in the tenant's key.
        QTest::newRow("charges of a tenant")
            << kMartin << "chargeloc" << false << "CHARGES.MDB"
            << "ARCCHARG.MDB"
            << "Charges"
            << "[code] = ? AND [occupant] = ?" << QVariantList{"AB01", Pad("MARTIN Paul", 30)};
        // Expenses are not looked up by tenant, so the condition is never true. The box is ticked,
        // yet neither a year condition nor a parameter is added.
        QTest::newRow("expenses of a tenant: none")
            << kMartin << "depense" << true << "DEPENSES.MDB"
            << "ARCDEPEN.MDB"
            << "Depenses"
            << "0 = 1" << QVariantList{};
    }
    void gridOnANode()
    {
        QFETCH(QString, key);
        QFETCH(QString, button);
        QFETCH(bool, currentYearOnly);
        QFETCH(QString, database);
        QFETCH(QString, archive);
        QFETCH(QString, table);
        QFETCH(QString, where);
        QFETCH(QVariantList, params);
        pvtest::TempDataDir dir;
        writeEstate();
        Seen seen;
        ExplorerDialog dlg(ctx(), recording(&seen));
        dlg.show();
        dlg.findChild<QCheckBox*>("Check1")->setChecked(currentYearOnly);
        clickNode(dlg, key);
        action(&dlg, button.toLatin1())->trigger();
        QCOMPARE(seen.calls, 1);
        QCOMPARE(seen.database, database);
        QCOMPARE(seen.archive, archive);
        QCOMPARE(seen.table, table);
        QCOMPARE(seen.where, where);
        QCOMPARE(seen.params, params);
        // The opener has returned by now, so these show what is left in the shared context and not
        // what the window saw.
        QVERIFY(ctx().selection.selectedDatabase.isEmpty());
        QVERIFY(ctx().gridFilter.where().text.isEmpty());
    }

    // The program's own windows open on the node: the receipt grid with the
    // lot's entries of the year, the history and the account of a tenant.
    // On 2 January 2027, "Année courante seulement" is 2026, still in its
    // declaration season.
    void currentYearInTheDeclarationSeason()
    {
        // Replaces setUp()'s date before the dialog is built. The same button on the same lot
        // gives 2024 in gridOnANode() and 2026 here.
        ctx().clock.setFixed(QDateTime(QDate(2027, 1, 2), QTime(9, 0)));
        pvtest::TempDataDir dir;
        writeEstate();
        Seen seen;
        ExplorerDialog dlg(ctx(), recording(&seen));
        dlg.show();
        dlg.findChild<QCheckBox*>("Check1")->setChecked(true);
        clickNode(dlg, "AAB02");
        action(&dlg, "divers")->trigger();
        QCOMPARE(seen.calls, 1);
        QCOMPARE(seen.params, (QVariantList{2026, "AB02"}));
    }

    void realWindows_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("rows"); // in the grid; -1: not a grid
        // Check1 is left ticked as at opening, so only entries of 2024 are counted.
        QTest::newRow("receipts of a lot this year") << "AAB01"
                                                     << "recette"
                                                     << "snaprecette" << 1;
        // AB02 of this year, the lot of owner 02 in residence AB.
        QTest::newRow("receipts of an owner's part of a residence") << "IAB02"
                                                                    << "recette"
                                                                    << "snaprecette" << 1;
        QTest::newRow("rent history") << kMartin << "histo"
                                      << "appels" << -1;
        QTest::newRow("tenant account") << kMartin << "compte"
                                        << "Soldes" << -1;
        QTest::newRow("tenant's file") << kMartin << "fiche"
                                       << "fichelocataire" << -1;
    }
    void realWindows()
    {
        QFETCH(QString, key);
        QFETCH(QString, button);
        QFETCH(QString, window);
        QFETCH(int, rows);
        pvtest::TempDataDir dir;
        writeEstate();
        pvtest::writeEstateReceipts();
        ExplorerDialog dlg(ctx(), ProgramExplorerWindows());
        dlg.show();
        clickNode(dlg, key);
        QVERIFY(action(&dlg, button.toLatin1())->isEnabled());
        // Stays -1 when the window has no table named "g", which is what the rows column says for
        // windows that are no grid.
        int shown = -1;
        QWidget* parent = nullptr;
        // Set up before the action, because trigger() does not return while the modal window is
        // open. The callback has to close the window for the test to go on.
        const auto opened = pvtest::whenModal(window, [&](QWidget* w) {
            parent = w->parentWidget();
            if (auto* grid = w->findChild<QTableView*>("g"))
                shown = grid->model()->rowCount();
            w->close();
        });
        action(&dlg, button.toLatin1())->trigger();
        QVERIFY(*opened);
        QCOMPARE(parent, &dlg);
        QCOMPARE(shown, rows);
        QVERIFY(ctx().explorerTenant.isEmpty());
    }

    // After the owners, residences or tenancy screen the tree shows the files
    // as they left them, nothing chosen.
    void maintenanceScreensRebuild_data()
    {
        QTest::addColumn<QString>("node"); // chosen first; the lot for "locat"
        QTest::addColumn<QString>("button");
        QTest::newRow("owners") << "P01"
                                << "prop";
        QTest::newRow("residences") << "P01"
                                    << "resid";
        QTest::newRow("tenancies") << "ACD01"
                                   << "locat";
    }
    void maintenanceScreensRebuild()
    {
        QFETCH(QString, node);
        QFETCH(QString, button);
        pvtest::TempDataDir dir;
        writeEstate();
        ExplorerWindows windows;
        QString lotLine;
        // Plays each of the three screens and changes two files whichever button is pressed, so
        // the tree is right only if it reads both again. lotLine is captured by reference and must
        // outlive the dialog.
        const ExplorerWindows::Opener edits = [&](QWidget*, AppContext& ctx) {
            lotLine = ctx.currentLotLine;
            QStringList owners = pvtest::explorerOwners();
            owners << OwnerRecord{"03", "NOUVEL Eric", "", "", ""}.toLine();
            QVERIFY(WriteLines(RefFile::Owners, owners));
            QVERIFY(
                WriteLines(RefFile::Tenancies,
                           {TenancyRecord{"CD01", "NEUF Ines", "2024/01", "9999/99"}.toLine()}));
        };
        windows.owners = windows.residences = windows.tenancies = edits;
        ExplorerDialog dlg(ctx(), windows);
        // Kept for the whole test so that the rebuild is watched too, not just the first tree.
        const auto tester = pvtest::modelTester(dlg.model());
        dlg.show();
        clickNode(dlg, node);
        action(&dlg, button.toLatin1())->trigger();
        const ExplorerTree& tree = dlg.model()->tree();
        // P03 comes from the owners file and NEUF Ines from the tenancies; kMartin is gone because
        // the tenancy file was replaced by that single line.
        QVERIFY(tree.find("P03") >= 0);
        QVERIFY(tree.find("LCD01 " + Pad("NEUF Ines", 30)) >= 0);
        QVERIFY(tree.find(kMartin) < 0);
        QCOMPARE(dlg.selectedKey(), QString());
        QVERIFY(!action(&dlg, "recette")->isEnabled());
        // The lot line is the code, a blank and three fields of 30 characters with a blank between
        // them, 97 in all. The empty middle field still takes its 30 blanks.
        if (button == "locat")
            QCOMPARE(lotLine, "CD01 " + Pad("8 quai Saint-Antoine", 30) + " " + Pad("", 30) + " " +
                                  Pad("69002 LYON", 30));
    }

    // A maintenance screen closes and the explorer comes back to the front,
    // its tree focused again: the rebuilt tree still has nothing chosen until
    // the user moves in it.
    void focusBackAfterRebuild_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("button");
        QTest::newRow("owners") << "AAB01"
                                << "prop";
        QTest::newRow("tenancies") << "ACD01"
                                   << "locat";
    }
    void focusBackAfterRebuild()
    {
        QFETCH(QString, node);
        QFETCH(QString, button);
        pvtest::TempDataDir dir;
        writeEstate();
        Seen seen;
        ExplorerWindows windows = recording(&seen);
        // A real modal dialog, as the focus has to leave the explorer and come back. The timer is
        // set before exec() and fires in its event loop, so the screen closes by itself; set
        // afterwards, it would come too late, since exec() blocks.
        windows.owners = windows.tenancies = [](QWidget* parent, AppContext&) {
            QDialog screen(parent);
            QTimer::singleShot(0, &screen, &QDialog::accept);
            screen.exec();
        };
        ExplorerDialog dlg(ctx(), windows);
        const auto tester = pvtest::modelTester(dlg.model());
        QVERIFY(pvtest::activate(&dlg));
        clickNode(dlg, node);
        QTreeView* tree = treeOf(&dlg);
        QTRY_VERIFY(tree->hasFocus());
        action(&dlg, button.toLatin1())->trigger();
        QVERIFY(pvtest::activate(&dlg));
        QTRY_VERIFY(tree->hasFocus());
        // Qt puts a tree that gets the focus with no current row on its first one. Pending events
        // are run so that a choice wrongly made on that account would show here.
        QCoreApplication::processEvents();
        QCOMPARE(dlg.selectedKey(), QString());
        QVERIFY(!action(&dlg, "recette")->isEnabled());
        QVERIFY(!dlg.findChild<QGroupBox*>("Frame1")->isVisible());
        // The arrows still choose.
        QTest::keyClick(tree, Qt::Key_Down);
        QVERIFY(!dlg.selectedKey().isEmpty());
        QVERIFY(action(&dlg, "recette")->isEnabled());
    }

    // The real tenancy screen opens on the lot of the node.
    void tenancyScreenOfTheLot()
    {
        pvtest::TempDataDir dir;
        writeEstate();
        ExplorerDialog dlg(ctx(), ProgramExplorerWindows());
        dlg.show();
        clickNode(dlg, "AAB02");
        QString shown;
        // The callback's result is not kept: if the screen did not open, shown would stay empty
        // and the comparison below would fail.
        pvtest::whenModal("locat", [&](QWidget* w) {
            shown = w->findChild<QLabel*>("lblLot")->text();
            w->close();
        });
        action(&dlg, "locat")->trigger();
        QCOMPARE(shown, "AB02 " + Pad("3 avenue Foch", 30) + " " + Pad("2e étage", 30) + " " +
                            Pad("75016 PARIS", 30));
    }

    // The history and the account get the tenant, then it is emptied; the
    // tree is not built again.
    void tenantScreens_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("history") << "histo";
        QTest::newRow("account") << "compte";
        QTest::newRow("file") << "fiche";
    }
    void tenantScreens()
    {
        QFETCH(QString, button);
        pvtest::TempDataDir dir;
        writeEstate();
        Seen seen;
        ExplorerWindows windows = recording(&seen);
        const ExplorerWindows::Opener record = recorder(&seen);
        // Empties the owners file while the explorer is open. If the tree were built again P01
        // would be gone, so finding it afterwards shows that it was not. record is captured by
        // value, so the opener does not depend on the local variable.
        const ExplorerWindows::Opener editsToo = [record](QWidget* p, AppContext& ctx) {
            record(p, ctx);
            QVERIFY(WriteLines(RefFile::Owners, {}));
        };
        windows.rentHistory = windows.tenantAccount = windows.tenantFile = editsToo;
        ExplorerDialog dlg(ctx(), windows);
        dlg.show();
        clickNode(dlg, kMartin);
        action(&dlg, button.toLatin1())->trigger();
        QCOMPARE(seen.tenant, "AB01 " + Pad("MARTIN Paul", 30));
        QVERIFY(ctx().explorerTenant.isEmpty());
        QVERIFY(dlg.model()->tree().find("P01") >= 0);
        QCOMPARE(dlg.selectedKey(), kMartin);
    }

    // Check2, ticked at opening, puts the lots under their residence. Without it the IAB01 node
    // goes and the lot AAB01 is the owner's first child, where opening() found IAB01.
    void groupingToggled()
    {
        pvtest::TempDataDir dir;
        writeEstate();
        ExplorerDialog dlg(ctx());
        const auto tester = pvtest::modelTester(dlg.model());
        dlg.show();
        QVERIFY(dlg.model()->tree().find("IAB01") >= 0);
        dlg.findChild<QCheckBox*>("Check2")->click();
        QCOMPARE(dlg.model()->tree().find("IAB01"), -1);
        const QAbstractItemModel* m = dlg.model();
        QCOMPARE(m->index(0, 0, m->index(0, 0)).data(ExplorerTreeModel::KeyRole).toString(),
                 QString("AAB01"));
    }

    // The frame "Ecritures" comes and goes with the chosen node; the search
    // beside it stays where the user's mouse is.
    void searchStaysInPlace()
    {
        pvtest::TempDataDir dir;
        writeEstate();
        ExplorerDialog dlg(ctx());
        QVERIFY(pvtest::activate(&dlg));
        auto* find = dlg.findChild<QToolButton*>("Command1");
        QTRY_VERIFY(find->isVisible());
        // Positions are read once pending layout work is done, and relative to the dialog, so that
        // a moved window does not count.
        QCoreApplication::processEvents();
        const QPoint before = find->mapTo(&dlg, QPoint());
        clickNode(dlg, "P01");
        QTRY_VERIFY(dlg.findChild<QGroupBox*>("Frame1")->isVisible());
        QCoreApplication::processEvents();
        QCOMPARE(find->mapTo(&dlg, QPoint()), before);
    }

    // The search shows and focuses the first match without choosing it.
    void search_data()
    {
        // The option chooses the kind of node searched: Option1 owners, Option2 residences,
        // Option3 lots, Option4 tenants. Case does not matter, accented letters included: "2E
        // ÉTAGE" finds the lot whose floor reads "2e étage".
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("found"); // empty: "Argument non trouvé"
        QTest::newRow("tenant") << "Option4"
                                << "martin" << kMartin;
        QTest::newRow("owner by the same letters") << "Option1"
                                                   << "martin"
                                                   << "P02";
        QTest::newRow("lot") << "Option3"
                             << "2E ÉTAGE"
                             << "AAB02";
        QTest::newRow("residence") << "Option2"
                                   << "lyon"
                                   << "ICD";
        QTest::newRow("not there") << "Option3"
                                   << "rue Basse"
                                   << "";
    }
    void search()
    {
        QFETCH(QString, option);
        QFETCH(QString, argument);
        QFETCH(QString, found);
        pvtest::TempDataDir dir;
        writeEstate();
        Seen seen;
        ExplorerDialog dlg(ctx(), recording(&seen));
        const auto tester = pvtest::modelTester(dlg.model());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // A node is chosen first so that the test can see the search drop the choice, whether or
        // not it finds something.
        clickNode(dlg, "P01");
        auto* field = dlg.findChild<QLineEdit*>("Text1");
        // Left-over text, which the click on an option has to clear.
        field->setText("reste");
        dlg.findChild<QRadioButton*>(option)->click();
        QVERIFY(field->text().isEmpty());
        // The option also moves the focus into the field; waited for, as focus changes can arrive
        // later.
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QTest::keyClicks(field, argument);
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(!action(&dlg, "recette")->isEnabled());
        QCOMPARE(dlg.selectedKey(), QString());
        if (found.isEmpty()) {
            QCOMPARE(MessageService::shown().size(), 1);
            QCOMPARE(MessageService::shown()[0].text, QString("Argument non trouvé"));
            QCOMPARE(MessageService::shown()[0].icon, MessageService::Icon::Information);
            QVERIFY(MessageService::shown()[0].beep);
            return;
        }
        QVERIFY(MessageService::shown().isEmpty());
        QTreeView* tree = treeOf(&dlg);
        // The tree's current row and the chosen node are two things: the match is current while
        // selectedKey() is empty. The click at the end lands on a row that is already current and
        // must choose it all the same.
        const QModelIndex current = tree->currentIndex();
        QCOMPARE(current.data(ExplorerTreeModel::KeyRole).toString(), found);
        for (QModelIndex i = current.parent(); i.isValid(); i = i.parent())
            QVERIFY(tree->isExpanded(i));
        QTRY_COMPARE(QApplication::focusWidget(), tree);
        QVERIFY(!dlg.findChild<QGroupBox*>("Frame1")->isVisible());
        // A click then chooses it.
        clickNode(dlg, found);
        QVERIFY(action(&dlg, "recette")->isEnabled());
    }

    // Moving with the arrows chooses the node, as a click does.
    void keyboardChoosesANode()
    {
        pvtest::TempDataDir dir;
        writeEstate();
        Seen seen;
        ExplorerDialog dlg(ctx(), recording(&seen));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTreeView* tree = treeOf(&dlg);
        tree->setFocus();
        QTRY_VERIFY(tree->hasFocus());
        // Focused, the tree is on its first owner.
        QTest::keyClick(tree, Qt::Key_Right); // opens it
        // Down goes from P01, now open, to its first child and chooses it; Right had opened the
        // node without moving.
        QTest::keyClick(tree, Qt::Key_Down);
        QCOMPARE(dlg.selectedKey(), QString("IAB01"));
        QVERIFY(action(&dlg, "recette")->isEnabled());
    }

    // Without a mouse: Tab reaches the buttons the node offers, the space bar
    // presses them.
    void toolbarFromTheKeyboard()
    {
        pvtest::TempDataDir dir;
        writeEstate();
        Seen seen;
        ExplorerDialog dlg(ctx(), recording(&seen));
        QVERIFY(pvtest::activate(&dlg));
        clickNode(dlg, kMartin);
        // The tenant's buttons appear with the node, so they are waited for before the chain is
        // read.
        QTRY_VERIFY(dlg.findChild<QWidget*>("compteButton")->isVisible());
        const QStringList chain = pvtest::tabChain(treeOf(&dlg));
        // "locat" has no place in the chain, between residButton and histoButton, because a
        // tenant's node hides it.
        QCOMPARE(chain.mid(chain.indexOf("sortieButton")),
                 QStringList({"sortieButton", "recetteButton", "depenseButton", "diversButton",
                              "chargelocButton", "propButton", "residButton", "histoButton",
                              "compteButton", "ficheButton"}));
        auto* account = dlg.findChild<QWidget*>("compteButton");
        account->setFocus(Qt::TabFocusReason);
        QTest::keyClick(account, Qt::Key_Space);
        QCOMPARE(seen.calls, 1);
        QCOMPARE(seen.tenant, "AB01 " + Pad("MARTIN Paul", 30));
    }

    // The node found, or the one the tree stands on when it gets the focus,
    // is chosen with Enter as with a click.
    void enterChoosesTheCurrentNode()
    {
        pvtest::TempDataDir dir;
        writeEstate();
        Seen seen;
        ExplorerDialog dlg(ctx(), recording(&seen));
        QVERIFY(pvtest::activate(&dlg));
        QTreeView* tree = treeOf(&dlg);
        tree->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(tree->hasFocus());
        // The focus alone puts the tree on P01 without choosing it; Return makes the choice.
        QCOMPARE(dlg.selectedKey(), QString());
        QTest::keyClick(tree, Qt::Key_Return);
        QCOMPARE(dlg.selectedKey(), QString("P01"));

        dlg.findChild<QRadioButton*>("Option4")->click();
        auto* field = dlg.findChild<QLineEdit*>("Text1");
        QTest::keyClicks(field, "bernard");
        QTest::keyClick(field, Qt::Key_Return);
        // Return in the field searched and handed the focus to the tree, so the next Return is the
        // tree's.
        QTRY_VERIFY(tree->hasFocus());
        QCOMPARE(dlg.selectedKey(), QString());
        QTest::keyClick(tree, Qt::Key_Return);
        QCOMPARE(dlg.selectedKey(), "LAB01 " + Pad("BERNARD Lucie", 30));
        QVERIFY(action(&dlg, "histo")->isVisible());
    }

    // An argument of blanks only is no search: no "Argument non trouvé" is shown, and the choice
    // is kept, whereas a search that runs drops it.
    void emptyArgumentDoesNothing()
    {
        pvtest::TempDataDir dir;
        writeEstate();
        Seen seen;
        ExplorerDialog dlg(ctx(), recording(&seen));
        dlg.show();
        clickNode(dlg, "P01");
        dlg.findChild<QLineEdit*>("Text1")->setText("   ");
        dlg.findChild<QToolButton*>("Command1")->click();
        QVERIFY(MessageService::shown().isEmpty());
        QCOMPARE(dlg.selectedKey(), QString("P01"));
    }

    // The selection of the main window is as before once the explorer closed.
    void sharedStateRestored()
    {
        pvtest::TempDataDir dir;
        writeEstate();
        // An archive selection of expenses and the year 1999 differ from what the receipt grid is
        // given, so anything the explorer left behind would show.
        ctx().selection = OperationSelection::of(EntryKind::Expenses, ArchiveMode::Archive);
        ctx().gridFilter.year = 1999;
        const OperationSelection before = ctx().selection;
        Seen seen;
        {
            // The dialog is closed and destroyed before the comparison, so whatever it does at
            // either moment is included.
            ExplorerDialog dlg(ctx(), recording(&seen));
            dlg.show();
            clickNode(dlg, "AAB01");
            action(&dlg, "recette")->trigger();
            // Shows that the explorer did replace the selection in between; otherwise the
            // comparison afterwards would say nothing.
            QCOMPARE(seen.database, QString("RECETTES.MDB"));
            action(&dlg, "sortie")->trigger();
            QVERIFY(!dlg.isVisible());
        }
        QCOMPARE(ctx().selection.selectedDatabase, before.selectedDatabase);
        QCOMPARE(ctx().selection.archiveDatabase, before.archiveDatabase);
        QCOMPARE(ctx().selection.kind, before.kind);
        QVERIFY(ctx().selection.isArchive());
        QCOMPARE(ctx().selection.selectionTitle, before.selectionTitle);
        QCOMPARE(ctx().gridFilter.year, std::optional<int>(1999));
    }

    // 10,000 lots and tenancies: the whole tree is built and shown expanded.
    // (How long it takes is said, not checked: a loaded machine is no measure.)
    void tenThousandLots()
    {
        pvtest::TempDataDir dir;
        // Lots and tenancies make 20,000 of the 30,100 nodes expected below; the other 10,100 are
        // the owners and the residence parts above them.
        pvtest::writeLargeEstate(10000);
        QElapsedTimer clock;
        // Started after the files are written, so it times the window and not the making of the
        // test data.
        clock.start();
        ExplorerDialog dlg(ctx());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        treeOf(&dlg)->expandAll();
        QCoreApplication::processEvents();
        // Every lot of a residence of its own owner: a part of it for each.
        QCOMPARE(dlg.model()->tree().nodes().size(), 30100);
        qInfo("explorer window on 10,000 lots and tenancies, all expanded: %lld ms",
              clock.elapsed());
    }
};

PV_TEST_MAIN(TestExplorerDialog)
#include "tst_explorerdialog.moc"
