#include "app/DataDirLock.h"

#include "app/DataDir.h"

namespace pv {

DataDirLock::DataDirLock()
    : m_lock(std::make_unique<QLockFile>(DataDir::file(QStringLiteral("PV.LCK"))))
{
    // Never stale by age: only a dead owner process frees it.
    m_lock->setStaleLockTime(0);
}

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
            *message = QString::fromUtf8("Le dossier de données\n%1\nne peut pas être utilisé : "
                                         "Pravelle n'a pas le droit d'y écrire.")
                           .arg(DataDir::path());
    }
    return false;
}

} // namespace pv
