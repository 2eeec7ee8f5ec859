#pragma once

// The four entry grids (receipts, expenses, rental charges, miscellaneous
// items) as tables: their columns, the totals under them and the names of
// their controls. One grid window shows any of them.

#include "base/EntryFilter.h"
#include "base/OperationSelection.h"
#include "browse/GridModel.h"
#include "browse/TableExport.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace pv {

// A total under the grid: its label's name and its place in the totals
// panel, under a column heading and beside a row heading.
struct GridTotalLabel
{
    QString name;
    int row = 0;
    int column = 0;
};

struct EntryGridLayout
{
    EntryKind kind = EntryKind::Receipts;
    QString formName;
    QString caption;
    QString sheetTitle; // of its exports
    QList<GridColumn> columns;
    QList<int> hiddenColumns; // the key, and what a cell only reads
    // Sums over the rows, then the totals shown, one per label, from them.
    GridTotals sums;
    std::function<QList<double>(const QList<double>& sums)> totals;
    QStringList totalColumnHeadings;
    QStringList totalRowHeadings; // empty: one row of totals
    QList<GridTotalLabel> totalLabels;
    // The columns that name an entry (besides its lot and period) when the
    // user is asked to delete it: who or what, then how much.
    QList<int> describedBy;
    // Control names.
    QString totalsPanel = QStringLiteral("Panel3D2");
    QString statusPanel = QStringLiteral("Panel3D1");
    QString addButton = QStringLiteral("SSCommand1");
    QString editButton = QStringLiteral("editmode");
    QString deleteButton = QStringLiteral("suprmode");
    QString printButton = QStringLiteral("SSCommand2"); // empty: none
    QString exitButton = QStringLiteral("sortie");
};

EntryGridLayout EntryGridLayoutOf(EntryKind kind);

// An entry of a loaded grid as a question names it: its lot, its month and
// year, then its `describedBy` columns ("A101, 5/1997, DURAND Paul, Loyers 650,00").
QString EntryDescription(const EntryGridLayout& layout, const GridModel& model, int row);

// A total as the grids show it: "### ##0.00", right-aligned in 11 characters.
QString GridTotalText(double value);

// The totals of a loaded grid, one per label, in the order of totalLabels.
QList<double> GridTotalValues(const EntryGridLayout& layout, const GridModel& model);

// What the grid shows, for an export: its columns but the hidden ones, every
// row, then its totals panel (the column headings, then each row of totals
// after its heading). Reads `model`, which must outlive it.
ExportTable EntryGridExport(const EntryGridLayout& layout, const GridModel& model);

// The rows a grid shows: those of the kind's table that `filter` selects,
// by year, month and lot code.
GridSource EntryGridSource(EntryKind kind, const EntryFilter& filter);

} // namespace pv
