/*
 * Times the deletion of a single receipt from a table of 200,000, through the program's database
 * layer and through plain SQLite. receiptDelete alternates the two sides on one file, with
 * separate keys, and reports the medians along with the largest memory growth seen during one of
 * our deletions. Opening the file and committing are part of each measured time.
 */
#include "Bench.h"
#include "RawFill.h"
#include "ReceiptsFile.h"

#include "store/DataDir.h"
#include "store/Database.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRows = 200000;
constexpr int kDeletes = 15; // each side, alternating; the median is reported

// One receipt deleted as the receipt screens do it: the table opened through
// the adapter, the receipt sought by its key, deleted, in one transaction.
double deleteOurs(qint64 key)
{
    QElapsedTimer t;
    t.start();
    pv::DbError e;
    auto db = pv::Database::open(QStringLiteral("RECETTES.MDB"), &e);
    if (!db)
        return -1;
    pv::Database::Transaction tr(*db);
    auto rs = db->openTable(QStringLiteral("recettes"), &e);
    // The tests run left to right and stop at the first failure, so the commit is reached only
    // once the receipt has been found and deleted.
    if (!rs || !rs->setIndex(QStringLiteral("Icleunik")) || !rs->seek(QStringLiteral("="), {key}) ||
        !rs->deleteCurrent(&e) || !tr.commit(&e)) {
        std::fprintf(stderr, "receipt_delete: %s\n", qPrintable(e.text));
        return -1;
    }
    return double(t.nsecsElapsed()) / 1e6;
}

double deleteBaseline(qint64 key)
{
    QElapsedTimer t;
    t.start();
    sqlite3* db = pvbench::OpenRecettes(SQLITE_OPEN_READWRITE);
    if (!db)
        return -1;
    sqlite3_stmt* s = nullptr;
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db, "DELETE FROM recettes WHERE cleunik = ?", -1, &s, nullptr);
    sqlite3_bind_int64(s, 1, key);
    // A DELETE that matches nothing also ends with SQLITE_DONE, so the change count is what proves
    // that the key existed.
    const bool ok = sqlite3_step(s) == SQLITE_DONE && sqlite3_changes(db) == 1;
    sqlite3_finalize(s);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ok ? double(t.nsecsElapsed()) / 1e6 : -1;
}

double median(std::vector<double> v)
{
    // A single failed run, marked by a negative time, voids the whole series. Otherwise the
    // fifteen times give the eighth smallest.
    if (v.empty() || *std::min_element(v.begin(), v.end()) < 0)
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void receiptDelete()
{
    QTemporaryDir dir;
    const QString previous = pv::DataDir::path();
    pv::DataDir::use(dir.path());
    std::vector<double> ours, baseline;
    long memoryKb = -1;
    if (pvbench::FillReceipts(kRows)) {
        // Uses the last key, which the loop never reaches.
        deleteBaseline(kRows); // warms the file cache for both sides
        for (int i = 0; i < kDeletes; ++i) {
            // Keys spread over the table, none deleted twice.
            const qint64 key = 1 + qint64(i) * (kRows / (2 * kDeletes + 1));
            baseline.push_back(deleteBaseline(key));
            const long before = pvbench::currentMemoryKb();
            // The peak is reset just before our deletion, so that the fill and the baseline do not
            // count in it.
            pvbench::resetPeakMemory();
            ours.push_back(deleteOurs(key + kRows / (4 * kDeletes + 2)));
            memoryKb = std::max(memoryKb, pvbench::peakMemoryKb() - before);
        }
    }
    pv::DataDir::use(previous);
    pvbench::report("receipt_delete rows=200000", median(ours), median(baseline),
                    QStringLiteral("mem_kb=%1").arg(memoryKb));
}

const pvbench::Register reg("receipt_delete", receiptDelete);

} // namespace
