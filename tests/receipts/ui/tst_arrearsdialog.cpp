/*
 * Drives the arrears list and the reminder letter form through their widgets, against prepared
 * data read as of 15 May 1997. A test sets up its data before it builds the window, since the list
 * is already filled when the constructor returns. Input then goes in as clicks and keys, and the
 * outcome is read from the grid, the report runs, the shown messages and the stored reminders.
 * Modal windows block the call that opens them, so what is to happen inside one, and the answers
 * to its questions, must be registered before the click. The age groups, the sorting, the late
 * deposits and the mail route are checked the same way.
 */
#include "ArrearsTestData.h"
#include "MailTestServer.h"
#include "WindowTestSupport.h"

#include "base/Timings.h"
#include "base/ui/MessageService.h"
#include "browse/ui/ExportButton.h"
#include "browse/ui/ReportOutput.h"
#include "mail/MailJournal.h"
#include "mail/MailSettings.h"
#include "receipts/ArrearsModel.h"
#include "receipts/TenantFileStore.h"
#include "receipts/ui/ArrearsDialog.h"
#include "receipts/ui/ReceiptWindows.h"
#include "receipts/ui/ReminderDialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTableWidget>

using namespace pv;
using rtest::ArrearsData;

namespace {

QTableView* grid(QWidget& w)
{
    return pvtest::child<QTableView>(&w, "grille");
}

// The rows as the grid shows them, cells joined by "|".
QStringList shownRows(QWidget& w)
{
    // Read through the view's own model, so the rows come in the sorted order and as display
    // texts. An empty cell stays as an empty piece, so two blank columns give "||".
    QStringList rows;
    const QAbstractItemModel* m = grid(w)->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->index(r, c).data().toString();
        rows << cells.join(u'|');
    }
    return rows;
}

QString firstLot(QWidget& w)
{
    // Row 0 of the view's model is the top row as sorted. With no row the index is invalid and the
    // text is empty.
    return grid(w)->model()->index(0, kArrearsLot).data().toString();
}

QString total(QWidget& w, const char* name)
{
    return pvtest::child<QLineEdit>(&w, QLatin1String(name))->text();
}

void clickHeader(QWidget& w, int column)
{
    // A real click on the heading, so that the header's own sorting is exercised. It lands 5
    // pixels inside the left edge of the section and half way down.
    QHeaderView* header = grid(w)->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
}

// Opens the letters of the rows `rows` (of the grid, as shown); `inDialog`
// runs on the letter form once it shows.
void remind(QWidget& w, const QList<int>& rows, std::function<void(QWidget*)> inDialog)
{
    // The rows are added one by one with Select, which keeps what was selected before. Without
    // this clearing, a row left from an earlier call would get a letter too.
    grid(w)->clearSelection();
    // Selecting column 0 is enough, as the Rows flag widens the selection to the whole row.
    for (int r : rows)
        grid(w)->selectionModel()->select(grid(w)->model()->index(r, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Closed whatever happened in it, so that a failure does not leave it open.
    const auto ran = pvtest::whenModal("relance", [inDialog](QWidget* form) {
        // The action may already have closed the form by printing or by its own button, hence the
        // visibility test before the reject.
        inDialog(form);
        if (form->isVisible())
            static_cast<QDialog*>(form)->reject();
    });
    // The form runs modally inside this click, so the action has to be in place before it, and the
    // click returns after the form has closed.
    pvtest::clickButton(&w, "relancer");
    // Fails when the form never showed. QVERIFY returns from this helper and not from the calling
    // test: the failure is recorded, but the caller goes on with its next line.
    QVERIFY(*ran);
}

void printTo(QWidget* form, int output)
{
    // The output is chosen first because the print button acts on the current entry of the list.
    pvtest::child<QComboBox>(form, "OutputList")->setCurrentIndex(output);
    pvtest::clickButton(form, "Print_Report");
}

// Positions in OutputList. Position 0 gives a run whose destination is Preview, followed by the
// question whether the letters were sent; position 1 records them without asking.
constexpr int kScreen = 0, kPrinter = 1;

QStringList reminderTexts()
{
    // One text for each stored reminder: name, ISO date, level, amount. The amount is in
    // hundredths, so 1 900,00 reads 190000. The first arg() fills %1 and %2 together, the next two
    // fill %3 and %4.
    QStringList out;
    for (const ReminderSent& r : ArrearsData::reminders())
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(r.tenancy.name, r.date.toString(Qt::ISODate))
                   .arg(r.level)
                   .arg(r.amount);
    return out;
}

// Stored with the test data before a test acts, so it heads every expected list: level 1 (rappel
// amiable), for 1 350,00. A list holding this alone means that nothing was recorded.
const QString kFirstReminder = QStringLiteral("DURAND Paul 1997-03-20 1 135000");

} // namespace

class TestArrearsDialog : public pvtest::WindowTestCase
{
    Q_OBJECT

private slots:
    // Every tenancy that owes something, its age groups, its reminders; the totals.
    void listShowsTheArrearsByAge()
    {
        ArrearsData data(ctx());
        ArrearsDialog w(ctx());
        QCOMPARE(w.objectName(), QStringLiteral("impayes"));
        // The age groups add up to what is owed: 550 + 550 + 550 + 250 = 1 900 for A101, 300 + 300
        // = 600 for B201. A group with nothing in it stays blank. DURAND already had level 1 and
        // is proposed level 2; PETIT had none and is proposed level 1.
        QCOMPARE(shownRows(w),
                 QStringList({QString::fromUtf8("A101|DURAND Paul|1 900,00|02/1997|550,00|550,00|"
                                                "550,00|250,00|20/03/1997 (rappel amiable)|"
                                                "Mise en demeure"),
                              QString::fromUtf8("B201|PETIT Luc|600,00|04/1997|300,00|300,00|||"
                                                "|Rappel amiable")}));
        // Sums of the two rows: 1 900 + 600 = 2 500 owed, 550 + 300 = 850 in each of the first two
        // groups, then 550 and 250 from DURAND alone.
        QCOMPARE(total(w, "totlocataires"), "2");
        QCOMPARE(total(w, "totdu"), "2 500,00");
        QCOMPARE(total(w, "tot30"), "850,00");
        QCOMPARE(total(w, "tot60"), "850,00");
        QCOMPARE(total(w, "tot90"), "550,00");
        QCOMPARE(total(w, "totplus90"), "250,00");
        // isHidden() and not isVisible(): this window is never shown, so isVisible() would be
        // false whatever the label's own state.
        QVERIFY(pvtest::child<QLabel>(&w, "aucun")->isHidden());
        QVERIFY(MessageService::shown().isEmpty());
    }

    void nothingOwed()
    {
        // The plain receipt data: files that can be read, but without arrears. The empty list is
        // then a normal result and not an error.
        rtest::ReceiptData data(ctx());
        ArrearsDialog w(ctx());
        // Needed for the label test below, as a child of a window not shown does not count as
        // visible.
        w.show();
        QCOMPARE(shownRows(w), QStringList());
        QVERIFY(pvtest::child<QLabel>(&w, "aucun")->isVisible());
        QCOMPARE(pvtest::child<QLabel>(&w, "aucun")->text(),
                 QString::fromUtf8("Aucun locataire ne doit de somme au 15 mai 1997."));
        // With no row there is nothing to print, remind or export, so the three buttons are
        // disabled.
        for (const char* button : {"imprimer", "relancer", "exporter"})
            QVERIFY(!pvtest::child<QPushButton>(&w, QLatin1String(button))->isEnabled());
        QCOMPARE(total(w, "totdu"), "0,00");
    }

    void unreadableFilesAreSaid()
    {
        // A data directory in which the test puts no database. The reading fails in the
        // constructor, so the message is there without showing the window.
        pvtest::TempDataDir dir;
        ArrearsDialog w(ctx());
        QCOMPARE(MessageService::shown().size(), 1);
        QVERIFY2(MessageService::shown().first().text.startsWith("RECETTES.MDB : "),
                 qPrintable(MessageService::shown().first().text));
        QCOMPARE(MessageService::shown().first().icon, MessageService::Icon::Critical);
        // The window is still built after the failure, with an empty grid.
        QCOMPARE(shownRows(w), QStringList());
    }

    // A click on a heading sorts by that column, amounts and months by their value.
    void sortsByAnyColumn_data()
    {
        QTest::addColumn<int>("column");
        // On a column not yet sorted, the first click sorts ascending and the second turns the
        // order round.
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QString>("first");
        QTest::newRow("lot") << int(kArrearsLot) << 1 << "A101";
        QTest::newRow("lot, descending") << int(kArrearsLot) << 2 << "B201";
        QTest::newRow("tenant, descending") << int(kArrearsTenant) << 2 << "B201";
        // As texts, "1 900,00" would come before "600,00".
        QTest::newRow("owed") << int(kArrearsOwed) << 1 << "B201";
        // A101 has owed since 02/1997 and B201 since 04/1997, so the earlier month comes first.
        QTest::newRow("oldest month") << int(kArrearsOldest) << 1 << "A101";
        // 300,00 against 550,00.
        QTest::newRow("up to 30 days") << int(kArrearsUpTo30) << 1 << "B201";
        // B201 has nothing over 90 days. Its blank cell has to count below 250,00, which puts A101
        // first when descending.
        QTest::newRow("over 90 days, descending") << int(kArrearsOver90) << 2 << "A101";
        // A tenancy without a reminder comes before one with a date.
        QTest::newRow("last reminder") << int(kArrearsLastReminder) << 1 << "B201";
        // Level 2 (mise en demeure) comes above level 1 (rappel amiable) when descending.
        QTest::newRow("level proposed, descending") << int(kArrearsProposed) << 2 << "A101";
    }
    void sortsByAnyColumn()
    {
        QFETCH(int, column);
        QFETCH(int, clicks);
        QFETCH(QString, first);
        ArrearsData data(ctx());
        ArrearsDialog w(ctx());
        w.show();
        QCOMPARE(firstLot(w), "A101"); // by what is owed, the largest first
        // Gives a known start for counting the clicks. For the column "owed" itself, one click
        // then flips the order to ascending and 600,00 comes first; another column starts
        // ascending.
        grid(w)->sortByColumn(kArrearsOwed, Qt::DescendingOrder);
        for (int i = 0; i < clicks; ++i)
            clickHeader(w, column);
        // Checked apart from the first row, because A101 is on top before any click: rows that
        // expect A101 would pass even if the clicks had missed the heading.
        QCOMPARE(grid(w)->horizontalHeader()->sortIndicatorSection(), column);
        QCOMPARE(firstLot(w), first);
    }

    // The model and its sorting stay consistent through fills, sorts and emptying.
    void modelsPassTheirTester()
    {
        ArrearsData data(ctx());
        QList<ArrearsLine> lines;
        QVERIFY(ReadArrears(QDate(1997, 5, 15), &lines, nullptr));
        ArrearsModel model;
        QSortFilterProxyModel sorted;
        // Both testers are attached while the models are still empty, so that the setting of the
        // source, the fills, the sorts and the emptying all happen under their eyes.
        const auto tester = pvtest::modelTester(&model);
        const auto sortedTester = pvtest::modelTester(&sorted);
        sorted.setSourceModel(&model);
        sorted.setSortRole(ArrearsModel::kSortRole);
        sorted.sort(kArrearsOwed, Qt::AscendingOrder);
        // Filled after the sort was set: the proxy must sort the rows that arrive, and not only
        // those it had when sort() was called.
        model.setLines(lines);
        QCOMPARE(sorted.index(0, kArrearsLot).data().toString(), "B201");
        // The sort role gives the number behind the text, in hundredths: 600,00 is 60000, which is
        // below 190000.
        QCOMPARE(sorted.index(0, kArrearsOwed).data(ArrearsModel::kSortRole).toLongLong(), 60000);
        sorted.sort(kArrearsOldest, Qt::AscendingOrder);
        QCOMPARE(sorted.index(0, kArrearsLot).data().toString(), "A101");
        model.setLines({});
        QCOMPARE(sorted.rowCount(), 0);
        // The same two lines twice: equal lines are kept and not merged, so 2 + 2 = 4 rows.
        model.setLines(lines + lines);
        QCOMPARE(sorted.rowCount(), 4);
        QCOMPARE(model.headerData(kArrearsUpTo30, Qt::Horizontal).toString(),
                 QString::fromUtf8("≤ 30 j"));
    }

    // The list prints in the order shown, with its totals.
    void printsTheListAsShown()
    {
        ArrearsData data(ctx());
        // With this setting the run goes to the printer, as its destination shows below.
        ctx().settings.supportSortie = QStringLiteral("I");
        // Set before the click, so that the printout lands in a file whose text can be read back.
        ReportOutput::redirectToPdf(data.file("pdf"));
        ArrearsDialog w(ctx());
        w.show();
        clickHeader(w, kArrearsOwed); // the smallest first
        pvtest::clickButton(&w, "imprimer");
        QCOMPARE(pvtest::shownTexts(), QStringList());
        QCOMPARE(ReportOutput::runs().size(), 1);
        const ReportOutput::Run& run = ReportOutput::runs().first();
        QCOMPARE(run.report, QStringLiteral("IMPAYES.RPT"));
        QCOMPARE(run.destination, ReportDestination::Printer);
        const QString text = pvtest::flat(pvtest::pdfText(run.filePath));
        const qsizetype petit = text.indexOf("B201 PETIT Luc 600,00 €");
        // The test for petit >= 0 matters: indexOf() gives -1 for a missing text, and DURAND's
        // position would then be greater even though PETIT was not printed.
        QVERIFY2(petit >= 0 && text.indexOf("A101 DURAND Paul 1 900,00 €") > petit,
                 qPrintable(text));
        QVERIFY(text.contains("Total : 2 locataires 2 500,00 € 850,00 € 850,00 € 550,00 € "
                              "250,00 €"));
    }

    // The export holds what the grid shows, in its order, and the totals.
    void exportsTheListAsShown()
    {
        ArrearsData data(ctx());
        ArrearsDialog w(ctx());
        w.show();
        clickHeader(w, kArrearsTenant);
        clickHeader(w, kArrearsTenant); // PETIT first
        auto* button = pvtest::child<ExportButton>(&w, "exporter");
        const QString path = data.file("impayes.csv");
        // Takes the place of the file dialog, which would otherwise wait for a user. The path is
        // captured by reference, so it has to outlive the click.
        button->setFileChooser([&path](QWidget*, const QString&) { return path; });
        button->click();
        QCOMPARE(pvtest::shownTexts(), QStringList());
        // mid(3) skips three bytes, the length of a UTF-8 byte order mark, so that the first
        // heading compares equal. Lines end with CR LF.
        const QStringList lines =
            QString::fromUtf8(pvtest::readBytes(path).mid(3)).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.value(0), QString::fromUtf8("Lot;Locataire;Reste dû;Depuis;≤ 30 j;"
                                                   "31-60 j;61-90 j;> 90 j;Dernière relance;"
                                                   "Proposée"));
        // Unlike the grid, the export writes an empty age group as 0,00 and leaves out the
        // thousands separator (1900,00 in the next line).
        QCOMPARE(lines.value(1), QStringLiteral("B201;PETIT Luc;600,00;04/1997;300,00;300,00;"
                                                "0,00;0,00;;Rappel amiable"));
        QCOMPARE(lines.value(2), QStringLiteral("A101;DURAND Paul;1900,00;02/1997;550,00;550,00;"
                                                "550,00;250,00;20/03/1997 (rappel amiable);"
                                                "Mise en demeure"));
        QCOMPARE(lines.value(3), QString());
        // An empty line sets the totals apart. They keep the columns of the rows above: the number
        // of tenants stands under the name, and the month, last reminder and level stay empty.
        QCOMPARE(lines.value(4),
                 QStringLiteral("Total;2 locataires;2500,00;;850,00;850,00;550,00;250,00;;"));
    }

    // The level proposed is chosen; the letter printed is recorded, once
    // however often it is printed that day; the list then shows it.
    void letterPrintedIsRecordedOnce()
    {
        ArrearsData data(ctx());
        ReportOutput::redirectToPdf(data.file("pdf"));
        ArrearsDialog w(ctx());
        w.show();
        // Watches the grid's model while the list is refreshed after each letter.
        const auto tester = pvtest::modelTester(grid(w)->model());
        // The second pass prints again on the same day: the runs go from 1 to 2, while the
        // reminders stay at two, the old one and today's.
        for (int time = 1; time <= 2; ++time) {
            remind(w, {0}, [](QWidget* form) {
                auto* proposed = pvtest::child<QRadioButton>(form, "niveau2");
                QVERIFY(proposed->isChecked());
                QVERIFY(proposed->text().endsWith(QString::fromUtf8("(proposé)")));
                // The choice "each its proposed level" does not exist for a single tenancy; it
                // appears when several are selected.
                QVERIFY(!form->findChild<QRadioButton*>("propose"));
                QVERIFY(pvtest::flat(pvtest::child<QLabel>(form, "situation")->text())
                            .contains(QString::fromUtf8(
                                "DURAND Paul, lot A101 : 1 900,00 € restant dû depuis "
                                "février 1997.")));
                // Printing closes the form by itself, without a question or a message.
                printTo(form, kPrinter);
                QVERIFY(!form->isVisible());
            });
            QCOMPARE(pvtest::shownTexts(), QStringList());
            QCOMPARE(ReportOutput::runs().size(), time);
            QCOMPARE(ReportOutput::runs().last().report, QStringLiteral("RELANCE2.RPT"));
            QCOMPARE(reminderTexts(),
                     QStringList({kFirstReminder, "DURAND Paul 1997-05-15 2 190000"}));
        }
        // Taken from the second printout, made when the reminder of 15 May was already stored. It
        // still refers to the letter of 20 March, not to itself.
        const QString text = pvtest::flat(pvtest::pdfText(ReportOutput::runs().last().filePath));
        QVERIFY(text.contains("mise en demeure"));
        QVERIFY(text.contains("Malgré mon courrier du 20 mars 1997"));
        // The same window shows the new reminder, so the list is read again after the letter form
        // closes.
        QCOMPARE(grid(w)->model()->index(0, kArrearsLastReminder).data().toString(),
                 "15/05/1997 (mise en demeure)");
        // Just sent: a formal notice again until it has had time to work.
        QCOMPARE(grid(w)->model()->index(0, kArrearsProposed).data().toString(), "Mise en demeure");
    }

    // Sent by e-mail instead: the letter is recorded once the server took
    // it, and only then.
    void letterSentByMail_data()
    {
        QTest::addColumn<QString>("mode"); // of the test server
        QTest::addColumn<bool>("sent");
        // The two rows differ in the server's answer alone; everything up to the journal entry is
        // the same for both.
        QTest::newRow("taken") << "accept" << true;
        QTest::newRow("recipient refused") << "refuse-rcpt" << false;
    }
    void letterSentByMail()
    {
        QFETCH(QString, mode);
        QFETCH(bool, sent);
        ArrearsData data(ctx());
        ReportOutput::redirectToPdf(data.file("pdf"));
        pvtest::MailTestServer server(mode);
        QVERIFY2(server.started(), qPrintable(server.why()));
        pvtest::TestSecrets secrets;
        SecretStore::setCurrent(&secrets);
        // The store is a local object, so the global pointer to it must be cleared on every way
        // out, also when a check fails. Declared after `secrets`, the guard runs before that
        // object is destroyed.
        const auto restore = qScopeGuard([] { SecretStore::setCurrent(nullptr); });
        Timings::current().mailConnect = 1500;
        Timings::current().mailTransfer = 3000;
        // The port is known once the server has started, which is why it is checked first.
        pvtest::keepLocalMailServer(server.port());

        QList<ArrearsLine> lines;
        QVERIFY(ReadArrears(QDate(1997, 5, 15), &lines, nullptr));
        // The form is built directly from one line, without the list window. The first line read
        // is DURAND's.
        ReminderDialog form(ctx(), {lines.first()});
        form.show();
        // The address is asked for during the click, so the answer has to be waiting before it.
        MessageService::setNextInput("paul.durand@example.org");
        pvtest::clickButton(&form, "envoyer");
        QVERIFY(ReportOutput::runs().isEmpty()); // nothing printed
        QList<JournalMail> journal;
        auto management = OpenManagementDatabase(nullptr);
        QVERIFY(management);
        QVERIFY(ReadMailJournal(*management, &journal, nullptr));
        // The attempt is journalled whether or not the server takes it; the state tells the two
        // apart.
        QCOMPARE(journal.size(), 1);
        QCOMPARE(journal[0].recipient, "DURAND Paul");
        QCOMPARE(journal[0].document, "Mise en demeure A101 15/05/1997");
        QCOMPARE(form.recorded(), sent);
        // Refused: the server holds no mail, the journal says Failed, the user is told which
        // letter and why, and the old reminder is still the only one.
        if (!sent) {
            QCOMPARE(server.mails().size(), 0);
            QCOMPARE(journal[0].state, MailState::Failed);
            QVERIFY(pvtest::shownTexts().last().contains(
                "DURAND Paul (Mise en demeure A101 15/05/1997) : le serveur refuse l'adresse"));
            QCOMPARE(reminderTexts(), QStringList({kFirstReminder}));
            return;
        }
        QCOMPARE(server.mails().size(), 1);
        // Receives the attachments. It has to live until the PDF has been read below, as the
        // directory is removed with the object.
        const QTemporaryDir out;
        const pvtest::ReadMail mail = pvtest::readMail(server.mails()[0], out.path());
        QCOMPARE(mail.subject, "Loyer impayé - lot A101");
        QCOMPARE(mail.attachments.size(), 1);
        const QString text = pvtest::flat(pvtest::pdfText(mail.attachments[0].file));
        QVERIFY(text.contains("mise en demeure"));
        QVERIFY(text.contains("DURAND Paul"));
        QCOMPARE(reminderTexts(), QStringList({kFirstReminder, "DURAND Paul 1997-05-15 2 190000"}));
    }

    // Shown on screen, the letters are recorded only when the user says they were sent.
    void lettersOnScreenAreRecordedWhenSent_data()
    {
        QTest::addColumn<bool>("sent");
        QTest::newRow("sent") << true;
        QTest::newRow("only looked at") << false;
    }
    void lettersOnScreenAreRecordedWhenSent()
    {
        QFETCH(bool, sent);
        ArrearsData data(ctx());
        ReportOutput::redirectToPdf(data.file("pdf"));
        ArrearsDialog w(ctx());
        w.show();
        bool open = false;
        remind(w, {0}, [&](QWidget* form) {
            // Level 3 is chosen in place of the proposed level 2, so both the report and the
            // recorded reminder must follow the choice.
            pvtest::child<QRadioButton>(form, "niveau3")->setChecked(true);
            // The question comes while the print button is being handled, so the answer is
            // prepared before it.
            MessageService::setNextAnswer(sent ? QMessageBox::Yes : QMessageBox::No);
            printTo(form, kScreen);
            // Noted inside the action, before the reject below closes the form in either case.
            open = form->isVisible();
            static_cast<QDialog*>(form)->reject();
        });
        QCOMPARE(ReportOutput::runs().size(), 1);
        QCOMPARE(ReportOutput::runs().first().report, QStringLiteral("RELANCE3.RPT"));
        QCOMPARE(ReportOutput::runs().first().destination, ReportDestination::Preview);
        QCOMPARE(MessageService::shown().size(), 1);
        QCOMPARE(MessageService::shown().first().icon, MessageService::Icon::Question);
        // "No" is the default: pressing Enter without reading records nothing.
        QCOMPARE(MessageService::shown().first().defaultButton, QMessageBox::No);
        // "Yes" records and closes the form; "No" leaves it open, so that the letters can still be
        // printed.
        QCOMPARE(open, !sent);
        QStringList expected = {kFirstReminder};
        if (sent)
            expected << "DURAND Paul 1997-05-15 3 190000";
        QCOMPARE(reminderTexts(), expected);
    }

    // Several tenancies: each its proposed level; a letter that cannot be
    // signed is left out, said, and not recorded.
    void severalTenanciesEachTheirLevel()
    {
        ArrearsData data(ctx());
        ReportOutput::redirectToPdf(data.file("pdf"));
        ArrearsDialog w(ctx());
        w.show();
        remind(w, {0, 1}, [](QWidget* form) {
            // With two tenancies the form starts on "propose", which takes the level of each: 2
            // for DURAND, 1 for PETIT. The sum shown is 1 900 + 600.
            QVERIFY(pvtest::child<QRadioButton>(form, "propose")->isChecked());
            QCOMPARE(pvtest::flat(pvtest::child<QLabel>(form, "situation")->text()),
                     QString::fromUtf8("2 locataires choisis : 2 500,00 € restant dû."));
            printTo(form, kPrinter);
        });
        QCOMPARE(pvtest::shownTexts(),
                 QStringList({QString::fromUtf8("Aucun propriétaire n'est enregistré pour le lot "
                                                "B201 de PETIT Luc : la lettre n'est pas "
                                                "éditée")}));
        // A single run of one page, DURAND's: PETIT's letter was dropped before printing, so no
        // run exists for level 1.
        QCOMPARE(ReportOutput::runs().size(), 1);
        QCOMPARE(ReportOutput::runs().first().report, QStringLiteral("RELANCE2.RPT"));
        QCOMPARE(ReportOutput::runs().first().pages, 1);
        QCOMPARE(reminderTexts(), QStringList({kFirstReminder, "DURAND Paul 1997-05-15 2 190000"}));
    }

    // Nothing printed, nothing recorded: the form stays open.
    void noLetterLeftNothingRecorded()
    {
        ArrearsData data(ctx());
        ReportOutput::redirectToPdf(data.file("pdf"));
        ArrearsDialog w(ctx());
        w.show();
        bool open = false;
        // Row 1 is PETIT, whose lot B201 has no owner on record. His letter is the only one asked
        // for, so nothing is left to print.
        remind(w, {1}, [&open](QWidget* form) {
            QVERIFY(pvtest::child<QRadioButton>(form, "niveau1")->isChecked());
            printTo(form, kPrinter);
            // Read before the click on Command1, which closes the form.
            open = form->isVisible();
            pvtest::clickButton(form, "Command1");
        });
        QVERIFY(open);
        QCOMPARE(MessageService::shown().size(), 1);
        QCOMPARE(ReportOutput::runs().size(), 0);
        QCOMPARE(reminderTexts(), QStringList({kFirstReminder}));
    }

    // From the keyboard: Tab goes through the grid and the buttons; Alt+I is
    // the grid; Enter in the grid presses "Fermer".
    void keyboard()
    {
        ArrearsData data(ctx());
        ArrearsDialog w(ctx());
        // Focus and keys need an active window.
        QVERIFY(pvtest::activate(&w));
        grid(w)->setFocus(Qt::TabFocusReason);
        QCOMPARE(pvtest::tabChain(grid(w)),
                 QStringList({"grille", "imprimer", "relancer", "exporter", "fermer"}));
        pvtest::child<QPushButton>(&w, "fermer")->setFocus();
        QCOMPARE(pvtest::altKey(&w, 'i'), "grille");
        QTest::keyClick(grid(w), Qt::Key_Return);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    // The letter form from the keyboard: Tab from the level to the output and
    // the buttons; Alt and a digit choose a level; Enter prints.
    void letterFormFromTheKeyboard()
    {
        ArrearsData data(ctx());
        ReportOutput::redirectToPdf(data.file("pdf"));
        QList<ArrearsLine> lines;
        QVERIFY(ReadArrears(QDate(1997, 5, 15), &lines, nullptr));
        ReminderDialog form(ctx(), {lines.first()});
        QVERIFY(pvtest::activate(&form));
        auto* proposed = pvtest::child<QRadioButton>(&form, "niveau2");
        QVERIFY(proposed->hasFocus() || proposed->isChecked());
        proposed->setFocus(Qt::TabFocusReason);
        // The levels count as one stop: Tab enters at the checked one and goes on to the output
        // list, not to the next level.
        QCOMPARE(pvtest::tabChain(proposed),
                 QStringList({"niveau2", "OutputList", "envoyer", "Print_Report", "Command1"}));
        QCOMPARE(pvtest::altKey(&form, '3'), "niveau3");
        QTRY_VERIFY(
            pvtest::child<QRadioButton>(&form, "niveau3")->isChecked()); // clicked after a while
        // Printing to the screen asks whether the letters were sent, so the answer is set before
        // Enter.
        MessageService::setNextAnswer(QMessageBox::No);
        QTest::keyClick(pvtest::child<QWidget>(&form, "OutputList"), Qt::Key_Return);
        QCOMPARE(ReportOutput::runs().size(), 1);
        // The third report, and not the proposed second, shows that the choice made with Alt+3 is
        // the one printed.
        QCOMPARE(ReportOutput::runs().first().report, QStringLiteral("RELANCE3.RPT"));
    }

    // A deposit kept past its date shows under the arrears until its return
    // is typed in the tenant's file, which the list opens; none: no frame.
    void lateDepositsUntilReturned()
    {
        ArrearsData data(ctx());
        {
            // The block closes this window before the deposits are written, so that the later one
            // starts from the new data.
            ArrearsDialog none(ctx());
            none.show();
            QVERIFY(!pvtest::child<QGroupBox>(&none, "depots")->isVisible());
        }
        {
            // The block also lets go of the database before the window is opened.
            auto db = OpenManagementDatabase(nullptr);
            QVERIFY(db);
            // MARTIN left her keys on 10 February, the inventory matching:
            // due 10 March, three months started by 15 May; 10 % of her rent
            // of 400 a month.
            TenantFile martin;
            martin.tenancy = rtest::martin();
            martin.deposit.amount = *Money::fromDouble(800);
            martin.deposit.keysReturned = QDate(1997, 2, 10);
            martin.deposit.inventoryMatches = true;
            QCOMPARE(SaveTenantFile(*db, martin, rtest::kArrearsNow).status,
                     RowOutcome::Status::Saved);
            // DURAND's went back on time: not in the list.
            TenantFile durand;
            durand.tenancy = rtest::durand();
            durand.deposit.amount = *Money::fromDouble(500);
            // No return date is set for him. Keys handed back on 30 April make the deposit due on
            // 30 May at the earliest, after 15 May, so it is not late.
            durand.deposit.keysReturned = QDate(1997, 4, 30);
            QCOMPARE(SaveTenantFile(*db, durand, rtest::kArrearsNow).status,
                     RowOutcome::Status::Saved);
            // A tenancy the rent history knows nothing of: no penalty made up.
            TenantFile unknown;
            unknown.tenancy = TenancyKey::of(u"C301", u"BLANC Marc");
            unknown.deposit.amount = *Money::fromDouble(300);
            unknown.deposit.keysReturned = QDate(1997, 1, 5);
            QCOMPARE(SaveTenantFile(*db, unknown, rtest::kArrearsNow).status,
                     RowOutcome::Status::Saved);
        }
        ArrearsDialog w(ctx());
        QVERIFY(pvtest::activate(&w));
        auto* deposits = pvtest::child<QGroupBox>(&w, "depots");
        QVERIFY(deposits->isVisible());
        auto* list = pvtest::child<QTableWidget>(&w, "grilledepots");
        // Reads the cells at each call, so it can be used again after the list has been refilled.
        const auto rowTexts = [list](int row) {
            QStringList cells;
            for (int c = 0; c < list->columnCount(); ++c)
                cells << list->item(row, c)->text();
            return cells;
        };
        QCOMPARE(list->rowCount(), 2);
        // 10 % of 400 is 40 a month, times 3 months started on 10 March, 10 April and 10 May:
        // 120,00.
        QCOMPARE(rowTexts(0),
                 QStringList({"A102", "MARTIN Anne", "800,00", "10/03/1997", "3", "120,00"}));
        // Without a matching inventory the delay is two months: 5 January gives 5 March. Three
        // months have started here too, but with no known rent the cell says so instead of giving
        // an amount.
        QCOMPARE(rowTexts(1),
                 QStringList({"C301", "BLANC Marc", "300,00", "05/03/1997", "3", "loyer inconnu"}));
        QVERIFY(MessageService::shown().isEmpty());
        QCOMPARE(pvtest::altKey(&w, 'd'), "grilledepots");

        QString shownTenant;
        const auto ran = pvtest::whenModal("fichelocataire", [&](QWidget* file) {
            shownTenant = pvtest::child<QLabel>(file, "lblLocataire")->text();
            // The date is typed but no returned amount; the 800 read back at the end is there
            // after the press on cmdReprendre and the save, in this order.
            pvtest::child<QLineEdit>(file, "txtRestitueLe")->setText("20/05/1997");
            pvtest::clickButton(file, "cmdReprendre");
            pvtest::clickButton(file, "cmdEnregistrer");
            if (file->isVisible())
                static_cast<QDialog*>(file)->reject();
        });
        // The test selects no row: the file that opens is that of the first one, MARTIN.
        pvtest::clickButton(&w, "fiche");
        QVERIFY(*ran);
        QCOMPARE(shownTenant.simplified(), "Lot A102 : MARTIN Anne");
        QVERIFY2(MessageService::shown().isEmpty(),
                 qPrintable(MessageService::shown().value(0).text));
        // The list is refreshed once the file closes: MARTIN's deposit is returned and leaves it,
        // C301 moves up.
        QCOMPARE(list->rowCount(), 1);
        QCOMPARE(rowTexts(0).first(), "C301");
        QVERIFY(ctx().explorerTenant.isEmpty());
        // Read back through a newly opened database, which shows that the return was stored and
        // not merely displayed.
        TenantFile back;
        auto db = OpenManagementDatabase(nullptr);
        QVERIFY(ReadTenantFile(*db, rtest::martin(), &back, nullptr, nullptr));
        QCOMPARE(back.deposit.returnedOn, QDate(1997, 5, 20));
        QCOMPARE(back.deposit.returned, *Money::fromDouble(800));
    }

    // Its entry function opens the list modally.
    void opensModally()
    {
        ArrearsData data(ctx());
        // Registered before the call below, which does not return until the window is closed.
        const auto ran = pvtest::whenModal("impayes", [](QWidget* w) {
            QCOMPARE(shownRows(*w).size(), 2);
            pvtest::clickButton(w, "fermer");
        });
        OpenArrears(nullptr, ctx());
        QVERIFY(*ran);
    }
};

PV_TEST_MAIN(TestArrearsDialog)
#include "tst_arrearsdialog.moc"
