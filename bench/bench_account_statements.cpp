#include "Bench.h"
#include "JournalFill.h"

#include "browse/ReportEngine.h"
#include "receipts/AccountStatementSelection.h"
#include "receipts/RentCycleReports.h"
#include "store/DataDir.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kTenants = 2000;

// PV_BENCH_LINES lowers the number of lines for a quick look or a profile.
int lineCount()
{
    const int asked = qEnvironmentVariableIntValue("PV_BENCH_LINES");
    return asked > 0 ? asked : 1'000'000;
}

// Ten years of a managing agent's journal, none of it matched, and the
// statement of every tenant written to one PDF file: time, pages and the
// peak memory of the run.
void accountStatements()
{
    QTemporaryDir dir;
    const QString previous = pv::DataDir::path();
    pv::DataDir::use(dir.path());
    const int lines = lineCount();
    if (!pvbench::FillJournal(kTenants, lines, false)) {
        std::printf("BENCH account_statements_pdf failed: the journal cannot be filled\n");
        return;
    }
    pv::ReportRequest request;
    request.report = pv::AccountStatementReport();
    request.dataFile = QStringLiteral("RECETTES.MDB");
    request.selectionFormula = pv::UnmatchedLinesFormula(std::nullopt);
    pvbench::resetPeakMemory();
    QElapsedTimer timer;
    timer.start();
    const pv::PreparedReport prepared = pv::PrepareReport(request);
    QString error = prepared.error;
    const int pages =
        prepared.ok ? pv::WriteReportPdf(prepared.document, dir.filePath("report.pdf"), &error)
                    : -1;
    const qint64 ms = timer.elapsed();
    const long peakKb = pvbench::peakMemoryKb();
    if (pages < 0)
        std::printf("BENCH account_statements_pdf failed: %s\n", qPrintable(error));
    else
        std::printf("BENCH account_statements_pdf lines=%d pages=%d ms=%lld pages_per_s=%.1f "
                    "peak_mb=%.0f\n",
                    lines, pages, static_cast<long long>(ms), ms > 0 ? pages * 1000.0 / ms : 0.0,
                    peakKb / 1024.0);
    std::fflush(stdout);
    pv::DataDir::use(previous);
}

const pvbench::Register reg("account_statements_pdf", accountStatements);

} // namespace
