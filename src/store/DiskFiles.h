#pragma once

// File work below the text files and the databases: the system calls of an
// atomic rewrite (one replaceable object, so that a test can play a failing
// disk), the French reason of a failed call, and the temporary names.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace pv {

// The calls an atomic rewrite makes, with the system's conventions: -1 and
// errno on failure.
class FileDevice
{
public:
    virtual ~FileDevice() = default;
    // Creates a new file (fails when it exists) for writing; returns its descriptor.
    virtual int createNew(const QByteArray& path, mode_t mode);
    virtual qint64 write(int fd, const char* data, qint64 size);
    virtual int sync(int fd);
    virtual int close(int fd);
    // Replaces `to` by `from`.
    virtual int rename(const QByteArray& from, const QByteArray& to);
    // A second name `to` for the file `from` (fails when `to` exists).
    virtual int link(const QByteArray& from, const QByteArray& to);
    // Drops the file's pages from the cache, so that the next read comes from
    // the medium (written pages must have been synced first).
    virtual int dropCache(int fd);
};

// The device of the rewrites: the disk, unless a ScopedFileDevice is alive.
FileDevice& CurrentFileDevice();

class ScopedFileDevice
{
public:
    explicit ScopedFileDevice(FileDevice& device);
    ~ScopedFileDevice();
    ScopedFileDevice(const ScopedFileDevice&) = delete;
    ScopedFileDevice& operator=(const ScopedFileDevice&) = delete;

private:
    FileDevice* m_previous;
};

// The reason of a failed call in French: "disque plein", "disque en lecture seule"...
QString DiskErrorReason(int errnum);

// Why the existing file at `path` must not be rewritten ("fichier en lecture
// seule", ...); empty when it may be, or when there is no such file.
QString WriteRefusal(const QString& path);

// The errno value that stops writing in the folder `dir`, found by writing a
// byte in a temporary file there; 0 when it can be written.
int WriteErrorIn(const QString& dir);

// A free name beside `path` for its next version: "<name>.pvtmp-XXXXXX".
QString TemporaryPathBeside(const QString& path);

// Whether `name` is one of our temporaries: "<name>.pvtmp-XXXXXX", or the
// SQLite journal of one.
bool IsTemporaryName(const QString& name);

// Removes from `dir` the temporaries that an interrupted rewrite or creation
// left (our own pattern only, SQLite journals of them included); returns the
// names removed.
QStringList RemoveLeftoverTemporaries(const QString& dir);

// A transaction that wrote into several database files (Database::attach)
// commits through a super-journal beside the first ("<name>-mjXXXXXX9XX"); a
// run stopped after every file had its change but before the super-journal
// went leaves it behind for good. With no rollback journal in `dir` that
// SQLite would play, no file can need it: removes them then, to be called
// before any database of `dir` is opened; returns the names removed.
QStringList RemoveStaleSuperJournals(const QString& dir);

// Makes the renames done in `dir` survive a power cut.
void SyncDirectory(const QString& dir);

} // namespace pv
