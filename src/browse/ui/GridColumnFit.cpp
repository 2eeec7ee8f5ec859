#include "browse/ui/GridColumnFit.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace pv {

GridColumnFit::GridColumnFit(QTableView* view)
    : QObject(view), m_view(view), m_viewport(view->viewport())
{
    view->viewport()->installEventFilter(this);
    connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        // A width dragged by the user stays the user's.
        if (!m_fitting && m_view->horizontalHeader()->isVisible() &&
            m_view->horizontalHeader()->underMouse())
            m_byHand = true;
    });
}

void GridColumnFit::setColumn(int column, const ColumnWidth& width)
{
    m_wishes.insert(column, width);
}

void GridColumnFit::setPreferred(int column, int preferred)
{
    auto it = m_wishes.find(column);
    if (it != m_wishes.end())
        it->preferred = std::max(preferred, it->least);
}

int GridColumnFit::headingWidth(int column) const
{
    const QHeaderView* header = m_view->horizontalHeader();
    return std::max(header->sectionSizeHint(column), header->minimumSectionSize());
}

void GridColumnFit::refit()
{
    if (m_byHand || !m_view->model())
        return;
    QList<int> shown;
    QList<ColumnWidth> wishes;
    int keepInView = -1;
    for (int c = 0; c < m_view->model()->columnCount(); ++c) {
        if (m_view->isColumnHidden(c))
            continue;
        const auto it = m_wishes.constFind(c);
        const int now = m_view->columnWidth(c);
        wishes.append(it != m_wishes.cend() ? *it : ColumnWidth{now, now, false});
        shown.append(c);
        if (c <= m_keepInView)
            keepInView = int(shown.size()) - 1;
    }
    // Rows that will need the vertical scroll bar leave it its width now,
    // so that it does not come after the columns have taken it.
    int available = m_view->viewport()->width();
    const bool scrolls = m_view->verticalHeader()->length() > m_view->viewport()->height();
    if (scrolls && !m_view->verticalScrollBar()->isVisible())
        available -= m_view->verticalScrollBar()->sizeHint().width();
    const QList<int> widths = FitColumnWidths(wishes, std::max(available, 0), keepInView);
    m_fitting = true;
    for (int i = 0; i < shown.size(); ++i)
        if (m_view->columnWidth(shown[i]) != widths[i])
            m_view->setColumnWidth(shown[i], widths[i]);
    m_fitting = false;
}

int GridColumnFit::viewWidth(bool least) const
{
    int width = 2 * m_view->frameWidth() + m_view->verticalScrollBar()->sizeHint().width();
    if (m_view->verticalHeader()->isVisible())
        width += m_view->verticalHeader()->sizeHint().width();
    if (!m_view->model())
        return width;
    // At least, the first columns (the lot and the period, and what follows
    // them), each as narrow as it may be: the rest scrolls.
    constexpr int kLeastColumns = 5;
    int shown = 0;
    for (int c = 0; c < m_view->model()->columnCount(); ++c) {
        if (m_view->isColumnHidden(c))
            continue;
        if (least && shown++ == kLeastColumns)
            break;
        const auto it = m_wishes.constFind(c);
        if (it == m_wishes.cend())
            width += m_view->columnWidth(c);
        else if (least && it->flexible)
            width += std::min(it->least, it->preferred);
        else
            width += it->preferred;
    }
    return width;
}

int GridColumnFit::leastViewWidth() const
{
    return viewWidth(true);
}

int GridColumnFit::preferredViewWidth() const
{
    return viewWidth(false);
}

bool GridColumnFit::eventFilter(QObject* watched, QEvent* event)
{
    // A view being destroyed is no table view any more (its viewport is
    // resized as it goes): nothing to fit, and none of its members to call.
    if (event->type() == QEvent::Resize && watched == m_viewport &&
        qobject_cast<QTableView*>(m_viewport->parentWidget()) == m_view) {
        refit();
        // Once the window's layout has settled (a scroll bar that came or went).
        if (!m_queued) {
            m_queued = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_queued = false;
                    refit();
                },
                Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace pv
