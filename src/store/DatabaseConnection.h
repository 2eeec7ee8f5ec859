#pragma once

// Internal to the adapter: one SQLite connection with its statement cache.

#include "store/Database.h"

#include <sqlite3.h>

namespace pv::detail {

struct TableInfo
{
    QString name;
    QList<FieldDef> fields;
    QList<IndexDef> indexes;
};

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

QString quoteIdentifier(const QString& name);
bool bindValue(sqlite3_stmt* stmt, int index, const QVariant& v);
// Declared column type of a field (kept in the file, read back by fieldFromDeclared).
QString declaredType(const FieldDef& f);
FieldDef fieldFromDeclared(const QString& name, const QString& declared, bool primaryKey);
// Converts a value to the field's type; false with the error text when refused.
bool convertForField(const QString& table, const FieldDef& f, const QVariant& in, QVariant* out,
                     DbError* error);

} // namespace pv::detail
