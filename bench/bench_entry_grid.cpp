#include "Bench.h"
#include "RawFill.h"
#include "ReceiptsFile.h"

#include "browse/EntryGrids.h"
#include "browse/GridModel.h"
#include "store/DataDir.h"
#include "store/Database.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

#include <malloc.h>

namespace {

constexpr int kRows = 1000000;
constexpr int kFirstScreen = 40;

// Results kept where the compiler cannot drop the work that made them.
volatile double g_sink = 0;

double ours()
{
    QElapsedTimer t;
    t.start();
    // The receipt grid as it opens on the whole table: its columns, its sums, its query.
    const pv::EntryGridLayout grid = pv::EntryGridLayoutOf(pv::EntryKind::Receipts);
    // Loading, painting the first 40 rows and formatting the totals are all inside the timed part,
    // because the user waits for all three.
    pv::GridModel model(grid.columns, grid.sums);
    pv::DbError e;
    if (!model.load(QStringLiteral("RECETTES.MDB"),
                    pv::EntryGridSource(pv::EntryKind::Receipts, pv::EntryFilter{}), &e)) {
        std::fprintf(stderr, "entry_grid: %s\n", qPrintable(e.text));
        return -1;
    }
    // The first screen, as the view paints it.
    qsizetype chars = 0;
    for (int r = 0; r < kFirstScreen && r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            chars += model.data(model.index(r, c)).toString().size();
    QStringList totals;
    for (double v : pv::GridTotalValues(grid, model))
        totals << pv::GridTotalText(v);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    g_sink = double(totals.join(QString()).size()) + double(chars);
    // A grid that loaded a different number of rows did different work, so its time is thrown
    // away.
    return model.queryRowCount() == kRows ? ms : -1;
}

double baseline()
{
    QElapsedTimer t;
    t.start();
    sqlite3* db = pvbench::OpenRecettes(SQLITE_OPEN_READONLY);
    if (!db)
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
        // Reads all fifteen columns by their stored type: texts add to a byte count, the rest are
        // read as doubles and summed. A null counts as 0.0, so it needs no case of its own.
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
    long peakKb = -1, grownKb = -1;
    if (pvbench::FillReceipts(kRows)) {
        baseline(); // warms the file cache for both sides
        baselineMs = baseline();
        // The heap the fill and the baseline left is given back first: the
        // peak is then what the process holds while the grid opens.
        malloc_trim(0);
        const long before = pvbench::currentMemoryKb();
        pvbench::resetPeakMemory();
        oursMs = ours();
        peakKb = pvbench::peakMemoryKb();
        grownKb = peakKb - before;
    }
    pv::DataDir::use(previous);
    pvbench::report(
        "entry_grid rows=1000000", oursMs, baselineMs,
        QStringLiteral("peak_mb=%1 grown_mb=%2").arg(peakKb / 1024).arg(grownKb / 1024));
}

const pvbench::Register reg("entry_grid", entryGrid);

} // namespace
