#pragma once

// What a data file must hold to be put back by a restore: the layout of each
// file of ours, by name. A backup looks at what can be seen at once; a
// restore also runs SQLite's integrity check on every database.

#include <QString>

#include <sqlite3.h>

namespace pv {

struct DataFileKind;

// The kind of the data file `name` (without regard to case); null for a file
// whose layout we do not know, which a backup set carries as it is.
const DataFileKind* KindOfDataFile(const QString& name);
bool IsDatabaseKind(const DataFileKind* kind);

// Looks at the bytes of a text file of ours as they are read: a file cut in
// the middle of a line, a binary byte, a line longer than its record, a
// settings line that is neither a section nor a setting.
class TextLayoutCheck
{
public:
    explicit TextLayoutCheck(const DataFileKind* kind);
    void add(const char* data, qint64 size);
    // Why the bytes seen cannot be the file; empty when they can.
    QString verdict() const;

private:
    void endLine(bool complete);
    void fail(const QString& why);

    const DataFileKind* m_kind;
    QString m_fault;
    qint64 m_line = 1;
    qint64 m_length = 0;
    qint64 m_size = 0;
    bool m_afterCr = false;
    bool m_lineBlank = true;
    char m_first = 0; // the first non-blank byte of the line
    bool m_hasEqual = false;
};

// Why the database open on `db` (a read transaction held) is not one of ours
// that the start-up can bring up to date: our application id, the table its
// file is created with and that table's fields. `integrity`: SQLite's
// integrity check too. Empty when it is. A null kind asks the integrity
// check only.
QString DatabaseRefusal(sqlite3* db, const DataFileKind* kind, bool integrity);

// The same for a closed database file: a copy about to be restored as `name`.
QString DatabaseFileRefusal(const QString& path, const DataFileKind* kind);

} // namespace pv
