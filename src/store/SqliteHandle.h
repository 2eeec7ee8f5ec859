#pragma once

// A connection of its own on a database file, for the two operations the
// adapter does not offer: one transaction over two files (archiving) and the
// online copy of a database (backup).

#include <QString>
#include <QVariantList>

#include <sqlite3.h>

#include <memory>

namespace pv {

struct SqliteCloser
{
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using SqliteDb = std::unique_ptr<sqlite3, SqliteCloser>;

struct SqliteFinalizer
{
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using SqliteStmt = std::unique_ptr<sqlite3_stmt, SqliteFinalizer>;

// Opens `path` with `flags` (SQLITE_OPEN_READONLY...) as the adapter does:
// extended result codes, no double-quoted texts, a wait of 5 s on a lock, no
// commit into a file known damaged (store/DamagedFiles.h).
// Null on failure, `*reason` saying why in French.
SqliteDb OpenSqlite(const QString& path, int flags, QString* reason);

// One statement; text after it is refused.
SqliteStmt PrepareSqlite(sqlite3* db, const QString& sql, QString* reason);
// Binds the `?` parameters in order (true is -1, as the old engine stored
// it); there must be as many values as placeholders.
bool BindSqlite(sqlite3_stmt* stmt, const QVariantList& params, QString* reason);
// Prepares and binds.
SqliteStmt PrepareSqlite(sqlite3* db, const QString& sql, const QVariantList& params,
                         QString* reason);

// Runs statements that return no rows.
bool ExecSqlite(sqlite3* db, const QString& sql, QString* reason);

// The French reason of the failed call that returned `rc`.
QString SqliteReason(sqlite3* db, int rc);

// A table or field name for SQL.
QString QuoteSqliteName(const QString& name);

} // namespace pv
