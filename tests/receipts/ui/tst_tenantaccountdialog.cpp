/*
 * Exercises the tenant account window: which journal lines each view shows, their totals, and how
 * lines are typed, matched, unmatched, deleted, exported and printed. A test fills the journal,
 * opens the dialog, then chooses a lot and a tenant or ticks a box, and compares both the grid and
 * the stored journal. One tenant's unmatched lines form the editable view; the wider views are
 * read only. Matching also relies on the last number kept in PV.INI, which the matching tests
 * write before they build the window. Answers to questions are set beforehand, because the
 * questions appear during the click or key press that causes them.
 */
#include "FormDriver.h"
#include "GridDriver.h"
#include "RentCycleData.h"
#include "WindowTestSupport.h"

#include "base/Settings.h"
#include "base/ui/MessageService.h"
#include "browse/ui/ExportButton.h"
#include "browse/ui/ReportOutput.h"
#include "receipts/LedgerRecords.h"
#include "receipts/TenantAccount.h"
#include "receipts/ui/ReceiptWindows.h"
#include "receipts/ui/TenantAccountDialog.h"
#include "store/ManagementDatabase.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

using namespace pv;
using namespace gridtest;
using rctest::RentCycleData;

namespace {

// The libellés the grid shows, in its order (the row of new entries left out).
QStringList labels(EditableGridView* view)
{
    QStringList out;
    for (int r = 0; r < view->gridModel()->stored().rowCount(); ++r)
        out << view->model()->index(r, kAccountLabelColumn).data().toString();
    return out;
}

// Clicks near the left edge because a QCheckBox reacts over its box and text alone; the centre of
// a wide one may be empty space.
void clickCheck(QWidget& w, const char* name)
{
    auto* check = w.findChild<QCheckBox*>(QLatin1String(name));
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
}

// DURAND Paul on A101: a forecast of 500, payments of 300 and 200, a payment
// of 499,99 of another month, a line already matched; others elsewhere.
void fill(const RentCycleData& data)
{
    // The fields are lot, year, month, tenant, two type letters, libellé, amount due, amount
    // received and matching number, where 0 means unmatched. The open lines of DURAND Paul add up
    // to 1000 due and 999.99 received.
    data.addJournalLines({"A101|1997|5|DURAND Paul|A|L|forecast 500|500||0",
                          "A101|1997|5|DURAND Paul|P|L|paid 300||300|0",
                          "A101|1997|5|DURAND Paul|P|C|paid 200||200|0",
                          "A101|1997|6|DURAND Paul|A|L|forecast june|500||0",
                          "A101|1997|6|DURAND Paul|P|L|paid 499,99||499.99|0",
                          "A101|1997|4|DURAND Paul|A|L|matched april|450||3",
                          "A101|1997|4|DURAND Paul|P|L|matched paid||450|3",
                          "A102|1997|5|MARTIN Anne|A|L|martin may|2500||0",
                          "A102|1997|7|LEROY Marc|A|L|leroy july|2600||0",
                          "A103|1997|5|PETIT Claire|A|L|petit may|1800||0",
                          "B201|1997|5|BLANC Luc|A|L|blanc may|900||0"});
}

// A negative tenant leaves the window with just the lot chosen, for tests that go on to tick the
// residence box or pick a tenant themselves.
void openOn(TenantAccountDialog& form, const char* lot, int tenant)
{
    form.show();
    choose(form, "code", lineStarting(form, "code", QLatin1String(lot)));
    if (tenant >= 0)
        choose(form, "Combo1", tenant);
}

// Types the year, the month, the libellé and the amount received on `row`.
void typeLine(EditableGridView* view, int row, const QStringList& cells)
{
    // The order here fixes the meaning of the cells passed in. A shorter list fills just the first
    // columns, while more than four cells would read past the array.
    const int columns[] = {kAccountYearColumn, kAccountMonthColumn, kAccountLabelColumn,
                           kAccountReceivedColumn};
    for (int i = 0; i < cells.size(); ++i)
        typeCell(view, row, columns[i], cells[i]);
}

// Looks up the first line with this libellé, so the test data must keep its labels distinct. The
// result -1 means no such line, which keeps a missing line apart from an unmatched one, whose
// number is 0.
int pointage(const RentCycleData& data, const QString& label)
{
    for (const QVariantMap& r : data.rows("journal"))
        if (r["libelle"].toString() == label)
            return r["pointage"].toInt();
    return -1;
}

} // namespace

// A test owns its data and its dialog as locals, with the data declared first so that it outlives
// the dialog. Row numbers used in the tests are positions in the sorted grid, not in the list
// given to the journal.
class TestTenantAccountDialog : public pvtest::WindowTestCase
{
    Q_OBJECT

protected:
    // Lines typed by hand are stamped from this clock; manualLineChecked compares the stamp as
    // text.
    void setUp() override { ctx().clock.setFixed(rctest::kNow); }

private slots:
    void oneTenantsUnmatchedLinesWithTotals()
    {
        RentCycleData data;
        fill(data);
        TenantAccountDialog form(ctx());
        form.show();
        QCOMPARE(form.objectName(), QStringLiteral("Soldes"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Visualisation des comptes locataires"));
        // Neither the grid nor the totals are visible before an account has been chosen.
        QVERIFY(!grid(form)->isVisible());
        QVERIFY(!form.findChild<QLineEdit*>("ttla")->isVisible());

        choose(form, "code", lineStarting(form, "code", "A102"));
        auto* tenants = form.findChild<QComboBox*>("Combo1");
        // Two tenants plus the closing entry that stands for all of them.
        QCOMPARE(tenants->count(), 3);
        QCOMPARE(tenants->itemText(0), "1997/07 9999/99 " + pvtest::padded("LEROY Marc"));
        QCOMPARE(tenants->itemText(2), QStringLiteral("**** Tous les locataires"));

        choose(form, "code", lineStarting(form, "code", "A101"));
        choose(form, "Combo1", 0);
        EditableGridView* view = grid(form);
        QVERIFY(view->isVisible());
        // The grid sorts the lines: paid 200 comes before paid 300 although it was added later.
        // Other tests address rows 0 to 4 by this order. The two April lines are absent because
        // they are already matched.
        QCOMPARE(labels(view), QStringList({"forecast 500", "paid 200", "paid 300", "forecast june",
                                            "paid 499,99"}));
        QCOMPARE(rowTexts(view, 0,
                          {kAccountYearColumn, kAccountMonthColumn, kAccountDueColumn,
                           kAccountReceivedColumn}),
                 QStringList({"1997", "5", "500,00", ""})); // a missing amount shows nothing
        // With one tenant's unmatched lines on screen, the lot, the tenant and the matching number
        // would be the same on each row, so their columns are hidden.
        for (int c : {kAccountCodeColumn, kAccountMatchColumn, kAccountType1Column,
                      kAccountTenantColumn, kAccountDateColumn})
            QVERIFY(view->isColumnHidden(c));
        QCOMPARE(view->model()->headerData(kAccountDueColumn, Qt::Horizontal).toString(),
                 QString::fromUtf8("Mt prévisionnel"));
        // The totals are padded on the left to 11 characters. They come from 500 + 500 = 1000 due,
        // 300 + 200 + 499.99 = 999.99 received, and a balance of received less due, -0.01.
        QCOMPARE(etest::text(form, "ttla"), QStringLiteral("   1 000,00"));
        QCOMPARE(etest::text(form, "ttlp"), QStringLiteral("     999,99"));
        QCOMPARE(etest::text(form, "ttlsolde"), QStringLiteral("      -0,01"));
        QVERIFY(form.findChild<QLineEdit*>("ttlsolde")->property("negative").toBool());
        // The editable view: the matching frame and a row for a new line.
        QVERIFY(form.findChild<QLineEdit*>("Text1")->isVisible());
        // Five stored lines and the row for a new one.
        QCOMPARE(view->model()->rowCount(), 6);
        QVERIFY(form.findChild<QPushButton*>("SSCommand1")->isEnabled());
    }

    // The payment date noted with a receipt shows on its payment lines; it is
    // read again with the lines, so a date noted meanwhile shows on refresh.
    void paymentDateOfAReceipt()
    {
        RentCycleData data;
        // The eleventh field is the key of the receipt. The forecast and the payment of May share
        // receipt 21, and the June payment belongs to receipt 22.
        data.addJournalLines({"A101|1997|5|DURAND Paul|A|L|forecast 500|500||0|21",
                              "A101|1997|5|DURAND Paul|P|L|paid 500||500|0|21",
                              "A101|1997|6|DURAND Paul|P|L|paid june||500|0|22"});
        // Opens the management database for one note and lets it go again when the lambda ends, so
        // a note can be saved both before the window exists and while it is open.
        const auto note = [](qint64 receipt, QDate paid) {
            auto management = OpenManagementDatabase(nullptr);
            QVERIFY(management);
            ReceiptNote n;
            n.receiptKey = receipt;
            n.tenancy = TenancyKey::of(u"A101", u"DURAND Paul");
            n.note.paidOn = paid;
            QCOMPARE(SaveReceiptNote(*management, n, rctest::kNow).status,
                     RowOutcome::Status::Saved);
        };
        // Saved before the window is built, so the date is there at the first load. Receipt 22 has
        // no note yet.
        note(21, QDate(1997, 5, 3));
        TenantAccountDialog form(ctx());
        openOn(form, "A101", 0);
        EditableGridView* view = grid(form);
        QVERIFY(!view->isColumnHidden(kAccountPaidOnColumn));
        QCOMPARE(view->model()->headerData(kAccountPaidOnColumn, Qt::Horizontal).toString(),
                 QString("Date de paiement"));
        const auto dates = [view] {
            QStringList out;
            for (int r = 0; r < view->gridModel()->stored().rowCount(); ++r)
                out << view->model()->index(r, kAccountPaidOnColumn).data().toString();
            return out;
        };
        QCOMPARE(labels(view), QStringList({"forecast 500", "paid 500", "paid june"}));
        // The forecast has the same receipt as the payment but shows no date. The June payment
        // stays empty until its receipt gets a note.
        QCOMPARE(dates(), QStringList({"", "03/05/1997", ""}));
        note(22, QDate(1997, 6, 30));
        // Ticking the box reloads the lines. This tenant has no matched line in the data, so the
        // same three rows come back and the dates can be compared one by one.
        clickCheck(form, "Check2");
        QCOMPARE(dates(), QStringList({"", "03/05/1997", "30/06/1997"}));
    }

    // The export holds the columns shown, every line, and the three totals.
    void exportsTheAccountShown()
    {
        RentCycleData data;
        fill(data);
        TenantAccountDialog form(ctx());
        form.show();
        auto* button = form.findChild<ExportButton*>(QStringLiteral("exporter"));
        QVERIFY(!button->isEnabled()); // no account shown yet
        openOn(form, "A101", 0);
        QVERIFY(button->isEnabled());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("compte.csv"));
        // Gives the path without a dialog. It is captured by reference and so must still exist
        // when the button is clicked.
        button->setFileChooser([&path](QWidget*, const QString&) { return path; });
        button->click();
        QVERIFY(MessageService::shown().isEmpty());
        const QStringList lines =
            QString::fromUtf8(pvtest::readBytes(path).mid(3)).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.value(0), QString::fromUtf8("Année;Mois;Libellé;Mt prévisionnel;"
                                                   "Mt réel encaissé;Date de paiement"));
        // A missing amount and a missing date each give an empty field, which is why this line
        // ends in two semicolons.
        QCOMPARE(lines.value(1), QStringLiteral("1997;5;forecast 500;500,00;;"));
        // The decimal comma needs no quotes, because the fields are separated by semicolons.
        QCOMPARE(lines.value(5), QStringLiteral("1997;6;paid 499,99;;499,99;"));
        QCOMPARE(lines.mid(6), (QStringList{QString(), QString::fromUtf8("Prévisionnel;1000,00"),
                                            QString::fromUtf8("Réel;999,99"),
                                            QStringLiteral("Solde;-0,01"), QString()}));
    }

    // Each data row picks one way to widen the view. In the residence view the sort puts the month
    // before the lot: the May lines of A101, A102 and A103 precede those of June and July. The
    // line of lot B201 stays out.
    void otherViews_data()
    {
        QTest::addColumn<QString>("lot");
        QTest::addColumn<bool>("residence");
        QTest::addColumn<bool>("allTenants");
        QTest::addColumn<bool>("matchedToo");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("matched lines too")
            << "A101" << false << false << true
            << QStringList({"matched april", "matched paid", "forecast 500", "paid 200", "paid 300",
                            "forecast june", "paid 499,99"});
        QTest::newRow("every tenant of the lot")
            << "A102" << false << true << false << QStringList({"martin may", "leroy july"});
        QTest::newRow("whole residence")
            << "A102" << true << false << false
            << QStringList({"forecast 500", "paid 200", "paid 300", "martin may", "petit may",
                            "forecast june", "paid 499,99", "leroy july"});
    }
    void otherViews()
    {
        QFETCH(QString, lot);
        QFETCH(bool, residence);
        QFETCH(bool, allTenants);
        QFETCH(bool, matchedToo);
        QFETCH(QStringList, shown);
        RentCycleData data;
        fill(data);
        TenantAccountDialog form(ctx());
        // No tenant is chosen yet, because the residence view is reached from the lot alone.
        openOn(form, qPrintable(lot), -1);
        auto* tenants = form.findChild<QComboBox*>("Combo1");
        // The entry for all tenants is the last one in the list, so its index is the count less
        // one; otherwise index 0 takes the most recent tenancy.
        if (residence)
            clickCheck(form, "Check1");
        else
            choose(form, "Combo1", allTenants ? tenants->count() - 1 : 0);
        if (matchedToo)
            clickCheck(form, "Check2");
        EditableGridView* view = grid(form);
        QCOMPARE(labels(view), shown);
        // The tenant list has no use for a whole residence and disappears, while the lot and
        // tenant columns appear to tell the lines apart.
        QCOMPARE(tenants->isVisible(), !residence);
        QCOMPARE(view->isColumnHidden(kAccountCodeColumn), !residence);
        QCOMPARE(view->isColumnHidden(kAccountTenantColumn), !residence);
        // The matching number has a meaning on screen just when matched lines are shown beside
        // unmatched ones.
        QCOMPARE(view->isColumnHidden(kAccountMatchColumn), !matchedToo);
        if (matchedToo)
            QCOMPARE(view->model()->index(0, kAccountMatchColumn).data().toString(), "3");
        // Only one tenant's unmatched lines take changes and matching.
        QVERIFY(!form.findChild<QGroupBox*>("Frame3")->isVisible());
        // The row count equals the number of lines, so these views have no row for a new entry.
        QCOMPARE(view->model()->rowCount(), shown.size());
        QVERIFY(!(view->model()->index(0, kAccountLabelColumn).flags() & Qt::ItemIsEditable));
        // Several tenants are printed from the printing window.
        QVERIFY(form.findChild<QPushButton*>("SSCommand1")->isEnabled());
        // The printing window is modal, so the lambda that closes it is registered before the
        // click; otherwise the click would not return.
        if (residence || allTenants) {
            const auto opened = pvtest::whenModal("editroug", [](QWidget* w) { w->close(); });
            pvtest::clickButton(&form, "SSCommand1");
            QVERIFY(*opened);
        }
    }

    // Against 500 due, 500 received leaves 0 and 600 leaves 100, both in the usual colour. With
    // 499.99 the balance is -0.01, and that single cent must already turn it red.
    void balanceColour_data()
    {
        QTest::addColumn<QString>("received");
        QTest::addColumn<bool>("red");
        QTest::newRow("exactly 0") << "500" << false;
        QTest::newRow("one cent short") << "499.99" << true;
        QTest::newRow("paid in advance") << "600" << false;
    }
    void balanceColour()
    {
        QFETCH(QString, received);
        QFETCH(bool, red);
        RentCycleData data;
        data.addJournalLines({"A101|1997|5|DURAND Paul|A|L|due|500||0",
                              "A101|1997|5|DURAND Paul|P|L|paid||" + received + "|0"});
        TenantAccountDialog form(ctx());
        openOn(form, "A101", 0);
        auto* balance = form.findChild<QLineEdit*>("ttlsolde");
        QCOMPARE(balance->property("negative").toBool(), red);
        // Checks the colour really used and not just the property: red counts as more red than
        // green in the base colour, so the exact shade may change.
        const QColor base = balance->palette().color(QPalette::Base);
        QCOMPARE(base.red() > base.green(), red);
    }

    // PV.INI lost, or put back older than RECETTES.MDB: the window still
    // numbers the run above every number the journal holds.
    void matchingNumberAboveTheJournal()
    {
        RentCycleData data;
        fill(data);
        // The high number 41 belongs to another lot and tenant, so the next number has to be
        // sought in the whole journal and not just in the account shown.
        data.addJournalLines({"B201|1997|4|BLANC Luc|A|L|blanc april|900||41",
                              "B201|1997|4|BLANC Luc|P|L|blanc paid||900|41"});
        // PV.INI alone would lead to 7. The journal already holds 41, so the run must take 42.
        pvtest::writeBytes(data.file("PV.INI"), "[Pravelle]\r\nNumLettr=6\r\n");
        TenantAccountDialog form(ctx());
        openOn(form, "A101", 0);
        EditableGridView* view = grid(form);
        // Set before the rows are selected: the question appears by itself as soon as the selected
        // amounts balance, during the last click.
        MessageService::setNextAnswer(QMessageBox::Yes);
        // The first click starts the selection and the others add to it. After two rows the sums
        // are 500 and 200; the third adds 300 and makes them equal.
        for (int row : {0, 1, 2})
            clickSelector(view, row, row > 0);
        QCOMPARE(MessageService::shown().last().text,
                 QString::fromUtf8("Le lettrage 042 s'est effectué correctement"));
        // The setting holds the last number used, so it catches up with the journal.
        QCOMPARE(ReadSetting("Pravelle", "NumLettr", "0"), QString("42"));
        for (const QString& label : QStringList{"forecast 500", "paid 200", "paid 300"})
            QCOMPARE(pointage(data, label), 42);
    }

    // Rows 0, 1 and 2 balance at 500. Rows 3 and 4 differ by one cent, and rows 1 and 2 have
    // payments with nothing due, so neither of these pairs may be matched.
    void matchingThroughTheRowSelectors_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("matched");
        QTest::newRow("500 against 300 + 200") << QList<int>({0, 1, 2}) << true << true;
        QTest::newRow("answered No") << QList<int>({0, 1, 2}) << false << false;
        QTest::newRow("500 against 499,99") << QList<int>({3, 4}) << true << false;
        QTest::newRow("payments only") << QList<int>({1, 2}) << true << false;
    }
    void matchingThroughTheRowSelectors()
    {
        QFETCH(QList<int>, rows);
        QFETCH(bool, answer);
        QFETCH(bool, matched);
        RentCycleData data;
        fill(data);
        // The last number used is 6, so a successful matching takes 7, shown as 007.
        pvtest::writeBytes(data.file("PV.INI"), "[Pravelle]\r\nNumLettr=6\r\n");
        TenantAccountDialog form(ctx());
        const auto tester = pvtest::modelTester(grid(form)->gridModel());
        openOn(form, "A101", 0);
        EditableGridView* view = grid(form);
        const QStringList before = labels(view);
        MessageService::setNextAnswer(answer ? QMessageBox::Yes : QMessageBox::No);
        for (int i = 0; i < rows.size(); ++i)
            clickSelector(view, rows[i], i > 0);
        // Among the data rows, the selection of rows 0 to 2 is the one that balances, so it can be
        // recognised from its first row and its size.
        const bool balanced = rows.first() == 0 && rows.size() == 3;
        // Without a balance no question is asked, and the prepared answer goes unused. Text1 and
        // Text2 show the selected sums due and received, which must differ here.
        if (!balanced) {
            QCOMPARE(pvtest::shownTexts(), QStringList());
            QVERIFY(etest::text(form, "Text1") != etest::text(form, "Text2"));
            return;
        }
        QStringList expected = {QString::fromUtf8("Confirmez-vous le lettrage des écritures "
                                                  "sélectionnées ?")};
        if (matched)
            expected << QString::fromUtf8("Le lettrage 007 s'est effectué correctement");
        QCOMPARE(pvtest::shownTexts(), expected);
        QCOMPARE(MessageService::shown().first().icon, MessageService::Icon::Question);
        // A number is used up by a Yes alone; after a No the setting stays at 6, so no gap arises
        // in the numbering.
        QCOMPARE(ReadSetting("Pravelle", "NumLettr", "0"), matched ? "7" : "6");
        for (const QString& label : QStringList{"forecast 500", "paid 200", "paid 300"})
            QCOMPARE(pointage(data, label), matched ? 7 : 0);
        // A line outside the selection keeps its 0.
        QCOMPARE(pointage(data, "forecast june"), 0);
        // The matched lines leave this view and the selected sums are cleared. The total due drops
        // from 1 000,00 to 500,00, the June forecast being all that is left of it.
        if (matched) {
            QCOMPARE(labels(view), QStringList({"forecast june", "paid 499,99"}));
            QCOMPARE(etest::text(form, "Text1"), QString());
            QCOMPARE(etest::text(form, "ttla"), QStringLiteral("     500,00"));
        } else {
            // After a No the lines and the selection remain, so both sums still read 500,00 and
            // the user can change the selection.
            QCOMPARE(labels(view), before);
            QCOMPARE(etest::text(form, "Text1"), QStringLiteral("     500,00"));
            QCOMPARE(etest::text(form, "Text2"), QStringLiteral("     500,00"));
        }
    }

    // With every line shown, a matched line's matching is undone after the
    // question: its lines come back among the unmatched ones.
    void undoMatchingFromTheGrid_data()
    {
        QTest::addColumn<QList<int>>("rows"); // selected in the view of every line
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("answer");
        QTest::newRow("the payment, Yes") << QList<int>({1}) << true << true;
        QTest::newRow("both lines, Yes") << QList<int>({0, 1}) << true << true;
        QTest::newRow("answered No") << QList<int>({0}) << true << false;
        QTest::newRow("an unmatched line") << QList<int>({2}) << false << true;
        QTest::newRow("matched and unmatched") << QList<int>({1, 2}) << false << true;
    }
    void undoMatchingFromTheGrid()
    {
        QFETCH(QList<int>, rows);
        QFETCH(bool, enabled);
        QFETCH(bool, answer);
        RentCycleData data;
        fill(data);
        TenantAccountDialog form(ctx());
        openOn(form, "A101", 0);
        auto* undo = form.findChild<QPushButton*>("cmdDelettrer");
        QVERIFY(!undo->isVisible()); // no matched line in the unmatched view
        clickCheck(form, "Check2");
        QVERIFY(undo->isVisible());
        // Showing matched lines makes the button visible, but it needs a selection before it can
        // be used.
        QVERIFY(!undo->isEnabled());
        EditableGridView* view = grid(form);
        QCOMPARE(labels(view).mid(0, 3),
                 QStringList({"matched april", "matched paid", "forecast 500"}));
        for (int i = 0; i < rows.size(); ++i)
            clickSelector(view, rows[i], i > 0);
        QCOMPARE(undo->isEnabled(), enabled);
        // With the button disabled there is nothing to confirm, so the answer column has no effect
        // for these data rows.
        if (!enabled)
            return;
        MessageService::setNextAnswer(answer ? QMessageBox::Yes : QMessageBox::No);
        pvtest::clickButton(&form, "cmdDelettrer");
        // The count of 2 is that of the matching, not of the selection: it is the same when a
        // single row was selected.
        QStringList expected = {QString::fromUtf8(
            "Confirmez-vous l'annulation du lettrage 003 ? Ses 2 écritures redeviendront non "
            "lettrées.")};
        if (answer)
            expected << QString::fromUtf8(
                "Le lettrage 003 a été annulé : ses 2 écritures ne sont plus lettrées");
        QCOMPARE(pvtest::shownTexts(), expected);
        QCOMPARE(MessageService::shown().first().icon, MessageService::Icon::Question);
        QCOMPARE(pointage(data, "matched april"), answer ? 0 : 3);
        QCOMPARE(pointage(data, "matched paid"), answer ? 0 : 3);
        // Row 0 is still the April forecast, since this view shows lines whether matched or not;
        // just its number goes from 3 to 0.
        QCOMPARE(view->model()->index(0, kAccountMatchColumn).data().toString(),
                 answer ? "0" : "3");
        // After a Yes the button must be disabled. After a No this check accepts either state.
        QVERIFY(!undo->isEnabled() || !answer);
        if (answer) {
            clickCheck(form, "Check2"); // back to the unmatched lines: April is there again
            QVERIFY(labels(view).contains("matched paid"));
        }
    }

    // Row 0 is a forecast and row 1 a payment, the two kinds of line the window refuses to change.
    // One case tries a text and the other an amount.
    void cannotChangeForecastOrPayment_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::newRow("forecast libellé") << 0 << int(kAccountLabelColumn) << "changed";
        QTest::newRow("payment amount") << 1 << int(kAccountReceivedColumn) << "10";
    }
    void cannotChangeForecastOrPayment()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, typed);
        RentCycleData data;
        fill(data);
        // The complete rows are kept, so the comparison at the end would notice a change in a
        // field the grid does not show.
        const auto before = data.rows("journal");
        TenantAccountDialog form(ctx());
        openOn(form, "A101", 0);
        EditableGridView* view = grid(form);
        const QStringList shown = labels(view);
        typeCell(view, row, column, typed);
        enter(view);
        QCOMPARE(pvtest::shownTexts(),
                 QStringList({QString::fromUtf8("Vous ne pouvez pas modifier une écriture de "
                                                "prévision ou de paiement")}));
        QCOMPARE(data.rows("journal"), before);
        QCOMPARE(labels(view), shown);
        // The typed 10 is gone from the payment and its stored amount is back on screen.
        QCOMPARE(rowTexts(view, 1, {kAccountReceivedColumn}), QStringList({"200,00"}));
    }

    void manualLineChecked_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("message");
        const QString notNumeric = QString::fromUtf8("Une des valeurs n'est pas numérique");
        QTest::newRow("accepted") << "1997"
                                  << "5"
                                  << "12,5" << QString();
        QTest::newRow("year 1979") << "1979"
                                   << "5"
                                   << "12,5" << QString::fromUtf8("L'année est incorrecte");
        QTest::newRow("month 13") << "1997"
                                  << "13"
                                  << "12,5"
                                  << QString::fromUtf8("Le mois doit être compris entre 01 et 12");
        // The year is checked before the month.
        QTest::newRow("both wrong") << "1979"
                                    << "0"
                                    << "12,5" << QString::fromUtf8("L'année est incorrecte");
        // Never stored as 0; a cell is read as the number it begins with.
        QTest::newRow("amount not a number") << "1997"
                                             << "5"
                                             << "abc" << notNumeric;
        // "12,5 F" begins with a number and is stored as 12.5, so no message is expected. "abc"
        // begins with none and is refused.
        QTest::newRow("amount with a unit") << "1997"
                                            << "5"
                                            << "12,5 F"
                                            << "";
    }
    void manualLineChecked()
    {
        QFETCH(QString, year);
        QFETCH(QString, month);
        QFETCH(QString, received);
        QFETCH(QString, message);
        RentCycleData data;
        // One stored line, so row 1 is the row of new entries that typeLine fills.
        data.addJournalLines({"A101|1997|5|DURAND Paul|A|L|due|500||0"});
        TenantAccountDialog form(ctx());
        openOn(form, "A101", 0);
        EditableGridView* view = grid(form);
        typeLine(view, 1, {year, month, QString::fromUtf8("Régularisation"), received});
        enter(view);
        // An empty message in the data stands for a line that is accepted, and then nothing at all
        // may be shown.
        QCOMPARE(pvtest::shownTexts(), message.isEmpty() ? QStringList() : QStringList({message}));
        const auto lines = data.rows("journal");
        if (!message.isEmpty()) {
            // A refused line is neither in the journal nor left among the lines of the grid.
            QCOMPARE(lines.size(), 1);
            QCOMPARE(labels(view), QStringList({"due"}));
            return;
        }
        QCOMPARE(lines.size(), 2);
        const QVariantMap& l = lines.last();
        // Type D marks a line typed by hand; the deletion test depends on the same letter. The
        // second type is a blank, not an empty text.
        QCOMPARE(l["type1"].toString(), "D");
        QCOMPARE(l["type2"].toString(), " ");
        QCOMPARE(l["code"].toString(), "A101");
        QCOMPARE(l["nomlocat"].toString(), pvtest::padded("DURAND Paul"));
        QCOMPARE(l["libelle"].toString(), QString::fromUtf8("Régularisation"));
        QCOMPARE(l["encaissement"].toDouble(), 12.5);
        // The amount due was not typed and is stored as 0. The fields checked next were not typed
        // either: the window completes them.
        QCOMPARE(l["appel"].toDouble(), 0.0);
        QCOMPARE(l["prop_num"].toString(), "01");
        QCOMPARE(l["prop_nom"].toString().trimmed(), "Martin, Jean");
        QCOMPARE(l["date"].toString(), "15/05/1997 10:30:00");
        QCOMPARE(labels(view), QStringList({"due", QString::fromUtf8("Régularisation")}));
        // The totals follow at once: 12.50 received against 500 due gives 12.50 - 500 = -487.50.
        QCOMPARE(etest::text(form, "ttlp"), QStringLiteral("      12,50"));
        QCOMPARE(etest::text(form, "ttlsolde"), QStringLiteral("    -487,50"));
    }

    // A line typed and not yet written goes to the account it was typed in,
    // whatever the user chooses next.
    void typedLineStaysWithItsAccount_data()
    {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QString>("line");
        QTest::newRow("another lot") << "code"
                                     << "A102";
        // Four asterisks are enough to find the entry for all tenants, whose text begins with
        // them.
        QTest::newRow("all the tenants") << "Combo1" << QString("****");
    }
    void typedLineStaysWithItsAccount()
    {
        QFETCH(QString, combo);
        QFETCH(QString, line);
        RentCycleData data;
        data.addJournalLines({"A101|1997|5|DURAND Paul|A|L|due|500||0"});
        TenantAccountDialog form(ctx());
        const auto tester = pvtest::modelTester(grid(form)->gridModel());
        openOn(form, "A101", 0);
        EditableGridView* view = grid(form);
        // No enter follows, so the line is pending when the next choice is made; the check below
        // makes sure of it.
        typeLine(view, 1, {"1997", "6", "typed", "12,5"});
        QVERIFY(view->gridModel()->hasPending());
        // The pending line has to be written before the window moves to the other account, since
        // its lot and tenant come from the account on screen and not from the typed cells.
        choose(form, qPrintable(combo), lineStarting(form, qPrintable(combo), line));
        QCOMPARE(pvtest::shownTexts(), QStringList());
        const auto lines = data.rows("journal");
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.last()["libelle"].toString(), "typed");
        // Still A101, even when the choice just made was lot A102. The address is also completed
        // from the old account.
        QCOMPARE(lines.last()["code"].toString(), "A101");
        QCOMPARE(lines.last()["nomlocat"].toString(), pvtest::padded("DURAND Paul"));
        QCOMPARE(lines.last()["adr2"].toString().trimmed(), QString::fromUtf8("2ème étage"));
    }

    void onlyManualLinesAreDeleted_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("manual line") << 1 << true;
        QTest::newRow("forecast line") << 0 << false;
    }
    void onlyManualLinesAreDeleted()
    {
        QFETCH(int, row);
        QFETCH(bool, deleted);
        RentCycleData data;
        // Row 0 is a forecast of type A and row 1 a manual line of type D, also in the column of
        // amounts due, so a deletion shows in the total.
        data.addJournalLines(
            {"A101|1997|5|DURAND Paul|A|L|due|500||0", "A101|1997|5|DURAND Paul|D| |typed|20||0"});
        TenantAccountDialog form(ctx());
        const auto tester = pvtest::modelTester(grid(form)->gridModel());
        openOn(form, "A101", 0);
        EditableGridView* view = grid(form);
        clickSelector(view, row);
        // Yes is given in both cases: for the forecast the refusal comes after the question has
        // been confirmed, so two messages are expected there.
        MessageService::setNextAnswer(QMessageBox::Yes);
        QTest::keyClick(view, Qt::Key_Delete);
        // The line named as the grid shows it.
        QStringList expected = {
            QString::fromUtf8("Confirmez-vous la suppression de la ligne « %1 » ?")
                .arg(row == 1 ? QStringLiteral("1997, 5, typed, 20,00")
                              : QStringLiteral("1997, 5, due, 500,00"))};
        if (!deleted)
            expected << QString::fromUtf8(
                "Vous ne pouvez pas modifier une écriture de prévision ou de paiement");
        QCOMPARE(pvtest::shownTexts(), expected);
        QCOMPARE(data.count("journal"), deleted ? 1 : 2);
        // The total is 500 + 20 = 520 while both lines exist, and 500 once the manual line is
        // deleted.
        QCOMPARE(etest::text(form, "ttla"),
                 deleted ? QStringLiteral("     500,00") : QStringLiteral("     520,00"));
    }

    void printsTheTenantsStatement()
    {
        RentCycleData data;
        fill(data);
        const QString pdfDir = data.file("pdf");
        // Must come before the print button is clicked, so that the run ends in a PDF the test can
        // read. The run still records the printer as its destination.
        ReportOutput::redirectToPdf(pdfDir);
        TenantAccountDialog form(ctx());
        openOn(form, "A101", 0);
        clickCheck(form, "Check2"); // matched lines shown: the statement still leaves them out
        pvtest::clickButton(&form, "SSCommand1");
        QCOMPARE(pvtest::shownTexts(), QStringList());
        QCOMPARE(ReportOutput::runs().size(), 1);
        const ReportOutput::Run& run = ReportOutput::runs().first();
        QCOMPARE(run.report, QStringLiteral("COMPTE.RPT"));
        QCOMPARE(run.destination, ReportDestination::Printer);
        QCOMPARE(run.copies, 1);
        // Runs of white space become single blanks, so the layout of the PDF does not break the
        // searches for names made of two words.
        const QString text = pvtest::pdfText(run.filePath).simplified();
        QVERIFY(text.contains("DURAND Paul"));
        QVERIFY(text.contains("forecast june"));
        // The matched line is visible in the window but must not be printed, and neither may the
        // line of a tenant of another lot.
        QVERIFY(!text.contains("matched april"));
        QVERIFY(!text.contains("martin may"));
    }

    void explorerTenantPreselects()
    {
        RentCycleData data;
        fill(data);
        // The lot, a blank and the padded name together form the tenant that the window is to open
        // on.
        ctx().explorerTenant = "A102 " + pvtest::padded("MARTIN Anne");
        // Prepared before OpenTenantAccounts, which returns once the modal window has been closed
        // by the last line of the lambda.
        const auto ran = pvtest::whenModal("Soldes", [](QWidget* w) {
            QVERIFY(!w->findChild<QGroupBox*>("Frame1")->isEnabled());
            // The July line of LEROY Marc is absent although he comes first in the list of A102,
            // so the tenant was found by name.
            QCOMPARE(labels(grid(*w)), QStringList({"martin may"}));
            pvtest::clickButton(w, "Command1");
        });
        OpenTenantAccounts(nullptr, ctx());
        // A window that did not open would leave the checks above undone without a failure; this
        // flag catches that.
        QVERIFY(*ran);
    }
};

// Supplies the entry point of the test program. The generated .moc follows because the Q_OBJECT
// class is defined in this same source.
PV_TEST_MAIN(TestTenantAccountDialog)
#include "tst_tenantaccountdialog.moc"
