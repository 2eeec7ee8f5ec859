/*
 * Drives the window that lists the entries of one kind through its grid, buttons and message
 * boxes, and checks both what it displays and what ends up in the databases. Most tests store rows
 * through EntryData, build an EntryGridDialog on data.ctx, act on it, then compare its model, its
 * totals and the messages recorded by MessageService. The dialog loads its rows while it is
 * constructed, so the rows, the filter and the selection have to be ready before that. A modal
 * form holds up the click that opens it, so its handler is armed with pvtest::whenModal()
 * beforehand and the flag it returns is read afterwards. The last two tests reach the windows
 * through the main window's commands instead.
 */
#include "../../entries/EntryTestData.h"
#include "FormDriver.h"
#include "WindowTestSupport.h"

#include "app/ui/Commands.h"
#include "app/ui/MainWindow.h"
#include "browse/GridModel.h"
#include "browse/ui/EntryGridDialog.h"
#include "browse/ui/ExportButton.h"

#include <QAction>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

using namespace pv;
using namespace etest;

namespace {

// Builds the live selection of a kind at its first use and keeps it for the later tests of the
// run. The reference points into the hash, where a later insertion may move the values: use it at
// once, or copy it, before asking for another kind.
const OperationSelection& live(EntryKind kind)
{
    static QHash<int, OperationSelection> selections;
    if (!selections.contains(int(kind)))
        selections.insert(int(kind), OperationSelection::of(kind, ArchiveMode::Live));
    return selections[int(kind)];
}

// Stores an entry of lot A101 for May 1997, changed or completed by the given fields, and returns
// the key by which tests find it again. It writes to the live database whatever data.ctx has
// selected.
qint64 storeEntry(const EntryData& data, EntryKind kind, const QVariantMap& fields)
{
    QVariantMap row{{"code", "A101"}, {"annee", 1997}, {"mois", 5}};
    // insert() replaces the value of a key already there, so a given field wins over the default:
    // {{"mois", 6}} gives A101, 1997, month 6.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        row.insert(it.key(), it.value());
    return data.store(live(kind).selectedDatabase, live(kind).entryTable(), row);
}

QTableView* grid(QWidget& window)
{
    return control<QTableView>(window, "g");
}

// The point is in viewport coordinates, which is why the mouse events go to view->viewport() and
// not to the view. The row must exist and column 2 must be visible, otherwise the rectangle is
// empty and the click lands elsewhere.
QPoint centreOfRow(QTableView* view, int row)
{
    return view->visualRect(view->model()->index(row, 2)).center();
}

// The window must be shown first: the position of a row is dependable once the view is laid out. A
// failed QVERIFY here returns from this helper alone, so the calling test carries on with its next
// line.
void doubleClickRow(QWidget& window, int row)
{
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTableView* view = grid(window);
    // As the mouse does it: a click, then the second one of the double click.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centreOfRow(view, row));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centreOfRow(view, row));
}

// Totals are compared as displayed, left padding included: 105 reads "     105,00", eleven
// characters wide. With nothing selected the text is empty.
QString totalOf(QWidget& window, const char* name)
{
    return control<QLabel>(window, name)->text();
}

// isVisibleTo() tells whether the button would show along with the window, so this also works
// before show(). A button that does not exist counts as not shown, so a misspelt name lets a
// negated check pass; names are case-sensitive, "editmode" for expenses but "Editmode" for
// charges.
bool shownButton(QWidget& window, const QString& name)
{
    auto* b = window.findChild<QPushButton*>(name);
    return b && b->isVisibleTo(&window);
}

} // namespace

class TestEntryGridDialog : public pvtest::WindowTestCase
{
    Q_OBJECT

private slots:
    // Object names are matched exactly, and their case varies from kind to kind and even within
    // one window, as with "Total1" and "total2" for receipts. Miscellaneous entries have no
    // "SSCommand2", hence no printing form to open.
    void controls_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("buttons"); // top to bottom
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("totals");
        QTest::newRow("receipts") << int(EntryKind::Receipts) << "snaprecette"
                                  << "Affichage des écritures de recettes"
                                  << QStringList{"SSCommand1", "editmode", "suprmode",
                                                 "SSCommand2", "exporter", "Command3D2"}
                                  << "Panel3D1" << QStringList{"Total1", "total2", "total3",
                                                               "total4", "total5", "total6"};
        QTest::newRow("expenses") << int(EntryKind::Expenses) << "snapdepense"
                                  << "Affichage des écritures de dépenses de travaux et d'entretien"
                                  << QStringList{"SSCommand1", "editmode", "suprmode",
                                                 "SSCommand2", "exporter", "sortie"}
                                  << "panel3d1" << QStringList{"total1", "total2", "total3",
                                                               "total4", "total5", "total6"};
        QTest::newRow("charges") << int(EntryKind::Charges) << "snapcharge"
                                 << "Affichage des écritures de charges locatives"
                                 << QStringList{"SSCommand1", "Editmode", "SuprMode",
                                                "SSCommand2", "exporter", "sortie"}
                                 << "Panel3D1" << QStringList{"total1"};
        QTest::newRow("misc") << int(EntryKind::Miscellaneous) << "snapdivers"
                              << "Affichage des écritures d'éléments divers"
                              << QStringList{"SSCommand1", "editmode", "Suprmode", "exporter",
                                             "sortie"}
                              << "Panel3D1" << QStringList{"total1", "total2"};
    }
    void controls()
    {
        QFETCH(int, kind);
        QFETCH(QString, form);
        QFETCH(QString, caption);
        QFETCH(QStringList, buttons);
        QFETCH(QString, status);
        QFETCH(QStringList, totals);
        EntryData data(ctx(), EntryKind(kind));
        // One entry, even without amounts, is needed here: an empty grid would raise a message and
        // hide the edit and delete buttons.
        storeEntry(data, EntryKind(kind), {});
        EntryGridDialog window(data.ctx, EntryKind(kind), ProgramGridWindows(EntryKind(kind)));
        QCOMPARE(window.objectName(), form);
        QCOMPARE(window.windowTitle(), caption);
        QVERIFY(MessageService::shown().isEmpty());
        QCOMPARE(control<QGroupBox>(window, "SSPanel1")->title(),
                 QStringLiteral("Détail des écritures"));
        // findChildren() follows the object tree, not the position on screen, so the comparison
        // also requires the buttons to be created in the order listed.
        QStringList shown;
        for (QPushButton* b : window.findChildren<QPushButton*>())
            if (b->isVisibleTo(&window))
                shown << b->objectName();
        QCOMPARE(shown, buttons);
        window.show();
        // Tab goes from the grid through the buttons in that same order.
        QCOMPARE(tabOrder(window, grid(window)), QStringList{"g"} + buttons);
        // A set drops duplicates, so equal sizes mean that no two controls share an access key.
        const QStringList keys = accessKeys(window);
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
        // "Impression" opens the printing form of the kind.
        if (auto* print = window.findChild<QPushButton*>("SSCommand2")) {
            // Indexed by the number of the EntryKind, so the order must follow the enum. The empty
            // name is for the kind without a print button; the check below fails if such a button
            // turns up there.
            const char* forms[] = {"crxrecette", "crxdepense", "", "crxcharge"};
            const QString printForm = QString::fromLatin1(forms[kind]);
            QVERIFY(!printForm.isEmpty());
            // Armed before the click, which does not return until the form is closed; the handler
            // closes it at once.
            const auto opened = pvtest::whenModal(printForm, [](QWidget* form) { form->close(); });
            print->click();
            QVERIFY2(*opened, qPrintable(printForm));
        }
        // An empty status label means that neither edit nor delete mode is on.
        QCOMPARE(control<QLabel>(window, status.toLatin1().constData())->text(), QString());
        for (const QString& t : totals)
            QVERIFY2(!totalOf(window, t.toLatin1().constData()).isEmpty(), qPrintable(t));
        // The key column stays out of sight.
        const EntryGridLayout layout = EntryGridLayoutOf(EntryKind(kind));
        for (int c : layout.hiddenColumns)
            QVERIFY(grid(window)->isColumnHidden(c));
        // A column expected to be visible, so that a grid hiding too much fails as well.
        QVERIFY(!grid(window)->isColumnHidden(4));
    }

    // An amount of a million, or a large negative one, shows whole: its column
    // widens to it.
    void largeAmountsShowWhole_data()
    {
        // "column" is the grid column that displays "field"; the two must be changed together if
        // the layout moves.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("column");
        QTest::newRow("receipt rent") << int(EntryKind::Receipts) << "loyer" << 4;
        QTest::newRow("receipt TVA") << int(EntryKind::Receipts) << "tva" << 9;
        QTest::newRow("expense") << int(EntryKind::Expenses) << "montant" << 8;
        QTest::newRow("charge") << int(EntryKind::Charges) << "montant" << 5;
        QTest::newRow("misc") << int(EntryKind::Miscellaneous) << "montant" << 5;
    }
    void largeAmountsShowWhole()
    {
        QFETCH(int, kind);
        QFETCH(QString, field);
        QFETCH(int, column);
        EntryData data(ctx(), EntryKind(kind));
        // The widest amount is stored between the two others: "-1234567,00" takes eleven
        // characters, "999999,50" nine. A width taken from the first or the last row could
        // therefore be too small for it.
        storeEntry(data, EntryKind(kind), {{field, 12.5}});
        storeEntry(data, EntryKind(kind), {{field, -1234567.0}});
        storeEntry(data, EntryKind(kind), {{field, 999999.5}});
        EntryGridDialog window(data.ctx, EntryKind(kind), ProgramGridWindows(EntryKind(kind)));
        window.show();
        // Widths are measured once the window is exposed, when the view has been laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTableView* view = grid(window);
        // Makes sure that row 1 is the long amount before its width is measured.
        QCOMPARE(window.model().cellText(1, column), QStringLiteral("-1234567,00"));
        // The item's own width and the grid line beside it.
        const int needed = view->sizeHintForIndex(view->model()->index(1, column)).width() + 1;
        QVERIFY2(view->columnWidth(column) >= needed,
                 qPrintable(QString("%1 < %2").arg(view->columnWidth(column)).arg(needed)));
    }

    // Archived entries are only printed, exported and looked at.
    void archiveMode_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("receipts") << int(EntryKind::Receipts)
                                  << QStringList{"SSCommand2", "exporter", "Command3D2"};
        QTest::newRow("charges") << int(EntryKind::Charges)
                                 << QStringList{"SSCommand2", "exporter", "sortie"};
        QTest::newRow("misc") << int(EntryKind::Miscellaneous) << QStringList{"exporter", "sortie"};
    }
    void archiveMode()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, buttons);
        EntryData data(ctx(), EntryKind(kind));
        // The archives are created first, then selected, and the row is stored through that
        // selection, because storeEntry() would write to the live database.
        data.createArchives();
        data.select(EntryKind(kind), ArchiveMode::Archive);
        data.store(data.ctx.selection.selectedDatabase, data.ctx.selection.entryTable(),
                   {{"code", "C301"}, {"annee", 1990}, {"mois", 1}});
        EntryGridDialog window(data.ctx, EntryKind(kind), ProgramGridWindows(EntryKind(kind)));
        // The live database received no entry in this test, so the single row C301 shows that the
        // grid read the archive.
        QCOMPARE(window.model().queryRowCount(), 1);
        QCOMPARE(window.model().cellText(0, 1), QStringLiteral("C301"));
        QStringList shown;
        for (QPushButton* b : window.findChildren<QPushButton*>())
            if (b->isVisibleTo(&window))
                shown << b->objectName();
        QCOMPARE(shown, buttons);
    }

    // "Exporter..." writes the grid the window shows, its totals under it.
    void exportsTheGrid()
    {
        EntryData data(ctx(), EntryKind::Charges);
        storeEntry(data, EntryKind::Charges, {{"montant", 120.5}, {"libelle", "Eau"}});
        storeEntry(data, EntryKind::Charges, {{"montant", 30}, {"mois", 6}, {"libelle", "Gaz"}});
        // No window openers are passed, since this test neither adds, changes nor prints an entry.
        EntryGridDialog window(data.ctx, EntryKind::Charges, {});
        auto* button = window.findChild<ExportButton*>(QStringLiteral("exporter"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("charges.csv"));
        QString suggested;
        // Stands in for the file dialog. The name offered ends in .xlsx and the one returned in
        // .csv, and the file then holds text: the chosen name settles the format.
        button->setFileChooser([&](QWidget*, const QString& offered) {
            suggested = offered;
            return path;
        });
        button->click();
        QCOMPARE(QFileInfo(suggested).fileName(), QStringLiteral("Charges locatives.xlsx"));
        QVERIFY(MessageService::shown().isEmpty());
        // mid(3) skips three bytes, the length of a UTF-8 byte order mark. The file ends with a
        // line break, so the split leaves an empty last element, which the comparison expects.
        const QStringList lines =
            QString::fromUtf8(pvtest::readBytes(path).mid(3)).split(QStringLiteral("\r\n"));
        // The first line is left out of the comparison. Each row has eleven cells, the unused ones
        // empty, and a blank line separates the rows from the totals: 120,50 + 30,00 = 150,50.
        QCOMPARE(lines.mid(1),
                 (QStringList{"1;A101;1997;5;Eau;120,50;;;;;", "2;A101;1997;6;Gaz;30,00;;;;;", "",
                              "Totaux;Charges :", ";150,50", ""}));
    }

    void nothingSelected()
    {
        EntryData data(ctx(), EntryKind::Expenses);
        storeEntry(data, EntryKind::Expenses, {{"montant", 100}});
        // An entry does exist, so it is the filter alone that empties the grid. It has to be set
        // before the window is built, as the message is expected straight after construction.
        data.ctx.gridFilter = EntryFilter::nothing();
        EntryGridDialog window(data.ctx, EntryKind::Expenses,
                               ProgramGridWindows(EntryKind::Expenses));
        QCOMPARE(MessageService::shown().size(), 1);
        const MessageService::Shown& m = MessageService::shown().first();
        QCOMPARE(m.text, QStringLiteral("Aucune écriture n'a été sélectionnée"));
        QCOMPARE(m.icon, MessageService::Icon::Information);
        QVERIFY(m.beep);
        QCOMPARE(grid(window)->model()->rowCount(), 0);
        // Adding stays possible on an empty grid, whereas changing and deleting need a row and
        // lose their buttons.
        QVERIFY(shownButton(window, "SSCommand1"));
        QVERIFY(!shownButton(window, "editmode"));
        QVERIFY(!shownButton(window, "suprmode"));
        QCOMPARE(totalOf(window, "total1"), QString());
    }

    // A file that cannot be read says why, besides selecting nothing.
    void unreadableDatabase()
    {
        EntryData data(ctx(), EntryKind::Charges);
        // The file is overwritten before the window opens it. The message starts with the usual
        // text, then names the file after a blank line; what follows is the reason, whose wording
        // is not checked.
        pvtest::writeBytes(data.file("CHARGES.MDB"), "not a database");
        EntryGridDialog window(data.ctx, EntryKind::Charges,
                               ProgramGridWindows(EntryKind::Charges));
        const QString message = lastMessage();
        QVERIFY2(message.startsWith("Aucune écriture n'a été sélectionnée\n\nCHARGES.MDB : "),
                 qPrintable(message));
        QVERIFY(!shownButton(window, "Editmode"));
    }

    // The two modes exclude each other: clicking the other button switches mode, and clicking the
    // button of the current mode again leaves it.
    void modes()
    {
        EntryData data(ctx(), EntryKind::Charges);
        storeEntry(data, EntryKind::Charges, {{"montant", 10}});
        EntryGridDialog window(data.ctx, EntryKind::Charges,
                               ProgramGridWindows(EntryKind::Charges));
        window.show();
        QLabel* panel = control<QLabel>(window, "Panel3D1");
        click(window, "Editmode");
        QCOMPARE(panel->text(), QStringLiteral("Mode édition"));
        QCOMPARE(window.mode(), EntryGridDialog::Mode::Edit);
        click(window, "SuprMode");
        QCOMPARE(panel->text(), QStringLiteral("Mode suppression"));
        click(window, "SuprMode");
        QCOMPARE(panel->text(), QString());
        QCOMPARE(window.mode(), EntryGridDialog::Mode::None);
        // With no mode, picking a row does nothing.
        const auto opened = pvtest::whenModal(
            "nouvcharges", [](QWidget* f) { f->close(); }, 300);
        doubleClickRow(window, 0);
        // Waits longer than the 300 given to whenModal() above, so that a form opening late would
        // still be noticed before the flag is read.
        QTest::qWait(350);
        QVERIFY(!*opened);
        QVERIFY(MessageService::shown().isEmpty());
    }

    // Edit mode: a double click (not a single one) or Enter opens the entry on its
    // form; the grid then shows the change, back in no mode.
    void changeRoundTrip_data()
    {
        QTest::addColumn<bool>("enter");
        QTest::newRow("double click") << false;
        QTest::newRow("Enter") << true;
    }
    void changeRoundTrip()
    {
        QFETCH(bool, enter);
        EntryData data(ctx(), EntryKind::Expenses);
        // The April entry takes row 0 and the one to change row 1, so opening the first row by
        // mistake would give the wrong key.
        storeEntry(data, EntryKind::Expenses, {{"mois", 4}, {"montant", 30}, {"tva", 0}});
        const qint64 key = storeEntry(data, EntryKind::Expenses,
                                      {{"montant", 100}, {"tva", 20.6}, {"deductible", true}});
        EntryGridDialog window(data.ctx, EntryKind::Expenses,
                               ProgramGridWindows(EntryKind::Expenses));
        // Held in a variable to the end of the test, so that the model is still being checked when
        // the grid reloads after the change.
        const auto tester = pvtest::modelTester(grid(window)->model());
        window.show();
        click(window, "editmode");
        QTableView* view = grid(window);
        // This click also makes row 1 the current one, which the Enter case relies on: the key
        // press carries no position.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centreOfRow(view, 1));
        QCOMPARE(view->currentIndex().row(), 1); // selected, nothing opened
        std::optional<qint64> edited;
        const auto opened = pvtest::whenModal("nouvdepense", [&](QWidget* form) {
            // The key is copied while the form is open because the window clears it afterwards, as
            // checked below.
            edited = data.ctx.editedEntryKey;
            type(*form, "montant", QStringLiteral("75"));
            click(*form, "OK");
        });
        // The key goes to the view itself, while the mouse events go to its viewport.
        if (enter)
            QTest::keyClick(view, Qt::Key_Return);
        else
            doubleClickRow(window, 1);
        QVERIFY(*opened);
        QCOMPARE(edited, std::optional<qint64>(key));
        QVERIFY(!data.ctx.editedEntryKey);
        QCOMPARE(window.mode(), EntryGridDialog::Mode::None);
        QCOMPARE(control<QLabel>(window, "panel3d1")->text(), QString());
        QCOMPARE(window.model().cellText(1, 8), QStringLiteral("75,00"));
        // The untouched 30 plus the amount changed from 100 to 75 gives 105: the total is worked
        // out again after the change.
        QCOMPARE(totalOf(window, "total5"), QStringLiteral("     105,00"));
    }

    // A receipt with rent 500 and misc -20 goes with its two cancellation lines.
    void deleteReceipt()
    {
        EntryData data(ctx(), EntryKind::Receipts);
        // The tenant is stored padded, while the confirmation below must name it without the
        // trailing spaces.
        const qint64 key =
            storeEntry(data, EntryKind::Receipts,
                       {{"loyer", 500}, {"divers", -20}, {"occupant", padded("DURAND Paul")}});
        storeEntry(data, EntryKind::Receipts, {{"code", "A102"}, {"loyer", 400}});
        EntryGridDialog window(data.ctx, EntryKind::Receipts,
                               ProgramGridWindows(EntryKind::Receipts));
        const auto tester = pvtest::modelTester(grid(window)->model());
        window.show();
        click(window, "suprmode");
        // The answer has to be set before the double click, since the question is put and answered
        // within it. Without it the default button, Cancel, would be taken.
        MessageService::setNextAnswer(QMessageBox::Ok);
        doubleClickRow(window, 0);
        QCOMPARE(MessageService::shown().size(), 1); // the confirmation alone
        const MessageService::Shown confirm = MessageService::shown().first();
        // The entry named: its lot, period, tenant and rent.
        QCOMPARE(confirm.text, QStringLiteral("Confirmez-vous la suppression de l'écriture "
                                              "« A101, 5/1997, DURAND Paul, Loyers 500,00 » ?"));
        QCOMPARE(confirm.icon, MessageService::Icon::Critical);
        QCOMPARE(confirm.buttons, QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(confirm.defaultButton, QMessageBox::Cancel);
        const auto receipts = data.rows("RECETTES.MDB", "recettes");
        QCOMPARE(receipts.size(), 1);
        QVERIFY(receipts[0]["cleunik"].toLongLong() != key);
        // Each amount of the receipt is entered in the account with its sign reversed: rent 500
        // becomes -500 and misc -20 becomes 20.
        const auto lines = data.rows("RECETTES.MDB", "journal");
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0]["encaissement"].toDouble(), -500.0);
        QCOMPARE(lines[1]["encaissement"].toDouble(), 20.0);
        // The line keeps the key of the receipt although the receipt itself is gone.
        QCOMPARE(lines[1]["clerecette"].toLongLong(), key);
        // Reloaded: the other receipt alone, no mode.
        QCOMPARE(window.model().queryRowCount(), 1);
        QCOMPARE(window.model().cellText(0, 1), QStringLiteral("A102"));
        QCOMPARE(totalOf(window, "Total1"), QStringLiteral("     400,00"));
        QCOMPARE(window.mode(), EntryGridDialog::Mode::None);
    }

    // Refusing the confirmation leaves the entry in place.
    void deletionCancelled()
    {
        EntryData data(ctx(), EntryKind::Miscellaneous);
        storeEntry(data, EntryKind::Miscellaneous, {{"montant", 10}});
        EntryGridDialog window(data.ctx, EntryKind::Miscellaneous,
                               ProgramGridWindows(EntryKind::Miscellaneous));
        window.show();
        click(window, "Suprmode");
        doubleClickRow(window, 0); // unattended: the default answer, Cancel
        QCOMPARE(MessageService::shown().size(), 1);
        QCOMPARE(data.rows("DIVERS.MDB", "divers").size(), 1);
        // Unlike a completed deletion, a refused one keeps the window in delete mode, so another
        // row can be picked straight away.
        QCOMPARE(window.mode(), EntryGridDialog::Mode::Delete);
    }

    // The second cancellation line refused: the receipt and the account stay as they were.
    void failedDeletionKeepsReceipt()
    {
        EntryData data(ctx(), EntryKind::Receipts);
        storeEntry(data, EntryKind::Receipts, {{"loyer", 500}, {"divers", -20}});
        // The misc amount of -20 is cancelled by a line of 20, the one value refused here. The
        // rent line of -500 is accepted first, so an empty journal at the end shows that it was
        // undone along with the deletion.
        QVERIFY(
            pvtest::refuseInserts(data.file("RECETTES.MDB"), "journal", "NEW.encaissement = 20"));
        EntryGridDialog window(data.ctx, EntryKind::Receipts,
                               ProgramGridWindows(EntryKind::Receipts));
        window.show();
        click(window, "suprmode");
        MessageService::setNextAnswer(QMessageBox::Ok);
        doubleClickRow(window, 0);
        QVERIFY2(lastMessage().startsWith("The following Error occurred:"),
                 qPrintable(lastMessage()));
        QCOMPARE(data.rows("RECETTES.MDB", "recettes").size(), 1);
        QVERIFY(data.rows("RECETTES.MDB", "journal").isEmpty());
        QCOMPARE(window.model().queryRowCount(), 1);
    }

    // The entry disappears from the file after the grid has loaded it, as when another window or
    // user deletes it; the grid still lists it until the next reload.
    void deletedMeanwhile()
    {
        EntryData data(ctx(), EntryKind::Charges);
        const qint64 key = storeEntry(data, EntryKind::Charges, {{"montant", 10}});
        storeEntry(data, EntryKind::Charges, {{"montant", 20}});
        EntryGridDialog window(data.ctx, EntryKind::Charges,
                               ProgramGridWindows(EntryKind::Charges));
        const auto tester = pvtest::modelTester(grid(window)->model());
        window.show();
        {
            // Opened separately from the window, and released at the end of the block, before the
            // window works on the same file.
            auto db = data.open("CHARGES.MDB");
            auto rs = db->openTable("charges", nullptr);
            // seek() searches the index set here, so this must come before it; the record found is
            // then the current one, which deleteCurrent() removes.
            rs->setIndex("Icleunik");
            QVERIFY(rs->seek("=", {key}));
            QVERIFY(rs->deleteCurrent());
        }
        click(window, "SuprMode");
        MessageService::setNextAnswer(QMessageBox::Ok);
        doubleClickRow(window, 0);
        QCOMPARE(lastMessage(), QStringLiteral("Enregistrement non concordant"));
        QCOMPARE(MessageService::shown().last().icon, MessageService::Icon::Exclamation);
        QCOMPARE(window.model().queryRowCount(), 1); // the grid shows the file as it now is
        // The failed deletion reloads the grid too: of 10 and 20 only the second entry is left,
        // hence 20,00.
        QCOMPARE(totalOf(window, "total1"), QStringLiteral("      20,00"));
    }

    // "Ajout" opens the entry form on a new entry, then shows what was keyed.
    void addReloads()
    {
        EntryData data(ctx(), EntryKind::Charges);
        data.ctx.gridFilter.year = 1997;
        data.ctx.editedEntryKey = 5; // left by someone else: a new entry all the same
        EntryGridDialog window(data.ctx, EntryKind::Charges,
                               ProgramGridWindows(EntryKind::Charges));
        const auto tester = pvtest::modelTester(grid(window)->model());
        QCOMPARE(lastMessage(), QStringLiteral("Aucune écriture n'a été sélectionnée"));
        window.show();
        bool newEntry = false;
        const auto opened = pvtest::whenModal("nouvcharges", [&](QWidget* form) {
            // The title tells a new entry from a change, which is how the leftover key is shown to
            // have been ignored.
            newEntry = form->windowTitle() == QStringLiteral("Saisie des charges");
            type(*form, "montant", QStringLiteral("33,3"));
            // On a new entry OK saves and leaves the form open for the next one, so "Annule" is
            // needed to close it and let the click on "SSCommand1" return. In changeRoundTrip() OK
            // is enough.
            click(*form, "OK");
            click(*form, "Annule");
        });
        click(window, "SSCommand1");
        QVERIFY(*opened);
        QVERIFY(newEntry);
        QCOMPARE(window.model().queryRowCount(), 1);
        QCOMPARE(window.model().cellText(0, 5), QStringLiteral("33,30"));
        // The edit button appears now that the grid has a row.
        QVERIFY(shownButton(window, "Editmode"));
    }

    // The main window's list command: the period, then the grid of the kind,
    // without the hourglass while the grid waits for the user.
    void listCommandOpensTheGrid_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("grid");
        QTest::newRow("receipts") << int(EntryKind::Receipts) << "snaprecette";
        QTest::newRow("expenses") << int(EntryKind::Expenses) << "snapdepense";
        QTest::newRow("charges") << int(EntryKind::Charges) << "snapcharge";
        QTest::newRow("misc") << int(EntryKind::Miscellaneous) << "snapdivers";
    }
    void listCommandOpensTheGrid()
    {
        QFETCH(int, kind);
        // This is the object name of the expected window and hides the helper grid() within this
        // test, so the table is looked up with findChild() below.
        QFETCH(QString, grid);
        EntryData data(ctx(), EntryKind(kind));
        storeEntry(data, EntryKind(kind), {{"annee", 1997}});
        MainWindow w;
        w.context().selection = live(EntryKind(kind));
        // May 1997 is the month of the stored entry. The period form is accepted as it opens, so
        // the period it offers must include that month.
        w.context().clock.setFixed(QDateTime(QDate(1997, 5, 15), QTime(10, 30)));
        // Both start at values that fail the final checks, so the test cannot pass if one of the
        // nested handlers never runs.
        int rows = -1;
        bool hourglass = true;
        pvtest::whenModal("Affselect", [&](QWidget* period) {
            // Armed inside the first handler and before the click that accepts the period, because
            // the grid may open during that click.
            pvtest::whenModal(grid, [&](QWidget* g) {
                rows = g->findChild<QTableView*>("g")->model()->rowCount();
                hourglass = QApplication::overrideCursor() != nullptr;
                g->close();
            });
            pvtest::clickButton(period, "Command3D1");
        });
        auto* list = w.findChild<QAction*>("MNU_LIST");
        // trigger() does nothing on a disabled action, and the selection was set directly in the
        // context, so the action is enabled by hand.
        list->setEnabled(true);
        list->trigger();
        QCOMPARE(rows, 1);
        QVERIFY(!hourglass);
    }

    void entryCommandOpensTheForm_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("form");
        QTest::newRow("expenses") << int(EntryKind::Expenses) << "nouvdepense";
        QTest::newRow("charges") << int(EntryKind::Charges) << "nouvcharges";
        QTest::newRow("misc") << int(EntryKind::Miscellaneous) << "nouvdivers";
    }
    void entryCommandOpensTheForm()
    {
        QFETCH(int, kind);
        QFETCH(QString, form);
        EntryData data(ctx(), EntryKind(kind));
        MainWindow w;
        w.context().selection = live(EntryKind(kind));
        // A key left over from an earlier change: the command must still open the form on a new
        // entry, which the title "Saisie des..." confirms.
        w.context().editedEntryKey = 3;
        bool newEntry = false;
        const auto opened = pvtest::whenModal(form, [&](QWidget* f) {
            newEntry = f->windowTitle().startsWith(QStringLiteral("Saisie des"));
            // Closes the form without saving, so that trigger() returns.
            pvtest::clickButton(f, "Annule");
        });
        auto* entry = w.findChild<QAction*>("MNU_SAISIE");
        entry->setEnabled(true);
        entry->trigger();
        QVERIFY(*opened);
        QVERIFY(newEntry);
    }
};

// The include that follows is needed because the Q_OBJECT class is declared in a .cpp file; its
// name must follow that of this file.
PV_TEST_MAIN(TestEntryGridDialog)
#include "tst_entrygriddialog.moc"
