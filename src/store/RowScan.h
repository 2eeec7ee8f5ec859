#pragma once

// One row of Database::scan: the columns as SQLite holds them, read in place
// without a record set or a QVariant per value. Valid during the call only.

#include "store/DatabaseTypes.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>

struct sqlite3_stmt;

namespace pv {

class ScanRow
{
public:
    int columnCount() const;
    bool isNull(int column) const;
    qint64 integer(int column) const; // a null reads 0
    double real(int column) const;    // a null reads 0
    // The text's UTF-8 bytes, valid until the call returns.
    QByteArrayView utf8(int column) const;
    QString text(int column) const; // a null reads as a null QString
    // The value as a record set reads a field of that layout (Recordset::value).
    QVariant value(int column, const FieldDef& field) const;

private:
    friend class Database;
    explicit ScanRow(sqlite3_stmt* stmt) : m_stmt(stmt) {}
    sqlite3_stmt* m_stmt;
};

} // namespace pv
