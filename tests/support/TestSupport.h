#pragma once

// What every test program shares. Tests of windows (tests/<subsystem>/ui/)
// also have WindowTestSupport.h; the others link the core library only.

#include "base/AppContext.h"
#include "store/Database.h"
#include "store/ReferenceFiles.h"

#include <QAbstractItemModelTester>
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>
#include <QtTest>

#include <functional>
#include <memory>

#ifdef PV_WINDOW_TEST
#include <QApplication>
#define PV_TEST_APPLICATION QApplication
#else
#include <QGuiApplication>
#define PV_TEST_APPLICATION QGuiApplication
#endif

namespace pvtest {

// A fresh empty data directory made current for the life of the object.
class TempDataDir
{
public:
    TempDataDir();
    ~TempDataDir();
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

QByteArray readBytes(const QString& path);
void writeBytes(const QString& path, const QByteArray& bytes);
// Copies the fixture folder tests/fixtures/<name> into `dest`.
void copyFixture(const QString& name, const QString& dest);
QString fixturePath(const QString& name);

// Every row of `table` in the database `bareName` of the data directory, in
// key order, each as field name to value. Empty (with a warning) when the
// table cannot be read.
QList<QVariantMap> tableRows(const QString& bareName, const QString& table);
// The database `bareName` of the data directory; null, with a warning, when
// it cannot be opened.
std::unique_ptr<pv::Database> openDatabase(const QString& bareName);
// A row stored in `table` of the database `bareName` as an entry form would
// have stored it; its key, or -1 (with a warning) when it could not be.
qint64 storeRow(const QString& bareName, const QString& table, const QVariantMap& fields);
// Makes the engine refuse every insert into `table` whose `condition` holds
// (on NEW), as a full disk would; false when the trigger could not be made.
bool refuseInserts(const QString& dbPath, const QByteArray& table, const QByteArray& condition);

// GESTION.MDB in the data directory with every step, as the start-up makes
// it: made once per test program (its syncs are slow on a busy disk), then
// copied.
void createManagementDatabase();

// A name as the files store it: padded with spaces to its field's width.
inline QString padded(const char* text, int width = 30)
{
    return pv::Pad(QString::fromUtf8(text), width);
}

// Qt's checks of a model's contract, now and again after each change the
// model signals, for the life of the result: a broken rule fails the test
// function that is running.
std::unique_ptr<QAbstractItemModelTester> modelTester(QAbstractItemModel* model);

// French catalogue and locale as in the program; fails the run when missing.
void initTestApplication(QCoreApplication& app);

// A printed text with its no-break spaces made plain and its runs of white
// space made one, for comparing what a page says.
inline QString flat(QString text)
{
    text.replace(QChar(0x00A0), u' ').replace(QChar(0x202F), u' ');
    return text.simplified();
}

// Text of a PDF file through pdftotext -layout.
QString pdfText(const QString& pdfPath);
int pdfPageCount(const QString& pdfPath);
// Images that pdfimages lists in the file, their transparency masks left out.
int pdfImageCount(const QString& pdfPath);

} // namespace pvtest

// QTEST_MAIN with the program's French set-up.
#define PV_TEST_MAIN(TestObject)                                                                   \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        PV_TEST_APPLICATION app(argc, argv);                                                       \
        pvtest::initTestApplication(app);                                                          \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }

namespace pvtest {

// The base of a test class: before and after each test function the clock,
// the timings, the report limits and the context `ctx()` are back to those of
// a fresh start, whatever the test did. A test class adds its own steps in
// setUp() and tearDown(), never in slots named init or cleanup.
class TestCase : public QObject
{
    Q_OBJECT

protected:
    pv::AppContext& ctx() { return m_ctx; }
    virtual void setUp() {}
    virtual void tearDown() {}
    virtual void resetShared();

private slots:
    void init();
    void cleanup();

private:
    pv::AppContext m_ctx;
};

} // namespace pvtest

namespace pvtest {

// Overwrites the last leaf page of `table` in the database file at `path`, so
// that a walk over the table meets a damaged page near its end.
bool DamageLastLeaf(const QString& path, const QString& table);

// For its lifetime the process acts as the unprivileged user "nobody" when it
// runs as root, since file rights do not stop root. `dir` is opened to every
// user so that nobody can work in it.
class AsUnprivileged
{
public:
    explicit AsUnprivileged(const QString& dir);
    ~AsUnprivileged();
    AsUnprivileged(const AsUnprivileged&) = delete;
    AsUnprivileged& operator=(const AsUnprivileged&) = delete;
    bool ok() const { return m_ok; }

private:
    bool m_switched = false;
    bool m_ok = false;
};

// A small tmpfs made the data directory, for real disk-full and read-only
// cases. Mounting needs root: check ok() and skip otherwise. The mount lives in
// a mount name space of the test's own, so nothing stays mounted after it.
class SmallDisk
{
public:
    explicit SmallDisk(int kib);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool ok() const { return m_mounted; }
    QString whyNot() const { return m_whyNot; }
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    // Fills the disk, then frees `keepKib` (0: not one byte left).
    void fill(int keepKib = 0);
    // Remounts read-only (or back).
    bool setReadOnly(bool on);

private:
    QTemporaryDir m_dir;
    QString m_previous;
    QString m_options;
    bool m_mounted = false;
    QString m_whyNot;
};

} // namespace pvtest

namespace pvtest {

// Runs `work` on a thread of its own and waits at most `ms` milliseconds for
// it to end. When it has not, `release` is called to let a blocked call
// return (opening the other end of a pipe), the thread is awaited, and the
// answer is false: a call that would hang fails the test instead.
bool FinishesWithin(int ms, const std::function<void()>& work,
                    const std::function<void()>& release);

// Opens the writing end of the pipe at `path` for a moment, so that a reader
// blocked opening it goes on.
void ReleasePipeReader(const QString& path);

} // namespace pvtest
