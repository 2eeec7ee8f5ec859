/*
 * Turns a report request into pages on a screen, on a printer or in a PDF file. RunReport prepares
 * the document and passes it to sendWatched, which picks the route; ReportOutput::send enters
 * there with a document already prepared. Both paper routes first write a complete PDF through
 * writePdf, and submit passes it to CUPS as one job. One ReportRunWatch follows a run from end to
 * end and is restarted around each dialog, which also clears its cancelled state, so that state
 * must be read before a restart. The static Control can divert output and records what was
 * diverted.
 */
#include "browse/ui/ReportOutput.h"

#include "base/Clock.h"
#include "base/ui/MessageService.h"
#include "browse/ui/ReportProgressWindow.h"
#include "store/DataDir.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QPaintEngine>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QToolBar>

#include <cups/cups.h>

#include <vector>

namespace pv {

namespace {

// The preview keeps every page it shows in memory (some 300 Ko a page of a
// tenant's statement): past this many, it shows the first ones only; printing
// and saving from it give the whole report.
constexpr int kPreviewPages = 200;

struct Control
{
    QString redirectDir;
    int counter = 0;
    bool noPrinter = false;
    bool printer = false;
    QList<ReportOutput::Run> runs;
    QList<ReportOutput::Job> jobs;
};

// One instance for the whole process, built at the first call. The static methods of ReportOutput
// change it and the routes below read it.
Control& control()
{
    static Control c;
    return c;
}

// The title without any folder and without its last suffix, used to name files: "Bail.v2.rpt"
// gives "Bail.v2". An empty title gives "ETAT".
QString baseName(const ReportDocument& report)
{
    const QString title = report.title().isEmpty() ? QStringLiteral("ETAT") : report.title();
    return QFileInfo(title).completeBaseName();
}

// The result of a run that laid out `pages` pages (negative on failure); a
// run the user stopped says what was left undone.
ReportResult resultOf(int pages, const QString& errorPrefix, const QString& error,
                      const ReportRunWatch& watch, const QString& stoppedText)
{
    ReportResult result;
    // Tested before the page count, so that a stopped run reports the stop and not an error,
    // whatever count or error text came back with it.
    if (watch.cancelled()) {
        result.cancelled = true;
        result.error = stoppedText;
        return result;
    }
    if (pages < 0) {
        result.error = errorPrefix + error;
        return result;
    }
    result.ok = true;
    result.pages = pages;
    return result;
}

QString printStopped()
{
    return QString::fromUtf8("L'impression a été annulée : rien n'a été imprimé ni enregistré.");
}

// An empty page range stands for the whole report. The path goes into the result only when at
// least one page was written, so a caller can take a filled outputFile as a file to show.
ReportResult writePdf(const ReportDocument& report, const QString& path, ReportRunWatch& watch,
                      const QPageRanges& pages = {})
{
    QString error;
    ReportPrintOptions options;
    options.progress = &watch;
    options.pages = pages;
    ReportResult result = resultOf(WriteReportPdf(report, path, options, &error), QString(), error,
                                   watch, printStopped());
    // A failed or stopped run keeps pages at 0 or below and so names no file.
    if (result.pages > 0)
        result.outputFile = path;
    return result;
}

// A file name of the "Impressions" folder that is not taken yet.
QString freePrintFile(const QString& folder, const QString& base)
{
    // The first free name wins. With base B and stamp S the names tried are B-S.pdf, B-S-2.pdf,
    // B-S-3.pdf and so on, so two prints within the same second do not overwrite each other.
    const QString stamp = Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = QDir(folder).filePath(QStringLiteral("%1-%2.pdf").arg(base, stamp));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(QStringLiteral("%1-%2-%3.pdf").arg(base, stamp).arg(n));
    return path;
}

// Replaces the printer by one PDF file in the print folder. The number of copies plays no part
// here.
ReportResult printWithoutPrinter(const ReportDocument& report, QWidget* parent,
                                 ReportRunWatch& watch)
{
    const QString folder = DataDir::file(QLatin1String(ReportOutput::kPrintFolder));
    // mkpath also succeeds when the folder is already there, so only a folder that cannot be
    // created ends the run.
    if (!QDir().mkpath(folder)) {
        ReportResult r;
        r.error = QStringLiteral(
                      "Aucune imprimante n'est installée et le dossier %1 ne peut pas être créé")
                      .arg(QDir::toNativeSeparators(folder));
        return r;
    }
    ReportResult result = writePdf(report, freePrintFile(folder, baseName(report)), watch);
    if (!result.ok) {
        // A stopped run keeps its own text; only a real write error gets the explanation in front.
        if (!result.cancelled)
            result.error = QStringLiteral("Aucune imprimante n'est installée et le fichier PDF "
                                          "n'a pas pu être écrit : ") +
                           result.error;
        return result;
    }
    if (result.pages > 0) {
        MessageService::information(
            parent, QStringLiteral("Aucune imprimante n'est installée.\nL'impression a été "
                                   "enregistrée dans le fichier :\n%1")
                        .arg(QDir::toNativeSeparators(result.outputFile)));
    }
    return result;
}

// A job for the print system, its file aside.
struct PrintJob
{
    QString printer;
    QString title;
    int copies = 1;
    bool collate = true;
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
    QPageLayout layout;
    QStringList options; // those the print dialog added, a name then its value
};

// The print dialog's own options for the print system (Qt's key for them).
const auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// Sends a complete PDF file to the print system with the options Qt's own
// printer engine gives it.
bool submit(const PrintJob& job, const QString& file, int pages, QString* error)
{
    // With a simulated printer, the job is noted and counts as accepted. By then printJob has
    // already written the PDF, so everything but the sending has run.
    if (control().printer) {
        control().jobs << ReportOutput::Job{job.printer, job.title, job.copies, pages};
        return true;
    }
    std::vector<std::pair<QByteArray, QByteArray>> options{
        {"media", job.layout.pageSize().key().toLocal8Bit()}};
    if (job.copies > 1)
        options.emplace_back("copies", QByteArray::number(job.copies));
    // Collating means something only from two copies on, so a single copy sends neither option.
    if (job.copies > 1 && job.collate)
        options.emplace_back("Collate", "True");
    const bool portrait = job.layout.orientation() == QPageLayout::Portrait;
    switch (job.duplex) {
    case QPrinter::DuplexNone:
        options.emplace_back("sides", "one-sided");
        break;
    case QPrinter::DuplexAuto:
        // Automatic duplex follows the orientation: portrait pages turn on the long edge,
        // landscape pages on the short one.
        options.emplace_back("sides", portrait ? "two-sided-long-edge" : "two-sided-short-edge");
        break;
    case QPrinter::DuplexLongSide:
        options.emplace_back("sides", "two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        options.emplace_back("sides", "two-sided-short-edge");
        break;
    }
    if (!portrait)
        options.emplace_back("landscape", "");
    // The list alternates names and values, and the test on i + 1 drops a last name without a
    // value: with 5 entries, the pairs at 0 and 2 are added and the loop stops at 4.
    for (qsizetype i = 0; i + 1 < job.options.size(); i += 2)
        options.emplace_back(job.options[i].toLocal8Bit(), job.options[i + 1].toLocal8Bit());
    // These entries hold bare pointers into the byte arrays of `options`. That vector must not
    // change from here on and must live until cupsPrintFile returns, and the loop needs a
    // reference, since pointers into a copy would dangle.
    std::vector<cups_option_t> given;
    for (auto& [name, value] : options)
        given.push_back({name.data(), value.data()});
    // The name of the printer itself, without an instance.
    const QByteArray printer = job.printer.section(u'/', 0, 0).toLocal8Bit();
    // CUPS returns the job number, or 0 when it did not take the job. The file is handed over
    // during the call, so the caller may delete it afterwards.
    const int id =
        cupsPrintFile(printer.constData(), QFile::encodeName(file).constData(),
                      job.title.toLocal8Bit().constData(), int(given.size()), given.data());
    if (id == 0) {
        *error = QStringLiteral("L'imprimante %1 refuse le travail : %2")
                     .arg(job.printer, QString::fromLocal8Bit(cupsLastErrorString()));
        return false;
    }
    return true;
}

// The report (the chosen pages) written whole to a spool file, then sent as
// one job.
ReportResult printJob(const ReportDocument& report, const PrintJob& job, ReportRunWatch& watch,
                      const QPageRanges& pages = {})
{
    // The folder and its file are removed when `spool` goes out of scope, so the job has to be
    // submitted before this function returns.
    const QTemporaryDir spool(QDir(QDir::tempPath()).filePath(QStringLiteral("pravelle-XXXXXX")));
    if (!spool.isValid()) {
        ReportResult r;
        r.error = QStringLiteral("Erreur d'impression : le fichier d'impression ne peut pas être "
                                 "préparé (%1)")
                      .arg(spool.errorString());
        return r;
    }
    const QString file = spool.filePath(baseName(report) + QStringLiteral(".pdf"));
    ReportResult result = writePdf(report, file, watch, pages);
    // The spool file disappears with its folder, so its path must not reach the caller.
    result.outputFile.clear();
    if (!result.ok && !result.cancelled)
        result.error = QStringLiteral("Erreur d'impression : ") + result.error;
    QString error;
    // Only a complete report with at least one page is sent. A stopped, failed or empty run ends
    // here without a job.
    if (result.ok && result.pages > 0 && !submit(job, file, result.pages, &error)) {
        result.ok = false;
        result.error = QStringLiteral("Erreur d'impression : ") + error;
    }
    return result;
}

// The default printer with no dialog. A simulated printer takes precedence over a simulated
// absence of printers, and only without one is the system asked.
ReportResult printOnPrinter(const ReportDocument& report, int copies, QWidget* parent,
                            ReportRunWatch& watch)
{
    const Control& c = control();
    if (!c.printer && (c.noPrinter || QPrinterInfo::availablePrinters().isEmpty()))
        return printWithoutPrinter(report, parent, watch);
    PrintJob job;
    job.title = report.title();
    job.copies = copies;
    job.layout = report.pageLayout();
    if (c.printer) {
        job.printer = QStringLiteral("TEST");
    } else {
        // The system may have printers but no default one; the first of the list then serves. That
        // list was found not empty above.
        const QPrinterInfo info = QPrinterInfo::defaultPrinter().isNull()
                                      ? QPrinterInfo::availablePrinters().first()
                                      : QPrinterInfo::defaultPrinter();
        job.printer = info.printerName();
        // No dialog asks about duplex on this route, so the printer's own default is used.
        job.duplex = info.defaultDuplexMode();
    }
    return printJob(report, job, watch);
}

// The printer the print dialog set up: its job, or the PDF file it names;
// the pages it chose are painted, numbered as in the whole report.
ReportResult printOn(const ReportDocument& report, QPrinter* target, ReportRunWatch& watch)
{
    // Any other choice in the dialog leaves the ranges empty, which prints the whole report.
    const QPageRanges pages =
        target->printRange() == QPrinter::PageRange ? target->pageRanges() : QPageRanges();
    // The dialog can name a PDF file instead of a printer. The pages then go straight to that
    // file, with no spool folder and no job.
    if (target->outputFormat() == QPrinter::PdfFormat) {
        ReportResult result = writePdf(report, target->outputFileName(), watch, pages);
        if (!result.ok && !result.cancelled)
            result.error = QStringLiteral("Erreur d'impression : ") + result.error;
        return result;
    }
    PrintJob job;
    job.printer = target->printerName();
    job.title = report.title();
    job.copies = target->copyCount();
    job.collate = target->collateCopies();
    job.duplex = target->duplex();
    job.layout = report.pageLayout();
    // Options of the dialog that QPrinter has no getter for; submit reads them two by two.
    job.options = target->printEngine()->property(kCupsOptions).toStringList();
    return printJob(report, job, watch, pages);
}

// The system's print dialog, then the printer, copies and pages it set up.
ReportResult printWithDialog(const ReportDocument& report, QWidget* parent, ReportRunWatch& watch)
{
    // An empty report succeeds with 0 pages before any dialog opens, and the caller tells the
    // user.
    if (report.isEmpty())
        return resultOf(0, QString(), QString(), watch, QString());
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report.title());
    printer.setPageLayout(report.pageLayout());
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("choiximprimante"));
    dialog.setWindowTitle(QStringLiteral("Imprimer - %1").arg(report.title()));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintCollateCopies |
                      QAbstractPrintDialog::PrintShowPageSize);
    // The pages are not counted yet: the range is checked as they are painted.
    dialog.setMinMax(1, 9999);
    // The dialog is read with the window of the run closed.
    watch.restart();
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The time spent in the dialog must not count towards the delay before the progress window
    // appears.
    watch.restart();
    // Closed without printing: nothing to say.
    if (!accepted) {
        ReportResult result;
        result.cancelled = true;
        return result;
    }
    ReportResult result = printOn(report, &printer, watch);
    // A range outside the report paints nothing: pages 5 to 6 of a 3-page report give 0 pages.
    // Left as a success, it would read as a report with no entries, so it becomes an error here.
    if (result.ok && result.pages == 0 && printer.printRange() == QPrinter::PageRange) {
        result.ok = false;
        result.error = QString::fromUtf8("Aucune des pages choisies n'est dans l'état : rien n'a "
                                         "été imprimé.");
    }
    return result;
}

// Shows the report in a modal window. The handlers below capture the locals by reference, which
// holds because they run while exec() blocks. The result is that of the last print made from the
// preview if there was one, otherwise that of the last painting.
ReportResult preview(const ReportDocument& report, QWidget* parent, ReportRunWatch& watch)
{
    // Nothing selected: no empty window; the caller says so.
    if (report.isEmpty())
        return resultOf(0, QString(), QString(), watch, QString());
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report.title());
    printer.setPageLayout(report.pageLayout());
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Aperçu avant impression - %1").arg(report.title()));
    // The dialog offers no access to its toolbar, so it is looked up among the children; without
    // one, the PDF button is simply not added.
    QToolBar* bar = dialog.findChild<QToolBar*>();
    // Under the pages, what a long report's preview leaves out.
    auto* partial = new QLabel(&dialog);
    partial->setObjectName(QStringLiteral("apercupartiel"));
    partial->setWordWrap(true);
    partial->hide();
    if (QLayout* layout = dialog.layout())
        layout->addWidget(partial);
    QString error;
    int pages = 0;
    ReportResult printed; // printing from the preview
    bool fromPreview = false;
    bool previewStopped = false;
    // Called for the first display, again when the preview has to be redrawn, and for a print from
    // the preview. `pages`, `error` and `previewStopped` therefore describe the latest painting
    // only.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* target) {
        // The preview paints on pictures kept in memory; its print button
        // on the printer itself.
        const bool previewing =
            target->paintEngine() && target->paintEngine()->type() == QPaintEngine::Picture;
        if (!previewing) {
            // Gives the print a delay and a cancel state of its own, apart from those of the
            // preview.
            watch.restart();
            fromPreview = true;
            printed = printOn(report, target, watch);
            watch.restart();
            return;
        }
        ReportPrintOptions options;
        options.progress = &watch;
        options.pageLimit = kPreviewPages;
        // A total that is not above 0 means that the full count is not known. If 200 pages are
        // shown out of 350, the label says "200 premières pages sur 350"; with an unknown total it
        // leaves out the second number.
        int total = -1;
        pages = report.print(target, options, &error, &total);
        if (pages > 0 && total != pages) {
            const QLocale french; // the program's own, French
            partial->setText(
                (total > 0 ? QString::fromUtf8("Aperçu des %1 premières pages sur %2")
                                 .arg(french.toString(pages), french.toString(total))
                           : QString::fromUtf8("Aperçu des %1 premières pages")
                                 .arg(french.toString(pages))) +
                QString::fromUtf8(" : l'impression et l'enregistrement en PDF donnent l'état "
                                  "entier."));
            partial->show();
        }
        // Kept aside because the restart on the next line forgets that the user stopped the
        // painting.
        previewStopped = watch.cancelled();
        watch.restart();
        // Nothing to show: the caller reports why.
        if (pages < 0)
            QMetaObject::invokeMethod(&dialog, &QDialog::reject, Qt::QueuedConnection);
    });
    if (bar) {
        bar->addSeparator();
        QAction* save = bar->addAction(QStringLiteral("Enregistrer en PDF..."));
        QObject::connect(save, &QAction::triggered, &dialog, [&]() {
            const QString suggested = DataDir::file(baseName(report) + QStringLiteral(".pdf"));
            const QString path =
                QFileDialog::getSaveFileName(&dialog, QStringLiteral("Enregistrer en PDF"),
                                             suggested, QStringLiteral("Fichiers PDF (*.pdf)"));
            if (path.isEmpty())
                return;
            watch.restart();
            // No page limit is set here, so the file holds the whole report even when the preview
            // is partial.
            const ReportResult saved = writePdf(report, path, watch);
            watch.restart();
            if (saved.cancelled)
                MessageService::information(
                    &dialog, QString::fromUtf8("L'enregistrement a été annulé : aucun fichier "
                                               "n'a été écrit."));
            else if (!saved.ok)
                MessageService::critical(&dialog, saved.error);
        });
    }
    dialog.exec();
    // A print from the preview decides the result even if it failed or was stopped, so that its
    // error reaches the caller.
    if (fromPreview)
        return printed;
    // The watch was restarted after the painting, so resultOf could no longer see this stop.
    if (previewStopped) {
        ReportResult stopped;
        stopped.cancelled = true;
        stopped.error = QString::fromUtf8("L'aperçu a été annulé.");
        return stopped;
    }
    return resultOf(pages, QStringLiteral("Erreur d'aperçu : "), error, watch, QString());
}

// The output of a prepared report, its run watched by `watch`.
ReportResult sendWatched(const ReportDocument& report, ReportDestination destination, int copies,
                         QWidget* parent, ReportRunWatch& watch)
{
    // A count of 0 or less becomes 1, both for the printer and in the recorded run.
    copies = qMax(1, copies);
    Control& c = control();
    // The redirection comes before the destination is looked at: no preview, dialog or printer is
    // reached while it is on.
    if (!c.redirectDir.isEmpty()) {
        // The counter goes up before it is used and is padded to three digits: the first report,
        // with base name "Bail", is written to 001-Bail.pdf. A run that fails uses up its number
        // too.
        const QString path = QDir(c.redirectDir)
                                 .filePath(QStringLiteral("%1-%2.pdf")
                                               .arg(++c.counter, 3, 10, QLatin1Char('0'))
                                               .arg(baseName(report)));
        ReportResult result = writePdf(report, path, watch);
        // Only successful runs are recorded. The formula is not known here and stays empty until
        // RunReport fills it in.
        if (result.ok)
            c.runs << ReportOutput::Run{report.title(),    destination,  copies,
                                        result.outputFile, result.pages, QString()};
        return result;
    }
    if (destination == ReportDestination::Printer)
        return printOnPrinter(report, copies, parent, watch);
    if (destination == ReportDestination::PrintDialog)
        return printWithDialog(report, parent, watch);
    return preview(report, parent, watch);
}

} // namespace

ReportResult ReportOutput::send(const ReportDocument& report, ReportDestination destination,
                                int copies, QWidget* parent)
{
    // Lives for the whole call; its destructor closes a progress window still open, on every way
    // out.
    ReportRunWatch watch(report.title(), parent);
    return sendWatched(report, destination, copies, parent, watch);
}

// Starts a new series: numbering begins again at 001 and the runs recorded earlier are forgotten.
void ReportOutput::redirectToPdf(const QString& dir)
{
    QDir().mkpath(dir);
    control().redirectDir = dir;
    control().counter = 0;
    control().runs.clear();
}

void ReportOutput::endRedirect()
{
    // Only the redirection ends; the recorded runs stay readable until clearRuns or the next
    // redirectToPdf.
    control().redirectDir.clear();
}

const QList<ReportOutput::Run>& ReportOutput::runs()
{
    // A reference to the live list, which later runs and clearRuns change; copy it to keep a
    // state.
    return control().runs;
}

void ReportOutput::clearRuns()
{
    control().runs.clear();
}

void ReportOutput::simulateNoPrinter(bool on)
{
    control().noPrinter = on;
}

void ReportOutput::simulatePrinter(bool on)
{
    control().printer = on;
    // The jobs are cleared when switching off as well, so they must be read before that.
    control().jobs.clear();
}

const QList<ReportOutput::Job>& ReportOutput::jobs()
{
    return control().jobs;
}

// Preparation and output share one watch, so reading the data counts towards the delay and
// "Annuler" works in both phases.
ReportResult RunReport(const ReportRequest& request, QWidget* parent)
{
    ReportRunWatch watch(request.report.fileName, parent);
    const PreparedReport prepared = PrepareReport(request, &watch);
    // Preparation also ends this way when the user stops it; the watch tells the two cases apart
    // and the text then depends on the destination.
    if (!prepared.ok) {
        ReportResult result;
        result.cancelled = watch.cancelled();
        result.error = result.cancelled ? request.destination == ReportDestination::Preview
                                              ? QString::fromUtf8("L'aperçu a été annulé.")
                                              : printStopped()
                                        : prepared.error;
        return result;
    }
    if (!prepared.notice.isEmpty()) {
        // The notice is read with the window of the run closed; its delay
        // starts again after.
        watch.restart();
        MessageService::exclamation(parent, prepared.notice);
        watch.restart();
        // Everything was left out: no empty page to print or preview.
        if (prepared.document.isEmpty()) {
            ReportResult result;
            result.ok = true;
            result.notice = prepared.notice;
            return result;
        }
    }
    // A run is recorded only under redirection and on success. Comparing the sizes keeps the
    // formula from being written onto an earlier run.
    const qsizetype before = control().runs.size();
    ReportResult result =
        sendWatched(prepared.document, request.destination, request.copies, parent, watch);
    if (control().runs.size() > before)
        control().runs.last().formula = request.selectionFormula;
    // Set last, because sendWatched returns a result of its own that knows nothing of the notice.
    result.notice = prepared.notice;
    return result;
}

} // namespace pv
