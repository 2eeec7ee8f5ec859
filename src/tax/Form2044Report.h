#pragma once

// The property-income return as printed (DECL2044.RPT) and as a table for the
// exports: each line of form 2044 per property and in total, the result
// with the boxes of the main return, the deficits carried forward and the
// micro-foncier regime beside the real one.

#include "browse/ReportEngine.h"
#include "browse/TableExport.h"
#include "tax/Form2044.h"

#include <QString>

namespace pv {

// An amount as the main return takes it: whole euros, to the nearest, a
// half away from zero (1 234,50 gives 1 235).
qint64 RoundedEuros(Money amount);
// The same as text: "1 235".
QString WholeEuros(Money amount);

// A box of the main return (n° 2042) the user copies the result into.
struct Box
{
    const char* code; // "4BA"
    QString label;
    Money amount;
};
// 4BA (income), 4BB (deficit against property income), 4BC (against total
// income) and 4BD (earlier deficits not yet used).
QList<Box> Boxes(const ReturnResult& result);

// What the statement says, in French, of the choice between the regimes.
QString MicroConclusion(const MicroComparison& micro);

// The statement's rows, one per thing printed, each with its "genre": the
// owner ("entete"), each property ("bien") followed by its lines ("ligne"),
// the totals ("total", then their lines), the result ("resultat"), the
// boxes ("case"), the deficits carried forward ("report", "reports") and the
// comparison ("micro"), with notes ("note").
ReportRows Form2044Rows(const Form2044Return& ret);
// The rows made into the template's data.
QVariantMap ShapeForm2044(const ReportRows& rows);
// DECL2044.RPT: no table, its rows are the statement's.
const ReportDefinition& Form2044Report();

// The lines table as the exports write it (CSV or XLSX): a line of the form
// a row, a property a column, then the total; under the rows, the boxes of
// the main return in whole euros. The table reads `ret`: it must not outlive
// it.
ExportTable Form2044ExportTable(const Form2044Return& ret);

} // namespace pv
