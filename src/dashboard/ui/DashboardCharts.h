#pragma once

// What the dashboard shows of its figures, shared by the window and its
// printed pages: each chart, and the table of figures under it.

#include "dashboard/DashboardFigures.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

class QChart;

namespace pv {

// A table of figures as texts, its last row the total where it has one.
struct FigureTable
{
    QStringList headings;
    QList<bool> numeric; // per column: right-aligned
    QList<QStringList> rows;
    bool totalRow = false;
};

// The four parts of the dashboard, in order.
enum class DashboardPart { Rents, Arrears, Occupancy, Results };
inline constexpr DashboardPart kDashboardParts[] = {
    DashboardPart::Rents, DashboardPart::Arrears, DashboardPart::Occupancy, DashboardPart::Results};
QString PartTitle(DashboardPart part);

// Past this many lots (or residences) a chart shows them grouped: one bar a
// lot would no longer be read.
inline constexpr int kChartBars = 24;

// The chart of a part; the caller owns it.
QChart* MakeDashboardChart(DashboardPart part, const DashboardFigures& figures);

// The tables under a part's chart: one, and for the results the residences
// then the lots.
QList<FigureTable> DashboardTables(DashboardPart part, const DashboardFigures& figures);
QString TableTitle(DashboardPart part, int table); // empty for a part's only table

// Writes every part, chart and tables, as a PDF file (atomically). False
// with a French reason.
bool WriteDashboardPdf(const DashboardFigures& figures, const QString& path, QString* error);

// A read-only view model of a table.
class FigureTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit FigureTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    void setTable(FigureTable table);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    FigureTable m_table;
};

} // namespace pv
