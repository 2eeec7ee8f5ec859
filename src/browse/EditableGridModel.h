#pragma once

// A grid whose rows the user changes, adds and deletes, over the read-only
// GridModel. The typed cells of one row wait here until the row is committed;
// the caller's writer then stores the row (its checks, the columns the program
// fills, one transaction) and the grid reads the stored rows again. A refused
// row is dropped: the grid shows the stored data again.

#include "browse/GridModel.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace pv {

// A column the user may type in.
struct GridEdit
{
    int column = 0;
    // The cell conversion when a typed cell is accepted; null keeps the text.
    std::function<QString(const QString& typed)> accept = nullptr;
    // The stored value as the editor and the writer see it; null: the cell text.
    std::function<QString(const QVariant& stored)> text = nullptr;
};

// The row being committed: typed cells over the stored ones.
class EditedRow
{
public:
    std::optional<qint64> key() const { return m_key; } // none for a new row
    // The typed text, else the stored value as GridEdit::text gives it.
    QString text(int column) const;
    bool typed(int column) const { return m_typed.contains(column); }

private:
    friend class EditableGridModel;
    const class EditableGridModel* m_model = nullptr;
    int m_row = -1;
    std::optional<qint64> m_key;
    QHash<int, QString> m_typed;
};

// What a writer or a deleter did with a row.
struct GridWrite
{
    enum class Status { Saved, Refused, Failed };
    Status status = Status::Failed;
    qint64 key = -1;       // the row stored
    QString message;       // shown once when not saved
    bool notFound = false; // the row was gone (exclamation rather than critical)

    bool saved() const { return status == Status::Saved; }
    static GridWrite savedRow(qint64 key) { return {Status::Saved, key, {}, false}; }
};

class EditableGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using Writer = std::function<GridWrite(const EditedRow& row)>;
    using Deleter = std::function<GridWrite(qint64 key)>;

    EditableGridModel(QList<GridColumn> columns, GridTotals totals = {}, QObject* parent = nullptr);

    // The rows as stored, with their totals.
    const GridModel& stored() const { return m_grid; }

    // The rows of `source`; what was typed and not committed is dropped.
    bool load(Database& db, const GridSource& source, DbError* error);
    // The same rows read again.
    bool reload(DbError* error);
    void clear();

    // Whether the user may type (then a blank row at the end takes a new row).
    void setEditable(bool on);
    bool isEditable() const { return m_editable; }
    void setEdits(QList<GridEdit> edits);
    // A locked column shows but takes nothing typed.
    void setLocked(int column, bool locked);
    bool isCellEditable(int row, int column) const;
    void setWriter(Writer writer) { m_writer = std::move(writer); }
    void setDeleter(Deleter deleter) { m_deleter = std::move(deleter); }
    bool canDelete() const { return m_editable && m_deleter != nullptr; }

    // The row of new entries, or -1 when the grid takes none.
    int newRow() const { return m_editable ? m_grid.rowCount() : -1; }
    // The row holding typed cells, or -1.
    int pendingRow() const { return m_pendingRow; }
    bool hasPending() const { return m_pendingRow >= 0; }

    // Writes the typed row through the writer. Saved: the rows are read again.
    // Refused or failed: the typed cells are dropped. Nothing typed: saved.
    GridWrite commit();
    // Drops what was typed.
    void revert();
    // Deletes a stored row through the deleter; the rows are read again.
    GridWrite remove(int row);

    qint64 keyAt(int row) const { return m_grid.keyAt(row); }
    // The row showing `key` (fetching rows not shown yet), or -1.
    int rowOfKey(qint64 key);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    friend class EditedRow;
    const GridEdit* editOf(int column) const;
    QString storedText(int row, int column) const;
    void dropPending();

    GridModel m_grid;
    Database* m_db = nullptr;
    GridSource m_source;
    bool m_editable = false;
    QList<GridEdit> m_edits;
    QList<int> m_locked;
    Writer m_writer;
    Deleter m_deleter;
    int m_pendingRow = -1;
    QHash<int, QString> m_pending; // column -> typed (converted) text
};

} // namespace pv
