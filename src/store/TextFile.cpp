#include "store/TextFile.h"

#include "store/AtomicFile.h"
#include "store/Cp1252.h"
#include "store/DataDir.h"
#include "store/DiskFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pv {

namespace {

constexpr size_t kReadBlock = 64 * 1024;

} // namespace

LineReader::LineReader(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    m_fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    m_atEnd = m_fd < 0;
    if (m_fd < 0) {
        struct stat st;
        m_failed = ::stat(name.constData(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
    }
}

LineReader::~LineReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void LineReader::refill()
{
    // The part of a line left at the end moves to the front; a line longer
    // than the buffer makes it grow.
    const size_t kept = m_size - m_start;
    std::memmove(m_buffer.data(), m_buffer.data() + m_start, kept);
    m_start = 0;
    m_size = kept;
    if (size_t(m_buffer.size()) < kept + kReadBlock)
        m_buffer.resize(qsizetype(kept + kReadBlock)); // left as it is: no bytes to clear
    ssize_t n;
    do
        n = ::read(m_fd, m_buffer.data() + kept, kReadBlock);
    while (n < 0 && errno == EINTR);
    m_size += size_t(std::max<ssize_t>(n, 0));
    m_atEnd = n <= 0;
    m_failed = m_failed || n < 0;
}

bool LineReader::next(QByteArrayView* line)
{
    while (true) {
        const char* begin = m_buffer.data() + m_start;
        const size_t left = m_size - m_start;
        const auto* nl = left ? static_cast<const char*>(std::memchr(begin, '\n', left)) : nullptr;
        if (nl || (m_atEnd && left > 0)) {
            size_t length = nl ? size_t(nl - begin) : left;
            m_start += length + (nl ? 1 : 0);
            if (length > 0 && begin[length - 1] == '\r')
                --length;
            *line = QByteArrayView(begin, qsizetype(length));
            return true;
        }
        if (m_atEnd)
            return false;
        refill();
    }
}

QStringList ReadLinesAt(const QString& path, bool* exists, bool* failed)
{
    LineReader reader(path);
    if (exists)
        *exists = reader.exists();
    QStringList lines;
    QByteArrayView line;
    while (reader.next(&line))
        lines.append(Cp1252::decode(line));
    // Asked after the loop, since a read error shows only while the lines are being read.
    if (failed)
        *failed = reader.failed();
    return lines;
}

QStringList ReadLines(const QString& bareName, bool* exists)
{
    return ReadLinesAt(DataDir::file(bareName), exists);
}

namespace {

QString writeFailure(const QString& path, const QString& reason)
{
    return QStringLiteral("Le fichier %1 n'a pas pu être enregistré (%2) ; il garde son contenu "
                          "précédent.")
        .arg(QDir::toNativeSeparators(path), reason);
}

// The control character as the message names it.
QString controlName(QChar c)
{
    switch (c.unicode()) {
    case '\n':
    case '\r':
        return QStringLiteral("un saut de ligne");
    case '\t':
        return QStringLiteral("une tabulation");
    case 0:
        return QStringLiteral("un caractère nul");
    default:
        return QStringLiteral("le caractère de commande U+%1")
            .arg(unsigned(c.unicode()), 4, 16, QLatin1Char('0'));
    }
}

QString controlRefusal(const QString& path, const QString& line, QChar c)
{
    // Control characters become blanks and the text is cut at 40 characters, so the message stays
    // short and on one line.
    QString shown = line.trimmed();
    for (QChar& ch : shown)
        if (ch.unicode() < 0x20)
            ch = u' ';
    if (shown.size() > 40)
        shown = shown.left(40) + QStringLiteral("…");
    return QStringLiteral("La ligne « %1 » contient un caractère qui ne peut pas être enregistré "
                          "dans %2 (%3) : retirez-le. Le fichier garde son contenu précédent.")
        .arg(shown, QFileInfo(path).fileName(), controlName(c));
}

bool isControl(QChar c)
{
    return c.unicode() < 0x20;
}

// Lines to bytes, CR LF after each. A line break inside a line would make two
// lines of it when read back; `refused` says which other characters are refused.
bool encodeLines(const QString& path, const QStringList& lines, bool (*refused)(QChar),
                 QByteArray* bytes, QString* error)
{
    for (const QString& line : lines) {
        for (QChar c : line) {
            if (c == u'\n' || (refused && refused(c))) {
                if (error)
                    *error = controlRefusal(path, line, c);
                return false;
            }
        }
        QByteArray encoded;
        char32_t bad = 0;
        if (!Cp1252::encode(line, &encoded, &bad)) {
            if (error)
                *error = Cp1252::unencodableMessage(bad);
            return false;
        }
        *bytes += encoded;
        *bytes += "\r\n";
    }
    return true;
}

} // namespace

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    auto fail = [&](const QString& reason) {
        if (error)
            *error = writeFailure(path, reason);
        return false;
    };
    const QString refusal = WriteRefusal(path);
    if (!refusal.isEmpty())
        return fail(refusal);
    // A file this user cannot read was read as empty: its new version would
    // hold only what was added to nothing.
    const QByteArray native = QFile::encodeName(path);
    if (::faccessat(AT_FDCWD, native.constData(), F_OK, AT_EACCESS) == 0 &&
        ::faccessat(AT_FDCWD, native.constData(), R_OK, AT_EACCESS) != 0)
        return fail(QStringLiteral("fichier illisible pour cet utilisateur"));

    // The new version is written whole and synced under a name of its own,
    // then takes the place of the old one: any failure leaves the old file.
    AtomicFile file(path);
    QString reason;
    if (!file.open(&reason))
        return fail(reason);
    file.write(bytes);
    return file.commit(&reason) || fail(reason);
}

bool WriteLinesAt(const QString& path, const QStringList& lines, QString* error)
{
    QByteArray bytes;
    // No extra check is passed, so tabs are accepted here; a line feed is still refused.
    return encodeLines(path, lines, nullptr, &bytes, error) &&
           WriteFileAtomically(path, bytes, error);
}

bool WriteLines(const QString& bareName, const QStringList& lines, QString* error)
{
    const QString path = DataDir::file(bareName);
    QByteArray bytes;
    return encodeLines(path, lines, isControl, &bytes, error) &&
           WriteFileAtomically(path, bytes, error);
}

} // namespace pv
