/*
 * Opens, creates, checks and alters one database file through a Connection that each Database
 * shares with its record sets and transactions. Bare names become full paths in DataDir, and
 * OpenConnection does the vetting before a Database is built around the result. Changes of layout
 * first make the readers let go, then look the table up in the connection's cache, do the work
 * through the detail functions and drop the cache afterwards. The nesting depth also lives in the
 * connection, so Transaction objects made from the same Database see each other: the first begins
 * a real transaction, the later ones savepoints inside it.
 */
#include "store/Database.h"

#include "store/DamagedFiles.h"
#include "store/DataDir.h"
#include "store/DatabaseConnection.h"
#include "store/DiskFiles.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace pv {

using detail::Connection;
using detail::setError;

Database::Database(std::shared_ptr<Connection> conn) : m_conn(std::move(conn)) {}
Database::~Database() = default;

std::unique_ptr<Database> Database::open(const QString& bareName, DbError* error)
{
    auto conn = detail::OpenConnection(DataDir::file(bareName), false, error);
    if (!conn)
        return nullptr;
    return std::unique_ptr<Database>(new Database(std::move(conn)));
}

std::unique_ptr<Database> Database::openReadOnly(const QString& bareName, DbError* error)
{
    const QString path = DataDir::file(bareName);
    // size() is 0 for a missing journal as well as for an empty one, and both give a read-only
    // connection. With a journal of, say, 4096 bytes the last argument below becomes false, and
    // the file is opened for writing so that SQLite can roll the journal back.
    const bool journal = QFileInfo(path + QStringLiteral("-journal")).size() > 0;
    auto conn = detail::OpenConnection(path, false, error, !journal);
    if (!conn)
        return nullptr;
    return std::unique_ptr<Database>(new Database(std::move(conn)));
}

bool Database::create(const QString& bareName, DbError* error)
{
    return create(bareName, {}, error);
}

bool Database::create(const QString& bareName, const Builder& build, DbError* error)
{
    const QString path = DataDir::file(bareName);
    const QFileInfo existing(path);
    // An empty file with no journal is what a creation cut short used to leave.
    const bool emptyLeftover = existing.exists() && existing.isFile() && existing.size() == 0 &&
                               !QFileInfo::exists(path + QStringLiteral("-journal"));
    if (existing.exists() && !emptyLeftover) {
        setError(error, dbError(DbErr::DatabaseExists, path));
        return false;
    }
    // Made whole under a name of its own, then renamed into place: an
    // interruption never leaves a half-made database under the real name.
    const QString temporary = TemporaryPathBeside(path);
    QFile f(temporary);
    // NewOnly fails on a name already taken, so no existing file is written over. The empty file
    // has to be there first because OpenConnection does not ask SQLite to create one. The error
    // names the wanted path, the one the caller knows.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        setError(error, dbError(DbErr::CannotOpen, path));
        return false;
    }
    f.close();
    bool ok = false;
    {
        auto conn = detail::OpenConnection(temporary, true, error);
        if (conn) {
            // The Database lives in this inner block so that its hold on the connection ends
            // before the rename. The connection is registered under the temporary name and has no
            // business with the final one.
            Database db(std::move(conn));
            // An empty `build` counts as success and leaves a database with no table, which is
            // what the two-argument create() asks for.
            ok = !build || build(db, error);
        }
    }
    if (ok) {
        const QByteArray from = QFile::encodeName(temporary);
        // std::rename replaces an existing target in one step, while QFile::rename refuses one. A
        // file that turns up after the first look therefore makes the second call fail, and is
        // reported as DatabaseExists.
        const QByteArray to = QFile::encodeName(path);
        // Over the empty leftover; otherwise never over a file that appeared meanwhile.
        ok = emptyLeftover ? std::rename(from.constData(), to.constData()) == 0
                           : QFile::rename(temporary, path);
        if (!ok)
            setError(
                error,
                dbError(QFileInfo::exists(path) ? DbErr::DatabaseExists : DbErr::CannotOpen, path));
    }
    if (ok) {
        SyncDirectory(existing.absolutePath());
        NoteSoundFile(path); // a new file under the name
    }
    // After a successful rename nothing is left under the temporary name and these removals do
    // nothing. After a failure they clear the partial file and its journal.
    QFile::remove(temporary);
    QFile::remove(temporary + QStringLiteral("-journal"));
    return ok;
}

QString Database::fileName() const
{
    return m_conn->path;
}

bool Database::attach(const QString& bareName, DbError* error)
{
    return m_conn->join(DataDir::file(bareName), error);
}

bool Database::checkPages(DbError* error)
{
    m_conn->releaseAllReaders();
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(m_conn->db, "PRAGMA quick_check(1)", -1, &raw, nullptr);
    QString verdict;
    // rc is reassigned inside the condition, so it ends up holding the prepare error or, failing
    // that, the step result. The tests below mask it with 0xff because extended codes are on:
    // SQLITE_CORRUPT_INDEX is 779, and 779 & 0xff is 11, SQLITE_CORRUPT.
    if (rc == SQLITE_OK && (rc = sqlite3_step(raw)) == SQLITE_ROW)
        verdict = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)));
    sqlite3_finalize(raw);
    if (verdict == QLatin1String("ok")) {
        NoteSoundFile(m_conn->path);
        return true;
    }
    // A damage the check names, or one that stops the check itself.
    if (!verdict.isEmpty() || (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB) {
        NoteDamagedFile(m_conn->path);
        setError(error, detail::DamagedError(m_conn->path));
    } else {
        // A failure such as a lock held elsewhere says nothing about the pages, so the file is not
        // noted as damaged here.
        setError(error, m_conn->lastError(rc));
    }
    return false;
}

bool Database::isKnownDamaged() const
{
    return IsKnownDamaged(m_conn->path);
}

QStringList Database::openFiles()
{
    return detail::OpenConnectionPaths();
}

bool Database::createTable(const QString& table, const QList<FieldDef>& fields, DbError* error)
{
    m_conn->releaseAllReaders(); // a statement stepping on the table would lock it
    const bool ok = detail::CreateTable(*m_conn, table, fields, error);
    m_conn->schemaChanged();
    return ok;
}

bool Database::appendField(const QString& table, const FieldDef& field, DbError* error)
{
    m_conn->releaseAllReaders();
    const detail::TableInfo* info = m_conn->table(table, error);
    if (!info)
        return false;
    if (field.autoIncrement) // SQLite cannot add a key column in place
        return rebuildTable(info->name, QList<FieldDef>(info->fields) << field, error);
    // `info` points into the connection's table cache, which schemaChanged() empties, so the reset
    // must come after the last use of it.
    const bool ok = detail::AppendField(*m_conn, *info, field, error);
    m_conn->schemaChanged();
    return ok;
}

bool Database::rebuildTable(const QString& table, const QList<FieldDef>& fields, DbError* error)
{
    return changeSchema(table, error, [&](const detail::TableInfo& info) {
        return detail::RebuildTable(*m_conn, info, fields, error);
    });
}

bool Database::createIndex(const QString& table, const IndexDef& index, DbError* error)
{
    return changeSchema(table, error, [&](const detail::TableInfo& info) {
        return detail::CreateIndex(*m_conn, info, index, error);
    });
}

bool Database::widenField(const QString& table, const QString& field, DbError* error)
{
    return changeSchema(table, error, [&](const detail::TableInfo& info) {
        return detail::WidenField(*m_conn, info, field, error);
    });
}

bool Database::createComparisonIndex(const QString& table, const QString& field, DbError* error)
{
    return changeSchema(table, error, [&](const detail::TableInfo& info) {
        return detail::CreateComparisonIndex(*m_conn, info, field, error);
    });
}

bool Database::changeSchema(const QString& table, DbError* error,
                            const std::function<bool(const detail::TableInfo&)>& change)
{
    m_conn->releaseAllReaders(); // a statement stepping on the table would lock it
    const detail::TableInfo* found = m_conn->table(table, error);
    if (!found)
        return false;
    // A copy, because the cached entry can vanish while still needed: a failed commit() rolls
    // back, and rollback() empties the cache.
    const detail::TableInfo info = *found;
    Transaction tr(*this);
    bool ok = tr.isActive();
    if (!ok)
        setError(error, tr.beginError());
    // The chain stops at the first failure: no change without a transaction, no commit after a
    // failed change. In that last case `tr` is still active and its destructor rolls back on
    // return.
    ok = ok && change(info) && tr.commit(error);
    m_conn->schemaChanged();
    return ok;
}

QStringList Database::tableNames() const
{
    return detail::TableNames(*m_conn);
}

bool Database::hasTable(const QString& table) const
{
    return tableNames().contains(table, Qt::CaseInsensitive);
}

QList<FieldDef> Database::fields(const QString& table) const
{
    const detail::TableInfo* info = m_conn->table(table, nullptr);
    return info ? info->fields : QList<FieldDef>();
}

QList<IndexDef> Database::indexes(const QString& table) const
{
    // An unknown table gives an empty list, just like a table without indexes; hasTable() tells
    // them apart.
    const detail::TableInfo* info = m_conn->table(table, nullptr);
    return info ? info->indexes : QList<IndexDef>();
}

QStringList Database::comparedFields(const QString& table) const
{
    const detail::TableInfo* info = m_conn->table(table, nullptr);
    return info ? info->comparedFields : QStringList();
}

std::unique_ptr<Recordset> Database::openTable(const QString& table, DbError* error)
{
    return Recordset::forTable(m_conn, table, error);
}

std::unique_ptr<Recordset> Database::openQuery(const QString& select, const QVariantList& params,
                                               DbError* error)
{
    return Recordset::forQuery(m_conn, select, params, error);
}

Database::Transaction::Transaction(Database& db) : m_conn(db.m_conn)
{
    // Joined files are looked at too, since one commit may write into them. A nested transaction
    // skips this, the outermost having done it.
    if (m_conn->transactionDepth == 0)
        for (const QString& path : m_conn->paths())
            if (IsKnownDamaged(path)) {
                m_beginError = detail::DamagedError(path);
                return;
            }
    if (m_conn->transactionDepth == 0) {
        // IMMEDIATE takes the write lock now, so a busy file fails here, after the connection's
        // busy timeout, rather than at the first write.
        m_active = m_conn->exec(QStringLiteral("BEGIN IMMEDIATE"), &m_beginError);
    } else {
        // The counter goes up with each savepoint, even one that fails, so nested names differ:
        // from 4, the next is pv_sp5.
        m_savepoint = QStringLiteral("pv_sp%1").arg(++m_conn->savepointCounter);
        m_active = m_conn->exec(QStringLiteral("SAVEPOINT ") + m_savepoint, &m_beginError);
    }
    if (m_active)
        ++m_conn->transactionDepth;
}

Database::Transaction::~Transaction()
{
    rollback();
}

bool Database::Transaction::commit(DbError* error)
{
    if (!m_active) {
        // Without a begin error, this is a transaction already committed or rolled back.
        setError(error, m_beginError.isSet() ? m_beginError : dbError(DbErr::NotSupported));
        return false;
    }
    // Nested transactions must end before the outer one: COMMIT also ends the savepoints inside
    // it, and a later RELEASE of their names would fail.
    const bool ok = m_savepoint.isEmpty()
                        ? m_conn->exec(QStringLiteral("COMMIT"), error)
                        : m_conn->exec(QStringLiteral("RELEASE ") + m_savepoint, error);
    if (!ok) {
        // SQLite can keep a transaction open after a failed COMMIT, for instance when the file is
        // busy. The rollback reports no error of its own, so the caller keeps the one from the
        // commit.
        rollback();
        return false;
    }
    m_active = false;
    --m_conn->transactionDepth;
    return true;
}

void Database::Transaction::rollback()
{
    if (!m_active)
        return;
    if (m_savepoint.isEmpty()) {
        m_conn->exec(QStringLiteral("ROLLBACK"), nullptr);
    } else {
        // ROLLBACK TO undoes the changes but leaves the savepoint open; the RELEASE that follows
        // removes it.
        m_conn->exec(QStringLiteral("ROLLBACK TO ") + m_savepoint, nullptr);
        m_conn->exec(QStringLiteral("RELEASE ") + m_savepoint, nullptr);
    }
    m_active = false;
    --m_conn->transactionDepth;
    m_conn->schemaChanged(); // a rolled-back schema change must not stay cached
}

} // namespace pv
