#include "base/Resources.h"

#include "store/DataDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace pv {

QStringList DeliveredFoldersBeside(const QString& exeDir, const QString& folder)
{
    QStringList folders;
    if (!exeDir.isEmpty()) {
        folders << QDir::cleanPath(exeDir + u'/' + folder);
        // Installed: its own files only, whatever is left of the tree it was built from.
        const QString installed = QDir::cleanPath(exeDir + QStringLiteral("/../share/pravelle"));
        if (QFileInfo(installed).isDir())
            return folders << installed + u'/' + folder;
    }
    return folders << QStringLiteral(PRAVELLE_RESOURCE_DIR "/") + folder;
}

QStringList DeliveredFolders(const QString& folder)
{
    return DeliveredFoldersBeside(
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString(), folder);
}

QString DeliveredFile(const QString& folder, const QString& bareName)
{
    if (bareName.isEmpty() || bareName.contains(u'/') || bareName.contains(u'\\'))
        return QString();
    // The data directory first (a user's customised copy), then the installed files.
    for (const QString& path : QStringList{DataDir::path()} + DeliveredFolders(folder)) {
        const QDir dir(path);
        if (!dir.exists())
            continue;
        // The exact spelling is tried before the scan, so it wins over a name that differs only in
        // case.
        const QString exact = dir.filePath(bareName);
        if (QFileInfo(exact).isFile())
            return QDir::cleanPath(exact);
        // Bare names are matched without regard to case, as on the old system.
        for (const QString& entry : dir.entryList(QDir::Files)) {
            if (entry.compare(bareName, Qt::CaseInsensitive) == 0)
                return QDir::cleanPath(dir.filePath(entry));
        }
    }
    return QString();
}

} // namespace pv

// Q_INIT_RESOURCE cannot be used inside a namespace, hence this global function.
static void initPravelleResources()
{
    Q_INIT_RESOURCE(pravelle);
}

namespace pv {

void InitResources()
{
    static const bool done = (initPravelleResources(), true);
    (void)done;
}

} // namespace pv
