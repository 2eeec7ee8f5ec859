/*
 * Times the reading of every tenant's ledger from a synthetic ten-year journal against one grouped
 * SQL query over the same rows. The journal is filled first, then the tenancy list and the payment
 * dates, whose receipt keys follow the same formula as the journal's. Both sides then run in turn,
 * and each gives back a balance in cents and a tenant count besides its time. The ledger side's
 * time is reported only if balances and counts agree, so a fast but wrong reading gives no figure.
 * The files live in a temporary data directory that is current only for the run.
 */
#include "Bench.h"
#include "JournalFill.h"
#include "RawFill.h"

#include "receipts/LedgerReading.h"
#include "store/DataDir.h"
#include "store/ManagementDatabase.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kTenants = 2000;
// Month 119 is December 2024, the month kAsOf closes; a change here has to move kAsOf too, or the
// two balances no longer cover the same months.
constexpr int kMonths = 120; // ten years from January 2015
// Must equal the number of labels in fillJournal, which are indexed by the line's kind.
constexpr int kLinesPerMonth = 4;
constexpr int kLines = kTenants * kMonths * kLinesPerMonth; // 960,000
constexpr int kRuns = 5; // each side, alternating; the medians are reported
const QDate kAsOf(2024, 12, 31);

// Volatile, so that the compiler has to keep the write of the result.
volatile qint64 g_sink = 0;

// As the shared pattern, but a few pay a little more.
double paidShare(int t, int m)
{
    // A share other than exactly 1 passes through unchanged. Tenants 1, 24, 47 and so on, when
    // they pay in full, give 60.60 for a provision of 60 and so build up a credit.
    const double share = pvbench::PaidShare(t, m);
    return share == 1 && t % 23 == 1 ? 1.01 : share;
}

// Per tenant and month, in the order the generations write them: the rent
// and provision forecasts, then the receipt's rent and provision payments.
bool fillJournal()
{
    std::vector<QByteArray> codes, names;
    pvbench::StoredTenants(kTenants, pvbench::JournalLotCode, &codes, &names);
    const char* const labels[] = {"Prévision loyer ", "Prévision prov. charges ", "Paiement loyer ",
                                  "Paiement prov. charges "};
    // Every field a generation writes, so that rows are as long as real ones.
    const auto bind = [&](sqlite3_stmt* s, int i) {
        // The row number alone decides the line: the kind changes fastest, then the tenant, then
        // the month. Row 8006 gives kind 2, tenant 2001 % 2000 = 1 and month 8006 / 8000 = 1: the
        // rent payment of tenant 1 for February 2015.
        const int kind = i % kLinesPerMonth, t = i / kLinesPerMonth % kTenants,
                  m = i / (kLinesPerMonth * kTenants);
        const bool payment = kind >= 2, provisions = kind % 2 == 1;
        const double called = provisions ? 60 : pvbench::MonthlyRent(t, m);
        const double amount = payment ? called * paidShare(t, m) : called;
        const QByteArray label =
            QString::fromUtf8(labels[kind]).toUtf8() + QByteArray::number(1 + m % 12) + '/' +
            QByteArray::number(2015 + m / 12) + ' ' + names[size_t(t)].trimmed();
        // Codes and names belong to vectors that outlive the whole fill, so SQLite may use them
        // without a copy.
        sqlite3_bind_text(s, 1, codes[size_t(t)].constData(), -1, SQLITE_STATIC);
        sqlite3_bind_int(s, 2, 2015 + m / 12);
        sqlite3_bind_int(s, 3, 1 + m % 12);
        sqlite3_bind_text(s, 4, names[size_t(t)].constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 5, payment ? "P" : "A", -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 6, provisions ? "C" : "L", -1, SQLITE_STATIC);
        // The label dies when this lambda returns, before the row is inserted, so SQLite has to
        // copy it.
        sqlite3_bind_text(s, 7, label.constData(), -1, SQLITE_TRANSIENT);
        // Whole cents, as the adapter stores amounts.
        sqlite3_bind_double(s, 8, payment ? 0.0 : std::round(amount * 100) / 100);
        sqlite3_bind_double(s, 9, payment ? std::round(amount * 100) / 100 : 0.0);
        sqlite3_bind_int(s, 10, 0);
        // Both payments of a tenant's month share one receipt key, counted from 1; forecasts carry
        // 0. Tenant 1 in month 1 gets 2000 + 1 + 1 = 2002. fillOthers computes the same key and
        // must stay in step.
        sqlite3_bind_int64(s, 11, payment ? qint64(m) * kTenants + t + 1 : 0);
        sqlite3_bind_text(s, 12, "05/03/2015 10:15:00", -1, SQLITE_STATIC);
        pvbench::BindJournalAddress(s, 13);
    };
    if (!pvbench::FillRecettes("INSERT INTO journal (code, annee, mois, nomlocat, type1, type2, "
                               "libelle, appel, encaissement, pointage, clerecette, date, adr1, "
                               "adr2, ville, prop_num, prop_adr1, prop_adr2, prop_ville, "
                               "prop_nom) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                               kLines, bind))
        return false;
    // The rent history (a row a year per tenant) and the months' generation marks.
    sqlite3* db = pvbench::OpenRecettes(SQLITE_OPEN_READWRITE);
    if (!db)
        return false;
    // The result is kept rather than returned at once, so that the connection is closed on failure
    // too.
    const bool ok = pvbench::AddRentHistory(db, codes, names, kMonths);
    sqlite3_close(db);
    return ok;
}

// LOCATAIR.DTA, and GESTION.MDB with a payment date for one receipt in ten.
bool fillOthers()
{
    QStringList tenancies;
    for (int t = 0; t < kTenants; ++t)
        tenancies << pv::TenancyRecord{pvbench::JournalLotCode(t), pvbench::JournalTenantName(t),
                                       QStringLiteral("2015/01"), QStringLiteral("9999/99")}
                         .toLine();
    if (!pv::WriteLines(pv::RefFile::Tenancies, tenancies))
        return false;
    if (!pv::CheckManagementDatabase(QDateTime(kAsOf, QTime(9, 0))).ok())
        return false;
    sqlite3* db = nullptr;
    const QByteArray path = QFile::encodeName(pv::DataDir::file(pv::kManagementFile));
    // Without SQLITE_OPEN_CREATE the open fails on an absent file, so the database check has to
    // come first.
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false;
    constexpr int kNoted = kTenants / 10; // per month
    const bool ok = pvbench::InsertRows(
        db,
        "INSERT INTO paiements (clerecette, code, nomlocat, date_paiement, datemaj) "
        "VALUES (?, ?, ?, ?, '2024-12-20 09:00:00')",
        kMonths * kNoted, [](sqlite3_stmt* s, int i) {
            // The last digit of the tenant number follows the month, so the noted tenth changes
            // from month to month. Row 203 gives month 1 and tenant 3 * 10 + 1 = 31, hence key
            // 2032 and the date 2015-02-04; days stop at 28 to be valid in February.
            const int m = i / kNoted, t = i % kNoted * 10 + m % 10;
            const QByteArray code = pvbench::JournalLotCode(t).toUtf8(),
                             name = pvbench::JournalTenantName(t).trimmed().toUtf8();
            const QByteArray date =
                QDate(2015 + m / 12, 1 + m % 12, 1 + t % 28).toString(Qt::ISODate).toUtf8();
            sqlite3_bind_int64(s, 1, qint64(m) * kTenants + t + 1);
            sqlite3_bind_text(s, 2, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 3, name.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 4, date.constData(), -1, SQLITE_TRANSIENT);
        });
    sqlite3_close(db);
    return ok;
}

// The ledger of every tenant as the arrears window reads it.
double ours(qint64* balance, int* tenants)
{
    QElapsedTimer t;
    t.start();
    QList<pv::TenantLedger> ledgers;
    QString failure;
    if (!pv::ReadAllTenantLedgers(kAsOf, &ledgers, &failure)) {
        std::fprintf(stderr, "ledger_all: %s\n", qPrintable(failure));
        return -1;
    }
    // Taken before the sum below, so that the cross-check is not counted in the time.
    const double ms = double(t.nsecsElapsed()) / 1e6;
    qint64 sum = 0;
    for (const pv::TenantLedger& l : std::as_const(ledgers))
        sum += l.balance() - l.ignoredCancellations;
    *balance = sum;
    *tenants = int(ledgers.size());
    return ms;
}

// The same sums in SQL: what was called and received per tenant and month.
double baseline(qint64* balance, int* tenants)
{
    // Started before the file is opened, so that opening and closing count in the baseline.
    QElapsedTimer t;
    t.start();
    sqlite3* db = pvbench::OpenRecettes(SQLITE_OPEN_READONLY);
    if (!db)
        return -1;
    sqlite3_stmt* st = nullptr;
    // Each amount is rounded to whole cents before it is summed, which keeps the totals exact
    // integers that can be compared with ==.
    sqlite3_prepare_v2(db,
                       "SELECT code, nomlocat, annee, mois, "
                       "SUM(CAST(round(appel * 100) AS INTEGER)), "
                       "SUM(CAST(round(encaissement * 100) AS INTEGER)) "
                       "FROM journal GROUP BY code, nomlocat, annee, mois",
                       -1, &st, nullptr);
    qint64 sum = 0;
    QByteArray lastCode, lastName;
    int n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QByteArray code(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        const QByteArray name(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        // Counts a tenant at each change of code or name, which relies on the groups of one tenant
        // arriving next to each other.
        if (code != lastCode || name != lastName) {
            ++n;
            lastCode = code;
            lastName = name;
        }
        sum += sqlite3_column_int64(st, 5) - sqlite3_column_int64(st, 4);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    *balance = sum;
    *tenants = n;
    return ms;
}

void ledgerAll()
{
    QTemporaryDir dir;
    const QString previous = pv::DataDir::path();
    // Has to precede the filling, which writes into the current data directory.
    pv::DataDir::use(dir.path());
    const bool filled = fillJournal() && fillOthers();
    std::vector<double> o, b;
    // The starting values differ on purpose: if the filling fails and no run takes place, the
    // comparison below fails as well.
    qint64 oursBalance = 1, baseBalance = 2;
    int oursTenants = -1, baseTenants = -2;
    for (int i = 0; filled && i < kRuns; ++i) {
        b.push_back(baseline(&baseBalance, &baseTenants));
        o.push_back(ours(&oursBalance, &oursTenants));
    }
    // Every month generated and every payment dated by the date: the balances
    // of all tenants add up to the journal's received - called.
    const bool same = oursBalance == baseBalance && oursTenants == baseTenants;
    if (!same)
        std::fprintf(stderr, "ledger_all: balance %lld against %lld, tenants %d against %d\n",
                     (long long)oursBalance, (long long)baseBalance, oursTenants, baseTenants);
    g_sink = oursBalance;
    // The label spells out kTenants and kLines as text; change them together.
    pvbench::report("ledger_all tenants=2000 lines=960000", same ? pvbench::median(o) : -1,
                    pvbench::median(b), QStringLiteral("mem_kb=%1").arg(pvbench::peakMemoryKb()));
    // Restored while the temporary directory still exists; it is removed when dir goes out of
    // scope.
    pv::DataDir::use(previous);
}

const pvbench::Register reg("ledger_all", ledgerAll);

} // namespace
