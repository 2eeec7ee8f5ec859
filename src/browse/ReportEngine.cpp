#include "browse/ReportEngine.h"

#include "browse/ReportLimits.h"
#include "browse/ReportTemplate.h"

namespace pv {

namespace {

const ReportDefinition* definition(const QString& reportFile, QString* error)
{
    const ReportDefinition* def = FindReportDefinition(reportFile);
    if (!def)
        *error = QStringLiteral("L'état %1 n'existe pas dans ce programme").arg(reportFile);
    return def;
}

} // namespace

PreparedReport PrepareReportFromRows(const QString& reportFile, const ReportRows& rows)
{
    PreparedReport out;
    const ReportDefinition* def = definition(reportFile, &out.error);
    if (!def)
        return out;
    QString templateText;
    if (!LoadReportTemplate(def->fileName, &templateText, &out.error))
        return out;
    QString html;
    if (!RenderReportHtml(def->fileName, templateText, def->shape(rows), &html, &out.error))
        return out;
    out.document = ReportDocument::fromHtml(def->fileName, html);
    if (!out.document.fault().isEmpty()) {
        out.error = ReportFault(def->fileName, out.document.fault());
        return out;
    }
    out.ok = true;
    return out;
}

PreparedReport PrepareReport(const ReportRequest& request)
{
    PreparedReport out;
    const ReportDefinition* def = definition(request.reportFile, &out.error);
    if (!def)
        return out;
    ReportRows rows;
    if (!FetchReportRows(request.dataFile, def->table, request.selectionFormula, def->orderBy, &rows,
                         &out.error))
        return out;
    return PrepareReportFromRows(def->fileName, rows);
}

} // namespace pv
