/*
 * Drives the rent history window through its combo boxes, grid and buttons, then compares what the
 * grid shows, which messages appeared and what the appel table holds. A test fills its data first,
 * builds the dialog on the shared context, and chooses a lot and then a tenant, since the grid
 * stays hidden until both are chosen. Typed cells stay pending in the grid until the row is left,
 * entered or exported, or the window closes; that is when the row is checked and written. The
 * clock is fixed before a test, so the stored time stamps can be compared as text.
 */
#include "GridDriver.h"
#include "RentCycleData.h"
#include "WindowTestSupport.h"

#include "base/ui/MessageService.h"
#include "browse/EditableGridModel.h"
#include "browse/ui/ExportButton.h"
#include "receipts/RentHistory.h"
#include "receipts/ui/ReceiptWindows.h"
#include "receipts/ui/RentHistoryDialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

using namespace pv;
using namespace gridtest;
using rctest::RentCycleData;

namespace {

// The six columns a user sees, from left to right. The code, tenant, update and period columns are
// hidden in the grid, so row comparisons leave them out.
const QList<int> kTyped = {kRentMonthColumn,     kRentYearColumn,       kRentRentColumn,
                           kRentLeaseDutyColumn, kRentProvisionsColumn, kRentMiscColumn};

// "A101|DURAND Paul|05|1997|199705|3000|75|200|0" per stored row, in key order.
QStringList stored(const RentCycleData& data)
{
    // The amounts are turned into text from the stored numbers, so 3100.5 compares as "3100.5" and
    // not in the grid's form "3 100,50". The name is taken as stored, with its padding.
    QStringList out;
    for (const QVariantMap& r : data.rows("appel"))
        out.append(QStringList{
            r["code"].toString(), r["nomlocat"].toString(), r["appel_mois"].toString(),
            r["appel_an"].toString(), r["date_appli"].toString(),
            DoubleToText(r["appel_loyer"].toDouble()), DoubleToText(r["appel_db"].toDouble()),
            DoubleToText(r["appel_prov"].toDouble()), DoubleToText(r["appel_divers"].toDouble())}
                       .join(u'|'));
    return out;
}

// The window on lot A101 and DURAND Paul, shown.
void openOnDurand(RentHistoryDialog& form)
{
    // The lot comes before the tenant because choosing a lot is what fills Combo1. Index 0 is then
    // the most recent tenancy of that lot.
    form.show();
    choose(form, "code", lineStarting(form, "code", "A101"));
    choose(form, "Combo1", 0);
}

} // namespace

// A test declares its RentCycleData before the dialog. Locals are destroyed in reverse order, so
// the dialog goes first and its data outlives it.
class TestRentHistoryDialog : public pvtest::WindowTestCase
{
    Q_OBJECT

protected:
    // The update stamp written with a row comes from this clock: newRowIsCompletedAndStored
    // expects exactly 15/05/1997 10:30:00.
    void setUp() override { ctx().clock.setFixed(rctest::kNow); }

private slots:
    // The rows shown, the one being typed written first, months and years as
    // numbers, the amounts without the blanks of their groups.
    void exportsTheRowsShown()
    {
        // The amount of seven digits matters here: the grid shows it grouped as 1 234 567,50,
        // while the export must give 1234567,50.
        RentCycleData data;
        data.addRentRows({"A101|DURAND Paul|07|1997|2600|65|150|-10",
                          "A101|DURAND Paul|01|1998|2700|0|0|1234567.5"});
        RentHistoryDialog form(ctx());
        auto* button = form.findChild<ExportButton*>(QStringLiteral("exporter"));
        QVERIFY(!button->isEnabled()); // no tenant chosen yet
        openOnDurand(form);
        QVERIFY(button->isEnabled());
        EditableGridView* view = grid(form);
        // Row 2 is the row of new entries, below the two stored ones. It is not entered
        // afterwards, so it is still pending when the export button is clicked.
        typeCell(view, 2, kRentMonthColumn, QStringLiteral("3"));
        typeCell(view, 2, kRentYearColumn, QStringLiteral("1999"));
        typeCell(view, 2, kRentRentColumn, QStringLiteral("100,5"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("historique.csv"));
        // Stands in for the choice of a file, so the click needs no dialog. The lambda holds path
        // by reference, so path must live until the click is done.
        button->setFileChooser([&path](QWidget*, const QString&) { return path; });
        button->click();
        QCOMPARE(pvtest::shownTexts(), QStringList());
        // Three rows in the table show that the export stored the pending row before it wrote the
        // file.
        QCOMPARE(stored(data).size(), 3);
        // Skips the first three bytes, the length of a UTF-8 byte order mark, so that the first
        // heading compares cleanly.
        QStringList lines =
            QString::fromUtf8(pvtest::readBytes(path).mid(3)).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.takeFirst(), QString::fromUtf8("Mois d'application;Année d'application;"
                                                      "Mt loyers;Mt droit de bail;"
                                                      "Mt prov. charges;Mt divers"));
        // The last line also ends with CR LF, so the split leaves an empty string at the end. It
        // has to go before the sort, which would move it to the front.
        QCOMPARE(lines.takeLast(), QString());
        // The lines are compared as a sorted set, so this test does not depend on the order of the
        // rows in the grid.
        lines.sort();
        // The typed row shows the conversions: "100,5" becomes 100,50 and the three amounts left
        // untouched become 0,00. Stored months lose their leading zero, 07 giving 7.
        QCOMPARE(lines,
                 (QStringList{"1;1998;2700,00;0,00;0,00;1234567,50", "3;1999;100,50;0,00;0,00;0,00",
                              "7;1997;2600,00;65,00;150,00;-10,00"}));
    }

    void lotThenTenantShowsTheirRows()
    {
        // Lot A102 has two tenants with rows, so the grid can show that it filters by tenant as
        // well as by lot.
        RentCycleData data;
        data.addRentRows({"A102|MARTIN Anne|1|1997|2500|0|150|0",
                          "A102|LEROY Marc|07|1997|2600|65|150|-10",
                          "A102|LEROY Marc|01|1998|2700|0|0|1234567.5"});
        RentHistoryDialog form(ctx());
        // Kept in a local so that it lives through the reloads caused by the choices below, and is
        // destroyed before the dialog.
        const auto tester = pvtest::modelTester(grid(form)->gridModel());
        form.show();
        QCOMPARE(form.objectName(), QStringLiteral("appels"));
        QCOMPARE(form.windowTitle(),
                 QString::fromUtf8("Gestion de l'historique des recettes prévisionnelles et "
                                   "réelles"));
        auto* lots = form.findChild<QComboBox*>("code");
        QCOMPARE(lots->count(), 6);
        // No lot is preselected when the window is opened without a tenant from the explorer.
        QCOMPARE(lots->currentIndex(), -1);
        QCOMPARE(lots->itemText(0).size(), 100);
        QVERIFY(lots->itemText(5).startsWith("C301"));
        QVERIFY(!grid(form)->isVisible());

        choose(form, "code", lineStarting(form, "code", "A102"));
        auto* tenants = form.findChild<QComboBox*>("Combo1");
        QCOMPARE(tenants->count(), 2);
        // The most recent tenancy first; the name stands at characters 17 to 46.
        QCOMPARE(tenants->itemText(0), "1997/07 9999/99 " + pvtest::padded("LEROY Marc"));
        QCOMPARE(tenants->itemText(1), "1996/01 1997/06 " + pvtest::padded("MARTIN Anne"));
        // A lot alone is not enough to show rows, even when its tenant list is filled.
        QVERIFY(!grid(form)->isVisible());

        choose(form, "Combo1", 0);
        EditableGridView* view = grid(form);
        QVERIFY(view->isVisible());
        QCOMPARE(view->model()->rowCount(), 3); // two rows and the row of new entries
        QStringList headings;
        for (int c = 0; c < view->model()->columnCount(); ++c)
            headings << view->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headings, QStringList({"code", "nomlocat", "Mois d'application",
                                        QString::fromUtf8("Année d'application"), "Mt loyers",
                                        "Mt droit de bail", "Mt prov. charges", "Mt divers",
                                        "datemaj", "date_appli"}));
        // These columns are filled by the window and not typed, so they are part of the model but
        // hidden from the user.
        for (int c : {kRentCodeColumn, kRentTenantColumn, kRentUpdatedColumn, kRentPeriodColumn})
            QVERIFY(view->isColumnHidden(c));
        QStringList rows = {rowTexts(view, 0, kTyped).join(u'|'),
                            rowTexts(view, 1, kTyped).join(u'|')};
        rows.sort();
        QCOMPARE(rows, QStringList({"01|1998|2 700,00|0,00|0,00|1 234 567,50",
                                    "07|1997|2 600,00|65,00|150,00|-10,00"}));
        // The editor gets the number as typed, without the blanks of the groups.
        QCOMPARE(view->model()->index(0, kRentRentColumn).data(Qt::EditRole).toString().isEmpty(),
                 false);
        QVERIFY(
            !view->model()->index(0, kRentRentColumn).data(Qt::EditRole).toString().contains(u' '));

        // Another lot empties the tenant list and hides the grid.
        choose(form, "code", lineStarting(form, "code", "B201"));
        QVERIFY(!grid(form)->isVisible());
        QCOMPARE(tenants->count(), 1);
    }

    void newRowIsCompletedAndStored()
    {
        // No rent rows are added, so the grid holds nothing but the row of new entries and row 0
        // is the one to type in.
        RentCycleData data;
        RentHistoryDialog form(ctx());
        const auto tester = pvtest::modelTester(grid(form)->gridModel());
        openOnDurand(form);
        EditableGridView* view = grid(form);
        QCOMPARE(view->model()->rowCount(), 1);
        typeCell(view, 0, kRentMonthColumn, "7");
        typeCell(view, 0, kRentYearColumn, "1997");
        typeCell(view, 0, kRentRentColumn, "3100,5");
        // An amount cleared to an empty text is stored as 0, the same as the lease duty, which is
        // not typed here at all.
        typeCell(view, 0, kRentProvisionsColumn, "");
        // Typed amounts may carry the blank of a group and a decimal comma: "1 200,5" is stored as
        // 1200.5.
        typeCell(view, 0, kRentMiscColumn, "1 200,5");
        QCOMPARE(data.count("appel"), 0); // nothing before the row is left
        enter(view);
        QCOMPARE(pvtest::shownTexts(), QStringList());
        // The month is stored as typed, "7", while the period pads it to two digits, giving
        // 199707. The grid shows 07 for the same row.
        QCOMPARE(stored(data), QStringList({"A101|" + pvtest::padded("DURAND Paul") +
                                            "|7|1997|199707|3100.5|0|0|1200.5"}));
        const QVariantMap row = data.rows("appel").first();
        QCOMPARE(row["datemaj"].toString(), QStringLiteral("15/05/1997 10:30:00"));
        // Once the row is stored, a fresh row of new entries stands below it.
        QCOMPARE(view->model()->rowCount(), 2);
        QCOMPARE(rowTexts(view, 0, kTyped),
                 QStringList({"07", "1997", "3 100,50", "0,00", "0,00", "1 200,50"}));
    }

    // The cells left as they were are written back to the cent, however many
    // digits the amount has.
    void untouchedAmountsWrittenBackWhole()
    {
        // These amounts have more than six significant digits, so a shortened text on the way back
        // would show: at six digits 123456.78 would return as 123457.
        RentCycleData data;
        data.addRentRows({"A101|DURAND Paul|01|1997|123456.78|75|1234567.5|0"});
        RentHistoryDialog form(ctx());
        openOnDurand(form);
        EditableGridView* view = grid(form);
        // Typing one cell is enough to have the whole row written again. The period must follow
        // the new month, from 199701 to 199702.
        typeCell(view, 0, kRentMonthColumn, "2");
        enter(view);
        QCOMPARE(pvtest::shownTexts(), QStringList());
        QCOMPARE(stored(data), QStringList({"A101|" + pvtest::padded("DURAND Paul") +
                                            "|2|1997|199702|123456.78|75|1234567.5|0"}));
    }

    // The numbers 0 and 13 lie just outside the months. Text and an empty cell in the month column
    // give the month message, not the general one about values that are not numeric.
    void refusedRowLeavesStoredRow_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        const QString month = QString::fromUtf8("Le mois doit être compris entre 01 et 12");
        const QString year = QString::fromUtf8("L'année est incorrecte");
        QTest::newRow("month 0") << int(kRentMonthColumn) << "0" << month;
        QTest::newRow("month 13") << int(kRentMonthColumn) << "13" << month;
        QTest::newRow("month not a number") << int(kRentMonthColumn) << "ma" << month;
        QTest::newRow("month empty") << int(kRentMonthColumn) << "" << month;
        QTest::newRow("year 1979") << int(kRentYearColumn) << "1979" << year;
        QTest::newRow("year of five digits") << int(kRentYearColumn) << "19970" << year;
        const QString notNumeric = QString::fromUtf8("Une des valeurs n'est pas numérique");
        QTest::newRow("rent not a number") << int(kRentRentColumn) << "abc" << notNumeric;
        QTest::newRow("misc only a sign") << int(kRentMiscColumn) << "-" << notNumeric;
    }
    void refusedRowLeavesStoredRow()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        RentCycleData data;
        // Row 0 is the one changed; row 1 is there so that the Down key has a stored row to move
        // to.
        data.addRentRows(
            {"A101|DURAND Paul|01|1997|3000|75|200|0", "A101|DURAND Paul|07|1997|3100|75|200|0"});
        const QStringList before = stored(data);
        RentHistoryDialog form(ctx());
        const auto tester = pvtest::modelTester(grid(form)->gridModel());
        openOnDurand(form);
        EditableGridView* view = grid(form);
        const QStringList shown = rowTexts(view, 0, kTyped);
        // A valid rent is typed first, so a refusal for another column must also drop this good
        // value. In the rent case the second typing replaces it.
        typeCell(view, 0, kRentRentColumn, "9999");
        typeCell(view, 0, column, typed);
        // Leaving the row for the next one writes it: refused, said once.
        QTest::keyClick(view, Qt::Key_Down);
        QCoreApplication::processEvents();
        QCOMPARE(pvtest::shownTexts(), QStringList({message}));
        QCOMPARE(MessageService::shown().first().icon, MessageService::Icon::Critical);
        QCOMPARE(stored(data), before);
        // The refused row returns to its stored values on screen, and the current row still moves
        // on to row 1.
        QCOMPARE(rowTexts(view, 0, kTyped), shown);
        QCOMPARE(view->currentIndex().row(), 1);
        // Closing has nothing left to write.
        pvtest::clickButton(&form, "Command1");
        QVERIFY(!form.isVisible());
        // Still the one message from the refusal: the dropped changes are not checked a second
        // time when the window closes.
        QCOMPARE(MessageService::shown().size(), 1);
    }

    void changedRowIsWrittenWhenLeftOrClosed()
    {
        RentCycleData data;
        data.addRentRows({"A101|DURAND Paul|01|1997|3000|75|200|0"});
        RentHistoryDialog form(ctx());
        openOnDurand(form);
        EditableGridView* view = grid(form);
        typeCell(view, 0, kRentRentColumn, "3050");
        // The editor of another cell still open when the window closes: both are kept.
        const QModelIndex misc = view->model()->index(0, kRentMiscColumn);
        // The text is put into the open editor without a Return, so closing the window has to
        // commit the editor first and then write the row. The last QLineEdit found under the
        // viewport is taken as that editor.
        view->setCurrentIndex(misc);
        view->edit(misc);
        view->viewport()->findChildren<QLineEdit*>().last()->setText("12,5");
        pvtest::clickButton(&form, "Command1");
        QVERIFY(!form.isVisible());
        QCOMPARE(stored(data), QStringList({"A101|" + pvtest::padded("DURAND Paul") +
                                            "|01|1997|199701|3050|75|200|12.5"}));
    }

    // With a rate of 2.5 percent and a floor of 1000, a rent of 1200 gives 1200 x 2.5 / 100 = 30.
    // A rent of 999 is under the floor and gives 0.
    void leaseDutyComputedWhenSwitchedOn_data()
    {
        QTest::addColumn<QString>("rent");
        QTest::addColumn<QString>("leaseDuty");
        QTest::newRow("above the floor") << "1200"
                                         << "30";
        QTest::newRow("below the floor") << "999"
                                         << "0";
    }
    void leaseDutyComputedWhenSwitchedOn()
    {
        QFETCH(QString, rent);
        QFETCH(QString, leaseDuty);
        RentCycleData data;
        // The stored duty of 55 differs from both expected results, so a value merely left in
        // place would fail the test.
        data.addRentRows({"A101|DURAND Paul|01|1997|1000|55|0|0"});
        ctx().settings.droitBailAuto = true;
        ctx().settings.droitBailTaux = 2.5f;
        ctx().settings.droitBailPlancher = 1000;
        RentHistoryDialog form(ctx());
        openOnDurand(form);
        EditableGridView* view = grid(form);
        // With the automatic duty on, its column cannot be edited; the value comes from the rent.
        QVERIFY(!(view->model()->index(0, kRentLeaseDutyColumn).flags() & Qt::ItemIsEditable));
        typeCell(view, 0, kRentRentColumn, rent);
        enter(view);
        QCOMPARE(data.rows("appel").first()["appel_db"].toString(), leaseDuty);
    }

    void deletionAsksFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("confirmed") << true;
        QTest::newRow("declined") << false;
    }
    void deletionAsksFirst()
    {
        QFETCH(bool, yes);
        RentCycleData data;
        data.addRentRows(
            {"A101|DURAND Paul|01|1997|3000|0|0|0", "A101|DURAND Paul|07|1997|3100|0|0|0"});
        RentHistoryDialog form(ctx());
        const auto tester = pvtest::modelTester(grid(form)->gridModel());
        openOnDurand(form);
        EditableGridView* view = grid(form);
        // The key is read from the grid before the deletion, so the check follows the row itself
        // and not its position in the table.
        const qint64 chosen = view->model()->index(1, 0).data(GridModel::KeyRole).toLongLong();
        clickSelector(view, 1);
        // The answer is set before the key press, because the question is asked and answered while
        // the key is handled.
        MessageService::setNextAnswer(yes ? QMessageBox::Yes : QMessageBox::No);
        QTest::keyClick(view, Qt::Key_Delete);
        QCOMPARE(pvtest::shownTexts(),
                 QStringList({QString::fromUtf8("Confirmez-vous la suppression de la ligne « 07, "
                                                "1997, 3 100,00, 0,00, 0,00, 0,00 » ?")}));
        // With No as the default button, a hasty Return does not delete the row.
        QCOMPARE(MessageService::shown().first().defaultButton, QMessageBox::No);
        QList<qint64> keys;
        for (const QVariantMap& r : data.rows("appel"))
            keys << r["cleunik"].toLongLong();
        QCOMPARE(keys.contains(chosen), !yes);
        QCOMPARE(keys.size(), yes ? 1 : 2);
        // Both counts include the row of new entries: one stored row left makes 2, two make 3.
        QCOMPARE(view->model()->rowCount(), yes ? 2 : 3);
    }

    void explorerTenantPreselects()
    {
        RentCycleData data;
        data.addRentRows(
            {"A102|MARTIN Anne|01|1996|2500|0|0|0", "A102|LEROY Marc|07|1997|2600|0|0|0"});
        ctx().explorerTenant = "A102 " + pvtest::padded("MARTIN Anne");
        // Registered before the window opens, because OpenRentHistory does not return until the
        // modal window is closed; the checks run inside it.
        const auto ran = pvtest::whenModal("appels", [](QWidget* w) {
            QVERIFY(!w->findChild<QGroupBox*>("Frame1")->isEnabled());
            QVERIFY(
                w->findChild<QComboBox*>("Combo1")->currentText().endsWith(Pad("MARTIN Anne", 30)));
            // MARTIN Anne is second in the list of A102, after the more recent LEROY Marc, so this
            // shows that the tenant is found by name and not taken from the top.
            EditableGridView* view = grid(*w);
            QVERIFY(view->isVisible());
            QCOMPARE(rowTexts(view, 0, {kRentYearColumn, kRentRentColumn}),
                     QStringList({"1996", "2 500,00"}));
            QCOMPARE(view->model()->rowCount(), 2);
            pvtest::clickButton(w, "Command1");
        });
        OpenRentHistory(nullptr, ctx());
        // Proves that the lambda ran; without this, a window that did not open would leave its
        // checks silently undone.
        QVERIFY(*ran);
    }
};

// The .moc file is included after the class because a Q_OBJECT class defined in a .cpp file needs
// its generated code in the same translation unit.
PV_TEST_MAIN(TestRentHistoryDialog)
#include "tst_renthistorydialog.moc"
