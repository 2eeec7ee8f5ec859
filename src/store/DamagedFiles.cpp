#include "store/DamagedFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <sys/stat.h>

namespace pv {

namespace {

// A file by its path, and the file that bore it when it was found damaged:
// a file renamed over it later is another one.
QHash<QString, ino_t>& damaged()
{
    static QHash<QString, ino_t> files;
    return files;
}

// The same path however it is spelt (SQLite gives it with links resolved).
QString keyOf(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

bool inodeOf(const QString& path, ino_t* inode)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    *inode = st.st_ino;
    return true;
}

int refuseDamaged(void* handle)
{
    if (damaged().isEmpty())
        return 0;
    auto* db = static_cast<sqlite3*>(handle);
    for (int i = 0; const char* schema = sqlite3_db_name(db, i); ++i) {
        const char* file = sqlite3_db_filename(db, schema);
        if (file && *file && IsKnownDamaged(QFile::decodeName(file)))
            return 1;
    }
    return 0;
}

} // namespace

void NoteDamagedFile(const QString& path)
{
    ino_t inode;
    if (inodeOf(path, &inode))
        damaged().insert(keyOf(path), inode);
}

void NoteSoundFile(const QString& path)
{
    damaged().remove(keyOf(path));
}

bool IsKnownDamaged(const QString& path)
{
    if (damaged().isEmpty())
        return false;
    const auto it = damaged().constFind(keyOf(path));
    ino_t inode;
    return it != damaged().constEnd() && inodeOf(path, &inode) && inode == *it;
}

void RefuseCommitsIntoDamagedFiles(sqlite3* db)
{
    sqlite3_commit_hook(db, &refuseDamaged, db);
}

} // namespace pv
