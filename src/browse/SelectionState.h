#pragma once

#include <QString>

namespace pv {

// The current operation selection, read by the main window, entry forms,
// grids, report windows and archiving.
struct SelectionState
{
    QString selectedDatabase; // bare file name; empty when cancelled
    QString archiveDatabase;  // archive twin of the live file; empty in archive mode
    int archiveMode = 0;      // 1 when the archive was chosen
    QString entryTable;       // "Recettes", "Depenses", "Charges" or "Divers"
    QString tableQuery;
    QString selectionTitle;
    QString gridQuery;        // "ANNUL" when the period selection was cancelled
    QString editedEntryKey;
};

SelectionState& Selection();

enum class EntryKind { Receipts, Expenses, Miscellaneous, Charges };

// Sets the selection for a kind of entry, live or archive.
void ApplySelection(EntryKind kind, bool archive);

// The grid query of a year, a range of months and a lot line of the lot list
// ("****..." for every lot). A year or month that is not a whole number gives a
// query that selects nothing.
QString BuildGridQuery(const QString& entryTable, const QString& year, const QString& fromMonth,
                       const QString& toMonth, const QString& lotLine);

// A text constant of a query: single quotes, any quote inside doubled.
QString QuotedConstant(const QString& text);

} // namespace pv
