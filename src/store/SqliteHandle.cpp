/*
 * Opens SQLite connections, prepares and binds statements and runs plain SQL, turning each failure
 * into a French reason. OpenSqlite hands out an owning handle; the statement calls borrow the raw
 * pointers, so their owner must outlive the call. Failure comes back as a null pointer or false,
 * with the text put in `reason` if the caller gave one. SqliteReason reads error state kept by the
 * connection, so it runs straight after the failed call, before another call overwrites that
 * state.
 */
#include "store/SqliteHandle.h"

#include "store/DamagedFiles.h"
#include "store/DiskFiles.h"

#include <QFile>

#include <cerrno>

namespace pv {

namespace {

void setReason(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
}

} // namespace

QString SqliteReason(sqlite3* db, int rc)
{
    // The system's error says more than the SQLite code; 0 means none was recorded, and a fixed
    // text is used. `db` is null when the open could not even allocate a connection.
    const int errnum = db ? sqlite3_system_errno(db) : 0;
    // The low byte is the primary code, so a family of extended codes shares one case:
    // SQLITE_IOERR_READ is 266, and 266 & 0xff is 10, SQLITE_IOERR.
    switch (rc & 0xff) {
    case SQLITE_FULL:
        return DiskErrorReason(ENOSPC);
    case SQLITE_READONLY:
        return errnum ? DiskErrorReason(errnum) : QStringLiteral("fichier en lecture seule");
    case SQLITE_IOERR:
        return errnum ? DiskErrorReason(errnum)
                      : QStringLiteral("erreur de lecture ou d'écriture du disque");
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        return errnum ? DiskErrorReason(errnum)
                      : QStringLiteral("le fichier ne peut pas être ouvert");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("le fichier est verrouillé par un autre programme");
    case SQLITE_CORRUPT:
        return QStringLiteral("le fichier est endommagé");
    case SQLITE_CONSTRAINT:
        // Compares the whole code: a commit refused by a hook gives 531, while other constraint
        // failures share its low byte, 19, and get the general message.
        if (rc == SQLITE_CONSTRAINT_COMMITHOOK)
            return QStringLiteral("le fichier est endommagé : Pravelle n'y enregistre plus rien");
        break;
    case SQLITE_NOTADB:
        return QStringLiteral("ce fichier n'est pas une base de données");
    case SQLITE_NOMEM:
        return QStringLiteral("mémoire insuffisante");
    default:
        break;
    }
    return QStringLiteral("erreur de la base de données (%1)")
        .arg(db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc)));
}

SqliteDb OpenSqlite(const QString& path, int flags, QString* reason)
{
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags, nullptr);
    // Owned before rc is tested: a failed open can still leave a connection to close, and
    // SqliteReason needs it alive.
    SqliteDb db(raw);
    if (rc != SQLITE_OK) {
        setReason(reason, SqliteReason(raw, rc));
        return nullptr;
    }
    // Without this, codes arrive cut to their low byte and SqliteReason could not recognise a
    // commit refused by the hook.
    sqlite3_extended_result_codes(raw, 1);
    RefuseCommitsIntoDamagedFiles(raw);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_busy_timeout(raw, 5000);
    return db;
}

SqliteStmt PrepareSqlite(sqlite3* db, const QString& sql, QString* reason)
{
    // Must outlive the test of `tail`, which points into these bytes.
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &raw, &tail);
    SqliteStmt stmt(raw);
    if (rc != SQLITE_OK) {
        setReason(reason, SqliteReason(db, rc));
        return nullptr;
    }
    // Empty or comment-only SQL succeeds with a null statement, so rc alone is not enough. "SELECT
    // 1; " passes, "SELECT 1; SELECT 2" does not.
    if (!stmt || !QByteArray(tail).trimmed().isEmpty()) {
        setReason(reason, QStringLiteral("requête incorrecte : %1").arg(sql));
        return nullptr;
    }
    return stmt;
}

SqliteStmt PrepareSqlite(sqlite3* db, const QString& sql, const QVariantList& params,
                         QString* reason)
{
    SqliteStmt stmt = PrepareSqlite(db, sql, reason);
    if (stmt && !BindSqlite(stmt.get(), params, reason))
        return nullptr;
    return stmt;
}

bool BindSqlite(sqlite3_stmt* raw, const QVariantList& params, QString* reason)
{
    if (sqlite3_bind_parameter_count(raw) != params.size()) {
        // The SQL goes in last: a %2 inside it would otherwise be taken for a marker by the next
        // arg().
        setReason(reason,
                  QStringLiteral("requête incorrecte (%1 paramètres attendus, %2 donnés) : %3")
                      .arg(sqlite3_bind_parameter_count(raw))
                      .arg(params.size())
                      .arg(QString::fromUtf8(sqlite3_sql(raw))));
        return false;
    }
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params.at(i);
        int b = SQLITE_OK;
        switch (v.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            b = sqlite3_bind_null(raw, i + 1);
            break;
        case QMetaType::Bool:
            b = sqlite3_bind_int(raw, i + 1, v.toBool() ? -1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            b = sqlite3_bind_int64(raw, i + 1, v.toLongLong());
            break;
        case QMetaType::Float:
        case QMetaType::Double:
            b = sqlite3_bind_double(raw, i + 1, v.toDouble());
            break;
        default: {
            // A variant with a type but no value becomes NULL; toString() would make it an empty
            // text.
            if (v.isNull()) {
                b = sqlite3_bind_null(raw, i + 1);
                break;
            }
            const QByteArray s = v.toString().toUtf8();
            // SQLite must take its own copy, since `s` dies at the end of this case.
            b = sqlite3_bind_text(raw, i + 1, s.constData(), int(s.size()), SQLITE_TRANSIENT);
            break;
        }
        }
        if (b != SQLITE_OK) {
            setReason(reason, SqliteReason(sqlite3_db_handle(raw), b));
            return false;
        }
    }
    return true;
}

// Stops at the first statement that fails; those before it keep their effect unless the caller
// opened a transaction.
bool ExecSqlite(sqlite3* db, const QString& sql, QString* reason)
{
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        setReason(reason, SqliteReason(db, rc));
        return false;
    }
    return true;
}

QString QuoteSqliteName(const QString& name)
{
    // Doubling inner quotes keeps them part of the name: a"b becomes "a""b".
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace pv
