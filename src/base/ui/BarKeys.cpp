/*
 * Makes a button bar work from the keyboard: its buttons take the Tab focus and report their
 * events to one shared filter. The filter ties the tooltip to the focus and turns Enter into a
 * click, and other events go on to the button.
 */
#include "base/ui/BarKeys.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

namespace pv {

namespace {

class BarKeyFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* button = qobject_cast<QToolButton*>(watched);
        if (!button)
            return false;
        if (event->type() == QEvent::FocusIn) {
            QToolTip::showText(button->mapToGlobal(QPoint(0, button->height())), button->toolTip(),
                               button);
        } else if (event->type() == QEvent::FocusOut) {
            QToolTip::hideText();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && button->isEnabled()) {
                button->click();
                // Swallowed, so that the key goes no further once it has clicked.
                return true;
            }
        }
        return false;
    }
};

} // namespace

void ReachFromKeyboard(QToolBar* bar)
{
    // The bar owns the filter as its parent. Only actions already on the bar are covered, so fill
    // it first.
    auto* filter = new BarKeyFilter(bar);
    for (QAction* action : bar->actions()) {
        if (action->isSeparator())
            continue;
        if (QWidget* button = bar->widgetForAction(action)) {
            button->setFocusPolicy(Qt::TabFocus);
            button->installEventFilter(filter);
        }
    }
}

} // namespace pv
