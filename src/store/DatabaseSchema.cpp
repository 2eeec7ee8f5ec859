/*
 * Reads the layout of tables from an SQLite file and changes it. What SQLite does not record by
 * itself, such as text sizes, 16-bit integers and required indexes, is carried by the declared
 * column types and by the names of indexes and triggers: the creating functions write these marks
 * and ReadTableInfo turns them back into a TableInfo. The changing functions trust the TableInfo
 * they are given, so it must match the file at that moment. They stop at the first failure and
 * leave the earlier statements done, so undoing a half-made change is up to the caller's
 * transaction.
 */
#include "store/DatabaseSchema.h"

#include "store/DatabaseConnection.h"
#include "store/SqlDialect.h"

#include <QRegularExpression>

#include <algorithm>

namespace pv::detail {

namespace {

// Name of a comparison index after "<table>|", before its field.
constexpr char kComparisonPrefix[] = "compare ";

// A NULL column comes back as an empty string; ReadTableInfo relies on this to recognise an index
// of an expression.
QString columnText(sqlite3_stmt* s, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)),
                             sqlite3_column_bytes(s, column));
}

// The first column of each row of a statement on the schema; `arg` is ?1,
// `schema` ?2 when given.
bool texts(Connection& conn, const QString& sql, const QString& arg, QStringList* out,
           DbError* error, const QString& schema = QString())
{
    sqlite3_stmt* s = conn.prepare(sql, error);
    if (!s)
        return false;
    StatementUse use(s);
    // Null, not empty, means "no such parameter": TableNames passes QString() because its query
    // has no ?1, while an empty name that is not null is still bound.
    if (!arg.isNull())
        bindValue(s, 1, arg);
    if (!schema.isNull())
        bindValue(s, 2, schema);
    while (sqlite3_step(s) == SQLITE_ROW)
        out->append(columnText(s, 0));
    return true;
}

QString columnList(const QList<FieldDef>& fields)
{
    QStringList defs;
    for (const FieldDef& f : fields)
        defs.append(detail::quoteIdentifier(f.name) + QLatin1Char(' ') + detail::declaredType(f));
    return defs.join(QStringLiteral(", "));
}

// Refuses what declaredType could not express or SQLite would not take. Only a Long can carry the
// auto-increment mark, a table has room for one such key, and two names that differ only in case
// are one name to SQLite.
bool checkFields(const QList<FieldDef>& fields, DbError* error)
{
    int autos = 0;
    QStringList seen;
    for (const FieldDef& f : fields) {
        if (f.autoIncrement && f.type != FieldType::Long) {
            setError(error, dbError(DbErr::NotSupported));
            return false;
        }
        autos += f.autoIncrement ? 1 : 0;
        if (seen.contains(f.name, Qt::CaseInsensitive)) {
            setError(error, dbError(DbErr::FieldExists, f.name));
            return false;
        }
        seen.append(f.name);
    }
    if (autos > 1) {
        setError(error, dbError(DbErr::NotSupported));
        return false;
    }
    return true;
}

// After a rebuild: the new table's counter goes on from `keysGiven` at least.
bool keepKeysGiven(Connection& conn, const QList<FieldDef>& fields, const QString& table,
                   qint64 keysGiven, DbError* error)
{
    bool keyed = false;
    for (const FieldDef& f : fields)
        keyed = keyed || f.autoIncrement;
    // Without an auto-increment field the new table draws no keys from sqlite_sequence, so there
    // is no counter to restore.
    if (!keyed)
        return true;
    // The update serves a table that already has a counter row, the insert one that has none; only
    // one of them takes effect. With keysGiven 12 and 9 as the highest key copied, the counter is
    // raised from 9 to 12 and the next key is 13.
    for (const char* sql : {"UPDATE sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1",
                            "INSERT INTO sqlite_sequence (name, seq) SELECT ?1, ?2 WHERE NOT "
                            "EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = ?1)"}) {
        sqlite3_stmt* s = conn.prepareOwn(QLatin1String(sql), error);
        if (!s)
            return false;
        bindValue(s, 1, table);
        bindValue(s, 2, keysGiven);
        const int rc = sqlite3_step(s);
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) {
            setError(error, conn.lastError(rc));
            return false;
        }
    }
    return true;
}

} // namespace

// SQLite draws only a loose affinity from most of these words, so the exact word is what lets
// fieldFromDeclared tell the types apart: change both functions together. A Text whose size is 0
// or negative is declared TEXT(255) and reads back with size 255.
QString declaredType(const FieldDef& f)
{
    switch (f.type) {
    case FieldType::Boolean:
        return QStringLiteral("BOOLEAN");
    case FieldType::Integer:
        return QStringLiteral("INTEGER16");
    case FieldType::Long:
        // The rowid alias: distinct keys, never reused after a delete.
        return f.autoIncrement ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                               : QStringLiteral("LONG");
    case FieldType::Single:
        return QStringLiteral("SINGLE");
    case FieldType::Text:
        // Texts compare without regard to case, as the old engine did.
        return QStringLiteral("TEXT(%1) COLLATE NOCASE").arg(f.size > 0 ? f.size : 255);
    }
    return {};
}

FieldDef fieldFromDeclared(const QString& name, const QString& declared, bool primaryKey)
{
    FieldDef f;
    f.name = name;
    const QString t = declared.trimmed().toUpper();
    // The type SQLite reports stops before the COLLATE clause, so a column declared TEXT(20)
    // COLLATE NOCASE arrives here as TEXT(20) and gives size 20. A bare TEXT does not match and
    // ends in the last branch with size -1.
    static const QRegularExpression text(QStringLiteral("^TEXT\\s*\\(\\s*(\\d+)\\s*\\)$"));
    if (const auto m = text.match(t); m.hasMatch()) {
        f.type = FieldType::Text;
        f.size = m.captured(1).toInt();
    } else if (t == QLatin1String("INTEGER16")) {
        f.type = FieldType::Integer;
    } else if (t == QLatin1String("LONG")) {
        f.type = FieldType::Long;
    } else if (t == QLatin1String("INTEGER") && primaryKey) {
        // AUTOINCREMENT is not part of the reported type either, so an INTEGER column in the
        // primary key is taken as the auto-increment one. An INTEGER column outside the key falls
        // through to the last branch.
        f.type = FieldType::Long;
        f.autoIncrement = true;
    } else if (t == QLatin1String("SINGLE")) {
        f.type = FieldType::Single;
    } else if (t == QLatin1String("BOOLEAN")) {
        f.type = FieldType::Boolean;
    } else {
        f.type = FieldType::Text;
        f.size = -1; // an expression or foreign column: values as stored
    }
    return f;
}

// Appends to the lists of `info` without emptying them, so it needs a fresh TableInfo; after a
// failure that may be partly filled.
bool ReadTableInfo(Connection& conn, const QString& name, TableInfo* info, DbError* error)
{
    // This file's table, else that of a joined file: SQLite finds a name
    // without its schema the same way.
    QStringList found;
    QString schema;
    for (const QString& candidate : QStringList{QStringLiteral("main")} + conn.joinedSchemas()) {
        if (!texts(conn,
                   QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' AND "
                                  "name = ?1 COLLATE NOCASE")
                       .arg(quoteIdentifier(candidate)),
                   name, &found, error))
            return false;
        if (!found.isEmpty()) {
            schema = candidate;
            break;
        }
    }
    if (found.isEmpty()) {
        setError(error, dbError(DbErr::TableNotFound, name));
        return false;
    }
    info->name = found[0];
    const QString master = quoteIdentifier(schema) + QStringLiteral(".sqlite_master");
    {
        sqlite3_stmt* s = conn.prepare(
            QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?1, ?2) ORDER BY cid"),
            error);
        if (!s)
            return false;
        StatementUse use(s);
        bindValue(s, 1, info->name);
        bindValue(s, 2, schema);
        while (sqlite3_step(s) == SQLITE_ROW)
            info->fields.append(fieldFromDeclared(columnText(s, 0), columnText(s, 1),
                                                  sqlite3_column_int(s, 2) != 0));
    }
    QStringList triggers;
    if (!texts(conn,
               QStringLiteral("SELECT name FROM %1 WHERE type = 'trigger' AND tbl_name = ?1 "
                              "COLLATE NOCASE")
                   .arg(master),
               info->name, &triggers, error))
        return false;
    QStringList requiredIndexes;
    // CreateIndex makes the triggers of a required index in pairs, one for inserts and one for
    // updates, so looking at the insert ones is enough. After the 8 characters of the prefix comes
    // the stored index name: `pvreq_i_recettes|date` gives `recettes|date`.
    for (const QString& t : std::as_const(triggers))
        if (t.startsWith(QLatin1String("pvreq_i_")))
            requiredIndexes.append(t.mid(8).toLower());
    // Origin 'c' keeps the indexes made by CREATE INDEX and leaves out those SQLite builds itself
    // for a constraint.
    sqlite3_stmt* s = conn.prepare(
        QStringLiteral("SELECT m.name, l.\"unique\" FROM %1 m JOIN pragma_index_list(?1, ?2) l "
                       "ON l.name = m.name WHERE m.type = 'index' AND l.origin = 'c' ORDER BY "
                       "m.rowid")
            .arg(master),
        error);
    if (!s)
        return false;
    StatementUse use(s);
    bindValue(s, 1, info->name);
    bindValue(s, 2, schema);
    while (sqlite3_step(s) == SQLITE_ROW) {
        IndexDef idx;
        const QString stored = columnText(s, 0);
        idx.name = stored;
        // Takes off the table name that CreateIndex puts in front: `recettes|date` on table
        // `recettes` becomes `date`. An index named otherwise keeps its whole name.
        if (stored.startsWith(info->name + QLatin1Char('|'), Qt::CaseInsensitive))
            idx.name = stored.mid(info->name.size() + 1);
        idx.unique = sqlite3_column_int(s, 1) != 0;
        // This query has its own SQL text and therefore its own cached statement; sharing the one
        // of the outer loop would reset it in mid-step.
        if (!texts(conn,
                   QStringLiteral("SELECT name FROM pragma_index_info(?1, ?2) ORDER BY seqno"),
                   stored, &idx.fields, error, schema))
            return false;
        // An index of an expression has no field name: no seek can use it.
        if (idx.fields.contains(QString())) {
            // sizeof counts the closing zero, hence the -1: the prefix is 8 characters long, and
            // `compare nom` gives the field `nom`.
            if (idx.name.startsWith(QLatin1String(kComparisonPrefix), Qt::CaseInsensitive))
                info->comparedFields.append(idx.name.mid(qsizetype(sizeof kComparisonPrefix) - 1));
            continue;
        }
        // The file holds no mark for a primary index, so it is deduced: a unique index on the
        // auto-increment field alone. A primary index created on another field reads back as
        // unique and required, but not primary.
        if (idx.unique && idx.fields.size() == 1) {
            for (const FieldDef& f : std::as_const(info->fields))
                if (f.autoIncrement && f.name.compare(idx.fields[0], Qt::CaseInsensitive) == 0)
                    idx.primary = true;
        }
        // A primary index on the auto-increment field has no triggers, so it must count as
        // required without them.
        idx.required = idx.primary || requiredIndexes.contains(stored.toLower());
        info->indexes.append(idx);
    }
    return true;
}

// Lists the tables of the main file only, not those of joined files. The underscore is escaped
// because LIKE would otherwise let it stand for any character and hide tables whose names merely
// resemble SQLite's own.
QStringList TableNames(Connection& conn)
{
    QStringList names;
    texts(conn,
          QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                         "'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"),
          QString(), &names, nullptr);
    return names;
}

bool CreateTable(Connection& conn, const QString& table, const QList<FieldDef>& fields,
                 DbError* error)
{
    if (TableNames(conn).contains(table, Qt::CaseInsensitive)) {
        setError(error, dbError(DbErr::TableExists, table));
        return false;
    }
    if (!checkFields(fields, error))
        return false;
    return conn.exec(
        QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdentifier(table), columnList(fields)),
        error);
}

bool AppendField(Connection& conn, const TableInfo& info, const FieldDef& field, DbError* error)
{
    // The new field is checked together with the existing ones, so that a repeated name is caught
    // before SQLite sees the statement. Existing rows read NULL in the added column.
    QList<FieldDef> all = info.fields;
    all.append(field);
    if (!checkFields(all, error))
        return false;
    return conn.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                         .arg(quoteIdentifier(info.name), columnList({field})),
                     error);
}

bool RebuildTable(Connection& conn, const TableInfo& info, const QList<FieldDef>& fields,
                  DbError* error)
{
    if (!checkFields(fields, error))
        return false;
    const QString name = info.name;
    // Follows the order of the new fields, and this one list serves both sides of the copy. From
    // old fields a, b, c to new fields c, d, a it holds c, a: b is dropped and d stays NULL. A
    // renamed field counts as new, so its values are not carried over.
    QStringList common;
    for (const FieldDef& f : fields)
        for (const FieldDef& old : info.fields)
            if (old.name.compare(f.name, Qt::CaseInsensitive) == 0)
                common.append(quoteIdentifier(f.name));

    QStringList schemaSql;
    // Read now because dropping the table also removes its indexes and triggers. Indexes SQLite
    // makes for constraints have no text of their own and are left out.
    if (!texts(
            conn,
            QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = ?1 COLLATE NOCASE "
                           "AND type IN ('index', 'trigger') AND sql IS NOT NULL ORDER BY rowid"),
            name, &schemaSql, error))
        return false;
    // The highest key ever given, deleted rows included: dropping the table
    // forgets it, and the keys of deleted receipts must not come back.
    // (No sqlite_sequence table yet: no key was ever given.)
    qint64 keysGiven = 0;
    if (sqlite3_stmt* s = conn.prepareOwn(
            QStringLiteral("SELECT max(seq) FROM sqlite_sequence WHERE name = ?1"), nullptr)) {
        bindValue(s, 1, name);
        // An aggregate gives a row even when the table has no counter; its NULL then reads as 0,
        // and nothing is restored at the end.
        if (sqlite3_step(s) == SQLITE_ROW)
            keysGiven = sqlite3_column_int64(s, 0);
        // Finalized before the DROP below, which SQLite refuses while a statement on the
        // connection is still reading.
        sqlite3_finalize(s);
    }
    const QString temp = quoteIdentifier(name + QStringLiteral("__pv_rebuild"));
    const QString cols = common.join(QStringLiteral(", "));
    bool ok =
        conn.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(temp, columnList(fields)), error);
    // The order matters when `fields` brings in a new auto-increment field: the rows are then
    // numbered in their old order, so rowids 2, 5, 9 become keys 1, 2, 3. With no field in common
    // the new table starts empty.
    if (ok && !common.isEmpty())
        ok = conn.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY rowid")
                           .arg(temp, cols, quoteIdentifier(name)),
                       error);
    ok = ok && conn.exec(QStringLiteral("DROP TABLE %1").arg(quoteIdentifier(name)), error);
    ok = ok &&
         conn.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(temp, quoteIdentifier(name)),
                   error);
    // The saved texts name the original table, so they can run only once the new table has taken
    // that name; the DROP has freed the index and trigger names by then.
    for (const QString& sql : std::as_const(schemaSql))
        ok = ok && conn.exec(sql, error);
    // Comes after the rename because the counter is looked up under the final table name, and the
    // DROP took the old counter row with it.
    if (ok && keysGiven > 0)
        ok = keepKeysGiven(conn, fields, name, keysGiven, error);
    return ok;
}

bool CreateIndex(Connection& conn, const TableInfo& info, const IndexDef& index, DbError* error)
{
    const QString name = info.name;
    for (const IndexDef& i : info.indexes) {
        if (i.name.compare(index.name, Qt::CaseInsensitive) == 0) {
            setError(error,
                     dbError(DbErr::Reserved,
                             QString::fromUtf8("l'index « %1 » existe déjà").arg(index.name)));
            return false;
        }
    }
    QStringList cols;
    QStringList nullTests;
    // Builds the column list and the null tests side by side. The tests are later joined with OR,
    // so for an index on a and b a null in either one is enough to refuse the row.
    for (const QString& field : index.fields) {
        bool known = false;
        for (const FieldDef& f : info.fields)
            known = known || f.name.compare(field, Qt::CaseInsensitive) == 0;
        if (!known) {
            setError(error, dbError(DbErr::ItemNotFound));
            return false;
        }
        cols.append(quoteIdentifier(field));
        nullTests.append(QStringLiteral("NEW.%1 IS NULL").arg(quoteIdentifier(field)));
    }
    if (cols.isEmpty()) {
        setError(error, dbError(DbErr::NotSupported));
        return false;
    }
    const bool unique = index.unique || index.primary;
    // Index names are per table here, but SQLite shares one name space
    // between tables and indexes (index `recettes` on table `recettes`).
    const QString stored = name + QLatin1Char('|') + index.name;
    bool ok =
        conn.exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                      .arg(unique ? QStringLiteral("UNIQUE ") : QString(), quoteIdentifier(stored),
                           quoteIdentifier(name), cols.join(QStringLiteral(", "))),
                  error);
    // A required index refuses nulls through triggers named after it (the
    // key of a primary index is never null: the engine assigns it).
    bool autoKeyOnly = index.fields.size() == 1;
    // Ends up true only when the single indexed field is the auto-increment one. A BEFORE INSERT
    // trigger could not test that key reliably, since SQLite has not settled an assigned rowid
    // when the trigger runs.
    if (autoKeyOnly) {
        autoKeyOnly = false;
        for (const FieldDef& f : info.fields)
            autoKeyOnly =
                autoKeyOnly ||
                (f.autoIncrement && f.name.compare(index.fields[0], Qt::CaseInsensitive) == 0);
    }
    if ((index.required || index.primary) && !autoKeyOnly) {
        // RAISE takes its message as an SQL literal, so the apostrophe in the text has to be
        // doubled.
        const QString raise = QStringLiteral("SELECT RAISE(ABORT, '%1');")
                                  .arg(QLatin1String(kNullInIndexRaise)
                                           .toString()
                                           .replace(QLatin1Char('\''), QLatin1String("''")));
        // Both operations need a trigger, as an update could put a null into a row that was
        // inserted complete. The name is a mark as well: ReadTableInfo finds required indexes by
        // the `pvreq_i_` prefix.
        for (const char* op : {"INSERT", "UPDATE"}) {
            const QString trig = QStringLiteral("pvreq_%1_%2")
                                     .arg(QLatin1Char(op[0] == 'I' ? 'i' : 'u'))
                                     .arg(stored);
            ok = ok &&
                 conn.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 WHEN %4 "
                                          "BEGIN %5 END")
                               .arg(quoteIdentifier(trig), QLatin1String(op), quoteIdentifier(name),
                                    nullTests.join(QStringLiteral(" OR ")), raise),
                           error);
        }
    }
    return ok;
}

bool WidenField(Connection& conn, const TableInfo& info, const QString& field, DbError* error)
{
    const auto narrow =
        std::find_if(info.fields.cbegin(), info.fields.cend(), [&](const FieldDef& f) {
            return f.name.compare(field, Qt::CaseInsensitive) == 0;
        });
    // A field that is already a Long is refused too, not quietly accepted.
    if (narrow == info.fields.cend() || narrow->type != FieldType::Integer) {
        setError(error, dbError(DbErr::NotSupported));
        return false;
    }
    QList<FieldDef> widened = info.fields;
    widened[narrow - info.fields.cbegin()].type = FieldType::Long;
    const QString from = quoteIdentifier(narrow->name) + QLatin1Char(' ') + declaredType(*narrow);
    const QString to = quoteIdentifier(narrow->name) + QLatin1Char(' ') +
                       declaredType(widened[narrow - info.fields.cbegin()]);
    QStringList created;
    if (!texts(conn,
               QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1"),
               info.name, &created, error))
        return false;
    // The definition once, whole: followed by the next one or the end.
    const QString text = created.value(0);
    // For a field n the change is from INTEGER16 to LONG after the quoted name. When no definition
    // was found, value(0) has given an empty text and the search yields -1.
    const qsizetype at = text.indexOf(from);
    const qsizetype end = at + from.size();
    const QChar after = at >= 0 && end < text.size() ? text.at(end) : QChar();
    // A definition found twice could not be told apart, and one followed by anything but a comma
    // or the closing bracket, such as NOT NULL, is not in the form columnList writes. Both are
    // refused before anything is changed.
    if (created.size() != 1 || at < 0 || text.indexOf(from, at + 1) >= 0 ||
        (after != u',' && after != u')')) {
        setError(error, dbError(DbErr::NotSupported));
        return false;
    }
    QString changed = text;
    changed.replace(at, from.size(), to);
    int version = 0;
    if (sqlite3_stmt* v = conn.prepareOwn(QStringLiteral("PRAGMA schema_version"), error)) {
        if (sqlite3_step(v) == SQLITE_ROW)
            version = sqlite3_column_int(v, 0);
        sqlite3_finalize(v);
    } else {
        return false;
    }
    // The engine's own way to change what a table's text declares: the text
    // rewritten in the schema table, the schema version moved on so that
    // every connection reads it again.
    bool ok = conn.exec(QStringLiteral("PRAGMA writable_schema = ON"), error);
    if (ok) {
        sqlite3_stmt* u = conn.prepareOwn(
            QStringLiteral("UPDATE sqlite_master SET sql = ?1 WHERE type = 'table' AND name = ?2"),
            error);
        ok = u != nullptr;
        if (ok) {
            bindValue(u, 1, changed);
            bindValue(u, 2, info.name);
            const int rc = sqlite3_step(u);
            // Exactly one row must have changed; an update that matches nothing also ends with
            // SQLITE_DONE.
            ok = rc == SQLITE_DONE && sqlite3_changes(conn.db) == 1;
            if (!ok)
                setError(error, conn.lastError(rc));
            sqlite3_finalize(u);
        }
        ok = ok && conn.exec(QStringLiteral("PRAGMA schema_version = %1").arg(version + 1), error);
        // Off again whatever happened.
        ok = conn.exec(QStringLiteral("PRAGMA writable_schema = OFF"), ok ? error : nullptr) && ok;
    }
    if (!ok)
        return false;
    // What the engine now reads: the same fields, the one widened.
    TableInfo now;
    if (!ReadTableInfo(conn, info.name, &now, error))
        return false;
    // Compares the whole field list, order included, so a text that SQLite reads differently than
    // intended is reported. The new text is already written at this point, and only a rollback by
    // the caller takes it back.
    if (now.fields != widened) {
        setError(error, dbError(DbErr::NotSupported));
        return false;
    }
    return true;
}

bool CreateComparisonIndex(Connection& conn, const TableInfo& info, const QString& field,
                           DbError* error)
{
    const auto known =
        std::find_if(info.fields.cbegin(), info.fields.cend(), [&](const FieldDef& f) {
            return f.name.compare(field, Qt::CaseInsensitive) == 0;
        });
    if (known == info.fields.cend()) {
        setError(error, dbError(DbErr::ItemNotFound));
        return false;
    }
    // An index that is already there counts as success, so the call can be repeated, whereas
    // CreateIndex refuses a name in use.
    if (info.comparedFields.contains(field, Qt::CaseInsensitive))
        return true;
    // The very expression the selection formulas compare (SelectionFormula):
    // SQLite uses an index of an expression only for that expression.
    const QString stored =
        info.name + QLatin1Char('|') + QLatin1String(kComparisonPrefix) + known->name.toLower();
    // For field `Nom` of table `clients` the stored name is `clients|compare nom`, which
    // ReadTableInfo lists in comparedFields as `nom`. Under this expression `Dupont` and `dupont`
    // followed by spaces are equal.
    return conn.exec(
        QStringLiteral("CREATE INDEX %1 ON %2 (rtrim(%3) COLLATE NOCASE)")
            .arg(quoteIdentifier(stored), quoteIdentifier(info.name), quoteIdentifier(known->name)),
        error);
}

} // namespace pv::detail
