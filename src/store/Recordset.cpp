#include "store/Cents.h"
#include "store/Database.h"
#include "store/DatabaseConnection.h"
#include "store/SelectShape.h"

#include <QRegularExpression>
#include <QSet>

#include <vector>

namespace pv {

using detail::StatementUse;

namespace {

void setError(DbError* error, const DbError& e)
{
    if (error)
        *error = e;
}

// A value as SQLite holds it: sort positions are compared and bound again
// exactly, whatever the field's type makes of it.
struct RawValue
{
    int type = SQLITE_NULL;
    qint64 integer = 0;
    double real = 0;
    QByteArray bytes;
    bool operator==(const RawValue&) const = default;
};

RawValue readRaw(sqlite3_stmt* s, int column)
{
    RawValue v;
    v.type = sqlite3_column_type(s, column);
    switch (v.type) {
    case SQLITE_INTEGER:
        v.integer = sqlite3_column_int64(s, column);
        break;
    case SQLITE_FLOAT:
        v.real = sqlite3_column_double(s, column);
        break;
    case SQLITE_TEXT:
        v.bytes = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, column)),
                             sqlite3_column_bytes(s, column));
        break;
    case SQLITE_BLOB:
        v.bytes = QByteArray(static_cast<const char*>(sqlite3_column_blob(s, column)),
                             sqlite3_column_bytes(s, column));
        break;
    default:
        break;
    }
    return v;
}

void bindRaw(sqlite3_stmt* s, int index, const RawValue& v)
{
    switch (v.type) {
    case SQLITE_INTEGER:
        sqlite3_bind_int64(s, index, v.integer);
        break;
    case SQLITE_FLOAT:
        sqlite3_bind_double(s, index, v.real);
        break;
    case SQLITE_TEXT:
        sqlite3_bind_text(s, index, v.bytes.constData(), int(v.bytes.size()), SQLITE_TRANSIENT);
        break;
    case SQLITE_BLOB:
        sqlite3_bind_blob(s, index, v.bytes.constData(), int(v.bytes.size()), SQLITE_TRANSIENT);
        break;
    default:
        sqlite3_bind_null(s, index);
        break;
    }
}

QVariant readColumn(sqlite3_stmt* stmt, int column, const FieldDef& f)
{
    const int type = sqlite3_column_type(stmt, column);
    if (type == SQLITE_NULL)
        return QVariant();
    switch (f.type) {
    case FieldType::Boolean:
        return QVariant(sqlite3_column_int64(stmt, column) != 0);
    case FieldType::Integer:
    case FieldType::Long:
        return QVariant(int(sqlite3_column_int64(stmt, column)));
    case FieldType::Single:
        // Older files hold single-precision values: read back to the cent.
        return QVariant(RoundToCent(sqlite3_column_double(stmt, column)));
    case FieldType::Text:
        if (f.size >= 0 || type == SQLITE_TEXT)
            break;
        if (type == SQLITE_INTEGER)
            return QVariant(qint64(sqlite3_column_int64(stmt, column)));
        if (type == SQLITE_FLOAT)
            return QVariant(sqlite3_column_double(stmt, column));
        break;
    }
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                             sqlite3_column_bytes(stmt, column));
}

// Only blanks, comments and semicolons after the first statement.
bool nothingAfter(sqlite3* db, const QString& tail)
{
    QByteArray rest = tail.toUtf8();
    while (true) {
        rest = rest.trimmed();
        while (rest.startsWith(';'))
            rest = rest.mid(1).trimmed();
        if (rest.isEmpty())
            return true;
        sqlite3_stmt* s = nullptr;
        const char* next = nullptr;
        const int rc = sqlite3_prepare_v2(db, rest.constData(), int(rest.size()), &s, &next);
        sqlite3_finalize(s);
        if (rc != SQLITE_OK || s)
            return false;
        const qsizetype used = next ? next - rest.constData() : rest.size();
        if (used <= 0)
            return false;
        rest = rest.mid(used);
    }
}

} // namespace

struct Recordset::Impl final : detail::Reader
{
    enum class State { None, Bof, Row, Deleted, Eof };
    enum class Mode { None, Add, Edit };
    enum class Source {
        Walk,  // rows of one table read through statements as the cursor moves
        Loaded // any other SELECT, read whole at opening (read-only)
    };

    explicit Impl(std::shared_ptr<detail::Connection> c) : conn(std::move(c)) {}
    ~Impl() override { forgetStatements(); }

    std::shared_ptr<detail::Connection> conn;
    Source source = Source::Walk;

    // What the rows are.
    QString table;   // base table (updatable) or empty
    QString from;    // quoted table the rows are read from
    QString columns; // "*" or the listed columns
    QString where;   // condition of the query, empty when none
    QVariantList params;
    int paramCount = 0;            // parameters the condition uses
    QList<detail::SortTerm> terms; // the query's order, or the current index
    bool isTable = false;
    QList<FieldDef> fields;
    QHash<QString, int> byLowerName;
    QList<IndexDef> indexes;
    int index = -1;
    int autoField = -1;

    // Where the cursor is.
    State state = State::Bof;
    bool wantFirst = true;  // position on the first row at the first access
    bool emptyPass = false; // the last look for a first or last row found none
    qint64 curKey = -1;
    QVariantList curValues;
    bool curMember = true; // the current row meets the condition
    // The place of the current (or just deleted) row in the order, when not
    // held by the stepping statement.
    bool placeKnown = false;
    qint64 placeKey = -1;
    std::vector<RawValue> placeSort;
    sqlite3_stmt* live = nullptr; // stepping on the current row
    bool liveBackward = false;
    // A pass (from the first or last row, or a seek) sees the rows there
    // when it began: up to that rowid, less those this record set added or
    // moved in the order meanwhile.
    qint64 passLimit = -1; // -1: no pass yet
    QSet<qint64> metInPass;
    int count = -1;
    bool noMatch = false;

    // Loaded source.
    QString loadSql;
    std::vector<std::pair<qint64, QVariantList>> rows;
    int pos = -1;

    // Edit buffer.
    Mode mode = Mode::None;
    QVariantList buffer;
    QByteArray assigned; // one byte per field: set in the buffer
    DbError pendingError;
    qint64 lastModified = -1;

    QHash<QString, sqlite3_stmt*> own;                // this record set's statements
    QHash<QByteArray, sqlite3_stmt*> writeStatements; // owned by the connection

    void letGo() override
    {
        keepPlace();
        close();
    }

    // --- Statements --------------------------------------------------------

    QString term(int i) const { return QLatin1Char('(') + terms[i].expression + QLatin1Char(')'); }
    bool rowidDescending() const
    {
        if (terms.isEmpty())
            return false;
        for (const detail::SortTerm& t : terms)
            if (!t.descending)
                return false;
        return true;
    }
    QString selectList() const
    {
        QString s = QStringLiteral("SELECT rowid, ") + columns;
        for (int i = 0; i < terms.size(); ++i)
            s += QStringLiteral(", ") + term(i);
        return s;
    }
    QString orderBy(bool backward) const
    {
        QStringList parts;
        for (int i = 0; i < terms.size(); ++i)
            parts.append(term(i) +
                         (terms[i].descending != backward ? QStringLiteral(" DESC") : QString()));
        parts.append(rowidDescending() != backward ? QStringLiteral("rowid DESC")
                                                   : QStringLiteral("rowid"));
        return QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
    }
    QString whereWith(const QString& condition) const
    {
        if (where.isEmpty())
            return condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition;
        if (condition.isEmpty())
            return QStringLiteral(" WHERE (") + where + QLatin1Char(')');
        return QStringLiteral(" WHERE (") + where + QStringLiteral(") AND ") + condition;
    }
    QString mark(int i) const { return QStringLiteral("?%1").arg(paramCount + 1 + i); }

    // Rows after the place in the walking direction. The sort values sit at
    // marks 0..n-1, the rowid at mark n. NULL sorts first.
    QString afterPlace(bool backward) const
    {
        const int n = int(terms.size());
        bool ascending = rowidDescending() == backward;
        bool nulls = false;
        for (int i = 0; i < n; ++i) {
            ascending = ascending && terms[i].descending == backward;
            nulls = nulls || placeSort[i].type == SQLITE_NULL;
        }
        if (ascending && !nulls) { // one row value, which an index serves
            QStringList left, right;
            for (int i = 0; i < n; ++i) {
                left.append(term(i));
                right.append(mark(i));
            }
            left.append(QStringLiteral("rowid"));
            right.append(mark(n));
            return n == 0 ? QStringLiteral("rowid > ") + mark(0)
                          : QStringLiteral("(%1) > (%2)")
                                .arg(left.join(QStringLiteral(", ")),
                                     right.join(QStringLiteral(", ")));
        }
        QStringList branches;
        QString prefix;
        for (int i = 0; i <= n; ++i) {
            const bool up = i < n ? terms[i].descending == backward : rowidDescending() == backward;
            QString piece;
            if (i == n) {
                piece = QStringLiteral("rowid ") + (up ? u'>' : u'<') + QLatin1Char(' ') + mark(n);
            } else if (placeSort[i].type == SQLITE_NULL) {
                if (up)
                    piece = term(i) + QStringLiteral(" IS NOT NULL");
            } else {
                piece = up ? QStringLiteral("%1 > %2").arg(term(i), mark(i))
                           : QStringLiteral("(%1 < %2 OR %1 IS NULL)").arg(term(i), mark(i));
            }
            if (!piece.isEmpty())
                branches.append(QLatin1Char('(') + prefix + piece + QLatin1Char(')'));
            if (i < n)
                prefix += QStringLiteral("%1 IS %2 AND ").arg(term(i), mark(i));
        }
        QString condition = QLatin1Char('(') + branches.join(QStringLiteral(" OR ")) + u')';
        // A lower bound the planner can seek to.
        if (n > 0 && terms[0].descending == backward && placeSort[0].type != SQLITE_NULL)
            condition = QStringLiteral("%1 >= %2 AND ").arg(term(0), mark(0)) + condition;
        return condition;
    }

    sqlite3_stmt* ownStatement(const QString& sql, DbError* error)
    {
        auto it = own.constFind(sql);
        if (it != own.constEnd())
            return *it;
        sqlite3_stmt* s = conn->prepareOwn(sql, error);
        if (s)
            own.insert(sql, s);
        return s;
    }

    void bindParams(sqlite3_stmt* s) const
    {
        for (int i = 0; i < params.size() && i < paramCount; ++i)
            detail::bindValue(s, i + 1, params[i]);
    }
    void bindPlace(sqlite3_stmt* s) const
    {
        for (int i = 0; i < int(placeSort.size()); ++i)
            bindRaw(s, paramCount + 1 + i, placeSort[i]);
        sqlite3_bind_int64(s, paramCount + 1 + int(placeSort.size()), placeKey);
    }

    QString walkSql(bool backward, bool fromPlace) const
    {
        const int n = int(terms.size());
        // As a range when the walk goes by rowid, as a filter otherwise.
        QString condition =
            (n == 0 ? QStringLiteral("rowid <= ") : QStringLiteral("+rowid <= ")) + mark(n + 1);
        if (fromPlace)
            condition += QStringLiteral(" AND ") + afterPlace(backward);
        return selectList() + QStringLiteral(" FROM ") + from + whereWith(condition) +
               orderBy(backward);
    }
    void newPass()
    {
        passLimit = -1;
        metInPass.clear();
    }

    // "SELECT rowid, columns, sort terms[, condition] FROM t WHERE rowid = ?"
    QString rowSql() const
    {
        QString s = selectList();
        if (!where.isEmpty())
            s += QStringLiteral(", ((") + where + QStringLiteral(")) IS 1");
        return s + QStringLiteral(" FROM ") + from + QStringLiteral(" WHERE rowid = ") + mark(0);
    }

    // --- Reading rows ------------------------------------------------------

    void takeRow(sqlite3_stmt* s)
    {
        curKey = sqlite3_column_int64(s, 0);
        const int n = int(fields.size());
        if (curValues.size() != n)
            curValues = QVariantList(n);
        for (int i = 0; i < n; ++i)
            curValues[i] = readColumn(s, i + 1, fields[i]);
        curMember = true;
        state = State::Row;
        emptyPass = false;
        if (count == 0) // counted before rows came
            count = -1;
    }
    void takePlace(sqlite3_stmt* s)
    {
        const int first = int(fields.size()) + 1;
        placeSort.resize(terms.size());
        for (int i = 0; i < int(terms.size()); ++i)
            placeSort[i] = readRaw(s, first + i);
        placeKey = sqlite3_column_int64(s, 0);
        placeKnown = true;
    }
    // The stepping statement holds the place: note it before it goes.
    void keepPlace()
    {
        if (live && !placeKnown)
            takePlace(live);
    }
    void close()
    {
        if (live) {
            sqlite3_reset(live);
            sqlite3_clear_bindings(live);
            live = nullptr;
        }
        conn->removeReader(this);
    }
    void forgetStatements()
    {
        close();
        for (sqlite3_stmt* s : std::as_const(own))
            sqlite3_finalize(s);
        own.clear();
    }

    // Starts a walk from the first (last) row or from the place.
    bool startWalk(bool backward, bool fromPlace)
    {
        close();
        sqlite3_stmt* s = ownStatement(walkSql(backward, fromPlace), nullptr);
        if (!s)
            return false;
        if (passLimit < 0) {
            sqlite3_stmt* m =
                conn->prepare(QStringLiteral("SELECT ifnull(max(rowid), 0) FROM ") + from, nullptr);
            if (!m)
                return false;
            StatementUse use(m);
            passLimit = sqlite3_step(m) == SQLITE_ROW ? sqlite3_column_int64(m, 0) : 0;
        }
        bindParams(s);
        if (fromPlace)
            bindPlace(s);
        sqlite3_bind_int64(s, paramCount + int(terms.size()) + 2, passLimit);
        live = s;
        liveBackward = backward;
        conn->addReader(this);
        return true;
    }
    // Next row of the walk; false at its end (the statement is then closed).
    bool stepWalk()
    {
        while (live) {
            const int rc = sqlite3_step(live);
            if (rc != SQLITE_ROW) {
                close();
                return false;
            }
            const qint64 key = sqlite3_column_int64(live, 0);
            if (!metInPass.isEmpty() && metInPass.contains(key))
                continue;
            takeRow(live);
            placeKnown = false;
            return true;
        }
        return false;
    }

    // Reads one row by key: false when it is not there. `member` says
    // whether it meets the condition.
    bool readRow(qint64 key, bool* member, DbError* error = nullptr)
    {
        sqlite3_stmt* s = conn->prepare(rowSql(), error);
        if (!s)
            return false;
        StatementUse use(s);
        bindParams(s);
        sqlite3_bind_int64(s, paramCount + 1, key);
        if (sqlite3_step(s) != SQLITE_ROW)
            return false;
        takeRow(s);
        takePlace(s);
        curMember = where.isEmpty() || sqlite3_column_int(s, int(fields.size() + terms.size()) + 1);
        if (member)
            *member = curMember;
        return true;
    }

    // --- Moving ------------------------------------------------------------

    void settle()
    {
        if (!wantFirst)
            return;
        wantFirst = false;
        toEnd(false);
    }

    // First (or last) row: a new pass.
    void toEnd(bool last)
    {
        wantFirst = false;
        newPass();
        if (source == Source::Loaded) {
            if (rows.empty()) {
                state = State::Eof;
                emptyPass = true;
            } else {
                setLoaded(last ? int(rows.size()) - 1 : 0);
            }
            return;
        }
        if (startWalk(last, false) && stepWalk())
            return;
        state = State::Eof;
        emptyPass = true;
    }

    void move(bool backward)
    {
        settle();
        if (state == State::None || state == (backward ? State::Bof : State::Eof))
            return;
        if (source == Source::Loaded) {
            const int next = state == (backward ? State::Eof : State::Bof)
                                 ? (backward ? int(rows.size()) - 1 : 0)
                                 : pos + (backward ? -1 : 1);
            if (next < 0 || next >= int(rows.size()))
                state = backward ? State::Bof : State::Eof;
            else
                setLoaded(next);
            return;
        }
        bool found;
        if (state == (backward ? State::Eof : State::Bof)) {
            found = startWalk(backward, false) && stepWalk();
        } else if (live && liveBackward == backward) {
            found = stepWalk();
        } else {
            keepPlace();
            if (!placeKnown && !locatePlace()) {
                state = backward ? State::Bof : State::Eof;
                return;
            }
            found = startWalk(backward, true) && stepWalk();
        }
        if (!found)
            state = backward ? State::Bof : State::Eof;
    }

    // The place of the current row, read again (after the order changed).
    bool locatePlace()
    {
        if (state != State::Row)
            return false;
        const QVariantList values = curValues;
        const bool member = curMember;
        if (!readRow(curKey, nullptr))
            return false;
        curValues = values;
        curMember = member;
        return true;
    }

    void setLoaded(int at)
    {
        pos = at;
        curKey = rows[at].first;
        curValues = rows[at].second;
        state = State::Row;
        emptyPass = false;
    }

    void nowhere()
    {
        close();
        wantFirst = false;
        state = State::None;
        placeKnown = false;
    }

    // Nothing to be found: the last look found no row, or every row is deleted.
    bool knownEmpty() const { return emptyPass || (state == State::Deleted && count == 0); }

    int rowCount()
    {
        if (source == Source::Loaded)
            return int(rows.size());
        if (count < 0) {
            const QString sql = QStringLiteral("SELECT count(*) FROM ") + from + whereWith({});
            sqlite3_stmt* s = conn->prepare(sql, nullptr);
            if (!s)
                return 0;
            StatementUse use(s);
            bindParams(s);
            count = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : 0;
        }
        return count;
    }
    void countChange(int delta)
    {
        if (count >= 0)
            count = std::max(0, count + delta);
    }

    bool load(DbError* error)
    {
        rows.clear();
        sqlite3_stmt* s = conn->prepareOwn(loadSql, error);
        if (!s)
            return false;
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(s, sqlite3_finalize);
        bindParams(s);
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            QVariantList values;
            values.reserve(fields.size());
            for (int i = 0; i < fields.size(); ++i)
                values.append(readColumn(s, i, fields[i]));
            rows.emplace_back(qint64(rows.size()), std::move(values));
        }
        if (rc != SQLITE_DONE) {
            setError(error, conn->lastError(rc));
            rows.clear();
            return false;
        }
        return true;
    }

    void setFields(const QList<FieldDef>& f)
    {
        fields = f;
        byLowerName.clear();
        autoField = -1;
        for (int i = 0; i < fields.size(); ++i) {
            if (fields[i].autoIncrement)
                autoField = i;
            byLowerName.insert(fields[i].name.toLower(), i);
        }
    }
};

Recordset::Recordset(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
Recordset::~Recordset() = default;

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
    return d->mode != Impl::Mode::None;
}

qint64 Recordset::lastModified() const
{
    return d->lastModified;
}

bool Recordset::setIndex(const QString& indexName)
{
    for (int i = 0; i < d->indexes.size(); ++i) {
        if (d->indexes[i].name.compare(indexName, Qt::CaseInsensitive) != 0)
            continue;
        if (i != d->index) {
            // The order changes: the current row keeps its place in the new one.
            d->close();
            d->index = i;
            d->terms.clear();
            for (const QString& f : d->indexes[i].fields)
                d->terms.append({detail::quoteIdentifier(f), false, 0});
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

bool Recordset::seek(const QString& op, const QVariantList& keys)
{
    d->noMatch = true;
    cancelUpdate();
    d->nowhere();
    d->newPass();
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
        if (pos < 0 || !detail::convertForField(d->table, d->fields[pos], keys[i], &v, nullptr) ||
            v.isNull())
            return false;
        cols.append(detail::quoteIdentifier(idx.fields[i]));
        marks.append(QStringLiteral("?"));
        bound.append(v);
    }
    // "<" and "<=" find the last match in index order.
    const bool backwards = o.startsWith(QLatin1Char('<'));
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
    if (sqlite3_step(s) != SQLITE_ROW)
        return false;
    d->takeRow(s);
    d->takePlace(s);
    d->noMatch = false;
    return true;
}

bool Recordset::eof() const
{
    d->settle();
    return d->state == Impl::State::Eof || d->state == Impl::State::None || d->knownEmpty();
}

bool Recordset::bof() const
{
    d->settle();
    return d->state == Impl::State::Bof || d->knownEmpty();
}

bool Recordset::hasCurrent() const
{
    d->settle();
    return d->state == Impl::State::Row;
}

int Recordset::recordCount() const
{
    return d->rowCount();
}

void Recordset::moveFirst()
{
    cancelUpdate();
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

bool Recordset::moveToKey(qint64 key)
{
    cancelUpdate();
    d->nowhere();
    if (d->source == Impl::Source::Loaded) {
        if (key < 0 || key >= qint64(d->rows.size()))
            return false;
        d->setLoaded(int(key));
        return true;
    }
    bool member = false;
    if (!d->readRow(key, &member) || !member) {
        d->state = Impl::State::None;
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
    // Callers mostly give the lower-case name already: no conversion then.
    auto it = d->byLowerName.constFind(name);
    if (it != d->byLowerName.constEnd())
        return *it;
    return d->byLowerName.value(name.toLower(), -1);
}

QVariant Recordset::value(const QString& field) const
{
    return value(fieldPosition(field));
}

QVariant Recordset::value(int position) const
{
    if (position < 0 || position >= d->fields.size())
        return QVariant();
    if (d->mode != Impl::Mode::None)
        return d->buffer[position];
    if (!hasCurrent())
        return QVariant();
    return d->curValues[position];
}

bool Recordset::addNew(DbError* error)
{
    cancelUpdate();
    if (d->table.isEmpty()) {
        setError(error, dbError(DbErr::NotSupported));
        return false;
    }
    d->buffer = QVariantList(d->fields.size());
    d->assigned = QByteArray(d->fields.size(), '\0');
    d->mode = Impl::Mode::Add;
    return true;
}

// Edit and delete act on the current row of a table record set.
static bool currentChangeAllowed(const Recordset& rs, DbError* error)
{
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
    d->buffer = d->curValues;
    d->assigned = QByteArray(d->fields.size(), '\0');
    d->mode = Impl::Mode::Edit;
    return true;
}

bool Recordset::setValue(const QString& field, const QVariant& v, DbError* error)
{
    const int pos = fieldPosition(field);
    if (pos < 0) {
        const DbError e = dbError(DbErr::ItemNotFound);
        if (d->mode != Impl::Mode::None && !d->pendingError.isSet())
            d->pendingError = e;
        setError(error, e);
        return false;
    }
    return setValue(pos, v, error);
}

bool Recordset::setValue(int position, const QVariant& v, DbError* error)
{
    if (d->mode == Impl::Mode::None) {
        setError(error, dbError(DbErr::UpdateWithoutAddNew));
        return false;
    }
    DbError e;
    QVariant converted;
    if (position < 0 || position >= d->fields.size())
        e = dbError(DbErr::ItemNotFound);
    else if (detail::convertForField(d->table, d->fields[position], v, &converted, &e)) {
        d->buffer[position] = converted;
        d->assigned[position] = 1;
        return true;
    }
    if (!d->pendingError.isSet())
        d->pendingError = e;
    setError(error, e);
    return false;
}

bool Recordset::update(DbError* error)
{
    Impl& r = *d;
    if (r.mode == Impl::Mode::None) {
        setError(error, dbError(DbErr::UpdateWithoutAddNew));
        return false;
    }
    if (r.pendingError.isSet()) { // nothing is written for a refused value
        setError(error, r.pendingError);
        return false;
    }
    const bool adding = r.mode == Impl::Mode::Add;
    if (r.autoField >= 0 && !adding && r.assigned[r.autoField] && r.buffer[r.autoField].isNull()) {
        setError(error, dbError(DbErr::NullInIndex));
        return false;
    }
    // One statement per table and set of assigned fields, reused.
    const QByteArray shape = (adding ? QByteArray("A") : QByteArray("E")) + r.assigned;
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
            sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(t)
                                 : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                       .arg(t, cols.join(QStringLiteral(", ")),
                                            marks.join(QStringLiteral(", ")));
        } else if (!cols.isEmpty()) {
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
        StatementUse use(s);
        int n = 0;
        for (int i = 0; i < r.fields.size(); ++i)
            if (r.assigned[i])
                detail::bindValue(s, ++n, r.buffer[i]);
        if (!adding)
            sqlite3_bind_int64(s, ++n, r.curKey);
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) {
            setError(error, r.conn->lastError(rc));
            return false;
        }
        if (adding) {
            key = sqlite3_last_insert_rowid(r.conn->db);
        } else if (sqlite3_changes(r.conn->db) == 0) { // deleted meanwhile by another window
            setError(error, dbError(DbErr::NoCurrentRecord));
            return false;
        } else if (r.autoField >= 0 && r.assigned[r.autoField]) {
            key = r.buffer[r.autoField].toLongLong();
        }
    }
    if (r.autoField >= 0 && r.buffer[r.autoField].isNull())
        r.buffer[r.autoField] = int(key);

    const QVariantList stored = r.buffer;
    const bool wasMember = adding ? false : r.curMember;
    r.mode = Impl::Mode::None;
    r.buffer.clear();
    r.wantFirst = false;
    r.lastModified = key;
    bool member = true;
    bool moved = adding || key != r.curKey;
    if (r.source == Impl::Source::Walk) {
        if (adding) {
            r.close();
            r.placeKnown = false;
        }
        // Its place in the order (and whether it meets the condition) is read again.
        if (!r.terms.isEmpty() || !r.where.isEmpty()) {
            const std::vector<RawValue> before = r.placeSort;
            const bool knew = r.placeKnown;
            const qint64 beforeKey = r.placeKey;
            bool found = false;
            sqlite3_stmt* q = r.conn->prepare(r.rowSql(), nullptr);
            if (q) {
                StatementUse use(q);
                r.bindParams(q);
                sqlite3_bind_int64(q, r.paramCount + 1, key);
                if (sqlite3_step(q) == SQLITE_ROW) {
                    found = true;
                    const int first = int(r.fields.size()) + 1;
                    std::vector<RawValue> now(r.terms.size());
                    for (int i = 0; i < int(r.terms.size()); ++i)
                        now[i] = readRaw(q, first + i);
                    if (!r.where.isEmpty())
                        member = sqlite3_column_int(q, first + int(r.terms.size())) != 0;
                    if (adding || !knew) {
                        r.placeSort = now;
                        r.placeKey = key;
                        r.placeKnown = true;
                    } else {
                        moved = moved || now != before;
                        r.placeSort = before;
                        r.placeKey = beforeKey;
                    }
                }
            }
            if (!found && adding) {
                r.placeSort.assign(r.terms.size(), RawValue());
                r.placeKey = key;
                r.placeKnown = true;
            }
        } else if (adding) {
            r.placeSort.clear();
            r.placeKey = key;
            r.placeKnown = true;
        }
        if (moved && r.passLimit >= 0 && member)
            r.metInPass.insert(key);
        r.countChange(int(member) - int(wasMember));
    }
    r.curKey = key;
    r.curValues = stored;
    r.curMember = member;
    r.state = Impl::State::Row;
    r.emptyPass = false;
    return true;
}

void Recordset::cancelUpdate()
{
    d->mode = Impl::Mode::None;
    d->buffer.clear();
    d->pendingError.clear();
}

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
        StatementUse use(s);
        sqlite3_bind_int64(s, 1, d->curKey);
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) {
            setError(error, d->conn->lastError(rc));
            return false;
        }
    }
    if (d->curMember)
        d->countChange(-1);
    d->state = Impl::State::Deleted; // the walk goes on from its place
    return true;
}

bool Recordset::requery(DbError* error)
{
    cancelUpdate();
    d->noMatch = false;
    d->count = -1;
    d->nowhere();
    if (d->source == Impl::Source::Walk) {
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

std::unique_ptr<Recordset> Recordset::clone() const
{
    auto c = std::make_unique<Impl>(d->conn);
    c->source = d->source;
    c->table = d->table;
    c->from = d->from;
    c->columns = d->columns;
    c->where = d->where;
    c->params = d->params;
    c->paramCount = d->paramCount;
    c->terms = d->terms;
    c->isTable = d->isTable;
    c->setFields(d->fields);
    c->indexes = d->indexes;
    c->index = d->index;
    c->loadSql = d->loadSql;
    c->rows = d->rows;
    c->count = d->count;
    c->wantFirst = false;
    c->state = Impl::State::None;
    return std::unique_ptr<Recordset>(new Recordset(std::move(c)));
}

std::unique_ptr<Recordset> Database::openTable(const QString& table, DbError* error)
{
    const detail::TableInfo* info = m_conn->table(table, error);
    if (!info)
        return nullptr;
    auto d = std::make_unique<Recordset::Impl>(m_conn);
    d->table = info->name;
    d->from = detail::quoteIdentifier(info->name);
    d->columns = QStringLiteral("*");
    d->isTable = true;
    d->setFields(info->fields);
    d->indexes = info->indexes;
    return std::unique_ptr<Recordset>(new Recordset(std::move(d)));
}

std::unique_ptr<Recordset> Database::openQuery(const QString& select, const QVariantList& params,
                                               DbError* error)
{
    QString sql = TranslateSelect(select).trimmed();
    while (sql.endsWith(QLatin1Char(';')))
        sql = sql.chopped(1).trimmed();
    QString tail;
    sqlite3_stmt* s = m_conn->prepareOwn(sql, error, &tail);
    if (!s)
        return nullptr;
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(s, sqlite3_finalize);
    // A second statement would never run: refused rather than dropped.
    if (!nothingAfter(m_conn->db, tail)) {
        setError(error, dbError(DbErr::TextAfterStatement));
        return nullptr;
    }
    if (!sqlite3_stmt_readonly(s)) {
        setError(error, dbError(DbErr::NotSupported));
        return nullptr;
    }
    auto d = std::make_unique<Recordset::Impl>(m_conn);
    d->params = params;
    d->paramCount = sqlite3_bind_parameter_count(s);

    const detail::SelectShape shape = detail::ParseSelectShape(sql);
    const detail::TableInfo* info = shape.oneTable ? m_conn->table(shape.table, nullptr) : nullptr;
    if (info) {
        d->from = detail::quoteIdentifier(info->name);
        d->where = shape.where;
        d->terms = shape.order;
        if (shape.star) {
            d->table = info->name; // updatable
            d->columns = QStringLiteral("*");
        } else {
            d->columns = shape.columns.join(QStringLiteral(", "));
        }
        for (detail::SortTerm& t : d->terms) {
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
            const char* decl = sqlite3_column_decltype(s, i);
            fields.append(detail::fieldFromDeclared(QString::fromUtf8(sqlite3_column_name(s, i)),
                                                    decl ? QString::fromUtf8(decl) : QString(),
                                                    false));
        }
    }
    d->setFields(fields);
    // A walk that does not prepare (a name the cursor cannot use) reads the
    // rows whole instead.
    if (info && d->ownStatement(d->walkSql(false, false), nullptr))
        return std::unique_ptr<Recordset>(new Recordset(std::move(d)));

    d->source = Recordset::Impl::Source::Loaded;
    d->table.clear();
    d->loadSql = sql;
    if (!d->load(error))
        return nullptr;
    return std::unique_ptr<Recordset>(new Recordset(std::move(d)));
}

} // namespace pv
