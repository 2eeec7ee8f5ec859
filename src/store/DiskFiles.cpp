/*
 * Wraps the system calls of a file rewrite and the naming and cleaning of the temporary files
 * around it. The calls go through one current FileDevice, which a ScopedFileDevice swaps for its
 * lifetime; failures come back as -1 with errno, which DiskErrorReason() puts into words.
 * Temporary names are built and recognised from the same mark and length, so the cleaning removes
 * only names that TemporaryPathBeside() could have made, or their journals.
 */
#include "store/DiskFiles.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pv {

// O_EXCL makes an existing file an error (EEXIST) instead of overwriting it; a call interrupted by
// a signal is simply repeated.
int FileDevice::createNew(const QByteArray& path, mode_t mode)
{
    int fd;
    do
        fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// May write fewer bytes than `size`, as write(2) does; the caller has to go on from the count
// returned.
qint64 FileDevice::write(int fd, const char* data, qint64 size)
{
    qint64 n;
    do
        n = ::write(fd, data, size_t(size));
    while (n < 0 && errno == EINTR);
    return n;
}

int FileDevice::sync(int fd)
{
    return ::fsync(fd);
}

// Not repeated on EINTR: Linux has already released the descriptor, and a second close could hit
// one that another thread just opened.
int FileDevice::close(int fd)
{
    return ::close(fd);
}

int FileDevice::rename(const QByteArray& from, const QByteArray& to)
{
    return ::rename(from.constData(), to.constData());
}

int FileDevice::link(const QByteArray& from, const QByteArray& to)
{
    return ::link(from.constData(), to.constData());
}

int FileDevice::dropCache(int fd)
{
    const int rc = ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    if (rc == 0)
        return 0;
    // posix_fadvise() returns its error number and leaves errno alone, so it is moved there to
    // keep the class's convention.
    errno = rc;
    return -1;
}

namespace {

// Returns the pointer by reference, so that ScopedFileDevice can replace it; it starts on the
// plain disk.
FileDevice*& currentDevice()
{
    static FileDevice disk;
    static FileDevice* current = &disk;
    return current;
}

const QString kTemporaryMark = QStringLiteral(".pvtmp-");
constexpr int kTemporaryRandom = 6;

} // namespace

FileDevice& CurrentFileDevice()
{
    return *currentDevice();
}

// Scopes nest: each puts back the device it found, so they must end in reverse order, and `device`
// must outlive its scope.
ScopedFileDevice::ScopedFileDevice(FileDevice& device) : m_previous(currentDevice())
{
    currentDevice() = &device;
}

ScopedFileDevice::~ScopedFileDevice()
{
    currentDevice() = m_previous;
}

QString DiskErrorReason(int errnum)
{
    switch (errnum) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("disque plein");
    case EROFS:
        return QStringLiteral("disque en lecture seule");
    case EACCES:
    case EPERM:
        return QStringLiteral("accès refusé");
    case EISDIR:
        return QStringLiteral("un dossier porte ce nom");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("dossier introuvable");
    case EIO:
        return QStringLiteral("erreur de lecture ou d'écriture du disque");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("trop de fichiers ouverts");
    case ETXTBSY:
    case EBUSY:
        return QStringLiteral("fichier occupé par un autre programme");
    default:
        return QStringLiteral("erreur système %1 (%2)")
            .arg(errnum)
            .arg(QString::fromLocal8Bit(std::strerror(errnum)));
    }
}

QString WriteRefusal(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::stat(native.constData(), &st) != 0)
        return errno == ENOENT ? QString() : DiskErrorReason(errno);
    if (S_ISDIR(st.st_mode))
        return DiskErrorReason(EISDIR);
    // Marked read-only by its owner: kept so even when we could write it anyway.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return QStringLiteral("fichier en lecture seule");
    if (::access(native.constData(), W_OK) != 0)
        return errno == EACCES ? QStringLiteral("fichier en lecture seule pour cet utilisateur")
                               : DiskErrorReason(errno);
    return QString();
}

int WriteErrorIn(const QString& dir)
{
    // A plain device of its own, so the probe tests the real disk even while a ScopedFileDevice is
    // alive.
    FileDevice disk;
    const QByteArray probe =
        QFile::encodeName(TemporaryPathBeside(QDir(dir).filePath(QStringLiteral("PV"))));
    const int fd = disk.createNew(probe, 0600);
    if (fd < 0)
        return errno;
    // errno is saved here because close() and unlink() below may change it.
    const int errnum = disk.write(fd, "x", 1) == 1 && disk.sync(fd) == 0 ? 0 : errno;
    disk.close(fd);
    ::unlink(probe.constData());
    return errnum;
}

QString TemporaryPathBeside(const QString& path)
{
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString name;
    // The name is only free at this moment; createNew() still fails if another program takes it
    // first.
    do {
        QString suffix;
        for (int i = 0; i < kTemporaryRandom; ++i)
            suffix +=
                QLatin1Char(kChars[QRandomGenerator::global()->bounded(int(sizeof kChars) - 1)]);
        name = path + kTemporaryMark + suffix;
    } while (QFile::exists(name));
    return name;
}

bool IsTemporaryName(const QString& name)
{
    // "a.pvtmp-aB3dE9" and "a.pvtmp-aB3dE9-journal" match; a name with five random characters, or
    // with nothing before the mark, does not.
    static const QRegularExpression ours(QStringLiteral("^.+%1[A-Za-z0-9]{%2}(-journal)?$")
                                             .arg(QRegularExpression::escape(kTemporaryMark))
                                             .arg(kTemporaryRandom));
    return ours.match(name).hasMatch();
}

QStringList RemoveLeftoverTemporaries(const QString& dir)
{
    QStringList removed;
    const QDir d(dir);
    for (const QString& name : d.entryList({QStringLiteral("*") + kTemporaryMark + u'*'},
                                           QDir::Files | QDir::Hidden | QDir::System)) {
        // The filter above is wider than our pattern, so each name is checked again; one that
        // cannot be removed is left out of the list.
        if (IsTemporaryName(name) && QFile::remove(d.filePath(name)))
            removed.append(name);
    }
    return removed;
}

QStringList RemoveStaleSuperJournals(const QString& dir)
{
    QStringList removed;
    const QDir d(dir);
    const auto filters = QDir::Files | QDir::Hidden | QDir::System;
    // A journal SQLite would play may name one; one that starts with a zero
    // byte is never played (its transaction never reached its file).
    for (const QString& name : d.entryList({QStringLiteral("*-journal")}, filters)) {
        QFile journal(d.filePath(name));
        char first = 0;
        // One journal that cannot be read, or that starts with another byte than zero, keeps every
        // super-journal; an empty journal does not count.
        if (!journal.open(QIODevice::ReadOnly) ||
            (journal.size() > 0 && (!journal.getChar(&first) || first != 0)))
            return removed;
    }
    static const QRegularExpression superJournal(QStringLiteral("-mj[0-9A-F]{6}9[0-9A-F]{2}\\z"));
    for (const QString& name : d.entryList({QStringLiteral("*-mj*")}, filters))
        if (superJournal.match(name).hasMatch() && QFile::remove(d.filePath(name)))
            removed.append(name);
    return removed;
}

void SyncDirectory(const QString& dir)
{
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd); // not every file system can; the rename itself is done
    ::close(fd);
}

} // namespace pv
