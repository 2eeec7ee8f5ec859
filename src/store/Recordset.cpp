/*
 * Lets callers walk, seek and change the rows of an SQLite table or query, with all the state kept
 * in one cursor object that the methods here drive. forTable and forQuery set that cursor up,
 * either to walk a table row by row or to hold the rows already loaded. Questions about the
 * position call settle() first and then read the cursor's state. A change goes through addNew or
 * edit, then setValue into a buffer, then update, which writes the assigned fields. Moves, seek,
 * delete and requery begin with cancelUpdate, so a buffer not yet stored is lost.
 */
#include "store/Recordset.h"

#include "store/RecordCursor.h"

#include <algorithm>
#include <utility>

namespace pv {

using detail::RecordCursor;
using detail::setError;
using detail::StatementUse;
using Mode = RecordCursor::Mode;
using Source = RecordCursor::Source;
using State = RecordCursor::State;

Recordset::Recordset(std::unique_ptr<RecordCursor> cursor) : d(std::move(cursor)) {}
// Defaulted here rather than in the header, where RecordCursor is only declared: unique_ptr needs
// the complete type to delete it.
Recordset::~Recordset() = default;

// An empty table name is the mark of a read-only set. forQuery fills it in only for a star select
// on one table, and clears it again when the rows are loaded whole.
bool Recordset::isUpdatable() const
{
    return !d->table.isEmpty();
}

QString Recordset::tableName() const
{
    return d->table;
}

bool Recordset::noMatch() const
{
    return d->noMatch;
}

bool Recordset::isEditing() const
{
    return d->mode != Mode::None;
}

qint64 Recordset::lastModified() const
{
    return d->lastModified;
}

// An unknown name returns false and leaves the order as it was. Choosing the index already in use
// returns true and disturbs nothing, so the walk goes on.
bool Recordset::setIndex(const QString& indexName)
{
    for (int i = 0; i < d->indexes.size(); ++i) {
        if (d->indexes[i].name.compare(indexName, Qt::CaseInsensitive) != 0)
            continue;
        if (i != d->index) {
            // The order changes: the current row keeps its place in the new one.
            d->close();
            d->index = i;
            QList<detail::SortTerm> terms;
            for (const QString& f : d->indexes[i].fields)
                terms.append({detail::quoteIdentifier(f), false, 0});
            d->setTerms(terms);
            // A place noted under the old order means nothing under the new sort terms.
            d->placeKnown = false;
            d->newPass();
        }
        return true;
    }
    return false;
}

QString Recordset::index() const
{
    return d->index < 0 ? QString() : d->indexes[d->index].name;
}

// Finds one row by comparing the leading index fields, as a group, with the keys. With fields (a,
// b), ">=" and keys (5, 2), the row (5, 3) matches and so does (6, 0), because the fields are
// compared from left to right.
bool Recordset::seek(const QString& op, const QVariantList& keys)
{
    // Set before any test, so that each early return below reports no match; only a row actually
    // read clears it.
    d->noMatch = true;
    cancelUpdate();
    d->nowhere();
    d->newPass();
    // The operator is pasted into the SQL text, not bound, so only these five spellings may get
    // that far.
    static const QStringList ops = {QStringLiteral("="), QStringLiteral(">="), QStringLiteral(">"),
                                    QStringLiteral("<="), QStringLiteral("<")};
    const QString o = op.trimmed();
    if (d->index < 0 || d->table.isEmpty() || !d->isTable || !ops.contains(o) || keys.isEmpty() ||
        keys.size() > d->indexes[d->index].fields.size())
        return false;
    const IndexDef& idx = d->indexes[d->index];
    QStringList cols, marks;
    QVariantList bound;
    for (int i = 0; i < keys.size(); ++i) {
        const int pos = fieldPosition(idx.fields[i]);
        QVariant v;
        // Keys take the type of their field before the comparison. A null key is refused, since
        // comparing with NULL in SQL is never true.
        if (pos < 0 || !detail::convertForField(d->table, d->fields[pos], keys[i], &v, nullptr) ||
            v.isNull())
            return false;
        cols.append(detail::quoteIdentifier(idx.fields[i]));
        marks.append(QStringLiteral("?"));
        bound.append(v);
    }
    // "<" and "<=" find the last match in index order.
    const bool backwards = o.startsWith(QLatin1Char('<'));
    // LIMIT 1 keeps the first row in the chosen direction. With values 1, 3 and 5, "<" and key 5
    // must read backwards to give 3; reading forwards would give 1.
    const QString sql =
        d->selectList() + QStringLiteral(" FROM ") + d->from +
        QStringLiteral(" WHERE (%1) %2 (%3)")
            .arg(cols.join(QStringLiteral(", ")), o, marks.join(QStringLiteral(", "))) +
        d->orderBy(backwards) + QStringLiteral(" LIMIT 1");
    sqlite3_stmt* s = d->conn->prepare(sql, nullptr);
    if (!s)
        return false;
    StatementUse use(s);
    for (int i = 0; i < bound.size(); ++i)
        detail::bindValue(s, i + 1, bound[i]);
    // No matching row and a failed read both end here, with no match reported.
    if (sqlite3_step(s) != SQLITE_ROW)
        return false;
    d->takeRow(s);
    d->takePlace(s);
    d->noMatch = false;
    return true;
}

// State::None counts as the end, so a loop on !eof() stops when there is no current row. bof()
// does not count it; on a set known to be empty both are true.
bool Recordset::eof() const
{
    d->settle();
    return d->state == State::Eof || d->state == State::None || d->knownEmpty();
}

// Leaves the caller's error untouched when no read error is recorded.
bool Recordset::readFailed(DbError* error) const
{
    d->settle();
    if (!d->readError.isSet())
        return false;
    setError(error, d->readError);
    return true;
}

bool Recordset::bof() const
{
    d->settle();
    return d->state == State::Bof || d->knownEmpty();
}

bool Recordset::hasCurrent() const
{
    d->settle();
    return d->state == State::Row;
}

int Recordset::recordCount() const
{
    return d->rowCount();
}

void Recordset::moveFirst()
{
    cancelUpdate();
    // The flag names the end to go to, false for the first row and true for the last. move() takes
    // it in the same sense: false forwards, true backwards.
    d->toEnd(false);
}

void Recordset::moveLast()
{
    cancelUpdate();
    d->toEnd(true);
}

void Recordset::moveNext()
{
    cancelUpdate();
    d->move(false);
}

void Recordset::movePrevious()
{
    cancelUpdate();
    d->move(true);
}

qint64 Recordset::currentKey() const
{
    return hasCurrent() ? d->curKey : -1;
}

// Any failure leaves the set without a current record, even if there was one before the call.
bool Recordset::moveToKey(qint64 key)
{
    cancelUpdate();
    d->nowhere();
    // In a loaded set the key is the position in rows, counted from 0: with three rows, 0 to 2 are
    // accepted.
    if (d->source == Source::Loaded) {
        if (key < 0 || key >= qint64(d->rows.size()))
            return false;
        d->setLoaded(int(key));
        return true;
    }
    bool member = false;
    // Reading the row is not enough: a key may exist in the table and yet lie outside this set,
    // and then it counts as not found.
    if (!d->readRow(key, &member) || !member) {
        d->state = State::None;
        return false;
    }
    return true;
}

int Recordset::fieldCount() const
{
    return int(d->fields.size());
}

QString Recordset::fieldName(int position) const
{
    return position >= 0 && position < d->fields.size() ? d->fields[position].name : QString();
}

FieldDef Recordset::field(int position) const
{
    return position >= 0 && position < d->fields.size() ? d->fields[position] : FieldDef();
}

int Recordset::fieldPosition(const QString& name) const
{
    return d->positionOf(name);
}

int Recordset::fieldPosition(QLatin1StringView name) const
{
    return d->positionOf(name);
}

QVariant Recordset::value(const QString& field) const
{
    return value(fieldPosition(field));
}

QVariant Recordset::value(QLatin1StringView field) const
{
    return value(fieldPosition(field));
}

// The edit buffer comes before the current row, so during addNew this works even when there is no
// current row. A position out of range gives a null value, which is also how an unknown name ends.
QVariant Recordset::value(int position) const
{
    if (position < 0 || position >= d->fields.size())
        return QVariant();
    if (d->mode != Mode::None)
        return d->buffer[position];
    if (!hasCurrent())
        return QVariant();
    return d->curValues[position];
}

// Starts from a buffer of nulls with no field marked as assigned. Only marked fields enter the
// INSERT, so the table's own defaults apply to the others. The row is not created until update().
bool Recordset::addNew(DbError* error)
{
    cancelUpdate();
    if (d->table.isEmpty()) {
        setError(error, dbError(DbErr::NotSupported));
        return false;
    }
    d->buffer = QVariantList(d->fields.size());
    d->assigned.fill('\0', d->fields.size());
    d->mode = Mode::Add;
    d->newNameTurn();
    return true;
}

// Edit and delete act on the current row of a table record set.
static bool currentChangeAllowed(const Recordset& rs, DbError* error)
{
    // Tested before the current row, so a read-only set reports NotSupported even when it stands
    // on no row.
    if (!rs.isUpdatable()) {
        setError(error, dbError(DbErr::NotSupported));
        return false;
    }
    if (!rs.hasCurrent()) {
        setError(error, dbError(DbErr::NoCurrentRecord));
        return false;
    }
    return true;
}

bool Recordset::edit(DbError* error)
{
    cancelUpdate();
    if (!currentChangeAllowed(*this, error))
        return false;
    // The buffer starts as a copy of the row, but the marks start at zero. update() therefore
    // writes only the fields set since, and does not put old values back over changes made
    // elsewhere to the other columns.
    d->buffer = d->curValues;
    d->assigned.fill('\0', d->fields.size());
    d->mode = Mode::Edit;
    d->newNameTurn();
    return true;
}

namespace {

// Sets a field of the edit buffer, or notes the refusal for update().
bool assign(RecordCursor& r, int position, const QVariant& v, DbError* error)
{
    if (r.mode == Mode::None) {
        setError(error, dbError(DbErr::UpdateWithoutAddNew));
        return false;
    }
    DbError e;
    // The range is tested first because the conversion writes straight into the buffer slot. The
    // field is marked as assigned only when the conversion succeeds.
    if (position < 0 || position >= r.fields.size())
        e = dbError(DbErr::ItemNotFound);
    else if (detail::convertForField(r.table, r.fields.at(position), v, r.buffer.data() + position,
                                     &e)) {
        r.assigned.data()[position] = 1;
        return true;
    }
    // The first refusal is the one update() reports. Setting a good value afterwards does not
    // clear it; cancelUpdate() does, and so do addNew and edit, which call it.
    if (!r.pendingError.isSet())
        r.pendingError = e;
    setError(error, e);
    return false;
}

// A field given by name: an unknown name is refused before anything else.
bool assignNamed(RecordCursor& r, int position, const QVariant& v, DbError* error)
{
    if (position < 0) {
        const DbError e = dbError(DbErr::ItemNotFound);
        // With no edit open there is no update() to hold back, so the error goes to the caller
        // alone.
        if (r.mode != Mode::None && !r.pendingError.isSet())
            r.pendingError = e;
        setError(error, e);
        return false;
    }
    return assign(r, position, v, error);
}

} // namespace

bool Recordset::setValue(const QString& field, const QVariant& v, DbError* error)
{
    return assignNamed(*d, fieldPosition(field), v, error);
}

bool Recordset::setValue(QLatin1StringView field, const QVariant& v, DbError* error)
{
    return assignNamed(*d, fieldPosition(field), v, error);
}

bool Recordset::setValue(int position, const QVariant& v, DbError* error)
{
    return assign(*d, position, v, error);
}

// Writes the buffer in one INSERT or UPDATE, then makes the stored row current. On failure the
// mode and the buffer stay as they were, so the edit is still open and the caller can try again or
// cancel.
bool Recordset::update(DbError* error)
{
    RecordCursor& r = *d;
    if (r.mode == Mode::None) {
        setError(error, dbError(DbErr::UpdateWithoutAddNew));
        return false;
    }
    if (r.pendingError.isSet()) { // nothing is written for a refused value
        setError(error, r.pendingError);
        return false;
    }
    const bool adding = r.mode == Mode::Add;
    // An existing row may not lose its key. When adding, a null here is allowed, and the new key
    // replaces it further down.
    if (r.autoField >= 0 && !adding && r.assigned[r.autoField] && r.buffer[r.autoField].isNull()) {
        setError(error, dbError(DbErr::NullInIndex));
        return false;
    }
    // One statement per table and set of assigned fields, reused.
    QByteArray& shape = r.shapeKey;
    // The key is a letter followed by one byte per field, 1 when assigned. An edit of the second
    // of three fields gives 'E', 0, 1, 0; the letter keeps it apart from an INSERT with the same
    // fields.
    shape.resize(r.assigned.size() + 1);
    shape.data()[0] = adding ? 'A' : 'E';
    std::copy(r.assigned.cbegin(), r.assigned.cend(), shape.begin() + 1);
    sqlite3_stmt* s = r.writeStatements.value(shape, nullptr);
    if (!s) {
        QStringList cols, marks;
        for (int i = 0; i < r.fields.size(); ++i) {
            if (r.assigned[i]) {
                cols.append(detail::quoteIdentifier(r.fields[i].name));
                marks.append(QStringLiteral("?"));
            }
        }
        const QString t = detail::quoteIdentifier(r.table);
        QString sql;
        if (adding) {
            // SQL does not accept an empty column list, so a new row with nothing assigned needs
            // the DEFAULT VALUES form.
            sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(t)
                                 : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                       .arg(t, cols.join(QStringLiteral(", ")),
                                            marks.join(QStringLiteral(", ")));
        } else if (!cols.isEmpty()) {
            // The join supplies every " = ?" but the last: a and b give "a" = ?, "b" = ?. The row
            // key is the final parameter. An edit with nothing assigned leaves sql empty; no
            // statement runs and the update still succeeds.
            sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?")
                      .arg(t, cols.join(QStringLiteral(" = ?, ")));
        }
        if (!sql.isEmpty()) {
            s = r.conn->prepare(sql, error);
            if (!s)
                return false;
            r.writeStatements.insert(shape, s);
        }
    }
    if (!adding)
        r.keepPlace(); // the place in the order is the one the row had
    qint64 key = r.curKey;
    if (s) {
        r.conn->releaseOtherReaders();
        const QVariant* values = r.buffer.constData();
        const char* set = r.assigned.constData();
        const int count = int(r.fields.size());
        // Adds up the length of all text about to be bound, so the room is set once before
        // binding: "ab" and "xyz" ask for 5. The type test must stay, because the cast below holds
        // only for a QString.
        qsizetype textSize = 0;
        for (int i = 0; i < count; ++i)
            if (set[i] && values[i].typeId() == QMetaType::QString)
                textSize += static_cast<const QString*>(values[i].constData())->size();
        r.bindRoom.reset(textSize);
        StatementUse use(s);
        int n = 0;
        // Parameters are numbered over the assigned fields alone, in field order, to match the
        // column list of the statement. For marks 0, 1, 0 the second field is parameter 1 and the
        // row key parameter 2.
        for (int i = 0; i < count; ++i)
            if (set[i])
                detail::bindForStep(s, ++n, values[i], &r.bindRoom);
        if (!adding)
            sqlite3_bind_int64(s, ++n, r.curKey);
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) {
            setError(error, r.conn->lastError(rc));
            return false;
        }
        if (adding) {
            // Read straight after the step, since a later insert on this connection would replace
            // it. An UPDATE that matches no row still ends with SQLITE_DONE, so the change count
            // is what tells that the row is gone.
            key = sqlite3_last_insert_rowid(r.conn->db);
        } else if (sqlite3_changes(r.conn->db) == 0) { // deleted meanwhile by another window
            setError(error, dbError(DbErr::NoCurrentRecord));
            return false;
        } else if (r.autoField >= 0 && r.assigned[r.autoField]) {
            // Assigning this field gave the row a new key, and the old one no longer finds it.
            key = r.buffer[r.autoField].toLongLong();
        }
    }
    if (r.autoField >= 0 && r.buffer[r.autoField].isNull())
        r.buffer[r.autoField] = int(key);

    // The buffer is emptied and the mode ended together, before stored() runs: value() indexes the
    // buffer whenever the mode is not None.
    const QVariantList stored = std::exchange(r.buffer, QVariantList());
    r.mode = Mode::None;
    r.stored(key, adding, stored);
    return true;
}

void Recordset::cancelUpdate()
{
    d->mode = Mode::None;
    d->buffer.clear();
    d->pendingError.clear();
}

// Deletes by row key. Unlike update(), it does not look at the change count, so a row that is
// already gone counts as deleted.
bool Recordset::deleteCurrent(DbError* error)
{
    cancelUpdate();
    if (!currentChangeAllowed(*this, error))
        return false;
    const QString sql =
        QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(detail::quoteIdentifier(d->table));
    sqlite3_stmt* s = d->conn->prepare(sql, error);
    if (!s)
        return false;
    d->conn->releaseOtherReaders();
    {
        // The inner block ends this use of the statement before deleted() runs.
        StatementUse use(s);
        sqlite3_bind_int64(s, 1, d->curKey);
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) {
            setError(error, d->conn->lastError(rc));
            return false;
        }
    }
    d->deleted();
    return true;
}

// Starts over on the first row with fresh data. When preparing or loading fails, the set is left
// without a current row.
bool Recordset::requery(DbError* error)
{
    cancelUpdate();
    d->noMatch = false;
    // -1 means not counted, so the next recordCount() counts again.
    d->count = -1;
    d->nowhere();
    if (d->source == Source::Walk) {
        // Prepared again, so that a table gone since says so.
        d->forgetStatements();
        if (!d->ownStatement(d->walkSql(false, false), error))
            return false;
    } else if (!d->load(error)) {
        return false;
    }
    d->toEnd(false);
    return true;
}

// The copy has a cursor of its own on the same connection. An open edit, the noMatch flag and
// lastModified are not carried over.
std::unique_ptr<Recordset> Recordset::clone() const
{
    auto c = std::make_unique<RecordCursor>(d->conn);
    c->source = d->source;
    c->table = d->table;
    c->from = d->from;
    c->columns = d->columns;
    c->where = d->where;
    c->params = d->params;
    c->paramCount = d->paramCount;

    c->isTable = d->isTable;
    c->terms = d->terms;
    c->setFields(d->fields);
    c->indexes = d->indexes;
    c->index = d->index;
    c->loadSql = d->loadSql;
    // A loaded set takes its rows along instead of running the query again, so row positions used
    // as keys mean the same in both.
    c->rows = d->rows;
    c->count = d->count;
    // Together with State::None this keeps the clone without a current row until the caller moves
    // it.
    c->wantFirst = false;
    c->state = State::None;
    return std::unique_ptr<Recordset>(new Recordset(std::move(c)));
}

// Takes the table's name from the catalog entry, not the caller's spelling. No row is read here.
std::unique_ptr<Recordset> Recordset::forTable(const std::shared_ptr<detail::Connection>& conn,
                                               const QString& table, DbError* error)
{
    const detail::TableInfo* info = conn->table(table, error);
    if (!info)
        return nullptr;
    auto d = std::make_unique<RecordCursor>(conn);
    d->table = info->name;
    d->from = detail::quoteIdentifier(info->name);
    d->columns = QStringLiteral("*");
    d->isTable = true;
    d->setFields(info->fields);
    d->indexes = info->indexes;
    return std::unique_ptr<Recordset>(new Recordset(std::move(d)));
}

// Prepares the select once to check and describe it, then tries to walk its table row by row. A
// query that is not a plain select on one known table, or whose walk does not prepare, is loaded
// whole and is read-only.
std::unique_ptr<Recordset> Recordset::forQuery(const std::shared_ptr<detail::Connection>& conn,
                                               const QString& select, const QVariantList& params,
                                               DbError* error)
{
    QString sql = TranslateSelect(select).trimmed();
    // Removes repeated terminators too: "SELECT 1 ; ;" becomes "SELECT 1".
    while (sql.endsWith(QLatin1Char(';')))
        sql = sql.chopped(1).trimmed();
    QString tail;
    sqlite3_stmt* s = conn->prepareOwn(sql, error, &tail);
    if (!s)
        return nullptr;
    // This statement is never stepped; it serves to check the text and describe the parameters and
    // columns. The owner finalizes it on every way out.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(s, sqlite3_finalize);
    // A second statement would never run: refused rather than dropped.
    if (!detail::NothingAfterStatement(conn->db, tail)) {
        setError(error, dbError(DbErr::TextAfterStatement));
        return nullptr;
    }
    if (!sqlite3_stmt_readonly(s)) {
        setError(error, dbError(DbErr::NotSupported));
        return nullptr;
    }
    auto d = std::make_unique<RecordCursor>(conn);
    d->params = params;
    d->paramCount = sqlite3_bind_parameter_count(s);

    const detail::SelectShape shape = detail::ParseSelectShape(sql);
    QList<detail::SortTerm> terms;
    // Failing to find the table is not an error here: the query then goes the loaded way, so no
    // error is passed.
    const detail::TableInfo* info = shape.oneTable ? conn->table(shape.table, nullptr) : nullptr;
    if (info) {
        d->from = detail::quoteIdentifier(info->name);
        d->where = shape.where;
        terms = shape.order;
        if (shape.star) {
            d->table = info->name; // updatable
            d->columns = QStringLiteral("*");
        } else {
            d->columns = shape.columns.join(QStringLiteral(", "));
        }
        // Turns a sort by column number into a sort by expression, so that it no longer depends on
        // the result's layout. In SELECT name, town ... ORDER BY 2, the number 2 becomes index 1,
        // hence town, and resultColumn goes back to 0.
        for (detail::SortTerm& t : terms) {
            if (t.resultColumn == 0)
                continue;
            const int i = t.resultColumn - 1;
            t.expression = shape.star ? detail::quoteIdentifier(info->fields.value(i).name)
                                      : shape.columns.value(i);
            t.resultColumn = 0;
        }
    }
    QList<FieldDef> fields;
    if (shape.star && info) {
        fields = info->fields;
    } else {
        for (int i = 0; i < sqlite3_column_count(s); ++i) {
            // SQLite gives no declared type for an expression such as count(*), hence the test for
            // null.
            const char* decl = sqlite3_column_decltype(s, i);
            fields.append(detail::fieldFromDeclared(QString::fromUtf8(sqlite3_column_name(s, i)),
                                                    decl ? QString::fromUtf8(decl) : QString(),
                                                    false));
        }
    }
    d->setFields(fields);
    d->setTerms(terms);
    // A walk that does not prepare (a name the cursor cannot use) reads the
    // rows whole instead.
    if (info && d->ownStatement(d->walkSql(false, false), nullptr))
        return std::unique_ptr<Recordset>(new Recordset(std::move(d)));

    d->source = Source::Loaded;
    // Even a star select turns read-only here: the keys of loaded rows are positions, while update
    // and delete look for a rowid.
    d->table.clear();
    d->loadSql = sql;
    if (!d->load(error))
        return nullptr;
    return std::unique_ptr<Recordset>(new Recordset(std::move(d)));
}

} // namespace pv
