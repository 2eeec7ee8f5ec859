#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <functional>

namespace pv {

// Read-only grid model over a list of record lines; cells are cut from the
// lines on demand, so the grid shows every record without a copy.
class LineTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using CellFunction = std::function<QString(const QString& line, int column)>;

    LineTableModel(const QStringList* lines, QStringList headers, CellFunction cell,
                   QObject* parent = nullptr);

    // The lines changed: the grid redraws with no current row.
    void refresh();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    const QStringList* m_lines;
    QStringList m_headers;
    CellFunction m_cell;
};

} // namespace pv
