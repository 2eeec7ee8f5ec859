#pragma once

// "DEPENSE1.RPT": the works and maintenance expenses of a year, with their
// provider, invoice, amounts before and after TVA, and the totals of the
// deductible and the other expenses.

#include "browse/ReportEngine.h"
#include "browse/SelectionFormula.h"

namespace pv {

const ReportDefinition& ExpenseListReport();

// One line an expense in period and lot order; HT is the amount as stored,
// TTC the amount plus its TVA; totals for the deductible expenses, the others
// and all of them, in euros.
QVariantMap ShapeExpenseList(const ReportRows& rows);

// "{depenses.CODE} in 'FROM' to 'TO' And {depenses.ANNEE} = Y", followed by
// " And {depenses.DEDUCTIBLE} = True" for the deductible expenses only.
QString ExpenseListFormula(const LotCodeRange& lots, int year, bool deductibleOnly);

ReportRequest ExpenseListRequest(const QString& database, const LotCodeRange& lots, int year,
                                 bool deductibleOnly);

} // namespace pv
