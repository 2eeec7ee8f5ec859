#include "app/DataDirLock.h"

#include "store/DataDir.h"
#include "store/DiskFiles.h"

#include <cerrno>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>

namespace pv {

namespace {

// A copy starting at this very moment has created its lock but not yet
// written it: so fresh an unreadable lock is waited for, not taken.
constexpr qint64 kWritingMs = 2000;

QString folderLine()
{
    return QDir::toNativeSeparators(DataDir::path());
}

// Why the lock file could not be made: a full or read-only disk is said as such.
QString unusableMessage()
{
    const int errnum = WriteErrorIn(DataDir::path());
    if (errnum == 0 || errnum == EACCES || errnum == EPERM)
        return QString::fromUtf8("Le dossier de données\n%1\nne peut pas être utilisé : "
                                 "Pravelle n'a pas le droit d'y écrire.")
            .arg(folderLine());
    return QString::fromUtf8("Le dossier de données\n%1\nne peut pas être utilisé (%2).")
        .arg(folderLine(), DiskErrorReason(errnum));
}

// The lock names its computer by host name and, on its fourth line, by the
// machine's identity, which tells two computers of the same name apart.
bool writtenHere(const QString& lockPath, const QString& host)
{
    QFile f(lockPath);
    QByteArray machine;
    if (f.open(QIODevice::ReadOnly)) {
        for (int line = 0; line < 4; ++line)
            machine = f.readLine().trimmed();
    }
    if (!machine.isEmpty() && !QSysInfo::machineUniqueId().isEmpty())
        return machine == QSysInfo::machineUniqueId();
    return host.isEmpty() || host == QSysInfo::machineHostName();
}

} // namespace

DataDirLock::DataDirLock() : m_lock(std::make_unique<QLockFile>(path()))
{
    // Never stale by age: only a dead owner process frees it.
    m_lock->setStaleLockTime(0);
}

QString DataDirLock::path() const
{
    return DataDir::file(QStringLiteral("PV.LCK"));
}

bool DataDirLock::removeLockFile()
{
    const QFileInfo info(path());
    if (info.isDir() && !info.isSymLink())
        return QDir().rmdir(path()); // only when empty: a folder's content is not ours
    return m_lock->removeStaleLockFile() || !QFileInfo::exists(path());
}

DataDirLock::Outcome DataDirLock::acquire(QString* message)
{
    // A lock a running copy holds is not taken; any other one was left behind.
    m_leftBehind = QFileInfo::exists(path());
    for (;;) {
        if (m_lock->tryLock(0))
            return Outcome::Acquired;
        if (m_lock->error() != QLockFile::LockFailedError) {
            if (message)
                *message = unusableMessage();
            return Outcome::Unusable;
        }
        qint64 pid = 0;
        QString host, app;
        if (m_lock->getLockInfo(&pid, &host, &app)) {
            if (!writtenHere(path(), host)) {
                if (message)
                    *message =
                        QString::fromUtf8(
                            "Le dossier de données\n%1\nest marqué comme ouvert par Pravelle sur "
                            "l'ordinateur « %2 » (processus %3).\n\n"
                            "Si ce dossier est sur une clé USB ou un disque partagé, fermez "
                            "d'abord "
                            "Pravelle sur cet ordinateur-là. S'il n'y est plus ouvert (ordinateur "
                            "éteint ou clé retirée sans quitter Pravelle), vous pouvez reprendre "
                            "le "
                            "dossier ici.\n\nReprendre le dossier sur cet ordinateur ?")
                            .arg(folderLine(), host)
                            .arg(pid);
                return Outcome::OtherComputer;
            }
            if (message)
                *message = QString::fromUtf8("Pravelle est déjà ouvert sur le dossier de données\n"
                                             "%1\n(processus %2). Fermez l'autre fenêtre Pravelle "
                                             "avant d'en ouvrir une nouvelle.")
                               .arg(folderLine())
                               .arg(pid);
            return Outcome::InUse;
        }
        // Empty, damaged or not a file at all: no copy can be holding it.
        const QFileInfo info(path());
        if (info.isFile() &&
            std::abs(info.lastModified().msecsTo(QDateTime::currentDateTime())) < kWritingMs) {
            QThread::msleep(50);
            continue;
        }
        if (!removeLockFile()) {
            if (message)
                *message = QString::fromUtf8("Le fichier de verrou\n%1\nne peut pas être remplacé. "
                                             "Si Pravelle n'est ouvert nulle part sur ce dossier, "
                                             "supprimez ce fichier puis relancez Pravelle.")
                               .arg(QDir::toNativeSeparators(path()));
            return Outcome::Unusable;
        }
    }
}

bool DataDirLock::takeOver(QString* message)
{
    if (removeLockFile() && m_lock->tryLock(0))
        return true;
    if (message)
        *message = QString::fromUtf8("Le dossier de données\n%1\nn'a pas pu être repris : son "
                                     "fichier de verrou PV.LCK ne peut pas être remplacé.")
                       .arg(folderLine());
    return false;
}

} // namespace pv
