#pragma once

// The lists of a year's receipts: "RECETTE1.RPT" by month, "RECETTE2.RPT" by
// lot, each with the totals of its groups and of the year.

#include "browse/ReportEngine.h"
#include "browse/SelectionFormula.h"

namespace pv {

const ReportDefinition& ReceiptsByMonthReport();
const ReportDefinition& ReceiptsByLotReport();

// One group a month (a lot), its receipts in lot (month) order, the sums of
// each amount for the group and for the whole list, texts in euros. The
// total received is what the tenant paid: rent, lease duty, provisions and
// miscellaneous amount; the fees and their TVA are listed as stored.
QVariantMap ShapeReceiptsByMonth(const ReportRows& rows);
QVariantMap ShapeReceiptsByLot(const ReportRows& rows);

// "{recettes.CODE} in 'FROM' to 'TO' And {recettes.ANNEE} = Y".
QString ReceiptListFormula(const LotCodeRange& lots, int year);

// The list of the receipts of `lots` in `year` from `database` (the live or
// the archive file), by month or by lot.
ReportRequest ReceiptListRequest(const QString& database, const LotCodeRange& lots, int year,
                                 bool byLot);

} // namespace pv
