#pragma once

#include "browse/ReportEngine.h"

class QWidget;

namespace pv {

// Prints the documents of the receipts `quittances` selects (a request of
// QuittanceReport(): its formula, copies and destination): a quittance for
// each receipt whose period is paid in full, a reçu for the others, planned
// by receipts/ReceiptDocuments.h; then notes in GESTION.MDB each document
// printed for the first time. A receipt without any document is told as the
// quittance report tells it. The result is that of the runs together: the
// pages of both, the first failure; a document that could not be noted is
// said here (the print itself went through).
ReportResult PrintReceiptDocuments(const ReportRequest& quittances, QWidget* parent);

} // namespace pv
