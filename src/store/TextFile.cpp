#include "store/TextFile.h"

#include "app/DataDir.h"
#include "store/Cp1252.h"

#include <QFile>
#include <QSaveFile>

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

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("Le fichier %1 n'a pas pu être écrit : %2")
                         .arg(path, f.errorString());
        return false;
    }
    return true;
}

bool WriteLinesAt(const QString& path, const QStringList& lines, QString* error)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        QByteArray encoded;
        QChar bad;
        if (!Cp1252::encode(line, &encoded, &bad)) {
            if (error)
                *error = Cp1252::unencodableMessage(bad);
            return false;
        }
        bytes += encoded;
        bytes += "\r\n";
    }
    return WriteFileAtomically(path, bytes, error);
}

bool WriteLines(const QString& bareName, const QStringList& lines, QString* error)
{
    return WriteLinesAt(DataDir::file(bareName), lines, error);
}

} // namespace pv
