/*
 * Checks how the index values, the law's caps and freezes and the lease terms are stored in and
 * read back from GESTION.MDB. A test makes a temporary data directory, runs
 * CheckManagementDatabase with the revision fills so that the tables exist, then opens the
 * database and calls the store's functions on it. Accepted changes are read back and compared with
 * the expected values. Refused index and law changes are also compared byte for byte with the file
 * as it was before, which needs the connection closed first.
 */
#include "RevisionTestData.h"
#include "TestSupport.h"

#include "revision/RevisionStore.h"

#include <sqlite3.h>

using namespace pv;
using rvtest::S;

namespace {

// The time handed to the calls that stamp rows. It falls before the usual publication day of T4
// 2025, 15 January 2026, so a quarter may be entered ahead of that day.
const QDateTime kNow(QDate(2025, 11, 3), QTime(8, 15));

// Opens the database of the current data directory, or logs the reason and returns null. The
// tables must already have been made by CheckManagementDatabase, so that call comes first in the
// tests.
std::unique_ptr<Database> management()
{
    DbError e;
    auto db = OpenManagementDatabase(&e);
    if (!db)
        qWarning("%s", qPrintable(e.text));
    return db;
}

// Runs SQL straight through SQLite, around the store's own checks, to plant values or to try the
// table's constraints. False when the open or the statement fails.
bool raw(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    // Reached after a failed open too: SQLite usually hands back a handle even then, and closing a
    // null one does nothing.
    sqlite3_close(db);
    return ok;
}

} // namespace

class TestRevisionStore : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    // The step starts the user's tables from the delivered files.
    void stepStartsFromTheDeliveredValues()
    {
        pvtest::TempDataDir dir;
        QVERIFY(CheckManagementDatabase(kNow, false, RevisionStepFills()).ok());
        auto db = management();
        QVERIFY(db);
        RevisionStore store;
        DbError e;
        QVERIFY2(ReadRevisionStore(*db, &store, &e), qPrintable(e.text));
        QCOMPARE(store.index.values(), rvtest::PublishedTable().values());
        QCOMPARE(store.law, rvtest::Law2022());
        QVERIFY(store.terms.isEmpty());
        QVERIFY(store.done.isEmpty());
    }

    // A delivered file refused: the step is not made, the file says why.
    void refusedDeliveredFileStopsTheStep()
    {
        pvtest::TempDataDir dir;
        pvtest::writeBytes(dir.file("irl.csv"), "trimestre;valeur;publication\n2025T4;0,00;\n");
        const ManagementCheck check = CheckManagementDatabase(kNow, false, RevisionStepFills());
        QVERIFY(!check.ok());
        QVERIFY2(check.unusable.contains(S("Ligne 2 : l'indice doit être supérieur à 0")),
                 qPrintable(check.unusable));
        // The failed step also leaves the database closed to the ordinary open, so no caller can
        // work on half-made tables.
        QVERIFY(!OpenManagementDatabase(nullptr));
    }

    void quarterAdded_data()
    {
        QTest::addColumn<QString>("quarter");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("publication");
        QTest::addColumn<QString>("refusal"); // empty: added
        QTest::newRow("next quarter") << "T4 2025"
                                      << "146,01"
                                      << "15/01/2026"
                                      << "";
        // A decimal point is read like the comma, and a blank publication falls back on the usual
        // day, 15 January 2026. Both accepted rows thus lead to the same stored value.
        QTest::newRow("usual day") << "2025T4"
                                   << "146.01"
                                   << ""
                                   << "";
        QTest::newRow("entered twice")
            << "2025T3"
            << "145,77"
            << "" << S("L'indice du T3 2025 est déjà dans la table (145,77)");
        // Two decimals are required: 146,1 is refused, not completed to 146,10.
        QTest::newRow("one decimal") << "2025T4"
                                     << "146,1"
                                     << ""
                                     << S("L'indice « 146,1 » doit être un nombre positif à deux "
                                          "décimales, par exemple 145,47");
        QTest::newRow("quarter 5") << "2025T5"
                                   << "146,01"
                                   << ""
                                   << S("Le trimestre « 2025T5 » n'existe pas : un trimestre est "
                                        "T1, T2, T3 ou T4");
        // 31 December is the quarter's own last day. The publication must come after it, so the
        // boundary itself is refused.
        QTest::newRow("published too soon")
            << "2025T4"
            << "146,01"
            << "31/12/2025"
            << S("La date de publication du T4 2025 (31/12/2025) doit suivre la fin du trimestre");
    }
    void quarterAdded()
    {
        QFETCH(QString, quarter);
        QFETCH(QString, value);
        QFETCH(QString, publication);
        QFETCH(QString, refusal);
        pvtest::TempDataDir dir;
        QVERIFY(CheckManagementDatabase(kNow, false, RevisionStepFills()).ok());
        auto db = management();
        // Taken before the call, so that a refusal can be shown to leave the file untouched.
        const QByteArray before = pvtest::readBytes(dir.file("GESTION.MDB"));
        const RowOutcome outcome = AddIndexValue(*db, quarter, value, publication, kNow);
        IndexTable table;
        QVERIFY(ReadIndexTable(*db, &table, nullptr));
        if (refusal.isEmpty()) {
            QCOMPARE(outcome.status, RowOutcome::Status::Saved);
            QCOMPARE(table.values().size(), 28);
            // The index is held as a whole number of hundredths: 146,01 becomes 14601.
            QCOMPARE(*table.find({2025, 4}), (IndexValue{{2025, 4}, 14601, QDate(2026, 1, 15)}));
            QCOMPARE(pvtest::tableRows("GESTION.MDB", "indices_irl").last()["datemaj"].toString(),
                     QStringLiteral("2025-11-03 08:15:00"));
        } else {
            QCOMPARE(outcome.status, RowOutcome::Status::Refused);
            QCOMPARE(outcome.message, refusal);
            QCOMPARE(table.values().size(), 27);
            // Closed before the bytes are read, so that the comparison is made on a file no
            // connection of the test still holds.
            db.reset();
            QCOMPARE(pvtest::readBytes(dir.file("GESTION.MDB")), before);
        }
    }

    // The law's tables changed as the index window does, each change read
    // back at once; a refusal or a removal of what is gone writes nothing.
    void lawChanged()
    {
        pvtest::TempDataDir dir;
        QVERIFY(CheckManagementDatabase(kNow, false, RevisionStepFills()).ok());
        auto db = management();
        const RevisionLaw delivered = rvtest::Law2022();
        // A cap runs from its first to its last quarter and carries two rates typed in percent,
        // then the date of the law.
        QCOMPARE(AddRevisionCap(*db, {"2025T1", "2025T4", "1,5", "1", "01/02/2025"}).status,
                 RowOutcome::Status::Saved);
        QCOMPARE(AddRevisionBan(*db, "E", false, "2034-01-01").status, RowOutcome::Status::Saved);
        RevisionLaw law;
        QVERIFY(ReadRevisionLaw(*db, &law, nullptr));
        RevisionLaw expected = delivered;
        // Rates are held in hundredths of a percent: "1,5" is 150 and "1" is 100.
        expected.caps.append({{2025, 1}, {2025, 4}, 150, 100, QDate(2025, 2, 1)});
        expected.bans.append({EnergyClass::E, false, QDate(2034, 1, 1)});
        QCOMPARE(law, expected);

        // The removal is given the row itself, not its place in the table, so it does not depend
        // on what was added since.
        QCOMPARE(RemoveRevisionCap(*db, delivered.caps[0]).status, RowOutcome::Status::Saved);
        // F overseas goes, F in metropolitan France stays.
        QCOMPARE(RemoveRevisionBan(*db, delivered.bans[2]).status, RowOutcome::Status::Saved);
        QVERIFY(ReadRevisionLaw(*db, &law, nullptr));
        expected.caps.removeFirst();
        // Index 2 is still the delivered freeze removed above, since the one for E was appended
        // after it.
        expected.bans.removeAt(2);
        QCOMPARE(law, expected);

        // Closed and reopened around the snapshot, which then holds the four changes made so far.
        // From here on the calls must be refused and leave these bytes as they are.
        db.reset();
        const QByteArray before = pvtest::readBytes(dir.file("GESTION.MDB"));
        db = management();
        // Both ends of a cap count: T1 2025 alone is shared with the cap kept, and that is enough
        // to overlap. The message names the stored cap first, then the one typed, whatever their
        // dates.
        const RowOutcome overlap =
            AddRevisionCap(*db, {"2024T4", "2025T1", "2", "2", "01/02/2025"});
        QCOMPARE(overlap.status, RowOutcome::Status::Refused);
        QCOMPARE(overlap.message,
                 S("Les plafonds du T1 2025 au T4 2025 et du T4 2024 au T1 2025 se chevauchent"));
        // The lower-case letter is read as class E, and the later date makes no difference: a
        // class and territory may stand once.
        QCOMPARE(AddRevisionBan(*db, "e", false, "2035-01-01").message,
                 S("La classe E en métropole est déjà dans la table"));
        const RowOutcome goneCap = RemoveRevisionCap(*db, delivered.caps[0]);
        QCOMPARE(goneCap.status, RowOutcome::Status::Refused);
        QCOMPARE(goneCap.message, S("Le plafond du T3 2022 au T1 2024 n'est plus dans la table"));
        QCOMPARE(RemoveRevisionBan(*db, delivered.bans[2]).message,
                 S("Le gel de la classe F outre-mer n'est plus dans la table"));
        db.reset();
        QCOMPARE(pvtest::readBytes(dir.file("GESTION.MDB")), before);
    }

    // The tenancy screen leaves a lot's terms: the lot's rows replaced, the
    // other lots' kept.
    void lotTermsReplaced()
    {
        pvtest::TempDataDir dir;
        QVERIFY(CheckManagementDatabase(kNow, false, RevisionStepFills()).ok());
        auto db = management();
        // The key is the lot and the tenant together, so two tenants of A101 have separate terms.
        const TenancyKey durand{"A101", "DURAND Paul"}, leroy{"A101", "LEROY Marc"},
            martin{"A102", "MARTIN Anne"};
        const RevisionTerms f{7, {2024, 2}, true, EnergyClass::F, true};
        const RevisionTerms none{1, {2023, 4}, false, EnergyClass::Unknown, false};
        QCOMPARE(SaveLotRevisionTerms(*db, "A101", {{durand, f}, {leroy, none}}, kNow).status,
                 RowOutcome::Status::Saved);
        // The blank after the lot code is ignored: the terms are found below under the key written
        // A102.
        QCOMPARE(SaveLotRevisionTerms(*db, "A102 ", {{martin, none}}, kNow).status,
                 RowOutcome::Status::Saved);
        // Durand alone is passed, so Leroy's row has to go, while Martin's in the other lot stays.
        QCOMPARE(SaveLotRevisionTerms(*db, "A101", {{durand, none}}, kNow).status,
                 RowOutcome::Status::Saved);
        QHash<TenancyKey, RevisionTerms> all;
        // A null lot code reads the terms of all lots; a code, as below, reads that lot's alone.
        QVERIFY(ReadRevisionTerms(*db, QString(), &all, nullptr));
        QCOMPARE(all.keys().size(), 2);
        QCOMPARE(all.value(durand).revisionClause, false);
        QCOMPARE(all.value(martin).referenceQuarter.code(), QStringLiteral("2023T4"));
        QVERIFY(!all.contains(leroy));
        // The hash still holds both lots from the read above. Finding Durand alone shows that a
        // read replaces its content and does not add to it.
        QVERIFY(ReadRevisionTerms(*db, "A101", &all, nullptr));
        QCOMPARE(all.keys(), QList<TenancyKey>{durand});

        QCOMPARE(SaveLotRevisionTerms(*db, "A101", {{durand, f}}, kNow).status,
                 RowOutcome::Status::Saved);
        QVERIFY(ReadRevisionTerms(*db, "A101", &all, nullptr));
        // The terms must come back as saved, month, quarter, class and both flags, over the row of
        // plain terms they replace.
        const RevisionTerms back = all.value(durand);
        QCOMPARE(back.revisionMonth, 7);
        QCOMPARE(back.referenceQuarter.code(), QStringLiteral("2024T2"));
        QCOMPARE(back.energyClass, EnergyClass::F);
        QVERIFY(back.overseas && back.revisionClause);

        // Martin's key names lot A102, so it may not be saved under A101. The lot in the key has
        // to match the lot being saved.
        const RowOutcome other = SaveLotRevisionTerms(*db, "A101", {{martin, f}}, kNow);
        QCOMPARE(other.status, RowOutcome::Status::Refused);
        QCOMPARE(other.message, S("Le locataire MARTIN Anne n'est pas un locataire du lot A101"));
    }

    // A value another program left in our tables is named, not taken as it comes.
    void unreadableStoredValue()
    {
        pvtest::TempDataDir dir;
        QVERIFY(CheckManagementDatabase(kNow, false, RevisionStepFills()).ok());
        // Planted before the store opens the file. 2024Q1 is no quarter the parser knows, since it
        // wants a T before the number.
        QVERIFY(raw(dir.file("GESTION.MDB"),
                    "UPDATE indices_irl SET trimestre = '2024Q1' WHERE trimestre = '2024T1'"));
        auto db = management();
        RevisionStore store;
        DbError e;
        // One bad row fails the whole read; it is not skipped, which would leave a quarter missing
        // without a word.
        QVERIFY(!ReadRevisionStore(*db, &store, &e));
        QCOMPARE(e.text, S("GESTION.MDB : la table indices_irl contient une valeur illisible "
                           "(« 2024Q1 »)"));
    }

    // "Never twice" holds in the file too.
    void aRevisionIsKeptOncePerTenancyAndYear()
    {
        pvtest::TempDataDir dir;
        QVERIFY(CheckManagementDatabase(kNow, false, RevisionStepFills()).ok());
        // The year alone changes between the inserts. The effective month and the date stay the
        // same, so the 2026 row going in shows that the year is part of what makes a revision
        // unique.
        const QString insert =
            QStringLiteral("INSERT INTO revisions (code, nomlocat, annee, mois_effet, date) VALUES "
                           "('A101', 'DURAND Paul', %1, '2025/05', '2025-05-10')");
        QVERIFY(raw(dir.file("GESTION.MDB"), insert.arg(2025).toUtf8().constData()));
        // The refusal comes from the table's own constraint, because raw() goes around the store's
        // code.
        QVERIFY(!raw(dir.file("GESTION.MDB"), insert.arg(2025).toUtf8().constData()));
        QVERIFY(raw(dir.file("GESTION.MDB"), insert.arg(2026).toUtf8().constData()));
    }
};

PV_TEST_MAIN(TestRevisionStore)
#include "tst_revisionstore.moc"
