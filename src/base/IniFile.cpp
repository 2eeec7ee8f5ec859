#include "base/IniFile.h"

#include "store/Cp1252.h"
#include "store/TextFile.h"

#include <QDir>
#include <QStringDecoder>

namespace pv {

namespace {

bool isSectionLine(const QString& line, QString* name = nullptr)
{
    const QString t = line.trimmed();
    if (!t.startsWith(u'['))
        return false;
    const int close = t.indexOf(u']');
    if (close < 0)
        return false;
    if (name)
        *name = t.mid(1, close - 1).trimmed();
    return true;
}

// Key of a "key=value" line; empty for a comment or a line without '='.
QString keyOf(const QString& line, int* eq)
{
    const QString t = line.trimmed();
    if (t.startsWith(u';'))
        return QString();
    *eq = line.indexOf(u'=');
    if (*eq < 0)
        return QString();
    return line.left(*eq).trimmed();
}

// The UTF-8 byte-order mark as the Windows-1252 reading shows it.
const QString kUtf8Mark = QStringLiteral("\u00EF\u00BB\u00BF");

// Lines read as Windows-1252 read again as UTF-8; empty when they are not UTF-8.
std::optional<QStringList> asUtf8(const QStringList& lines)
{
    QStringList out;
    QStringDecoder decoder(QStringDecoder::Utf8);
    for (const QString& line : lines) {
        QByteArray bytes;
        Cp1252::encode(line, &bytes);
        out.append(decoder.decode(bytes));
        if (decoder.hasError())
            return std::nullopt;
    }
    return out;
}

} // namespace

IniFile::IniFile(const QString& path) : m_path(path)
{
    m_lines = ReadLinesAt(path, &m_exists, &m_unread);
    // Saved by an editor as UTF-8 with a mark: without skipping it the first
    // section would not be found, and a copy of it would be appended.
    if (!m_lines.isEmpty() && m_lines.first().startsWith(kUtf8Mark)) {
        m_lines.first().remove(0, kUtf8Mark.size());
        if (auto utf8 = asUtf8(m_lines))
            m_lines = *utf8;
    }
}

int IniFile::findSection(const QString& section) const
{
    // Names are held trimmed, so the name asked for is compared trimmed too.
    const QString wanted = section.trimmed();
    QString name;
    for (int i = 0; i < m_lines.size(); ++i) {
        if (isSectionLine(m_lines[i], &name) && name.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int IniFile::sectionEnd(int sectionLine) const
{
    int i = sectionLine + 1;
    while (i < m_lines.size() && !isSectionLine(m_lines[i]))
        ++i;
    return i;
}

int IniFile::findKey(int sectionLine, const QString& key, int* eq) const
{
    // Keys are held trimmed: a key asked for with a blank around it is the same key.
    const QString wanted = key.trimmed();
    const int end = sectionEnd(sectionLine);
    for (int i = sectionLine + 1; i < end; ++i) {
        const QString k = keyOf(m_lines[i], eq);
        if (!k.isEmpty() && k.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const
{
    const int s = findSection(section);
    if (s < 0)
        return std::nullopt;
    int eq = -1;
    const int i = findKey(s, key, &eq);
    if (i < 0)
        return std::nullopt;
    QString v = m_lines[i].mid(eq + 1).trimmed();
    if (v.size() >= 2 &&
        ((v.startsWith(u'"') && v.endsWith(u'"')) || (v.startsWith(u'\'') && v.endsWith(u'\''))))
        v = v.mid(1, v.size() - 2);
    return v.left(kMaxValue);
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    const QString line = key.trimmed() + u'=' + value;
    int s = findSection(section);
    if (s < 0) {
        m_lines.append(u'[' + section.trimmed() + u']');
        m_lines.append(line);
        return;
    }
    int eq = -1;
    if (const int i = findKey(s, key, &eq); i >= 0) {
        m_lines[i] = line;
        return;
    }
    const int end = sectionEnd(s);
    // After the section's last non-blank line, so a blank separator stays below.
    int at = end;
    while (at > s + 1 && m_lines[at - 1].trimmed().isEmpty())
        --at;
    m_lines.insert(at, line);
}

bool IniFile::save(QString* error) const
{
    if (m_unread) {
        if (error)
            *error = QStringLiteral("Le fichier %1 n'a pas pu être lu ; il n'a pas été réécrit, "
                                    "pour ne rien perdre de son contenu.")
                         .arg(QDir::toNativeSeparators(m_path));
        return false;
    }
    return WriteLinesAt(m_path, m_lines, error);
}

} // namespace pv
