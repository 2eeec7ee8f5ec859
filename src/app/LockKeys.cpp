/*
 * Looks for LED folders whose names end in `::capslock` or `::numlock` and reduces each kind to
 * on, off or unknown.
 */
#include "app/LockKeys.h"

#include <QDir>
#include <QFile>

namespace pv {

namespace {

// On when any keyboard's LED of that name is lit.
std::optional<bool> ledState(const QDir& dir, const QString& suffix)
{
    std::optional<bool> state;
    const QStringList leds =
        dir.entryList({QStringLiteral("*::") + suffix}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& led : leds) {
        QFile f(dir.filePath(led + QStringLiteral("/brightness")));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // Text that is not a number converts to 0 and counts as off.
        const bool on = f.readAll().trimmed().toInt() > 0;
        // The first readable LED turns unknown into a definite answer, and one lit LED keeps it
        // on: readings 0, 1, 0 give true.
        state = state.value_or(false) || on;
    }
    return state;
}

} // namespace

LockKeys ReadLockKeys(const QString& ledsDir)
{
    const QDir dir(ledsDir);
    if (!dir.exists())
        return {};
    return {ledState(dir, QStringLiteral("capslock")), ledState(dir, QStringLiteral("numlock"))};
}

} // namespace pv
