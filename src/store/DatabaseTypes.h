#pragma once

// The values the database adapter speaks in: its errors and the layout of
// fields and indexes.

#include <QString>
#include <QStringList>

namespace pv {

// An engine error: the text the callers compare and show, and its number.
struct DbError
{
    QString text;
    int number = 0;
    bool isSet() const { return number != 0; }
    void clear()
    {
        text.clear();
        number = 0;
    }
};

// Numbers of the errors the adapter raises; their texts live in one table
// (DatabaseTypes.cpp, dbError()).
namespace DbErr {
enum : int {
    Overflow = 6,
    TypeMismatch = 13,
    Reserved = 3000,
    UpdateWithoutAddNew = 3020,
    NoCurrentRecord = 3021,
    DuplicateKey = 3022,
    FileNotFound = 3024,
    DiskFull = 3026,
    ReadOnly = 3027,
    DiskError = 3043,
    Corrupt = 3049,
    CannotOpen = 3051,
    NullInIndex = 3058,
    SyntaxError = 3075,
    TextAfterStatement = 3142,
    TableNotFound = 3078,
    TableExists = 3010,
    FieldExists = 3191,
    DatabaseExists = 3204,
    FieldTooSmall = 3163,
    Locked = 3218,
    NotSupported = 3251,
    ItemNotFound = 3265,
    ZeroLength = 3315,
    UnrecognizedFormat = 3343,
};
}
// The error of that number; `arg` fills the file, table or field name of the text.
DbError dbError(int number, const QString& arg = {});

enum class FieldType { Boolean, Integer, Long, Single, Text };

struct FieldDef
{
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;               // Text: maximum number of characters
    bool autoIncrement = false; // Long only; the table's key, set on insertion
    bool operator==(const FieldDef&) const = default;
};

struct IndexDef
{
    QString name;
    QStringList fields;
    bool primary = false;
    bool unique = false;
    bool required = false; // no null in the index fields
    bool operator==(const IndexDef&) const = default;
};

namespace detail {
inline void setError(DbError* error, const DbError& e)
{
    if (error)
        *error = e;
}
} // namespace detail

} // namespace pv
