/*
 * Presents the arrears lines as a flat table for a grid and as a table for export. The column
 * number drives both: isAmount tells the money columns from the rest, centsOf fetches their value,
 * and ArrearsCellText and sortKey build the shown text and the sorting value on top of them.
 * setLines replaces the whole list within a model reset, and exportTable takes its own copy of it.
 */
#include "receipts/ArrearsModel.h"

#include "base/Routines.h"

namespace pv {

namespace {

// Indexed by ArrearsColumn, so a column added to or moved in the enum needs the same change here.
// The texts are UTF-8 and are read through fromUtf8.
const char* const kHeadings[kArrearsColumnCount] = {
    "Lot",     "Locataire", "Reste dû", "Depuis",           "≤ 30 j",
    "31-60 j", "61-90 j",   "> 90 j",   "Dernière relance", "Proposée",
};

bool isAmount(int column)
{
    // The range test needs the four ageing columns to stay next to each other in ArrearsColumn.
    return column == kArrearsOwed || (column >= kArrearsUpTo30 && column <= kArrearsOver90);
}

qint64 centsOf(const ArrearsLine& l, int column)
{
    switch (column) {
    case kArrearsOwed:
        return l.owed;
    case kArrearsUpTo30:
        return l.ageing.upTo30;
    case kArrearsUpTo60:
        return l.ageing.upTo60;
    case kArrearsUpTo90:
        return l.ageing.upTo90;
    case kArrearsOver90:
        return l.ageing.over90;
    // Not reached for an amount column; the callers ask isAmount first, so this 0 does not end up
    // in a text column.
    default:
        return 0;
    }
}

QString amountText(qint64 cents)
{
    // Cents become a decimal number only here, for display: 123456 gives 1234.56. Sums and sorting
    // stay in whole cents.
    return FormatGroupedAmount(double(cents) / 100.0);
}

// What a column sorts by: amounts, months and dates by their order, the others by their text.
QVariant sortKey(const ArrearsLine& l, int column)
{
    // Sorted as numbers, because as text "1000" would come before "200".
    if (isAmount(column))
        return centsOf(l, column);
    if (column == kArrearsOldest)
        return l.oldestUnpaid ? l.oldestUnpaid->index() : -1;
    // Multiplying the day by 4 leaves room for levels 1 to 3, so a later day wins whatever its
    // level: day 100 at level 3 gives 403, day 101 at level 1 gives 405.
    if (column == kArrearsLastReminder) // none first, then by date and level
        return l.lastReminder ? l.lastReminder->date.toJulianDay() * 4 + l.lastReminder->level
                              : qint64(-1);
    if (column == kArrearsProposed)
        return l.proposedLevel;
    return ArrearsCellText(l, column);
}

} // namespace

QString ArrearsCellText(const ArrearsLine& l, int column)
{
    if (isAmount(column)) {
        const qint64 cents = centsOf(l, column);
        // An ageing group at zero is left blank to keep the grid readable, while the amount owed
        // is shown even at zero.
        return column != kArrearsOwed && cents == 0 ? QString() : amountText(cents);
    }
    switch (column) {
    case kArrearsLot:
        return l.tenancy.code;
    case kArrearsTenant:
        return l.tenancy.name;
    case kArrearsOldest:
        return l.oldestUnpaid ? l.oldestUnpaid->text() : QString();
    case kArrearsLastReminder:
        if (!l.lastReminder)
            return QString();
        // The level follows the date in lower case, for instance "(mise en demeure)".
        return QStringLiteral("%1 (%2)").arg(
            l.lastReminder->date.toString(QStringLiteral("dd/MM/yyyy")),
            ReminderLevelShortName(l.lastReminder->level).toLower());
    case kArrearsProposed:
        return ReminderLevelShortName(l.proposedLevel);
    default:
        return QString();
    }
}

ArrearsModel::ArrearsModel(QObject* parent) : QAbstractTableModel(parent) {}

void ArrearsModel::setLines(QList<ArrearsLine> lines)
{
    // The list may change only between these two calls: they tell attached views and proxies to
    // drop the indexes they hold on the old rows.
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

int ArrearsModel::rowCount(const QModelIndex& parent) const
{
    // In a flat table a cell has no children, so a valid parent must give 0 here and in
    // columnCount.
    return parent.isValid() ? 0 : int(m_lines.size());
}

int ArrearsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kArrearsColumnCount;
}

QVariant ArrearsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size() || index.column() >= kArrearsColumnCount)
        return QVariant();
    const ArrearsLine& l = m_lines.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return ArrearsCellText(l, index.column());
    case kSortRole:
        return sortKey(l, index.column());
    case Qt::TextAlignmentRole:
        return isAmount(index.column()) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                        : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant ArrearsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and sections out of range are left to the base class, which numbers the rows.
    if (orientation != Qt::Horizontal || section < 0 || section >= kArrearsColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return QString::fromUtf8(kHeadings[section]);
    if (role == Qt::TextAlignmentRole)
        return isAmount(section) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                 : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    return QVariant();
}

ExportTable ArrearsModel::exportTable(const QList<int>& rows, const QList<int>& columns,
                                      const QString& title) const
{
    ExportTable table;
    table.title = title;
    // Each entry of `columns` must be a real ArrearsColumn below kArrearsColumnCount, as it
    // indexes kHeadings directly.
    for (int c : columns)
        table.columns.append(
            {QString::fromUtf8(kHeadings[c]), isAmount(c) ? ColumnKind::Amount : ColumnKind::Text});
    table.rowCount = rows.size();
    // QList shares its data until one side changes, so this copy costs little, and the lambda that
    // captures it by value does not depend on the model afterwards.
    const QList<ArrearsLine> lines = m_lines;
    table.row = [lines, rows, columns](qint64 row, ExportCell* cells) {
        const ArrearsLine& l = lines.at(rows.at(row));
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const int c = columns.at(i);
            cells[i] = isAmount(c) ? ExportCell::cents(centsOf(l, c))
                                   : ExportCell::textCell(ArrearsCellText(l, c));
        }
    };
    const ArrearsTotals totals = TotalsOf(m_lines);
    QList<ExportCell> line;
    // One cell is added for every exported column, an empty one where nothing can be summed, so
    // that the totals stay under their columns.
    for (int c : columns) {
        if (c == kArrearsLot)
            line << ExportCell::textCell(QStringLiteral("Total"));
        else if (c == kArrearsTenant)
            line << ExportCell::textCell(TenanciesText(totals.tenancies));
        else if (isAmount(c)) {
            // A line that holds only the sums lets centsOf choose the right total, with no second
            // switch over the columns.
            ArrearsLine sum;
            sum.owed = totals.owed;
            sum.ageing = totals.ageing;
            line << ExportCell::cents(centsOf(sum, c));
        } else
            line << ExportCell();
    }
    table.totals << line;
    return table;
}

} // namespace pv
