/*
 * Locates the delivered FONCIER.TXT and seeds the data directory with it. Installing checks the
 * target before looking for a source, so a file already filled in needs no delivered copy at all.
 */
#include "tax/RubricGrid.h"

#include "base/Resources.h"
#include "store/DataDir.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pv {

QString DeliveredRubricGridPath()
{
    for (const QString& folder : DeliveredFolders(QStringLiteral("tax"))) {
        // The first folder holding a regular file of that name wins, so the order of
        // DeliveredFolders sets the priority.
        const QString path = QDir(folder).filePath(RefFile::Declaration);
        if (QFileInfo(path).isFile())
            return QDir::cleanPath(path);
    }
    return QString();
}

bool InstallRubricGrid(bool* installed, QString* error)
{
    *installed = false;
    const QString target = DataDir::file(RefFile::Declaration);
    const QFileInfo current(target);
    // A directory of that name also counts as present: it is left alone and the call returns true
    // with *installed false.
    if (current.exists() && !(current.isFile() && current.size() == 0))
        return true;
    const QString source = DeliveredRubricGridPath();
    QFile f(source);
    if (source.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("La grille de rubriques livrée avec Pravelle (FONCIER.TXT) est "
                                "introuvable : la déclaration foncière restera vide tant que "
                                "FONCIER.TXT n'aura pas été rempli.");
        return false;
    }
    if (!WriteFileAtomically(target, f.readAll(), error))
        return false;
    *installed = true;
    return true;
}

} // namespace pv
