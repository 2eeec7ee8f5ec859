#pragma once

// Database engine adapter over SQLite. Every access to an entry database goes
// through this header: open by bare file name, schema, record sets and one
// transaction per user action.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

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
// (Database.cpp, dbError()).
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

class Recordset;
namespace detail {
struct Connection;
}

class Database
{
public:
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens a bare file name of the data directory. Fails when the file is
    // missing (nothing is created), is not one of our databases, is marked
    // read-only, or has beside it a journal left by a crash whose rollback
    // would damage it (the file is then left as it is).
    static std::unique_ptr<Database> open(const QString& bareName, DbError* error);
    // Creates a new database file, built by `build` before it takes its name:
    // the file appears complete or not at all. Fails when the file already
    // exists, except for an empty file with no journal (a creation cut short).
    using Builder = std::function<bool(Database& db, DbError* error)>;
    static bool create(const QString& bareName, const Builder& build, DbError* error);
    static bool create(const QString& bareName, DbError* error); // with no table
    // Identifier written into every database this program creates.
    static constexpr int kApplicationId = 0x50564442; // "PVDB"

    QString fileName() const; // full path

    // Schema. Field positions follow the creation order.
    bool createTable(const QString& table, const QList<FieldDef>& fields, DbError* error);
    // An auto-increment field added to a table rebuilds it: rows, other fields
    // and indexes are kept and each row receives a distinct value.
    bool appendField(const QString& table, const FieldDef& field, DbError* error);
    bool createIndex(const QString& table, const IndexDef& index, DbError* error);
    // Rewrites the table with `fields` in this order, copying the values of
    // the fields that exist by name; indexes are kept.
    bool rebuildTable(const QString& table, const QList<FieldDef>& fields, DbError* error);
    QStringList tableNames() const;
    bool hasTable(const QString& table) const; // without regard to case
    QList<FieldDef> fields(const QString& table) const;
    QList<IndexDef> indexes(const QString& table) const;

    // Record sets. The Database may be destroyed before its record sets: the
    // connection closes with the last of them.
    std::unique_ptr<Recordset> openTable(const QString& table, DbError* error);
    // A SELECT text in the old engine's dialect (bracketed names, True/False,
    // double-quoted texts), with optional `?` parameters; a text after the
    // statement is refused. "SELECT * FROM t [WHERE ...] [ORDER BY ...]" gives
    // an updatable record set; listed columns of one table a read-only one,
    // both read as the cursor moves. Any other SELECT (joins, grouping...) is
    // read whole at opening.
    std::unique_ptr<Recordset> openQuery(const QString& select, const QVariantList& params,
                                         DbError* error);

    // One transaction per user action: all or nothing. Nested objects on the
    // same connection become savepoints of the outer one.
    class Transaction
    {
    public:
        explicit Transaction(Database& db);
        ~Transaction(); // rolls back when not committed
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        bool isActive() const { return m_active; }
        const DbError& beginError() const { return m_beginError; }
        bool commit(DbError* error = nullptr);
        void rollback();

    private:
        std::shared_ptr<detail::Connection> m_conn;
        QString m_savepoint;
        bool m_active = false;
        DbError m_beginError;
    };

private:
    explicit Database(std::shared_ptr<detail::Connection> conn);
    std::shared_ptr<detail::Connection> m_conn;
};

// Translates the old SELECT dialect into SQLite: [name] → "name", True/False
// → -1/0, "text" → 'text'; single-quoted constants are left untouched.
QString TranslateSelect(const QString& select);

// A cursor over the rows of a table or a query: it reads the rows it visits,
// one statement stepping while the caller moves on, and holds no lock between
// calls once another connection needs to write. A seek reads one row, a
// delete deletes one row. Rows other connections add or change meanwhile are
// seen when the cursor reaches them; in one pass from the first or the last
// row, a row this record set added or moved in the order is not met again.
class Recordset
{
public:
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    bool isUpdatable() const;
    QString tableName() const; // base table; empty for a read-only query

    // Table record sets: current index (names without regard to case) and seek.
    bool setIndex(const QString& indexName);
    QString index() const;
    // op is "=", ">=", ">", "<=" or "<"; one key per index field, in index
    // field order (fewer keys compare a leading part). The match becomes
    // current; returns !noMatch().
    bool seek(const QString& op, const QVariantList& keys);
    bool noMatch() const;

    bool eof() const;
    bool bof() const;
    bool hasCurrent() const;
    // Exact: counted when first asked (or after requery), then kept up to
    // date with the changes made through this record set.
    int recordCount() const;
    void moveFirst();
    void moveNext();
    void movePrevious();
    void moveLast();
    // Bookmarks are row keys.
    qint64 currentKey() const;   // rowid (= cleunik when the table has one), -1 when none
    qint64 lastModified() const; // key of the row last stored
    bool moveToKey(qint64 key);  // false (no current record) when the key is not in the set

    int fieldCount() const;
    QString fieldName(int position) const;
    int fieldPosition(const QString& name) const; // -1 when unknown; without regard to case
    FieldDef field(int position) const;
    // Current row (or the edit buffer during addNew/edit). Null when there is none.
    QVariant value(const QString& field) const;
    QVariant value(int position) const;

    bool addNew(DbError* error = nullptr);
    bool edit(DbError* error = nullptr);
    bool isEditing() const;
    // Converts to the field's type; a refused value also makes update() fail.
    bool setValue(const QString& field, const QVariant& v, DbError* error = nullptr);
    bool setValue(int position, const QVariant& v, DbError* error = nullptr);
    // Stores the buffer; the stored row becomes current and lastModified().
    bool update(DbError* error = nullptr);
    void cancelUpdate();
    bool deleteCurrent(DbError* error = nullptr); // then no current record until a move
    bool requery(DbError* error = nullptr);
    std::unique_ptr<Recordset> clone() const; // same rows, no current record

private:
    friend class Database;
    struct Impl;
    explicit Recordset(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

} // namespace pv
