/*
 * Loads statement files under strict limits and tells whether their bytes can be read as text.
 * Both read functions go through readAtMost, which checks the opened file, reads it in blocks and
 * gives either the bytes or a French reason. The text helpers work on bytes already in memory:
 * they find the first byte that breaks UTF-8 or is NUL, turn its position into a line number, and
 * decode in the encoding the caller chose.
 */
#include "bank/BankFile.h"

#include "store/Cp1252.h"
#include "store/DiskFiles.h"

#include <QFile>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pv {

namespace {

QString openReason(int errnum)
{
    // ENOTDIR means that a part of the path is a file and not a folder, so for the user the file
    // is just as absent.
    if (errnum == ENOENT || errnum == ENOTDIR)
        return QStringLiteral("fichier introuvable");
    return QStringLiteral("ouverture impossible : ") + DiskErrorReason(errnum);
}

// Reads up to `limit` bytes; with `whole`, a file that holds more is refused.
bool readAtMost(const QString& path, qint64 limit, bool whole, QByteArray* bytes, QString* reason)
{
    bytes->clear();
    // Non-blocking, so that opening a named pipe with no writer returns at once;
    // it changes nothing for a regular file.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *reason = openReason(errno);
        return false;
    }
    struct stat st;
    bool ok = false;
    // Asks the open descriptor and not the path, so the type and size checked belong to the very
    // file that is read below, even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        *reason = QStringLiteral("lecture impossible : ") + DiskErrorReason(errno);
    } else if (S_ISDIR(st.st_mode)) {
        *reason = QStringLiteral("c'est un dossier, pas un fichier");
    } else if (!S_ISREG(st.st_mode)) {
        *reason = QStringLiteral("ce n'est pas un fichier ordinaire");
    } else if (whole && st.st_size > limit) {
        *reason = BankFileTooLargeReason();
    } else {
        // The size may change while we read: never take more than the limit.
        const qint64 want = std::min<qint64>(whole ? st.st_size : limit, limit);
        // A reservation, not a promise: the loop goes on to the end of the file or the limit,
        // whatever size was announced.
        bytes->reserve(want);
        char buffer[65536];
        ok = true;
        while (true) {
            // A whole read may take one byte more than the limit. A file that grows during the
            // read then reaches limit + 1 and is refused after the loop; stopping at the limit
            // would pass a cut file off as whole.
            const qint64 room = limit + (whole ? 1 : 0) - bytes->size();
            if (room <= 0)
                break;
            const ssize_t n = ::read(fd, buffer, std::min<qint64>(room, sizeof buffer));
            // A signal interrupted the call before any byte was read: it is simply tried again.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                *reason = QStringLiteral("lecture impossible : ") + DiskErrorReason(errno);
                ok = false;
                break;
            }
            if (n == 0)
                break;
            bytes->append(buffer, n);
        }
        if (ok && whole && bytes->size() > limit) {
            *reason = BankFileTooLargeReason();
            ok = false;
        }
    }
    ::close(fd);
    // A failed read leaves no partial content for the caller to take for the file.
    if (!ok)
        bytes->clear();
    return ok;
}

} // namespace

QString BankFileTooLargeReason()
{
    return QStringLiteral("Fichier trop volumineux (plus de 50 Mo)");
}

bool ReadBankFile(const QString& path, QByteArray* bytes, QString* reason)
{
    return readAtMost(path, kMaxBankFileBytes, true, bytes, reason);
}

bool ReadBankFileHead(const QString& path, qint64 limit, QByteArray* bytes, QString* reason)
{
    return readAtMost(path, limit, false, bytes, reason);
}

bool HasUtf8Bom(QByteArrayView bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF");
}

namespace {

// The position of the first byte that does not belong to a well-formed UTF-8
// sequence (no overlong form, no surrogate, nothing past U+10FFFF); -1 when none.
qsizetype firstInvalidUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80, high = 0xBF; // range of the second byte
        // 0xC0 and 0xC1 could start only overlong forms and 0x80 to 0xBF are continuation bytes,
        // so they fall to the last branch along with 0xF5 and above.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            // After 0xE0 a second byte below 0xA0 would be overlong; after 0xED one above 0x9F
            // would give a surrogate. The four-byte case narrows 0xF0 and 0xF4 likewise.
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            return i;
        }
        // The length is tested first, so a sequence cut by the end of the data is reported without
        // reading past it. A Windows-1252 "é" (0xE9) before "t" (0x74) also stops here, 0x74 being
        // below 0x80.
        if (i + length > n || p[i + 1] < low || p[i + 1] > high)
            return i;
        for (int k = 2; k < length; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return i;
        i += length;
    }
    return -1;
}

} // namespace

int FirstNonUtf8Line(QByteArrayView bytes)
{
    const qsizetype bad = firstInvalidUtf8(bytes);
    return bad < 0 ? 0 : LineAt(bytes, bad);
}

int LineAt(QByteArrayView bytes, qsizetype position)
{
    return int(bytes.first(std::min(position, bytes.size())).count('\n')) + 1;
}

QString NotUtf8Reason()
{
    return QStringLiteral("le texte n'est pas en UTF-8 (essayez le codage Windows-1252)");
}

int FirstNulLine(QByteArrayView bytes)
{
    const qsizetype at = bytes.indexOf('\0');
    return at < 0 ? 0 : LineAt(bytes, at);
}

QString NulByteReason()
{
    return QStringLiteral("codage inconnu : octet nul (fichier binaire ou en UTF-16)");
}

QString DecodeBankText(QByteArrayView bytes, TextEncoding encoding)
{
    if (encoding == TextEncoding::Windows1252)
        return Cp1252::decode(bytes);
    return QString::fromUtf8(bytes);
}

} // namespace pv
