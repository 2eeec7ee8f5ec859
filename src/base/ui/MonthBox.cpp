/*
 * Builds the month selector: a read-only box and a scroll bar driven by one key filter. The scroll
 * bar holds the month. Keys change its value, and its valueChanged signal rewrites the box, so
 * code that sets the month should do it through the bar.
 */
#include "base/ui/MonthBox.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

namespace pv {

namespace {

class MonthKeys : public QObject
{
public:
    // The scroll bar is also the parent, so the filter is deleted along with it.
    MonthKeys(QScrollBar* scroll) : QObject(scroll), m_scroll(scroll) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Combinations with Alt or Ctrl are left to the widget and the window, so shortcuts and
        // access keys still work.
        if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier))
            return false;
        switch (key->key()) {
        case Qt::Key_Right:
        case Qt::Key_Up:
            // The bar keeps its value within its range: Right on 12 stays on 12 and doesn't wrap
            // to 1.
            m_scroll->setValue(m_scroll->value() + 1);
            // True stops the event here; otherwise the widget would handle the same key a second
            // time.
            return true;
        case Qt::Key_Left:
        case Qt::Key_Down:
            m_scroll->setValue(m_scroll->value() - 1);
            return true;
        case Qt::Key_Home:
            m_scroll->setValue(1);
            return true;
        case Qt::Key_End:
            m_scroll->setValue(12);
            return true;
        default:
            // Other keys, Tab among them, go on to the widget as usual.
            return false;
        }
    }

private:
    QScrollBar* m_scroll;
};

} // namespace

MonthBox MakeMonthBox(QWidget* parent, const char* boxName, const char* scrollName)
{
    MonthBox m;
    m.box = new QLineEdit(parent);
    m.box->setObjectName(QLatin1String(boxName));
    // Read-only, but in the Tab chain: the arrow keys change the month.
    m.box->setReadOnly(true);
    // Room for three digits where two are needed, plus a margin, measured in the box's own font.
    m.box->setFixedWidth(m.box->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 16);
    m.box->setAlignment(Qt::AlignRight);
    m.scroll = new QScrollBar(Qt::Horizontal, parent);
    m.scroll->setObjectName(QLatin1String(scrollName));
    m.scroll->setRange(1, 12);
    m.scroll->setPageStep(1);
    // Lets both Tab and a click give the bar the focus, without which it would get no keys.
    m.scroll->setFocusPolicy(Qt::StrongFocus);
    // A scroll bar's own keys run backwards and vary by style: the filter rules them.
    m.scroll->setInvertedControls(false);
    m.scroll->setFixedWidth(96);
    auto* keys = new MonthKeys(m.scroll);
    // The same filter object serves both widgets, and acts on the bar whichever of them has the
    // focus.
    m.box->installEventFilter(keys);
    m.scroll->installEventFilter(keys);
    QLineEdit* box = m.box;
    // The box is the context of the connection, so the lambda is no longer called once the box is
    // destroyed.
    QObject::connect(m.scroll, &QScrollBar::valueChanged, box,
                     [box](int value) { box->setText(QString::number(value)); });
    return m;
}

} // namespace pv
