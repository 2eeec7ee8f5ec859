#pragma once

// The read-only table model of every data grid: the entry grids, the rent
// history, the tenant account. It runs one narrow SELECT (the fields its
// columns read plus the key `cleunik`), keeps the values compact
// (CompactRows: texts decoded when a cell is made), formats cells when the
// view asks for them and sums its totals from the same cell texts.

#include "browse/ColumnKind.h"
#include "browse/CompactRows.h"
#include "store/Database.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <utility>
#include <vector>

namespace pv {

// The amount text of the grids: the value with a decimal comma, then ",00"
// appended when it has no comma and "0" when the comma is second-to-last
// (1500 gives "1500,00", 12.5 gives "12,50"). A null value gives an empty text.
QString AmountText(const QVariant& value);

// The "Standard" number format: two decimals, a decimal comma, the digits
// grouped by three with a blank (1234567.5 gives "1 234 567,50").
QString StandardAmountText(double value);

// Screen size of a width given in twips (1/1440 inch) at a logical dpi.
int TwipsToPixels(int twips, qreal logicalDpi);

// The values a cell is made of: those of its column's fields, in the order
// the column lists them, and the position of the row (0 for the first).
class GridValues
{
public:
    GridValues(const CompactRows& rows, const int* positions, int row)
        : m_rows(rows), m_positions(positions), m_row(row)
    {
    }
    // As the record set reads it.
    QVariant operator[](int i) const { return m_rows.value(m_row, m_positions[i]); }
    int row() const { return m_row; }

private:
    const CompactRows& m_rows;
    const int* m_positions;
    int m_row;
};

struct GridColumn
{
    QString heading;
    int widthTwips = 0; // 0: the view's default width
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QStringList fields; // what `cell` reads
    std::function<QString(const GridValues&)> cell;
    // The number a total adds for the cell; null: its text read as a typed number.
    std::function<double(const GridValues&)> number = nullptr;
    // What an export makes of the cell texts.
    ColumnKind kind = ColumnKind::Text;

    // The same column, its cells exported as `kind`.
    GridColumn as(ColumnKind exportKind) const
    {
        GridColumn c = *this;
        c.kind = exportKind;
        return c;
    }

    // A field as text (numbers with a decimal comma).
    static GridColumn field(const QString& name, const QString& heading, int widthTwips = 0,
                            Qt::Alignment alignment = Qt::AlignLeft);
    // A field as amount text, right-aligned. Amounts and row numbers are
    // exported as numbers, the others as texts unless told.
    static GridColumn amount(const QString& name, const QString& heading, int widthTwips = 0);
    // A field in the "Standard" format, right-aligned; totals add the stored value.
    static GridColumn standard(const QString& name, const QString& heading, int widthTwips = 0);
    // One of two texts after a yes/no field ("Oui"/"Non").
    static GridColumn choice(const QString& name, const QString& heading, int widthTwips,
                             const QString& whenTrue, const QString& whenFalse);
    // 1 for the first row, then 2...
    static GridColumn rowNumber(const QString& heading = QString(), int widthTwips = 0);
    // A cell made from several fields.
    static GridColumn computed(const QString& heading, int widthTwips, Qt::Alignment alignment,
                               const QStringList& fields,
                               std::function<QString(const GridValues&)> cell);
};

// What the grid shows: rows of `table` matching `where` (`?` placeholders
// bound to `params`, in order), in the order `orderBy`. Empty texts: every row,
// in the table's order. Both texts are in the adapter's SELECT dialect.
struct GridSource
{
    QString table;
    QString where;
    QVariantList params;
    QString orderBy;
};

class GridModel;

// One row as its cells show it, for the totals.
class GridRow
{
public:
    QString text(int column) const;
    double number(int column) const; // the column's number, else its text read as typed

private:
    friend class GridModel;
    GridRow(const GridModel& model, int row) : m_model(model), m_row(row) {}
    const GridModel& m_model;
    int m_row;
};

// Sums over every row of the query. `add` is called once per row, in the
// query's order, with `count` sums starting at 0.
struct GridTotals
{
    int count = 0;
    std::function<void(const GridRow& row, double* sums)> add;
};

class GridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role {
        KeyRole = Qt::UserRole, // `cleunik` of the row (qint64), on every cell
        WidthTwipsRole,         // headerData: the column's width in twips
    };
    // Rows shown at once: the first screen and every further step of scrolling.
    static constexpr int kFetchBatch = 256;

    explicit GridModel(QList<GridColumn> columns, GridTotals totals = {},
                       QObject* parent = nullptr);

    // Runs the query: afterwards the first rows are shown and the totals
    // cover every row. On failure the grid is empty and `error` says why.
    bool load(Database& db, const GridSource& source, DbError* error);
    // The same on a database opened by bare file name, closed afterwards.
    bool load(const QString& databaseFile, const GridSource& source, DbError* error);
    void clear();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    int queryRowCount() const { return int(m_rows.size()); } // shown or not yet
    qint64 keyAt(int row) const;                             // -1 outside the rows
    QString cellText(int row, int column) const;             // also for rows not yet shown
    double cellNumber(int row, int column) const;            // what a total adds for the cell
    // The stored value of a field the columns read; null for another field.
    QVariant value(int row, const QString& field) const;
    // The rows of the smallest and of the largest number held by a column of
    // one field, those whose texts are the widest; -1 when it holds no number.
    std::pair<int, int> extremeRows(int column) const;
    const QList<double>& totals() const { return m_totals; }
    const GridColumn& column(int column) const { return m_columns[column]; }

private:
    QList<GridColumn> m_columns;
    GridTotals m_totalsSpec;
    QStringList m_fields;                      // every field read, lower case
    std::vector<std::vector<int>> m_positions; // per column: its fields in m_fields
    CompactRows m_rows;                        // the fields of m_fields, the key first
    int m_shown = 0;
    // While a reset or an insertion is signalled: what the slots of its
    // signals ask to fetch waits until it is over.
    bool m_changing = false;
    QList<double> m_totals;
};

} // namespace pv
