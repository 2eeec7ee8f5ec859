#include "Bench.h"
#include "RawFill.h"

#include "browse/GridModel.h"
#include "receipts/TenantAccount.h"
#include "store/DataDir.h"
#include "store/Database.h"
#include "store/ReferenceFiles.h"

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

QString lotCode(int i)
{
    return QStringLiteral("%1%2")
        .arg(QLatin1Char('A' + i / 100))
        .arg(i % 100, 3, 10, QLatin1Char('0'));
}

QString tenantName(int i)
{
    return pv::Pad(QStringLiteral("LOCATAIRE %1").arg(i), 30);
}

// A journal grown month after month: a forecast and a payment line per
// tenant and month, over 250 months. Odd tenants' lines are matched, even
// tenants' never are. Written straight through SQLite: the fill is not measured.
bool fillJournal()
{
    std::vector<QByteArray> codes, names;
    for (int t = 0; t < kTenants; ++t) {
        codes.push_back(lotCode(t).toUtf8());
        names.push_back(tenantName(t).toUtf8());
    }
    const QByteArray adr1 = pv::Pad(QStringLiteral("12 rue des Lilas"), 30).toUtf8();
    const QByteArray adr2 = pv::Pad(QString::fromUtf8("2e étage"), 30).toUtf8();
    const QByteArray town = pv::Pad(QStringLiteral("69003 Lyon"), 30).toUtf8();
    const QByteArray owner = pv::Pad(QStringLiteral("PROPRIETAIRE"), 30).toUtf8();
    // Row i: month i / (2 tenants' worth), tenant, then the forecast or the payment.
    const auto bind = [&](sqlite3_stmt* s, int i) {
        const int kind = i % 2, t = i / 2 % kTenants, m = i / (2 * kTenants);
        const int year = 2000 + m / 12, month = 1 + m % 12;
        const double amount = 500 + t % 700 + 0.25 * (m % 4);
        const QByteArray label =
            QStringLiteral("%1 loyer %2/%3 LOCATAIRE %4")
                .arg(kind ? QStringLiteral("Paiement") : QString::fromUtf8("Prévision"))
                .arg(month, 2, 10, QLatin1Char('0'))
                .arg(year)
                .arg(t)
                .toUtf8();
        sqlite3_bind_text(s, 1, codes[size_t(t)].constData(), -1, SQLITE_STATIC);
        sqlite3_bind_int(s, 2, year);
        sqlite3_bind_int(s, 3, month);
        sqlite3_bind_text(s, 4, names[size_t(t)].constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 5, kind ? "P" : "A", -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 6, "L", -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 7, label.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(s, 8, kind ? 0.0 : amount);
        sqlite3_bind_double(s, 9, kind ? amount : 0.0);
        sqlite3_bind_int(s, 10, t % 2 ? m + 1 : 0);
        sqlite3_bind_int64(s, 11, kind ? i / 2 + 1 : 0);
        sqlite3_bind_text(s, 12, "05/03/2010 10:15:00", -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 13, adr1.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 14, adr2.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 15, town.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 16, "01", -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 17, adr1.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 18, " ", -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 19, town.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 20, owner.constData(), -1, SQLITE_STATIC);
    };
    return pvbench::FillRecettes("INSERT INTO journal (code, annee, mois, nomlocat, type1, type2, "
                                 "libelle, appel, encaissement, pointage, clerecette, date, adr1, "
                                 "adr2, ville, prop_num, prop_adr1, prop_adr2, prop_ville, "
                                 "prop_nom) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                                 kTenants * kLinesPerTenant, bind);
}

enum class View { Unmatched, All, Residence };

pv::AccountSelection selection(int tenant, View view)
{
    pv::AccountSelection s;
    s.lotCode = lotCode(tenant);
    s.tenantLine = QStringLiteral("2000/01 9999/99 ") + tenantName(tenant);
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
    auto db = pv::Database::open(QStringLiteral("RECETTES.MDB"), &e);
    pv::GridModel model(pv::AccountGridColumns(), pv::AccountGridTotals());
    if (!db || !model.load(*db, pv::AccountViewSource(s), &e)) {
        std::fprintf(stderr, "account_view: %s\n", qPrintable(e.text));
        return -1;
    }
    const pv::AccountTotals totals = pv::MakeAccountTotals(model.totals()[0], model.totals()[1]);
    qsizetype chars = totals.balanceText.size();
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
    const pv::GridSource source = pv::AccountViewSource(s);
    const QByteArray sql =
        QByteArrayLiteral(
            "SELECT cleunik, code, annee, mois, libelle, appel, encaissement, pointage, type1, "
            "type2, nomlocat, date, adr1, adr2, ville, prop_num, prop_adr1, prop_adr2, "
            "prop_ville, prop_nom FROM journal WHERE ") +
        source.where.toUtf8() + " ORDER BY " + source.orderBy.toUtf8();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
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
        int rows;
    } cases[] = {
        {"account_view lines=1000000", View::Unmatched, kLinesPerTenant},
        {"account_view_all lines=1000000", View::All, kLinesPerTenant},
        // 100 lots, half of them never matched.
        {"account_view_residence lines=1000000", View::Residence, 50 * kLinesPerTenant},
    };
    const bool filled = fillJournal();
    for (const auto& c : cases) {
        std::vector<double> o, b;
        int oursRows = -1, baseRows = -2;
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
