#include "app/DataDirLock.h"

#include "app/DataDir.h"
#include "store/DiskFiles.h"

#include <cerrno>

namespace pv {

DataDirLock::DataDirLock()
    : m_lock(std::make_unique<QLockFile>(DataDir::file(QStringLiteral("PV.LCK"))))
{
    // Never stale by age: only a dead owner process frees it.
    m_lock->setStaleLockTime(0);
}

namespace {

// Why the lock file could not be made: a full or read-only disk is said as such.
QString refusal()
{
    const int errnum = WriteErrorIn(DataDir::path());
    if (errnum == 0 || errnum == EACCES || errnum == EPERM)
        return QString::fromUtf8("Le dossier de données\n%1\nne peut pas être utilisé : "
                                 "Pravelle n'a pas le droit d'y écrire.")
            .arg(DataDir::path());
    return QString::fromUtf8("Le dossier de données\n%1\nne peut pas être utilisé (%2).")
        .arg(DataDir::path(), DiskErrorReason(errnum));
}

} // namespace

bool DataDirLock::tryAcquire(QString* message)
{
    if (m_lock->tryLock(0))
        return true;
    qint64 pid = 0;
    QString host, app;
    m_lock->getLockInfo(&pid, &host, &app);
    if (message) {
        if (m_lock->error() == QLockFile::LockFailedError)
            *message = QString::fromUtf8("Pravelle est déjà ouvert sur le dossier de données\n%1\n"
                                         "(processus %2). Fermez l'autre fenêtre Pravelle avant "
                                         "d'en ouvrir une nouvelle.")
                           .arg(DataDir::path())
                           .arg(pid);
        else
            *message = refusal();
    }
    return false;
}

} // namespace pv
