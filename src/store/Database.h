#pragma once

// Database engine adapter over SQLite. Every access to an entry database goes
// through this header: open by bare file name, schema, record sets and one
// transaction per user action.

#include "store/DatabaseTypes.h"
#include "store/Recordset.h"
#include "store/RowScan.h"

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

namespace detail {
struct Connection;
struct TableInfo;
} // namespace detail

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
    // The same for a reader only: a file marked read-only, in a read-only
    // folder or on a read-only medium opens too, and every write through it
    // fails. A journal left by a crash beside the file needs the full open,
    // which rolls it back; a reader that cannot has the file refused.
    static std::unique_ptr<Database> openReadOnly(const QString& bareName, DbError* error);
    // Creates a new database file, built by `build` before it takes its name:
    // the file appears complete or not at all. Fails when the file already
    // exists, except for an empty file with no journal (a creation cut short).
    using Builder = std::function<bool(Database& db, DbError* error)>;
    static bool create(const QString& bareName, const Builder& build, DbError* error);
    static bool create(const QString& bareName, DbError* error); // with no table
    // Identifier written into every database this program creates.
    static constexpr int kApplicationId = 0x50564442; // "PVDB"

    QString fileName() const; // full path

    // Joins the database `bareName` of the data directory to this one, so
    // that one Transaction writes into both files and commits both or
    // neither (every file keeps a rollback journal, with which SQLite's
    // commit across files is atomic). The joined file is checked as open()
    // checks a file; its tables are reached by their names when this file
    // has none of that name. tableNames(), hasTable() and the schema
    // changes stay this file's. Outside any transaction.
    bool attach(const QString& bareName, DbError* error);

    // Reads every page of the file (SQLite's quick check reads the whole file:
    // about 0.1 s for 100 MB in the system's cache, a second or so from the
    // disk). False when the file is damaged
    // (DbErr::Corrupt) or could not be read to the end. A damaged file is
    // known as such for the rest of the run: every write into it is refused
    // with DbErr::Corrupt, until it is found sound again or another file
    // takes its name. An engine error met on a damaged page does the same.
    bool checkPages(DbError* error);
    bool isKnownDamaged() const;
    // Full paths of the files that have a connection open at this moment.
    static QStringList openFiles();

    // Schema. Field positions follow the creation order.
    bool createTable(const QString& table, const QList<FieldDef>& fields, DbError* error);
    // An auto-increment field added to a table rebuilds it: rows, other fields
    // and indexes are kept and each row receives a distinct value.
    bool appendField(const QString& table, const FieldDef& field, DbError* error);
    bool createIndex(const QString& table, const IndexDef& index, DbError* error);
    // Rewrites the table with `fields` in this order, copying the values of
    // the fields that exist by name; indexes are kept.
    bool rebuildTable(const QString& table, const QList<FieldDef>& fields, DbError* error);
    // An Integer field made a Long in place, its values untouched (SQLite
    // holds both as integers). NotSupported when the table's text does not
    // declare it as createTable does; the table can then be rebuilt.
    bool widenField(const QString& table, const QString& field, DbError* error);
    QStringList tableNames() const;
    bool hasTable(const QString& table) const; // without regard to case
    QList<FieldDef> fields(const QString& table) const;
    QList<IndexDef> indexes(const QString& table) const;
    // An index of a text field as the selection formulas compare it (blanks
    // at the end and letter case aside), which their comparisons with a text
    // then seek on. Not among indexes(): no record set seeks on it. Creating
    // one that exists does nothing.
    bool createComparisonIndex(const QString& table, const QString& field, DbError* error);
    QStringList comparedFields(const QString& table) const;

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
    // The same SELECT read in one pass, `visit` called on each row until it
    // returns false: for a reader that goes once through many rows. The file
    // stays read-locked until the call returns; `visit` writes nothing to it.
    using RowVisitor = std::function<bool(const ScanRow& row)>;
    bool scan(const QString& select, const QVariantList& params, const RowVisitor& visit,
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
    // A change of a table's layout, in one transaction.
    bool changeSchema(const QString& table, DbError* error,
                      const std::function<bool(const detail::TableInfo&)>& change);
    std::shared_ptr<detail::Connection> m_conn;
};

} // namespace pv
