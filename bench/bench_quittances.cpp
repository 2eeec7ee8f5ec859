#include "Bench.h"

#include "browse/ReportEngine.h"
#include "receipts/QuittanceReport.h"
#include "receipts/ReceiptListReports.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Renders the rows to one PDF file and prints the time, the pages and the
// peak memory of the run.
void benchReportPdf(const char* name, const pv::ReportDefinition& report, pv::ReportRows rows)
{
    QTemporaryDir dir;
    pvbench::resetPeakMemory();
    QElapsedTimer timer;
    timer.start();
    const pv::PreparedReport prepared = pv::PrepareReportFromRows(report, std::move(rows));
    QString error;
    const int pages = prepared.ok
                          ? pv::WriteReportPdf(prepared.document,
                                               dir.filePath(QStringLiteral("report.pdf")), &error)
                          : -1;
    const qint64 ms = timer.elapsed();
    const long peakKb = pvbench::peakMemoryKb();
    if (pages < 0) {
        std::printf("BENCH %s failed: %s\n", name,
                    qPrintable(prepared.ok ? error : prepared.error));
        return;
    }
    std::printf("BENCH %s pages=%d ms=%lld pages_per_s=%.1f peak_mb=%.0f\n", name, pages,
                static_cast<long long>(ms), ms > 0 ? pages * 1000.0 / ms : 0.0, peakKb / 1024.0);
}

// Receipts of one year, in the order of the months.
pv::ReportRows receiptRows(int count)
{
    pv::ReportRows rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        rows << QVariantMap{
            {QStringLiteral("cleunik"), i + 1},
            {QStringLiteral("code"), QStringLiteral("A%1").arg(i % 1000, 3, 10, QLatin1Char('0'))},
            {QStringLiteral("annee"), 1997},
            {QStringLiteral("mois"), 1 + i * 12 / count},
            {QStringLiteral("occupant"), QStringLiteral("LOCATAIRE %1").arg(i)},
            {QStringLiteral("loyer"), 2500.0 + i},
            {QStringLiteral("droit_bail"), i % 3 ? 62.5 : 0.0},
            {QStringLiteral("prov_charges"), 150.0},
            {QStringLiteral("divers"), i % 5 ? 0.0 : -12.3},
            {QStringLiteral("honoraires"), 180.0},
            {QStringLiteral("tva"), 36.0},
            {QStringLiteral("adr1"), QStringLiteral("%1 rue des Lilas").arg(i)},
            {QStringLiteral("adr2"), QStringLiteral("Bâtiment B")},
            {QStringLiteral("ville"), QStringLiteral("69003 LYON")},
            {QStringLiteral("prop_nom"), QStringLiteral("PROPRIETAIRE %1").arg(i % 40)},
            {QStringLiteral("prop_adr1"), QStringLiteral("3 place Bellecour")},
            {QStringLiteral("prop_adr2"), QStringLiteral(" ")},
            {QStringLiteral("prop_ville"), QStringLiteral("69002 LYON")},
        };
    }
    return rows;
}

// 10,000 rent receipts rendered to one PDF file (the bench program made the
// GUI application that text layout needs), with the peak memory of the run.
void benchQuittances()
{
    benchReportPdf("quittances_pdf", pv::QuittanceReport(), receiptRows(10000));
}

// The receipts listed by month: one long table over a hundred pages, its
// header on each.
void benchReceiptList()
{
    benchReportPdf("receipt_list_long_pdf", pv::ReceiptsByMonthReport(), receiptRows(4000));
}

const pvbench::Register reg("quittances_pdf", benchQuittances);
const pvbench::Register regList("receipt_list_long_pdf", benchReceiptList);

} // namespace
