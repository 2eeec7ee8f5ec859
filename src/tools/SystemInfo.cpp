/*
 * Collects the system name, processor architecture and screen facts into a plain structure, then
 * formats such a structure as the text lines of the about box. The two steps are separate, so the
 * formatting depends only on the values it is given.
 */
#include "tools/SystemInfo.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>

#include <cmath>

namespace pv {

SystemDescription CurrentSystemDescription(const QScreen* screen)
{
    SystemDescription d;
    d.productName = QSysInfo::prettyProductName();
    d.processor = QSysInfo::currentCpuArchitecture();
    // A screen can be asked for only when the running application is a GUI one; otherwise the
    // screen fields keep their zeros.
    if (!screen && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        // The geometry is in device-independent pixels; the screen has more
        // when it is scaled.
        const qreal ratio = screen->devicePixelRatio();
        // A geometry 1536 wide at a ratio of 1.25 gives 1920 pixels.
        d.screenWidth = int(std::lround(screen->geometry().width() * ratio));
        d.screenHeight = int(std::lround(screen->geometry().height() * ratio));
        d.colorDepth = screen->depth();
    }
    return d;
}

namespace {

// Two to the power of the depth: 24 gives 16777216. The depth must not be negative;
// AboutSystemLines() passes only positive ones.
QString colourCount(int depth)
{
    if (depth < 64)
        return QString::number(quint64(1) << depth);
    // Shifting a 64-bit one by 64 or more is undefined, so the power is taken as a double, which
    // holds it exactly.
    return QString::number(std::ldexp(1.0, depth), 'f', 0);
}

} // namespace

QStringList AboutSystemLines(const SystemDescription& system)
{
    const QString unknown = QStringLiteral("inconnu");
    const bool hasScreen = system.screenWidth > 0 && system.screenHeight > 0;
    return {
        QString(),
        QStringLiteral("Système d'exploitation :"),
        system.productName.isEmpty() ? unknown : system.productName,
        QString(),
        QStringLiteral("Processeur :"),
        system.processor.isEmpty() ? unknown : system.processor,
        QStringLiteral("Vidéo :"),
        QStringLiteral("Résolution: ") +
            (hasScreen ? QStringLiteral("%1 x %2").arg(system.screenWidth).arg(system.screenHeight)
                       : QStringLiteral("inconnue")),
        QStringLiteral("Couleurs: ") +
            (system.colorDepth > 0 ? colourCount(system.colorDepth) : QStringLiteral("inconnues")),
    };
}

} // namespace pv
