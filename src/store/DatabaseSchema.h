#pragma once

// Internal to the adapter: tables, fields and indexes as the file holds them.
// Each change is a few statements; the caller puts them in a transaction.

#include "store/DatabaseTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace pv::detail {

struct Connection;

// What the triggers of a required index raise on a null; kept in the files
// that hold them, so it never changes with the texts shown.
inline constexpr char kNullInIndexRaise[] = "Can't have Null value in index.";

struct TableInfo
{
    QString name;
    QList<FieldDef> fields;
    QList<IndexDef> indexes;    // those a record set can seek on (no expression)
    QStringList comparedFields; // fields with a comparison index (CreateComparisonIndex)
};

// Declared column type of a field (kept in the file, read back by fieldFromDeclared).
QString declaredType(const FieldDef& f);
FieldDef fieldFromDeclared(const QString& name, const QString& declared, bool primaryKey);

// Reads the layout of a table (its name without regard to case).
bool ReadTableInfo(Connection& conn, const QString& name, TableInfo* info, DbError* error);
QStringList TableNames(Connection& conn);

bool CreateTable(Connection& conn, const QString& table, const QList<FieldDef>& fields,
                 DbError* error);
// A field added in place (not an auto-increment one: see RebuildTable).
bool AppendField(Connection& conn, const TableInfo& info, const FieldDef& field, DbError* error);
// Rewrites the table with `fields` in this order, copying the values of the
// fields that exist by name; indexes and their triggers are kept.
bool RebuildTable(Connection& conn, const TableInfo& info, const QList<FieldDef>& fields,
                  DbError* error);
bool CreateIndex(Connection& conn, const TableInfo& info, const IndexDef& index, DbError* error);
// A 16-bit Integer field made a Long in place: only the declared type in the
// table's text changes, the stored values (integers to SQLite either way) stay
// as they are. NotSupported when the text does not hold the field as
// CreateTable writes it (the caller may rebuild the table instead).
bool WidenField(Connection& conn, const TableInfo& info, const QString& field, DbError* error);
// The index of a field's text as a selection compares it, `rtrim(field)
// COLLATE NOCASE`, stored as "<table>|compare <field>".
bool CreateComparisonIndex(Connection& conn, const TableInfo& info, const QString& field,
                           DbError* error);

} // namespace pv::detail
