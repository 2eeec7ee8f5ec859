/*
 * Runs Qt tests of the pv database layer against real SQLite files: value conversion, the SELECT
 * dialect, record set movement, transactions, locking between connections, joined files, and files
 * that are foreign, crashed or damaged. The helpers at the top build ENTRY.MDB and NOTES.MDB by
 * bare name, so a test must create its TempDataDir before calling them. Results are mostly checked
 * by a second route, either a fresh Database connection or the plain sqlite3 API, so that what
 * counts is the content of the file and not what one object remembers. Data tables feed the test
 * of the same name, one run per row.
 */
#include "SqliteDiskShim.h"
#include "TestSupport.h"

#include "store/Database.h"
#include "store/DiskFiles.h"
#include "store/SqlDialect.h"
#include "store/SqliteHandle.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <optional>

using namespace pv;

namespace {

// The order matters to several tests: value(2) is expected to be `mois`, fieldName(7) to be
// `cleunik`, ORDER BY 2 to sort on `annee`, and mid(0, 7) to give everything but the key. The
// third value is the size of a text in characters, so `code` takes ABCD and refuses ABCDE. The
// fourth marks the field whose value is assigned at update when none was given.
const QList<FieldDef> kEntryFields = {
    {QStringLiteral("code"), FieldType::Text, 4},
    {QStringLiteral("annee"), FieldType::Integer},
    {QStringLiteral("mois"), FieldType::Integer},
    {QStringLiteral("montant"), FieldType::Single},
    {QStringLiteral("flag"), FieldType::Boolean},
    {QStringLiteral("comment"), FieldType::Text, 30},
    {QStringLiteral("total"), FieldType::Long},
    {QStringLiteral("cleunik"), FieldType::Long, 0, true},
};

// ENTRY.MDB with table `entry` (fields above), its period index and the key index.
std::unique_ptr<Database> makeEntryDb()
{
    // Creating the file and opening it are separate steps, since create() only reports success and
    // hands back no connection. On failure the reason is logged and null is returned, which
    // callers check or would crash on.
    DbError e;
    if (!Database::create(QStringLiteral("ENTRY.MDB"), &e)) {
        qWarning() << "create:" << e.number << e.text;
        return nullptr;
    }
    auto db = Database::open(QStringLiteral("ENTRY.MDB"), &e);
    // The chain stops at the first step that fails, so `e` still describes that step when it is
    // logged. The period index bears the same name as the table and allows duplicates; the key
    // index comes second, which is the order in which indexes() is expected to list them.
    if (!db || !db->createTable(QStringLiteral("entry"), kEntryFields, &e) ||
        !db->createIndex(
            QStringLiteral("entry"),
            {QStringLiteral("entry"),
             {QStringLiteral("code"), QStringLiteral("annee"), QStringLiteral("mois")}},
            &e) ||
        !db->createIndex(
            QStringLiteral("entry"),
            {QStringLiteral("Icleunik"), {QStringLiteral("cleunik")}, true, true, true}, &e)) {
        qWarning() << "makeEntryDb:" << e.number << e.text;
        return nullptr;
    }
    return db;
}

// Adds one row through a record set of its own, so a record set the caller is walking is not
// moved. It returns the new key, or -1 when the update is refused; callers test for > 0. The
// default comment is one blank because an empty text is refused with error 3315. `montant` and
// `total` stay null.
qint64 addEntry(Database& db, const QString& code, int year, int month, bool flag = false,
                const QString& comment = QStringLiteral(" "))
{
    auto rs = db.openTable(QStringLiteral("entry"), nullptr);
    DbError e;
    // The results of the assignments are not looked at here: a refused value makes update() fail
    // as well, which fieldValues checks, so the single test below catches them all.
    rs->addNew();
    rs->setValue(QStringLiteral("code"), code);
    rs->setValue(QStringLiteral("annee"), year);
    rs->setValue(QStringLiteral("mois"), month);
    rs->setValue(QStringLiteral("flag"), flag);
    rs->setValue(QStringLiteral("comment"), comment);
    if (!rs->update(&e))
        return -1;
    return rs->lastModified();
}

// `count` entries of 2024, each with its comment, in one transaction.
bool addCommentedEntries(Database& db, int count)
{
    // Leaving the loop early destroys `t` without a commit, which undoes the rows already added,
    // so a caller gets all `count` rows or none.
    Database::Transaction t(db);
    // Codes repeat every 100 rows and months every 12. For i = 113 the row is AB13, month 1 + 113
    // % 12 = 6, with the comment "commentaire 113"; every row is of 2024, so a condition on that
    // year keeps them all.
    for (int i = 0; i < count; ++i)
        if (addEntry(db, QStringLiteral("AB%1").arg(i % 100, 2, 10, QLatin1Char('0')), 2024,
                     1 + i % 12, false, QStringLiteral("commentaire %1").arg(i)) <= 0)
            return false;
    return t.commit();
}

// NOTES.MDB with table `note` (n, texte, cleunik) and a required index on `texte`.
bool makeNotesDb()
{
    // The connection is local and closes on return, so the caller starts with a finished file that
    // it can open, attach, replace or make read-only.
    DbError e;
    if (!Database::create(QStringLiteral("NOTES.MDB"), &e))
        return false;
    auto db = Database::open(QStringLiteral("NOTES.MDB"), &e);
    // In these index definitions the last flag is `required`. The index on `texte` sets only that
    // one: texts may repeat, but a row whose `texte` is null is refused, which the joined file
    // test uses to make a write fail halfway.
    return db &&
           db->createTable(QStringLiteral("note"),
                           {{QStringLiteral("n"), FieldType::Long},
                            {QStringLiteral("texte"), FieldType::Text, 30},
                            {QStringLiteral("cleunik"), FieldType::Long, 0, true}},
                           &e) &&
           db->createIndex(
               QStringLiteral("note"),
               {QStringLiteral("Icleunik"), {QStringLiteral("cleunik")}, true, true, true}, &e) &&
           db->createIndex(
               QStringLiteral("note"),
               {QStringLiteral("itexte"), {QStringLiteral("texte")}, false, false, true}, &e);
}

// Adds one note and returns its key, or -1 at the first step that fails, with the reason in
// `error`, which may be null. A null `text` leaves `texte` unassigned, so the required index
// refuses the row at update; an empty but non-null text would be assigned instead.
qint64 addNote(Database& db, const QString& text, DbError* error)
{
    auto rs = db.openTable(QStringLiteral("note"), error);
    if (!rs || !rs->addNew(error) || !rs->setValue(QStringLiteral("n"), 1, error) ||
        (!text.isNull() && !rs->setValue(QStringLiteral("texte"), text, error)) ||
        !rs->update(error))
        return -1;
    return rs->lastModified();
}

// For callers that only need to know whether the note was written: the reason of a refusal is
// dropped.
qint64 addNoteOn(Database& db, const QString& text)
{
    return addNote(db, text, nullptr);
}

// Counts through a new connection, so rows of a transaction still open elsewhere are not included.
// A failure gives -1, which cannot be mistaken for the 0 expected after a rollback.
int noteCount()
{
    auto db = Database::open(QStringLiteral("NOTES.MDB"), nullptr);
    auto rs = db ? db->openQuery(QStringLiteral("SELECT * FROM note"), {}, nullptr) : nullptr;
    return rs ? rs->recordCount() : -1;
}

// Same principle as noteCount, for ENTRY.MDB and with a query of the caller's choice. As the
// connection is opened anew at each call, the result reflects what is committed at that moment,
// and -1 means that the file or the query could not be opened.
int countRows(const QString& sql = QStringLiteral("SELECT * FROM entry"))
{
    auto db = Database::open(QStringLiteral("ENTRY.MDB"), nullptr);
    auto rs = db ? db->openQuery(sql, {}, nullptr) : nullptr;
    return rs ? rs->recordCount() : -1;
}

// Walks the whole set from its first row and leaves it at the end, so a caller that wants to read
// a field afterwards has to call moveFirst() again.
QStringList codes(Recordset& rs)
{
    QStringList out;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        out.append(rs.value(QStringLiteral("code")).toString());
    return out;
}

// Ten rows with ties (the codes compare without regard to case) and nulls in
// every sort field; a side table for another connection to write into.
std::unique_ptr<Database> makeWalkDb()
{
    auto db = makeEntryDb();
    // Writing into `other` changes the file without touching a row of `entry`. The walks can thus
    // be disturbed at each step while the order expected of them stays the same.
    if (!db || !db->createTable(QStringLiteral("other"), {{QStringLiteral("n"), FieldType::Long}},
                                nullptr))
        return nullptr;
    const QVariant none;
    // Columns are code, annee, mois, montant. The first, second and ninth rows are equal on the
    // whole period index, as AB01 and ab01 compare equal, so a walk that kept only the sort key as
    // its place would skip or repeat rows there.
    const QList<QVariantList> rows = {
        {"AB01", 2024, 3, 10.0}, {"ab01", 2024, 3, 5.0},    {"AC01", none, 1, 7.0},
        {none, 2023, 12, none},  {"AB02", 2024, none, 2.0}, {"AB01", 2023, 5, 10.0},
        {none, none, none, 1.0}, {"AC01", 2025, 1, 7.0},    {"AB01", 2024, 3, 5.0},
        {"AB02", 2023, 2, 3.0},
    };
    auto rs = db->openTable(QStringLiteral("entry"), nullptr);
    // `montant` is null in one row and the other sort fields in two each; a null variant is
    // assigned like any other value and must be accepted. The rows get rising keys in this order,
    // which is what the walks by rowid rely on.
    for (const QVariantList& r : rows) {
        rs->addNew();
        rs->setValue(QStringLiteral("code"), r[0]);
        rs->setValue(QStringLiteral("annee"), r[1]);
        rs->setValue(QStringLiteral("mois"), r[2]);
        rs->setValue(QStringLiteral("montant"), r[3]);
        if (!rs->update())
            return nullptr;
    }
    return db;
}

// Rows of a raw statement on a connection of its own, as texts.
QStringList rawColumn(const QString& sql, const QVariantList& params = {})
{
    // Uses the sqlite3 API directly, so an expected result does not pass through the code under
    // test. The SQL must be in SQLite's own dialect, as nothing translates it, and only the first
    // column of each row is returned. An error gives an empty list, so callers should check that
    // they got something.
    sqlite3* raw = nullptr;
    QStringList out;
    if (sqlite3_open(
            QFile::encodeName(QDir::current().filePath(QStringLiteral("ENTRY.MDB"))).constData(),
            &raw) != SQLITE_OK)
        return out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(raw, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
        // Parameters are numbered from 1 in SQLite. Each is bound as text, whatever the variant
        // holds; compared with a column of numeric affinity, a text such as "3" is turned back
        // into a number. SQLITE_TRANSIENT makes SQLite take its own copy, because the UTF-8 buffer
        // is a temporary that dies at the end of the statement.
        for (int i = 0; i < params.size(); ++i)
            sqlite3_bind_text(st, i + 1, params[i].toString().toUtf8().constData(), -1,
                              SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW)
            out.append(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
    } else {
        qWarning() << "raw:" << sqlite3_errmsg(raw);
    }
    // The statement has to go first: sqlite3_close refuses to close a connection that still has
    // one. Finalizing a null statement, as after a failed prepare, does nothing.
    sqlite3_finalize(st);
    sqlite3_close(raw);
    return out;
}

// Opens the record set a walk case names: "table", "table:<index>" or a SELECT.
std::unique_ptr<Recordset> openWalk(Database& db, const QString& source, const QVariantList& params)
{
    // Anything that does not begin with "table" is taken as a SELECT and gets the parameters; a
    // table source ignores them.
    if (!source.startsWith(QLatin1String("table")))
        return db.openQuery(source, params, nullptr);
    auto rs = db.openTable(QStringLiteral("entry"), nullptr);
    // For "table:entry" the part after the colon is "entry", the period index. Plain "table" sets
    // no index and is walked in rowid order.
    if (rs && source.contains(QLatin1Char(':')))
        rs->setIndex(source.section(QLatin1Char(':'), 1));
    return rs;
}

// Another connection's write, committed.
bool writeElsewhere()
{
    // Opens and closes a connection at each call, so nothing of it remains between two steps of
    // the walk being disturbed.
    auto other = Database::open(QStringLiteral("ENTRY.MDB"), nullptr);
    if (!other)
        return false;
    // Declared after `other`, the transaction is destroyed before the connection it belongs to. If
    // a step of the chain below fails, commit() is not reached and the destructor undoes the
    // write.
    Database::Transaction tr(*other);
    auto rs = other->openTable(QStringLiteral("other"), nullptr);
    return rs && rs->addNew() && rs->setValue(QStringLiteral("n"), 1) && rs->update() &&
           tr.commit();
}

// A disk with no room left, for the writes that go through the file device.
class NoRoomDevice : public FileDevice
{
public:
    // Fails the way the system call does on a full disk: -1 as the result and the reason in errno.
    // Only write() is replaced, so the other operations stay those of FileDevice.
    qint64 write(int, const char*, qint64) override
    {
        errno = ENOSPC;
        return -1;
    }
};

// ENTRY.MDB of about 1 MB, as a committed file, and what a crash in the
// middle of a transaction leaves: the file part-written and its journal.
struct CrashedEntryDb
{
    // `crashed` and `journal` belong together, as they are read at the same moment of the same
    // transaction. All three stay empty if the database could not be built, which the size checks
    // of journalJudgedWithoutACopy catch.
    QByteArray committed, crashed, journal;
};
// Makes the crash without killing a process: a raw connection starts a large update, both files
// are copied as bytes while it is still under way, and only then is it rolled back.
CrashedEntryDb crashedEntryDb()
{
    CrashedEntryDb out;
    {
        // The inner scope closes this connection before the file is read as bytes and opened again
        // by the plain API.
        auto db = makeEntryDb();
        if (!db || !addCommentedEntries(*db, 14000))
            return out;
    }
    const QString path = QDir::current().filePath(QStringLiteral("ENTRY.MDB"));
    out.committed = pvtest::readBytes(path);
    sqlite3* raw = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &raw);
    // A cache too small for the transaction: pages reach the file before the end.
    sqlite3_exec(raw, "PRAGMA cache_size = 10; BEGIN; UPDATE entry SET total = 7", nullptr, nullptr,
                 nullptr);
    // Both copies must be taken before the ROLLBACK, which puts the old pages back into the file
    // and finishes with the journal. At this point some pages already hold total = 7 while the
    // journal still has their former content.
    out.crashed = pvtest::readBytes(path);
    out.journal = pvtest::readBytes(path + QStringLiteral("-journal"));
    sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    return out;
}
} // namespace

// Qt Test runs each private slot as a test, and calls the slot with the `_data` suffix first to
// get its rows. The class has no members, so tests share no objects; each one that needs files
// makes its own folder and database.
class TestDatabase : public QObject
{
    Q_OBJECT

private slots:
    // An `error` of 0 means the value must be accepted and read back as `stored`; any other number
    // must come from both the assignment and the update. Rows that fail leave `stored` null, as it
    // is not looked at for them.
    void fieldValues_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QVariant>("stored"); // read back through another connection
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("errorText");

        const QVariant none;
        // Integer fields span 16 bits and Long fields 32. One step past either end is an overflow,
        // error 6, whereas a text that is no number is a type mismatch, error 13. Nothing is
        // wrapped or cut to the nearest limit.
        QTest::newRow("integer max") << "annee" << QVariant(32767) << QVariant(32767) << 0 << "";
        QTest::newRow("integer min") << "annee" << QVariant(-32768) << QVariant(-32768) << 0 << "";
        QTest::newRow("integer above")
            << "annee" << QVariant(32768) << none << 6 << "Dépassement de capacité";
        QTest::newRow("integer below")
            << "annee" << QVariant(-32769) << none << 6 << "Dépassement de capacité";
        // 2.5 lies midway between 2 and 3 and goes to the even one. Rounding halves upwards would
        // store 3.
        QTest::newRow("integer half to even") << "annee" << QVariant(2.5) << QVariant(2) << 0 << "";
        QTest::newRow("integer numeric text")
            << "annee" << QVariant("2024") << QVariant(2024) << 0 << "";
        QTest::newRow("integer letters")
            << "annee" << QVariant("abc") << none << 13 << "Type incompatible";
        QTest::newRow("integer empty text")
            << "annee" << QVariant("") << none << 13 << "Type incompatible";
        // Only the point is a decimal sign here: a comma makes the text unreadable as a number,
        // even though the messages are French.
        QTest::newRow("integer comma text")
            << "mois" << QVariant("12,5") << none << 13 << "Type incompatible";
        // The largest Long is expected back as an int variant although it went in as a 64-bit one;
        // the type of the variant is compared as well as its value.
        QTest::newRow("long max") << "total" << QVariant(2147483647LL) << QVariant(2147483647) << 0
                                  << "";
        QTest::newRow("long above")
            << "total" << QVariant(2147483648LL) << none << 6 << "Dépassement de capacité";
        QTest::newRow("long below")
            << "total" << QVariant(-2147483649LL) << none << 6 << "Dépassement de capacité";
        // Amount fields hold the value exactly to the cent, up to 999 999 999,99.
        QTest::newRow("single exact tenth")
            << "montant" << QVariant(0.1) << QVariant(0.1) << 0 << "";
        QTest::newRow("single point text")
            << "montant" << QVariant("12.5") << QVariant(12.5) << 0 << "";
        QTest::newRow("single text blanks")
            << "montant" << QVariant(" 7.25 ") << QVariant(7.25) << 0 << "";
        QTest::newRow("single millions to the cent")
            << "montant" << QVariant(1234567.89) << QVariant(1234567.89) << 0 << "";
        // 16777217 is 2^24 + 1, the first whole number a float cannot hold. It would come back as
        // 16777216 if an amount passed through single precision anywhere on its way.
        QTest::newRow("single past float integers")
            << "montant" << QVariant(16777217.0) << QVariant(16777217.0) << 0 << "";
        QTest::newRow("single largest")
            << "montant" << QVariant(999999999.99) << QVariant(999999999.99) << 0 << "";
        QTest::newRow("single most negative")
            << "montant" << QVariant("-999999999.99") << QVariant(-999999999.99) << 0 << "";
        // The double nearest to 2.675 is slightly below it, about 2.6749999999999998, so rounding
        // its binary value would give 2.67. The expected 2.68 requires rounding the decimal number
        // as it was written.
        QTest::newRow("single rounded to the cent")
            << "montant" << QVariant(2.675) << QVariant(2.68) << 0 << "";
        // An amount out of range is a type mismatch, error 13, and not the overflow, error 6, that
        // Integer and Long fields report.
        QTest::newRow("single a thousand millions")
            << "montant" << QVariant(1000000000.0) << none << 13 << "Type incompatible";
        // Rounded to the cent this would be 1000000000.00, so the limit has to hold for the
        // rounded amount and not just for the one given.
        QTest::newRow("single rounds past largest")
            << "montant" << QVariant(999999999.995) << none << 13 << "Type incompatible";
        QTest::newRow("single letters")
            << "montant" << QVariant("12 F") << none << 13 << "Type incompatible";
        QTest::newRow("single too big")
            << "montant" << QVariant(1e39) << none << 13 << "Type incompatible";
        QTest::newRow("single infinite")
            << "montant" << QVariant(qInf()) << none << 13 << "Type incompatible";
        QTest::newRow("boolean true") << "flag" << QVariant(true) << QVariant(true) << 0 << "";
        // Any value accepted as true must read back as a plain bool. -1 matters because it is also
        // the number that the dialect puts in place of True in a query.
        QTest::newRow("boolean from -1") << "flag" << QVariant(-1) << QVariant(true) << 0 << "";
        QTest::newRow("boolean letters")
            << "flag" << QVariant("oui") << none << 13 << "Type incompatible";
        // The limit is inclusive: four characters fit a field of size 4. The fifth is refused with
        // an error and the text is not shortened to fit.
        QTest::newRow("text at size") << "code" << QVariant("ABCD") << QVariant("ABCD") << 0 << "";
        QTest::newRow("text too long")
            << "code" << QVariant("ABCDE") << none << 3163
            << "Le champ est trop petit pour la quantité de données que vous essayez d'ajouter. "
               "Insérez ou collez moins de données.";
        QTest::newRow("text zero length")
            << "comment" << QVariant("") << none << 3315
            << "Le champ « entry.comment » ne peut pas contenir un texte vide.";
        QTest::newRow("text blank kept") << "comment" << QVariant(" ") << QVariant(" ") << 0 << "";
        // A number assigned to a text field is written with a point, whatever the language of the
        // messages.
        QTest::newRow("text from number")
            << "comment" << QVariant(12.5) << QVariant("12.5") << 0 << "";
        QTest::newRow("null allowed") << "montant" << QVariant() << QVariant() << 0 << "";
        // A null of a type is a null; a zero or a null text held by a variant is not.
        QTest::newRow("null text")
            << "comment" << QVariant(QMetaType::fromType<QString>()) << QVariant() << 0 << "";
        QTest::newRow("null amount")
            << "montant" << QVariant(QMetaType::fromType<double>()) << QVariant() << 0 << "";
        QTest::newRow("null integer")
            << "annee" << QVariant(QMetaType::fromType<int>()) << QVariant() << 0 << "";
        QTest::newRow("zero amount") << "montant" << QVariant(0.0) << QVariant(0.0) << 0 << "";
        QTest::newRow("zero integer") << "annee" << QVariant(0) << QVariant(0) << 0 << "";
        QTest::newRow("false boolean") << "flag" << QVariant(false) << QVariant(false) << 0 << "";
        QTest::newRow("variant of a null text")
            << "comment" << QVariant(QString()) << none << 3315
            << "Le champ « entry.comment » ne peut pas contenir un texte vide.";
        // A name that does not exist also spoils the pending row: the update that follows must
        // fail with the same error, as for a refused value.
        QTest::newRow("unknown field") << "nope" << QVariant(1) << none << 3265
                                       << "Élément introuvable dans cette collection.";
    }
    void fieldValues()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, input);
        QFETCH(QVariant, stored);
        QFETCH(int, error);
        QFETCH(QString, errorText);
        pvtest::TempDataDir dir;
        auto db = makeEntryDb();
        QVERIFY(db);
        auto rs = db->openTable(QStringLiteral("entry"), nullptr);
        QVERIFY(rs->addNew());
        // Gives the row an ordinary value beside the one under test. When the field under test is
        // `code` itself, the second assignment replaces this one.
        rs->setValue(QStringLiteral("code"), QStringLiteral("AB01"));
        // A separate error object from the one of the update, so that each of the two calls is
        // shown to report the refusal by itself.
        DbError setErr;
        const bool setOk = rs->setValue(field, input, &setErr);
        QCOMPARE(setOk, error == 0);
        DbError e;
        const bool stored_ok = rs->update(&e);
        QCOMPARE(stored_ok, error == 0);
        if (error) {
            // The refusal shows at the assignment and again at the update; nothing is written.
            QCOMPARE(setErr.number, error);
            QCOMPARE(e.number, error);
            QCOMPARE(e.text, errorText);
            QCOMPARE(countRows(), 0);
            return;
        }
        auto other = Database::open(QStringLiteral("ENTRY.MDB"), nullptr);
        auto back = other->openTable(QStringLiteral("entry"), nullptr);
        QCOMPARE(back->recordCount(), 1);
        const QVariant v = back->value(field);
        QCOMPARE(v.isNull(), stored.isNull());
        if (!stored.isNull()) {
            // The type is compared first because variants holding different number types can
            // compare equal: an int 2 equals a double 2.0, and a field that changed its type would
            // pass unseen.
            QCOMPARE(v.typeId(), stored.typeId());
            QCOMPARE(v, stored);
        }
    }

    // Files written while amounts were single precision read back to the cent.
    void singleStoredAsFloatReadsToTheCent()
    {
        pvtest::TempDataDir dir;
        {
            // Creates the file and closes it at once, so that the row below is written by the
            // plain API alone and skips the rounding that setValue would do.
            auto db = makeEntryDb();
            QVERIFY(db);
        }
        sqlite3* raw = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(dir.file("ENTRY.MDB")).constData(), &raw),
                 SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw, "INSERT INTO entry (code, montant) VALUES ('AB01', ?)", -1, &st,
                           nullptr);
        // The float nearest to 1234.56 is 1234.56005859375, and that is the number put into the
        // file. Reading must give 1234.56 and not the widened float.
        sqlite3_bind_double(st, 1, double(1234.56f));
        QCOMPARE(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
        sqlite3_close(raw);
        auto db = Database::open(QStringLiteral("ENTRY.MDB"), nullptr);
        auto q = db->openQuery(QStringLiteral("SELECT * FROM entry"), {}, nullptr);
        QVERIFY(q);
        // No moveFirst() is needed: a query that has rows opens on its first one.
        QCOMPARE(q->value(QStringLiteral("montant")), QVariant(1234.56));
    }

    // Texts reach the file as their exact UTF-8, whatever their characters and
    // wherever they fall in the row or among the rows written before.
    void textsStoredAsUtf8_data()
    {
        // "€€" is two characters but six bytes in UTF-8, and must fit `code`, whose size is 4:
        // sizes count characters and not bytes. The other rows move the first accent to different
        // places in the text, or leave it out.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("comment");
        QTest::newRow("ascii") << "AB01"
                               << "12 rue des Lilas";
        QTest::newRow("accent in the first eight") << "AB01"
                                                   << "Brûlé";
        QTest::newRow("accent past the first eight") << "AB01"
                                                     << "Chemin des Écoliers, bât. C";
        QTest::newRow("last character") << "AB01"
                                        << "appartement 3è";
        QTest::newRow("beyond Latin-1") << "€€"
                                        << "Ωmega ☎ 日本";
        QTest::newRow("both fields") << "Çà1"
                                     << "ça";
        QTest::newRow("one blank") << "A"
                                   << " ";
    }
    void textsStoredAsUtf8()
    {
        QFETCH(QString, code);
        QFETCH(QString, comment);
        pvtest::TempDataDir dir;
        auto db = makeEntryDb();
        QVERIFY(db);
        // Longer and shorter texts before and after, through the same record set.
        const QList<QPair<QString, QString>> rows = {
            {QStringLiteral("ZZZZ"),
             QStringLiteral("une ligne plus longue que les autres !!").left(30)},
            {code, comment},
            {QStringLiteral("Y"), QStringLiteral("é")}};
        // The same record set serves all rows, so bytes left over from the 30-character text
        // before would show up in a shorter one after it.
        auto rs = db->openTable(QStringLiteral("entry"), nullptr);
        for (const auto& [c, text] : rows) {
            QVERIFY(rs->addNew());
            QVERIFY(rs->setValue(QLatin1String("code"), c));
            QVERIFY(rs->setValue(QLatin1String("comment"), text));
            DbError e;
            QVERIFY2(rs->update(&e), qPrintable(e.text));
        }
        // Comparing hexadecimal bytes leaves no text decoding between the file and the check. Code
        // "A" with a comment of one blank gives A, | and a space, that is 417C20; upper case is
        // used because SQLite's hex() writes it so.
        QStringList expected;
        for (const auto& [c, text] : rows)
            expected << QString::fromLatin1(
                (c + QLatin1Char('|') + text).toUtf8().toHex().toUpper());
        QCOMPARE(rawColumn(QStringLiteral(
                     "SELECT hex(CAST(code || '|' || comment AS BLOB)) FROM entry ORDER BY rowid")),
                 expected);
    }

    // Fields named in a different order, or case, from one row to the next
    // each receive their own value.
    void fieldNamesInAnyOrder()
    {
        pvtest::TempDataDir dir;
        auto db = makeEntryDb();
        QVERIFY(db);
        // The second row repeats the order of the first, the third reverses it, the fourth leaves
        // out `annee` and the sixth changes the case. A lookup that took the field following the
        // one used last, without comparing names, would put values in the wrong place from the
        // third row on.
        const QList<QStringList> orders = {
            {"code", "annee", "mois", "comment"}, {"code", "annee", "mois", "comment"},
            {"comment", "mois", "annee", "code"}, {"code", "mois", "comment"},
            {"mois", "code", "comment", "annee"}, {"CODE", "Annee", "mois", "Comment"},
            {"code", "annee", "mois", "comment"},
        };
        // Each value depends on both the field and the row, so one that lands in a neighbouring
        // field or row is noticed. Row 3, for example, has C3, 2003, 4 and "ligne 3". Names are
        // lowered first, as CODE and code are the same field.
        const auto valueOf = [](const QString& field, int row) -> QVariant {
            const QString f = field.toLower();
            if (f == "code")
                return QStringLiteral("C%1").arg(row);
            if (f == "annee")
                return 2000 + row;
            if (f == "mois")
                return row + 1;
            return QStringLiteral("ligne %1").arg(row);
        };
        auto rs = db->openTable(QStringLiteral("entry"), nullptr);
        for (int row = 0; row < orders.size(); ++row) {
            QVERIFY(rs->addNew());
            for (const QString& field : orders[row]) {
                // QLatin1String is only a view, so the bytes need a variable that lives as long as
                // the call that uses them.
                const QByteArray latin = field.toLatin1();
                // Both kinds of names, alternately.
                const bool ok = row % 2 ? rs->setValue(field, valueOf(field, row))
                                        : rs->setValue(QLatin1String(latin), valueOf(field, row));
                QVERIFY2(ok, qPrintable(field));
            }
            QVERIFY(rs->update());
        }
        // An unknown name must be refused even after many successful lookups. The row begun here
        // is then cancelled; without that the reading below could not be expected to end after the
        // rows of `orders`.
        QVERIFY(rs->addNew());
        DbError unknown;
        QVERIFY(!rs->setValue(QLatin1String("nope"), 1, &unknown));
        QCOMPARE(unknown.number, int(DbErr::ItemNotFound));
        rs->cancelUpdate();

        // Keys rise in the order the rows were added, so sorting by `cleunik` lines the result up
        // with the indexes of `orders`.
        auto back =
            db->openQuery(QStringLiteral("SELECT * FROM entry ORDER BY cleunik"), {}, nullptr);
        QVERIFY(back);
        for (int row = 0; row < orders.size(); ++row, back->moveNext()) {
            QVERIFY(!back->eof());
            // Read in the row's order too.
            for (const QString& field : orders[row]) {
                const QByteArray latin = field.toLatin1();
                QCOMPARE(back->value(QLatin1String(latin)), valueOf(field, row));
                QCOMPARE(back->value(field), valueOf(field, row));
            }
            // Only the fourth row names three fields, and the one it leaves out is `annee`. It
            // must be null there, not a value carried over from the row before.
            QCOMPARE(back->value(QLatin1String("annee")).isNull(), orders[row].size() == 3);
        }
        QVERIFY(back->eof());
    }

    // The constants True and False are not compared as words but replaced by numbers, so these
    // queries only work if a stored boolean uses the same numbers. Table and field names are
    // written in other cases on purpose.
    void booleanQueries_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("= True") << "SELECT * FROM entry WHERE [flag] = True ORDER BY code"
                                << QStringList{"AB01", "AB03"};
        QTest::newRow("= false lower case")
            << "select * from ENTRY where Flag = false" << QStringList{"AB02"};
        QTest::newRow("<> True") << "SELECT * FROM entry WHERE flag <> True" << QStringList{"AB02"};
    }
    void booleanQueries()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, expected);
        pvtest::TempDataDir dir;
        auto db = makeEntryDb();
        addEntry(*db, QStringLiteral("AB01"), 2024, 1, true);
        addEntry(*db, QStringLiteral("AB02"), 2024, 1, false);
        addEntry(*db, QStringLiteral("AB03"), 2024, 1, true);
        DbError e;
        auto rs = db->openQuery(sql, {}, &e);
        QVERIFY2(rs, qPrintable(e.text));
        QCOMPARE(codes(*rs), expected);
        // codes() has left the set at its end, so it is put back on a row before a field is read.
        // The field must come back as a bool and not as the number it is compared with in SQL.
        rs->moveFirst();
        QCOMPARE(rs->value(QStringLiteral("flag")).typeId(), QMetaType::Bool);
    }

    // The expected lists follow from the five rows added in selectDialect. By year and month they
    // run AB02 (2023/12), O'BR (2024/2), AB01 (2024/3), AB01 (2024/5), AC01 (2025/1).
    void selectDialect_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("bracketed order")
            << "SELECT * FROM entry ORDER BY [annee], [mois], [code]" << QVariantList()
            << QStringList{"AB02", "O'BR", "AB01", "AB01", "AC01"};
        QTest::newRow("between and desc") << "SELECT * FROM Entry WHERE [ANNEE] = 2024 AND [mois] "
                                             "BETWEEN 2 AND 3 ORDER BY [code] DESC"
                                          << QVariantList() << QStringList{"O'BR", "AB01"};
        QTest::newRow(">= and quoted text") << "SELECT * FROM entry WHERE code >= 'AB01' AND code "
                                               "<= 'AB99' AND annee >= 2024 ORDER BY annee, mois"
                                            << QVariantList() << QStringList{"AB01", "AB01"};
        QTest::newRow("doubled quote") << "SELECT * FROM entry WHERE [code] = 'O''BR'"
                                       << QVariantList() << QStringList{"O'BR"};
        QTest::newRow("double-quoted text")
            << "SELECT * FROM entry WHERE code = \"AC01\"" << QVariantList() << QStringList{"AC01"};
        QTest::newRow("brackets and True kept inside a constant")
            << "SELECT * FROM entry WHERE comment = 'x [code] True ''y'''" << QVariantList()
            << QStringList{"AC01"};
        QTest::newRow("text without regard to case")
            << "SELECT * FROM entry WHERE code = 'ab01' ORDER BY mois" << QVariantList()
            << QStringList{"AB01", "AB01"};
        QTest::newRow("bound parameters")
            << "SELECT * FROM entry WHERE code = ? AND mois >= ?"
            << QVariantList{QStringLiteral("AB01"), 4} << QStringList{"AB01"};
        QTest::newRow("parameter text with quote")
            << "SELECT * FROM entry WHERE code = ?" << QVariantList{QStringLiteral("O'BR")}
            << QStringList{"O'BR"};
        QTest::newRow("no row") << "SELECT * FROM entry WHERE annee = 1999" << QVariantList()
                                << QStringList();
    }
    void selectDialect()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(QStringList, expected);
        pvtest::TempDataDir dir;
        auto db = makeEntryDb();
        addEntry(*db, QStringLiteral("AB01"), 2024, 3);
        addEntry(*db, QStringLiteral("AB02"), 2023, 12);
        addEntry(*db, QStringLiteral("O'BR"), 2024, 2);
        addEntry(*db, QStringLiteral("AB01"), 2024, 5);
        // This comment contains brackets, the word True and quotes. If the translation reached
        // inside the constant of the matching query, the text sought would no longer equal the one
        // stored and the row would not be found.
        addEntry(*db, QStringLiteral("AC01"), 2025, 1, false, QStringLiteral("x [code] True 'y'"));
        DbError e;
        auto rs = db->openQuery(sql, params, &e);
        QVERIFY2(rs, qPrintable(e.text));
        QCOMPARE(codes(*rs), expected);
        // The count has to agree with the number of rows the walk met, also when there is none;
        // after moveFirst() an empty set is at its end at once.
        QCOMPARE(rs->recordCount(), expected.size());
        rs->moveFirst();
        QCOMPARE(rs->eof(), expected.isEmpty());
    }

    // A missing table has an error number of its own and is named in the message. For the
    // unfinished WHERE only the presence of an error is checked.
    void queryErrors()
    {
        pvtest::TempDataDir dir;
        auto db = makeEntryDb();
        DbError e;
        QVERIFY(!db->openQuery(QStringLiteral("SELECT * FROM nothere"), {}, &e));
        QCOMPARE(e.number, int(DbErr::TableNotFound));
        QVERIFY2(e.text.contains(QString::fromUtf8("« nothere »")), qPrintable(e.text));
        // Without the reset, isSet() below would be true from the first query and would prove
        // nothing about the second.
        e.clear();
        QVERIFY(!db->openQuery(QStringLiteral("SELECT * FROM entry WHERE"), {}, &e));
        QVERIFY(e.isSet());
    }

    // A SELECT of the rows of one table can be edited through its record set, while a grouped one
    // cannot, as its rows match no single row of the table.
    void queryRecordsetIsUpdatable()
    {
        pvtest::TempDataDir dir;
        auto db = makeEntryDb();
        addEntry(*db, QStringLiteral("AB01"), 2024, 3);
        addEntry(*db, QStringLiteral("AB02"), 2024, 4);
        auto rs = db->openQuery(
            QStringLiteral("SELECT * FROM entry WHERE annee = 2024 ORDER BY [mois] DESC"), {},
            nullptr);
        QVERIFY(rs->isUpdatable());
        // The order is by month descending, so the set opens on April, AB02, without a
        // moveFirst().
        QCOMPARE(rs->value(QStringLiteral("code")).toString(), QStringLiteral("AB02"));
        QVERIFY(rs->edit());
        QVERIFY(rs->setValue(QStringLiteral("comment"), QStringLiteral("changé")));
        QVERIFY(rs->update());
        QCOMPARE(countRows(QStringLiteral("SELECT * FROM entry WHERE comment = 'changé'")), 1);
        // A computed column set is read-only.
        auto sum = db->openQuery(
            QStringLiteral("SELECT code, count(*) AS n FROM entry GROUP BY code"), {}, nullptr);
        QVERIFY(sum);
        QVERIFY(!sum->isUpdatable());
        // The alias is written `n` in the query: computed columns too are found without regard to
        // case.
        QCOMPARE(sum->value(QStringLiteral("N")).toInt(), 1);
        DbError e;
        QVERIFY(!sum->addNew(&e));
        QCOMPARE(e.number, int(DbErr::NotSupported));
    }

    void translateLeavesConstantsAlone()
    {
        // Three changes are expected outside constants: [t] becomes "t", a bracketed name with a
        // blank keeps the blank, and True becomes -1. The text 'it''s [x] True' has the same signs
        // inside and must come out untouched, doubled quote included.
        QCOMPARE(TranslateSelect(QStringLiteral(
                     "SELECT * FROM [t] WHERE [a b] = 'it''s [x] True' AND c = True")),
                 QStringLiteral("SELECT * FROM \"t\" WHERE \"a b\" = 'it''s [x] True' AND c = -1"));
        // A text in double quotes becomes one in single quotes, since SQLite takes double quotes
        // first as a name; the quote inside it has to be doubled. TrueValue stays whole because
        // True is replaced only as a word of its own.
        QCOMPARE(TranslateSelect(QStringLiteral("WHERE x = \"a'b\" AND TrueValue = 1")),
                 QStringLiteral("WHERE x = 'a''b' AND TrueValue = 1"));
    }

    void openMissingCreatesNothing()
    {
        pvtest::TempDataDir dir;
        DbError e;
        // SQLite's default way of opening creates a missing file, so a mistyped name would
        // otherwise give an empty database. The empty folder checked below shows that neither the
        // file nor a journal was made.
        QVERIFY(!Database::open(QStringLiteral("NOPE.MDB"), &e));
        QCOMPARE(e.number, 3024);
        // The message gives the full path although the file was asked for by its bare name.
        QCOMPARE(e.text, QString::fromUtf8("Le fichier « %1 » est introuvable.")
                             .arg(dir.file(QStringLiteral("NOPE.MDB"))));
        QVERIFY(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }

    void createRefusesExisting()
    {
        pvtest::TempDataDir dir;
        QVERIFY(Database::create(QStringLiteral("A.MDB"), nullptr));
        // create() writes a real header at once; a file of zero bytes would not do, since open()
        // refuses an empty one as an unknown format.
        QVERIFY(QFileInfo(dir.file(QStringLiteral("A.MDB"))).size() > 0);
        DbError e;
        QVERIFY(!Database::create(QStringLiteral("A.MDB"), &e));
        QCOMPARE(e.number, int(DbErr::DatabaseExists));
        // The refusal must also leave the first file usable, so it is opened once more.
        QVERIFY(Database::open(QStringLiteral("A.MDB"), nullptr));
    }

    void foreignFileRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("strayJournal");
        // The length is given explicitly because the bytes contain zeros: without it the text
        // would end at the first one. The rest is padded to 2048 bytes with a filler.
        QByteArray jet("\0\x01\0\0Standard Jet DB\0", 20);
        jet += QByteArray(2048 - jet.size(), '\x5a');
        QTest::newRow("jet file") << jet << false;
        QTest::newRow("jet file with a stray journal") << jet << true;
        QTest::newRow("text") << QByteArray("code;annee\nAB01;2024\n") << false;
        QTest::newRow("empty, beside a journal") << QByteArray() << true;
    }
    void foreignFileRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, strayJournal);
        pvtest::TempDataDir dir;
        const QString path = dir.file(QStringLiteral("OLD.MDB"));
        pvtest::writeBytes(path, bytes);
        // SQLite looks at a journal lying beside a file when it opens it, and could change the
        // file on that account. The bytes must be the same afterwards with or without one.
        if (strayJournal)
            pvtest::writeBytes(path + QStringLiteral("-journal"), QByteArray(4096, '\x11'));
        DbError e;
        QVERIFY(!Database::open(QStringLiteral("OLD.MDB"), &e));
        QCOMPARE(e.number, int(DbErr::UnrecognizedFormat));
        // create() refuses too, even when the file is empty: whatever already has the name is left
        // alone, and only the reason differs from open().
        QVERIFY(!Database::create(QStringLiteral("OLD.MDB"), &e));
        QCOMPARE(pvtest::readBytes(path), bytes);
    }

    // A journal beside the file is judged by its header, as SQLite judges it:
    // one SQLite ignores (zeroed header, all zeros) leaves the file as it is,
    // one it plays is rolled back. Neither needs room on the disk for a copy
    // of the file, so a big file on a nearly full disk still takes saves.
    void journalJudgedWithoutACopy_data()
    {
        QTest::addColumn<QString>("journal");
        QTest::newRow("zeroed header") << "zeroed header";
        QTest::newRow("all zeros") << "all zeros";
        QTest::newRow("left by a crash") << "crash";
    }
    void journalJudgedWithoutACopy()
    {
        QFETCH(QString, journal);
        pvtest::TempDataDir dir;
        const CrashedEntryDb image = crashedEntryDb();
        // Checks on the material before the test proper. The file must be large, some changed
        // pages must have reached it before the end, and the journal must be longer than the 28
        // bytes of its header; otherwise the cases below would pass without testing anything.
        QVERIFY(image.committed.size() > 900 * 1024);
        QVERIFY(image.crashed != image.committed);
        QVERIFY(image.journal.size() > 28);
        // For the two journals that SQLite ignores, the file is the committed one, so ignoring
        // them loses nothing. Only in the crash case does the part-written file go with its true
        // journal.
        QByteArray file = image.committed, leftJournal = image.journal;
        if (journal == "zeroed header")
            leftJournal.replace(0, 28, QByteArray(28, '\0'));
        else if (journal == "all zeros")
            leftJournal = QByteArray(4096, '\0');
        else
            file = image.crashed;

        // A small disk with less room than the file when the test may mount
        // one; otherwise our own writes find no room.
        pvtest::SmallDisk disk(2048);
        // Declared before `full`, so the device is still there when the scoped replacement is
        // undone.
        NoRoomDevice noRoom;
        std::optional<ScopedFileDevice> full;
        // The file goes where the bare name given to open() will be looked for: the small disk
        // when there is one, the temporary folder if not.
        const QString folder = disk.ok() ? disk.path() : dir.path();
        pvtest::writeBytes(QDir(folder).filePath("ENTRY.MDB"), file);
        pvtest::writeBytes(QDir(folder).filePath("ENTRY.MDB-journal"), leftJournal);
        if (disk.ok())
            disk.fill(300);
        else
            full.emplace(noRoom);

        DbError e;
        auto db = Database::open(QStringLiteral("ENTRY.MDB"), &e);
        QVERIFY2(db, qPrintable(e.text));
        // All the rows are there, counted by a connection of its own. The count of total = 7 being
        // 0 shows that in the crash case the part-written pages were put back, since the
        // interrupted update would have set it in every row it reached.
        QCOMPARE(countRows(), 14000);
        QCOMPARE(countRows(QStringLiteral("SELECT * FROM entry WHERE total = 7")), 0);
        // A journal that was played is used up and must be gone. For the ignored ones nothing is
        // asked about the file left behind.
        if (journal == "crash")
            QVERIFY(!QFile::exists(QDir(folder).filePath("ENTRY.MDB-journal")));
        // The save has to succeed with the disk nearly full, or with the file device refusing
        // every write, so it cannot depend on a temporary copy made through that device.
        QVERIFY(addEntry(*db, QStringLiteral("ZZ01"), 2025, 1) > 0);
        QCOMPARE(countRows(), 14001);
        QStringList files = QDir(folder).entryList(QDir::Files);
        QVERIFY2(files.filter(QStringLiteral("pvtmp")).isEmpty(), qPrintable(files.join(' ')));
    }

    // A save told as done survives a power cut: once the journal is deleted
    // (the commit), the folder is synced so that the deletion is on the disk.
    void commitSyncsTheFolder()
    {
        pvtest::TempDataDir dir;
        // The database is built and its connection closed before the shim is put in place, so the
        // journals deleted while creating the tables are not recorded.
        QVERIFY(makeEntryDb());
        pvtest::SqliteDiskShim disk;
        auto db = Database::open(QStringLiteral("ENTRY.MDB"), nullptr);
        QVERIFY(db);
        {
            Database::Transaction t(*db);
            QVERIFY(addEntry(*db, QStringLiteral("AB01"), 2024, 1) > 0);
            QVERIFY(t.commit());
        }
        QVERIFY(addEntry(*db, QStringLiteral("AB02"), 2024, 2) > 0); // a change on its own
        const QString journal = dir.file(QStringLiteral("ENTRY.MDB-journal"));
        // Two deletions for two commits: one for the explicit transaction, whose inner update does
        // not commit by itself, and one for the change made outside any transaction. Each must be
        // marked as followed by a sync.
        QCOMPARE(disk.deletes, QStringList({journal + " synced", journal + " synced"}));
    }

    // A sound SQLite file is still refused when it was not made by Database::create, and its bytes
    // stay as they were. Being readable by SQLite is not enough to be accepted.
    void foreignSqliteRefused()
    {
        pvtest::TempDataDir dir;
        const QString path = dir.file(QStringLiteral("OTHER.MDB"));
        sqlite3* raw = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
        sqlite3_exec(raw, "CREATE TABLE x (a); INSERT INTO x VALUES (1);", nullptr, nullptr,
                     nullptr);
        sqlite3_close(raw);
        const QByteArray before = pvtest::readBytes(path);
        DbError e;
        QVERIFY(!Database::open(QStringLiteral("OTHER.MDB"), &e));
        QCOMPARE(e.number, int(DbErr::UnrecognizedFormat));
        QCOMPARE(pvtest::readBytes(path), before);
    }

    void seek()
    {
        pvtest::TempDataDir dir;
        auto db = makeEntryDb();
        addEntry(*db, QStringLiteral("AB02"), 2024, 1);
        // In the period index the three rows stand as AB01/2024/1, AB01/2024/3 (this one) and
        // AB02/2024/1, which differs from the order they were added in. The moves below follow the
        // index.
        const qint64 k1 = addEntry(*db, QStringLiteral("AB01"), 2024, 3);
        addEntry(*db, QStringLiteral("AB01"), 2024, 1);
        auto rs = db->openTable(QStringLiteral("entry"), nullptr);
        QVERIFY(rs->setIndex(QStringLiteral("ENTRY"))); // index names without regard to case
        // A name that is not found leaves the index chosen before in use: the seek on the next
        // line still depends on it.
        QVERIFY(!rs->setIndex(QStringLiteral("nothere")));
        QVERIFY(rs->seek(QStringLiteral("="), {QStringLiteral("AB01"), 2024, 3}));
        QVERIFY(!rs->noMatch());
        QCOMPARE(rs->currentKey(), k1);
        QCOMPARE(rs->value(QStringLiteral("cleunik")).toLongLong(), k1);
        rs->moveNext(); // continues in index order
        QCOMPARE(rs->value(QStringLiteral("code")).toString(), QStringLiteral("AB02"));
        rs->moveNext();
        QVERIFY(rs->eof());

        // A seek that finds nothing does not stay on the previous row. There is no current record
        // afterwards, so an edit cannot fall on a row the caller did not ask for.
        QVERIFY(!rs->seek(QStringLiteral("="), {QStringLiteral("AB01"), 2024, 2}));
        QVERIFY(rs->noMatch());
        QVERIFY(rs->eof());
        QVERIFY(!rs->hasCurrent());
        DbError e;
        QVERIFY(!rs->edit(&e));
        QCOMPARE(e.text, QStringLiteral("Aucun enregistrement en cours."));

        // Keys as texts are converted to the field types; a leading part works.
        QVERIFY(rs->seek(QStringLiteral("="), {QStringLiteral("ab01"), QStringLiteral("2024")}));
        QCOMPARE(rs->value(QStringLiteral("mois")).toInt(), 1);
        // No row has month 2, so >= stops on the next one in the index, month 3. The seek with "x"
        // after it finds nothing, as that text cannot be made into a year.
        QVERIFY(rs->seek(QStringLiteral(">="), {QStringLiteral("AB01"), 2024, 2}));
        QCOMPARE(rs->currentKey(), k1);
        QVERIFY(!rs->seek(QStringLiteral("="), {QStringLiteral("AB01"), QStringLiteral("x")}));

        QVERIFY(rs->setIndex(QStringLiteral("icleunik")));
        QVERIFY(rs->seek(QStringLiteral("="), {k1}));
        QCOMPARE(rs->value(QStringLiteral("mois")).toInt(), 3);
    }

    void navigation()
    {
        pvtest::TempDataDir dir;
        auto db = makeEntryDb();
        auto rs = db->openTable(QStringLiteral("entry"), nullptr);
        // An empty set is at its end and before its start at the same time.
        QVERIFY(rs->eof());
        QVERIFY(rs->bof());
        QCOMPARE(rs->recordCount(), 0);
        for (int m = 1; m <= 3; ++m)
            addEntry(*db, QStringLiteral("AB01"), 2024, m);
        // The rows were added through other record sets, so this one is asked to read the table
        // again before it is counted.
        QVERIFY(rs->requery());
        QCOMPARE(rs->recordCount(), 3);
        QCOMPARE(rs->value(2).toInt(), 1); // positions follow creation order
        QCOMPARE(rs->fieldName(7), QStringLiteral("cleunik"));
        QCOMPARE(rs->value(QStringLiteral("MOIS")).toInt(), 1);
        rs->moveLast();
        QCOMPARE(rs->value(QStringLiteral("mois")).toInt(), 3);
        rs->moveNext();
        QVERIFY(rs->eof());
        // The places beyond the two ends are real positions: one step back from the end gives the
        // last row, and one step forward from before the start gives the first.
        rs->movePrevious();
        QCOMPARE(rs->value(QStringLiteral("mois")).toInt(), 3);
        rs->moveFirst();
        rs->movePrevious();
        QVERIFY(rs->bof());
        QVERIFY(!rs->hasCurrent());
        rs->moveNext();
        QCOMPARE(rs->value(QStringLiteral("mois")).toInt(), 1);
        // The clone has a position of its own, so it is placed by the key of the row the original
        // is on.
        auto c = rs->clone();
        QCOMPARE(c->recordCount(), 3);
        QVERIFY(c->moveToKey(rs->currentKey()));
        QCOMPARE(c->value(QStringLiteral("mois")).toInt(), 1);
    }

    void deleteWhileWalking()
    {
        pvtest::TempDataDir dir;
        auto db = makeEntryDb();
        for (int m = 1; m <= 5; ++m)
            addEntry(*db, QStringLiteral("AB01"), 2024, m);
        auto rs = db->openQuery(QStringLiteral("SELECT * FROM entry WHERE mois >= 2 ORDER BY mois"),
                                {}, nullptr);
        QCOMPARE(rs->recordCount(), 4);
        int moved = 0;
        while (!rs->eof()) {
            // After a deletion there is no current record, but the place is kept: moveNext() goes
            // on to the row that followed. Four rows must therefore take four turns, neither
            // skipping one nor ending early.
            QVERIFY(rs->deleteCurrent());
            QVERIFY(!rs->hasCurrent());
            ++moved;
            rs->moveNext();
        }
        QCOMPARE(moved, 4);
        QCOMPARE(rs->recordCount(), 0);
        DbError e;
        QVERIFY(!rs->deleteCurrent(&e));
        QCOMPARE(e.number, int(DbErr::NoCurrentRecord));
        // The row of month 1 was outside the condition and must survive.
        QCOMPARE(countRows(), 1);
    }

    void keysAssignedAndNeverReused()
    {
        pvtest::TempDataDir dir;
        auto db = makeEntryDb();
        auto rs = db->openTable(QStringLiteral("entry"), nullptr);
        rs->addNew();
        rs->setValue(QStringLiteral("code"), QStringLiteral("AB01"));
        // The key is given at the update, not at addNew(), so it cannot be read from the pending
        // row.
        QVERIFY(rs->value(QStringLiteral("cleunik")).isNull());
        QVERIFY(rs->update());
        const qint64 first = rs->lastModified();
        QVERIFY(first > 0);
        // After the update the record set stands on the row just added, with its assigned key
        // readable.
        QCOMPARE(rs->currentKey(), first);
        QCOMPARE(rs->value(QStringLiteral("cleunik")).toLongLong(), first);
        QCOMPARE(rs->value(QStringLiteral("code")).toString(), QStringLiteral("AB01"));
        // After the last row is deleted its key is not given again: journal
        // lines keep pointing at the receipt that was deleted.
        QVERIFY(rs->deleteCurrent());
        // The table is empty again at this point. A key computed as the highest present plus one
        // would start over and repeat `first`.
        const qint64 second = addEntry(*db, QStringLiteral("AB02"), 2024, 1);
        QVERIFY(second > first);
        // A key given explicitly (archived entries keep theirs) is stored as is.
        rs->addNew();
        QVERIFY(rs->setValue(QStringLiteral("cleunik"), 500));
        QVERIFY(rs->update());
        QCOMPARE(rs->lastModified(), 500);
        rs->addNew();
        rs->setValue(QStringLiteral("cleunik"), 500);
        // The refused row remains pending, so it is cancelled before going on. Two rows are left
        // in the end: AB02 and the one given key 500, as the first had been deleted.
        DbError e;
        QVERIFY(!rs->update(&e));
        QCOMPARE(e.number, int(DbErr::DuplicateKey));
        rs->cancelUpdate();
        QCOMPARE(countRows(), 2);
    }

    void updateWithoutAddNew()
    {
        pvtest::TempDataDir dir;
        auto db = makeEntryDb();
        auto rs = db->openTable(QStringLiteral("entry"), nullptr);
        DbError e;
        // With no row begun by addNew() or edit() there is nothing to write, and an assignment is
        // refused for the same reason.
        QVERIFY(!rs->update(&e));
        QCOMPARE(e.number, int(DbErr::UpdateWithoutAddNew));
        QVERIFY(!rs->setValue(QStringLiteral("code"), QStringLiteral("AB01"), &e));
    }

    void requiredIndexRefusesNull()
    {
        pvtest::TempDataDir dir;
        auto db = makeEntryDb();
        DbError e;
        QVERIFY(db->createIndex(
            QStringLiteral("entry"),
            {QStringLiteral("ireq"), {QStringLiteral("comment")}, false, false, true}, &e));
        // The list follows the order of creation: period index, key index, then the one just
        // added. Reading the definitions back whole shows that the flags are kept in the file.
        const QList<IndexDef> idx = db->indexes(QStringLiteral("entry"));
        QCOMPARE(idx.size(), 3);
        QCOMPARE(
            idx[1],
            (IndexDef{QStringLiteral("Icleunik"), {QStringLiteral("cleunik")}, true, true, true}));
        QCOMPARE(idx[2].required, true);
        auto rs = db->openTable(QStringLiteral("entry"), nullptr);
        // `comment` is deliberately not assigned. It is allowed to be null by the field itself, so
        // the refusal comes from the index alone, and no part of the row is stored.
        rs->addNew();
        rs->setValue(QStringLiteral("code"), QStringLiteral("AB01"));
        QVERIFY(!rs->update(&e));
        QCOMPARE(e.text, QStringLiteral("Un index ne peut pas contenir de valeur vide (Null)."));
        QCOMPARE(e.number, 3058);
        QCOMPARE(countRows(), 0);
    }

    void transactions()
    {
        pvtest::TempDataDir dir;
        auto db = makeEntryDb();
        {
            // A transaction that goes out of scope without commit() is undone. The count after the
            // block is taken by another connection and so shows the state of the file.
            Database::Transaction tr(*db);
            QVERIFY(tr.isActive());
            for (int m = 1; m <= 3; ++m)
                QVERIFY(addEntry(*db, QStringLiteral("AB01"), 2024, m) > 0);
        } // not committed
        QCOMPARE(countRows(), 0);
        {
            Database::Transaction tr(*db);
            addEntry(*db, QStringLiteral("AB01"), 2024, 1);
            {
                // A transaction inside another covers only its own part: its end without commit
                // undoes month 2, while months 1 and 3 belong to the outer one and are kept by its
                // commit.
                Database::Transaction inner(*db);
                addEntry(*db, QStringLiteral("AB01"), 2024, 2);
            } // inner part undone, outer goes on
            addEntry(*db, QStringLiteral("AB01"), 2024, 3);
            QVERIFY(tr.commit());
        }
        QCOMPARE(countRows(), 2);
        QCOMPARE(countRows(QStringLiteral("SELECT * FROM entry WHERE mois = 2")), 0);
    }

    // Walks in every direction, from every place, give the order SQLite gives,
    // also when another connection's writes make the cursor let go at each row.
    void walks_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QVariantList>("params");
        // Rows are compared by this key and not by rowid, because tied rows may come in either
        // order from two different queries. The key is equal for ties, so both orders are
        // accepted.
        QTest::addColumn<QString>("key");   // sort key of a row, in SQLite's dialect
        QTest::addColumn<QString>("order"); // the same order for SQLite
        // Joining with a null gives null in SQL, so each null part is replaced by a dash. Codes
        // are lowered since they sort without regard to case: (ab01, 2024, 3) gives "ab01|2024|3"
        // and (null, 2023, 12) gives "-|2023|12".
        const QString period = "lower(ifnull(code, '-')) || '|' || ifnull(annee, '-') || '|' || "
                               "ifnull(mois, '-')";
        QTest::newRow("table by rowid") << "table" << QVariantList() << "rowid"
                                        << "rowid";
        QTest::newRow("table by its index")
            << "table:entry" << QVariantList() << period << "code, annee, mois";
        QTest::newRow("query without order") << "SELECT * FROM entry" << QVariantList() << "rowid"
                                             << "rowid";
        QTest::newRow("text with ties and nulls")
            << "SELECT * FROM entry ORDER BY code" << QVariantList() << "lower(ifnull(code, '-'))"
            << "code";
        QTest::newRow("descending") << "SELECT * FROM [entry] ORDER BY [code] DESC"
                                    << QVariantList() << "lower(ifnull(code, '-'))"
                                    << "code DESC";
        QTest::newRow("two fields with nulls")
            << "SELECT * FROM entry ORDER BY annee, mois" << QVariantList()
            << "ifnull(annee, '-') || '|' || ifnull(mois, '-')"
            << "annee, mois";
        QTest::newRow("two fields descending")
            << "SELECT * FROM entry ORDER BY annee DESC, mois DESC" << QVariantList()
            << "ifnull(annee, '-') || '|' || ifnull(mois, '-')"
            << "annee DESC, mois DESC";
        QTest::newRow("mixed directions")
            << "SELECT * FROM entry ORDER BY code, annee DESC" << QVariantList()
            << "lower(ifnull(code, '-')) || '|' || ifnull(annee, '-')"
            << "code, annee DESC";
        // The order is not by a stored field but by a computed value, so the walk cannot find its
        // place again by reading a column of the row.
        QTest::newRow("expression")
            << "SELECT * FROM entry ORDER BY montant * 2 DESC, code" << QVariantList()
            << "ifnull(montant * 2, '-') || '|' || lower(ifnull(code, '-'))"
            << "montant * 2 DESC, code";
        // The number stands for the second column of the result, which is `annee` in the order of
        // kEntryFields.
        QTest::newRow("result column number")
            << "SELECT * FROM entry ORDER BY 2" << QVariantList() << "ifnull(annee, '-')"
            << "annee";
        QTest::newRow("condition with a parameter")
            << "SELECT * FROM entry WHERE mois >= ? ORDER BY mois, code" << QVariantList{3}
            << "ifnull(mois, '-') || '|' || lower(ifnull(code, '-'))"
            << "mois, code";
        QTest::newRow("listed columns")
            << "SELECT [code], [mois] FROM entry WHERE [code] LIKE 'a%' ORDER BY mois DESC"
            << QVariantList() << "ifnull(mois, '-')"
            << "mois DESC";
    }
    void walks()
    {
        QFETCH(QString, source);
        QFETCH(QVariantList, params);
        QFETCH(QString, key);
        QFETCH(QString, order);
        pvtest::TempDataDir dir;
        auto db = makeWalkDb();
        QVERIFY(db);
        QString where;
        // The condition is cut out of the source so that the raw query selects the same rows. From
        // "... WHERE mois >= ? ORDER BY mois, code" it keeps "mois >= ?". Brackets may stay in it,
        // as SQLite accepts them around names.
        if (source.contains(QLatin1String(" WHERE ")))
            where = QStringLiteral(" WHERE ") + source.section(QLatin1String(" WHERE "), 1)
                                                    .section(QLatin1String(" ORDER BY"), 0, 0);
        const QStringList expected = rawColumn(
            QStringLiteral("SELECT %1 FROM entry%2 ORDER BY %3").arg(key, where, order), params);
        // A raw query that failed would give an empty list, and comparing that with an empty walk
        // would succeed. The smallest case has more than four rows.
        QVERIFY(expected.size() >= 4);
        // The key of a record is used as the rowid of its row, which lets the plain API compute
        // the sort key of exactly the row the walk stands on.
        auto keyOf = [&](qint64 rowid) {
            return rawColumn(
                       QStringLiteral("SELECT %1 FROM entry WHERE rowid = %2").arg(key).arg(rowid))
                .value(0);
        };
        auto rs = openWalk(*db, source, params);
        QVERIFY(rs);
        QCOMPARE(rs->recordCount(), expected.size());

        QList<qint64> forward;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            forward.append(rs->currentKey());
        QStringList keys;
        for (qint64 k : forward)
            keys.append(keyOf(k));
        QCOMPARE(keys, expected);
        // The sort keys alone would not show a tied row met twice while its twin was skipped; the
        // distinct record keys do.
        QCOMPARE(QSet<qint64>(forward.cbegin(), forward.cend()).size(), forward.size());

        // Keys are put in front, so a correct backward walk gives the same list as the forward
        // one, ties included.
        QList<qint64> backward;
        for (rs->moveLast(); !rs->bof(); rs->movePrevious())
            backward.prepend(rs->currentKey());
        QCOMPARE(backward, forward);

        // Back one and forward one from every row.
        int at = 0;
        // From the first row one step back leads before the start, where there is no key to
        // compare, and one step forward must return to the first row. From any other row, back and
        // forward must end where it began.
        for (rs->moveFirst(); !rs->eof(); rs->moveNext(), ++at) {
            rs->movePrevious();
            QCOMPARE(rs->bof(), at == 0);
            if (at > 0)
                QCOMPARE(rs->currentKey(), forward[at - 1]);
            rs->moveNext();
            QCOMPARE(rs->currentKey(), forward[at]);
        }

        QList<qint64> disturbed;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            disturbed.append(rs->currentKey());
            // The file changes between every two moves, so the cursor cannot simply stay open: the
            // place has to be found again from the current row, ties and nulls included.
            QVERIFY(writeElsewhere());
        }
        QCOMPARE(disturbed, forward);
        disturbed.clear();
        for (rs->moveLast(); !rs->bof(); rs->movePrevious()) {
            disturbed.prepend(rs->currentKey());
            QVERIFY(writeElsewhere());
        }
        QCOMPARE(disturbed, forward);
    }

    // A walk holds no lock another connection would wait for, and sees what
    // that connection changed ahead of it.
    void walkLetsWritersIn()
    {
        pvtest::TempDataDir dir;
        auto db = makeEntryDb();
        QList<qint64> keys;
        // The months run from 1 to 6, so keys[3] is the row of month 4 and keys[4] that of month
        // 5.
        for (int m = 1; m <= 6; ++m)
            keys.append(addEntry(*db, QStringLiteral("AB01"), 2024, m));
        auto reader = Database::open(QStringLiteral("ENTRY.MDB"), nullptr);
        auto rs =
            reader->openQuery(QStringLiteral("SELECT * FROM entry ORDER BY mois"), {}, nullptr);
        rs->moveNext();
        rs->moveNext();
        QCOMPARE(rs->value(QStringLiteral("mois")).toInt(), 3);
        // The reader deletes the row it stands on, month 3, and keeps its place there. The
        // writer's transaction then starts while this record set is still open.
        QVERIFY(rs->deleteCurrent());
        QElapsedTimer timer;
        timer.start();
        {
            Database::Transaction tr(*db);
            auto w = db->openTable(QStringLiteral("entry"), nullptr);
            // Both changes lie ahead of the reader: the next row is removed and the one after it
            // edited. The reader must see the file as it now is, not rows fetched earlier.
            QVERIFY(w->moveToKey(keys[3]));
            QVERIFY(w->deleteCurrent());
            QVERIFY(w->moveToKey(keys[4]));
            QVERIFY(w->edit());
            QVERIFY(w->setValue(QStringLiteral("comment"), QStringLiteral("vu")));
            QVERIFY(w->update());
            DbError e;
            QVERIFY2(tr.commit(&e), qPrintable(e.text));
        }
        QVERIFY(timer.elapsed() < 2000); // not after the busy timeout
        rs->moveNext();                  // from the deleted row's place: 4 was deleted meanwhile
        QCOMPARE(rs->value(QStringLiteral("mois")).toInt(), 5);
        QCOMPARE(rs->value(QStringLiteral("comment")).toString(), QStringLiteral("vu"));
        // Months 3 and 4 are both gone, so the row before 5 is month 2.
        rs->movePrevious();
        QCOMPARE(rs->value(QStringLiteral("mois")).toInt(), 2);
    }

    // In one pass, a row is met once: moving it in the order or adding rows
    // (through this record set or another) does not bring it back.
    void passMeetsEachRowOnce_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("field"); // raised by 20 at each row
        QTest::addColumn<bool>("addElsewhere");
        // Here month 1 becomes 21 and moves behind the others, still ahead of the walk. Without
        // care the pass would meet it again, raise it again, and not end.
        QTest::newRow("query ordered by the edited field") << "SELECT * FROM entry ORDER BY mois"
                                                           << "mois" << false;
        QTest::newRow("descending, edited downwards") << "SELECT * FROM entry ORDER BY annee DESC"
                                                      << "annee" << false;
        QTest::newRow("table by the index of the edited field") << "table:entry"
                                                                << "annee" << false;
        QTest::newRow("table by rowid, copies added") << "table"
                                                      << "" << true;
        QTest::newRow("index walk, copies added") << "table:entry"
                                                  << "" << true;
    }
    void passMeetsEachRowOnce()
    {
        QFETCH(QString, source);
        QFETCH(QString, field);
        QFETCH(bool, addElsewhere);
        pvtest::TempDataDir dir;
        auto db = makeEntryDb();
        // Codes run against the dates: m = 1 gives AB05 of 2021 and m = 5 gives AB01 of 2025. A
        // walk by the period index thus goes the opposite way from one by year or month.
        for (int m = 1; m <= 5; ++m)
            addEntry(*db, QStringLiteral("AB0%1").arg(6 - m), 2020 + m, m);
        auto rs = openWalk(*db, source, {});
        auto copies = db->openTable(QStringLiteral("entry"), nullptr);
        // The edited row has to move ahead of the walk to test anything. In a descending order
        // that means lower values: 2025 becomes 2005, after all the others.
        const int step = source.contains(QLatin1String("DESC")) ? -20 : 20;
        QSet<qint64> met;
        int visits = 0;
        // The limit on visits turns an endless walk into a failed comparison instead of a test
        // that hangs.
        for (rs->moveFirst(); !rs->eof() && visits < 20; rs->moveNext(), ++visits) {
            met.insert(rs->currentKey());
            if (!field.isEmpty()) {
                QVERIFY(rs->edit());
                QVERIFY(rs->setValue(field, rs->value(field).toInt() + step));
                QVERIFY(rs->update());
            }
            if (addElsewhere) {
                // Each copy has the same code, year and month as the current row. By rowid it
                // comes at the end of the table, and by the index right beside the row it was made
                // from; in both it lies ahead of the walk.
                QVERIFY(copies->addNew());
                for (const char* f : {"code", "annee", "mois"})
                    copies->setValue(QLatin1String(f), rs->value(QLatin1String(f)));
                QVERIFY(copies->update());
            }
        }
        QCOMPARE(visits, 5);
        QCOMPARE(met.size(), 5);
        // The next pass sees every row where it now is.
        QCOMPARE(rs->recordCount(), addElsewhere ? 10 : 5);
        int again = 0;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            ++again;
        QCOMPARE(again, addElsewhere ? 10 : 5);
    }

    // The count follows the changes made through the record set, which may
    // take a row out of its condition or add one outside it.
    void countFollowsOwnChanges()
    {
        pvtest::TempDataDir dir;
        auto db = makeEntryDb();
        for (int m = 1; m <= 4; ++m)
            addEntry(*db, QStringLiteral("AB01"), 2024, m);
        const QString sql = QStringLiteral("SELECT * FROM entry WHERE annee = 2024");
        auto rs = db->openQuery(sql, {}, nullptr);
        // Recounts the same query through a new connection, so the count kept by the record set is
        // compared with the file after every change.
        auto fresh = [&] { return countRows(sql); };
        QCOMPARE(rs->recordCount(), 4);
        QVERIFY(rs->edit());
        rs->setValue(QStringLiteral("annee"), 2023);
        QVERIFY(rs->update());
        QCOMPARE(rs->recordCount(), fresh());
        const qint64 outside = rs->currentKey();
        // Adding a row of 2024 brings the count from 3 back to 4. The row of 2000 is stored but
        // outside the condition, so the count must stay at 4 although an addition succeeded.
        for (int year : {2024, 2000}) {
            QVERIFY(rs->addNew());
            rs->setValue(QStringLiteral("code"), QStringLiteral("AB02"));
            rs->setValue(QStringLiteral("annee"), year);
            QVERIFY(rs->update());
            QCOMPARE(rs->recordCount(), fresh());
        }
        // The last row added is the one of 2000; keys follow one another, so the one before it is
        // the row of 2024. Deleting that brings the count to 3.
        QVERIFY(rs->moveToKey(rs->lastModified() - 1));
        QVERIFY(rs->deleteCurrent());
        QCOMPARE(rs->recordCount(), fresh());
        QCOMPARE(rs->recordCount(), 3);
        // Bookmarks of rows outside the condition, or deleted, are not in the set.
        QVERIFY(!rs->moveToKey(outside));
        QVERIFY(!rs->moveToKey(rs->lastModified()));
        // A move to a key that is not in the set leaves no current record, so the caller cannot go
        // on with the former row by mistake.
        QVERIFY(!rs->hasCurrent());
    }

    // A text after the statement would have been dropped unseen.
    void oneStatementOnly_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("delete after a select")
            << "SELECT * FROM entry WHERE 1; DELETE FROM entry" << false;
        QTest::newRow("two selects") << "SELECT * FROM entry; SELECT code FROM entry" << false;
        QTest::newRow("words after the semicolon") << "SELECT * FROM entry; rien" << false;
        QTest::newRow("after a computed select")
            << "SELECT count(*) FROM entry; DELETE FROM entry" << false;
        // What may follow the semicolon is nothing or a comment. A semicolon inside a constant is
        // part of the text and ends nothing.
        QTest::newRow("final semicolon") << "SELECT * FROM entry;" << true;
        QTest::newRow("semicolon then comment") << "SELECT * FROM entry; -- fin" << true;
        QTest::newRow("semicolon in a constant")
            << "SELECT * FROM entry WHERE comment <> ';DELETE'" << true;
    }
    void oneStatementOnly()
    {
        QFETCH(QString, sql);
        QFETCH(bool, accepted);
        pvtest::TempDataDir dir;
        auto db = makeEntryDb();
        addEntry(*db, QStringLiteral("AB01"), 2024, 1);
        DbError e;
        auto rs = db->openQuery(sql, {}, &e);
        // The refusal comes when the query is opened: no record set is returned, so the first
        // statement is not run alone either.
        QCOMPARE(bool(rs), accepted);
        if (!accepted) {
            QCOMPARE(e.number, int(DbErr::TextAfterStatement));
            QCOMPARE(e.text, QStringLiteral("Des caractères suivent la fin de l'instruction SQL."));
        } else {
            QCOMPARE(rs->recordCount(), 1);
        }
        // Holds for all cases: where a DELETE follows the first statement, the row is still there.
        QCOMPARE(countRows(), 1);
    }

    void twoConnections()
    {
        pvtest::TempDataDir dir;
        auto writer = makeEntryDb();
        addEntry(*writer, QStringLiteral("AB01"), 2024, 1);
        auto reader = Database::open(QStringLiteral("ENTRY.MDB"), nullptr);
        QVERIFY(reader);
        auto view = reader->openQuery(QStringLiteral("SELECT * FROM entry"), {}, nullptr);
        QCOMPARE(view->recordCount(), 1);
        // One window holds its record set while another writes, with and
        // without a transaction.
        QVERIFY(addEntry(*writer, QStringLiteral("AB02"), 2024, 1) > 0);
        {
            Database::Transaction tr(*writer);
            QVERIFY(addEntry(*writer, QStringLiteral("AB03"), 2024, 1) > 0);
            // A query opened while the writer's transaction is under way neither fails nor waits.
            // It shows AB01 and AB02 but not the uncommitted AB03.
            auto during = reader->openQuery(QStringLiteral("SELECT * FROM entry"), {}, nullptr);
            QCOMPARE(during->recordCount(), 2); // not yet committed
            QVERIFY(tr.commit());
        }
        // A record set keeps its count when another connection adds rows. Only requery() takes
        // them in, here two at once.
        QCOMPARE(view->recordCount(), 1);
        QVERIFY(view->requery());
        QCOMPARE(view->recordCount(), 3);
        // The reader edits a row the writer still shows.
        QVERIFY(view->edit());
        QVERIFY(view->setValue(QStringLiteral("mois"), 12));
        QVERIFY(view->update());
        auto check =
            writer->openQuery(QStringLiteral("SELECT * FROM entry WHERE mois = 12"), {}, nullptr);
        QCOMPARE(check->recordCount(), 1);
    }

    // A file joined to another: one transaction writes into both and commits
    // both or neither; its tables are reached by name, this file's first.
    void joinedFileCommitsWithThisOne()
    {
        pvtest::TempDataDir dir;
        auto db = makeEntryDb();
        QVERIFY(db);
        QVERIFY(makeNotesDb());
        DbError e;
        QVERIFY2(db->attach(QStringLiteral("NOTES.MDB"), &e), qPrintable(e.text));
        QCOMPARE(db->fields(QStringLiteral("Note")).size(), 3);
        QCOMPARE(db->indexes(QStringLiteral("note")).size(), 2);
        QVERIFY(db->indexes(QStringLiteral("note")).at(1).required);
        // A name both files hold is this file's.
        QCOMPARE(db->fields(QStringLiteral("entry")).size(), kEntryFields.size());
        // hasTable() answers for this file alone, while fields() and indexes() also reach the
        // joined one.
        QVERIFY(!db->hasTable(QStringLiteral("note")));
        {
            Database::Transaction tr(*db);
            QVERIFY(addEntry(*db, QStringLiteral("AB01"), 2024, 1) > 0);
            QVERIFY(addNote(*db, QStringLiteral("écrite avec"), &e) > 0);
        } // rolled back: neither
        QCOMPARE(countRows(), 0);
        QCOMPARE(noteCount(), 0);
        {
            Database::Transaction tr(*db);
            QVERIFY(addEntry(*db, QStringLiteral("AB01"), 2024, 1) > 0);
            // The null text is refused by the required index of the other file after the entry was
            // already accepted in this one. Leaving the block without a commit must take back the
            // entry too.
            QVERIFY(addNote(*db, QString(), &e) < 0); // the joined file refuses the row
            QCOMPARE(e.number, 3058);
        }
        QCOMPARE(countRows(), 0);
        // A reader of the joined file on another connection holds no lock
        // the commit would wait for.
        auto other = Database::open(QStringLiteral("NOTES.MDB"), nullptr);
        QVERIFY(addNoteOn(*other, QStringLiteral("avant")) > 0);
        // This record set stays open on a row during the commit below. The time limit
        // distinguishes a commit that goes straight through from one that waits for the reader.
        auto reading = other->openQuery(QStringLiteral("SELECT * FROM note"), {}, nullptr);
        QVERIFY(!reading->eof());
        QElapsedTimer timer;
        timer.start();
        {
            Database::Transaction tr(*db);
            QVERIFY(addEntry(*db, QStringLiteral("AB01"), 2024, 2) > 0);
            QVERIFY(addNote(*db, QStringLiteral("ensemble"), &e) > 0);
            QVERIFY2(tr.commit(&e), qPrintable(e.text));
        }
        QVERIFY(timer.elapsed() < 2000);
        QCOMPARE(countRows(), 1);
        // One note was written by the other connection and one by the joint transaction; those of
        // the two undone blocks must not appear.
        QCOMPARE(noteCount(), 2);
        QVERIFY(reading->requery());
        QCOMPARE(reading->recordCount(), 2);
        // Both files keep their rollback journal: the commit spans them.
        for (const char* file : {"ENTRY.MDB-journal", "NOTES.MDB-journal"})
            QVERIFY(!QFile::exists(dir.file(QLatin1String(file))));
    }

    void joinRefused_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<int>("error");
        QTest::newRow("missing") << "missing" << int(DbErr::FileNotFound);
        QTest::newRow("not ours") << "foreign" << int(DbErr::UnrecognizedFormat);
        QTest::newRow("read-only") << "readonly" << int(DbErr::ReadOnly);
        QTest::newRow("itself") << "itself" << int(DbErr::NotSupported);
        QTest::newRow("in a transaction") << "transaction" << int(DbErr::NotSupported);
    }
    void joinRefused()
    {
        QFETCH(QString, situation);
        QFETCH(int, error);
        pvtest::TempDataDir dir;
        auto db = makeEntryDb();
        QVERIFY(makeNotesDb());
        QString name = QStringLiteral("NOTES.MDB");
        const QString path = dir.file(name);
        // Optional, because only one case needs it, and it has to outlast the branch that starts
        // it: the transaction must be open when attach() is called and ended before the row is
        // added further down.
        std::optional<Database::Transaction> tr;
        if (situation == u"missing") {
            name = QStringLiteral("ABSENT.MDB");
        } else if (situation == u"foreign") {
            // Replaces the file by a SQLite database that has a table of the right name but was
            // not made by Database::create, so the name of the table cannot be what decides.
            QFile::remove(path);
            sqlite3* raw = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
            sqlite3_exec(raw, "CREATE TABLE note (a)", nullptr, nullptr, nullptr);
            sqlite3_close(raw);
        } else if (situation == u"readonly") {
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser));
        } else if (situation == u"itself") {
            name = QStringLiteral("ENTRY.MDB");
        } else {
            tr.emplace(*db);
        }
        // Taken after the situation is set up, so any byte changed by the refused attach() shows
        // in the second reading.
        const QByteArray before = pvtest::readBytes(dir.file(name));
        DbError e;
        QVERIFY(!db->attach(name, &e));
        QCOMPARE(e.number, error);
        tr.reset();
        QCOMPARE(pvtest::readBytes(dir.file(name)), before);
        // This file goes on as before, the joined one unreached.
        QVERIFY(addEntry(*db, QStringLiteral("AB01"), 2024, 1) > 0);
        // A refused file must not be left half joined: `note` stays unknown, even in the case
        // where the file itself is in order.
        QVERIFY(!db->openTable(QStringLiteral("note"), &e));
        QCOMPARE(e.number, int(DbErr::TableNotFound));
    }

    void schemaReadBack()
    {
        pvtest::TempDataDir dir;
        auto db = makeEntryDb();
        // The definitions read from the file must equal those given: names, types, sizes and the
        // key mark. The checks below use other cases of the same names and must find them taken.
        QCOMPARE(db->fields(QStringLiteral("ENTRY")), kEntryFields);
        QCOMPARE(db->tableNames(), QStringList{QStringLiteral("entry")});
        DbError e;
        QVERIFY(!db->createTable(QStringLiteral("Entry"), kEntryFields, &e));
        QCOMPARE(e.number, int(DbErr::TableExists));
        QVERIFY(!db->appendField(QStringLiteral("entry"),
                                 {QStringLiteral("CODE"), FieldType::Text, 4}, &e));
        QCOMPARE(e.number, int(DbErr::FieldExists));
    }

    void appendKeyToTableWithRows()
    {
        pvtest::TempDataDir dir;
        QVERIFY(Database::create(QStringLiteral("OLD.MDB"), nullptr));
        auto db = Database::open(QStringLiteral("OLD.MDB"), nullptr);
        // All the fields but the last, `cleunik`, so the table starts without a key field and
        // receives it once it has rows.
        QList<FieldDef> base = kEntryFields.mid(0, 7);
        QVERIFY(db->createTable(QStringLiteral("entry"), base, nullptr));
        QVERIFY(db->createIndex(
            QStringLiteral("entry"),
            {QStringLiteral("entry"), {QStringLiteral("code"), QStringLiteral("annee")}}, nullptr));
        auto rs = db->openTable(QStringLiteral("entry"), nullptr);
        // The codes are added out of order on purpose. Keys given along the index on `code` would
        // sort the rows AB01, AB02, AB03, while the test expects the order in which they were
        // added.
        for (const char* code : {"AB03", "AB01", "AB02"}) {
            rs->addNew();
            rs->setValue(QStringLiteral("code"), QLatin1String(code));
            rs->setValue(QStringLiteral("montant"), 10.5);
            QVERIFY(rs->update());
        }
        DbError e;
        QVERIFY2(db->appendField(QStringLiteral("entry"), kEntryFields[7], &e), qPrintable(e.text));
        QCOMPARE(db->fields(QStringLiteral("entry")), kEntryFields);
        // The index made before the change is still there, and adding the field has not made one
        // for the key.
        QCOMPARE(db->indexes(QStringLiteral("entry")).size(), 1);
        auto q = db->openQuery(QStringLiteral("SELECT * FROM entry ORDER BY cleunik"), {}, nullptr);
        QStringList order;
        QSet<qint64> keys;
        for (; !q->eof(); q->moveNext()) {
            order.append(q->value(QStringLiteral("code")).toString());
            keys.insert(q->value(QStringLiteral("cleunik")).toLongLong());
            QCOMPARE(q->value(QStringLiteral("montant")).toFloat(), 10.5f);
        }
        QCOMPARE(order, (QStringList{"AB03", "AB01", "AB02"}));
        QCOMPARE(keys.size(), 3);
        // Every old row must get a real key: three distinct values, none of them the 0 that a
        // plain default would leave.
        QVERIFY(!keys.contains(0));
    }

    // Putting fields back in place rewrites the table: the key of a deleted
    // last row must still not be given again.
    // A walk cut short by a damaged page says so: the rows seen are not all
    // of them, and a total made of them would be false.
    void damagedPageEndsTheWalkWithAnError()
    {
        pvtest::TempDataDir dir;
        {
            auto db = makeEntryDb();
            QVERIFY(db && addCommentedEntries(*db, 3000));
        }
        {
            // A first pass over the sound file shows that all 3000 rows can be read and that
            // readFailed() stays false at an ordinary end, so the result after the damage is due
            // to the damage.
            auto db = Database::open(QStringLiteral("ENTRY.MDB"), nullptr);
            auto rs = db->openQuery(QStringLiteral("SELECT * FROM entry"), {}, nullptr);
            int rows = 0;
            for (rs->moveFirst(); !rs->eof(); rs->moveNext())
                ++rows;
            QCOMPARE(rows, 3000);
            QVERIFY(!rs->readFailed());
        }
        // Both connections are closed by now, so the bytes are changed under nobody, and the next
        // one reads the file afresh.
        QVERIFY(pvtest::DamageLastLeaf(dir.file("ENTRY.MDB"), "entry"));

        auto db = Database::open(QStringLiteral("ENTRY.MDB"), nullptr);
        // Opening still succeeds: the damaged page is only met when the walk gets to it.
        QVERIFY(db);
        // Every row is of 2024, so the condition leaves none out, and a count under 3000 can only
        // come from the rows that could not be read.
        auto rs =
            db->openQuery(QStringLiteral("SELECT * FROM entry WHERE annee = ?"), {2024}, nullptr);
        QVERIFY(rs);
        int rows = 0;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            ++rows;
        // For the loop, the end by damage looks like any other end: eof() turns true. Code that
        // adds up rows must ask readFailed() after the walk to know whether it saw them all.
        QVERIFY(rows < 3000);
        DbError e;
        QVERIFY(rs->readFailed(&e));
        QCOMPARE(e.number, int(DbErr::Corrupt));
        // Met once, the damage is known: nothing more is written into the file.
        QCOMPARE(addEntry(*db, QStringLiteral("ZZ01"), 2025, 1), qint64(-1));
        // A new walk that fails again says so again.
        rs->moveFirst();
        while (!rs->eof())
            rs->moveNext();
        QVERIFY(rs->readFailed());
    }

    // A file found damaged by the check of its pages takes no more writes,
    // whichever way they come: a transaction, a change on its own, another
    // connection, a connection of its own as archiving opens. What it still
    // holds can be read. A sound file put back under its name takes them again.
    void damagedFileTakesNoWrite()
    {
        pvtest::TempDataDir dir;
        const QString path = dir.file(QStringLiteral("ENTRY.MDB"));
        {
            auto db = makeEntryDb();
            QVERIFY(db && addCommentedEntries(*db, 3000));
            DbError e;
            QVERIFY2(db->checkPages(&e), qPrintable(e.text));
            QVERIFY(!db->isKnownDamaged());
        }
        // The sound bytes are kept to be put back at the end, the damaged ones to show that none
        // of the refused writes changed the file.
        const QByteArray sound = pvtest::readBytes(path);
        QVERIFY(pvtest::DamageLastLeaf(path, "entry"));
        const QByteArray damaged = pvtest::readBytes(path);
        {
            auto db = Database::open(QStringLiteral("ENTRY.MDB"), nullptr);
            QVERIFY(db);
            DbError e;
            QVERIFY(!db->checkPages(&e));
            QCOMPARE(e.number, int(DbErr::Corrupt));
            QVERIFY2(e.text.contains(QStringLiteral("ENTRY.MDB")) &&
                         e.text.contains(QStringLiteral("endommagée")) &&
                         e.text.contains(QStringLiteral("sauvegarde")),
                     qPrintable(e.text));
            QVERIFY(db->isKnownDamaged());
            {
                Database::Transaction t(*db);
                // The transaction object exists but never began. The reason is kept in
                // beginError(), as a constructor has no result to return.
                QVERIFY(!t.isActive());
                QCOMPARE(t.beginError().number, int(DbErr::Corrupt));
            }
            QCOMPARE(addEntry(*db, QStringLiteral("ZZ01"), 2025, 1), qint64(-1));
            // This connection has not checked the pages itself, yet its write must be refused:
            // what one connection found out holds for the file and not only for the object that
            // found it.
            auto other = Database::open(QStringLiteral("ENTRY.MDB"), nullptr);
            QVERIFY(other);
            QCOMPARE(addEntry(*other, QStringLiteral("ZZ02"), 2025, 1), qint64(-1));
            QString reason;
            // Goes below the Database class, with a plain SQLite handle opened for writing. The
            // DELETE must be refused there as well, so the refusal cannot rest on checks made in
            // Database alone.
            const SqliteDb own = OpenSqlite(path, SQLITE_OPEN_READWRITE, &reason);
            QVERIFY(own);
            QVERIFY(!ExecSqlite(own.get(), QStringLiteral("DELETE FROM entry"), &reason));
            QVERIFY2(reason.contains(QStringLiteral("endommagé")), qPrintable(reason));
            // Reading goes on where the pages are intact. The first 100 keys lie at the start of
            // the table, away from its last leaf, which is the damaged one.
            QCOMPARE(countRows(QStringLiteral("SELECT * FROM entry WHERE cleunik <= 100")), 100);
        }
        QCOMPARE(pvtest::readBytes(path), damaged);

        pvtest::writeBytes(path + QStringLiteral(".sauve"), sound);
        // The sound copy is written under another name and then renamed over the damaged file, so
        // the path leads to a different file afterwards. The knowledge of the damage must not
        // stick to the name.
        QVERIFY(std::rename(QFile::encodeName(path + QStringLiteral(".sauve")).constData(),
                            QFile::encodeName(path).constData()) == 0);
        auto db = Database::open(QStringLiteral("ENTRY.MDB"), nullptr);
        QVERIFY(!db->isKnownDamaged());
        QVERIFY(addEntry(*db, QStringLiteral("ZZ03"), 2025, 1) > 0);
    }

    void rebuildKeepsKeysGiven()
    {
        pvtest::TempDataDir dir;
        auto db = makeEntryDb();
        QVERIFY(db);
        qint64 last = 0;
        for (int m = 1; m <= 3; ++m)
            last = addEntry(*db, QStringLiteral("AB01"), 2024, m);
        {
            auto rs = db->openTable(QStringLiteral("entry"), nullptr);
            // Deletes the row with the highest key, so the table alone no longer shows that this
            // key was ever given.
            QVERIFY(rs->moveToKey(last));
            QVERIFY(rs->deleteCurrent());
        }
        DbError e;
        // The table is rebuilt with the same fields and one more at the end; the rows that remain
        // must be carried over.
        QVERIFY2(db->rebuildTable(QStringLiteral("entry"),
                                  QList<FieldDef>(kEntryFields)
                                      << FieldDef{QStringLiteral("extra"), FieldType::Text, 2},
                                  &e),
                 qPrintable(e.text));
        QCOMPARE(db->fields(QStringLiteral("entry")).size(), kEntryFields.size() + 1);
        QCOMPARE(countRows(), 2);
        // The remaining keys are 1 and 2, and the deleted one was 3. If the rebuild lost the
        // record of keys given, the next row would get 3 again and this comparison would fail.
        QVERIFY(addEntry(*db, QStringLiteral("AB02"), 2024, 1) > last);
    }
};

PV_TEST_MAIN(TestDatabase)
#include "tst_database.moc"
