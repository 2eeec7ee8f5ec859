#pragma once

// The receipt of a part payment, "RECU.RPT": one page per receipt that the
// plan of the print (receipts/ReceiptDocuments.h) gives a reçu. It says what
// was received, the months it pays with what each still owes once it is set,
// and what went to the account's credit; it never certifies a period paid.
// Receipts without any document are left out without a word: the quittance
// report of the same print tells them.

#include "browse/ReportEngine.h"

#include <memory>

namespace pv {

struct DocumentPlan;

ReportDefinition RecuReport(std::shared_ptr<const DocumentPlan> plan);

} // namespace pv
