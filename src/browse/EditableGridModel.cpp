/*
 * Lets a view edit one row at a time over a read-only grid, with a blank row after the shown ones
 * while editing is on. setData gathers the converted text of one row in m_pending, data shows it
 * ahead of the stored text, and commit hands it to the writer as an EditedRow. A saved commit or
 * deletion reads the rows again through reload, which relies on the database and source kept by
 * load. A refused commit only drops the typed cells.
 */
#include "browse/EditableGridModel.h"

namespace pv {

QString EditedRow::text(int column) const
{
    // Looked up by presence, not by content: a cell the user emptied stays empty instead of
    // falling back to the stored text.
    const auto typed = m_typed.constFind(column);
    if (typed != m_typed.cend())
        return *typed;
    return m_model->storedText(m_row, column);
}

// Repeats the resets and row insertions of m_grid as this model's own, since views listen to this
// one. Row numbers pass unchanged because nothing precedes the stored rows.
EditableGridModel::EditableGridModel(QList<GridColumn> columns, GridTotals totals, QObject* parent)
    : QAbstractTableModel(parent), m_grid(std::move(columns), std::move(totals))
{
    // The stored rows come first; the row of new entries stays after them.
    connect(&m_grid, &QAbstractItemModel::modelAboutToBeReset, this,
            &EditableGridModel::beginResetModel);
    connect(&m_grid, &QAbstractItemModel::modelReset, this, &EditableGridModel::endResetModel);
    connect(&m_grid, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int last) {
                beginInsertRows(QModelIndex(), first, last);
            });
    connect(&m_grid, &QAbstractItemModel::rowsInserted, this, &EditableGridModel::endInsertRows);
}

bool EditableGridModel::load(Database& db, const GridSource& source, DbError* error)
{
    // Only the address is kept, so the database must outlive each later reload, commit and remove.
    m_db = &db;
    m_source = source;
    return reload(error);
}

bool EditableGridModel::reload(DbError* error)
{
    // Dropped before reading: the same row number may hold another record afterwards.
    dropPending();
    if (!m_db) {
        clear();
        return true;
    }
    return m_grid.load(*m_db, m_source, error);
}

void EditableGridModel::clear()
{
    dropPending();
    // The database and source are kept, so a later reload brings the rows back.
    m_grid.clear();
}

void EditableGridModel::setEditable(bool on)
{
    if (on == m_editable)
        return;
    // Switching changes the row count by one, for the row of new entries, and what may be edited,
    // so views start afresh. Typed cells are lost.
    beginResetModel();
    m_pending.clear();
    m_pendingRow = -1;
    m_editable = on;
    endResetModel();
}

void EditableGridModel::setEdits(QList<GridEdit> edits)
{
    m_edits = std::move(edits);
}

void EditableGridModel::setLocked(int column, bool locked)
{
    // Removed first, so a column is listed at most once and one unlock is enough.
    m_locked.removeAll(column);
    if (locked)
        m_locked.append(column);
}

const GridEdit* EditableGridModel::editOf(int column) const
{
    for (const GridEdit& e : m_edits)
        if (e.column == column)
            return &e;
    return nullptr;
}

bool EditableGridModel::isCellEditable(int row, int column) const
{
    // newRow() itself is allowed: with 10 rows shown, rows 0 to 10 can be typed in. The column
    // also needs a GridEdit and no lock.
    return m_editable && row >= 0 && row <= newRow() && editOf(column) &&
           !m_locked.contains(column);
}

QString EditableGridModel::storedText(int row, int column) const
{
    if (row < 0 || row >= m_grid.queryRowCount())
        return QString();
    // A conversion works on the value of the column's first field; without one, the cell text
    // serves as it is.
    const GridEdit* edit = editOf(column);
    if (!edit || !edit->text)
        return m_grid.cellText(row, column);
    return edit->text(m_grid.value(row, m_grid.column(column).fields.value(0)));
}

void EditableGridModel::dropPending()
{
    // The number is saved because the signals must go out after the clearing: a view that reads
    // the row in response then finds the stored text and no pencil.
    const int row = m_pendingRow;
    m_pending.clear();
    m_pendingRow = -1;
    if (row >= 0 && row < rowCount()) {
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        emit headerDataChanged(Qt::Vertical, row, row);
    }
}

// Passes the typed row to the writer, and the outcome decides what follows. With nothing typed the
// writer is not called and the result is saved with key -1, so callers may commit freely before
// moving on.
GridWrite EditableGridModel::commit()
{
    if (!hasPending())
        return GridWrite::savedRow(-1);
    EditedRow row;
    row.m_model = this;
    row.m_row = m_pendingRow;
    if (m_pendingRow < m_grid.queryRowCount())
        row.m_key = m_grid.keyAt(m_pendingRow);
    row.m_typed = m_pending;
    // The status starts as Failed, so a grid without a writer takes the refusal path below with
    // this message.
    GridWrite written;
    if (m_writer)
        written = m_writer(row);
    else
        written.message = QString::fromUtf8("Cette grille n'enregistre rien.");
    if (!written.saved()) {
        dropPending();
        return written;
    }
    DbError error;
    reload(&error);
    return written;
}

void EditableGridModel::revert()
{
    dropPending();
}

// Drops what was typed in the row, then calls the deleter with its key. A row out of range, or a
// grid that cannot delete, counts as saved with key -1. After a saved deletion, the reload also
// drops cells typed in another row.
GridWrite EditableGridModel::remove(int row)
{
    if (row == m_pendingRow)
        dropPending();
    if (!canDelete() || row < 0 || row >= m_grid.queryRowCount())
        return GridWrite::savedRow(-1);
    const GridWrite removed = m_deleter(m_grid.keyAt(row));
    if (removed.saved()) {
        DbError error;
        reload(&error);
    }
    return removed;
}

int EditableGridModel::rowOfKey(qint64 key)
{
    int row = -1;
    // Searches all rows of the query, shown or not, and stops at the first match.
    for (int i = 0; i < m_grid.queryRowCount() && row < 0; ++i)
        if (m_grid.keyAt(i) == key)
            row = i;
    // Fetches until the row is shown: for row 250 with 100 rows shown, it goes on until there are
    // at least 251 or no more come. With no match, row is -1 and nothing is fetched.
    while (row >= m_grid.rowCount() && m_grid.canFetchMore(QModelIndex()))
        m_grid.fetchMore(QModelIndex());
    return row;
}

int EditableGridModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_grid.rowCount() + (m_editable ? 1 : 0);
}

int EditableGridModel::columnCount(const QModelIndex& parent) const
{
    return m_grid.columnCount(parent);
}

QVariant EditableGridModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const int row = index.row(), column = index.column();
    const bool stored = row < m_grid.rowCount();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // Typed text comes first for both roles, so an editor opened again starts from what was
        // typed.
        if (row == m_pendingRow && m_pending.contains(column))
            return m_pending.value(column);
        if (!stored)
            return QString();
        // The editor gets the text from GridEdit, which may differ from the one displayed.
        return role == Qt::EditRole ? storedText(row, column) : m_grid.cellText(row, column);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_grid.column(column).alignment);
    case GridModel::KeyRole:
        return stored ? QVariant(m_grid.keyAt(row)) : QVariant();
    default:
        return QVariant();
    }
}

bool EditableGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !isCellEditable(index.row(), index.column()))
        return false;
    // One row at a time: the view commits a row before the user types in another.
    if (hasPending() && index.row() != m_pendingRow)
        return false;
    const GridEdit* edit = editOf(index.column());
    const QString typed = value.toString();
    // Opening and closing an editor unchanged must not mark the row as typed. Once the row has
    // typed cells this test no longer applies, so a cell set back to its old text still counts as
    // typed.
    if (!hasPending() && typed == data(index, Qt::EditRole).toString())
        return false; // nothing changed
    const bool first = !hasPending();
    m_pendingRow = index.row();
    // The converted text is what data shows and the writer receives.
    m_pending.insert(index.column(), edit->accept ? edit->accept(typed) : typed);
    emit dataChanged(index, index);
    // The pencil needs drawing only when the first cell of the row is typed.
    if (first)
        emit headerDataChanged(Qt::Vertical, m_pendingRow, m_pendingRow);
    return true;
}

QVariant EditableGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // The row selectors: "*" for the row of new entries, a pencil mark while typed.
        if (role != Qt::DisplayRole)
            return QVariant();
        // Tested before the "*", so the row of new entries also shows the pencil while it is typed
        // in.
        if (section == m_pendingRow)
            return QStringLiteral("\u270e");
        if (section == newRow())
            return QStringLiteral("*");
        return QString();
    }
    return m_grid.headerData(section, orientation, role);
}

Qt::ItemFlags EditableGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (isCellEditable(index.row(), index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool EditableGridModel::canFetchMore(const QModelIndex& parent) const
{
    return m_grid.canFetchMore(parent);
}

void EditableGridModel::fetchMore(const QModelIndex& parent)
{
    // The rows fetched reach the views through the insertion signals relayed in the constructor.
    m_grid.fetchMore(parent);
}

} // namespace pv
