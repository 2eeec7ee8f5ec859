/*
 * Serves a list of text lines as a read-only table, cutting each cell out of its line through a
 * supplied function when the view asks. The list belongs to the caller, who must call refresh
 * after changing it.
 */
#include "referential/ui/LineTableModel.h"

namespace pv {

// Only the pointer to the lines is kept, so the list must outlive the model.
LineTableModel::LineTableModel(const QStringList* lines, QStringList headers, CellFunction cell,
                               QObject* parent)
    : QAbstractTableModel(parent), m_lines(lines), m_headers(std::move(headers)),
      m_cell(std::move(cell))
{
}

void LineTableModel::refresh()
{
    beginResetModel();
    endResetModel();
}

int LineTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells have no children in a flat table.
    return parent.isValid() ? 0 : int(m_lines->size());
}

int LineTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant LineTableModel::data(const QModelIndex& index, int role) const
{
    // The tip shows a text whole when its column is too narrow for it.
    if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) || !index.isValid() ||
        index.row() >= m_lines->size())
        return QVariant();
    return m_cell(m_lines->at(index.row()), index.column());
}

QVariant LineTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return m_headers.value(section);
    return QVariant();
}

} // namespace pv
