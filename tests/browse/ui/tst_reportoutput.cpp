/*
 * Sends reports to the outputs the program knows (redirected PDF, preview, printer, print dialog,
 * and the PDF written when there is no printer) and checks pages, files, messages and what is left
 * behind. Some tests prepare a document from rows in memory and hand it to ReportOutput::send();
 * others store rows in a temporary database and let RunReport() go from the selection formula to
 * the output. Redirections and simulated printers must be set before the send or the run. Both
 * block while a window is open, so timers and whenModal() callbacks are armed beforehand to act as
 * the user.
 */
#include "ReportTestData.h"
#include "WindowTestSupport.h"

#include "base/Timings.h"
#include "base/ui/MessageService.h"
#include "browse/ReportTemplate.h"
#include "browse/ui/ReportOutput.h"
#include "store/DataDir.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>

using namespace pv;
using namespace rtest;

namespace {

// Every tenant's statement over the journal of `tenants` tenants, a few
// lines each.
void storeJournal(int tenants)
{
    // Six lines per tenant, for the months 1 to 6. Tenant 7 is "LOCATAIRE 7" on lot AB07, the lot
    // number being padded to two digits. The statements take one page per tenant, which is why 30
    // tenants are expected to give 30 pages.
    ReportRows rows;
    for (int t = 0; t < tenants; ++t)
        for (int m = 1; m <= 6; ++m) {
            QVariantMap line =
                journalLine(0, QStringLiteral("LOCATAIRE %1").arg(t), "A", "L", 500 + t, 0);
            line["code"] = QStringLiteral("AB%1").arg(t, 2, 10, QLatin1Char('0'));
            line["mois"] = m;
            rows << line;
        }
    storeRows("RECETTES.MDB", "journal", rows);
}

// The folder of temporary files for the life of the object, so that what a
// print leaves in it can be seen.
class SpoolFolder
{
public:
    // The old value is read in the initialiser list, before the body replaces it. The variable
    // belongs to the whole process, so the object has to live until the run it observes is over.
    explicit SpoolFolder(const QString& path) : m_path(path), m_before(qgetenv("TMPDIR"))
    {
        QDir().mkpath(path);
        // The folder is created first, as temporary files cannot be opened in a missing one.
        qputenv("TMPDIR", QFile::encodeName(path));
    }
    ~SpoolFolder() { qputenv("TMPDIR", m_before); }
    bool isEmpty() const
    {
        // Subfolders count as leftovers too. The "." and ".." entries are excluded, or the list
        // would not be empty even in an empty folder.
        return QDir(m_path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty();
    }

private:
    QString m_path;
    QByteArray m_before;
};

// One copy by default; a test that wants more changes the request it gets back.
ReportRequest everyStatement(ReportDestination destination)
{
    return {AccountStatementReport(), "RECETTES.MDB", "{journal.POINTAGE} = 0", destination, 1, {}};
}

// Watches for the window of a running report at each turn of the event
// loop (the run lets the loop turn at each of its steps once the window is
// shown); `cancel` stops the run at once.
struct RunWindowWatch
{
    // Create it before the run starts, since RunReport() returns once the window is gone. The
    // timer's callback keeps a pointer to this object, so it must not be moved.
    explicit RunWindowWatch(bool cancel)
    {
        QObject::connect(&timer, &QTimer::timeout, [this, cancel] {
            // Looks through the top-level windows rather than asking for the active modal one, so
            // that a window that is not modal is still found and reported as such.
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() != "impression" || !w->isVisible() || seen)
                    continue;
                // Set before the click: should the click make the event loop turn, the next tick
                // skips the window and does not press the button again.
                seen = true;
                modal = w->isModal();
                text = w->findChild<QLabel*>("Label1")->text();
                if (cancel)
                    pvtest::clickButton(w, "Command1");
            }
        });
        // A zero interval fires at each turn of the event loop, so even a short-lived window has a
        // chance to be seen.
        timer.start(0);
    }
    QTimer timer;
    bool seen = false;
    bool modal = false;
    QString text;
};

} // namespace

// Reports leaving the program: PDF in tests, preview, printer or its fallback,
// and whole runs from a database.
class TestReportOutput : public pvtest::WindowTestCase
{
    Q_OBJECT

protected:
    // Fixes today's date, which the quittances print: "Fait le 12 mars 2024" is expected on the
    // first page.
    void setUp() override { ctx().clock.setFixed(QDateTime(QDate(2024, 3, 12), QTime(10, 0))); }

private slots:
    void quittancesToPdf()
    {
        pvtest::TempDataDir data;
        // The printed totals are the sum of the last four values: 3000 + 75 + 200 + 0 = 3275,00;
        // 2400,50 + 0 + 150 - 20 = 2530,50; 1000 + 25 + 0 + 71,81 = 1096,81. The months also test
        // the period's end: 31 days for May, 28 for February 1997, 31 for December.
        const ReportRows rows{
            receipt(11, "DURAND Paul", "MARTIN Anne", 1997, 5, 3000, 75, 200, 0),
            receipt(12, "PETIT Luc", "LEROY Jean", 1997, 2, 2400.5, 0, 150, -20),
            receipt(13, "D'ARC Jeanne", "MARTIN Anne", 1996, 12, 1000, 25, 0, 71.81)};
        const PreparedReport prepared = PrepareReportFromRows(QuittanceReport(), rows);
        QVERIFY2(prepared.ok, qPrintable(prepared.error));

        // Must come before send(); from here on the output goes to a PDF file in this folder.
        ReportOutput::redirectToPdf(data.file("out"));
        const ReportResult result =
            ReportOutput::send(prepared.document, ReportDestination::Printer, 2, nullptr);
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.pages, 3);
        QCOMPARE(ReportOutput::runs().size(), 1);
        const ReportOutput::Run run = ReportOutput::runs().first();
        QCOMPARE(run.destination, ReportDestination::Printer);
        // The two copies are noted in the run but do not multiply the pages: the file holds 3, not
        // 6.
        QCOMPARE(run.copies, 2);
        QCOMPARE(run.report, QStringLiteral("QUITTANC.RPT"));
        QCOMPARE(run.filePath, result.outputFile);
        QCOMPARE(pvtest::pdfPageCount(result.outputFile), 3);

        const QStringList pages = pdfPages(result.outputFile);
        QCOMPARE(pages.size(), 3);
        const QString p1 = flat(pages[0]), p2 = flat(pages[1]), p3 = flat(pages[2]);
        for (const char* expected :
             {"QUITTANCE DE LOYER", "DURAND Paul", "MARTIN Anne", "3 place Bellecour", "69002 LYON",
              "12 rue des Lilas", "Bâtiment B", "69003 LYON", "du 1er au 31 mai 1997", "3 000,00 €",
              "75,00 €", "200,00 €", "Total reçu 3 275,00 €",
              "trois mille deux cent soixante-quinze euros", "Fait le 12 mars 2024",
              "Signature du bailleur"})
            QVERIFY2(p1.contains(QString::fromUtf8(expected)), expected);
        // The first receipt has a lease duty of 75, so the line is there; its absence from the
        // second page is checked below.
        QVERIFY(p1.contains(u"Droit de bail"));
        // No lease duty on the second receipt: no line for it.
        for (const char* expected :
             {"PETIT Luc", "LEROY Jean", "du 1er au 28 février 1997", "2 400,50 €", "150,00 €",
              "-20,00 €", "2 530,50 €", "deux mille cinq cent trente euros et cinquante centimes"})
            QVERIFY2(p2.contains(QString::fromUtf8(expected)), expected);
        QVERIFY(!p2.contains(u"Droit de bail"));
        for (const char* expected :
             {"D'ARC Jeanne", "du 1er au 31 décembre 1996", "71,81 €", "1 096,81 €",
              "mille quatre-vingt-seize euros et quatre-vingt-un centimes"})
            QVERIFY2(p3.contains(QString::fromUtf8(expected)), expected);
        // The agent's fees and their TVA are not the tenant's business.
        for (const QString& page : {p1, p2, p3}) {
            // Looked for on the three pages, so that a template change that brings one of these
            // amounts in is caught whichever receipt shows it.
            QVERIFY(!page.contains(u"777"));
            QVERIFY(!page.contains(u"155,55"));
            // Quittances carry no page number, unlike the plain report of printDialogToAFile(),
            // whose pages end with "Page 1 / 4" and so on.
            QVERIFY(!page.contains(u"Page 1"));
        }
    }

    void emptySelectionPrintsNothing()
    {
        pvtest::TempDataDir data;
        // No rows is a valid report, not an error: preparation and output both succeed, with 0
        // pages and no file. The run is still logged, which differs from RunReport() when rows
        // were left out and none remains.
        const PreparedReport prepared = PrepareReportFromRows(QuittanceReport(), {});
        QVERIFY2(prepared.ok, qPrintable(prepared.error));
        ReportOutput::redirectToPdf(data.file("out"));
        const ReportResult result =
            ReportOutput::send(prepared.document, ReportDestination::Printer, 1, nullptr);
        QVERIFY(result.ok);
        QCOMPARE(result.pages, 0);
        QVERIFY(result.outputFile.isEmpty());
        QCOMPARE(ReportOutput::runs().size(), 1);
        QVERIFY(QDir(data.file("out")).entryList(QDir::Files).isEmpty());
    }

    void customisedCopyWins()
    {
        pvtest::TempDataDir data;
        // Looked up before the customised copy exists, so this must be the installed template,
        // outside the data folder.
        const QString installed = FindReportFile("QUITTANC.RPT");
        QVERIFY(installed.endsWith("/reports/QUITTANC.RPT"));
        QVERIFY(!installed.startsWith(QDir(data.path()).canonicalPath()));

        // Written in lower case on purpose: the lookup for "QUITTANC.RPT" must find it all the
        // same. The page marker inside the loop gives one page per receipt.
        pvtest::writeBytes(
            data.file("quittanc.rpt"),
            "<html><body>{{#quittances}}<!--pv:page--><p>Ma quittance pour {{locataire}}</p>"
            "{{/quittances}}</body></html>");
        // Canonical paths are compared because the same file may be reached through a symbolic
        // link or spelt differently.
        QCOMPARE(QFileInfo(FindReportFile("QUITTANC.RPT")).canonicalFilePath(),
                 QFileInfo(data.file("quittanc.rpt")).canonicalFilePath());
        const PreparedReport prepared =
            PrepareReportFromRows(QuittanceReport(), sampleRows("recettes"));
        QVERIFY2(prepared.ok, qPrintable(prepared.error));
        ReportOutput::redirectToPdf(data.file("out"));
        // With the redirection on, a preview also goes to a PDF file that can be read back, while
        // the run keeps Preview as its destination.
        const ReportResult result =
            ReportOutput::send(prepared.document, ReportDestination::Preview, 1, nullptr);
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.pages, 2);
        const QString text = flat(pvtest::pdfText(result.outputFile));
        QVERIFY(text.contains(u"Ma quittance pour DURAND Paul"));
        QVERIFY(!text.contains(u"QUITTANCE DE LOYER"));
        QCOMPARE(ReportOutput::runs().first().destination, ReportDestination::Preview);
    }

    // The real preview window: painted through our page loop, French title,
    // a PDF save button; closed here as the user would.
    void previewWindow()
    {
        pvtest::TempDataDir data;
        const PreparedReport prepared =
            PrepareReportFromRows(QuittanceReport(), sampleRows("recettes"));
        QVERIFY(prepared.ok);
        QString title;
        QStringList actions;
        // send() stays in the preview's event loop until the window closes, so the window is
        // inspected and closed from this timer.
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&]() {
            auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            title = dialog->windowTitle();
            for (QAction* a : dialog->findChild<QToolBar*>()->actions())
                actions << a->text();
            // Stopped before the window is closed, so that the callback cannot find it a second
            // time and add its actions again.
            poll.stop();
            dialog->reject();
        });
        poll.start();
        const ReportResult result =
            ReportOutput::send(prepared.document, ReportDestination::Preview, 1, nullptr);
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.pages, 2);
        // Nothing was saved from the preview, so there is no file to report, in contrast with a
        // redirected preview.
        QVERIFY(result.outputFile.isEmpty());
        QCOMPARE(title, QStringLiteral("Aperçu avant impression - QUITTANC.RPT"));
        QVERIFY(actions.contains(QStringLiteral("Enregistrer en PDF...")));
    }

    // A report that cannot be laid out closes its preview window at once.
    void previewOfAFaultyReportCloses()
    {
        pvtest::TempDataDir data;
        // The template itself parses, so preparation succeeds. The missing image is met at layout,
        // once the preview is already opening.
        pvtest::writeBytes(
            data.file("QUITTANC.RPT"),
            "<html><body>{{#quittances}}<img src=\"absent.png\">{{/quittances}}</body></html>");
        const PreparedReport prepared =
            PrepareReportFromRows(QuittanceReport(), sampleRows("recettes"));
        QVERIFY2(prepared.ok, qPrintable(prepared.error));
        bool closedByTest = false;
        // Gone with the test: it must not fire in a later one.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, this, [&]() {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                closedByTest = true;
                dialog->close();
            }
        });
        guard.start(3000);
        const ReportResult result =
            ReportOutput::send(prepared.document, ReportDestination::Preview, 1, nullptr);
        // Checked first, since a window closed by the guard would make the result below
        // meaningless.
        QVERIFY(!closedByTest);
        QVERIFY(!result.ok);
        QCOMPARE(result.error,
                 QString::fromUtf8("Erreur d'aperçu : Fichier d'état incorrect : QUITTANC.RPT\n"
                                   "La ressource « absent.png » est introuvable."));
    }

    void noPrinterWritesIntoImpressions()
    {
        pvtest::TempDataDir data;
        // No redirection here: the print must go through the fallback that a user without a
        // printer gets.
        ReportOutput::simulateNoPrinter(true);
        const PreparedReport prepared =
            PrepareReportFromRows(QuittanceReport(), sampleRows("recettes"));
        QVERIFY(prepared.ok);
        const ReportResult first =
            ReportOutput::send(prepared.document, ReportDestination::Printer, 3, nullptr);
        QVERIFY2(first.ok, qPrintable(first.error));
        QCOMPARE(first.pages, 2);
        // The fallback writes into the "Impressions" folder of the data folder. The file holds 2
        // pages, although three copies were asked for.
        QCOMPARE(QFileInfo(first.outputFile).absolutePath(),
                 QDir(DataDir::file("Impressions")).absolutePath());
        QCOMPARE(pvtest::pdfPageCount(first.outputFile), 2);
        // The user is told once, with the file's full path in the platform's own notation.
        QCOMPARE(MessageService::shown().size(), 1);
        QVERIFY(MessageService::shown().first().text.contains(
            QDir::toNativeSeparators(first.outputFile)));
        QCOMPARE(MessageService::shown().first().icon, MessageService::Icon::Information);
        // A second print in the same second does not overwrite the first.
        const ReportResult second =
            ReportOutput::send(prepared.document, ReportDestination::Printer, 1, nullptr);
        QVERIFY(second.ok);
        // The first file must still exist as well: a different name alone would not rule out that
        // it was replaced or removed.
        QVERIFY(second.outputFile != first.outputFile);
        QVERIFY(QFileInfo::exists(first.outputFile));
    }

    // The whole run on a real database: formula, fetch, shaping, output.
    void runFromDatabase_data()
    {
        // The error column decides which outcome is expected. "nothing selected" has neither
        // tenant nor error: the run succeeds with 0 pages.
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QStringList>("tenants"); // in printed order; empty list = error expected
        QTest::addColumn<QString>("error");
        QTest::newRow("month of receipts") << "{recettes.ANNEE} = 1997 And {recettes.MOIS} = 5"
                                           << QStringList{"DURAND Paul", "PETIT Luc"} << "";
        QTest::newRow("lower case, mois first") << "{recettes.mois} = 6 and {recettes.annee} = 1997"
                                                << QStringList{"D'ARC Jeanne"} << "";
        QTest::newRow("one key") << "{recettes.CLEUNIK} = 2" << QStringList{"PETIT Luc"} << "";
        // The period key of June 1997 is 1997 * 100 + 6 = 199706, the lower bound itself, so that
        // receipt is taken. The May receipts give 199705 and fall just outside.
        QTest::newRow("lot range and period key")
            << "{recettes.CODE} in 'AB00' to 'AB99' and {recettes.ANNEE} * 100 + {recettes.MOIS} "
               "in 199706 to 199712"
            << QStringList{"D'ARC Jeanne"} << "";
        // An empty formula selects the whole table, in the order the rows were stored.
        QTest::newRow("every row")
            << "" << QStringList{"DURAND Paul", "PETIT Luc", "D'ARC Jeanne"} << "";
        QTest::newRow("nothing selected") << "{recettes.ANNEE} = 2001" << QStringList{} << "";
        // The lower bound ends with the letter o instead of a zero, so it is not a number and the
        // formula is refused.
        QTest::newRow("invalid period key")
            << "{recettes.ANNEE} * 100 + {recettes.MOIS} in 19961o to 199709" << QStringList{}
            << "Formule de sélection incorrecte";
        // The report reads the receipts, so a field of another table is an error that must name
        // that table.
        QTest::newRow("other table") << "{journal.POINTAGE} = 0" << QStringList{} << "journal";
        QTest::newRow("unknown field") << "{recettes.NOPE} = 1" << QStringList{} << "nope";
    }
    void runFromDatabase()
    {
        QFETCH(QString, formula);
        QFETCH(QStringList, tenants);
        QFETCH(QString, error);
        pvtest::TempDataDir data;
        createReceiptsDatabase();
        // The rows are given 0 as key and numbered as they are stored, so the second one, PETIT
        // Luc, answers to CLEUNIK = 2.
        storeReceipts({receipt(0, "DURAND Paul", "MARTIN Anne", 1997, 5, 3000, 75, 200, 0),
                       receipt(0, "PETIT Luc", "LEROY Jean", 1997, 5, 2400, 0, 150, 0),
                       receipt(0, "D'ARC Jeanne", "MARTIN Anne", 1997, 6, 1000, 25, 0, 0)});
        ReportOutput::redirectToPdf(data.file("out"));
        ReportRequest request;
        request.report = QuittanceReport();
        request.dataFile = "RECETTES.MDB";
        request.selectionFormula = formula;
        request.destination = ReportDestination::Printer;
        // A request for 0 copies must be brought up to 1, as the logged run shows below.
        request.copies = 0;
        const ReportResult result = RunReport(request);
        if (!error.isEmpty()) {
            QVERIFY(!result.ok);
            // The expected text is a fragment and case is ignored: "nope" has to match however the
            // message writes the field's name.
            QVERIFY2(result.error.contains(error, Qt::CaseInsensitive), qPrintable(result.error));
            // A refused formula must stop before the output, so no run is logged.
            QVERIFY(ReportOutput::runs().isEmpty());
            return;
        }
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.pages, tenants.size());
        QCOMPARE(ReportOutput::runs().size(), 1);
        QCOMPARE(ReportOutput::runs().first().copies, 1);
        // An empty selection leaves no pages to read back.
        if (tenants.isEmpty())
            return;
        const QStringList pages = pdfPages(result.outputFile);
        QCOMPARE(pages.size(), tenants.size());
        // Page i must belong to tenant i, so the printed order is checked along with the content.
        for (int i = 0; i < tenants.size(); ++i)
            QVERIFY2(flat(pages[i]).contains(tenants[i]), qPrintable(tenants[i]));
    }

    // Rows a report leaves out are told before the output, whoever runs it;
    // with nothing left, nothing is printed.
    void leftOutRowsToldBeforeThePrint_data()
    {
        // The notice is expected in the result and on screen; an empty one means that nothing was
        // left out.
        QTest::addColumn<QString>("formula");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("notice");
        QTest::newRow("month of three receipts")
            << "{recettes.mois} = 5 and {recettes.annee} = 1997" << 1
            << QString::fromUtf8("2 quittances ne sont pas éditées :\n"
                                 "- lot AB01, mai 1997 : aucun locataire n'occupe ce lot\n"
                                 "- lot AB01, mai 1997 : aucun propriétaire n'est enregistré "
                                 "pour ce lot");
        // A single receipt left out gets one plain sentence instead of a count and a list.
        QTest::newRow("the vacant lot alone")
            << "{recettes.CLEUNIK} = 1" << 0
            << QString::fromUtf8(
                   "Aucun locataire n'occupe ce lot en mai 1997 : la quittance n'est pas éditée");
        QTest::newRow("nothing left out") << "{recettes.CLEUNIK} = 3" << 1 << QString();
    }
    void leftOutRowsToldBeforeThePrint()
    {
        QFETCH(QString, formula);
        QFETCH(int, pages);
        QFETCH(QString, notice);
        pvtest::TempDataDir data;
        createReceiptsDatabase();
        // The first receipt has no tenant, the second a blank owner, the third is complete. May
        // 1997 thus selects three, leaves out two and prints one page.
        storeReceipts({receipt(0, "VACANT", "MARTIN Anne", 1997, 5, 3000, 75, 200, 0),
                       receipt(0, "PETIT Luc", " ", 1997, 5, 2400, 0, 150, 0),
                       receipt(0, "D'ARC Jeanne", "MARTIN Anne", 1997, 5, 1000, 25, 0, 0)});
        ReportOutput::redirectToPdf(data.file("out"));
        const ReportRequest request{
            QuittanceReport(), "RECETTES.MDB", formula, ReportDestination::Printer, 1, {}};
        const ReportResult result = RunReport(request);
        // Leaving rows out is not a failure, even when no page remains: the result stays ok and
        // carries the notice.
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.notice, notice);
        QCOMPARE(result.pages, pages);
        // With nothing left after the rows are dropped, the output is not reached and no run is
        // logged.
        QCOMPARE(ReportOutput::runs().size(), pages > 0 ? 1 : 0);
        if (notice.isEmpty()) {
            QVERIFY(MessageService::shown().isEmpty());
        } else {
            // RunReport() shows the notice itself, so a caller that showed result.notice again
            // would tell the user twice.
            QCOMPARE(MessageService::shown().size(), 1);
            QCOMPARE(MessageService::shown().first().text, notice);
            QCOMPARE(MessageService::shown().first().icon, MessageService::Icon::Exclamation);
        }
        if (pages > 0)
            QVERIFY(flat(pdfPages(result.outputFile).first()).contains("D'ARC Jeanne"));
    }

    // A run longer than the delay shows what it is doing, above the form
    // that asked for it; a shorter one shows nothing.
    void progressWindowAfterItsDelay_data()
    {
        QTest::addColumn<int>("delay");
        QTest::addColumn<bool>("shown");
        QTest::newRow("run longer than the delay") << 0 << true;
        // The largest int is a delay that no run reaches, so the window must stay hidden.
        QTest::newRow("run shorter than the delay") << std::numeric_limits<int>::max() << false;
    }
    void progressWindowAfterItsDelay()
    {
        QFETCH(int, delay);
        QFETCH(bool, shown);
        pvtest::TempDataDir data;
        createReceiptsDatabase();
        storeJournal(30);
        // Both timings are shared settings, so they are set before the run begins.
        Timings::current().reportProgress = delay;
        Timings::current().reportProgressEvents = 0;
        ReportOutput::redirectToPdf(data.file("out"));
        // This watch does not cancel: it notes the window and lets the report finish its 30 pages.
        RunWindowWatch watch(false);
        const ReportResult result = RunReport(everyStatement(ReportDestination::Printer));
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.pages, 30);
        QCOMPARE(watch.seen, shown);
        if (shown) {
            QVERIFY(watch.modal);
            // Which step is on display when the window is first seen depends on the machine's
            // speed, so the text of reading, layout and printing are all accepted.
            QVERIFY2(watch.text.startsWith("Lecture des données") ||
                         watch.text.startsWith("Mise en page") ||
                         watch.text.startsWith("Impression : page"),
                     qPrintable(watch.text));
        }
        // Closed with the run, the normal pointer back.
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(w->objectName() != "impression" || !w->isVisible());
        QVERIFY(!QApplication::overrideCursor());
    }

    // "Annuler" stops the run: nothing printed, no file left, and the result
    // says so for the caller to show.
    void cancelledRunLeavesNothing_data()
    {
        QTest::addColumn<int>("output"); // 0 redirected PDF, 1 no printer, 2 preview, 3 printer
        QTest::addColumn<QString>("error");
        // The three printing outputs share one message, while the preview has its own.
        const QString printing =
            QString::fromUtf8("L'impression a été annulée : rien n'a été imprimé ni enregistré.");
        QTest::newRow("to a PDF file") << 0 << printing;
        QTest::newRow("to Impressions, no printer") << 1 << printing;
        QTest::newRow("preview") << 2 << QString::fromUtf8("L'aperçu a été annulé.");
        QTest::newRow("printer") << 3 << printing;
    }
    void cancelledRunLeavesNothing()
    {
        QFETCH(int, output);
        QFETCH(QString, error);
        pvtest::TempDataDir data;
        createReceiptsDatabase();
        storeJournal(30);
        Timings::current().reportProgress = 0;
        Timings::current().reportProgressEvents = 0;
        // Just the first case is redirected; the others have to go through their real output path
        // to show that it cleans up after itself.
        if (output == 0)
            ReportOutput::redirectToPdf(data.file("out"));
        // Both switches are set for each case, so at most one simulation is on. The PDF and
        // preview cases run with both off.
        ReportOutput::simulateNoPrinter(output == 1);
        ReportOutput::simulatePrinter(output == 3);
        // Declared after the data folder, so it is destroyed first and TMPDIR no longer points
        // there when that folder goes.
        const SpoolFolder spool(data.file("tmp"));
        RunWindowWatch watch(true);
        const ReportResult result = RunReport(
            everyStatement(output == 2 ? ReportDestination::Preview : ReportDestination::Printer));
        // Proves that the button was really reached; without it, the checks below could not tell a
        // cancelled run from one that failed earlier.
        QVERIFY(watch.seen);
        QVERIFY(!result.ok);
        QVERIFY(result.cancelled);
        QCOMPARE(result.error, error);
        QVERIFY(ReportOutput::runs().isEmpty());
        // RunReport() stays silent on a cancelled run and leaves the message to its caller, unlike
        // the notice about rows left out.
        QVERIFY(MessageService::shown().isEmpty());
        // Listing a folder that does not exist also gives an empty list, so the same checks serve
        // the cases that never create it.
        QVERIFY(QDir(data.file("out")).entryList(QDir::Files).isEmpty());
        QVERIFY(QDir(data.file("Impressions")).entryList(QDir::Files).isEmpty());
        QVERIFY(ReportOutput::jobs().isEmpty());
        QVERIFY(spool.isEmpty());
        QVERIFY(!QApplication::overrideCursor());
    }

    // The printer gets one job, once the whole report is written, with its
    // copies; the spool file is gone after.
    void printerGetsTheWholeReport()
    {
        pvtest::TempDataDir data;
        createReceiptsDatabase();
        storeJournal(12);
        // The simulated printer logs jobs instead of printing them, and has to be on before the
        // run.
        ReportOutput::simulatePrinter(true);
        // The spool file goes to the temporary folder, so this must be in place before the run
        // creates it.
        const SpoolFolder spool(data.file("tmp"));
        ReportRequest request = everyStatement(ReportDestination::Printer);
        request.copies = 3;
        const ReportResult result = RunReport(request);
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.pages, 12);
        // The spool file is internal to the print, so the caller is given no path to it.
        QVERIFY(result.outputFile.isEmpty());
        QCOMPARE(ReportOutput::jobs().size(), 1);
        const ReportOutput::Job job = ReportOutput::jobs().first();
        QCOMPARE(job.title, QString("COMPTE.RPT"));
        // The copies are left to the job: three copies of 12 pages make one job of 12 pages, not
        // three jobs or 36 pages.
        QCOMPARE(job.copies, 3);
        QCOMPARE(job.pages, 12);
        QVERIFY(spool.isEmpty());
        QVERIFY(MessageService::shown().isEmpty());
    }

    // The system's print dialog: to a PDF file, the pages chosen there only,
    // numbered as in the whole report; closed, nothing printed and nothing said.
    void printDialogToAFile_data()
    {
        // A start of 0 leaves the dialog's range as it is, which prints the whole report.
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("pages");
        QTest::newRow("every page")
            << true << 0 << 0
            << QStringList{"Page 1 / 4", "Page 2 / 4", "Page 3 / 4", "Page 4 / 4"};
        QTest::newRow("pages 2 to 3") << true << 2 << 3 << QStringList{"Page 2 / 4", "Page 3 / 4"};
        // An end beyond the last page is cut to it: 4 to 9 in a report of 4 pages prints page 4
        // alone.
        QTest::newRow("page 4 to past the end") << true << 4 << 9 << QStringList{"Page 4 / 4"};
        QTest::newRow("closed") << false << 0 << 0 << QStringList();
    }
    void printDialogToAFile()
    {
        QFETCH(bool, accepted);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, pages);
        pvtest::TempDataDir data;
        QString html = QStringLiteral("<html><body>");
        // The marker goes before sections 2, 3 and 4, so three page breaks give four pages.
        for (int i = 1; i <= 4; ++i)
            html += QStringLiteral("%1<p>Section %2</p>")
                        .arg(i > 1 ? QLatin1String(ReportDocument::kPageMarker) : QLatin1String())
                        .arg(i);
        const ReportDocument report =
            ReportDocument::fromHtml("ESSAI.RPT", html + QStringLiteral("</body></html>"));
        const QString path = data.file("choisi.pdf");
        // Armed before send(), which opens the dialog and waits there for an answer.
        auto ran = pvtest::whenModal("choiximprimante", [&](QWidget* w) {
            auto* dialog = qobject_cast<QPrintDialog*>(w);
            // The controls are found by the names they have inside Qt's own print dialog, which a
            // native system dialog would not offer.
            auto* printers = dialog->findChild<QComboBox*>("printers");
            // The last entry is the PDF file.
            printers->setCurrentIndex(printers->count() - 1);
            dialog->findChild<QLineEdit*>("filename")->setText(path);
            if (from > 0) {
                dialog->findChild<QRadioButton*>("printRange")->setChecked(true);
                // The end is set before the start, so that raising the start cannot pass an end
                // still at its old value.
                dialog->findChild<QSpinBox*>("to")->setValue(to);
                dialog->findChild<QSpinBox*>("from")->setValue(from);
            }
            if (accepted)
                dialog->accept();
            else
                dialog->reject();
        });
        const ReportResult result =
            ReportOutput::send(report, ReportDestination::PrintDialog, 1, nullptr);
        QVERIFY(*ran);
        QCOMPARE(result.ok, accepted);
        // Closing the dialog is neither success nor error: ok is false, cancelled is true and the
        // error text stays empty.
        QCOMPARE(result.cancelled, !accepted);
        QVERIFY(result.error.isEmpty());
        QCOMPARE(result.pages, pages.size());
        QCOMPARE(QFileInfo::exists(path), accepted);
        if (accepted) {
            // Pages are separated by form feeds in the extracted text, and the footer is the last
            // line of a page. A page reading "Section 2" and then "Page 2 / 4" yields "Page 2 /
            // 4". The total stays 4 even when two pages are printed, which shows that the numbers
            // come from the whole report.
            QStringList footers;
            for (const QString& page : pvtest::pdfText(path).split(u'\f', Qt::SkipEmptyParts))
                footers << page.trimmed().section(u'\n', -1).trimmed();
            QCOMPARE(footers, pages);
        }
        QVERIFY(MessageService::shown().isEmpty());
    }

    // The preview holds its pages in memory: a long report shows its first
    // pages and says so; printing and saving from it give the whole report.
    void previewOfALongReport_data()
    {
        // The two cases sit on either side of the limit of 200 pages: the last report shown whole
        // and the first one cut.
        QTest::addColumn<int>("receipts");
        QTest::addColumn<int>("shown");
        QTest::newRow("200 quittances, all shown") << 200 << 200;
        QTest::newRow("201 quittances, the first 200") << 201 << 200;
    }
    void previewOfALongReport()
    {
        QFETCH(int, receipts);
        QFETCH(int, shown);
        pvtest::TempDataDir data;
        ReportRows rows;
        // One receipt makes one page, so the row count is also the page count of the whole report.
        for (int i = 0; i < receipts; ++i)
            rows << receipt(i + 1, QStringLiteral("LOCATAIRE %1").arg(i), "MARTIN Anne", 1997, 5,
                            1000 + i, 0, 0, 0);
        const PreparedReport prepared = PrepareReportFromRows(QuittanceReport(), rows);
        QVERIFY2(prepared.ok, qPrintable(prepared.error));
        QString note;
        bool noteShown = false;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&]() {
            auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            // The window can be up before its pages are laid out, so the test waits for a first
            // page before it reads the note.
            if (!dialog || dialog->findChild<QPrintPreviewWidget*>()->pageCount() == 0)
                return;
            poll.stop();
            // The label exists in both cases; what differs is whether it is shown.
            auto* label = dialog->findChild<QLabel*>("apercupartiel");
            note = label->text();
            // isVisibleTo() tells whether the label itself is hidden, without depending on the
            // dialog's own state on screen.
            noteShown = label->isVisibleTo(dialog);
            dialog->reject();
        });
        poll.start();
        const ReportResult result =
            ReportOutput::send(prepared.document, ReportDestination::Preview, 1, nullptr);
        QVERIFY2(result.ok, qPrintable(result.error));
        // The result counts the pages previewed, so 201 receipts give 200.
        QCOMPARE(result.pages, shown);
        // The note must appear for 201 receipts and stay hidden for 200: a report that fits
        // exactly is not announced as partial.
        QVERIFY2(noteShown == (receipts > shown), qPrintable(note));
        if (receipts > shown)
            QCOMPARE(note, QString::fromUtf8("Aperçu des 200 premières pages : l'impression et "
                                             "l'enregistrement en PDF donnent l'état entier."));
    }

    void missingDatabaseIsAnError()
    {
        // The data folder is left without a receipts database, so RunReport() has to fail at the
        // data file, with a reason in the error and no run logged.
        pvtest::TempDataDir data;
        ReportOutput::redirectToPdf(data.file("out"));
        ReportRequest request{QuittanceReport(),
                              "RECETTES.MDB",
                              "{recettes.CLEUNIK} = 1",
                              ReportDestination::Printer,
                              1,
                              {}};
        const ReportResult result = RunReport(request);
        QVERIFY(!result.ok);
        QVERIFY(!result.error.isEmpty());
        QVERIFY(ReportOutput::runs().isEmpty());
    }
};

// The test class is declared in this source file, so the moc output has to be included after it
// for the slots to be found.
PV_TEST_MAIN(TestReportOutput)
#include "tst_reportoutput.moc"
