#pragma once

// The copies of a backup and of a restore. The source is read once, and
// hashed as it is read; the copy is synced, dropped from the cache and only
// then read back, so that what is compared is what the medium holds.

#include <QByteArray>
#include <QString>

#include <functional>
#include <sys/types.h>

namespace pv {

struct CopyHashes
{
    qint64 size = 0;
    QByteArray sha256; // hex, when asked for
};

// Gives the next bytes of a source into `buffer`: how many, 0 at its end, -1
// with errno set on failure.
using SourceRead = std::function<qint64(char* buffer, qint64 size)>;
// Sees each chunk of the source as it is read.
using ChunkWatch = std::function<void(const char* data, qint64 size)>;

// Writes the new file `to` (with the rights `mode`, whatever the umask) from
// `read`, through the current file device; true once the copy, read back
// from the medium, is found equal to what was read. Otherwise `to` is removed
// and *reason says why in French. `sha256`: the SHA-256 of the source too.
bool WriteCheckedCopy(const SourceRead& read, const QString& to, mode_t mode, bool sha256,
                      const ChunkWatch& watch, CopyHashes* hashes, QString* reason);

// The same from the file `from`.
bool CopyFileChecked(const QString& from, const QString& to, mode_t mode, bool sha256,
                     const ChunkWatch& watch, CopyHashes* hashes, QString* reason);

// The rights of the file at `path`; when there is none, those a new file
// gets (0666 less the umask).
mode_t FileMode(const QString& path);

} // namespace pv
