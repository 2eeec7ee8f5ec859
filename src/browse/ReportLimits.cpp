/*
 * Holds the one shared set of report limits and words the messages that quote them.
 */
#include "browse/ReportLimits.h"

namespace pv {

ReportLimits& ReportLimits::current()
{
    static ReportLimits limits;
    return limits;
}

void ReportLimits::restoreDefaults()
{
    current() = ReportLimits();
}

QString ReportFault(const QString& name, const QString& reason)
{
    return QString::fromUtf8("Fichier d'état incorrect : %1\n%2").arg(name, reason);
}

QString ReportSizeText(qint64 bytes)
{
    constexpr qint64 kMega = 1 << 20;
    if (bytes >= kMega && bytes % kMega == 0)
        return QStringLiteral("%1 Mo").arg(bytes / kMega);
    if (bytes >= kMega)
        return QStringLiteral("%1 Mo").arg(
            QString::number(double(bytes) / kMega, 'f', 1).replace(u'.', u','));
    // Rounded up, so that a small size does not show as zero: 1 byte gives (1 + 1023) / 1024 = 1
    // Ko.
    return QStringLiteral("%1 Ko").arg((bytes + 1023) / 1024);
}

} // namespace pv
