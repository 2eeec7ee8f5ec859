/*
 * Gives typed access to one row, read from a live SQLite statement when m_stmt is set and
 * otherwise from a list of values. Fields count from 0, shifted by m_first in the statement.
 * Fields and values are held by reference or pointer and must outlive the object.
 */
#include "store/RowValues.h"

#include "store/Cents.h"
#include "store/SqlDialect.h"

#include <sqlite3.h>

namespace pv {

RowValues::RowValues(const QList<FieldDef>& fields, sqlite3_stmt* stmt, int first)
    : m_fields(fields), m_stmt(stmt), m_first(first)
{
}

RowValues::RowValues(const QList<FieldDef>& fields, const QVariantList* values)
    : m_fields(fields), m_values(values)
{
}

bool RowValues::isNull(int i) const
{
    if (m_stmt)
        return sqlite3_column_type(m_stmt, m_first + i) == SQLITE_NULL;
    return m_values->at(i).isNull();
}

qint64 RowValues::integer(int i) const
{
    if (m_stmt)
        return sqlite3_column_int64(m_stmt, m_first + i);
    return m_values->at(i).toLongLong();
}

double RowValues::amount(int i) const
{
    if (m_stmt)
        return RoundToCent(sqlite3_column_double(m_stmt, m_first + i));
    return m_values->at(i).toDouble();
}

QByteArrayView RowValues::utf8(int i) const
{
    if (m_stmt) {
        // The text must be fetched before its length, as this call may convert the column to
        // UTF-8.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, m_first + i));
        return {text, sqlite3_column_bytes(m_stmt, m_first + i)};
    }
    if (m_texts.size() < count())
        m_texts.resize(count());
    // Kept in m_texts because the returned view needs bytes that outlive this call.
    m_texts[i] = m_values->at(i).toString().toUtf8();
    return m_texts[i];
}

QVariant RowValues::value(int i) const
{
    if (m_stmt)
        return detail::readColumn(m_stmt, m_first + i, m_fields[i]);
    return m_values->at(i);
}

} // namespace pv
