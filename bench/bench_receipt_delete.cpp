#include "Bench.h"
#include "JournalFill.h"
#include "RawFill.h"
#include "ReceiptsFile.h"

#include "receipts/ReceiptEntry.h"
#include "store/DataDir.h"
#include "store/Database.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A managing agent's ten years: 2,000 lots, their receipts and their accounts.
constexpr int kReceipts = 240000;
constexpr int kTenants = 2000;
constexpr int kLinesPerTenant = 500; // 1,000,000 journal lines
constexpr int kDeletes = 15;         // each side, alternating; the median is reported

// One receipt deleted as the grid deletes it: the file opened, the receipt's
// cancellation lines written into the tenant account, the receipt deleted,
// in one transaction.
double deleteOurs(qint64 key)
{
    QElapsedTimer t;
    t.start();
    pv::DbError e;
    auto db = pv::Database::open(QStringLiteral("RECETTES.MDB"), &e);
    if (!db)
        return -1;
    const pv::SaveOutcome outcome = pv::DeleteReceipt(*db, QStringLiteral("recettes"), key);
    if (!outcome.ok()) {
        std::fprintf(stderr, "receipt_delete: %s\n", qPrintable(outcome.text));
        return -1;
    }
    return double(t.nsecsElapsed()) / 1e6;
}

// The same work through the C API: the receipt read, a negative payment line
// for each of its four amounts that is not zero, the receipt deleted.
double deleteBaseline(qint64 key)
{
    QElapsedTimer t;
    t.start();
    sqlite3* db = pvbench::OpenRecettes(SQLITE_OPEN_READWRITE);
    if (!db)
        return -1;
    // As durable as ours: the journal's deletion synced too.
    sqlite3_exec(db, "PRAGMA synchronous = EXTRA; BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT code, annee, mois, occupant, loyer, droit_bail, prov_charges, "
                       "divers, adr1, adr2, ville FROM recettes WHERE cleunik = ?",
                       -1, &read, nullptr);
    sqlite3_bind_int64(read, 1, key);
    bool ok = sqlite3_step(read) == SQLITE_ROW;
    sqlite3_stmt* line = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO journal (code, annee, mois, nomlocat, type1, type2, libelle, "
                       "encaissement, pointage, clerecette, date) VALUES "
                       "(?1, ?2, ?3, ?4, 'P', 'L', ?5, ?6, 0, ?7, '05/03/2024 10:15:00')",
                       -1, &line, nullptr);
    for (int amount = 0; ok && amount < 4; ++amount) {
        const double value = sqlite3_column_double(read, 4 + amount);
        if (value == 0)
            continue;
        for (int c = 0; c < 4; ++c)
            sqlite3_bind_value(line, c + 1, sqlite3_column_value(read, c));
        sqlite3_bind_text(line, 5, "annul loyer 3/2024 LOCATAIRE", -1, SQLITE_STATIC);
        sqlite3_bind_double(line, 6, -value);
        sqlite3_bind_int64(line, 7, key);
        ok = sqlite3_step(line) == SQLITE_DONE;
        sqlite3_reset(line);
    }
    sqlite3_finalize(line);
    sqlite3_finalize(read);
    sqlite3_stmt* del = nullptr;
    sqlite3_prepare_v2(db, "DELETE FROM recettes WHERE cleunik = ?", -1, &del, nullptr);
    sqlite3_bind_int64(del, 1, key);
    ok = ok && sqlite3_step(del) == SQLITE_DONE && sqlite3_changes(db) == 1;
    sqlite3_finalize(del);
    sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ok ? double(t.nsecsElapsed()) / 1e6 : -1;
}

// The median, or -1 when a deletion failed.
double median(const std::vector<double>& v)
{
    return std::any_of(v.cbegin(), v.cend(), [](double ms) { return ms < 0; }) ? -1
                                                                               : pvbench::median(v);
}

// The first deletion of the run is reported apart (first=): what it costs
// beyond the others is paid once per session, by the user's first deletion.
void receiptDelete()
{
    QTemporaryDir dir;
    const QString previous = pv::DataDir::path();
    pv::DataDir::use(dir.path());
    std::vector<double> ours, baseline;
    double first = -1;
    long memoryKb = -1;
    if (pvbench::FillReceipts(kReceipts) &&
        pvbench::AddJournalLines(kTenants, kTenants * kLinesPerTenant, true)) {
        deleteBaseline(kReceipts); // warms the file cache for both sides
        for (int i = 0; i < kDeletes; ++i) {
            // Keys spread over the table, none deleted twice.
            const qint64 key = 1 + qint64(i) * (kReceipts / (2 * kDeletes + 1));
            const long before = pvbench::currentMemoryKb();
            pvbench::resetPeakMemory();
            const double ms = deleteOurs(key + kReceipts / (4 * kDeletes + 2));
            memoryKb = std::max(memoryKb, pvbench::peakMemoryKb() - before);
            if (i == 0)
                first = ms;
            else
                ours.push_back(ms);
            baseline.push_back(deleteBaseline(key));
        }
    }
    pv::DataDir::use(previous);
    pvbench::report("receipt_delete receipts=240000 lines=1000000", median(ours), median(baseline),
                    QStringLiteral("first=%1 mem_kb=%2").arg(first, 0, 'f', 1).arg(memoryKb));
}

const pvbench::Register reg("receipt_delete", receiptDelete);

} // namespace
