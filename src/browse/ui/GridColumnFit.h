#pragma once

#include "browse/ColumnFit.h"

#include <QHash>
#include <QObject>

class QTableView;
class QWidget;

namespace pv {

// Keeps the columns of `view` sharing its width (FitColumnWidths) as the
// window is resized, until the user sets a column's width by hand. Hidden
// columns take no part. The columns' wishes are set by the window.
class GridColumnFit : public QObject
{
    Q_OBJECT

public:
    explicit GridColumnFit(QTableView* view);

    // A column's wish; a column never set keeps the width it has, fixed.
    void setColumn(int column, const ColumnWidth& width);
    // A column's preferred width only (what its contents now need).
    void setPreferred(int column, int preferred);
    // The last column that must show without scrolling when not all can.
    void setKeepInView(int column) { m_keepInView = column; }
    // What a column keeps whatever happens: its heading, whole.
    int headingWidth(int column) const;
    // The widths again, for the view's present width.
    void refit();
    // The width below which the grid is of no use: its first five columns,
    // each as narrow as it may be, with the view's frame, its row headings
    // and its vertical scroll bar. Narrower than its columns, it scrolls.
    int leastViewWidth() const;
    // The same with every visible column at its preferred width.
    int preferredViewWidth() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int viewWidth(bool least) const;

    QTableView* m_view;
    QWidget* m_viewport;
    QHash<int, ColumnWidth> m_wishes;
    int m_keepInView = -1;
    bool m_fitting = false;
    bool m_queued = false;
    bool m_byHand = false;
};

} // namespace pv
