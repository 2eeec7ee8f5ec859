/*
 * Drives the start-up check of the management file through the states it can meet on disk:
 * missing, empty, short of some steps, refused or damaged. Each test works in its own temporary
 * data directory, puts the file into one state, runs CheckManagementDatabase with a fixed time,
 * and compares the returned report with what the file then holds. The content is read back partly
 * through Database and partly through plain SQLite, so the store code is not the only witness to
 * its own work. Expected steps mostly come from ManagementStepNames(), so the tests follow that
 * list as it grows.
 */
#include "TestSupport.h"

#include "store/DataDir.h"
#include "store/Database.h"
#include "store/EntryDatabases.h"
#include "store/ManagementDatabase.h"

#include <QFile>

#include <sqlite3.h>

using namespace pv;

namespace {

// Fixed, so that the date a step is recorded with can be compared as a literal: this one must read
// back as '2024-05-15 10:30:00'.
const QDateTime kNow(QDate(2024, 5, 15), QTime(10, 30, 0));
const QString kFirstStep = QStringLiteral("comptes-locataires");

// Worked out at each call and not kept, because the data directory changes from one test to the
// next. Call it only while the test's TempDataDir is alive.
QString path()
{
    return DataDir::file(kManagementFile);
}

// Statements run straight through SQLite on the file, as another program would.
bool rawExec(const char* sql)
{
    // Starts null because sqlite3_close accepts null. SQLite usually hands back a handle even when
    // opening fails, so the close below runs on both outcomes.
    sqlite3* db = nullptr;
    // The create flag matters for the "foreign" case, which starts with no file at all and has
    // this call make it.
    bool ok = sqlite3_open_v2(QFile::encodeName(path()).constData(), &db,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// Gives -1 when the file cannot be opened, the statement does not compile or no row comes back. A
// comparison with 0 therefore also proves that the counted table exists.
qint64 rawNumber(const char* sql)
{
    sqlite3* db = nullptr;
    qint64 n = -1;
    // Read-only, so that looking at the file can neither create it nor change its bytes.
    if (sqlite3_open_v2(QFile::encodeName(path()).constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int64(s, 0);
        // Has to come before the close: SQLite refuses to close a connection that still has a
        // statement open. Finalizing null, after a failed prepare, does nothing.
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return n;
}

// Opens through Database and not OpenManagementDatabase, which refuses a file whose steps are not
// all there. The list is also empty when the file cannot be opened, so an empty result alone does
// not prove that `etapes` has no rows.
QStringList appliedSteps()
{
    auto db = Database::open(kManagementFile, nullptr);
    QStringList names;
    if (db)
        ReadAppliedSteps(*db, &names, nullptr);
    return names;
}

// A file of ours made by a version that had no step yet: `etapes` only.
void createWithoutSteps(const QList<TableLayout>& extra = {})
{
    // The tables in `extra` are created along with `etapes`, which lets a test plant one whose
    // name a step will want for itself.
    const bool made = Database::create(
        kManagementFile,
        [&extra](Database& db, DbError* error) {
            return CreateTables(db,
                                QList<TableLayout>{{QStringLiteral("etapes"),
                                                    {{QStringLiteral("nom"), FieldType::Text, 60},
                                                     {QStringLiteral("date"), FieldType::Text, 20}},
                                                    {}}} +
                                    extra,
                                error);
        },
        nullptr);
    // On failure this returns from the helper only; the calling test is marked failed but carries
    // on.
    QVERIFY(made);
}

} // namespace

class TestManagementDatabase : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    void missingFileIsCreatedWithEveryStep()
    {
        pvtest::TempDataDir dir;
        const ManagementCheck check = CheckManagementDatabase(kNow);
        QVERIFY2(check.ok(), qPrintable(check.unusable));
        QVERIFY(check.created);
        QCOMPARE(check.stepsRun, ManagementStepNames());
        QCOMPARE(ManagementStepNames().constFirst(), kFirstStep);
        QCOMPARE(appliedSteps(), ManagementStepNames());
        // The mark that sets our files apart from a plain SQLite database. The "foreign" case
        // further down has an `etapes` table naming the first step and is refused all the same.
        QCOMPARE(rawNumber("PRAGMA application_id"), qint64(Database::kApplicationId));
        // Matching name and date together, a count of 1 shows that the step was recorded once and
        // with the time passed in, not the machine's clock.
        QCOMPARE(rawNumber("SELECT count(*) FROM etapes WHERE nom = 'comptes-locataires' AND "
                           "date = '2024-05-15 10:30:00'"),
                 1);
        auto db = OpenManagementDatabase(nullptr);
        QVERIFY(db);
        for (const char* table :
             {"virements_permanents", "paiements", "documents_imprimes", "relances"})
            QVERIFY2(db->hasTable(QLatin1String(table)), table);
        // Lets go of the connection before the file's bytes are read and the check runs again.
        db.reset();

        // A second start finds it current and writes nothing.
        const QByteArray before = pvtest::readBytes(path());
        // Run with a time one day later, so that a date written again would show up as a
        // difference in the bytes.
        const ManagementCheck again = CheckManagementDatabase(kNow.addDays(1));
        QVERIFY(again.ok());
        QVERIFY(!again.created);
        QVERIFY(again.stepsRun.isEmpty());
        QCOMPARE(pvtest::readBytes(path()), before);
    }

    // The tables a tenant's rename carries over are exactly those that
    // name a tenancy: a new one cannot be left behind.
    void tenancyTablesAreThoseNamingATenancy()
    {
        pvtest::TempDataDir dir;
        QVERIFY(CheckManagementDatabase(kNow).ok());
        auto db = OpenManagementDatabase(nullptr);
        QVERIFY(db);
        // Built from the real columns of each table: a table names a tenancy when it has both
        // `code` and `nomlocat`. fieldPosition gives a negative number for a column that is not
        // there.
        QStringList naming;
        for (const QString& table : db->tableNames()) {
            auto rs = db->openTable(table, nullptr);
            QVERIFY2(rs, qPrintable(table));
            if (rs->fieldPosition(QStringLiteral("code")) >= 0 &&
                rs->fieldPosition(QStringLiteral("nomlocat")) >= 0)
                naming << table;
        }
        QStringList listed = ManagementTenancyTables();
        // Both lists are sorted because only membership counts. Equality works both ways: it fails
        // on a table missing from the list and on a listed one without the two columns.
        naming.sort();
        listed.sort();
        QCOMPARE(naming, listed);
    }

    void emptyLeftoverIsCreatedAgain()
    {
        pvtest::TempDataDir dir;
        // A file of zero bytes counts as no file: the check must report it as created, although
        // something was there under that name.
        pvtest::writeBytes(path(), QByteArray());
        const ManagementCheck check = CheckManagementDatabase(kNow);
        QVERIFY2(check.ok(), qPrintable(check.unusable));
        QVERIFY(check.created);
        QCOMPARE(appliedSteps(), ManagementStepNames());
    }

    void missingStepsAreApplied()
    {
        pvtest::TempDataDir dir;
        createWithoutSteps();
        const ManagementCheck check = CheckManagementDatabase(kNow);
        QVERIFY2(check.ok(), qPrintable(check.unusable));
        // Unlike the missing or empty file, this one already existed, so the full list of steps is
        // reported as run while `created` stays false.
        QVERIFY(!check.created);
        QCOMPARE(check.stepsRun, ManagementStepNames());
        QCOMPARE(appliedSteps(), ManagementStepNames());
        QVERIFY(OpenManagementDatabase(nullptr));
    }

    // A file made when the tenant accounts were the only step gets the
    // steps released since, in order, its tables kept.
    void laterStepsAddedToAnEarlierFile()
    {
        pvtest::TempDataDir dir;
        createWithoutSteps();
        {
            // The block closes this connection before rawExec opens its own on the same file.
            DbError e;
            auto db = Database::open(kManagementFile, &e);
            QVERIFY2(db, qPrintable(e.text));
            // Calling apply directly makes the step's tables without going through the check, so
            // its row in `etapes` is inserted by hand just after. Without that row the check would
            // run the step again over tables that already exist, which ends in a refusal, as
            // failedStepLeavesTheFileAsItWas shows.
            QVERIFY2(ManagementSteps().constFirst().apply(*db, &e), qPrintable(e.text));
        }
        QVERIFY(rawExec("INSERT INTO etapes (nom, date) VALUES ('comptes-locataires', "
                        "'2024-01-02 09:00:00')"));
        // A row of user data, counted again after the update to show that the later steps kept it.
        QVERIFY(rawExec("INSERT INTO relances (code, nomlocat, niveau) VALUES ('AB01', "
                        "'DURAND', 1)"));
        const ManagementCheck check = CheckManagementDatabase(kNow);
        QVERIFY2(check.ok(), qPrintable(check.unusable));
        // The first step is already recorded, so mid(1), the list without its first name, is what
        // remains to run.
        QCOMPARE(check.stepsRun, ManagementStepNames().mid(1));
        QVERIFY(check.stepsRun.contains("declaration-2044"));
        QVERIFY(check.stepsRun.contains("regularisation-charges"));
        QVERIFY(check.stepsRun.contains("revision-loyers"));
        QCOMPARE(appliedSteps(), ManagementStepNames());
        QCOMPARE(rawNumber("SELECT COUNT(*) FROM relances"), 1);
        // For these tables of later steps, 0 means present and empty; an absent table would give
        // -1.
        QCOMPARE(rawNumber("SELECT COUNT(*) FROM emprunts"), 0);
        QCOMPARE(rawNumber("SELECT COUNT(*) FROM regularisations"), 0);
        QCOMPARE(rawNumber("SELECT COUNT(*) FROM cles_repartition"), 0);
        QCOMPARE(rawNumber("SELECT COUNT(*) FROM fiches_locataires"), 0);
        QCOMPARE(rawNumber("SELECT COUNT(*) FROM entete"), 0);
        QCOMPARE(rawNumber("SELECT COUNT(*) FROM releves_gestion"), 0);
        QCOMPARE(rawNumber("SELECT COUNT(*) FROM journal_courriels"), 0);
        QVERIFY(OpenManagementDatabase(nullptr));
    }

    // A step's fill goes into the step's transaction: what it writes is there
    // with the step, and a fill that fails leaves the step undone.
    void fillsGoWithTheirStep()
    {
        pvtest::TempDataDir dir;
        createWithoutSteps();
        const QString step = ManagementStepNames().constLast();
        ManagementFills fills{{step, [](Database& db, DbError* error) {
                                   return db.createTable(QStringLiteral("remplie"),
                                                         {{QStringLiteral("x"), FieldType::Long}},
                                                         error);
                               }}};
        // Creates its table successfully and only then reports failure, so the table can disappear
        // only if the whole transaction is rolled back.
        ManagementFills failing{{step, [](Database& db, DbError* error) {
                                     db.createTable(QStringLiteral("remplie"),
                                                    {{QStringLiteral("x"), FieldType::Long}},
                                                    nullptr);
                                     // The fill's own text has to reach the user: it is looked for
                                     // inside `unusable` below.
                                     error->number = DbErr::Reserved;
                                     error->text = QStringLiteral("fichier livré refusé");
                                     return false;
                                 }}};
        const ManagementCheck refused = CheckManagementDatabase(kNow, true, failing);
        QVERIFY(!refused.ok());
        QVERIFY2(refused.unusable.contains(QStringLiteral("fichier livré refusé")),
                 qPrintable(refused.unusable));
        QVERIFY(!appliedSteps().contains(step));
        QCOMPARE(rawNumber("SELECT count(*) FROM sqlite_master WHERE name = 'remplie'"), 0);

        // Runs on the very file that was just refused: the failed attempt must leave it fit for
        // the same step to succeed later.
        const ManagementCheck check = CheckManagementDatabase(kNow, true, fills);
        QVERIFY2(check.ok(), qPrintable(check.unusable));
        QCOMPARE(appliedSteps(), ManagementStepNames());
        QCOMPARE(rawNumber("SELECT count(*) FROM sqlite_master WHERE name = 'remplie'"), 1);
    }

    // The step's tables and its row in `etapes` go in together or not at all.
    void failedStepLeavesTheFileAsItWas()
    {
        pvtest::TempDataDir dir;
        // The first step makes a table called `relances`. Planting one beforehand, with a
        // different layout, makes that step fail.
        createWithoutSteps(
            {{QStringLiteral("relances"), {{QStringLiteral("x"), FieldType::Text, 4}}, {}}});
        const ManagementCheck check = CheckManagementDatabase(kNow);
        QVERIFY(!check.ok());
        QVERIFY2(check.unusable.startsWith(QStringLiteral("GESTION.MDB : mise à jour impossible "
                                                          "(étape « comptes-locataires »")),
                 qPrintable(check.unusable));
        QVERIFY(appliedSteps().isEmpty());
        // Zero, and not -1, also tells that the file can still be read after the failure.
        QCOMPARE(rawNumber("SELECT count(*) FROM sqlite_master WHERE name = 'paiements'"), 0);
        DbError e;
        // A file whose update failed must not be opened for work either; the error speaks of what
        // is missing.
        QVERIFY(!OpenManagementDatabase(&e));
        QVERIFY2(e.text.contains(QStringLiteral("manquante")), qPrintable(e.text));
    }

    void refusedFilesAreLeftAlone_data()
    {
        // `kind` selects how the file is prepared, and `reason` is a fragment that the refusal
        // must contain.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("another program's database")
            << "foreign" << QString::fromUtf8("base de données d'un autre programme");
        QTest::newRow("a newer version's file")
            << "newer"
            << QString::fromUtf8("version plus récente de Pravelle (étape « revision-2031 » "
                                 "inconnue de cette version)");
        QTest::newRow("damaged") << "damaged" << QString::fromUtf8("le fichier est endommagé");
        QTest::newRow("an entry database under that name")
            << "entry" << QString::fromUtf8("n'est pas le fichier de gestion de Pravelle");
        QTest::newRow("not a database")
            << "text" << QString::fromUtf8("n'est pas une base de données reconnue");
    }
    void refusedFilesAreLeftAlone()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        pvtest::TempDataDir dir;
        if (kind == "foreign") {
            // As close to ours as a foreign file gets: the right table, the right columns and a
            // known step name. It must still be refused.
            QVERIFY(rawExec("CREATE TABLE etapes (nom TEXT, date TEXT); "
                            "INSERT INTO etapes VALUES ('comptes-locataires', '2024-01-01')"));
        } else if (kind == "newer") {
            // Starts from a complete, current file, so the one unknown step added next is the only
            // ground for refusal. The damaged case is built the same way.
            QVERIFY(CheckManagementDatabase(kNow).ok());
            QVERIFY(rawExec("INSERT INTO etapes VALUES ('revision-2031', '2031-01-01 00:00:00')"));
        } else if (kind == "damaged") {
            QVERIFY(CheckManagementDatabase(kNow).ok());
            QVERIFY(pvtest::DamageLastLeaf(path(), QStringLiteral("relances")));
        } else if (kind == "entry") {
            QVERIFY(CreateEntryDatabase(QStringLiteral("DIVERS.MDB")));
            // Made under its own name and then moved. QFile::rename does not overwrite, which is
            // fine here because the new directory has no management file yet.
            QVERIFY(QFile::rename(DataDir::file(QStringLiteral("DIVERS.MDB")), path()));
        } else {
            pvtest::writeBytes(path(), "ceci n'est pas une base\r\n");
        }
        // Taken after the file is prepared and before the check, so any difference later comes
        // from the code under test.
        const QByteArray before = pvtest::readBytes(path());

        const ManagementCheck check = CheckManagementDatabase(kNow);
        QVERIFY(!check.ok());
        QVERIFY(!check.created);
        QVERIFY(check.stepsRun.isEmpty());
        QVERIFY2(check.unusable.startsWith(QStringLiteral("GESTION.MDB : ")),
                 qPrintable(check.unusable));
        QVERIFY2(check.unusable.contains(reason), qPrintable(check.unusable));
        QCOMPARE(pvtest::readBytes(path()), before);

        // Nor will anything else write into it (damage is the start-up check's to find).
        if (kind == "damaged")
            return;
        // OpenManagementDatabase has to refuse by itself, with an error set, even if the caller
        // ignored the result of the check.
        DbError e;
        QVERIFY(!OpenManagementDatabase(&e));
        QVERIFY(e.isSet());
        QCOMPARE(pvtest::readBytes(path()), before);
    }
};

PV_TEST_MAIN(TestManagementDatabase)
#include "tst_managementdatabase.moc"
