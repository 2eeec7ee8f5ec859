#pragma once

// The SQL the adapter speaks: the old engine's SELECT dialect turned into
// SQLite's, the shape of a SELECT, and values between Qt and SQLite.

#include "store/DatabaseTypes.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace pv {

// Translates the old SELECT dialect into SQLite: [name] → "name", True/False
// → -1/0, "text" → 'text'; single-quoted constants are left untouched.
QString TranslateSelect(const QString& select);

namespace detail {

QString quoteIdentifier(const QString& name);

struct SortTerm
{
    QString expression; // SQL text, COLLATE included
    bool descending = false;
    int resultColumn = 0; // "ORDER BY 2": 1-based column of the result, 0 otherwise
};

// "SELECT * | col, col... FROM table [WHERE ...] [ORDER BY ...]": plain
// columns of one table, no join, grouping, limit or compound part; the sort
// terms carry no parameter and no NULLS clause.
struct SelectShape
{
    bool oneTable = false; // false: any other SELECT
    bool star = false;
    QString table;       // as written, unquoted
    QStringList columns; // SQL texts of the listed columns (empty for *)
    QString where;       // SQL text after WHERE, empty when none
    QList<SortTerm> order;
};

// `sql` is in SQLite's dialect (after TranslateSelect), one statement.
SelectShape ParseSelectShape(const QString& sql);

// True when `tail`, the text after a statement, holds no other statement
// (blanks, comments and semicolons only).
bool NothingAfterStatement(sqlite3* db, const QString& tail);

bool bindValue(sqlite3_stmt* stmt, int index, const QVariant& v);

// The UTF-8 of the texts bound to one statement, kept until it is reset:
// SQLite then reads them in place instead of copying each.
class BindRoom
{
public:
    // Forgets the texts of the last statement; room for `asciiBytes` more.
    void reset(qsizetype asciiBytes);
    QByteArrayView utf8(const QString& text);

private:
    std::vector<char> m_ascii; // texts of ASCII only, one after another
    qsizetype m_used = 0;
    std::vector<QByteArray> m_other; // the other texts
};
// As bindValue, for a value as convertForField or readColumn gives it (a
// null is an invalid variant); a text is bound from `room`.
bool bindForStep(sqlite3_stmt* stmt, int index, const QVariant& v, BindRoom* room);

// Converts a value to the field's type; false with the error text when
// refused, `*out` then left as it was.
bool convertForField(const QString& table, const FieldDef& f, const QVariant& in, QVariant* out,
                     DbError* error);
// A column read as the field's type.
QVariant readColumn(sqlite3_stmt* stmt, int column, const FieldDef& f);

// A value as SQLite holds it: sort positions are compared and bound again
// exactly, whatever the field's type makes of it.
// A value as SQLite holds it: sort positions are compared and bound again
// exactly, whatever the field's type makes of it.
struct RawValue
{
    static constexpr int kNull = 5; // SQLITE_NULL (checked where it is read)
    int type = kNull;               // SQLite's fundamental type
    bool isNull() const { return type == kNull; }
    qint64 integer = 0;
    double real = 0;
    QByteArray bytes;
    bool operator==(const RawValue&) const = default;
};
RawValue readRaw(sqlite3_stmt* s, int column);
void bindRaw(sqlite3_stmt* s, int index, const RawValue& v);

} // namespace detail
} // namespace pv
