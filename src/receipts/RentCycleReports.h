#pragma once

// The two reports of the tenant accounts, both on `journal`, one tenant (lot
// and name) a page or more: the letter that tells a tenant what is due for
// the month ("APPEL.RPT") and the account statement ("COMPTE.RPT").

#include "browse/ReportEngine.h"

namespace pv {

// "APPEL.RPT": an "avis d'échéance" per tenant of the forecast lines selected:
// landlord, tenant, lot address, the month, each amount due and the total.
const ReportDefinition& ForecastLetterReport();
QVariantMap ShapeForecastLetters(const ReportRows& rows);

// "COMPTE.RPT": the lines selected of each tenant with their period, date,
// libellé and both amounts, then the totals due, received and the balance.
const ReportDefinition& AccountStatementReport();
QVariantMap ShapeAccountStatements(const ReportRows& rows);

// The unmatched lines of one tenant's account, to the printer, one copy.
ReportRequest AccountStatementRequest(const QString& lotCode, const QString& tenant30);

} // namespace pv
