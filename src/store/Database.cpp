#include "store/Database.h"

#include "store/Cents.h"
#include "store/DataDir.h"
#include "store/DatabaseConnection.h"
#include "store/DiskFiles.h"

#include <QHash>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace pv {

namespace {

struct ErrorText
{
    int number;
    const char* text; // %1 = file, table or field
};

// The texts callers compare (entry screens answer "Type mismatch",
// "Can't have Null value in index." and "No current record." themselves).
constexpr ErrorText kErrorTexts[] = {
    {DbErr::Overflow, "Overflow"},
    {DbErr::TypeMismatch, "Type mismatch"},
    {DbErr::Reserved, "%1"},
    {DbErr::UpdateWithoutAddNew, "Update or CancelUpdate without AddNew or Edit."},
    {DbErr::NoCurrentRecord, "No current record."},
    {DbErr::DuplicateKey,
     "The changes you requested to the table were not successful because they would create "
     "duplicate values in the index, primary key, or relationship. Change the data in the field "
     "or fields that contain duplicate data, remove the index, or redefine the index to permit "
     "duplicate entries and try again."},
    {DbErr::FileNotFound, "Couldn't find file '%1'."},
    {DbErr::DiskFull, "Not enough space on disk."},
    {DbErr::ReadOnly, "Cannot update. Database or object is read-only."},
    {DbErr::DiskError, "Disk or network error."},
    {DbErr::Corrupt,
     "Can't open database '%1'. It may not be a database that your application recognizes, or "
     "the file may be corrupt."},
    {DbErr::CannotOpen,
     "The database engine could not open the file '%1'. It is already opened exclusively by "
     "another user, or you need permission to view its data."},
    {DbErr::NullInIndex, "Can't have Null value in index."},
    {DbErr::SyntaxError, "Syntax error in query expression '%1'."},
    {DbErr::TextAfterStatement, "Characters found after end of SQL statement."},
    {DbErr::TableNotFound,
     "The database engine cannot find the input table or query '%1'. Make sure it exists and "
     "that its name is spelled correctly."},
    {DbErr::TableExists, "Table '%1' already exists."},
    {DbErr::FieldExists, "Can't define field '%1' more than once."},
    {DbErr::DatabaseExists, "Database '%1' already exists."},
    {DbErr::FieldTooSmall,
     "The field is too small to accept the amount of data you attempted to add. Try inserting "
     "or pasting less data."},
    {DbErr::Locked, "Could not update; currently locked."},
    {DbErr::NotSupported, "Operation is not supported for this type of object."},
    {DbErr::ItemNotFound, "Item not found in this collection."},
    {DbErr::ZeroLength, "Field '%1' can't be a zero-length string."},
    {DbErr::UnrecognizedFormat, "Unrecognized database format '%1'."},
};

void setError(DbError* error, const DbError& e)
{
    if (error)
        *error = e;
}

const QByteArray kSqliteHeader("SQLite format 3\0", 16);

} // namespace

DbError dbError(int number, const QString& arg)
{
    for (const ErrorText& e : kErrorTexts) {
        if (e.number == number) {
            QString text = QString::fromUtf8(e.text);
            if (text.contains(QLatin1String("%1")))
                text = text.arg(arg);
            return {text, number};
        }
    }
    return {arg, number};
}

namespace detail {

namespace {

// Registry of the open connections by file, for the readers to let go.
QHash<QString, QList<Connection*>>& connectionsByPath()
{
    static QHash<QString, QList<Connection*>> byPath;
    return byPath;
}

} // namespace

Connection::~Connection()
{
    auto it = connectionsByPath().find(path);
    if (it != connectionsByPath().end()) {
        it->removeOne(this);
        if (it->isEmpty())
            connectionsByPath().erase(it);
    }
    for (sqlite3_stmt* s : std::as_const(statements))
        sqlite3_finalize(s);
    if (db)
        sqlite3_close_v2(db);
}

sqlite3_stmt* Connection::prepare(const QString& sql, DbError* error)
{
    auto it = statements.constFind(sql);
    if (it != statements.constEnd())
        return *it;
    sqlite3_stmt* stmt = prepareOwn(sql, error);
    if (stmt)
        statements.insert(sql, stmt);
    return stmt;
}

sqlite3_stmt* Connection::prepareOwn(const QString& sql, DbError* error, QString* tail)
{
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const char* rest = nullptr;
    const int rc = sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt, &rest);
    if (rc != SQLITE_OK) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
        static const QRegularExpression noTable(
            QStringLiteral("^no such table: (?:\\w+\\.)?(.*)$"));
        const auto m = noTable.match(msg);
        if (m.hasMatch())
            setError(error, dbError(DbErr::TableNotFound, m.captured(1)));
        else if ((rc & 0xff) == SQLITE_ERROR)
            setError(error, dbError(DbErr::SyntaxError,
                                    sql + QStringLiteral(" (") + msg + QStringLiteral(")")));
        else
            setError(error, lastError(rc));
        sqlite3_finalize(stmt);
        return nullptr;
    }
    if (!stmt) { // empty text
        setError(error, dbError(DbErr::SyntaxError, sql));
        return nullptr;
    }
    if (tail)
        *tail = rest ? QString::fromUtf8(rest, utf8.constData() + utf8.size() - rest) : QString();
    return stmt;
}

void Connection::registerPath()
{
    connectionsByPath()[path].append(this);
}

void Connection::addReader(Reader* r)
{
    if (!readers.contains(r))
        readers.append(r);
}

void Connection::removeReader(Reader* r)
{
    readers.removeOne(r);
}

void Connection::releaseOtherReaders()
{
    const auto it = connectionsByPath().constFind(path);
    if (it == connectionsByPath().constEnd() || it->size() < 2)
        return;
    for (Connection* other : *it) {
        if (other == this)
            continue;
        // letGo() removes the reader from the list.
        while (!other->readers.isEmpty())
            other->readers.constLast()->letGo();
    }
}

void Connection::releaseAllReaders()
{
    releaseOtherReaders();
    while (!readers.isEmpty())
        readers.constLast()->letGo();
}

bool Connection::exec(const QString& sql, DbError* error)
{
    releaseOtherReaders();
    char* msg = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg);
    sqlite3_free(msg);
    if (rc != SQLITE_OK) {
        setError(error, lastError(rc));
        return false;
    }
    return true;
}

DbError Connection::lastError(int rc) const
{
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
    const QString nullInIndex = dbError(DbErr::NullInIndex).text;
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return dbError(DbErr::Locked);
    case SQLITE_CONSTRAINT:
        if (msg.contains(nullInIndex) || rc == SQLITE_CONSTRAINT_NOTNULL)
            return dbError(DbErr::NullInIndex);
        if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
            return dbError(DbErr::DuplicateKey);
        break;
    case SQLITE_MISMATCH:
        return dbError(DbErr::TypeMismatch);
    case SQLITE_FULL:
        return dbError(DbErr::DiskFull);
    case SQLITE_READONLY:
        return dbError(DbErr::ReadOnly);
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        return dbError(DbErr::CannotOpen, path);
    case SQLITE_NOTADB:
        return dbError(DbErr::UnrecognizedFormat, path);
    case SQLITE_CORRUPT:
        return dbError(DbErr::Corrupt, path);
    case SQLITE_IOERR:
        return dbError(DbErr::DiskError);
    default:
        break;
    }
    return dbError(DbErr::Reserved, msg);
}

void Connection::schemaChanged()
{
    tables.clear();
    schemaVersion = -1;
}

const TableInfo* Connection::table(const QString& name, DbError* error)
{
    if (sqlite3_stmt* v = prepare(QStringLiteral("PRAGMA schema_version"), error)) {
        StatementUse use(v);
        if (sqlite3_step(v) == SQLITE_ROW) {
            const int version = sqlite3_column_int(v, 0);
            if (version != schemaVersion) {
                tables.clear();
                schemaVersion = version;
            }
        }
    }
    const QString key = name.toLower();
    auto it = tables.constFind(key);
    if (it != tables.constEnd())
        return &*it;

    TableInfo info;
    {
        sqlite3_stmt* s = prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = "
                                                 "'table' AND name = ?1 COLLATE NOCASE"),
                                  error);
        if (!s)
            return nullptr;
        StatementUse use(s);
        bindValue(s, 1, name);
        if (sqlite3_step(s) != SQLITE_ROW) {
            setError(error, dbError(DbErr::TableNotFound, name));
            return nullptr;
        }
        info.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    }
    {
        sqlite3_stmt* s = prepare(
            QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?1) ORDER BY cid"), error);
        if (!s)
            return nullptr;
        StatementUse use(s);
        bindValue(s, 1, info.name);
        while (sqlite3_step(s) == SQLITE_ROW) {
            info.fields.append(fieldFromDeclared(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))),
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1))),
                sqlite3_column_int(s, 2) != 0));
        }
    }
    QStringList requiredIndexes;
    {
        sqlite3_stmt* s = prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = "
                                                 "'trigger' AND tbl_name = ?1 COLLATE NOCASE"),
                                  error);
        if (!s)
            return nullptr;
        StatementUse use(s);
        bindValue(s, 1, info.name);
        while (sqlite3_step(s) == SQLITE_ROW) {
            const QString t =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
            if (t.startsWith(QLatin1String("pvreq_i_")))
                requiredIndexes.append(t.mid(8).toLower());
        }
    }
    {
        sqlite3_stmt* s = prepare(
            QStringLiteral("SELECT m.name, l.\"unique\" FROM sqlite_master m JOIN "
                           "pragma_index_list(?1) l ON l.name = m.name WHERE m.type = 'index' AND "
                           "l.origin = 'c' ORDER BY m.rowid"),
            error);
        sqlite3_stmt* cols =
            prepare(QStringLiteral("SELECT name FROM pragma_index_info(?1) ORDER BY seqno"), error);
        if (!s || !cols)
            return nullptr;
        StatementUse use(s);
        bindValue(s, 1, info.name);
        while (sqlite3_step(s) == SQLITE_ROW) {
            IndexDef idx;
            const QString stored =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
            idx.name = stored;
            if (stored.startsWith(info.name + QLatin1Char('|'), Qt::CaseInsensitive))
                idx.name = stored.mid(info.name.size() + 1);
            idx.unique = sqlite3_column_int(s, 1) != 0;
            StatementUse useCols(cols);
            bindValue(cols, 1, stored);
            while (sqlite3_step(cols) == SQLITE_ROW)
                idx.fields.append(
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(cols, 0))));
            if (idx.unique && idx.fields.size() == 1) {
                for (const FieldDef& f : std::as_const(info.fields))
                    if (f.autoIncrement && f.name.compare(idx.fields[0], Qt::CaseInsensitive) == 0)
                        idx.primary = true;
            }
            idx.required = idx.primary || requiredIndexes.contains(stored.toLower());
            info.indexes.append(idx);
        }
    }
    return &*tables.insert(key, info);
}

QString quoteIdentifier(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

bool bindValue(sqlite3_stmt* stmt, int index, const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return sqlite3_bind_null(stmt, index) == SQLITE_OK;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return sqlite3_bind_int(stmt, index, v.toBool() ? -1 : 0) == SQLITE_OK;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(stmt, index, v.toLongLong()) == SQLITE_OK;
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, index, double(v.toFloat())) == SQLITE_OK;
    case QMetaType::Double:
        return sqlite3_bind_double(stmt, index, v.toDouble()) == SQLITE_OK;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT) ==
               SQLITE_OK;
    }
    default: {
        const QByteArray utf8 = v.toString().toUtf8();
        return sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()),
                                 SQLITE_TRANSIENT) == SQLITE_OK;
    }
    }
}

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
    static const QRegularExpression text(QStringLiteral("^TEXT\\s*\\(\\s*(\\d+)\\s*\\)$"));
    if (const auto m = text.match(t); m.hasMatch()) {
        f.type = FieldType::Text;
        f.size = m.captured(1).toInt();
    } else if (t == QLatin1String("INTEGER16")) {
        f.type = FieldType::Integer;
    } else if (t == QLatin1String("LONG")) {
        f.type = FieldType::Long;
    } else if (t == QLatin1String("INTEGER") && primaryKey) {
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

bool convertForField(const QString& table, const FieldDef& f, const QVariant& in, QVariant* out,
                     DbError* error)
{
    if (!in.isValid() || in.isNull()) {
        *out = QVariant();
        return true;
    }
    const int typeId = in.typeId();
    if (f.type == FieldType::Text) {
        QString s;
        if (typeId == QMetaType::Bool)
            s = in.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        else
            s = in.toString();
        if (s.isEmpty() && f.size >= 0) {
            setError(error, dbError(DbErr::ZeroLength, table + QLatin1Char('.') + f.name));
            return false;
        }
        if (f.size > 0 && s.size() > f.size) {
            setError(error, dbError(DbErr::FieldTooSmall));
            return false;
        }
        *out = s;
        return true;
    }
    double d = 0;
    bool ok = true;
    if (typeId == QMetaType::QString || typeId == QMetaType::QByteArray) {
        d = in.toString().trimmed().toDouble(&ok);
    } else if (typeId == QMetaType::Bool) {
        d = in.toBool() ? -1 : 0;
    } else {
        d = in.toDouble(&ok);
    }
    if (!ok) {
        setError(error, dbError(DbErr::TypeMismatch));
        return false;
    }
    switch (f.type) {
    case FieldType::Boolean:
        *out = (d != 0);
        return true;
    case FieldType::Integer:
    case FieldType::Long: {
        const double r = std::nearbyint(d); // halves to even, as the old engine rounded
        const double lo = f.type == FieldType::Integer ? -32768.0 : -2147483648.0;
        const double hi = f.type == FieldType::Integer ? 32767.0 : 2147483647.0;
        if (!(r >= lo && r <= hi)) {
            setError(error, dbError(DbErr::Overflow));
            return false;
        }
        *out = int(r);
        return true;
    }
    case FieldType::Single: {
        // Amounts: kept exactly to the cent in the REAL column, not in single precision.
        const double cents = RoundToCent(d);
        if (!(std::fabs(cents) <= kMaxAmount)) {
            setError(error, dbError(DbErr::TypeMismatch));
            return false;
        }
        *out = cents;
        return true;
    }
    case FieldType::Text:
        break;
    }
    return false;
}

} // namespace detail

using detail::Connection;
using detail::StatementUse;

namespace {

DbError diskError(int errnum)
{
    return dbError(errnum == ENOSPC || errnum == EDQUOT ? DbErr::DiskFull : DbErr::DiskError);
}

quint32 bigEndian32(const QByteArray& bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

// Whether the journal can be the one of this file, from what both say of the
// file when the journal's transaction began. The journal keeps page 1 as it
// was then whenever the transaction changed it (always at commit, for the
// change counter): the file's counter is then that one, or the next if page 1
// reached the file. Without page 1 the file's page 1 is unchanged, so the
// page count it holds is the one the journal started with.
bool journalMatches(const QByteArray& fileHead, const QString& journalPath)
{
    QFile f(journalPath);
    if (fileHead.size() < 100 || !f.open(QIODevice::ReadOnly))
        return true; // nothing to compare; the check of the copy still runs
    const QByteArray journal = f.readAll();
    static const QByteArray kMagic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    if (journal.size() < 28 || !journal.startsWith(kMagic))
        return true; // not a journal SQLite would play
    const quint32 originalPages = bigEndian32(journal, 16);
    const quint32 sector = bigEndian32(journal, 20);
    const quint32 pageSize = bigEndian32(journal, 24);
    if (sector < 32 || sector > 65536 || pageSize < 512 || pageSize > 65536)
        return true;
    const qsizetype record = qsizetype(pageSize) + 8;
    QByteArray firstPage;
    // Segments: a header at a sector boundary, then its records.
    for (qsizetype header = 0; firstPage.isEmpty() && header + 28 <= journal.size();) {
        if (journal.mid(header, 8) != kMagic)
            break;
        const quint32 count = bigEndian32(journal, header + 8);
        qsizetype at = header + sector;
        const qsizetype records = count == 0xffffffffu ? (journal.size() - at) / record : count;
        for (qsizetype i = 0; i < records && at + record <= journal.size(); ++i, at += record) {
            if (bigEndian32(journal, at) == 1) {
                firstPage = journal.mid(at + 4, 100);
                break;
            }
        }
        header = (at + sector - 1) / sector * sector;
    }
    const quint32 counter = bigEndian32(fileHead, 24);
    if (!firstPage.isEmpty()) {
        const quint32 then = bigEndian32(firstPage, 24);
        return counter == then || counter == then + 1;
    }
    const bool pageCountValid = bigEndian32(fileHead, 92) == counter;
    return !pageCountValid || bigEndian32(fileHead, 28) == originalPages;
}

// A crash in the middle of a transaction leaves a journal beside the file,
// which the next open rolls into it. Should the file have been replaced
// meanwhile (a backup put back), that would write pages of another file into
// it. So the journal must match the file, the rollback is tried on a copy
// first, and the file is only opened when the copy comes out whole.
bool journalFits(const QString& path, const QByteArray& fileHead, DbError* error)
{
    const QString journal = path + QStringLiteral("-journal");
    if (QFileInfo(journal).size() <= 0)
        return true;
    if (!journalMatches(fileHead, journal)) {
        setError(error, dbError(DbErr::Corrupt, path));
        return false;
    }
    const QString copy = TemporaryPathBeside(path);
    const QString copyJournal = copy + QStringLiteral("-journal");
    int errnum = CopyToNewFile(path, copy);
    if (errnum == 0)
        errnum = CopyToNewFile(journal, copyJournal);
    QString verdict;
    int rc = SQLITE_OK;
    if (errnum == 0) {
        sqlite3* db = nullptr;
        rc = sqlite3_open_v2(QFile::encodeName(copy).constData(), &db, SQLITE_OPEN_READWRITE,
                             nullptr);
        sqlite3_stmt* s = nullptr;
        if (rc == SQLITE_OK)
            rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &s, nullptr);
        if (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW)
            verdict = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        sqlite3_close_v2(db);
    }
    QFile::remove(copy);
    QFile::remove(copyJournal);
    if ((rc & 0xff) == SQLITE_FULL)
        errnum = ENOSPC; // no room to roll the copy back
    if (errnum != 0) {
        setError(error, diskError(errnum));
        return false;
    }
    if (verdict != QLatin1String("ok")) {
        setError(error, dbError(DbErr::Corrupt, path));
        return false;
    }
    return true;
}

// Opens a connection on an existing file. `fresh` is the just-created empty
// file of Database::create.
std::shared_ptr<Connection> openConnection(const QString& path, bool fresh, DbError* error)
{
    if (!fresh) {
        QFile f(path);
        if (!f.exists()) {
            setError(error, dbError(DbErr::FileNotFound, path));
            return nullptr;
        }
        // Checked before SQLite sees the file: a foreign file must never be
        // touched (SQLite could roll a stray journal into it).
        if (!f.open(QIODevice::ReadOnly)) {
            setError(error, dbError(DbErr::CannotOpen, path));
            return nullptr;
        }
        const QByteArray head = f.read(100);
        if (!head.startsWith(kSqliteHeader)) {
            setError(error, dbError(DbErr::UnrecognizedFormat, path));
            return nullptr;
        }
        // A file marked read-only is left alone, as the text files are.
        if (!WriteRefusal(path).isEmpty()) {
            setError(error, dbError(DbErr::ReadOnly));
            return nullptr;
        }
        if (!journalFits(path, head, error))
            return nullptr;
    }
    auto conn = std::make_shared<Connection>();
    conn->path = path;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &conn->db,
                                   SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        if (conn->db)
            setError(error, conn->lastError(rc));
        else
            setError(error, dbError(DbErr::CannotOpen, path));
        return nullptr;
    }
    sqlite3_extended_result_codes(conn->db, 1);
    // A misspelt name must be an error, not a text constant that matches nothing.
    sqlite3_db_config(conn->db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(conn->db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_busy_timeout(conn->db, 5000);
    // SQLite opens lazily: read the schema now so that a damaged or foreign
    // file fails here.
    sqlite3_stmt* s = conn->prepare(QStringLiteral("PRAGMA application_id"), error);
    if (!s)
        return nullptr;
    int appId = 0;
    {
        StatementUse use(s);
        const int step = sqlite3_step(s);
        if (step != SQLITE_ROW) {
            setError(error, conn->lastError(step));
            return nullptr;
        }
        appId = sqlite3_column_int(s, 0);
    }
    if (!conn->exec(QStringLiteral("SELECT count(*) FROM sqlite_master"), error))
        return nullptr;
    if (fresh) {
        if (!conn->exec(QStringLiteral("PRAGMA application_id = %1").arg(Database::kApplicationId),
                        error))
            return nullptr;
    } else if (appId != Database::kApplicationId) {
        setError(error, dbError(DbErr::UnrecognizedFormat, path));
        return nullptr;
    }
    // A closed file is then a whole database that a plain copy backs up.
    if (!conn->exec(QStringLiteral("PRAGMA journal_mode = DELETE"), error) ||
        !conn->exec(QStringLiteral("PRAGMA synchronous = FULL"), error))
        return nullptr;
    conn->registerPath();
    return conn;
}

QString columnList(const QList<FieldDef>& fields)
{
    QStringList defs;
    for (const FieldDef& f : fields)
        defs.append(detail::quoteIdentifier(f.name) + QLatin1Char(' ') + detail::declaredType(f));
    return defs.join(QStringLiteral(", "));
}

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

} // namespace

Database::Database(std::shared_ptr<Connection> conn) : m_conn(std::move(conn)) {}
Database::~Database() = default;

std::unique_ptr<Database> Database::open(const QString& bareName, DbError* error)
{
    auto conn = openConnection(DataDir::file(bareName), false, error);
    if (!conn)
        return nullptr;
    return std::unique_ptr<Database>(new Database(std::move(conn)));
}

bool Database::create(const QString& bareName, DbError* error)
{
    return create(bareName, {}, error);
}

bool Database::create(const QString& bareName, const Builder& build, DbError* error)
{
    const QString path = DataDir::file(bareName);
    const QFileInfo existing(path);
    // An empty file with no journal is what a creation cut short used to leave.
    const bool emptyLeftover = existing.exists() && existing.isFile() && existing.size() == 0 &&
                               !QFileInfo::exists(path + QStringLiteral("-journal"));
    if (existing.exists() && !emptyLeftover) {
        setError(error, dbError(DbErr::DatabaseExists, path));
        return false;
    }
    // Made whole under a name of its own, then renamed into place: an
    // interruption never leaves a half-made database under the real name.
    const QString temporary = TemporaryPathBeside(path);
    QFile f(temporary);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        setError(error, dbError(DbErr::CannotOpen, path));
        return false;
    }
    f.close();
    bool ok = false;
    {
        auto conn = openConnection(temporary, true, error);
        if (conn) {
            Database db(std::move(conn));
            ok = !build || build(db, error);
        }
    }
    if (ok) {
        const QByteArray from = QFile::encodeName(temporary);
        const QByteArray to = QFile::encodeName(path);
        // Over the empty leftover; otherwise never over a file that appeared meanwhile.
        ok = emptyLeftover ? std::rename(from.constData(), to.constData()) == 0
                           : QFile::rename(temporary, path);
        if (!ok)
            setError(
                error,
                dbError(QFileInfo::exists(path) ? DbErr::DatabaseExists : DbErr::CannotOpen, path));
    }
    if (ok)
        SyncDirectory(existing.absolutePath());
    QFile::remove(temporary);
    QFile::remove(temporary + QStringLiteral("-journal"));
    return ok;
}

QString Database::fileName() const
{
    return m_conn->path;
}

bool Database::createTable(const QString& table, const QList<FieldDef>& fields, DbError* error)
{
    m_conn->releaseAllReaders(); // a statement stepping on the table would lock it
    if (hasTable(table)) {
        setError(error, dbError(DbErr::TableExists, table));
        return false;
    }
    if (!checkFields(fields, error))
        return false;
    const bool ok = m_conn->exec(QStringLiteral("CREATE TABLE %1 (%2)")
                                     .arg(detail::quoteIdentifier(table), columnList(fields)),
                                 error);
    m_conn->schemaChanged();
    return ok;
}

bool Database::appendField(const QString& table, const FieldDef& field, DbError* error)
{
    m_conn->releaseAllReaders(); // a statement stepping on the table would lock it
    const detail::TableInfo* info = m_conn->table(table, error);
    if (!info)
        return false;
    QList<FieldDef> all = info->fields;
    all.append(field);
    if (!checkFields(all, error))
        return false;
    if (field.autoIncrement) // SQLite cannot add a key column in place
        return rebuildTable(info->name, all, error);
    const bool ok = m_conn->exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                                     .arg(detail::quoteIdentifier(info->name), columnList({field})),
                                 error);
    m_conn->schemaChanged();
    return ok;
}

bool Database::rebuildTable(const QString& table, const QList<FieldDef>& fields, DbError* error)
{
    m_conn->releaseAllReaders(); // a statement stepping on the table would lock it
    const detail::TableInfo* info = m_conn->table(table, error);
    if (!info || !checkFields(fields, error))
        return false;
    const QString name = info->name;
    QStringList common;
    for (const FieldDef& f : fields)
        for (const FieldDef& old : info->fields)
            if (old.name.compare(f.name, Qt::CaseInsensitive) == 0)
                common.append(detail::quoteIdentifier(f.name));

    QStringList schemaSql;
    {
        sqlite3_stmt* s = m_conn->prepare(
            QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = ?1 COLLATE NOCASE AND "
                           "type IN ('index', 'trigger') AND sql IS NOT NULL ORDER BY rowid"),
            error);
        if (!s)
            return false;
        StatementUse use(s);
        detail::bindValue(s, 1, name);
        while (sqlite3_step(s) == SQLITE_ROW)
            schemaSql.append(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))));
    }
    const QString temp = detail::quoteIdentifier(name + QStringLiteral("__pv_rebuild"));
    const QString cols = common.join(QStringLiteral(", "));
    Transaction tr(*this);
    bool ok = tr.isActive();
    if (!ok)
        setError(error, tr.beginError());
    ok = ok &&
         m_conn->exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(temp, columnList(fields)), error);
    if (ok && !common.isEmpty())
        ok = m_conn->exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY rowid")
                              .arg(temp, cols, detail::quoteIdentifier(name)),
                          error);
    ok = ok &&
         m_conn->exec(QStringLiteral("DROP TABLE %1").arg(detail::quoteIdentifier(name)), error);
    ok = ok &&
         m_conn->exec(
             QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(temp, detail::quoteIdentifier(name)),
             error);
    for (const QString& sql : std::as_const(schemaSql))
        ok = ok && m_conn->exec(sql, error);
    ok = ok && tr.commit(error);
    m_conn->schemaChanged();
    return ok;
}

bool Database::createIndex(const QString& table, const IndexDef& index, DbError* error)
{
    m_conn->releaseAllReaders(); // a statement stepping on the table would lock it
    const detail::TableInfo* info = m_conn->table(table, error);
    if (!info)
        return false;
    const QString name = info->name;
    for (const IndexDef& i : info->indexes) {
        if (i.name.compare(index.name, Qt::CaseInsensitive) == 0) {
            setError(error, dbError(DbErr::Reserved,
                                    QStringLiteral("Index '%1' already exists.").arg(index.name)));
            return false;
        }
    }
    QStringList cols;
    QStringList nullTests;
    for (const QString& field : index.fields) {
        bool known = false;
        for (const FieldDef& f : info->fields)
            known = known || f.name.compare(field, Qt::CaseInsensitive) == 0;
        if (!known) {
            setError(error, dbError(DbErr::ItemNotFound));
            return false;
        }
        cols.append(detail::quoteIdentifier(field));
        nullTests.append(QStringLiteral("NEW.%1 IS NULL").arg(detail::quoteIdentifier(field)));
    }
    if (cols.isEmpty()) {
        setError(error, dbError(DbErr::NotSupported));
        return false;
    }
    const bool unique = index.unique || index.primary;
    // Index names are per table here, but SQLite shares one name space
    // between tables and indexes (index `recettes` on table `recettes`).
    const QString stored = name + QLatin1Char('|') + index.name;
    Transaction tr(*this);
    bool ok = tr.isActive();
    if (!ok)
        setError(error, tr.beginError());
    ok = ok && m_conn->exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                                .arg(unique ? QStringLiteral("UNIQUE ") : QString(),
                                     detail::quoteIdentifier(stored), detail::quoteIdentifier(name),
                                     cols.join(QStringLiteral(", "))),
                            error);
    // A required index refuses nulls through triggers named after it (the
    // key of a primary index is never null: the engine assigns it).
    bool autoKeyOnly = index.fields.size() == 1;
    if (autoKeyOnly) {
        autoKeyOnly = false;
        for (const FieldDef& f : info->fields)
            autoKeyOnly =
                autoKeyOnly ||
                (f.autoIncrement && f.name.compare(index.fields[0], Qt::CaseInsensitive) == 0);
    }
    if ((index.required || index.primary) && !autoKeyOnly) {
        const QString raise = QStringLiteral("SELECT RAISE(ABORT, '%1');")
                                  .arg(dbError(DbErr::NullInIndex)
                                           .text.replace(QLatin1Char('\''), QLatin1String("''")));
        for (const char* op : {"INSERT", "UPDATE"}) {
            const QString trig = QStringLiteral("pvreq_%1_%2")
                                     .arg(QLatin1Char(op[0] == 'I' ? 'i' : 'u'))
                                     .arg(stored);
            ok = ok && m_conn->exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 WHEN %4 "
                                                   "BEGIN %5 END")
                                        .arg(detail::quoteIdentifier(trig), QLatin1String(op),
                                             detail::quoteIdentifier(name),
                                             nullTests.join(QStringLiteral(" OR ")), raise),
                                    error);
        }
    }
    ok = ok && tr.commit(error);
    m_conn->schemaChanged();
    return ok;
}

QStringList Database::tableNames() const
{
    QStringList names;
    sqlite3_stmt* s = m_conn->prepare(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                       "'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"),
        nullptr);
    if (!s)
        return names;
    StatementUse use(s);
    while (sqlite3_step(s) == SQLITE_ROW)
        names.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))));
    return names;
}

bool Database::hasTable(const QString& table) const
{
    return tableNames().contains(table, Qt::CaseInsensitive);
}

QList<FieldDef> Database::fields(const QString& table) const
{
    const detail::TableInfo* info = m_conn->table(table, nullptr);
    return info ? info->fields : QList<FieldDef>();
}

QList<IndexDef> Database::indexes(const QString& table) const
{
    const detail::TableInfo* info = m_conn->table(table, nullptr);
    return info ? info->indexes : QList<IndexDef>();
}

Database::Transaction::Transaction(Database& db) : m_conn(db.m_conn)
{
    if (m_conn->transactionDepth == 0) {
        m_active = m_conn->exec(QStringLiteral("BEGIN IMMEDIATE"), &m_beginError);
    } else {
        m_savepoint = QStringLiteral("pv_sp%1").arg(++m_conn->savepointCounter);
        m_active = m_conn->exec(QStringLiteral("SAVEPOINT ") + m_savepoint, &m_beginError);
    }
    if (m_active)
        ++m_conn->transactionDepth;
}

Database::Transaction::~Transaction()
{
    rollback();
}

bool Database::Transaction::commit(DbError* error)
{
    if (!m_active) {
        setError(error, m_beginError.isSet() ? m_beginError : dbError(DbErr::NotSupported));
        return false;
    }
    const bool ok = m_savepoint.isEmpty()
                        ? m_conn->exec(QStringLiteral("COMMIT"), error)
                        : m_conn->exec(QStringLiteral("RELEASE ") + m_savepoint, error);
    if (!ok) {
        rollback();
        return false;
    }
    m_active = false;
    --m_conn->transactionDepth;
    return true;
}

void Database::Transaction::rollback()
{
    if (!m_active)
        return;
    if (m_savepoint.isEmpty()) {
        m_conn->exec(QStringLiteral("ROLLBACK"), nullptr);
    } else {
        m_conn->exec(QStringLiteral("ROLLBACK TO ") + m_savepoint, nullptr);
        m_conn->exec(QStringLiteral("RELEASE ") + m_savepoint, nullptr);
    }
    m_active = false;
    --m_conn->transactionDepth;
    m_conn->schemaChanged(); // a rolled-back schema change must not stay cached
}

QString TranslateSelect(const QString& select)
{
    QString out;
    out.reserve(select.size() + 16);
    const int n = int(select.size());
    int i = 0;
    auto isWordStart = [](QChar c) { return c.isLetter() || c == QLatin1Char('_'); };
    auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    while (i < n) {
        const QChar c = select[i];
        if (c == QLatin1Char('\'')) { // constant, copied as it stands
            int j = i + 1;
            while (j < n) {
                if (select[j] == QLatin1Char('\'')) {
                    if (j + 1 < n && select[j + 1] == QLatin1Char('\'')) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += select.mid(i, std::min(j, n - 1) - i + 1);
            i = j + 1;
        } else if (c == QLatin1Char('"')) { // the old dialect's other text quote
            QString text;
            int j = i + 1;
            while (j < n) {
                if (select[j] == QLatin1Char('"')) {
                    if (j + 1 < n && select[j + 1] == QLatin1Char('"')) {
                        text += QLatin1Char('"');
                        j += 2;
                        continue;
                    }
                    break;
                }
                text += select[j];
                ++j;
            }
            text.replace(QLatin1Char('\''), QLatin1String("''"));
            out += QLatin1Char('\'') + text + QLatin1Char('\'');
            i = j + 1;
        } else if (c == QLatin1Char('[')) {
            const int j = select.indexOf(QLatin1Char(']'), i + 1);
            const int end = j < 0 ? n : j;
            out += detail::quoteIdentifier(select.mid(i + 1, end - i - 1));
            i = end + 1;
        } else if (isWordStart(c)) {
            int j = i;
            while (j < n && isWordChar(select[j]))
                ++j;
            const QString word = select.mid(i, j - i);
            if (word.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                out += QLatin1String("-1");
            else if (word.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                out += QLatin1String("0");
            else
                out += word;
            i = j;
        } else if (c.isDigit()) {
            int j = i;
            while (j < n && (isWordChar(select[j]) || select[j] == QLatin1Char('.')))
                ++j;
            out += select.mid(i, j - i);
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

} // namespace pv
