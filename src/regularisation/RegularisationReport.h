#pragma once

// The statement of the regularisation of charges "REGULCHG.RPT", one tenant
// a page: the period, each kind of charge with the building's total, the key
// and the lot's shares, the lot's total and the tenant's part by his days of
// occupancy, the provisions he paid and the balance; that the documents can
// be consulted for six months; the date, one month ahead, before which
// nothing is asked (law of 6 July 1989, art. 23).

#include "browse/ReportEngine.h"
#include "entries/JournalLot.h"
#include "regularisation/Regularisation.h"

#include <QDate>

namespace pv {

// The statements are made by the program: their rows are those of
// StatementRow, one per tenant, not a table's.
const ReportDefinition& RegularisationStatementReport();

// The row of one tenant's statement (never the vacancy's), made on `today`.
QVariantMap StatementRow(const LotRegularisation& lot, const OccupantResult& tenant,
                         const JournalLot& parties, const QDate& today);

// The date before which the balance is not asked: one month after the statement.
QDate BalanceAskedFrom(const QDate& statementDate);
// A regularisation made after the end of the year following the one of the
// charges lets the tenant pay a balance due in twelve monthly parts.
bool AllowsTwelveParts(int year, const QDate& statementDate);

QVariantMap ShapeRegularisationStatements(const ReportRows& rows);

} // namespace pv
