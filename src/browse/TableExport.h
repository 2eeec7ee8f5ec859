#pragma once

// A table as a grid shows it (headings, rows, the totals under them), written
// to a file a spreadsheet opens: CSV as a French spreadsheet reads it (UTF-8
// with a byte-order mark, semicolons, decimal comma) or an XLSX workbook
// (amounts as numbers with two decimals, dates as dates). The rows are read
// one at a time from their source, never copied whole.

#include "browse/ColumnKind.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

namespace pv {

class GridModel;

struct ExportCell
{
    enum class Type : unsigned char { Empty, Text, Amount, Whole, Date, DateTime };
    Type type = Type::Empty;
    qint64 number = 0; // Amount: cents; Whole: the number; Date, DateTime: the Julian day
    int seconds = 0;   // DateTime: since midnight
    QString text;      // Text

    static ExportCell textCell(const QString& text);
    static ExportCell cents(qint64 cents);
    // Rounded to the cent, halves away from zero (what is not a finite amount
    // stays a text).
    static ExportCell amount(double value);
    static ExportCell whole(qint64 value);
    static ExportCell date(const QDate& date);
    static ExportCell dateTime(const QDateTime& when);
    // A cell's text read as its column's kind: an amount "1 234,50" or "-12.5"
    // to the cent (beyond it, halves away from zero), a whole number, a date
    // "31/12/2024" with "14:30:05" after it or not. A text that is not one
    // stays a text (nothing shown is lost); an empty or blank one is empty.
    static ExportCell fromText(ColumnKind kind, const QString& text);

    bool operator==(const ExportCell&) const = default;
};

struct ExportColumn
{
    QString heading;
    ColumnKind kind = ColumnKind::Text;
};

struct ExportTable
{
    QString title; // the sheet's name
    QList<ExportColumn> columns;
    qint64 rowCount = 0;
    // Fills `cells` (one per column, empty when given) with those of `row`.
    std::function<void(qint64 row, ExportCell* cells)> row;
    // Lines under the rows, after an empty one: the totals as the window shows them.
    QList<QList<ExportCell>> totals;
};

// The columns `columns` of a grid's model, in that order, with their headings
// and kinds, every row of its query (those not shown yet too). The table reads
// the model: it must not outlive it, nor the model be loaded again meanwhile.
ExportTable GridExportTable(const GridModel& model, const QList<int>& columns,
                            const QString& title);

enum class ExportFormat { Csv, Xlsx };

// The format a file name asks for: ".xlsx" gives XLSX, anything else CSV.
ExportFormat ExportFormatOf(const QString& path);

struct ExportOutcome
{
    bool written = false;
    bool cancelled = false; // stopped by the caller: nothing written
    QString message;        // why not written, in French
};

// Called every few hundred rows with the number written; false stops the export.
using ExportProgress = std::function<bool(qint64 rowsWritten)>;

// Writes `table` to `path` atomically: the file is replaced only once the new
// one is whole; a failure or a stop leaves it as it was.
ExportOutcome ExportTableToFile(const ExportTable& table, const QString& path, ExportFormat format,
                                const ExportProgress& progress = nullptr);

// The rows an XLSX sheet holds, and those `table` takes: its heading, its
// rows, then an empty one and its totals.
inline constexpr qint64 kXlsxMaxRows = 1048576;
qint64 XlsxLineCount(const ExportTable& table);

} // namespace pv
