/*
 * Times the opening of the dashboard window on ten years of generated data, against plain SQL sums
 * over the same databases. fill creates the databases and reference files in a temporary data
 * directory; dashboard then runs the SQL baseline, the reading of the figures and the window in
 * turn, kRuns times, and reports medians. The generators derive every row from its index alone, so
 * the data is the same on each run and the tables agree with one another. That agreement lets the
 * figures be checked against the SQL total, and a mismatch is reported as -1 instead of a time.
 */
#include "Bench.h"
#include "JournalFill.h"
#include "RawFill.h"

#include "base/AppContext.h"
#include "dashboard/DashboardFigures.h"
#include "dashboard/ui/DashboardWindow.h"
#include "store/DataDir.h"
#include "store/EntryDatabases.h"
#include "store/ManagementDatabase.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Ten years of a managing agent: 500 owners, 100 residences of 20 lots, a
// tenant a lot from January 2015, the rent cycle's four journal lines a
// month, a receipt a month, two works and four charges a lot and year.
constexpr int kLots = 2000;
// Four lots an owner; ownerCode relies on this ratio, as on the 20 lots of a residence.
constexpr int kOwners = 500;
// January 2015 to December 2024, which makes kYear the last complete year of data.
constexpr int kMonths = 120;
constexpr int kLinesPerMonth = 4;
constexpr int kLines = kLots * kMonths * kLinesPerMonth; // 960,000
constexpr int kRuns = 5;
constexpr int kYear = 2024;
// Lies after the last generated month. It serves as the date of the database check, of the figures
// and of the window's clock, so results do not depend on the day the bench runs.
const QDate kToday(2025, 3, 15);

// Two letters for the residence, two digits for the lot within it. Lot 1234 is in residence 61,
// which is 2 * 26 + 9, and is number 14 there, so its code is CJ14. Codes are unique as long as
// there are at most 676 residences.
QString lotCode(int t)
{
    const int r = t / 20;
    return QStringLiteral("%1%2%3")
        .arg(QLatin1Char('A' + r / 26))
        .arg(QLatin1Char('A' + r % 26))
        .arg(t % 20, 2, 10, QLatin1Char('0'));
}

QString ownerCode(int t)
{
    // Lot 1234 gives 61 * 5 + 14 / 4 = 308, and 308 = 11 * 26 + 22 makes the code Lw. Lots 1232 to
    // 1235 share that owner.
    const int o = (t / 20) * 5 + t % 20 / 4; // 5 owners a residence
    return QStringLiteral("%1%2")
        .arg(QLatin1Char('A' + o / 26 % 26))
        .arg(QLatin1Char('a' + o % 26));
}

// Rounds to whole cents before storing, so that amounts computed from the same rent and share are
// equal in the journal and in the receipts.
double cents(double v)
{
    return std::round(v * 100) / 100;
}

sqlite3* openFile(const QString& name)
{
    sqlite3* db = nullptr;
    const QByteArray path = QFile::encodeName(pv::DataDir::file(name));
    // Without SQLITE_OPEN_CREATE a missing file is an error, so fill must have created the
    // databases first. SQLite may hand back a handle even when opening fails, hence the close.
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    // No rollback journal and no waiting for the disk: this speeds up the fill, and the files are
    // thrown away with the temporary directory, so nothing is lost if the process dies halfway.
    sqlite3_exec(db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr, nullptr,
                 nullptr);
    return db;
}

// Writes the owners, lots and tenancies with the same lotCode and ownerCode as the entries, since
// those codes are what ties the rows of the databases to them.
bool fillReferences()
{
    QStringList owners, lots, tenancies;
    for (int o = 0; o < kOwners; ++o)
        owners << pv::OwnerRecord{ownerCode(o * 4), // the first lot of owner o
                                  QStringLiteral("PROPRIETAIRE %1").arg(o),
                                  QStringLiteral("1 place Bellecour"), QString(),
                                  QStringLiteral("69002 Lyon")}
                      .toLine();
    for (int t = 0; t < kLots; ++t) {
        lots << pv::LotRecord{lotCode(t), QStringLiteral("12 rue des Lilas"),
                              QStringLiteral("Lot %1").arg(t % 20), QStringLiteral("69003 Lyon"),
                              ownerCode(t)}
                    .toLine();
        tenancies << pv::TenancyRecord{lotCode(t), pvbench::JournalTenantName(t),
                                       QStringLiteral("2015/01"), QStringLiteral("9999/99")}
                         .toLine();
    }
    return pv::WriteLines(pv::RefFile::Owners, owners) && pv::WriteLines(pv::RefFile::Lots, lots) &&
           pv::WriteLines(pv::RefFile::Tenancies, tenancies);
}

bool fillReceipts()
{
    sqlite3* db = openFile(QStringLiteral("RECETTES.MDB"));
    if (!db)
        return false;
    // These vectors own the text bound below with SQLITE_STATIC, which SQLite does not copy. They
    // must stay alive and unchanged until the inserts are done.
    std::vector<QByteArray> codes, names;
    pvbench::StoredTenants(kLots, lotCode, &codes, &names);
    bool ok = pvbench::InsertRows(
        db,
        "INSERT INTO journal (code, annee, mois, nomlocat, type1, type2, libelle, appel, "
        "encaissement, pointage, clerecette, date) VALUES (?,?,?,?,?,?,?,?,?,0,?,"
        "'05/03/2015 10:15:00')",
        kLines, [&](sqlite3_stmt* s, int i) {
            // The index counts lines within a lot, then lots, then months. Row 8005 is kind 1, lot
            // 1, month 1: the provisions called in February 2015. Kinds 0 and 1 are the calls for
            // rent and provisions, 2 and 3 their payments.
            const int kind = i % kLinesPerMonth, t = i / kLinesPerMonth % kLots,
                      m = i / (kLinesPerMonth * kLots);
            const bool payment = kind >= 2, provisions = kind % 2 == 1;
            const double called = provisions ? 60 : pvbench::MonthlyRent(t, m);
            // Must stay the same formula as in the receipts below, or the two tables would differ
            // by cents.
            const double amount = cents(payment ? called * pvbench::PaidShare(t, m) : called);
            sqlite3_bind_text(s, 1, codes[size_t(t)].constData(), -1, SQLITE_STATIC);
            sqlite3_bind_int(s, 2, 2015 + m / 12);
            sqlite3_bind_int(s, 3, 1 + m % 12);
            sqlite3_bind_text(s, 4, names[size_t(t)].constData(), -1, SQLITE_STATIC);
            sqlite3_bind_text(s, 5, payment ? "P" : "A", -1, SQLITE_STATIC);
            sqlite3_bind_text(s, 6, provisions ? "C" : "L", -1, SQLITE_STATIC);
            sqlite3_bind_text(s, 7, payment ? "Paiement" : "Prévision", -1, SQLITE_STATIC);
            sqlite3_bind_double(s, 8, payment ? 0.0 : amount);
            sqlite3_bind_double(s, 9, payment ? amount : 0.0);
            // Both payment lines of a lot and month carry the key of their receipt; calls carry 0.
            // Keys start at 1, so 0 never matches a receipt. Lot 1 in month 1 gets 2000 + 1 + 1 =
            // 2002.
            sqlite3_bind_int64(s, 10, payment ? qint64(m) * kLots + t + 1 : 0);
        });
    // The receipts themselves, their keys those of the payment lines.
    ok = ok && pvbench::InsertRows(
                   db,
                   "INSERT INTO recettes (cleunik, code, annee, mois, occupant, loyer, "
                   "droit_bail, prov_charges, divers, honoraires, tva, prop_num) "
                   "VALUES (?,?,?,?,?,?,0,?,0,0,0,?)",
                   kLots * kMonths, [&](sqlite3_stmt* s, int i) {
                       // One row a lot and month, lots varying fastest: row 2001 is lot 1 in month
                       // 1 and gets key 2002, the one its journal payments hold.
                       const int m = i / kLots, t = i % kLots;
                       const double share = pvbench::PaidShare(t, m);
                       const QByteArray owner = ownerCode(t).toUtf8();
                       sqlite3_bind_int64(s, 1, qint64(m) * kLots + t + 1);
                       sqlite3_bind_text(s, 2, codes[size_t(t)].constData(), -1, SQLITE_STATIC);
                       sqlite3_bind_int(s, 3, 2015 + m / 12);
                       sqlite3_bind_int(s, 4, 1 + m % 12);
                       sqlite3_bind_text(s, 5, names[size_t(t)].constData(), -1, SQLITE_STATIC);
                       sqlite3_bind_double(s, 6, cents(pvbench::MonthlyRent(t, m) * share));
                       sqlite3_bind_double(s, 7, cents(60 * share));
                       // The owner's bytes die when the lambda returns, before the row is
                       // inserted, so SQLite has to take its own copy.
                       sqlite3_bind_text(s, 8, owner.constData(), -1, SQLITE_TRANSIENT);
                   });
    ok = ok && pvbench::AddRentHistory(db, codes, names, kMonths);
    sqlite3_close(db);
    return ok;
}

bool fillEntries()
{
    sqlite3* expenses = openFile(QStringLiteral("DEPENSES.MDB"));
    sqlite3* charges = openFile(QStringLiteral("CHARGES.MDB"));
    // If only one file opens, nothing is inserted but both handles are still closed below;
    // sqlite3_close accepts a null pointer.
    bool ok = expenses && charges;
    ok = ok && pvbench::InsertRows(
                   expenses,
                   "INSERT INTO depenses (code, annee, mois, comment, montant, tva, deductible, "
                   "prop_num) VALUES (?,?,?,'Entretien',?,?,1,?)",
                   kLots * 10 * 2, [](sqlite3_stmt* s, int i) {
                       // Twenty rows a lot, two for each year: row 47 is lot 2, year 23 % 10 = 3,
                       // so December 2018.
                       const int t = i / 20, y = i / 2 % 10;
                       const QByteArray code = lotCode(t).toUtf8(), owner = ownerCode(t).toUtf8();
                       sqlite3_bind_text(s, 1, code.constData(), -1, SQLITE_TRANSIENT);
                       sqlite3_bind_int(s, 2, 2015 + y);
                       sqlite3_bind_int(s, 3, 1 + i % 12);
                       sqlite3_bind_double(s, 4, cents(100 + i % 900 + 0.25));
                       sqlite3_bind_double(s, 5, cents(10 + i % 90));
                       sqlite3_bind_text(s, 6, owner.constData(), -1, SQLITE_TRANSIENT);
                   });
    ok = ok && pvbench::InsertRows(
                   charges,
                   "INSERT INTO charges (code, annee, mois, libelle, montant, comment, prop_num) "
                   "VALUES (?,?,?,'Eau froide',?,' ',?)",
                   kLots * 10 * 4, [](sqlite3_stmt* s, int i) {
                       // Forty rows a lot, four for each year, in January, April, July and
                       // October: row 47 is lot 1, year 11 % 10 = 1, so October 2016.
                       const int t = i / 40, y = i / 4 % 10;
                       const QByteArray code = lotCode(t).toUtf8(), owner = ownerCode(t).toUtf8();
                       sqlite3_bind_text(s, 1, code.constData(), -1, SQLITE_TRANSIENT);
                       sqlite3_bind_int(s, 2, 2015 + y);
                       sqlite3_bind_int(s, 3, 1 + i % 4 * 3);
                       sqlite3_bind_double(s, 4, cents(150 + i % 300 + 0.01));
                       sqlite3_bind_text(s, 5, owner.constData(), -1, SQLITE_TRANSIENT);
                   });
    sqlite3_close(expenses);
    sqlite3_close(charges);
    return ok;
}

// The order matters: the files are created, then upgraded, then filled, and the check runs last on
// the complete data. The first failure stops the rest.
bool fill()
{
    pv::DbError e;
    for (const QString& file : pv::EntryDatabaseFiles())
        if (!pv::CreateEntryDatabase(file, &e))
            return false;
    for (const QString& step : pv::UpgradeStepLabels())
        if (!pv::RunUpgradeStep(step, &e))
            return false;
    return fillReferences() && fillReceipts() && fillEntries() &&
           pv::CheckManagementDatabase(QDateTime(kToday, QTime(9, 0))).ok();
}

// The same sums straight in SQL: called and received in the year, rents,
// works and charges of the year.
double baseline(qint64* sum)
{
    QElapsedTimer t;
    t.start();
    qint64 total = 0;
    // Adds up the second column of each result row; the first is only the grouping key. A
    // statement that could not be prepared yields no row and adds nothing.
    const auto add = [&](const QString& file, const char* sql) {
        sqlite3* db = nullptr;
        const QByteArray path = QFile::encodeName(pv::DataDir::file(file));
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            total += sqlite3_column_int64(st, 1);
        sqlite3_finalize(st);
        sqlite3_close(db);
    };
    // In each journal line one of the two amounts is 0, so the sum takes whichever is set. Amounts
    // become integer cents row by row, which keeps floating-point drift out of the total. The year
    // is written into the four queries and must follow kYear.
    add(QStringLiteral("RECETTES.MDB"),
        "SELECT mois, SUM(CAST(round((appel + encaissement) * 100) AS INTEGER)) FROM journal "
        "WHERE annee = 2024 GROUP BY mois");
    add(QStringLiteral("RECETTES.MDB"),
        "SELECT code, SUM(CAST(round((loyer + prov_charges) * 100) AS INTEGER)) FROM recettes "
        "WHERE annee = 2024 GROUP BY code");
    add(QStringLiteral("DEPENSES.MDB"),
        "SELECT code, SUM(CAST(round((montant + tva) * 100) AS INTEGER)) FROM depenses "
        "WHERE annee = 2024 GROUP BY code");
    add(QStringLiteral("CHARGES.MDB"),
        "SELECT code, SUM(CAST(round(montant * 100) AS INTEGER)) FROM charges "
        "WHERE annee = 2024 GROUP BY code");
    *sum = total;
    return double(t.nsecsElapsed()) / 1e6;
}

// Mirrors the four queries of baseline: months against the journal, then income and provisions,
// expenses and charges of the lots against their tables. Payments count twice, as received and as
// income, on both sides.
qint64 sumOf(const pv::DashboardFigures& f)
{
    qint64 total = 0;
    for (const pv::MonthFigures& m : f.months)
        total += m.called + m.received;
    for (const pv::LotFigures& lot : f.lots)
        total += lot.income + lot.provisions + lot.expenses + lot.charges;
    return total;
}

void dashboard()
{
    QTemporaryDir dir;
    // The data directory is global to the process, so it is put back on both ways out for the
    // benches that follow.
    const QString previous = pv::DataDir::path();
    pv::DataDir::use(dir.path());
    if (!fill()) {
        std::fprintf(stderr, "dashboard: the data cannot be written\n");
        pv::DataDir::use(previous);
        return;
    }
    std::vector<double> figures, windows, base;
    qint64 ours = 0, theirs = 1;
    int lots = 0;
    for (int i = 0; i < kRuns; ++i) {
        base.push_back(baseline(&theirs));
        QElapsedTimer t;
        t.start();
        pv::DashboardFigures f;
        QString failure;
        if (!pv::ReadDashboardFigures(kYear, kToday, &f, &failure)) {
            std::fprintf(stderr, "dashboard: %s\n", qPrintable(failure));
            break;
        }
        // Stopped before the sums are taken, so the check is not part of the measure.
        figures.push_back(double(t.nsecsElapsed()) / 1e6);
        ours = sumOf(f);
        lots = int(f.lots.size());

        // The window as the user opens it: read, drawn, shown.
        pv::AppContext ctx;
        ctx.clock.setFixed(QDateTime(kToday, QTime(9, 0)));
        t.restart();
        {
            // The inner scope destroys the window before ctx, which it was given, and the time is
            // taken before that destruction.
            pv::DashboardWindow w(ctx);
            w.show();
            QApplication::processEvents();
            windows.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    }
    // Every month generated, every payment dated in its month: the figures
    // add up to the same sums as the journal's and the entries'.
    const bool same = ours == theirs && lots == kLots && !windows.empty();
    if (!same)
        std::fprintf(stderr, "dashboard: sums %lld against %lld, %d lots\n", (long long)ours,
                     (long long)theirs, lots);
    // The label repeats kLots, kOwners and the years by hand, so it has to change with them.
    pvbench::report("dashboard lots=2000 owners=500 years=10", same ? pvbench::median(windows) : -1,
                    pvbench::median(base),
                    QStringLiteral("figures_ms=%1 mem_kb=%2")
                        .arg(pvbench::median(figures), 0, 'f', 1)
                        .arg(pvbench::peakMemoryKb()));
    pv::DataDir::use(previous);
}

const pvbench::Register reg("dashboard", dashboard);

} // namespace
