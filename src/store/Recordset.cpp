#include "store/Cents.h"
#include "store/Database.h"
#include "store/DatabaseConnection.h"

namespace pv {

using detail::StatementUse;

namespace {

void setError(DbError* error, const DbError& e)
{
    if (error)
        *error = e;
}

} // namespace

Recordset::Recordset(std::shared_ptr<detail::Connection> conn) : m_conn(std::move(conn)) {}
Recordset::~Recordset() = default;

bool Recordset::isUpdatable() const
{
    return !m_table.isEmpty();
}

QString Recordset::tableName() const
{
    return m_table;
}

QString Recordset::orderClause() const
{
    if (m_index < 0)
        return m_table.isEmpty() ? QString() : QStringLiteral(" ORDER BY rowid");
    QStringList cols;
    for (const QString& f : m_indexes[m_index].fields)
        cols.append(detail::quoteIdentifier(f));
    cols.append(QStringLiteral("rowid"));
    return QStringLiteral(" ORDER BY ") + cols.join(QStringLiteral(", "));
}

QVariant Recordset::readColumn(void* stmtPtr, int column, int position) const
{
    auto* stmt = static_cast<sqlite3_stmt*>(stmtPtr);
    const int type = sqlite3_column_type(stmt, column);
    if (type == SQLITE_NULL)
        return QVariant();
    const FieldDef& f = m_fields[position];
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

bool Recordset::load(DbError* error) const
{
    const QString sql = m_isTable ? m_select + orderClause() : m_select;
    sqlite3_stmt* s = m_conn->prepare(sql, error);
    if (!s)
        return false;
    StatementUse use(s);
    for (int i = 0; i < m_params.size(); ++i)
        detail::bindValue(s, i + 1, m_params[i]);
    m_rows.clear();
    m_posByKey.clear();
    const int offset = m_hasKeyColumn ? 1 : 0;
    const int n = int(m_fields.size());
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        Row row;
        row.key = m_hasKeyColumn ? sqlite3_column_int64(s, 0) : qint64(m_rows.size());
        row.values.reserve(n);
        for (int i = 0; i < n; ++i)
            row.values.append(readColumn(s, i + offset, i));
        m_posByKey.insert(row.key, int(m_rows.size()));
        m_rows.push_back(std::move(row));
    }
    m_loaded = true;
    m_live = int(m_rows.size());
    m_pos = -1;
    if (rc != SQLITE_DONE) {
        setError(error, m_conn->lastError(rc));
        m_rows.clear();
        m_posByKey.clear();
        m_live = 0;
        return false;
    }
    return true;
}

bool Recordset::ensureLoaded() const
{
    if (!m_loaded && !load(nullptr))
        return false;
    if (m_wantFirst) {
        m_wantFirst = false;
        m_state = State::Eof;
        for (int i = 0; i < int(m_rows.size()); ++i) {
            if (!m_rows[i].deleted) {
                setCurrentAt(i);
                break;
            }
        }
    }
    resolvePosition();
    return true;
}

void Recordset::resolvePosition() const
{
    if ((m_state == State::Row || m_state == State::Deleted) && m_pos < 0)
        m_pos = m_posByKey.value(m_cur.key, -1);
}

void Recordset::setCurrentAt(int pos) const
{
    m_pos = pos;
    m_cur = m_rows[pos];
    m_state = State::Row;
}

bool Recordset::setIndex(const QString& indexName)
{
    for (int i = 0; i < m_indexes.size(); ++i) {
        if (m_indexes[i].name.compare(indexName, Qt::CaseInsensitive) == 0) {
            if (i != m_index) {
                m_index = i;
                m_loaded = false; // order changes: read again at the next move
                m_pos = -1;
            }
            return true;
        }
    }
    return false;
}

QString Recordset::index() const
{
    return m_index < 0 ? QString() : m_indexes[m_index].name;
}

bool Recordset::seek(const QString& op, const QVariantList& keys)
{
    m_noMatch = true;
    cancelUpdate();
    static const QStringList ops = {QStringLiteral("="), QStringLiteral(">="), QStringLiteral(">"),
                                    QStringLiteral("<="), QStringLiteral("<")};
    const QString o = op.trimmed();
    if (m_index < 0 || m_table.isEmpty() || !ops.contains(o) || keys.isEmpty()
        || keys.size() > m_indexes[m_index].fields.size()) {
        m_wantFirst = false;
        m_state = State::None;
        return false;
    }
    const IndexDef& idx = m_indexes[m_index];
    QStringList cols, marks, order;
    QVariantList bound;
    for (int i = 0; i < keys.size(); ++i) {
        const int pos = fieldPosition(idx.fields[i]);
        QVariant v;
        if (pos < 0 || !detail::convertForField(m_table, m_fields[pos], keys[i], &v, nullptr)
            || v.isNull()) {
            m_wantFirst = false;
            m_state = State::None;
            return false;
        }
        cols.append(detail::quoteIdentifier(idx.fields[i]));
        marks.append(QStringLiteral("?"));
        bound.append(v);
    }
    const bool backwards = o.startsWith(QLatin1Char('<'));
    for (const QString& f : idx.fields)
        order.append(detail::quoteIdentifier(f) + (backwards ? QStringLiteral(" DESC") : QString()));
    order.append(backwards ? QStringLiteral("rowid DESC") : QStringLiteral("rowid"));
    const QString sql = QStringLiteral("SELECT rowid, * FROM %1 WHERE (%2) %3 (%4) ORDER BY %5 LIMIT 1")
                            .arg(detail::quoteIdentifier(m_table), cols.join(QStringLiteral(", ")), o,
                                 marks.join(QStringLiteral(", ")), order.join(QStringLiteral(", ")));
    sqlite3_stmt* s = m_conn->prepare(sql, nullptr);
    m_wantFirst = false;
    m_state = State::None;
    if (!s)
        return false;
    StatementUse use(s);
    for (int i = 0; i < bound.size(); ++i)
        detail::bindValue(s, i + 1, bound[i]);
    if (sqlite3_step(s) != SQLITE_ROW)
        return false;
    Row row;
    row.key = sqlite3_column_int64(s, 0);
    for (int i = 0; i < m_fields.size(); ++i)
        row.values.append(readColumn(s, i + 1, i));
    m_cur = row;
    m_state = State::Row;
    m_pos = m_loaded ? m_posByKey.value(row.key, -1) : -1;
    m_noMatch = false;
    return true;
}

bool Recordset::eof() const
{
    if (m_wantFirst)
        ensureLoaded();
    return m_state == State::Eof || m_state == State::None || (m_loaded && m_live == 0);
}

bool Recordset::bof() const
{
    if (m_wantFirst)
        ensureLoaded();
    return m_state == State::Bof || (m_loaded && m_live == 0);
}

bool Recordset::hasCurrent() const
{
    if (m_wantFirst)
        ensureLoaded();
    return m_state == State::Row;
}

int Recordset::recordCount() const
{
    ensureLoaded();
    return m_live;
}

void Recordset::moveFirst()
{
    cancelUpdate();
    m_wantFirst = true;
    ensureLoaded();
}

void Recordset::moveLast()
{
    cancelUpdate();
    m_wantFirst = false;
    ensureLoaded();
    m_state = State::Eof;
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (!m_rows[i].deleted) {
            setCurrentAt(i);
            return;
        }
    }
}

void Recordset::moveNext()
{
    cancelUpdate();
    ensureLoaded();
    if (m_state == State::Eof || m_state == State::None)
        return;
    int i = (m_state == State::Bof || m_pos < 0) ? 0 : m_pos + 1;
    for (; i < int(m_rows.size()); ++i) {
        if (!m_rows[i].deleted) {
            setCurrentAt(i);
            return;
        }
    }
    m_state = State::Eof;
    m_pos = int(m_rows.size());
}

void Recordset::movePrevious()
{
    cancelUpdate();
    ensureLoaded();
    if (m_state == State::Bof || m_state == State::None)
        return;
    int i = (m_state == State::Eof || m_pos < 0) ? int(m_rows.size()) - 1 : m_pos - 1;
    for (; i >= 0; --i) {
        if (!m_rows[i].deleted) {
            setCurrentAt(i);
            return;
        }
    }
    m_state = State::Bof;
    m_pos = -1;
}

qint64 Recordset::currentKey() const
{
    return hasCurrent() ? m_cur.key : -1;
}

bool Recordset::moveToKey(qint64 key)
{
    cancelUpdate();
    m_wantFirst = false;
    ensureLoaded();
    const int pos = m_posByKey.value(key, -1);
    if (pos < 0 || m_rows[pos].deleted) {
        m_state = State::None;
        return false;
    }
    setCurrentAt(pos);
    return true;
}

int Recordset::fieldCount() const
{
    return int(m_fields.size());
}

QString Recordset::fieldName(int position) const
{
    return position >= 0 && position < m_fields.size() ? m_fields[position].name : QString();
}

FieldDef Recordset::field(int position) const
{
    return position >= 0 && position < m_fields.size() ? m_fields[position] : FieldDef();
}

int Recordset::fieldPosition(const QString& name) const
{
    // Callers mostly give the lower-case name already: no conversion then.
    auto it = m_byLowerName.constFind(name);
    if (it != m_byLowerName.constEnd())
        return *it;
    return m_byLowerName.value(name.toLower(), -1);
}

QVariant Recordset::value(const QString& field) const
{
    return value(fieldPosition(field));
}

QVariant Recordset::value(int position) const
{
    if (position < 0 || position >= m_fields.size())
        return QVariant();
    if (m_mode != Mode::None)
        return m_buffer[position];
    if (!hasCurrent())
        return QVariant();
    return m_cur.values[position];
}

bool Recordset::addNew(DbError* error)
{
    cancelUpdate();
    if (m_table.isEmpty()) {
        setError(error, dbError(DbErr::NotSupported));
        return false;
    }
    m_buffer = QVariantList(m_fields.size());
    m_assigned = QByteArray(m_fields.size(), '\0');
    m_mode = Mode::Add;
    return true;
}

// Edit and delete act on the current row of a table record set.
bool Recordset::prepareCurrentChange(DbError* error)
{
    cancelUpdate();
    if (m_table.isEmpty()) {
        setError(error, dbError(DbErr::NotSupported));
        return false;
    }
    if (!hasCurrent()) {
        setError(error, dbError(DbErr::NoCurrentRecord));
        return false;
    }
    return true;
}

bool Recordset::edit(DbError* error)
{
    if (!prepareCurrentChange(error))
        return false;
    m_buffer = m_cur.values;
    m_assigned = QByteArray(m_fields.size(), '\0');
    m_mode = Mode::Edit;
    return true;
}

bool Recordset::setValue(const QString& field, const QVariant& v, DbError* error)
{
    const int pos = fieldPosition(field);
    if (pos < 0) {
        const DbError e = dbError(DbErr::ItemNotFound);
        if (m_mode != Mode::None && !m_pendingError.isSet())
            m_pendingError = e;
        setError(error, e);
        return false;
    }
    return setValue(pos, v, error);
}

bool Recordset::setValue(int position, const QVariant& v, DbError* error)
{
    if (m_mode == Mode::None) {
        setError(error, dbError(DbErr::UpdateWithoutAddNew));
        return false;
    }
    DbError e;
    QVariant converted;
    if (position < 0 || position >= m_fields.size())
        e = dbError(DbErr::ItemNotFound);
    else if (detail::convertForField(m_table, m_fields[position], v, &converted, &e)) {
        m_buffer[position] = converted;
        m_assigned[position] = 1;
        return true;
    }
    if (!m_pendingError.isSet())
        m_pendingError = e;
    setError(error, e);
    return false;
}

bool Recordset::update(DbError* error)
{
    if (m_mode == Mode::None) {
        setError(error, dbError(DbErr::UpdateWithoutAddNew));
        return false;
    }
    if (m_pendingError.isSet()) { // nothing is written for a refused value
        setError(error, m_pendingError);
        return false;
    }
    if (m_autoField >= 0 && m_mode == Mode::Edit && m_assigned[m_autoField]
        && m_buffer[m_autoField].isNull()) {
        setError(error, dbError(DbErr::NullInIndex));
        return false;
    }
    // One statement per table and set of assigned fields, reused.
    const QByteArray shape = (m_mode == Mode::Add ? QByteArray("A") : QByteArray("E")) + m_assigned;
    sqlite3_stmt* s = m_writeStatements.value(shape, nullptr);
    if (!s) {
        QStringList cols, marks;
        for (int i = 0; i < m_fields.size(); ++i) {
            if (m_assigned[i]) {
                cols.append(detail::quoteIdentifier(m_fields[i].name));
                marks.append(QStringLiteral("?"));
            }
        }
        const QString t = detail::quoteIdentifier(m_table);
        QString sql;
        if (m_mode == Mode::Add) {
            sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(t)
                                 : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                       .arg(t, cols.join(QStringLiteral(", ")),
                                            marks.join(QStringLiteral(", ")));
        } else if (!cols.isEmpty()) {
            sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?")
                      .arg(t, cols.join(QStringLiteral(" = ?, ")));
        }
        if (!sql.isEmpty()) {
            s = m_conn->prepare(sql, error);
            if (!s)
                return false;
            m_writeStatements.insert(shape, s);
        }
    }
    qint64 key = m_cur.key;
    if (s) {
        StatementUse use(s);
        int n = 0;
        for (int i = 0; i < m_fields.size(); ++i)
            if (m_assigned[i])
                detail::bindValue(s, ++n, m_buffer[i]);
        if (m_mode == Mode::Edit)
            sqlite3_bind_int64(s, ++n, m_cur.key);
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) {
            setError(error, m_conn->lastError(rc));
            return false;
        }
        if (m_mode == Mode::Add) {
            key = sqlite3_last_insert_rowid(m_conn->db);
        } else if (sqlite3_changes(m_conn->db) == 0) { // deleted meanwhile by another window
            setError(error, dbError(DbErr::NoCurrentRecord));
            return false;
        } else if (m_autoField >= 0 && m_assigned[m_autoField]) {
            key = m_buffer[m_autoField].toLongLong();
        }
    }
    if (m_autoField >= 0 && m_buffer[m_autoField].isNull())
        m_buffer[m_autoField] = int(key);

    Row row;
    row.key = key;
    row.values = m_buffer;
    const bool added = m_mode == Mode::Add;
    m_mode = Mode::None;
    m_buffer.clear();
    m_wantFirst = false;
    if (added) {
        if (m_loaded) {
            m_posByKey.insert(key, int(m_rows.size()));
            m_rows.push_back(row);
            ++m_live;
            setCurrentAt(int(m_rows.size()) - 1);
        } else {
            m_cur = row;
            m_state = State::Row;
            m_pos = -1;
        }
    } else {
        resolvePosition();
        if (m_pos >= 0) {
            if (m_rows[m_pos].key != key) {
                m_posByKey.remove(m_rows[m_pos].key);
                m_posByKey.insert(key, m_pos);
            }
            m_rows[m_pos] = row;
        }
        m_cur = row;
        m_state = State::Row;
    }
    m_lastModified = key;
    return true;
}

void Recordset::cancelUpdate()
{
    m_mode = Mode::None;
    m_buffer.clear();
    m_pendingError.clear();
}

bool Recordset::deleteCurrent(DbError* error)
{
    if (!prepareCurrentChange(error))
        return false;
    // Place known before the row goes, so that the next move continues from it.
    ensureLoaded();
    const QString sql =
        QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(detail::quoteIdentifier(m_table));
    sqlite3_stmt* s = m_conn->prepare(sql, error);
    if (!s)
        return false;
    {
        StatementUse use(s);
        sqlite3_bind_int64(s, 1, m_cur.key);
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) {
            setError(error, m_conn->lastError(rc));
            return false;
        }
    }
    if (m_pos >= 0 && !m_rows[m_pos].deleted) {
        m_rows[m_pos].deleted = true;
        --m_live;
    }
    m_state = State::Deleted;
    return true;
}

bool Recordset::requery(DbError* error)
{
    cancelUpdate();
    m_noMatch = false;
    m_state = State::Bof;
    m_wantFirst = true;
    if (!load(error))
        return false;
    ensureLoaded();
    return true;
}

std::unique_ptr<Recordset> Recordset::clone() const
{
    ensureLoaded();
    std::unique_ptr<Recordset> c(new Recordset(m_conn));
    c->m_table = m_table;
    c->m_select = m_select;
    c->m_params = m_params;
    c->m_hasKeyColumn = m_hasKeyColumn;
    c->m_isTable = m_isTable;
    c->m_fields = m_fields;
    c->m_byLowerName = m_byLowerName;
    c->m_indexes = m_indexes;
    c->m_index = m_index;
    c->m_autoField = m_autoField;
    c->m_loaded = true;
    c->m_rows = m_rows;
    c->m_posByKey = m_posByKey;
    c->m_live = m_live;
    c->m_wantFirst = false;
    c->m_state = State::None;
    return c;
}

} // namespace pv
