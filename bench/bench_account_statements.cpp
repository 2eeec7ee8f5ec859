/*
 * Measures how long it takes to prepare and write one PDF from a wholly unmatched journal, and the
 * peak memory used. The journal is filled in a temporary data directory, then a single clock
 * covers PrepareReport and WriteReportPdf. StageTimes is handed to both and notes on that clock
 * when printing starts, which splits the total into reading, counting and printing. The line is
 * printed directly instead of through report, as there is no baseline.
 */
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

// When each stage of the run began.
class StageTimes : public pv::ReportProgress
{
public:
    explicit StageTimes(const QElapsedTimer& clock) : m_clock(clock) {}
    bool step(pv::ReportStage stage, qint64, qint64) override
    {
        // Only the first call of a stage is kept, -1 marking a stage not yet begun. A stage other
        // than Counting or Printing counts as reading.
        qint64& began = stage == pv::ReportStage::Counting   ? counting
                        : stage == pv::ReportStage::Printing ? printing
                                                             : reading;
        if (began < 0)
            began = m_clock.elapsed();
        return true;
    }
    qint64 reading = -1, counting = -1, printing = -1;

private:
    // Held by reference: the timer must outlive this object and be started before the first step.
    const QElapsedTimer& m_clock;
};

// PV_BENCH_LINES lowers the number of lines for a quick look or a profile.
int lineCount()
{
    // An unset or non-numeric variable reads as 0 and, like a negative number, gives the default.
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
    // Done after the fill, whose memory would otherwise count in the peak.
    pvbench::resetPeakMemory();
    QElapsedTimer timer;
    timer.start();
    StageTimes stages(timer);
    const pv::PreparedReport prepared = pv::PrepareReport(request, &stages);
    const qint64 prepareMs = timer.elapsed();
    QString error = prepared.error;
    pv::ReportPrintOptions options;
    options.progress = &stages;
    const int pages = prepared.ok ? pv::WriteReportPdf(prepared.document,
                                                       dir.filePath(QStringLiteral("report.pdf")),
                                                       options, &error)
                                  : -1;
    const qint64 ms = timer.elapsed();
    const long peakKb = pvbench::peakMemoryKb();
    // With 4000 ms to prepare, printing begun at 4500 and 9500 in all, the line shows read_ms
    // 4000, count_ms 500 and print_ms 5000.
    if (pages < 0)
        std::printf("BENCH account_statements_pdf failed: %s\n", qPrintable(error));
    else
        std::printf("BENCH account_statements_pdf lines=%d pages=%d ms=%lld pages_per_s=%.1f "
                    "peak_mb=%.0f read_ms=%lld count_ms=%lld print_ms=%lld\n",
                    lines, pages, static_cast<long long>(ms), ms > 0 ? pages * 1000.0 / ms : 0.0,
                    peakKb / 1024.0, static_cast<long long>(prepareMs),
                    static_cast<long long>(stages.printing - prepareMs),
                    static_cast<long long>(ms - stages.printing));
    std::fflush(stdout);
    pv::DataDir::use(previous);
}

const pvbench::Register reg("account_statements_pdf", accountStatements);

} // namespace
