#pragma once

// Internal to the adapter: one SQLite connection with its statement cache.

#include "store/DatabaseSchema.h"
#include "store/DatabaseTypes.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

#include <sqlite3.h>

namespace pv::detail {

// A record set that keeps a statement stepping between calls. In the
// rollback-journal mode every such statement holds a read lock on the file,
// which would stop another connection's commit: writers first ask the readers
// of the same file to let go; a reader then takes up again from its row.
class Reader
{
public:
    virtual ~Reader() = default;
    virtual void letGo() = 0;
};

struct Connection
{
    sqlite3* db = nullptr;
    QString path;
    QHash<QString, sqlite3_stmt*> statements;
    int savepointCounter = 0;
    int transactionDepth = 0;
    int schemaVersion = -1;
    QHash<QString, TableInfo> tables; // by lower-case name
    QList<Reader*> readers;           // stepping now on this connection
    // Files joined to this one (Database::attach): schema name and full path.
    struct Joined
    {
        QString schema, path;
    };
    QList<Joined> joined;
    QStringList joinedSchemas() const;
    // This file, then the joined ones.
    QStringList paths() const;

    ~Connection();
    // Prepared once per connection and reused; reset by StatementUse.
    sqlite3_stmt* prepare(const QString& sql, DbError* error);
    // Prepared for the caller, who finalizes it. `tail` receives the text
    // after the first statement.
    sqlite3_stmt* prepareOwn(const QString& sql, DbError* error, QString* tail = nullptr);
    // Lets go of the other connections' readers on the same file first.
    bool exec(const QString& sql, DbError* error);
    DbError lastError(int rc) const;
    // Schema of a table, read from the file (cached until the schema changes).
    const TableInfo* table(const QString& name, DbError* error);
    void schemaChanged();

    // Called once the file is open; the registry finds connections by path.
    void registerPath();
    // Joins another database file to this connection, checked as a file
    // opened for writing is; outside any transaction.
    bool join(const QString& joinedPath, DbError* error);
    void addReader(Reader* r);
    void removeReader(Reader* r);
    // Before a write: readers of other connections on this file let go.
    void releaseOtherReaders();
    // Before a schema change: this connection's readers let go too.
    void releaseAllReaders();
};

// Resets and clears a cached statement when leaving scope, so that no read
// lock is held between calls.
class StatementUse
{
public:
    explicit StatementUse(sqlite3_stmt* s) : m_stmt(s) {}
    ~StatementUse()
    {
        if (m_stmt) {
            sqlite3_reset(m_stmt);
            sqlite3_clear_bindings(m_stmt);
        }
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* m_stmt;
};

// The files that have a connection open now.
QStringList OpenConnectionPaths();

// The error of a file that is damaged, or known so: nothing is written into it.
DbError DamagedError(const QString& path);

// Whether an existing file may be opened: present, an SQLite file, not
// marked read-only unless `readOnly`, any crash journal beside it its own.
// Checked before SQLite sees the file, which could roll a stray journal into it.
bool CheckFileBeforeOpen(const QString& path, bool readOnly, DbError* error);

// Opens a connection on an existing file, after checking it is one of our
// databases and any crash journal beside it is sound. `fresh` is the empty
// file Database::create has just made. `readOnly`: a connection that only
// reads, which a file marked read-only or a read-only medium allows.
std::shared_ptr<Connection> OpenConnection(const QString& path, bool fresh, DbError* error,
                                           bool readOnly = false);

} // namespace pv::detail
