/*
 * Times the fetch of one tenant's unmatched journal lines out of a million, against the same lines
 * read through the SQLite C API. accountStatementOne fills a temporary data directory, then for
 * each of nine tenants runs baseline and ours on one shared request and compares their row counts.
 * A mismatch in one run turns the reported time of ours into -1, so a wrong result cannot pass for
 * a fast one.
 */
#include "Bench.h"
#include "JournalFill.h"
#include "RawFill.h"

#include "browse/ReportFetch.h"
#include "receipts/RentCycleReports.h"
#include "store/DataDir.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kTenants = 2000;
constexpr int kLinesPerTenant = 500; // 1,000,000 lines
constexpr int kRuns = 9;             // each side, alternating; the medians are reported

// Volatile, so the compiler must keep the sums written here and cannot drop the column reads
// behind them.
volatile double g_sink = 0;

// The lines one tenant's statement prints, as the report fetches them: its
// selection formula made a WHERE with bound values, every field of every line
// read.
double ours(const pv::ReportRequest& request, int* rows)
{
    QElapsedTimer t;
    t.start();
    pv::ReportRows lines;
    QString error;
    if (!pv::FetchReportRows(request.dataFile, request.report.table, request.selectionFormula,
                             request.report.orderBy, &lines, &error)) {
        std::fprintf(stderr, "account_statement_one: %s\n", qPrintable(error));
        return -1;
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    *rows = int(lines.size());
    return ms;
}

// The same lines through the C API, by plain equalities on the lot's index.
double baseline(const pv::ReportRequest& request, const QByteArray& code, const QByteArray& tenant,
                int* rows)
{
    QElapsedTimer t;
    t.start();
    // Opening the file and preparing the statement both fall inside the timed part.
    sqlite3* db = pvbench::OpenRecettes(SQLITE_OPEN_READONLY);
    if (!db)
        return -1;
    const QByteArray sql = "SELECT * FROM journal WHERE code = ? AND pointage = 0 AND nomlocat = ? "
                           "ORDER BY " +
                           request.report.orderBy.toUtf8();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    // JournalLotCode gives four characters and JournalTenantName is already padded, so both equal
    // the stored texts. The arrays are the caller's and outlive the statement.
    sqlite3_bind_text(st, 1, code.constData(), int(code.size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 2, tenant.constData(), int(tenant.size()), SQLITE_STATIC);
    double sum = 0;
    qsizetype bytes = 0;
    int n = 0;
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++n;
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                bytes += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) != nullptr);
            else
                sum += sqlite3_column_double(st, c);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    g_sink = sum + double(bytes);
    *rows = n;
    return ms;
}

void accountStatementOne()
{
    QTemporaryDir dir;
    const QString previous = pv::DataDir::path();
    pv::DataDir::use(dir.path());
    std::vector<double> o, b;
    // Unequal starting values, so that two sides which never set a count do not compare equal.
    int oursRows = -1, baseRows = -2;
    bool same = true;
    if (pvbench::FillJournal(kTenants, kTenants * kLinesPerTenant, true)) {
        // 97 and 1,000 share no factor, so the nine tenants all differ: 0, 194, 388 and so on up
        // to 1552. Doubling keeps them even, the tenants whose 500 lines all have pointage 0.
        for (int i = 0; i < kRuns; ++i) {
            // A different never-matched tenant each time, so no run finds its pages warm.
            const int tenant = 2 * (i * 97 % (kTenants / 2));
            const QString code = pvbench::JournalLotCode(tenant);
            const QString name = pvbench::JournalTenantName(tenant);
            const pv::ReportRequest request = pv::AccountStatementRequest(code, name);
            b.push_back(baseline(request, code.toUtf8(), name.toUtf8(), &baseRows));
            o.push_back(ours(request, &oursRows));
            same = same && oursRows == baseRows && oursRows == kLinesPerTenant;
        }
    }
    // The earlier data directory comes back before `dir` deletes the temporary one on return.
    pv::DataDir::use(previous);
    pvbench::report("account_statement_one lines=1000000", same ? pvbench::median(o) : -1,
                    pvbench::median(b), QStringLiteral("rows=%1").arg(oursRows));
}

const pvbench::Register reg("account_statement_one", accountStatementOne);

} // namespace
