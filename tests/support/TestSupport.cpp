/*
 * Gives tests a folder of their own, fixtures, direct access to database rows, and ways to provoke
 * failures: refused inserts, a full or read-only disk, a damaged page, missing rights, a call that
 * hangs. Several helpers change state of the whole process, such as the current directory, the
 * mounts or the effective user, and their destructors put the directory and user back, so nested
 * ones must end in reverse order. The row helpers report trouble with a warning and an empty or
 * negative result, leaving the verdict to the test. The PDF helpers run command-line tools and
 * read their output.
 */
#include "TestSupport.h"

#include "base/Localization.h"
#include "base/Timings.h"
#include "browse/ReportLimits.h"
#include "store/DataDir.h"
#include "store/Database.h"
#include "store/ManagementDatabase.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <future>
#include <thread>
#include <unistd.h>

namespace pvtest {

TempDataDir::TempDataDir() : m_previous(QDir::currentPath())
{
    QDir::setCurrent(m_dir.path());
}

TempDataDir::~TempDataDir()
{
    // Runs before the members are destroyed, so the folder is no longer the current one when
    // `m_dir` goes.
    QDir::setCurrent(m_previous);
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
}

QString fixturePath(const QString& name)
{
    return QStringLiteral(PRAVELLE_FIXTURE_DIR "/") + name;
}

// Copies a fixture folder with its subfolders: `x/y.mdb` under the fixture lands in `x/y.mdb`
// under `dest`.
void copyFixture(const QString& name, const QString& dest)
{
    const QString src = fixturePath(name);
    QDirIterator it(src, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString rel = QDir(src).relativeFilePath(from);
        const QString to = QDir(dest).filePath(rel);
        QDir().mkpath(QFileInfo(to).path());
        // QFile::copy does not overwrite, so an earlier copy has to go first.
        QFile::remove(to);
        QFile::copy(from, to);
        // The copy takes over the source's permissions; a read-only fixture would otherwise give a
        // database that cannot be written.
        QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
}

// Rows come in `cleunik` order, so tests can rely on positions. The table name goes into the SQL
// as it stands. A failed read gives an empty list, like an empty table, and only the warning tells
// them apart.
QList<QVariantMap> tableRows(const QString& bareName, const QString& table)
{
    QList<QVariantMap> result;
    pv::DbError error;
    const auto db = pv::Database::open(bareName, &error);
    auto rs = db ? db->openQuery(QStringLiteral("SELECT * FROM %1 ORDER BY cleunik").arg(table), {},
                                 &error)
                 : nullptr;
    if (!rs) {
        qWarning("cannot read %s of %s: %s", qPrintable(table), qPrintable(bareName),
                 qPrintable(error.text));
        return result;
    }
    for (; !rs->eof(); rs->moveNext()) {
        QVariantMap row;
        for (int i = 0; i < rs->fieldCount(); ++i)
            row.insert(rs->fieldName(i), rs->value(i));
        result.append(row);
    }
    return result;
}

std::unique_ptr<pv::Database> openDatabase(const QString& bareName)
{
    pv::DbError error;
    auto db = pv::Database::open(bareName, &error);
    if (!db)
        qWarning("cannot open %s: %s", qPrintable(bareName), qPrintable(error.text));
    return db;
}

// Returns what lastModified() gives once update() has succeeded, or -1 if opening, adding or
// updating fails.
qint64 storeRow(const QString& bareName, const QString& table, const QVariantMap& fields)
{
    pv::DbError e;
    auto db = pv::Database::open(bareName, &e);
    auto rs = db ? db->openTable(table, &e) : nullptr;
    if (!rs || !rs->addNew(&e)) {
        qWarning("storeRow: %s", qPrintable(e.text));
        return -1;
    }
    for (auto it = fields.begin(); it != fields.end(); ++it)
        rs->setValue(it.key(), it.value());
    if (!rs->update(&e)) {
        qWarning("storeRow: %s", qPrintable(e.text));
        return -1;
    }
    return rs->lastModified();
}

// Breaches of the model rules are reported as Qt Test failures, but only while the returned tester
// lives, so the caller must hold on to it.
std::unique_ptr<QAbstractItemModelTester> modelTester(QAbstractItemModel* model)
{
    return std::make_unique<QAbstractItemModelTester>(
        model, QAbstractItemModelTester::FailureReportingMode::QtTest);
}

// The trigger is stored in the file, so it binds connections opened later too. `condition` is SQL
// and may use the new row, as in `NEW.code = 'A'`. A second call for the same table returns false,
// since the trigger name is taken.
bool refuseInserts(const QString& dbPath, const QByteArray& table, const QByteArray& condition)
{
    const QByteArray sql = "CREATE TRIGGER refuse_" + table + " BEFORE INSERT ON " + table +
                           " WHEN " + condition +
                           " BEGIN SELECT RAISE(ABORT, 'disk refused the line'); END";
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(dbPath).constData(), &db) != SQLITE_OK) {
        // A failed open can still leave a handle to be freed.
        sqlite3_close(db);
        return false;
    }
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message);
    if (message)
        qWarning("refuseInserts: %s", message);
    sqlite3_free(message);
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

// The first call builds the database and keeps its bytes; later calls in the process write them
// back, which restores the same starting state without building again. If the check fails,
// QVERIFY2 returns before anything is kept, and the next call builds again.
void createManagementDatabase()
{
    static QByteArray made;
    const QString path = pv::DataDir::file(pv::kManagementFile);
    if (made.isEmpty()) {
        const pv::ManagementCheck check =
            pv::CheckManagementDatabase(QDateTime(QDate(1997, 1, 2), QTime(9, 0)), false);
        QVERIFY2(check.ok(), qPrintable(check.unusable));
        made = readBytes(path);
        return;
    }
    writeBytes(path, made);
}

void TestCase::resetShared()
{
    m_ctx.reset();
    pv::Timings::restoreDefaults();
    pv::ReportLimits::restoreDefaults();
}

void TestCase::init()
{
    resetShared();
    setUp();
}

// tearDown() comes first, while the context and any changed timings and limits are still in place.
void TestCase::cleanup()
{
    tearDown();
    resetShared();
}

void initTestApplication(QCoreApplication& app)
{
    if (!pv::InstallFrench(app)) {
        std::fprintf(stderr, "FAIL: the French Qt catalogue qtbase_fr could not be loaded\n");
        std::exit(1);
    }
}

QString pdfText(const QString& pdfPath)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfPath, QStringLiteral("-")});
    // Also false when the tool could not be started, so a missing pdftotext gives an empty text.
    if (!p.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPageCount(const QString& pdfPath)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdfPath});
    if (!p.waitForFinished(60000))
        return -1;
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // A line such as `Pages:          3` gives 3; without one the result is -1.
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

int pdfImageCount(const QString& pdfPath)
{
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdfPath});
    if (!p.waitForFinished(60000))
        return -1;
    int count = 0;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
        const QStringList columns = line.simplified().split(u' ');
        // The third column holds the type: `1 0 image 640 480` counts, while the heading, the rule
        // under it and `smask` rows do not.
        count += columns.size() > 2 && columns[2] == u"image";
    }
    return count;
}

} // namespace pvtest

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pvtest {

namespace {

// Once per process: our own mount name space, private, so that the test mounts
// never show outside and vanish with the process.
bool ownMountNamespace()
{
    static const bool done = [] {
        if (::unshare(CLONE_NEWNS) != 0)
            return false;
        // A new name space can still share mount events with the old one; making the whole tree
        // private stops that.
        return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }();
    return done;
}

} // namespace

// On failure the reason is kept in `m_whyNot` and the current directory stays as it was.
SmallDisk::SmallDisk(int kib) : m_previous(QDir::currentPath())
{
    if (::geteuid() != 0) {
        m_whyNot = QStringLiteral("mounting a tmpfs needs root");
        return;
    }
    if (!ownMountNamespace()) {
        m_whyNot = QStringLiteral("no mount name space of our own: %1")
                       .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    // Kept for setReadOnly(), which must send the size again. 64 gives `size=64k,mode=0777`; the
    // mode lets other users write there.
    m_options = QStringLiteral("size=%1k,mode=0777").arg(kib);
    if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                m_options.toLatin1().constData()) != 0) {
        m_whyNot = QStringLiteral("mount: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
    QDir::setCurrent(m_dir.path()); // the current directory was the folder under the mount
}

SmallDisk::~SmallDisk()
{
    // Leaves the mount first; MNT_DETACH then takes it away even if files on it are still open.
    QDir::setCurrent(m_previous);
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

void SmallDisk::fill(int keepKib)
{
    QFile filler(file(QStringLiteral("filler")));
    // Unbuffered, so each write() returns the disk's own answer and the loop stops at the first
    // block that does not fit.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        qFatal("cannot create the filler file");
    const QByteArray block(1024, '\xee');
    while (filler.write(block) == block.size()) {
    }
    filler.close();
    // Cutting the filler frees the room: 200 KiB with `keepKib` 8 shrinks to 196608 bytes. A
    // filler smaller than that is emptied.
    if (keepKib > 0)
        filler.resize(std::max<qint64>(0, filler.size() - keepKib * 1024));
}

// Returns false if the kernel refuses, as it does for read-only while a file is open for writing.
bool SmallDisk::setReadOnly(bool on)
{
    const QByteArray options =
        (m_options + (on ? QStringLiteral(",ro") : QStringLiteral(",rw"))).toLatin1();
    return ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs",
                   MS_REMOUNT | (on ? MS_RDONLY : 0), options.constData()) == 0;
}

} // namespace pvtest

namespace pvtest {

// Overwrites the table's leaf page with the highest page number, which need not hold its last
// rows. An unknown table gives a null maximum, read as 0, and an SQLite without dbstat fails to
// prepare; both return false.
bool DamageLastLeaf(const QString& path, const QString& table)
{
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(raw);
        return false;
    }
    sqlite3_stmt* s = nullptr;
    qint64 page = 0, pageSize = 0;
    if (sqlite3_prepare_v2(raw,
                           "SELECT max(pageno), (SELECT page_size FROM pragma_page_size) FROM "
                           "dbstat WHERE name = ? AND pagetype = 'leaf'",
                           -1, &s, nullptr) == SQLITE_OK) {
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(s, 1, name.constData(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(s) == SQLITE_ROW) {
            page = sqlite3_column_int64(s, 0);
            pageSize = sqlite3_column_int64(s, 1);
        }
    }
    sqlite3_finalize(s);
    sqlite3_close(raw);
    QFile file(path);
    // Pages count from 1, so page 5 of 4096 bytes starts at 16384. Page 1 is refused because it
    // holds the file header.
    return page > 1 && pageSize > 0 && file.open(QIODevice::ReadWrite) &&
           file.seek((page - 1) * pageSize) &&
           file.write(QByteArray(int(pageSize), '\xff')) == pageSize;
}

AsUnprivileged::AsUnprivileged(const QString& dir)
{
    m_ok = ::chmod(QFile::encodeName(dir).constData(), 0777) == 0;
    if (m_ok && ::geteuid() == 0) {
        // The group goes first: once the user is switched, the right to change the group is gone.
        // Without root nothing is switched and `m_ok` rests on the chmod alone.
        m_switched = ::setegid(65534) == 0 && ::seteuid(65534) == 0;
        m_ok = m_switched;
    }
}

AsUnprivileged::~AsUnprivileged()
{
    // Reverse order: root must be regained before the group can be set.
    if (m_switched) {
        (void)::seteuid(0);
        (void)::setegid(0);
    }
}

} // namespace pvtest

namespace pvtest {

// On a timeout `release` has to make `work` return, or the join below waits for ever. The result
// stays false even if `work` then completes.
bool FinishesWithin(int ms, const std::function<void()>& work, const std::function<void()>& release)
{
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread worker([&] {
        work();
        done.set_value();
    });
    const bool inTime =
        finished.wait_for(std::chrono::milliseconds(ms)) == std::future_status::ready;
    if (!inTime && release)
        release();
    // The thread uses this function's locals by reference, so it must end before they do.
    worker.join();
    return inTime;
}

void ReleasePipeReader(const QString& path)
{
    // Opening the write end wakes a reader blocked in open(), and closing it gives that reader end
    // of file. With O_NONBLOCK the call fails at once when nobody is reading, instead of blocking.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0)
        ::close(fd);
}

} // namespace pvtest
