/*
 * Resolves bare file names against the process's current directory, so changing that directory
 * through use() redirects every later path lookup.
 */
#include "store/DataDir.h"

#include <QDir>

namespace pv::DataDir {

QString path()
{
    return QDir::currentPath();
}

QString file(const QString& bareName)
{
    return QDir(path()).filePath(bareName);
}

bool use(const QString& dir)
{
    if (!QDir().mkpath(dir))
        return false;
    return QDir::setCurrent(dir);
}

QString defaultPath()
{
    return QDir::home().filePath(QStringLiteral("Pravelle"));
}

} // namespace pv::DataDir
