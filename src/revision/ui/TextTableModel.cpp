/*
 * Holds a table of texts whose first column can carry a tick box, for a view to show. The owner
 * puts in all the rows at once with setRows, the view changes ticks through setData, and the owner
 * reads them back with tickedRows, as row numbers in the order given.
 */
#include "revision/ui/TextTableModel.h"

#include <QFont>

namespace pv {

TextTableModel::TextTableModel(QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
}

void TextTableModel::setRows(QList<Row> rows)
{
    // The reset makes views forget their selection, and the former ticks go with the former rows.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

QList<int> TextTableModel::tickedRows() const
{
    QList<int> ticked;
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].tickable && m_rows[i].ticked)
            ticked << i;
    return ticked;
}

int TextTableModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children: a view asking below one gets 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TextTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TextTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    const Row& row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        // A row with fewer cells than columns shows empty text in the rest.
        return row.cells.value(index.column());
    case Qt::CheckStateRole:
        // An empty value means no box is drawn, unlike Unchecked, which draws an empty one.
        if (index.column() == 0 && row.tickable)
            return row.ticked ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::ToolTipRole:
        return row.toolTip.isEmpty() ? QVariant() : QVariant(row.toolTip);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_columns[index.column()].alignment);
    case Qt::FontRole:
        if (row.stressed) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    default:
        return {};
    }
}

bool TextTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Repeats the conditions of flags, because setData can be called without going through a view.
    if (role != Qt::CheckStateRole || !index.isValid() || index.column() != 0 ||
        index.row() >= m_rows.size() || !m_rows[index.row()].tickable)
        return false;
    m_rows[index.row()].ticked = value.toInt() == Qt::Checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags TextTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0 && index.row() < m_rows.size() && m_rows[index.row()].tickable)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= m_columns.size())
        return {};
    return m_columns[section].heading;
}

} // namespace pv
