/*
 * Times the writing of one receipt list to PDF from two versions of the same HTML that differ only
 * in how the table's borders are made. The rows are built in memory, shaped by the report
 * definition and rendered once through its template; the second version is a text replacement on
 * that result, so neither time includes the rendering. The page counts are reported beside the
 * times, so that a difference in layout shows.
 */
#include "Bench.h"

#include "browse/ReportEngine.h"
#include "browse/ReportTemplate.h"
#include "receipts/ReceiptListReports.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// A year of receipts of 250 lots listed by month to one PDF file. The
// baseline is the same list drawn with collapsed cell borders, which the
// text layout computes cell by cell against every neighbour.
constexpr int kLots = 250;

pv::ReportRows yearOfReceipts()
{
    pv::ReportRows rows;
    rows.reserve(kLots * 12);
    // Months outside, lots inside, so the rows are already in month order. Lot 47 gets the letter
    // 47 / 20 = 2, C, and the number 47 % 20 = 7, hence the code C007.
    for (int month = 1; month <= 12; ++month)
        for (int lot = 0; lot < kLots; ++lot)
            rows << QVariantMap{
                {QStringLiteral("code"), QStringLiteral("%1%2")
                                             .arg(QChar(u'A' + lot / 20))
                                             .arg(lot % 20, 3, 10, QLatin1Char('0'))},
                {QStringLiteral("annee"), 2020},
                {QStringLiteral("mois"), month},
                {QStringLiteral("occupant"), QStringLiteral("LOCATAIRE %1").arg(lot)},
                {QStringLiteral("loyer"), 500.0 + lot},
                {QStringLiteral("droit_bail"), lot % 3 ? 12.5 : 0.0},
                {QStringLiteral("prov_charges"), 75.0},
                {QStringLiteral("divers"), lot % 5 ? 0.0 : -12.25},
                {QStringLiteral("honoraires"), 25.0},
                {QStringLiteral("tva"), 5.0},
            };
    return rows;
}

// Gives back the milliseconds whatever the outcome; a caller learns of a failure from the page
// count, as the error text stays here.
double writePdf(const pv::ReportDocument& doc, const QString& path, int* pages)
{
    QElapsedTimer t;
    t.start();
    QString error;
    *pages = pv::WriteReportPdf(doc, path, &error);
    return double(t.nsecsElapsed()) / 1e6;
}

void benchReceiptList()
{
    QTemporaryDir dir;
    const pv::ReportDefinition& report = pv::ReceiptsByMonthReport();
    QString templateText, html, error;
    // The rendering runs only once the template is loaded, and either step leaves its message in
    // the same error.
    if (!pv::LoadReportTemplate(report.fileName, &templateText, &error) ||
        !pv::RenderReportHtml(report.fileName, templateText, report.shape(yearOfReceipts()), &html,
                              &error)) {
        std::printf("BENCH receipt_list_pdf failed: %s\n", qPrintable(error));
        return;
    }
    QString collapsed = html;
    // The search text has to match the table's attributes in the rendered HTML character for
    // character. Without a match replace() changes nothing, and both sides would draw the same
    // table.
    collapsed.replace(
        QStringLiteral(R"(border="0" cellspacing="1" cellpadding="2" bgcolor="#aaaaaa")"),
        QStringLiteral(R"(border="1" cellspacing="0" cellpadding="2" )"
                       R"(style="border-collapse: collapse; border-color: #aaaaaa;")"));
    int pages = 0, basePages = 0;
    // The document is built as an argument, before writePdf starts its timer, so the time covers
    // the writing only.
    const double ours = writePdf(pv::ReportDocument::fromHtml(report.fileName, html),
                                 dir.filePath(QStringLiteral("a.pdf")), &pages);
    const double baseline = writePdf(pv::ReportDocument::fromHtml(report.fileName, collapsed),
                                     dir.filePath(QStringLiteral("b.pdf")), &basePages);
    pvbench::report("receipt_list_pdf receipts=3000", pages > 0 ? ours : -1, baseline,
                    QStringLiteral("pages=%1 baseline_pages=%2").arg(pages).arg(basePages));
}

const pvbench::Register reg("receipt_list_pdf", benchReceiptList);

} // namespace
