/*
 * Takes a report from its rows to a document ready to print. PrepareReport fetches the rows and
 * passes them to PrepareReportFromRows, which shapes them, fills the gaps from the form's choices,
 * renders the template and cuts the HTML into sections. A failing step returns early with `ok`
 * still false and its error text.
 */
#include "browse/ReportEngine.h"

#include "browse/ReportFetch.h"
#include "browse/ReportLimits.h"
#include "browse/ReportTemplate.h"

namespace pv {

PreparedReport PrepareReportFromRows(const ReportDefinition& report, ReportRows rows,
                                     const QVariantMap& chosen)
{
    PreparedReport out;
    // Taken before the rows are cleared, and kept in the result even when a later step fails.
    if (report.notice)
        out.notice = report.notice(rows);
    QString templateText;
    if (!LoadReportTemplate(report.fileName, &templateText, &out.error))
        return out;
    QVariantMap shaped = report.shape(rows);
    rows.clear(); // shaped, the rows are no longer needed
    for (auto it = chosen.begin(); it != chosen.end(); ++it) {
        const QVariant& value = shaped.value(it.key());
        // A list reads as an empty string, so the second test keeps a filled list from being
        // replaced. A key the shaping did not set counts as empty too.
        if (value.toString().isEmpty() && value.toList().isEmpty())
            shaped.insert(it.key(), it.value());
    }
    QString html;
    if (!RenderReportHtml(report.fileName, templateText, std::move(shaped), &html, &out.error))
        return out;
    out.document = ReportDocument::fromHtml(report.fileName, std::move(html));
    if (!out.document.fault().isEmpty()) {
        out.error = ReportFault(report.fileName, out.document.fault());
        return out;
    }
    out.ok = true;
    return out;
}

PreparedReport PrepareReport(const ReportRequest& request)
{
    const ReportDefinition& report = request.report;
    ReportRows rows;
    PreparedReport out;
    if (!FetchReportRows(request.dataFile, report.table, request.selectionFormula, report.orderBy,
                         &rows, &out.error))
        return out;
    // Moved rather than copied: a second holder of the rows would keep their memory alive past the
    // clear() after shaping.
    return PrepareReportFromRows(report, std::move(rows), request.chosen);
}

} // namespace pv
