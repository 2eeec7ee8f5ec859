/*
 * Copies a source into a new file and checks the copy by reading it back. WriteCheckedCopy pulls
 * chunks from a SourceRead, hashes each while it is written, then syncs and closes the file;
 * readBack computes size and hash again from the medium, and the two must agree. The current file
 * device does the writing, syncing and closing. CopyFileChecked supplies a file as the source.
 * Failures come back as a French reason, and a copy already begun is removed.
 */
#include "store/DataBackupCopy.h"

#include "store/DiskFiles.h"

#include <QFile>

#include <openssl/evp.h>
#include <xxhash.h>

#include <cerrno>
#include <fcntl.h>
#include <future>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pv {

namespace {

constexpr qint64 kChunk = qint64(4) << 20;

// The comparison of a copy with its source: a fast hash, for a check against
// faults of the medium, not against an adversary.
class FastHash
{
public:
    // A new state has undefined content until it is reset, so the reset must come before the first
    // add().
    FastHash() : m_state(XXH3_createState()) { XXH3_128bits_reset(m_state.get()); }
    void add(const char* data, qint64 size)
    {
        XXH3_128bits_update(m_state.get(), data, size_t(size));
    }
    XXH128_hash_t result() const { return XXH3_128bits_digest(m_state.get()); }

private:
    struct Free
    {
        void operator()(XXH3_state_t* s) const { XXH3_freeState(s); }
    };
    std::unique_ptr<XXH3_state_t, Free> m_state;
};

// SHA-256 for the inventory of a backup set.
class Sha256
{
public:
    Sha256() : m_ctx(EVP_MD_CTX_new()) { EVP_DigestInit_ex(m_ctx.get(), EVP_sha256(), nullptr); }
    void add(const char* data, qint64 size) { EVP_DigestUpdate(m_ctx.get(), data, size_t(size)); }
    // Ends the digest, so call it once, after the last add(). SHA-256 gives 32 bytes, hence 64 hex
    // characters.
    QByteArray hex()
    {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int n = 0;
        EVP_DigestFinal_ex(m_ctx.get(), digest, &n);
        return QByteArray(reinterpret_cast<const char*>(digest), int(n)).toHex();
    }

private:
    struct Free
    {
        void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
    };
    std::unique_ptr<EVP_MD_CTX, Free> m_ctx;
};

QString readReason(int errnum)
{
    return QStringLiteral("lecture impossible : ") +
           (errnum == ENOENT ? QStringLiteral("fichier introuvable") : DiskErrorReason(errnum));
}

qint64 readSome(int fd, char* buffer, qint64 size)
{
    // A read cut off by a signal is tried again; other errors leave errno for the caller.
    qint64 n;
    do
        n = ::read(fd, buffer, size_t(size));
    while (n < 0 && errno == EINTR);
    return n;
}

// Reads the copy back from the medium: its size and fast hash; 0 or errno.
int readBack(const QByteArray& path, std::vector<char>& buffer, qint64* size, XXH128_hash_t* hash)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // Synced already: the pages dropped are clean, and the reads below
    // reach the medium (a file system without a cache of its own aside).
    CurrentFileDevice().dropCache(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    FastHash h;
    int errnum = 0;
    *size = 0;
    for (;;) {
        const qint64 n = readSome(fd, buffer.data(), qint64(buffer.size()));
        if (n < 0) {
            // Saved before the close() below, which may change errno.
            errnum = errno;
            break;
        }
        if (n == 0)
            break;
        h.add(buffer.data(), n);
        *size += n;
    }
    ::close(fd);
    *hash = h.result();
    return errnum;
}

} // namespace

bool WriteCheckedCopy(const SourceRead& read, const QString& to, mode_t mode, bool sha256,
                      const ChunkWatch& watch, CopyHashes* hashes, QString* reason)
{
    FileDevice& device = CurrentFileDevice();
    const QByteArray path = QFile::encodeName(to);
    const int out = device.createNew(path, mode);
    // This return comes before the unlink at the end, so a file that this call did not create is
    // left in place.
    if (out < 0) {
        *reason = DiskErrorReason(errno);
        return false;
    }
    (void)::fchmod(out, mode); // a drive without rights (FAT) keeps its own
    std::vector<char> buffer(kChunk);
    FastHash fast;
    std::unique_ptr<Sha256> sha(sha256 ? new Sha256 : nullptr);
    qint64 size = 0;
    int errnum = 0;
    bool readFailed = false;
    while (errnum == 0) {
        const qint64 n = read(buffer.data(), kChunk);
        if (n < 0) {
            errnum = errno;
            readFailed = true;
            break;
        }
        if (n == 0)
            break;
        // What is compared afterwards is what was read, before it was
        // written; hashed meanwhile on another core, both only reading the chunk.
        const char* chunk = buffer.data();
        // The task alone updates the hashes and still reads the buffer, so the wait() below must
        // come before the next read overwrites it.
        auto hashed = std::async(std::launch::async, [&fast, &sha, chunk, n] {
            fast.add(chunk, n);
            if (sha)
                sha->add(chunk, n);
        });
        if (watch)
            watch(chunk, n);
        // A write may take less than asked: if 1000000 of 4194304 bytes go, the next call starts
        // at chunk + 1000000 with 3194304 left. The break leaves this loop only; errnum then ends
        // the outer one.
        for (qint64 done = 0; done < n;) {
            const qint64 w = device.write(out, chunk + done, n - done);
            if (w <= 0) {
                errnum = w < 0 ? errno : ENOSPC; // nothing written: no room
                break;
            }
            done += w;
        }
        hashed.wait();
        size += n;
    }
    if (errnum == 0 && device.sync(out) != 0)
        errnum = errno;
    // Closed on failure too, but an earlier error is kept as the reason.
    if (device.close(out) != 0 && errnum == 0)
        errnum = errno;
    if (errnum == 0) {
        qint64 copySize = 0;
        XXH128_hash_t copyHash{};
        if (const int e = readBack(path, buffer, &copySize, &copyHash); e != 0) {
            *reason = QStringLiteral("relecture de la copie impossible : ") + DiskErrorReason(e);
        } else if (copySize != size || !XXH128_isEqual(copyHash, fast.result())) {
            *reason = QStringLiteral("la copie relue diffère de l'original");
        } else {
            // `hashes` is filled only here, so after a failure it holds what the caller put in it.
            hashes->size = size;
            if (sha)
                hashes->sha256 = sha->hex();
            return true;
        }
    } else {
        *reason = readFailed ? readReason(errnum) : DiskErrorReason(errnum);
    }
    ::unlink(path.constData());
    return false;
}

bool CopyFileChecked(const QString& from, const QString& to, mode_t mode, bool sha256,
                     const ChunkWatch& watch, CopyHashes* hashes, QString* reason)
{
    // Opened before the copy is created, so a source that cannot be opened leaves no new file
    // behind.
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        *reason = readReason(errno);
        return false;
    }
    ::posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);
    const bool ok =
        WriteCheckedCopy([in](char* buffer, qint64 size) { return readSome(in, buffer, size); }, to,
                         mode, sha256, watch, hashes, reason);
    ::close(in);
    return ok;
}

mode_t FileMode(const QString& path)
{
    struct stat st;
    // The mask drops the file type and keeps the rights: 0100644 becomes 0644.
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // With a umask of 022 this gives 0644.
    return 0666 & ~mask;
}

} // namespace pv
