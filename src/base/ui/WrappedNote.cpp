#include "base/ui/WrappedNote.h"

#include <QResizeEvent>

namespace pv {

WrappedNote::WrappedNote(QWidget* parent) : QLabel(parent)
{
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
}

QSize WrappedNote::minimumSizeHint() const
{
    QSize least = QLabel::minimumSizeHint();
    const QMargins m = contentsMargins();
    least.setHeight(std::max(least.height(), m_leastLines * fontMetrics().lineSpacing() + m.top() +
                                                 m.bottom() + 2 * margin()));
    // Before its first layout its width means nothing.
    if (testAttribute(Qt::WA_Resized) || testAttribute(Qt::WA_WState_Visible))
        least.setHeight(std::max(least.height(), heightForWidth(width())));
    return least;
}

void WrappedNote::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    if (event->size().width() != event->oldSize().width())
        updateGeometry(); // as many lines as this width takes
}

} // namespace pv
