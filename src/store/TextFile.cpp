#include "store/TextFile.h"

#include "store/Cp1252.h"
#include "store/DataDir.h"
#include "store/DiskFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace pv {

QStringList ReadLinesAt(const QString& path, bool* exists)
{
    QFile f(path);
    const bool opened = f.open(QIODevice::ReadOnly);
    if (exists)
        *exists = opened;
    if (!opened)
        return {};
    const QByteArray bytes = f.readAll();
    QStringList lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype nl = bytes.indexOf('\n', start);
        const qsizetype end = nl < 0 ? bytes.size() : nl;
        qsizetype len = end - start;
        if (len > 0 && bytes[end - 1] == '\r')
            --len;
        lines.append(Cp1252::decode(bytes.mid(start, len)));
        if (nl < 0)
            break;
        start = nl + 1;
    }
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
        QChar bad;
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

    // The new version is written whole and synced under a name of its own,
    // then takes the place of the old one: any failure leaves the old file.
    FileDevice& device = CurrentFileDevice();
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = QFile::encodeName(TemporaryPathBeside(path));
    struct stat old;
    const bool replacing = ::stat(target.constData(), &old) == 0;
    const int fd = device.createNew(temporary, replacing ? (old.st_mode & 07777) : 0666);
    if (fd < 0)
        return fail(DiskErrorReason(errno));
    if (replacing) // the rights the old file had, whatever the umask
        (void)::fchmod(fd, old.st_mode & 07777);
    auto abandon = [&](int errnum, bool open) {
        if (open)
            device.close(fd);
        ::unlink(temporary.constData());
        return fail(DiskErrorReason(errnum));
    };
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 n = device.write(fd, bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            return abandon(n < 0 ? errno : ENOSPC, true); // nothing written: no room
        done += n;
    }
    if (device.sync(fd) != 0)
        return abandon(errno, true);
    if (device.close(fd) != 0)
        return abandon(errno, false);
    if (device.rename(temporary, target) != 0)
        return abandon(errno, false);
    SyncDirectory(QFileInfo(path).absolutePath());
    return true;
}

bool WriteLinesAt(const QString& path, const QStringList& lines, QString* error)
{
    QByteArray bytes;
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
