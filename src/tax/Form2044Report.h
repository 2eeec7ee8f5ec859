#pragma once

// The property-income return as printed (DECL2044.RPT) and as a table for a
// spreadsheet: each line of form 2044 per property and in total, the result
// with the boxes of the main return, the deficits carried forward and the
// micro-foncier regime beside the real one.

#include "browse/ReportEngine.h"
#include "tax/Form2044.h"

#include <QByteArray>
#include <QString>

namespace pv {

// An amount as the main return takes it: whole euros, to the nearest
// (a half up), "1 235".
QString WholeEuros(qint64 cents);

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

// The lines table for a spreadsheet: a line of the form a row, a property a
// column, then the total; below, the boxes of the main return. UTF-8 with
// its byte-order mark, semicolons, decimal commas, CR LF: as a French
// spreadsheet opens it.
QByteArray Form2044Csv(const Form2044Return& ret);
// Written atomically to `path`; false with a French reason.
bool WriteForm2044Csv(const QString& path, const Form2044Return& ret, QString* error);

} // namespace pv
