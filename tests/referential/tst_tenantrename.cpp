/*
 * Checks that a tenant renamed in the tenancy file takes his rows in RECETTES.MDB and GESTION.MDB
 * along, and that file and databases change together or not at all. The helpers fill the data,
 * build the edited lines and read names back as sorted "code name" lists. A test then hands
 * SaveTenancies the new lines, the former ones and the renames, and compares file and tables with
 * what they should hold. Failures come from outside the code tested: a trigger that aborts a
 * write, a device with no room left, or a GESTION.MDB that is no database.
 */
#include "../receipts/RentCycleData.h"

#include "receipts/Generations.h"
#include "referential/MaintenanceRecords.h"
#include "referential/StandingOrders.h"
#include "referential/TenantRename.h"
#include "store/DiskFiles.h"
#include "store/ManagementDatabase.h"
#include "store/TextFile.h"

#include <sqlite3.h>

using namespace pv;
using rctest::RentCycleData;

namespace {

// DURAND Paul of A101 in every table that names him, and another DURAND
// Paul elsewhere, whom a rename of A101's must not touch.
void fill(const RentCycleData& data)
{
    // Two rent rows for A101 let the counts show a plural. A103 carries the same name, so a rename
    // that looked at the name alone would show there.
    data.addRentRows(
        {"A101|DURAND Paul|01|1997|3000|0|200|0", "A101|DURAND Paul|07|1997|3100|0|200|0",
         "A103|DURAND Paul|01|1995|1500|0|0|0", "A102|MARTIN Anne|01|1996|2000|0|0|0"});
    data.addJournalLines({"A101|1997|5|DURAND Paul|A|L|Prévision loyer|3000||0",
                          "A101|1997|5|DURAND Paul|P|L|Paiement loyer||3000|0",
                          "A103|1997|5|DURAND Paul|A|L|Prévision loyer|1500||0"});
    // The name goes in on 30 characters while the tests give it bare, so the lookup has to match
    // across the trailing blanks.
    data.rawInsert(QStringLiteral("recettes"),
                   {{"code", "A101"},
                    {"annee", 1997},
                    {"mois", 5},
                    {"occupant", Pad(QStringLiteral("DURAND Paul"), 30)},
                    {"loyer", 3000.0}});
}

// Names of `column` in `table`, "code name" sorted.
QStringList named(const RentCycleData& data, const char* table, const char* column)
{
    // Sorted, as the order of rows in a table is no part of what is tested. A name found twice
    // stays twice, so the list also checks how many rows there are. The names are trimmed: a test
    // that cares about the padding has to read the row itself.
    QStringList out;
    for (const QVariantMap& row : data.rows(QLatin1String(table)))
        out << row[QStringLiteral("code")].toString() + u' ' +
                   row[QLatin1String(column)].toString().trimmed();
    out.sort();
    return out;
}

// The edit a user would make, done in memory on the lines now on disk. Both names have 11
// characters, so whatever follows the name keeps its column. After a successful save the old name
// is gone and the call returns the file's lines unchanged, so it can also serve as the expected
// value.
QStringList renamedTenancies()
{
    QStringList lines = ReadLines(RefFile::Tenancies);
    for (QString& line : lines)
        if (line.startsWith(QLatin1String("A101")))
            line.replace(QStringLiteral("DURAND Paul"), QStringLiteral("DURANT Paul"));
    return lines;
}

// Makes a database refuse one kind of write on one table. The trigger is stored in the file
// itself, so it also acts on a connection opened later. RAISE(ABORT) undoes the failing statement
// only: rows changed earlier in the same transaction stay changed until a rollback, which is what
// the tests look at. The table must already exist, or CREATE TRIGGER fails and the result is
// false.
bool refuseUpdates(const QString& path, const char* table, const char* event = "UPDATE")
{
    const QByteArray sql = QByteArray("CREATE TRIGGER refuse_write BEFORE ") + event + " ON " +
                           table + " BEGIN SELECT RAISE(ABORT, 'disk refused the line'); END";
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // Closed on failure too: sqlite3_open normally leaves a handle even when it fails, and closing
    // null does nothing.
    sqlite3_close(db);
    return ok;
}

// GESTION.MDB with DURAND Paul's file and a reminder for A101, and the file
// of his namesake of A103.
void fillManagement()
{
    QVERIFY(CheckManagementDatabase(rctest::kNow).ok());
    DbError e;
    auto db = OpenManagementDatabase(&e);
    QVERIFY2(db, qPrintable(e.text));
    // A101 has one row in each table, which makes the 2 follow-up lines the question counts. His
    // file goes in ahead of his namesake's, and managementRowsFollow() takes the first row of
    // fiches_locataires as his.
    const std::pair<const char*, QVariantMap> rows[] = {
        {"fiches_locataires",
         {{"code", "A101"}, {"nomlocat", "DURAND Paul"}, {"telephone", "06 12 34 56 78"}}},
        {"relances", {{"code", "A101"}, {"nomlocat", "DURAND Paul"}, {"niveau", 1}}},
        {"fiches_locataires", {{"code", "A103"}, {"nomlocat", "DURAND Paul"}}},
    };
    for (const auto& [table, fields] : rows) {
        auto rs = db->openTable(QLatin1String(table), &e);
        QVERIFY(rs && rs->addNew(&e));
        for (auto it = fields.begin(); it != fields.end(); ++it)
            QVERIFY(rs->setValue(it.key(), it.value(), &e));
        QVERIFY2(rs->update(&e), qPrintable(e.text));
    }
}

QStringList managementNamed(const char* table)
{
    QStringList out;
    for (const QVariantMap& row : pvtest::tableRows(kManagementFile, QLatin1String(table)))
        out << row[QStringLiteral("code")].toString() + u' ' +
                   row[QStringLiteral("nomlocat")].toString().trimmed();
    out.sort();
    return out;
}

// A disk that takes nothing more.
struct FullDisk : FileDevice
{
    // Fails as a POSIX write does, with -1 and the cause in errno. Nothing else is overridden, so
    // files can still be read while this device is in place.
    qint64 write(int, const char*, qint64) override
    {
        errno = ENOSPC;
        return -1;
    }
};

const TenantRename kRename{QStringLiteral("A101"), QStringLiteral("DURAND Paul"),
                           QStringLiteral("DURANT Paul")};

} // namespace

// A tenant renamed in the tenancies keeps his rent history, receipts and
// account, carried over with the tenancy file.
class TestTenantRename : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    void rowsCountedForTheLot()
    {
        RentCycleData data;
        fill(data);
        TenantRows rows;
        DbError error;
        // The name is given with two trailing blanks, which must not change the counts. If A103's
        // rows were taken in, there would be 3 lines of rent history and 3 of account.
        QVERIFY(CountTenantRows(QStringLiteral("A101"), QStringLiteral("DURAND Paul  "), &rows,
                                &error));
        QCOMPARE(rows.rentHistory, 2);
        QCOMPARE(rows.receipts, 1);
        QCOMPARE(rows.accountLines, 2);
        QCOMPARE(TenantRenameQuestion(kRename, rows),
                 QString::fromUtf8("« DURAND Paul » figure, pour le lot A101, dans 2 lignes de "
                                   "l'historique des recettes, 1 recette et 2 lignes de "
                                   "compte.\n\nLes renommer « DURANT Paul » pour que le locataire "
                                   "garde son historique et son compte ?\n(Non : elles restent à "
                                   "l'ancien nom, et les générations ne les trouveront plus pour "
                                   "« DURANT Paul ».)"));
    }

    // Renames made one after the other on the same tenancy before a save are joined into one. The
    // tables still hold DURAND Paul until then, so a second entry starting from DURANT Paul would
    // match no row. The joined one keeps the first old name and the last new one.
    void renamesAddUp()
    {
        QList<TenantRename> renames;
        AddTenantRename(renames, kRename);
        AddTenantRename(renames, {QStringLiteral("A101"), QStringLiteral("DURANT Paul"),
                                  QStringLiteral("DURANT Paul-Henri")});
        QCOMPARE(renames.size(), 1);
        QCOMPARE(renames[0].oldName, QStringLiteral("DURAND Paul"));
        QCOMPARE(renames[0].newName, QStringLiteral("DURANT Paul-Henri"));
        // Given back its first name: nothing to carry over.
        AddTenantRename(renames, {QStringLiteral("A101"), QStringLiteral("DURANT Paul-Henri"),
                                  QStringLiteral("DURAND Paul")});
        QVERIFY(renames.isEmpty());
    }

    // Carried over: every row of the lot under the old name, not the
    // namesake of another lot; the next generation then writes for him.
    void carriedOverWithTheFile()
    {
        RentCycleData data;
        fill(data);
        const QStringList before = ReadLines(RefFile::Tenancies);
        QString message;
        QVERIFY2(SaveTenancies(renamedTenancies(), before, {kRename}, &message),
                 qPrintable(message));
        // renamedTenancies() now starts from the saved file, so the two differ if a line of A101
        // still bears the old name.
        QCOMPARE(ReadLines(RefFile::Tenancies), renamedTenancies());
        QCOMPARE(named(data, "appel", "nomlocat"),
                 QStringList({"A101 DURANT Paul", "A101 DURANT Paul", "A102 MARTIN Anne",
                              "A103 DURAND Paul"}));
        QCOMPARE(named(data, "journal", "nomlocat"),
                 QStringList({"A101 DURANT Paul", "A101 DURANT Paul", "A103 DURAND Paul"}));
        QCOMPARE(named(data, "recettes", "occupant"), QStringList({"A101 DURANT Paul"}));
        // Stored as every name is, on 30 characters.
        QCOMPARE(data.rows(QStringLiteral("appel")).first()["nomlocat"].toString(),
                 Pad(QStringLiteral("DURANT Paul"), 30));

        // The lookups are read after the save and so know him as DURANT Paul. The forecast for
        // August 1997 needs his rent rows of January and July under that same name; had they been
        // left behind, he would be listed in withoutRentRow.
        auto db = data.open();
        const ReferenceFileLookups lookups = ReferenceFileLookups::read();
        QString refusal;
        const GenerationResult r = GenerateForecasts(
            *db,
            *GenerationMonth::check({.year = QStringLiteral("1997"), .month = QStringLiteral("08")},
                                    &refusal),
            lookups, rctest::kNow, [] { return true; });
        QCOMPARE(r.status, GenerationResult::Status::Done);
        QVERIFY(!r.withoutRentRow.contains(QStringLiteral("A101 DURANT Paul")));
        // fill() puts journal lines in month 5 only, so a line of month 8 under the new name comes
        // from this generation.
        bool durant = false;
        for (const QVariantMap& line : data.rows(QStringLiteral("journal")))
            durant |= line[QStringLiteral("mois")].toInt() == 8 &&
                      line[QStringLiteral("nomlocat")].toString().trimmed() == u"DURANT Paul";
        QVERIFY(durant);
    }

    // His file and his reminders follow him, with the same question; his
    // namesake's stay.
    void managementRowsFollow()
    {
        RentCycleData data;
        fill(data);
        fillManagement();
        TenantRows rows;
        DbError error;
        QVERIFY(
            CountTenantRows(QStringLiteral("A101"), QStringLiteral("DURAND Paul"), &rows, &error));
        QCOMPARE(rows.management, 2);
        QVERIFY2(TenantRenameQuestion(kRename, rows)
                     .contains(QString::fromUtf8(
                         "2 lignes de compte et 2 lignes de suivi (fiche, relances, révisions, "
                         "régularisations).")),
                 qPrintable(TenantRenameQuestion(kRename, rows)));
        QString message;
        QVERIFY2(
            SaveTenancies(renamedTenancies(), ReadLines(RefFile::Tenancies), {kRename}, &message),
            qPrintable(message));
        QCOMPARE(managementNamed("fiches_locataires"),
                 QStringList({"A101 DURANT Paul", "A103 DURAND Paul"}));
        QCOMPARE(managementNamed("relances"), QStringList({"A101 DURANT Paul"}));
        QCOMPARE(named(data, "recettes", "occupant"), QStringList({"A101 DURANT Paul"}));
        // Stored as GESTION.MDB stores a tenancy's name: without blanks around.
        QCOMPARE(
            pvtest::tableRows(kManagementFile, "fiches_locataires").first()["nomlocat"].toString(),
            QStringLiteral("DURANT Paul"));
    }

    // A GESTION.MDB that is not ours takes no part, and nothing is written.
    void unusableManagementFileRefuses()
    {
        RentCycleData data;
        fill(data);
        // 2048 bytes of x have no SQLite header, so the file cannot be read as a database.
        pvtest::writeBytes(data.file(kManagementFile), QByteArray(2048, 'x'));
        const QByteArray fileBefore = pvtest::readBytes(data.file(RefFile::Tenancies));
        QString message;
        QVERIFY(
            !SaveTenancies(renamedTenancies(), ReadLines(RefFile::Tenancies), {kRename}, &message));
        QVERIFY2(message.startsWith(QString::fromUtf8(
                     "Les noms des locataires n'ont pas pu être reportés dans RECETTES.MDB et "
                     "GESTION.MDB : ")),
                 qPrintable(message));
        QCOMPARE(pvtest::readBytes(data.file(RefFile::Tenancies)), fileBefore);
        QCOMPARE(named(data, "recettes", "occupant"), QStringList({"A101 DURAND Paul"}));
    }

    // The two never disagree: a row that cannot be renamed writes neither;
    // a file that cannot be written undoes the rows.
    void neverOneWithoutTheOther_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::newRow("rows refused") << "journal";
        QTest::newRow("file not written") << "disk";
        QTest::newRow("tenant's file refused") << "fiches_locataires";
    }
    void neverOneWithoutTheOther()
    {
        QFETCH(QString, failing);
        RentCycleData data;
        fill(data);
        const QByteArray fileBefore = pvtest::readBytes(data.file(RefFile::Tenancies));
        const QStringList appelBefore = named(data, "appel", "nomlocat");
        const QStringList journalBefore = named(data, "journal", "nomlocat");
        FullDisk full;
        QString message;
        // Starts true so that the check below fails unless SaveTenancies itself reports the
        // refusal.
        bool saved = true;
        if (failing == u"disk") {
            ScopedFileDevice disk(full);
            saved = SaveTenancies(renamedTenancies(), ReadLines(RefFile::Tenancies), {kRename},
                                  &message);
        } else if (failing == u"fiches_locataires") {
            fillManagement();
            QVERIFY(refuseUpdates(data.file(kManagementFile), "fiches_locataires"));
            saved = SaveTenancies(renamedTenancies(), ReadLines(RefFile::Tenancies), {kRename},
                                  &message);
            // Only fiches_locataires refuses, yet the reminder in the other table must keep the
            // old name as well: all of the rename is undone, not just the refused row.
            QCOMPARE(managementNamed("relances"), QStringList({"A101 DURAND Paul"}));
        } else {
            // Only the journal refuses. The rent rows in appel could be renamed, so comparing them
            // below shows that none stayed so.
            QVERIFY(refuseUpdates(data.file(QStringLiteral("RECETTES.MDB")), "journal"));
            saved = SaveTenancies(renamedTenancies(), ReadLines(RefFile::Tenancies), {kRename},
                                  &message);
        }
        QVERIFY(!saved);
        QVERIFY2(message.contains(QString::fromUtf8("Rien n'a été enregistré")),
                 qPrintable(message));
        QCOMPARE(pvtest::readBytes(data.file(RefFile::Tenancies)), fileBefore);
        QCOMPARE(named(data, "appel", "nomlocat"), appelBefore);
        QCOMPARE(named(data, "journal", "nomlocat"), journalBefore);
    }

    // The ways of paying set on the screen go into GESTION.MDB with the file,
    // and with the renames when there are some: all of them, or none.
    void standingOrdersWithTheFile_data()
    {
        QTest::addColumn<bool>("rename");
        QTest::addColumn<QString>("failing"); // empty: nothing fails
        for (const bool rename : {false, true}) {
            const QByteArray with = rename ? "with a rename, " : "alone, ";
            QTest::newRow(with + "saved") << rename << "";
            QTest::newRow(with + "GESTION.MDB refuses") << rename << "orders";
            QTest::newRow(with + "file not written") << rename << "disk";
        }
    }
    void standingOrdersWithTheFile()
    {
        QFETCH(bool, rename);
        QFETCH(QString, failing);
        RentCycleData data;
        fill(data);
        const QByteArray fileBefore = pvtest::readBytes(data.file(RefFile::Tenancies));
        const QStringList appelBefore = named(data, "appel", "nomlocat");
        const QStringList lines = rename ? renamedTenancies() : ReadLines(RefFile::Tenancies);
        // The key takes the name the tenancy will have once saved, so with a rename it is already
        // the new one.
        const TenancyKey paysOtherwise =
            TenancyKey::of(u"A101", rename ? u"DURANT Paul" : u"DURAND Paul");
        // One false and one true: both are expected back as stored entries, so a false is kept too
        // and not merely left out.
        const QHash<TenancyKey, bool> orders = {{paysOtherwise, false},
                                                {TenancyKey::of(u"A102", u"MARTIN Anne"), true}};
        // INSERT here, where the renames are stopped on UPDATE: nothing is stored for these
        // tenancies yet, so their orders arrive as new rows.
        if (failing == u"orders")
            QVERIFY(refuseUpdates(data.file(kManagementFile), "virements_permanents", "INSERT"));
        FullDisk full;
        QString message;
        bool saved = false;
        {
            // The optional lets one call serve all the cases, with the full disk only when asked
            // for. The block ends its life before the results are read back.
            std::optional<ScopedFileDevice> disk;
            if (failing == u"disk")
                disk.emplace(full);
            saved = SaveTenancies(lines, ReadLines(RefFile::Tenancies),
                                  rename ? QList<TenantRename>{kRename} : QList<TenantRename>{},
                                  &message, orders, rctest::kNow);
        }
        QHash<TenancyKey, bool> stored;
        auto management = OpenManagementDatabase(nullptr);
        QVERIFY(management && ReadStandingOrders(*management, &stored, nullptr));
        if (failing.isEmpty()) {
            QVERIFY2(saved, qPrintable(message));
            QCOMPARE(stored, orders);
            QVERIFY(!PaysByStandingOrder(stored, paysOtherwise));
            QCOMPARE(ReadLines(RefFile::Tenancies), lines);
            // With a rename the rent rows must bear the new name; without one they must not,
            // though the orders were written.
            QCOMPARE(named(data, "appel", "nomlocat").contains("A101 DURANT Paul"), rename);
            return;
        }
        QVERIFY(!saved);
        QVERIFY2(message.contains(QString::fromUtf8("Rien n'a été enregistré")),
                 qPrintable(message));
        // The message names the databases that take part: both when there is a rename, GESTION.MDB
        // when there are orders alone.
        QVERIFY2(
            message.contains(QLatin1String(rename ? "RECETTES.MDB et GESTION.MDB" : "GESTION.MDB")),
            qPrintable(message));
        QCOMPARE(stored, (QHash<TenancyKey, bool>{}));
        QCOMPARE(pvtest::readBytes(data.file(RefFile::Tenancies)), fileBefore);
        QCOMPARE(named(data, "appel", "nomlocat"), appelBefore);
    }

    // No rename: the file alone, as before, even without RECETTES.MDB.
    void withoutRenameTheFileAlone()
    {
        // Only the fixture is copied, with none of the rows fill() adds. The former lines are
        // passed empty, which is accepted when there is no rename to carry over.
        pvtest::TempDataDir dir;
        pvtest::copyFixture(QStringLiteral("rentcycle"), dir.path());
        QString message;
        QVERIFY(SaveTenancies(renamedTenancies(), {}, {}, &message));
        QCOMPARE(ReadLines(RefFile::Tenancies), renamedTenancies());
    }
};

PV_TEST_MAIN(TestTenantRename)
#include "tst_tenantrename.moc"
