#include "store/DatabaseConnection.h"

#include "store/DamagedFiles.h"
#include "store/Database.h"
#include "store/DiskFiles.h"
#include "store/SqlDialect.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QtEndian>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

DbError DamagedError(const QString& path)
{
    return dbError(DbErr::Corrupt, QFileInfo(path).fileName());
}

Connection::~Connection()
{
    for (const QString& p : paths()) {
        auto it = connectionsByPath().find(p);
        if (it != connectionsByPath().end()) {
            it->removeOne(this);
            if (it->isEmpty())
                connectionsByPath().erase(it);
        }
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

QStringList Connection::joinedSchemas() const
{
    QStringList schemas;
    for (const Joined& j : joined)
        schemas.append(j.schema);
    return schemas;
}

QStringList Connection::paths() const
{
    QStringList all{path};
    for (const Joined& j : joined)
        all.append(j.path);
    return all;
}

void Connection::releaseOtherReaders()
{
    for (const QString& p : paths()) {
        const auto it = connectionsByPath().constFind(p);
        if (it == connectionsByPath().constEnd() || it->size() < 2)
            continue;
        for (Connection* other : *it) {
            if (other == this)
                continue;
            // letGo() removes the reader from the list.
            while (!other->readers.isEmpty())
                other->readers.constLast()->letGo();
        }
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
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return dbError(DbErr::Locked);
    case SQLITE_CONSTRAINT:
        if (rc == SQLITE_CONSTRAINT_COMMITHOOK) // refused: the file is known damaged
            return DamagedError(path);
        if (msg.contains(QLatin1String(kNullInIndexRaise)) || rc == SQLITE_CONSTRAINT_NOTNULL)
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
        // Seen once, for the rest of the run: nothing more is written into it.
        NoteDamagedFile(path);
        return DamagedError(path);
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
const QByteArray kJournalMagic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
constexpr qsizetype kJournalHeaderSize = 28;
// SQLite's lock bytes: a writer holds the reserved one while its journal lives.
constexpr off_t kReservedByte = 0x40000001;

quint32 bigEndian32(const QByteArray& bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

// Up to `size` bytes at `offset`; fewer at the end of the file.
QByteArray readAt(int fd, qint64 offset, qsizetype size)
{
    QByteArray bytes(size, '\0');
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, bytes.data() + done, size_t(size - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    bytes.resize(done);
    return bytes;
}

// Another process writing the file holds its reserved lock; its journal is live.
bool writerElsewhere(int fd)
{
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kReservedByte;
    lock.l_len = 1;
    return ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

// One of our connections on the file is in a transaction: the journal is its own.
bool writerHere(const QString& path)
{
    for (const Connection* c : connectionsByPath().value(path))
        if (c->transactionDepth > 0)
            return true;
    return false;
}

int pageSizeOf(const QByteArray& fileHead)
{
    const int size = (quint8(fileHead[16]) << 8) | quint8(fileHead[17]);
    return size == 1 ? 65536 : size;
}

// Whether a journal SQLite would play can be the one of this file, from what
// both say of the file when the journal's transaction began. Only the header
// and the page numbers of its records are read. The journal keeps page 1 as it
// was then whenever the transaction changed it (always at commit, for the
// change counter): the file's counter is then that one, or the next if page 1
// reached the file. Without page 1 the file's page 1 is unchanged, so the page
// count it holds is the one the journal started with (the file is cut back to
// it by the playback).
bool journalMatches(const QByteArray& fileHead, int journal, qint64 journalSize)
{
    const QByteArray header = readAt(journal, 0, kJournalHeaderSize);
    if (header.size() < kJournalHeaderSize || !header.startsWith(kJournalMagic))
        return true; // SQLite plays nothing of it and deletes it
    const quint32 originalPages = bigEndian32(header, 16);
    const quint32 sector = bigEndian32(header, 20);
    const quint32 pageSize = bigEndian32(header, 24);
    const auto powerOfTwo = [](quint32 v) { return v != 0 && (v & (v - 1)) == 0; };
    // SQLite would refuse such a header, or write pages of another size.
    if (sector < 32 || sector > 65536 || !powerOfTwo(sector) || pageSize < 512 ||
        pageSize > 65536 || !powerOfTwo(pageSize) || int(pageSize) != pageSizeOf(fileHead))
        return false;
    const qint64 record = qint64(pageSize) + 8; // page number, page, checksum
    QByteArray firstPage;
    // Segments: a header at a sector boundary, then its records.
    for (qint64 at = 0; firstPage.isEmpty() && at + kJournalHeaderSize <= journalSize;) {
        const QByteArray segment = at == 0 ? header : readAt(journal, at, kJournalHeaderSize);
        if (!segment.startsWith(kJournalMagic))
            break;
        const quint32 count = bigEndian32(segment, 8);
        at += sector;
        const qint64 records = count == 0xffffffffu ? (journalSize - at) / record : count;
        for (qint64 i = 0; i < records && at + record <= journalSize; ++i, at += record) {
            const QByteArray number = readAt(journal, at, 4);
            if (number.size() == 4 && bigEndian32(number, 0) == 1) {
                firstPage = readAt(journal, at + 4, 100);
                break;
            }
        }
        at = (at + sector - 1) / sector * sector;
    }
    const quint32 counter = bigEndian32(fileHead, 24);
    if (firstPage.size() == 100) {
        const quint32 then = bigEndian32(firstPage, 24);
        return counter == then || counter == then + 1;
    }
    const bool pageCountValid = bigEndian32(fileHead, 92) == counter;
    return !pageCountValid || bigEndian32(fileHead, 28) == originalPages;
}

// A crash in the middle of a transaction leaves a journal beside the file,
// which the next open rolls into it. Should the file have been replaced
// meanwhile (a backup put back), that would write pages of another file into
// it: such a journal is refused and both are left as they are. SQLite's own
// rules say which journals it plays: none that is empty or starts with a zero
// byte (a header zeroed, as some journal modes leave after a commit), none
// that a writer holds.
bool journalFits(const QString& path, int file, const QByteArray& fileHead, DbError* error)
{
    const QByteArray journalPath = QFile::encodeName(path + QStringLiteral("-journal"));
    const int journal = ::open(journalPath.constData(), O_RDONLY | O_CLOEXEC);
    if (journal < 0)
        return true; // none; one we cannot read SQLite cannot play either, and says so
    struct stat st;
    const qint64 size = ::fstat(journal, &st) == 0 ? qint64(st.st_size) : 0;
    const QByteArray first = readAt(journal, 0, 1);
    const bool played = size > 0 && first.size() == 1 && first[0] != '\0' && !writerHere(path) &&
                        !writerElsewhere(file);
    const bool fits = !played || journalMatches(fileHead, journal, size);
    ::close(journal);
    if (!fits)
        setError(error, DamagedError(path));
    return fits;
}

} // namespace

bool CheckFileBeforeOpen(const QString& path, bool readOnly, DbError* error)
{
    if (!QFileInfo::exists(path)) {
        setError(error, dbError(DbErr::FileNotFound, path));
        return false;
    }
    // Checked before SQLite sees the file: a foreign file must never be
    // touched (SQLite could roll a stray journal into it).
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        setError(error, dbError(DbErr::CannotOpen, path));
        return false;
    }
    const QByteArray head = readAt(fd, 0, 100);
    bool ok = head.size() == 100 && head.startsWith(kSqliteHeader);
    if (!ok)
        setError(error, dbError(DbErr::UnrecognizedFormat, path));
    // A file marked read-only is left alone, as the text files are. A
    // reader never rolls a journal back: SQLite refuses the file instead.
    if (ok && !readOnly && !WriteRefusal(path).isEmpty()) {
        setError(error, dbError(DbErr::ReadOnly));
        ok = false;
    }
    ok = ok && (readOnly || journalFits(path, fd, head, error));
    ::close(fd);
    return ok;
}

bool Connection::join(const QString& joinedPath, DbError* error)
{
    if (transactionDepth > 0) {
        setError(error, dbError(DbErr::NotSupported));
        return false;
    }
    for (const QString& p : paths())
        if (QFileInfo(p).canonicalFilePath() == QFileInfo(joinedPath).canonicalFilePath()) {
            setError(error, dbError(DbErr::NotSupported));
            return false;
        }
    if (!CheckFileBeforeOpen(joinedPath, false, error))
        return false;
    const QString schema = QStringLiteral("pv_joined%1").arg(joined.size() + 1);
    releaseAllReaders();
    {
        sqlite3_stmt* s = prepareOwn(QStringLiteral("ATTACH DATABASE ?1 AS %1").arg(schema), error);
        if (!s)
            return false;
        bindValue(s, 1, joinedPath);
        const int rc = sqlite3_step(s);
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) {
            setError(error, rc == SQLITE_CANTOPEN ? dbError(DbErr::CannotOpen, joinedPath)
                                                  : lastError(rc));
            return false;
        }
    }
    const auto detach = [&] {
        exec(QStringLiteral("DETACH DATABASE %1").arg(schema), nullptr);
        return false;
    };
    int appId = 0;
    {
        sqlite3_stmt* s = prepareOwn(QStringLiteral("PRAGMA %1.application_id").arg(schema), error);
        if (!s)
            return detach();
        const int rc = sqlite3_step(s);
        appId = rc == SQLITE_ROW ? sqlite3_column_int(s, 0) : 0;
        sqlite3_finalize(s);
        if (rc != SQLITE_ROW) {
            setError(error, lastError(rc));
            return detach();
        }
    }
    if (appId != Database::kApplicationId) {
        setError(error, dbError(DbErr::UnrecognizedFormat, joinedPath));
        return detach();
    }
    // Rollback journals on every file: the commit of a transaction that
    // writes into several is then atomic across them.
    if (!exec(QStringLiteral("PRAGMA %1.journal_mode = DELETE").arg(schema), error) ||
        !exec(QStringLiteral("PRAGMA %1.synchronous = EXTRA").arg(schema), error))
        return detach();
    joined.append({schema, joinedPath});
    connectionsByPath()[joinedPath].append(this);
    tables.clear(); // a name not found before may be the joined file's
    return true;
}

// Opens a connection on an existing file. `fresh` is the just-created empty
// file of Database::create.
std::shared_ptr<Connection> OpenConnection(const QString& path, bool fresh, DbError* error,
                                           bool readOnly)
{
    if (!fresh && !CheckFileBeforeOpen(path, readOnly, error))
        return nullptr;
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
    RefuseCommitsIntoDamagedFiles(conn->db);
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
    // EXTRA syncs the folder once the journal is deleted: a commit told as
    // done is then on the disk, the journal's deletion included, whatever
    // power cut follows.
    if (!readOnly && (!conn->exec(QStringLiteral("PRAGMA journal_mode = DELETE"), error) ||
                      !conn->exec(QStringLiteral("PRAGMA synchronous = EXTRA"), error)))
        return nullptr;
    conn->registerPath();
    return conn;
}
} // namespace pv::detail
