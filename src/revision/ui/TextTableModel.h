#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

namespace pv {

// A read-only grid of texts, as the revision windows show their lists; the
// first column may hold a tick on the rows that take one.
class TextTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Column
    {
        QString heading;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };
    struct Row
    {
        QStringList cells;
        QString toolTip;
        bool tickable = false;
        bool ticked = false;
        bool stressed = false; // shown in bold

        static Row of(QStringList cells)
        {
            Row row;
            row.cells = std::move(cells);
            return row;
        }
    };

    TextTableModel(QList<Column> columns, QObject* parent = nullptr);

    void setRows(QList<Row> rows);
    const QList<Row>& rows() const { return m_rows; }
    // The rows ticked, in order.
    QList<int> tickedRows() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<Column> m_columns;
    QList<Row> m_rows;
};

} // namespace pv
