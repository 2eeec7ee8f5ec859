#include "store/DatabaseConnection.h"

#include "store/Database.h"
#include "store/DiskFiles.h"
#include "store/SqlDialect.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QtEndian>

#include <cerrno>

namespace pv::detail {

namespace {

// Registry of the open connections by file, for the readers to let go.
QHash<QString, QList<Connection*>>& connectionsByPath()
{
    static QHash<QString, QList<Connection*>> byPath;
    return byPath;
}

} // namespace

QStringList OpenConnectionPaths()
{
    return connectionsByPath().keys();
}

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
    if (!ReadTableInfo(*this, name, &info, error))
        return nullptr;
    return &*tables.insert(key, info);
}

namespace {

const QByteArray kSqliteHeader("SQLite format 3\0", 16);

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

} // namespace

// Opens a connection on an existing file. `fresh` is the just-created empty
// file of Database::create.
std::shared_ptr<Connection> OpenConnection(const QString& path, bool fresh, DbError* error,
                                           bool readOnly)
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
        // A file marked read-only is left alone, as the text files are. A
        // reader never rolls a journal back: SQLite refuses the file instead.
        if (!readOnly && !WriteRefusal(path).isEmpty()) {
            setError(error, dbError(DbErr::ReadOnly));
            return nullptr;
        }
        if (!readOnly && !journalFits(path, head, error))
            return nullptr;
    }
    auto conn = std::make_shared<Connection>();
    conn->path = path;
    // A connection is used by one thread: no lock around each call.
    const int rc = sqlite3_open_v2(
        QFile::encodeName(path).constData(), &conn->db,
        (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX, nullptr);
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
    if (!readOnly && (!conn->exec(QStringLiteral("PRAGMA journal_mode = DELETE"), error) ||
                      !conn->exec(QStringLiteral("PRAGMA synchronous = FULL"), error)))
        return nullptr;
    conn->registerPath();
    return conn;
}
} // namespace pv::detail
