#pragma once

// The rent receipt "QUITTANC.RPT": one page per `recettes` row.

#include "browse/ReportEngine.h"

namespace pv {

const ReportDefinition& QuittanceReport();

// The rows as the template lays them out: the tenant's sums only (the agent's
// fees and their TVA are not the tenant's business), texts formatted the
// French way, the issue date today.
QVariantMap ShapeQuittances(const ReportRows& rows);

// The rent receipt of one stored receipt, to the printer.
ReportRequest QuittanceRequest(qint64 receiptKey, int copies);

} // namespace pv
