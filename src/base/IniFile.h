#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace pv {

// A profile (INI) file with the Windows rules: sections and keys matched
// without regard to case, a value replaced in place with every other line kept
// in its order, section and key appended when missing, Windows-1252 text.
class IniFile
{
public:
    static constexpr int kMaxValue = 2047;

    // Loads `path`; a missing file is an empty profile.
    explicit IniFile(const QString& path);

    bool exists() const { return m_exists; }
    std::optional<QString> value(const QString& section, const QString& key) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    // Rewrites the file atomically. False on failure (the file is unchanged),
    // and always when the file could not be read whole: rewriting it would
    // drop every line that was not read.
    bool save(QString* error = nullptr) const;

private:
    int findSection(const QString& section) const;
    int sectionEnd(int sectionLine) const;
    // Line of `key` in the section starting at `sectionLine`, -1 when absent.
    int findKey(int sectionLine, const QString& key, int* eq) const;

    QString m_path;
    QStringList m_lines;
    bool m_exists = false;
    bool m_unread = false;
};

} // namespace pv
