/*
 * Finds a delivered file by trying the data directory first, then three installation folders in
 * turn, and returns the first path that is a regular file.
 */
#include "app/Resources.h"

#include "app/DataDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace pv {

QString DeliveredFile(const QString& folder, const QString& bareName)
{
    const QString local = DataDir::file(bareName);
    if (QFileInfo(local).isFile())
        return local;
    const QString appDir = QCoreApplication::applicationDirPath();
    const QStringList candidates = {
        QDir(appDir).filePath(QStringLiteral("../share/pravelle/") + folder + u'/' + bareName),
        QDir(appDir).filePath(folder + u'/' + bareName),
        QStringLiteral(PRAVELLE_RESOURCE_DIR "/") + folder + u'/' + bareName,
    };
    // The order decides which copy wins: the share folder beside the program's own, the program's
    // folder, then the resource directory set at build time.
    for (const QString& c : candidates) {
        if (QFileInfo(c).isFile())
            return QFileInfo(c).absoluteFilePath();
    }
    return QString();
}

} // namespace pv
