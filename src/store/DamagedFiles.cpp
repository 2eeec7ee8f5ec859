#include "store/DamagedFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <sys/stat.h>

namespace pv {

namespace {

// A file by its path, and the file that bore it when it was found damaged:
// a file renamed over it later is another one. Readers on threads of their
// own (the ledger of every tenant) may find a damaged page too: one at a time.
QHash<QString, ino_t>& damaged()
{
    static QHash<QString, ino_t> files;
    return files;
}

QMutex& damagedLock()
{
    static QMutex lock;
    return lock;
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
    {
        const QMutexLocker locked(&damagedLock());
        if (damaged().isEmpty())
            return 0;
    }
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
    if (!inodeOf(path, &inode))
        return;
    const QString key = keyOf(path);
    const QMutexLocker locked(&damagedLock());
    damaged().insert(key, inode);
}

void NoteSoundFile(const QString& path)
{
    const QString key = keyOf(path);
    const QMutexLocker locked(&damagedLock());
    damaged().remove(key);
}

bool IsKnownDamaged(const QString& path)
{
    ino_t found = 0;
    {
        const QMutexLocker locked(&damagedLock());
        if (damaged().isEmpty())
            return false;
        const auto it = damaged().constFind(keyOf(path));
        if (it == damaged().constEnd())
            return false;
        found = *it;
    }
    ino_t inode;
    return inodeOf(path, &inode) && inode == found;
}

void RefuseCommitsIntoDamagedFiles(sqlite3* db)
{
    sqlite3_commit_hook(db, &refuseDamaged, db);
}

} // namespace pv
