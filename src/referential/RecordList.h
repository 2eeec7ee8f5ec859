#pragma once

#include <QString>
#include <QStringList>

namespace pv {

// The in-memory list of a maintenance screen: whole record lines kept in the
// alphabetical order of the whole line, with a unique key per record.
class RecordList
{
public:
    // Key of a line as the uniqueness check compares it; null compares whole lines.
    using KeyFunction = QString (*)(const QString& line);

    explicit RecordList(KeyFunction key = nullptr);

    void setLines(QStringList lines); // sorted here
    const QStringList& lines() const { return m_lines; }
    int size() const { return int(m_lines.size()); }
    bool isValidIndex(int index) const { return index >= 0 && index < size(); }
    const QString& at(int index) const { return m_lines.at(index); }

    QString keyOf(const QString& line) const;
    // Records, `except` left out, whose key equals the key of `line`.
    int countSameKey(const QString& line, int except = -1) const;

    enum class Outcome { Done, Duplicate, NoRecord };
    // Inserted at its sorted place unless another record has its key.
    Outcome add(const QString& line);
    // The record replaced by `line` (moved to its sorted place) unless a record
    // other than itself has the new key.
    Outcome modify(int index, const QString& line);
    // Without any check.
    void insertSorted(const QString& line);
    bool replace(int index, const QString& line);
    bool remove(int index);

private:
    KeyFunction m_key;
    QStringList m_lines;
};

} // namespace pv
