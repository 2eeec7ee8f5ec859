/*
 * Times the generation of a month's forecasts or receipts for 10000 tenants against plain SQLite
 * inserts of the same rows. generation() fills a temporary data directory, sets aside copies of
 * the two databases, and makes one untimed run whose rows readWritten() captures. Each timed run,
 * the program's or baseline()'s, then starts from the restored copies, because both sides write to
 * the same files. A time of -1 stands for failure throughout.
 */
#include "Bench.h"
#include "RawFill.h"

#include "receipts/GenerationWalk.h"
#include "receipts/Generations.h"
#include "receipts/LedgerRecords.h"
#include "receipts/RentLookups.h"
#include "store/DataDir.h"
#include "store/Database.h"
#include "store/ManagementDatabase.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr int kLots = 10000;
// Two characters out of 62 allow 3844 owner codes, so this must not exceed that. Each owner gets
// 10000 / 2000 = 5 lots.
constexpr int kOwners = 2000;
constexpr int kRowsPerTenant = 3;
const pv::PeriodTexts kTyped{.year = QStringLiteral("2024"), .month = QStringLiteral("05")};
const QDateTime kNow(QDate(2024, 5, 15), QTime(9, 0, 0));

const char kCodeChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Writes i in base 62 on two digits: 1 gives "01", and 1999 = 32 * 62 + 15 gives "WF".
QString ownerCode(int i)
{
    return QString(QLatin1Char(kCodeChars[i / 62])) + QLatin1Char(kCodeChars[i % 62]);
}

// 100 residences of 100 lots: "AA00" to "DV99".
QString lotCode(int i)
{
    const int r = i / 100;
    return QStringLiteral("%1%2%3")
        .arg(QLatin1Char('A' + r / 26))
        .arg(QLatin1Char('A' + r % 26))
        .arg(i % 100, 2, 10, QLatin1Char('0'));
}

QString tenantName(int i)
{
    return QStringLiteral("LOCATAIRE %1").arg(i);
}

// Reference files and a rent history of three rows per tenant, the latest of
// which acts in May 2024. Written straight through SQLite: the fill is not measured.
bool fillDataDirectory()
{
    QStringList owners, lots, tenancies, rates;
    for (int i = 0; i < kOwners; ++i) {
        owners << pv::OwnerRecord{ownerCode(i), QStringLiteral("PROPRIETAIRE %1").arg(i),
                                  QStringLiteral("%1 avenue Foch").arg(i), QStringLiteral(" "),
                                  QStringLiteral("69006 Lyon")}
                      .toLine();
        // One owner in ten has a special rate, so 200 owners and, at five lots each, 1000 lots.
        if (i % 10 == 0)
            rates << pv::SpecialRateRecord{ownerCode(i), 7.5, true, true, false, false, false}
                         .toLine();
    }
    for (int i = 0; i < kLots; ++i) {
        // Lots go round the owners: lots 3, 2003, 4003, 6003 and 8003 all belong to owner 3.
        lots << pv::LotRecord{lotCode(i), QStringLiteral("%1 rue des Lilas").arg(i),
                              QString::fromUtf8("%1e étage").arg(i % 8),
                              QStringLiteral("69003 Lyon"), ownerCode(i % kOwners)}
                    .toLine();
        // One open-ended tenancy per lot, so every lot is occupied in the month generated and each
        // run should write exactly kLots entries.
        tenancies << pv::TenancyRecord{lotCode(i), tenantName(i), QStringLiteral("2020/01"),
                                       QStringLiteral("9999/99")}
                         .toLine();
    }
    if (!pv::WriteLines(pv::RefFile::Owners, owners) || !pv::WriteLines(pv::RefFile::Lots, lots) ||
        !pv::WriteLines(pv::RefFile::Tenancies, tenancies) ||
        !pv::WriteLines(pv::RefFile::SpecialRates, rates))
        return false;
    // Row i: tenant i / 3, applicable from January of 2022, 2023 or 2024.
    const auto bind = [](sqlite3_stmt* s, int i) {
        // Row 7 is tenant 2 with k = 1: applicable from 202301, with a rent of 600 + 2 + 20 = 622.
        const int t = i / kRowsPerTenant, k = i % kRowsPerTenant;
        const QByteArray year = QByteArray::number(2022 + k);
        // SQLITE_TRANSIENT makes SQLite copy the text at once, which is needed because the byte
        // array is a temporary that dies at the end of the statement.
        sqlite3_bind_text(s, 1, lotCode(t).toUtf8().constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, pv::Pad(tenantName(t), 30).toUtf8().constData(), -1,
                          SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 3, (year + "01").constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(s, 4, 600 + t % 900 + 20 * k);
        sqlite3_bind_double(s, 5, 0);
        sqlite3_bind_double(s, 6, 50 + t % 4 * 25);
        // Every fifth tenant has a negative amount here, the others zero.
        sqlite3_bind_double(s, 7, t % 5 ? 0.0 : -15.5);
        // Literals outlive the statement, so SQLITE_STATIC can skip the copy. The year below is a
        // local of the lambda and must be copied.
        sqlite3_bind_text(s, 8, "01/01/2022 10:00:00", -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 9, "01", -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 10, year.constData(), -1, SQLITE_TRANSIENT);
    };
    // GESTION.MDB as the start-up makes it: the receipts' notes go there.
    return pvbench::FillRecettes("INSERT INTO appel (code, nomlocat, date_appli, appel_loyer, "
                                 "appel_db, appel_prov, appel_divers, datemaj, appel_mois, "
                                 "appel_an) VALUES (?,?,?,?,?,?,?,?,?,?)",
                                 kLots * kRowsPerTenant, bind) &&
           pv::CheckManagementDatabase(kNow, false).ok();
}

// The rows a run wrote, read back to be written again by the baseline.
struct StoredRow
{
    // In the field order of StoredTable::insert. The vector does not free them, freeTable() does;
    // copying a row copies only the pointers, so just one of the copies may be freed.
    std::vector<sqlite3_value*> values; // owned copies
};
struct StoredTable
{
    QByteArray insert; // INSERT INTO t (fields but cleunik) VALUES (?...)
    // The old key is kept beside the values, since the journal lines refer to their receipt by it.
    std::vector<std::pair<qint64, StoredRow>> rows; // cleunik, values
    int keyLink = -1;                               // journal: position of clerecette
};

// Clearing the rows after freeing the values leaves no dangling pointers and makes a second call
// harmless.
void freeTable(StoredTable& t)
{
    for (auto& [key, row] : t.rows)
        for (sqlite3_value* v : row.values)
            sqlite3_value_free(v);
    t.rows.clear();
}

// Reads a whole table into memory and builds, from the column names of the result, the INSERT that
// writes its rows back. It needs no knowledge of the table beyond its cleunik key.
bool readTable(sqlite3* db, const char* table, StoredTable* out)
{
    sqlite3_stmt* s = nullptr;
    // The key order is the order of insertion, which the walk in baseline() relies on to find the
    // lines of each receipt.
    const QByteArray sql = QByteArray("SELECT * FROM ") + table + " ORDER BY cleunik";
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) != SQLITE_OK)
        return false;
    QByteArrayList names, marks;
    int keyColumn = -1;
    for (int c = 0; c < sqlite3_column_count(s); ++c) {
        const QByteArray name = sqlite3_column_name(s, c);
        // Left out of the INSERT so that SQLite numbers the new rows itself.
        if (name == "cleunik") {
            keyColumn = c;
            continue;
        }
        // Taken before the name is appended and not counting cleunik, so it indexes
        // StoredRow::values directly: with the columns cleunik, code, clerecette it is 1.
        if (name == "clerecette")
            out->keyLink = int(names.size());
        names << name;
        marks << "?";
    }
    out->insert = QByteArray("INSERT INTO ") + table + " (" + names.join(',') + ") VALUES (" +
                  marks.join(',') + ")";
    while (sqlite3_step(s) == SQLITE_ROW) {
        StoredRow row;
        for (int c = 0; c < sqlite3_column_count(s); ++c)
            if (c != keyColumn)
                row.values.push_back(sqlite3_value_dup(sqlite3_column_value(s, c)));
        out->rows.push_back({sqlite3_column_int64(s, keyColumn), std::move(row)});
    }
    sqlite3_finalize(s);
    return true;
}

// Everything one run wrote. It frees the SQLite values when it goes out of scope, so pass it by
// reference: a copy would free them twice.
struct Written
{
    StoredTable mark, receipts, journal;
    ~Written()
    {
        freeTable(mark);
        freeTable(receipts);
        freeTable(journal);
    }
};

// Reads the three tables after a run; markTable depends on the kind of generation. If one fails,
// those already read are freed by the destructor of Written.
bool readWritten(const char* markTable, Written* w)
{
    sqlite3* db = pvbench::OpenRecettes(SQLITE_OPEN_READONLY);
    if (!db)
        return false;
    const bool ok = readTable(db, markTable, &w->mark) && readTable(db, "recettes", &w->receipts) &&
                    readTable(db, "journal", &w->journal);
    sqlite3_close(db);
    return ok;
}

// Runs the prepared INSERT for one row. When link is a position, the value there is replaced by
// linked, which is how a journal line gets the key of its new receipt.
bool step(sqlite3_stmt* s, const StoredRow& row, int link = -1, qint64 linked = 0)
{
    for (int i = 0; i < int(row.values.size()); ++i) {
        if (i == link)
            sqlite3_bind_int64(s, i + 1, linked);
        else
            sqlite3_bind_value(s, i + 1, row.values[size_t(i)]);
    }
    const bool ok = sqlite3_step(s) == SQLITE_DONE;
    // Makes the statement ready for the next row; the bindings are simply overwritten then.
    sqlite3_reset(s);
    return ok;
}

// The same rows through the C API: the mark, then each receipt followed by
// its lines (the receipt's new key in `clerecette`), in one transaction.
[[gnu::noinline]] double baseline(const Written& w)
{
    QElapsedTimer t;
    t.start();
    // Opened after the timer starts, as in ours(), so both times include opening and closing the
    // database.
    sqlite3* db = pvbench::OpenRecettes(SQLITE_OPEN_READWRITE);
    if (!db)
        return -1;
    // With full syncs the commit waits for the disk. These settings come before BEGIN because the
    // synchronous level cannot be changed inside a transaction.
    sqlite3_exec(db, "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL", nullptr, nullptr,
                 nullptr);
    sqlite3_stmt *mark = nullptr, *receipt = nullptr, *line = nullptr;
    sqlite3_prepare_v2(db, w.mark.insert.constData(), -1, &mark, nullptr);
    sqlite3_prepare_v2(db, w.receipts.insert.constData(), -1, &receipt, nullptr);
    sqlite3_prepare_v2(db, w.journal.insert.constData(), -1, &line, nullptr);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    bool ok = true;
    for (const auto& [key, row] : w.mark.rows)
        ok = ok && step(mark, row);
    // Index of the first journal line not yet written. It only moves forward: with lines for
    // receipts 1, 1, 2, the first receipt takes two lines and stops at the third, which the second
    // one takes.
    size_t next = 0;
    // Without receipts there is no new key to pass on, so the lines are written with their stored
    // values.
    if (w.receipts.rows.empty()) {
        for (const auto& [key, row] : w.journal.rows)
            ok = ok && step(line, row);
    } else {
        for (const auto& [key, row] : w.receipts.rows) {
            ok = ok && step(receipt, row);
            // Read before the lines go in, since each of their inserts changes the last row id.
            const qint64 newKey = sqlite3_last_insert_rowid(db);
            while (ok && next < w.journal.rows.size()) {
                const StoredRow& l = w.journal.rows[next].second;
                // Compared with the old key, the one the stored line still holds; the new key
                // replaces it only while binding.
                if (sqlite3_value_int64(l.values[size_t(w.journal.keyLink)]) != key)
                    break;
                ok = step(line, l, w.journal.keyLink, newKey);
                ++next;
            }
        }
    }
    // After a failure nothing is committed, and closing the database rolls the open transaction
    // back.
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    // The statements must be finalized first, or sqlite3_close() would refuse to close the
    // connection.
    sqlite3_finalize(mark);
    sqlite3_finalize(receipt);
    sqlite3_finalize(line);
    sqlite3_close(db);
    return ok ? double(t.nsecsElapsed()) / 1e6 : -1;
}

// The whole run as the window starts it: the database opened, the reference
// files read once, the generation.
double ours(pv::GenerationKind kind, pv::GenerationResult* result)
{
    QElapsedTimer t;
    t.start();
    pv::DbError e;
    auto db = pv::Database::open(QStringLiteral("RECETTES.MDB"), &e);
    if (!db)
        return -1;
    const pv::ReferenceFileLookups lookups = pv::ReferenceFileLookups::read();
    // Used by receipts only; forecasts are generated without them.
    pv::FeeSettings fees;
    fees.leaseDutyAuto = true;
    fees.leaseDutyRate = 2.5f;
    fees.leaseDutyFloor = 1000;
    fees.feesAuto = true;
    fees.feeRate = 8;
    fees.feeOnRent = true;
    fees.tvaAuto = true;
    fees.tvaRate = 20;
    // Answers true whenever the generation calls it, so the run goes on without anyone to ask.
    const auto yes = [] { return true; };
    // Dereferenced without a test, so kTyped has to stay a valid month.
    const pv::GenerationMonth month = *pv::GenerationMonth::check(kTyped, nullptr);
    QHash<pv::TenancyKey, bool> orders;
    // Receipts also need the management database joined and the standing orders read; both are
    // inside the measured time.
    if (kind == pv::GenerationKind::Receipts &&
        (!pv::JoinManagementDatabase(*db, &e) || !pv::ReadStandingOrders(*db, &orders, &e)))
        return -1;
    *result = kind == pv::GenerationKind::Forecasts
                  ? pv::GenerateForecasts(*db, month, lookups, kNow, yes)
                  : pv::GenerateReceipts(*db, month, lookups, fees, orders, kNow, yes);
    // Closes the database before the clock is read, so the cost of closing counts.
    db.reset();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    // A run that ends normally but writes other than one entry per tenant is a failure too, as its
    // time would not be comparable.
    if (result->status != pv::GenerationResult::Status::Done || result->written != kLots) {
        std::fprintf(stderr, "generation: %s (%d written)\n", qPrintable(result->message),
                     result->written);
        return -1;
    }
    return ms;
}

// Where the run's time goes, outside the writes.
QString readingTimes()
{
    QElapsedTimer t;
    t.start();
    const pv::ReferenceFileLookups lookups = pv::ReferenceFileLookups::read();
    const double filesMs = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    auto db = pv::Database::open(QStringLiteral("RECETTES.MDB"), nullptr);
    QList<pv::RentRow> rows;
    pv::ReadRentRows(*db, &rows, nullptr);
    const double readMs = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    const QList<pv::RentRow> acting =
        pv::ActingRentRows(rows, *pv::Period::fromNumbers(kTyped),
                           [&lookups](const QString& lot, const pv::Period& month) {
                               return lookups.occupant(lot, month);
                           });
    const double walkMs = double(t.nsecsElapsed()) / 1e6;
    return QStringLiteral("files_ms=%1 history_ms=%2 walk_ms=%3 acting=%4")
        .arg(filesMs, 0, 'f', 1)
        .arg(readMs, 0, 'f', 1)
        .arg(walkMs, 0, 'f', 1)
        .arg(acting.size());
}

// Puts both databases back as they were before any generation. No connection may be open on them
// at this point; ours() and baseline() each close theirs.
bool restore()
{
    for (const char* name : {"RECETTES.MDB", "GESTION.MDB"}) {
        const QString file = pv::DataDir::file(QLatin1String(name));
        // QFile::copy() does not overwrite, so the used file has to go first.
        QFile::remove(file);
        if (!QFile::copy(file + QStringLiteral(".orig"), file))
            return false;
    }
    return true;
}

void generation(pv::GenerationKind kind, const char* name, const char* markTable)
{
    QTemporaryDir dir;
    const QString previous = pv::DataDir::path();
    pv::DataDir::use(dir.path());
    const QString file = pv::DataDir::file(QStringLiteral("RECETTES.MDB"));
    double oursMs = -1, baselineMs = -1;
    QString extra;
    pv::GenerationResult result;
    const QString notes = pv::DataDir::file(QStringLiteral("GESTION.MDB"));
    // The copies are taken before the first run, so they hold the rent history but nothing
    // generated.
    if (fillDataDirectory() && QFile::copy(file, file + QStringLiteral(".orig")) &&
        QFile::copy(notes, notes + QStringLiteral(".orig"))) {
        extra = readingTimes();
        // A first run warms the caches and gives the rows the baseline writes.
        Written written;
        if (ours(kind, &result) >= 0 && readWritten(markTable, &written)) {
            // Each side's best of three runs: the disk's syncs vary from run to run.
            for (int run = 0; run < 3; ++run) {
                // If a copy cannot be put back, the loop ends and the best times so far are kept.
                if (!restore())
                    break;
                const double b = baseline(written);
                // A negative best means no time yet, so the first valid one is always taken.
                if (b >= 0 && (baselineMs < 0 || b < baselineMs))
                    baselineMs = b;
                if (!restore())
                    break;
                const double o = ours(kind, &result);
                // One failed run discards the earlier times of this side as well, so the report
                // shows -1.
                if (o < 0) {
                    oursMs = -1;
                    break;
                }
                if (oursMs < 0 || o < oursMs)
                    oursMs = o;
            }
            extra += QStringLiteral(" lines=%1 receipts=%2")
                         .arg(written.journal.rows.size())
                         .arg(written.receipts.rows.size());
        }
    }
    pv::DataDir::use(previous);
    pvbench::report(name, oursMs, baselineMs, extra);
}

// The table named last is the one this kind of generation marks; its rows are captured and
// replayed ahead of the others.
const pvbench::Register forecasts("forecast_generation", [] {
    generation(pv::GenerationKind::Forecasts, "forecast_generation tenants=10000", "histoappel");
});
const pvbench::Register receipts("receipt_generation", [] {
    generation(pv::GenerationKind::Receipts, "receipt_generation tenants=10000", "histopaie");
});

} // namespace
