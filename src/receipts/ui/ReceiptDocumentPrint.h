#pragma once

#include "browse/ReportEngine.h"
#include "receipts/ReceiptMails.h"

class QWidget;

namespace pv {

struct AppContext;

// Prints the documents of the receipts `quittances` selects (a request of
// QuittanceReport(): its formula, copies and destination): a quittance for
// each receipt whose period is paid in full, a reçu for the others, planned
// by receipts/ReceiptDocuments.h; then notes in GESTION.MDB each document
// printed for the first time. A receipt without any document is told as the
// quittance report tells it. The result is that of the runs together: the
// pages of both, the first failure; a document that could not be noted is
// said here (the print itself went through).
ReportResult PrintReceiptDocuments(const ReportRequest& quittances, QWidget* parent);

// The same documents sent by e-mail instead (`title` the address boxes'),
// each to the address the user gives for its tenant; those made into a mail
// (sent, or kept in the journal to be sent again as they are) are noted in
// GESTION.MDB as given, as a print notes them.
void SendReceiptMails(QWidget* parent, AppContext& ctx, const QString& title, ReceiptMails mails);

} // namespace pv
