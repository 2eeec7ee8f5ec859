/*
 * Gives the documents of the selected rent receipts, on the printer or by mail, and notes in the
 * management database those that were given. The print path plans the documents first, runs each
 * report request the plan yields, gathers what reached the printer and opens the database once the
 * runs are over. The mail path asks for the addresses, sends, then records from the tally of the
 * run. Recording comes last in both, so its failure is told in a message and leaves the documents
 * given.
 */
#include "receipts/ui/ReceiptDocumentPrint.h"

#include "base/AppContext.h"
#include "base/Clock.h"
#include "base/ui/MessageService.h"
#include "browse/ui/ReportOutput.h"
#include "mail/ui/MailSending.h"
#include "receipts/QuittanceReport.h"
#include "receipts/ReceiptDocuments.h"
#include "store/EntryDatabases.h"
#include "store/ManagementDatabase.h"

namespace pv {

ReportResult PrintReceiptDocuments(const ReportRequest& quittances, QWidget* parent)
{
    // Read once, so that the plan and the records bear the same day even when printing runs past
    // midnight.
    const QDate today = Clock::today();
    auto plan = std::make_shared<DocumentPlan>();
    QString failure;
    if (!PlanReceiptDocuments(quittances.selectionFormula, today, plan.get(), &failure)) {
        ReportResult result;
        result.error = failure;
        return result;
    }
    if (plan->rows == 0)
        return RunReport(quittances, parent); // nothing selected: said as ever

    ReportResult total;
    total.ok = true;
    QList<PrintedDocument> printed;
    for (const ReportRequest& run : ReceiptDocumentRequests(quittances, plan)) {
        const ReportResult result = RunReport(run, parent);
        // Pages add up while file and notice keep the last text that is not empty: runs of 3 and 2
        // pages give 5 pages and the second run's file, if it has one.
        total.pages += result.pages;
        if (!result.outputFile.isEmpty())
            total.outputFile = result.outputFile;
        if (!result.notice.isEmpty())
            total.notice = result.notice;
        // Leaves the loop and not the function: what an earlier run printed is still recorded
        // below.
        if (!result.ok) {
            total.ok = false;
            total.error = result.error;
            total.cancelled = result.cancelled;
            break;
        }
        // What only shows on the screen is no document given.
        if (run.destination == ReportDestination::Printer && result.pages > 0)
            printed += DocumentsToRecord(*plan,
                                         run.report.fileName == QuittanceReport().fileName
                                             ? ReceiptDocument::Quittance
                                             : ReceiptDocument::Recu,
                                         today);
    }
    // Runs to another destination than the printer add nothing to the list, and the database is
    // then not opened.
    if (printed.isEmpty())
        return total;
    DbError error;
    RowOutcome recorded = RowOutcome::failed(error);
    if (const std::unique_ptr<Database> management = OpenManagementDatabase(&error))
        recorded = RecordPrintedDocuments(*management, printed);
    else
        recorded = RowOutcome::failed(error);
    if (recorded.status != RowOutcome::Status::Saved)
        MessageService::exclamation(
            parent, QString::fromUtf8("Les documents sont imprimés, mais %1 n'a pas pu les noter "
                                      "(%2) : une nouvelle impression pourrait en changer la "
                                      "nature.")
                        .arg(kManagementFile, recorded.status == RowOutcome::Status::Refused
                                                  ? recorded.message
                                                  : DbErrorReason(recorded.error)));
    return total;
}

void SendReceiptMails(QWidget* parent, AppContext& ctx, const QString& title, ReceiptMails mails)
{
    if (mails.documents.isEmpty()) {
        MessageService::information(parent, QString::fromUtf8("Aucune quittance ni aucun reçu "
                                                              "à envoyer."));
        return;
    }
    // Works on the list inside `mails`, which is then both sent and recorded.
    if (!AskMailAddresses(parent, title, &mails.documents))
        return;
    const MailRunTally tally = SendDocumentsByMail(parent, ctx, mails.documents);
    // Given once made: a mail that did not go is sent again from the
    // journal as it was, the same document of the same day.
    QString failure;
    if (!RecordMailedDocuments(mails, tally.notedDocuments, ctx.clock.today(), &failure))
        MessageService::exclamation(parent, failure);
}

} // namespace pv
