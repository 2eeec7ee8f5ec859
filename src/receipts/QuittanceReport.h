#pragma once

// The rent receipt "QUITTANC.RPT": one page per `recettes` row.

#include "browse/ReportEngine.h"
#include "browse/SelectionFormula.h"

#include <optional>

namespace pv {

const ReportDefinition& QuittanceReport();

// The rows as the template lays them out: the tenant's sums only (the agent's
// fees and their TVA are not the tenant's business), texts formatted the
// French way, the issue date today.
QVariantMap ShapeQuittances(const ReportRows& rows);

// The rent receipt of one stored receipt, to the printer.
ReportRequest QuittanceRequest(qint64 receiptKey, int copies);

// The receipts of a month: "{recettes.ANNEE} = Y And {recettes.MOIS} = M",
// every lot; with a lot, "{recettes.CODE} in 'code' to 'code' And ..." first.
QString MonthQuittancesFormula(int year, int month,
                               const std::optional<QString>& lotCode = std::nullopt);
// Their rent receipts on RECETTES.MDB, to the printer.
ReportRequest MonthQuittancesRequest(int year, int month, const std::optional<QString>& lotCode,
                                     int copies);

} // namespace pv
