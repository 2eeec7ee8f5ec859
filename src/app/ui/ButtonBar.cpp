/*
 * Builds a toolbar from a table of PictureButton rows and routes each click back through that
 * table by key. The click handlers keep references to the dialog and the context and a view of the
 * rows, and DispatchBarKey looks the key up at click time. A window that calls DispatchBarKey
 * itself therefore takes the same path as a real click.
 */
#include "app/ui/ButtonBar.h"

#include "base/ui/BarKeys.h"
#include "base/ui/MessageService.h"
#include "base/ui/Pictures.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QIcon>
#include <QToolBar>
#include <QVBoxLayout>

namespace pv {

namespace {

const QLatin1String kExit("sortie");

// 1 twip = 1/1440 inch; at 96 dpi, 15 twips a pixel.
constexpr int twips(int t)
{
    return t / 15;
}

} // namespace

QToolBar* AddButtonBar(QDialog& dialog, AppContext& ctx, std::span<const PictureButton> buttons,
                       int iconSize)
{
    // 446 by 276 pixels.
    dialog.resize(twips(6690), twips(4140));
    auto* bar = new QToolBar(&dialog);
    bar->setObjectName(QStringLiteral("Toolbar1"));
    bar->setIconSize(QSize(iconSize, iconSize));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const PictureButton& b : buttons) {
        if (b.separatorBefore)
            bar->addSeparator();
        const QString key = QLatin1String(b.key);
        // The drawing when there is one, sharp at any scale; else the 32-pixel picture.
        const QString picture = QLatin1String(b.picture);
        const QIcon icon = QFile::exists(QStringLiteral(":/pictures/buttons/%1.svg").arg(picture))
                               ? Pictures::buttonIcon(picture)
                               : QIcon(QStringLiteral(":/pictures/buttons/%1.png").arg(picture));
        QAction* action = bar->addAction(icon, QString::fromUtf8(b.tooltip));
        action->setObjectName(key);
        action->setToolTip(QString::fromUtf8(b.tooltip));
        // The exit row has a null opener yet must stay clickable; a null opener on another row
        // greys its button.
        action->setEnabled(b.open || key == kExit);
        QObject::connect(action, &QAction::triggered, &dialog, [&dialog, &ctx, buttons, key] {
            DispatchBarKey(dialog, ctx, buttons, key);
        });
        bar->widgetForAction(action)->setObjectName(key);
    }
    ReachFromKeyboard(bar);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addStretch();
    return bar;
}

void DispatchBarKey(QDialog& dialog, AppContext& ctx, std::span<const PictureButton> buttons,
                    const QString& key)
{
    // Tested before the table: the exit row's null opener would make the loop return without
    // closing the bar.
    if (key == kExit) {
        dialog.accept();
        return;
    }
    for (const PictureButton& b : buttons) {
        if (key == QLatin1String(b.key)) {
            if (b.open)
                b.open(&dialog, ctx);
            // A known key without a window ends here in silence; the message below is for a key
            // that no row has.
            return;
        }
    }
    MessageService::critical(&dialog, QStringLiteral("Veuillez s.v.p. cliquer sur un des boutons"));
}

} // namespace pv
