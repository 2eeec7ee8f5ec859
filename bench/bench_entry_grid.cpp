#include "Bench.h"

#include "browse/GridModel.h"
#include "store/DataDir.h"
#include "store/Database.h"
#include "store/EntryDatabases.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr int kRows = 100000;
constexpr int kFirstScreen = 40;

// Results kept where the compiler cannot drop the work that made them.
volatile double g_sink = 0;

const char* const kAmounts[] = {"loyer",  "droit_bail", "prov_charges",
                                "divers", "honoraires", "tva"};

// 100,000 receipts written straight through SQLite (the fill is not measured).
bool fillReceipts()
{
    if (!pv::CreateEntryDatabase(QStringLiteral("RECETTES.MDB")))
        return false;
    for (const QString& label : pv::UpgradeStepLabels())
        if (!pv::RunUpgradeStep(label))
            return false;
    sqlite3* db = nullptr;
    const QByteArray path = QFile::encodeName(pv::DataDir::file(QStringLiteral("RECETTES.MDB")));
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO recettes (code, annee, mois, loyer, droit_bail, prov_charges, "
                       "divers, honoraires, tva, comment, adr1, adr2, ville, occupant) VALUES "
                       "(?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &s, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    bool ok = true;
    for (int i = 0; i < kRows && ok; ++i) {
        const QByteArray code =
            QStringLiteral("A%1").arg(i % 1000, 3, 10, QLatin1Char('0')).toUtf8();
        const QByteArray occupant =
            QStringLiteral("LOCATAIRE %1").arg(i % 1000).leftJustified(30).toUtf8();
        const QByteArray adr1 = QStringLiteral("%1 rue des Lilas").arg(i % 200).toUtf8();
        sqlite3_bind_text(s, 1, code.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 2, 2000 + i % 25);
        sqlite3_bind_int(s, 3, 1 + i % 12);
        sqlite3_bind_double(s, 4, float(500 + i % 700) + 0.5f);
        sqlite3_bind_double(s, 5, i % 3 ? 12.5 : 0.0);
        sqlite3_bind_double(s, 6, 75.0);
        sqlite3_bind_double(s, 7, i % 5 ? 0.0 : -12.25);
        sqlite3_bind_double(s, 8, float(i % 97) * 0.25f);
        sqlite3_bind_double(s, 9, float(i % 89) * 0.05f);
        sqlite3_bind_text(s, 10, "Loyer et charges", -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 11, adr1.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 12, "2e étage gauche", -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 13, "69003 LYON", -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 14, occupant.constData(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(s) == SQLITE_DONE;
        sqlite3_reset(s);
    }
    sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return ok;
}

// The receipt grid's columns and totals.
QList<pv::GridColumn> receiptColumns()
{
    using pv::GridColumn;
    QList<GridColumn> c{GridColumn::rowNumber(),
                        GridColumn::field("code", "Code", 0, Qt::AlignRight),
                        GridColumn::field("annee", "Année", 675, Qt::AlignRight),
                        GridColumn::field("mois", "Mois", 675, Qt::AlignRight)};
    for (const char* a : kAmounts)
        c << GridColumn::amount(QString::fromLatin1(a), QString::fromLatin1(a), 1000);
    for (const char* f : {"comment", "adr1", "adr2", "ville", "occupant"})
        c << GridColumn::field(QString::fromLatin1(f), QString::fromLatin1(f), 3000);
    return c;
}

pv::GridTotals receiptTotals()
{
    return {6, [](const pv::GridRow& row, double* sums) {
                double column[6];
                for (int i = 0; i < 6; ++i)
                    column[i] = row.number(4 + i);
                for (int i = 0; i < 4; ++i)
                    sums[i] += column[i];
                sums[4] += column[4] + column[5];
                sums[5] += column[0] + column[1] + column[2] + column[3] + column[4] + column[5];
            }};
}

double ours()
{
    QElapsedTimer t;
    t.start();
    pv::GridModel model(receiptColumns(), receiptTotals());
    pv::DbError e;
    if (!model.load(QStringLiteral("RECETTES.MDB"), {"recettes", {}, {}, "[annee], [mois], [code]"},
                    &e)) {
        std::fprintf(stderr, "entry_grid: %s\n", qPrintable(e.text));
        return -1;
    }
    // The first screen, as the view paints it.
    qsizetype chars = 0;
    for (int r = 0; r < kFirstScreen && r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            chars += model.data(model.index(r, c)).toString().size();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    g_sink = model.totals().value(5) + double(chars);
    return model.queryRowCount() == kRows ? ms : -1;
}

double baseline()
{
    QElapsedTimer t;
    t.start();
    sqlite3* db = nullptr;
    const QByteArray path = QFile::encodeName(pv::DataDir::file(QStringLiteral("RECETTES.MDB")));
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return -1;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(
        db,
        "SELECT cleunik, code, annee, mois, loyer, droit_bail, prov_charges, divers, "
        "honoraires, tva, comment, adr1, adr2, ville, occupant FROM recettes "
        "ORDER BY annee, mois, code",
        -1, &s, nullptr);
    int rows = 0;
    double sum = 0;
    qsizetype bytes = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < 15; ++c) {
            if (sqlite3_column_type(s, c) == SQLITE_TEXT)
                bytes += sqlite3_column_bytes(s, c) + (sqlite3_column_text(s, c) != nullptr);
            else
                sum += sqlite3_column_double(s, c);
        }
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    g_sink = sum + double(bytes);
    return rows == kRows ? ms : -1;
}

void entryGrid()
{
    QTemporaryDir dir;
    const QString previous = pv::DataDir::path();
    pv::DataDir::use(dir.path());
    double oursMs = -1, baselineMs = -1;
    if (fillReceipts()) {
        baseline(); // warms the file cache for both sides
        baselineMs = baseline();
        oursMs = ours();
    }
    pv::DataDir::use(previous);
    pvbench::report("entry_grid rows=100000", oursMs, baselineMs);
}

const pvbench::Register reg("entry_grid", entryGrid);

} // namespace
