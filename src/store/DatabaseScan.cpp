/*
 * Runs one reading query and hands its rows, one at a time, to a visitor. Database::scan refuses a
 * text that does not hold exactly one read-only statement with as many parameters as given values,
 * then steps through it. The ScanRow the visitor receives only wraps that statement: it shows the
 * row last stepped to and must not be used after the scan.
 */
#include "store/Database.h"
#include "store/DatabaseConnection.h"
#include "store/RowScan.h"
#include "store/SqlDialect.h"

namespace pv {

int ScanRow::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

bool ScanRow::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

qint64 ScanRow::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double ScanRow::real(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

QByteArrayView ScanRow::utf8(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    // The text comes before its length, since sqlite3_column_text may convert the value and change
    // its size. The bytes belong to SQLite and are gone at the next step.
    return QByteArrayView(text, text ? sqlite3_column_bytes(m_stmt, column) : 0);
}

QString ScanRow::text(int column) const
{
    if (isNull(column))
        return QString();
    const QByteArrayView bytes = utf8(column);
    return QString::fromUtf8(bytes.data(), bytes.size());
}

QVariant ScanRow::value(int column, const FieldDef& field) const
{
    return detail::readColumn(m_stmt, column, field);
}

bool Database::scan(const QString& select, const QVariantList& params, const RowVisitor& visit,
                    DbError* error)
{
    QString sql = TranslateSelect(select).trimmed();
    while (sql.endsWith(QLatin1Char(';')))
        sql = sql.chopped(1).trimmed();
    QString tail;
    sqlite3_stmt* s = m_conn->prepareOwn(sql, error, &tail);
    if (!s)
        return false;
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(s, sqlite3_finalize);
    if (!detail::NothingAfterStatement(m_conn->db, tail)) {
        detail::setError(error, dbError(DbErr::TextAfterStatement));
        return false;
    }
    if (!sqlite3_stmt_readonly(s)) {
        detail::setError(error, dbError(DbErr::NotSupported));
        return false;
    }
    if (sqlite3_bind_parameter_count(s) != params.size()) {
        detail::setError(error, dbError(DbErr::SyntaxError, select));
        return false;
    }
    for (int i = 0; i < params.size(); ++i)
        detail::bindValue(s, i + 1, params[i]);
    const ScanRow row(s);
    int rc;
    // A visitor that returns false stops the scan early, which counts as success.
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        if (!visit(row))
            return true;
    if (rc != SQLITE_DONE) {
        detail::setError(error, m_conn->lastError(rc));
        return false;
    }
    return true;
}

} // namespace pv
