#pragma once

// The arrears list as a grid shows it: one row a tenancy in arrears, the
// texts shown and, under kSortRole, what a column sorts by (amounts in
// cents, months and dates by their order), so that a proxy sorts any column.

#include "browse/TableExport.h"
#include "receipts/Arrears.h"

#include <QAbstractTableModel>

namespace pv {

enum ArrearsColumn {
    kArrearsLot,
    kArrearsTenant,
    kArrearsOwed,
    kArrearsOldest,
    kArrearsUpTo30,
    kArrearsUpTo60,
    kArrearsUpTo90,
    kArrearsOver90,
    kArrearsLastReminder,
    kArrearsProposed,
    kArrearsColumnCount
};

class ArrearsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int kSortRole = Qt::UserRole;

    explicit ArrearsModel(QObject* parent = nullptr);

    // The grid shows `lines` instead.
    void setLines(QList<ArrearsLine> lines);
    const QList<ArrearsLine>& lines() const { return m_lines; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The rows `rows` (of this model, in that order) and the columns
    // `columns`, as shown, with the totals line; it holds its own copy of
    // the lines, so it may be written while the model changes.
    ExportTable exportTable(const QList<int>& rows, const QList<int>& columns,
                            const QString& title) const;

private:
    QList<ArrearsLine> m_lines;
};

// The text a cell of `column` shows for `line`.
QString ArrearsCellText(const ArrearsLine& line, int column);

} // namespace pv
