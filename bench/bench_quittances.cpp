#include "Bench.h"

#include "browse/ReportEngine.h"
#include "receipts/QuittanceReport.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// 10,000 rent receipts rendered to one PDF file (the bench program made the
// GUI application that text layout needs), with the peak memory of the run.
void benchQuittances()
{
    constexpr int kReceipts = 10000;
    pv::ReportRows rows;
    rows.reserve(kReceipts);
    for (int i = 0; i < kReceipts; ++i) {
        rows << QVariantMap{
            {"cleunik", i + 1},
            {"code", QStringLiteral("A%1").arg(i % 1000, 3, 10, QLatin1Char('0'))},
            {"annee", 1997},
            {"mois", 1 + i % 12},
            {"occupant", QStringLiteral("LOCATAIRE %1").arg(i)},
            {"loyer", 2500.0 + i},
            {"droit_bail", i % 3 ? 62.5 : 0.0},
            {"prov_charges", 150.0},
            {"divers", i % 5 ? 0.0 : -12.3},
            {"adr1", QStringLiteral("%1 rue des Lilas").arg(i)},
            {"adr2", QStringLiteral("Bâtiment B")},
            {"ville", QStringLiteral("69003 LYON")},
            {"prop_nom", QStringLiteral("PROPRIETAIRE %1").arg(i % 40)},
            {"prop_adr1", QStringLiteral("3 place Bellecour")},
            {"prop_adr2", QStringLiteral(" ")},
            {"prop_ville", QStringLiteral("69002 LYON")},
        };
    }

    QTemporaryDir dir;
    pvbench::resetPeakMemory();
    QElapsedTimer timer;
    timer.start();
    const pv::PreparedReport prepared =
        pv::PrepareReportFromRows(pv::QuittanceReport(), std::move(rows));
    QString error;
    const int pages =
        prepared.ok ? pv::WriteReportPdf(prepared.document, dir.filePath("quittances.pdf"), &error)
                    : -1;
    const qint64 ms = timer.elapsed();
    const long peakKb = pvbench::peakMemoryKb();
    if (pages < 0) {
        std::printf("BENCH quittances_pdf failed: %s\n",
                    qPrintable(prepared.ok ? error : prepared.error));
        return;
    }
    std::printf("BENCH quittances_pdf pages=%d ms=%lld pages_per_s=%.1f peak_mb=%.0f\n", pages,
                static_cast<long long>(ms), ms > 0 ? pages * 1000.0 / ms : 0.0, peakKb / 1024.0);
}

const pvbench::Register reg("quittances_pdf", benchQuittances);

} // namespace
