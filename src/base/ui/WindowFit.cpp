#include "base/ui/WindowFit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLayout>
#include <QSpacerItem>
#include <QWidget>

namespace pv {

int TitleBarWidth(const QString& title)
{
    QFont bold = QApplication::font();
    bold.setBold(true);
    // The icon on the left, minimise, maximise and close on the right.
    constexpr int kDecorations = 120;
    return QFontMetrics(bold).horizontalAdvance(title) + kDecorations;
}

void KeepTitleWhole(QWidget* window)
{
    const int width = TitleBarWidth(window->windowTitle());
    if (QLayout* layout = window->layout()) {
        // A spacer rather than a minimum width: a fixed-size layout would override that.
        const QMargins m = layout->contentsMargins();
        layout->addItem(new QSpacerItem(width - m.left() - m.right(), 0, QSizePolicy::Minimum,
                                        QSizePolicy::Fixed));
        return;
    }
    window->setMinimumWidth(width);
}

} // namespace pv
