/*
 * Measures the time and memory of exporting a loaded receipt grid to XLSX and CSV, next to
 * baselines that stream the same table from SQLite into each format. exportBench fills the
 * database, loads the grid once outside the timed parts, then runs baseline and export for each
 * format. Both baselines share eachCell and differ only in what they do with a cell. A failed step
 * leaves or returns -1 as the time.
 */
#include "Bench.h"
#include "RawFill.h"
#include "ReceiptsFile.h"

#include "browse/EntryGrids.h"
#include "browse/GridModel.h"
#include "browse/TableExport.h"
#include "store/DataDir.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>

// The receipt grid of 100 000 rows exported whole. Ours: from the loaded
// grid, through the cells it shows, to the file in its place. Baseline: the
// same values read straight from SQLite and handed to the same writer (the
// library for XLSX, a buffered file for CSV): what the format itself costs.

namespace {

// Used both to fill the table and to check the row counts; the labels in exportBench repeat it by
// hand.
constexpr int kRows = 100000;
const char* const kQuery = "SELECT code, annee, mois, loyer, droit_bail, prov_charges, divers, "
                           "honoraires, tva, comment, adr1, adr2, ville, occupant FROM recettes "
                           "ORDER BY annee, mois, code";
// Must equal the number of columns in kQuery: it bounds the cell loop and tells the CSV writer
// where a line ends.
constexpr int kQueryColumns = 14;

struct Measure
{
    double ms = -1;
    long memoryKb = -1; // peak resident memory added while exporting
};

Measure ours(const pv::GridModel& model, pv::ExportFormat format, const QString& path)
{
    const pv::EntryGridLayout grid = pv::EntryGridLayoutOf(pv::EntryKind::Receipts);
    // Read before the peak is reset, so that the grid already in memory is subtracted and only
    // what the export adds remains.
    const long before = pvbench::currentMemoryKb();
    pvbench::resetPeakMemory();
    QElapsedTimer t;
    t.start();
    // Building the export from the grid is timed together with writing it; the layout above is
    // not.
    const pv::ExportOutcome outcome =
        pv::ExportTableToFile(pv::EntryGridExport(grid, model), path, format);
    Measure m;
    m.ms = double(t.nsecsElapsed()) / 1e6;
    m.memoryKb = pvbench::peakMemoryKb() - before;
    if (!outcome.written) {
        std::fprintf(stderr, "export: %s\n", qPrintable(outcome.message));
        m.ms = -1;
    }
    return m;
}

// Steps over the rows of the query, calling `cell(row, column, statement)`.
template <typename Cell> bool eachCell(Cell cell)
{
    sqlite3* db = pvbench::OpenRecettes(SQLITE_OPEN_READONLY);
    if (!db)
        return false;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, kQuery, -1, &s, nullptr);
    int row = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        // Incremented before the cells are visited, so callers see rows 1 to kRows. In the
        // worksheet, whose rows count from 0, this leaves the first row empty.
        ++row;
        // Text obtained from the statement is valid only until the next step, so the callback must
        // use or copy it at once.
        for (int c = 0; c < kQueryColumns; ++c)
            cell(row, c, s);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    // A query that ends early, by an error or for lack of rows, makes the baseline fail instead of
    // looking fast.
    return row == kRows;
}

double baselineXlsx(const QString& path)
{
    QElapsedTimer t;
    t.start();
    lxw_workbook_options options{};
    // In this mode libxlsxwriter flushes a row once a later one begins, so memory stays flat but
    // cells must arrive in row order, as eachCell delivers them.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Recettes");
    lxw_format* amount = workbook_add_format(wb);
    format_set_num_format(amount, "0.00");
    // Columns from index 3, loyer, are amounts and get two decimals; annee and mois, at 1 and 2,
    // stay plain numbers.
    const bool rows = eachCell([&](int row, int c, sqlite3_stmt* s) {
        if (sqlite3_column_type(s, c) == SQLITE_TEXT)
            worksheet_write_string(ws, lxw_row_t(row), lxw_col_t(c),
                                   reinterpret_cast<const char*>(sqlite3_column_text(s, c)),
                                   nullptr);
        else
            worksheet_write_number(ws, lxw_row_t(row), lxw_col_t(c), sqlite3_column_double(s, c),
                                   c >= 3 ? amount : nullptr);
    });
    // Closing is what assembles the file and frees the workbook, so it runs even if the rows
    // failed, and the clock is read after it.
    const bool closed = workbook_close(wb) == LXW_NO_ERROR;
    return rows && closed ? double(t.nsecsElapsed()) / 1e6 : -1;
}

double baselineCsv(const QString& path)
{
    QElapsedTimer t;
    t.start();
    std::FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f)
        return -1;
    const bool rows = eachCell([&](int, int c, sqlite3_stmt* s) {
        if (sqlite3_column_type(s, c) == SQLITE_TEXT)
            std::fputs(reinterpret_cast<const char*>(sqlite3_column_text(s, c)), f);
        else
            std::fprintf(f, "%.2f", sqlite3_column_double(s, c));
        // Column 13 is the last of 14 and ends the line; the others are followed by a semicolon.
        std::fputc(c + 1 < kQueryColumns ? ';' : '\n', f);
    });
    // Flushes the buffer, so a write error that shows up only now still fails the run.
    const bool closed = std::fclose(f) == 0;
    return rows && closed ? double(t.nsecsElapsed()) / 1e6 : -1;
}

void exportBench()
{
    QTemporaryDir dir;
    const QString previous = pv::DataDir::path();
    pv::DataDir::use(dir.path());
    Measure xlsx, csv;
    double xlsxBase = -1, csvBase = -1;
    const pv::EntryGridLayout grid = pv::EntryGridLayoutOf(pv::EntryKind::Receipts);
    pv::GridModel model(grid.columns, grid.sums);
    pv::DbError e;
    // The fill must come before the load, and both after the switch of data directory. If one
    // fails, no export runs and the four times stay at -1.
    if (pvbench::FillReceipts(kRows) &&
        model.load(QStringLiteral("RECETTES.MDB"),
                   pv::EntryGridSource(pv::EntryKind::Receipts, pv::EntryFilter{}), &e) &&
        model.queryRowCount() == kRows) {
        xlsxBase = baselineXlsx(dir.filePath(QStringLiteral("base.xlsx")));
        xlsx = ours(model, pv::ExportFormat::Xlsx, dir.filePath(QStringLiteral("ours.xlsx")));
        csvBase = baselineCsv(dir.filePath(QStringLiteral("base.csv")));
        csv = ours(model, pv::ExportFormat::Csv, dir.filePath(QStringLiteral("ours.csv")));
    }
    pv::DataDir::use(previous);
    pvbench::report("export_xlsx rows=100000", xlsx.ms, xlsxBase,
                    QStringLiteral("mem_kb=%1").arg(xlsx.memoryKb));
    pvbench::report("export_csv rows=100000", csv.ms, csvBase,
                    QStringLiteral("mem_kb=%1").arg(csv.memoryKb));
}

const pvbench::Register reg("export", exportBench);

} // namespace
