/*
 * Carries a report from its request to its outlet. RunReport() prepares the document, shows any
 * notice and calls ReportOutput::send(), which tries the redirect folder first, then the printer
 * or the preview as asked; printing falls back to a PDF file when no printer can be used. The
 * outcome comes back as a ReportResult, where a negative page count has become an error text and
 * zero pages is a success with no output. The redirect and its recorded runs sit in one unlocked
 * state shared by the whole process, so calls belong on the user interface thread.
 */
#include "browse/ui/ReportOutput.h"

#include "base/Clock.h"
#include "base/ui/MessageService.h"
#include "store/DataDir.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QToolBar>

namespace pv {

namespace {

// State behind the static functions of ReportOutput. A redirectDir that is not empty is itself the
// switch for redirection; noPrinter is independent of it and survives endRedirect().
struct Control
{
    QString redirectDir;
    int counter = 0;
    bool noPrinter = false;
    QList<ReportOutput::Run> runs;
};

Control& control()
{
    // Built at the first call, so it does not depend on the initialisation order of other statics.
    static Control c;
    return c;
}

QString baseName(const ReportDocument& report)
{
    // An untitled report still gets a usable file name. The title is then read as a path, so a
    // folder part and the last extension are dropped: "x/LISTE.RPT" gives "LISTE".
    const QString title = report.title().isEmpty() ? QStringLiteral("ETAT") : report.title();
    return QFileInfo(title).completeBaseName();
}

// The result of a run that laid out `pages` pages (negative on failure).
ReportResult resultOf(int pages, const QString& errorPrefix, const QString& error)
{
    ReportResult result;
    // Only the text is set on failure; ok keeps its initial value, which the callers read as a
    // failure.
    if (pages < 0) {
        result.error = errorPrefix + error;
        return result;
    }
    result.ok = true;
    result.pages = pages;
    return result;
}

ReportResult writePdf(const ReportDocument& report, const QString& path)
{
    QString error;
    // resultOf() takes the error by reference, so it sees the text written by WriteReportPdf()
    // whatever the order in which the arguments are evaluated. Passed by value, it could be copied
    // while still empty.
    ReportResult result = resultOf(WriteReportPdf(report, path, &error), QString(), error);
    if (result.pages > 0)
        result.outputFile = path;
    return result;
}

// A file name of the "Impressions" folder that is not taken yet.
QString freePrintFile(const QString& folder, const QString& base)
{
    const QString stamp = Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = QDir(folder).filePath(QStringLiteral("%1-%2.pdf").arg(base, stamp));
    // The stamp stops at the second, so two prints of a report within one second would share a
    // name. The second then gets "-2" at the end, the next "-3", and no earlier file is
    // overwritten.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(QStringLiteral("%1-%2-%3.pdf").arg(base, stamp).arg(n));
    return path;
}

ReportResult printWithoutPrinter(const ReportDocument& report, QWidget* parent)
{
    const QString folder = DataDir::file(QLatin1String(ReportOutput::kPrintFolder));
    // mkpath() also succeeds when the folder already exists, so this branch means it really cannot
    // be created.
    if (!QDir().mkpath(folder)) {
        ReportResult r;
        r.error = QStringLiteral(
                      "Aucune imprimante n'est installée et le dossier %1 ne peut pas être créé")
                      .arg(QDir::toNativeSeparators(folder));
        return r;
    }
    ReportResult result = writePdf(report, freePrintFile(folder, baseName(report)));
    if (!result.ok) {
        result.error =
            QStringLiteral(
                "Aucune imprimante n'est installée et le fichier PDF n'a pas pu être écrit : ") +
            result.error;
        return result;
    }
    // Nothing is announced for an empty report, as there is no file to point to; the form tells
    // the user from the page count.
    if (result.pages > 0) {
        MessageService::information(
            parent, QStringLiteral("Aucune imprimante n'est installée.\nL'impression a été "
                                   "enregistrée dans le fichier :\n%1")
                        .arg(QDir::toNativeSeparators(result.outputFile)));
    }
    return result;
}

ReportResult printOnPrinter(const ReportDocument& report, int copies, QWidget* parent)
{
    if (control().noPrinter || QPrinterInfo::availablePrinters().isEmpty())
        return printWithoutPrinter(report, parent);
    // Without a default printer the first one installed is used.
    QPrinter printer(QPrinterInfo::defaultPrinter().isNull()
                         ? QPrinterInfo::availablePrinters().first()
                         : QPrinterInfo::defaultPrinter(),
                     QPrinter::HighResolution);
    // A listed printer may still be unusable; the report then goes to a PDF file too. That
    // fallback writes a single file whatever the number of copies.
    if (!printer.isValid())
        return printWithoutPrinter(report, parent);
    printer.setDocName(report.title());
    printer.setCopyCount(copies);
    QString error;
    const int pages = report.print(&printer, &error);
    return resultOf(pages, QStringLiteral("Erreur d'impression : "), error);
}

ReportResult preview(const ReportDocument& report, QWidget* parent)
{
    // Nothing selected: no empty window; the caller says so.
    if (report.isEmpty())
        return resultOf(0, QString(), QString());
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report.title());
    // Set before the dialog is built, so that the first preview is already laid out on the
    // report's own page.
    printer.setPageLayout(report.pageLayout());
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Aperçu avant impression - %1").arg(report.title()));
    QString error;
    int pages = 0;
    // Qt may emit this again, for instance after a change of page setup, so pages and error keep
    // the outcome of the last layout. The closing call is queued because the signal can come while
    // the dialog is still being shown, before its event loop runs.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* target) {
        pages = report.print(target, &error);
        // Nothing to show: the caller reports why.
        if (pages < 0)
            QMetaObject::invokeMethod(&dialog, &QDialog::reject, Qt::QueuedConnection);
    });
    // The action is added to the dialog's own toolbar, found by type; if there is none, the
    // preview works without it.
    if (QToolBar* bar = dialog.findChild<QToolBar*>()) {
        bar->addSeparator();
        QAction* save = bar->addAction(QStringLiteral("Enregistrer en PDF..."));
        QObject::connect(save, &QAction::triggered, &dialog, [&]() {
            const QString suggested = DataDir::file(baseName(report) + QStringLiteral(".pdf"));
            const QString path =
                QFileDialog::getSaveFileName(&dialog, QStringLiteral("Enregistrer en PDF"),
                                             suggested, QStringLiteral("Fichiers PDF (*.pdf)"));
            // An empty path means that the file dialog was cancelled.
            if (path.isEmpty())
                return;
            // Kept apart from the preview's own error: a failed save is reported at once and the
            // preview stays open with its result unchanged.
            QString saveError;
            if (WriteReportPdf(report, path, &saveError) < 0)
                MessageService::critical(&dialog, saveError);
        });
    }
    dialog.exec();
    // The page count is that of the preview, whether or not the user printed from it.
    return resultOf(pages, QStringLiteral("Erreur d'aperçu : "), error);
}

} // namespace

ReportResult ReportOutput::send(const ReportDocument& report, ReportDestination destination,
                                int copies, QWidget* parent)
{
    // Raised before the branches, so printing and the recorded run both use a count of at least 1.
    copies = qMax(1, copies);
    Control& c = control();
    if (!c.redirectDir.isEmpty()) {
        // The counter goes up before use and is padded to three digits: the first file starts with
        // "001", the seventh with "007". A failed write uses up its number but is not recorded.
        const QString path = QDir(c.redirectDir)
                                 .filePath(QStringLiteral("%1-%2.pdf")
                                               .arg(++c.counter, 3, 10, QLatin1Char('0'))
                                               .arg(baseName(report)));
        ReportResult result = writePdf(report, path);
        if (result.ok)
            c.runs << Run{report.title(),    destination,  copies,
                          result.outputFile, result.pages, QString()};
        return result;
    }
    if (destination == ReportDestination::Printer)
        return printOnPrinter(report, copies, parent);
    return preview(report, parent);
}

void ReportOutput::redirectToPdf(const QString& dir)
{
    QDir().mkpath(dir);
    control().redirectDir = dir;
    // Each redirect starts its numbering and its record afresh.
    control().counter = 0;
    control().runs.clear();
}

void ReportOutput::endRedirect()
{
    // Only the folder is cleared, so the runs can still be read after the redirect has ended.
    control().redirectDir.clear();
}

const QList<ReportOutput::Run>& ReportOutput::runs()
{
    // A reference to the live list: later runs and clearRuns() change what the caller sees.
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

ReportResult RunReport(const ReportRequest& request, QWidget* parent)
{
    const PreparedReport prepared = PrepareReport(request);
    // No message is shown here; the caller reports the error.
    if (!prepared.ok) {
        ReportResult result;
        result.error = prepared.error;
        return result;
    }
    // A notice does not stop the run: what remains in the document is still sent out.
    if (!prepared.notice.isEmpty()) {
        MessageService::exclamation(parent, prepared.notice);
        // Everything was left out: no empty page to print or preview.
        if (prepared.document.isEmpty()) {
            ReportResult result;
            result.ok = true;
            result.notice = prepared.notice;
            return result;
        }
    }
    // send() records a run only when it is redirected and succeeds. Comparing the sizes keeps a
    // printed, previewed or failed report from putting its formula on an earlier run.
    const qsizetype before = control().runs.size();
    ReportResult result =
        ReportOutput::send(prepared.document, request.destination, request.copies, parent);
    if (control().runs.size() > before)
        control().runs.last().formula = request.selectionFormula;
    // send() returns a result of its own that knows nothing of the notice, so it is added last.
    result.notice = prepared.notice;
    return result;
}

} // namespace pv
