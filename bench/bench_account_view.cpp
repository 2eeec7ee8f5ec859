/*
 * Times the opening of a tenant account grid on a million-line journal in three views, against a
 * plain SQLite read of the same lines. One fill serves the three cases. In each case baseline and
 * ours take the same AccountSelection in turn, for nine tenants. The row counts left by the last
 * run must agree with each other and with the case's expected number, or ours is reported as -1.
 */
#include "Bench.h"
#include "JournalFill.h"
#include "RawFill.h"

#include "browse/GridModel.h"
#include "receipts/TenantAccount.h"
#include "store/DataDir.h"
#include "store/Database.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kTenants = 2000;
constexpr int kLinesPerTenant = 500; // 1,000,000 lines
constexpr int kRuns = 9;             // each side, alternating; the medians are reported
constexpr int kFirstScreen = 40;

volatile double g_sink = 0;

enum class View { Unmatched, All, Residence };

// Unmatched sets neither flag, All sets includeMatched and Residence sets wholeResidence.
pv::AccountSelection selection(int tenant, View view)
{
    pv::AccountSelection s;
    s.lotCode = pvbench::JournalLotCode(tenant);
    // Sixteen characters of start and end come before the name padded to 30; 2000/01 is the first
    // month the journal fill writes.
    s.tenantLine = QStringLiteral("2000/01 9999/99 ") + pvbench::JournalTenantName(tenant);
    s.includeMatched = view == View::All;
    s.wholeResidence = view == View::Residence;
    return s;
}

// The account as the window opens it: the database, the view's grid with its
// totals, the three total texts and the first screen of cells.
double ours(const pv::AccountSelection& s, int* rows)
{
    QElapsedTimer t;
    t.start();
    pv::DbError e;
    // The open is part of the timed work. `db` is tested before the load below, so the model never
    // gets a null database.
    auto db = pv::Database::open(QStringLiteral("RECETTES.MDB"), &e);
    pv::GridModel model(pv::AccountGridColumns(), pv::AccountGridTotals());
    if (!db || !model.load(*db, pv::AccountViewSource(s), &e)) {
        std::fprintf(stderr, "account_view: %s\n", qPrintable(e.text));
        return -1;
    }
    const pv::AccountTotals totals = pv::MakeAccountTotals(model.totals()[0], model.totals()[1]);
    qsizetype chars = totals.balanceText.size();
    // At most 40 rows, fewer when the grid is shorter. Adding up the text lengths makes each
    // cell's text be produced inside the timed part.
    for (int r = 0; r < kFirstScreen && r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            chars += model.data(model.index(r, c)).toString().size();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    g_sink = totals.due + double(chars);
    *rows = model.queryRowCount();
    return ms;
}

// The same lines through the C API, every field read and the amounts summed.
double baseline(const pv::AccountSelection& s, int* rows)
{
    QElapsedTimer t;
    t.start();
    sqlite3* db = pvbench::OpenRecettes(SQLITE_OPEN_READONLY);
    if (!db)
        return -1;
    // Taking WHERE, ORDER BY and parameters from the grid's own source keeps both sides on the
    // same lines when that source changes.
    const pv::GridSource source = pv::AccountViewSource(s);
    const QByteArray sql =
        QByteArrayLiteral(
            "SELECT cleunik, code, annee, mois, libelle, appel, encaissement, pointage, type1, "
            "type2, nomlocat, date, adr1, adr2, ville, prop_num, prop_adr1, prop_adr2, "
            "prop_ville, prop_nom FROM journal WHERE ") +
        source.where.toUtf8() + " ORDER BY " + source.orderBy.toUtf8();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    // SQLITE_STATIC keeps pointers into these arrays, so the vector has to live until the
    // statement is finalized. Each parameter is bound as text, whatever type its QVariant holds.
    std::vector<QByteArray> params;
    for (const QVariant& p : source.params)
        params.push_back(p.toString().toUtf8());
    for (size_t i = 0; i < params.size(); ++i)
        sqlite3_bind_text(st, int(i) + 1, params[i].constData(), -1, SQLITE_STATIC);
    double due = 0, received = 0;
    qsizetype bytes = 0;
    int n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++n;
        // Columns count from 0 in the SELECT above: appel is 5 and encaissement 6. A change to
        // that list must be carried over here and to the 20 below.
        due += sqlite3_column_double(st, 5);
        received += sqlite3_column_double(st, 6);
        for (int c = 0; c < 20; ++c)
            if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                bytes += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) != nullptr);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    g_sink = due + received + double(bytes);
    *rows = n;
    return ms;
}

void accountView()
{
    QTemporaryDir dir;
    const QString previous = pv::DataDir::path();
    pv::DataDir::use(dir.path());
    const struct
    {
        const char* name;
        View view;
        // All expects the same 500 lines as Unmatched because the tenants picked are even and have
        // no matched line. Residence expects 50 * 500 = 25,000.
        int rows;
    } cases[] = {
        {"account_view lines=1000000", View::Unmatched, kLinesPerTenant},
        {"account_view_all lines=1000000", View::All, kLinesPerTenant},
        // 100 lots, half of them never matched.
        {"account_view_residence lines=1000000", View::Residence, 50 * kLinesPerTenant},
    };
    // Odd tenants' lines are matched, even tenants' never are.
    const bool filled = pvbench::FillJournal(kTenants, kTenants * kLinesPerTenant, true);
    for (const auto& c : cases) {
        std::vector<double> o, b;
        // When the fill fails no run takes place: the counts stay at -1 and -2 and both medians
        // come out as -1.
        int oursRows = -1, baseRows = -2;
        // Run 1 takes tenant 2 * 97 = 194 and run 8 takes 1552, the same nine tenants in each
        // case.
        for (int i = 0; filled && i < kRuns; ++i) {
            // A different never-matched tenant each time, so no run finds its pages warm.
            const pv::AccountSelection s = selection(2 * (i * 97 % (kTenants / 2)), c.view);
            b.push_back(baseline(s, &baseRows));
            o.push_back(ours(s, &oursRows));
        }
        const bool same = oursRows == baseRows && oursRows == c.rows;
        pvbench::report(c.name, same ? pvbench::median(o) : -1, pvbench::median(b),
                        QStringLiteral("rows=%1").arg(oursRows));
    }
    pv::DataDir::use(previous);
}

const pvbench::Register reg("account_view", accountView);

} // namespace
