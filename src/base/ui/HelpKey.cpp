/*
 * Holds one program-wide opener and binds F1 in a window to it.
 */
#include "base/ui/HelpKey.h"

#include <QShortcut>
#include <QWidget>

namespace pv {

namespace {

HelpOpener& opener()
{
    static HelpOpener o;
    return o;
}

} // namespace

void SetHelpOpener(HelpOpener o)
{
    opener() = std::move(o);
}

void AddHelpKey(QWidget* window, const QString& chapter)
{
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), window);
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, window, [window, chapter] {
        // Read at each key press, so an opener set after the shortcut still serves it; with none,
        // F1 does nothing.
        if (opener())
            opener()(window, chapter);
    });
}

} // namespace pv
