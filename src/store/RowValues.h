#pragma once

// One row of a record set read in one pass (Recordset::readAll): its values
// read from the engine when asked, none made in advance.

#include "store/DatabaseTypes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QVariant>
#include <QVariantList>

struct sqlite3_stmt;

namespace pv {

class RowValues
{
public:
    // The row the statement stands on, its fields from column `first` on.
    RowValues(const QList<FieldDef>& fields, sqlite3_stmt* stmt, int first);
    // A row already read.
    RowValues(const QList<FieldDef>& fields, const QVariantList* values);

    int count() const { return int(m_fields.size()); }
    const FieldDef& field(int i) const { return m_fields[i]; }
    bool isNull(int i) const;
    // As value() gives them, without the variant: the number of a Boolean,
    // Integer or Long field, the amount of a Single field (to the cent) and
    // the UTF-8 bytes of a Text field that has a size (valid while the row
    // is).
    qint64 integer(int i) const;
    double amount(int i) const;
    QByteArrayView utf8(int i) const;
    // The value as the record set gives it (Recordset::value).
    QVariant value(int i) const;

    void setRow(const QVariantList* values)
    {
        m_values = values;
        m_texts.clear();
    }

private:
    const QList<FieldDef>& m_fields;
    sqlite3_stmt* m_stmt = nullptr;
    int m_first = 0;
    const QVariantList* m_values = nullptr;
    mutable QList<QByteArray> m_texts; // of a row already read, by field
};

} // namespace pv
