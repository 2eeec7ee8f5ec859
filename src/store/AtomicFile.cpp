/*
 * Replaces a file's content through a temporary beside it. open() creates the temporary, write()
 * fills it, and commit() syncs, closes and renames it over the target. The first write failure is
 * kept in m_failure, which blocks later writes and makes commit() fail; an object destroyed
 * uncommitted removes its temporary.
 */
#include "store/AtomicFile.h"

#include "store/DiskFiles.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace pv {

AtomicFile::AtomicFile(const QString& path) : m_path(path), m_device(CurrentFileDevice()) {}

AtomicFile::~AtomicFile()
{
    if (!m_committed)
        abandon();
}

bool AtomicFile::open(QString* reason)
{
    if (const QString refusal = WriteRefusal(m_path); !refusal.isEmpty()) {
        *reason = refusal;
        return false;
    }
    const QByteArray target = QFile::encodeName(m_path);
    m_temporaryPath = TemporaryPathBeside(m_path);
    struct stat old;
    const bool replacing = ::stat(target.constData(), &old) == 0;
    m_fd = m_device.createNew(QFile::encodeName(m_temporaryPath),
                              replacing ? (old.st_mode & 07777) : 0666);
    if (m_fd < 0) {
        *reason = DiskErrorReason(errno);
        // Cleared so that abandon() does not unlink a file this object did not create.
        m_temporaryPath.clear();
        return false;
    }
    if (replacing) // the rights the old file had, whatever the umask
        (void)::fchmod(m_fd, old.st_mode & 07777);
    return true;
}

bool AtomicFile::write(const char* data, qint64 size)
{
    if (m_fd < 0 || m_failure != 0)
        return false;
    // A write may take only part of the bytes, so it goes on from where the last one stopped.
    for (qint64 done = 0; done < size;) {
        const qint64 n = m_device.write(m_fd, data + done, size - done);
        if (n <= 0) {
            m_failure = n < 0 ? errno : ENOSPC; // nothing written: no room
            return false;
        }
        done += n;
    }
    return true;
}

void AtomicFile::setFailed(int errnum)
{
    if (m_failure == 0)
        m_failure = errnum != 0 ? errnum : EIO;
}

bool AtomicFile::commit(QString* reason)
{
    auto fail = [&](int errnum) {
        *reason = DiskErrorReason(errnum);
        abandon();
        return false;
    };
    if (m_fd < 0)
        return fail(m_failure != 0 ? m_failure : EBADF);
    if (m_failure != 0)
        return fail(m_failure);
    // Synced before the rename, or a crash could leave the new name on incomplete content.
    if (m_device.sync(m_fd) != 0)
        return fail(errno);
    const int fd = m_fd;
    // Forgotten before closing, so that abandon() does not close the descriptor a second time when
    // close fails.
    m_fd = -1;
    if (m_device.close(fd) != 0)
        return fail(errno);
    if (m_device.rename(QFile::encodeName(m_temporaryPath), QFile::encodeName(m_path)) != 0)
        return fail(errno);
    m_committed = true;
    SyncDirectory(QFileInfo(m_path).absolutePath());
    return true;
}

void AtomicFile::abandon()
{
    if (m_fd >= 0) {
        m_device.close(m_fd);
        m_fd = -1;
    }
    if (!m_temporaryPath.isEmpty()) {
        ::unlink(QFile::encodeName(m_temporaryPath).constData());
        m_temporaryPath.clear();
    }
}

} // namespace pv
