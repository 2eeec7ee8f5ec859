/*
 * Runs charge sharing and regularisation against real files in a temporary folder and reads the
 * tables back. A Residence has to be built first, since it creates the files that the other calls
 * open. Entries then go in through its helpers or through ShareBuildingCharge, ReadRegularisation
 * turns them into a run, and ApplyRegularisation writes chosen lines of that run to the tenants'
 * accounts. Both writing calls touch two databases, so several tests make one database refuse a
 * row and check that neither keeps anything. The entry databases hold euros as doubles,
 * GESTION.MDB whole cents.
 */
#include "RegularisationTestData.h"
#include "TestSupport.h"

#include "browse/ReportEngine.h"
#include "receipts/LedgerReading.h"
#include "receipts/RentHistory.h"
#include "receipts/TenantAccount.h"
#include "receipts/TenantFileStore.h"
#include "regularisation/RegularisationReport.h"
#include "regularisation/RegularisationStore.h"
#include "store/ArchiveMove.h"

using namespace pv;
using namespace regtest;

namespace {

// The shares total 1000. AB03 has no tenancy and AB04 no share, so one key covers a lot without an
// occupant and a lot that must receive no charge.
DistributionKey generalKey()
{
    DistributionKey key;
    key.residence = QStringLiteral("AB");
    key.name = QStringLiteral("Tantièmes généraux");
    key.shares = {{QStringLiteral("AB01"), 100},
                  {QStringLiteral("AB02"), 200},
                  {QStringLiteral("AB03"), 700},
                  {QStringLiteral("AB04"), 0}};
    return key;
}

// Opens a new connection at each call, owned by the caller and closed with the pointer. On failure
// the reason is printed and the pointer is null.
std::unique_ptr<Database> management()
{
    QString why;
    auto db = OpenRegularisationFile(&why);
    if (!db)
        qWarning("%s", qPrintable(why));
    return db;
}

// Goes to the nearest cent: a decimal such as 58,32 has no exact binary form, and cutting off the
// product could lose a cent.
qint64 cents(const QVariant& stored)
{
    return qRound64(stored.toDouble() * 100);
}

// The false asks for the lot alone rather than its whole residence. The date is fixed because it
// decides which years are still open: from March 2025, 2024 is and 2021 is not.
RegularisationRun lotAB01(const ReferenceSnapshot& refs, int year = 2024)
{
    return ReadRegularisation(QStringLiteral("AB01"), false, year, refs, kNow.date());
}

} // namespace

class TestRegularisationStore : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    void keysStoredAndRead()
    {
        Residence data;
        auto db = management();
        DistributionKey key = generalKey();
        // The key is passed by address because a first save writes its new id back; later saves
        // and the deletion use that id.
        QVERIFY2(SaveDistributionKey(*db, &key, kNow).ok, "");
        QVERIFY(key.id > 0);
        DistributionKey water;
        water.residence = QStringLiteral("AB");
        water.name = QStringLiteral("Eau froide");
        water.shares = {{QStringLiteral("AB01"), 3}, {QStringLiteral("AB02"), 9}};
        QVERIFY(SaveDistributionKey(*db, &water, kNow).ok);

        QList<DistributionKey> keys;
        QVERIFY(ReadDistributionKeys(*db, QStringLiteral("AB"), &keys, nullptr));
        QCOMPARE(keys.size(), 2);
        // Keys come back in order of name, not of saving: this one was saved second.
        QCOMPARE(keys[0].name, QStringLiteral("Eau froide")); // by name
        QCOMPARE(keys[1].id, key.id);
        QCOMPARE(keys[1].totalShares(), 1000);
        QCOMPARE(keys[1].sharesOf(QStringLiteral("AB03")), 700);
        // AB04 was saved with 0 shares and no row is kept for it; the total is still 1000.
        QCOMPARE(keys[1].shares.size(), 3); // a lot with no share is not kept
        // The list still holds the two keys of AB here, so this also checks that a reading
        // replaces its content instead of adding to it.
        QVERIFY(ReadDistributionKeys(*db, QStringLiteral("AC"), &keys, nullptr));
        QVERIFY(keys.isEmpty());

        // A change replaces the shares; a name taken by the other key is refused.
        key.shares = {{QStringLiteral("AB01"), 1}};
        // The key now carries an id, so this updates the stored key instead of adding one.
        QVERIFY(SaveDistributionKey(*db, &key, kNow).ok);
        // The copy keeps the same id, which makes this a renaming. The name is compared with those
        // of the residence's other keys, letter case aside.
        DistributionKey clash = key;
        clash.name = QStringLiteral("EAU FROIDE");
        const StoreOutcome refused = SaveDistributionKey(*db, &clash, kNow);
        QVERIFY(!refused.ok);
        QVERIFY2(refused.message.contains(u"déjà une clé"), qPrintable(refused.message));
        QVERIFY(ReadDistributionKeys(*db, QStringLiteral("AB"), &keys, nullptr));
        // The refused renaming left the stored key as it was, with its single share from the save
        // before.
        QCOMPARE(keys[1].name, QStringLiteral("Tantièmes généraux"));
        QCOMPARE(keys[1].shares, (QList<LotShares>{{QStringLiteral("AB01"), 1}}));

        QVERIFY(DeleteDistributionKey(*db, key.id).ok);
        QVERIFY(ReadDistributionKeys(*db, QStringLiteral("AB"), &keys, nullptr));
        QCOMPARE(keys.size(), 1);
        // The deleted key's shares went with it; the two rows left are those of the water key.
        QCOMPARE(rows("GESTION.MDB", "tantiemes").size(), 2);
    }

    // 1000,01 € shared by 100/200/700 (and a lot with none): one charge per
    // lot with a share, exact to the cent, written through the charge save.
    void buildingChargeShared()
    {
        Residence data;
        const ReferenceSnapshot refs;
        // In order: the kind of charge, the amount in cents, the year, the month and the key to
        // share it by.
        BuildingCharge charge{QStringLiteral("Entretien ascenseur"), 100001, 2024, 3, generalKey()};
        QList<LotPart> parts;
        const StoreOutcome shared =
            ShareBuildingCharge(charge, ReadLines(RefFile::Lots), refs, kNow, &parts);
        QVERIFY2(shared.ok, qPrintable(shared.message));
        // The parts handed back cover the four lots of the key, the one with 0 cents included,
        // while no charge is written for that lot.
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts[3].cents, 0);

        const QList<QVariantMap> charges = rows("CHARGES.MDB", "charges");
        QCOMPARE(charges.size(), 3);
        QStringList codes, comments;
        qint64 total = 0;
        for (const QVariantMap& c : charges) {
            codes << c["code"].toString();
            comments << c["comment"].toString();
            // Added in cents, since adding the stored euros as doubles could drift away from the
            // exact total.
            total += cents(c["montant"]);
            QCOMPARE(c["libelle"].toString(), QStringLiteral("Entretien ascenseur"));
            QCOMPARE(c["annee"].toInt(), 2024);
            QCOMPARE(c["mois"].toInt(), 3);
            // The owner comes from the reference files, through the owner code that the lot
            // carries.
            QCOMPARE(c["prop_nom"].toString().trimmed(), QStringLiteral("LEROY Marc"));
        }
        QCOMPARE(codes, (QStringList{"AB01", "AB02", "AB03"}));
        QCOMPARE(total, 100001);
        // 100001 x 700/1000 = 70000,7, so the cent left over goes to this lot; the other two get
        // 10000 and 20000.
        QCOMPARE(cents(charges[2]["montant"]), 70001);
        QCOMPARE(comments[0], QStringLiteral("Clé Tantièmes géné. : 100/1000"));
        // The occupant is the tenant of the charge's own month, March 2024, not the one in place
        // when the charge is entered.
        QCOMPARE(charges[0]["occupant"].toString(), Pad(kDurand, 30));
        QCOMPARE(charges[2]["occupant"].toString(), QString(30, u' ')); // no tenancy

        const QList<QVariantMap> sharings = rows("GESTION.MDB", "repartitions");
        QCOMPARE(sharings.size(), 1);
        // Stored in whole cents, unlike the charge's amount, so it is compared without conversion.
        QCOMPARE(sharings[0]["montant"].toLongLong(), 100001);
        QCOMPARE(sharings[0]["totalparts"].toLongLong(), 1000);
        const QList<QVariantMap> lots = rows("GESTION.MDB", "repartitions_lots");
        QCOMPARE(lots.size(), 3);
        // The record of each lot's part holds the key of the charge written for it. Through this
        // link a later regularisation finds how a charge was shared.
        QCOMPARE(lots[2]["clecharge"].toLongLong(), charges[2]["cleunik"].toLongLong());

        // The lot's regularisation names the key and the building's total.
        SharingNotes notes;
        QVERIFY(
            ReadSharingNotes(*management(), SingleLot(QStringLiteral("AB01")), &notes, nullptr));
        // The notes are looked up by charge key. A missing key would give a default note, which
        // the comparisons below would catch.
        const SharingNote note = notes.value(charges[0]["cleunik"].toLongLong());
        QCOMPARE(note.keyName, QStringLiteral("Tantièmes généraux"));
        QCOMPARE(note.shares, 100);
        QCOMPARE(note.buildingCents, 100001);
    }

    // A lot refused by the engine: no lot has its part, nothing is recorded.
    void sharingAllOrNothing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("table");
        // The two rows refuse in different files: first a charge itself, then the record of the
        // part in the management database, when the charges must be undone as well.
        QTest::newRow("a charge refused") << "CHARGES.MDB" << QByteArray("charges");
        QTest::newRow("a record refused") << "GESTION.MDB" << QByteArray("repartitions_lots");
    }
    void sharingAllOrNothing()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, table);
        Residence data;
        // AB03 is the third lot of the key, so the refusal falls on a lot that has two others
        // before it, and their parts must not remain.
        QVERIFY(pvtest::refuseInserts(data.file(file), table, "NEW.code = 'AB03'"));
        const ReferenceSnapshot refs;
        const StoreOutcome shared =
            ShareBuildingCharge({QStringLiteral("Ascenseur"), 100001, 2024, 3, generalKey()},
                                ReadLines(RefFile::Lots), refs, kNow);
        QVERIFY(!shared.ok);
        QVERIFY2(shared.message.contains(u"aucun lot n'a reçu sa part"),
                 qPrintable(shared.message));
        // The three tables lie in two files; a row left in one of them would be a charge without
        // its record or a record without its charge.
        QVERIFY(rows("CHARGES.MDB", "charges").isEmpty());
        QVERIFY(rows("GESTION.MDB", "repartitions").isEmpty());
        QVERIFY(rows("GESTION.MDB", "repartitions_lots").isEmpty());
    }

    void sharingRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qlonglong>("amount");
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("lots"); // RESIDENC.DTA's codes
        QTest::addColumn<QString>("refusal");
        QTest::newRow("no kind") << " " << 100LL << 3 << "AB01 AB02 AB03"
                                 << "nature";
        // An amount of 0 is refused rather than written as charges of 0.
        QTest::newRow("nothing to share") << "Eau" << 0LL << 3 << "AB01 AB02 AB03"
                                          << "nul";
        QTest::newRow("month") << "Eau" << 100LL << 13 << "AB01 AB02 AB03"
                               << "mois";
        // AB03 holds 700 of the 1000 shares but is missing from the lots given. The sharing is
        // refused and the lot named, rather than its part spread over the others.
        QTest::newRow("a lot of the key gone") << "Eau" << 100LL << 3 << "AB01 AB02"
                                               << "AB03 de la clé";
    }
    void sharingRefused()
    {
        QFETCH(QString, kind);
        QFETCH(qlonglong, amount);
        QFETCH(int, month);
        QFETCH(QString, lots);
        QFETCH(QString, refusal);
        Residence data;
        // The lot lines are built from the row instead of being read from the file, so a lot can
        // be gone here while the Residence stays unchanged.
        QStringList lines;
        for (const QString& code : lots.split(u' '))
            lines << LotRecord{code, "rue", "", "Lyon", "07"}.toLine();
        const ReferenceSnapshot refs;
        const StoreOutcome shared =
            ShareBuildingCharge({kind, amount, 2024, month, generalKey()}, lines, refs, kNow);
        QVERIFY(!shared.ok);
        QVERIFY2(shared.message.contains(refusal), qPrintable(shared.message));
        // The refusal comes with no charge written, not even for the lots that are still listed.
        QVERIFY(rows("CHARGES.MDB", "charges").isEmpty());
    }

    // The tenant leaving on 30 June, the one arriving on 1 September, the
    // summer vacant: a refund for one, a balance due for the other.
    void lotRegularised()
    {
        Residence data;
        data.lotOfTheIssue();
        // These two entries would each add 99900 cents if the reading let in another year or
        // another lot; the total of 48601 below shows that it does not.
        data.charge("AB01", 2023, 5, "Eau froide", 999); // another year
        data.charge("AB02", 2024, 5, "Eau froide", 999); // another lot
        const ReferenceSnapshot refs;
        const RegularisationRun run = lotAB01(refs);
        QVERIFY2(run.ok(), qPrintable(run.error));
        QCOMPARE(run.lots.size(), 1);
        const LotRegularisation& lot = run.lots[0];
        QCOMPARE(lot.charges, 48601);
        QCOMPARE(lot.provisions, 38000);
        QCOMPARE(lot.occupants.size(), 3);
        QCOMPARE(lot.occupants[0].tenant, kDurand);
        QCOMPARE(lot.occupants[0].days, 182);
        // 24168 of charges less 6 x 5000 of provisions; the minus sign means a refund.
        QCOMPARE(lot.occupants[0].balance(), -5832);
        QCOMPARE(lot.occupants[1].tenant, kPetit);
        QCOMPARE(lot.occupants[1].days, 122);
        QCOMPARE(lot.occupants[1].balance(), 8200);
        QVERIFY(lot.occupants[2].isVacancy());
        QCOMPARE(lot.occupants[2].days, 62);
        // The owner's part for the 62 vacant days: 6200 of water and 2033 of lift.
        QCOMPARE(lot.occupants[2].charges, 8233);

        // The residence: each lot with a charge or a provision.
        const RegularisationRun residence =
            ReadRegularisation(QStringLiteral("AB02"), true, 2024, refs, kNow.date());
        QVERIFY(residence.ok());
        QCOMPARE(residence.lots.size(), 2);
        QCOMPARE(residence.lots[1].lotCode, QStringLiteral("AB02"));
        QCOMPARE(residence.lots[1].occupants[0].tenant, kMartin);
        // The tenant is there all year, so the whole 999,00 € is his.
        QCOMPARE(residence.lots[1].occupants[0].charges, 99900);
    }

    // The keys handed back on 20 June, as DURAND Paul's file says: his share
    // ends that day and the ten days to 30 June go to the vacancy.
    void tenantFileGivesTheLastDay()
    {
        Residence data;
        data.lotOfTheIssue();
        {
            // The inner block closes this connection once the tenant's file is saved, before the
            // run is read.
            auto db = management();
            QVERIFY(db);
            TenantFile file;
            file.tenancy = TenancyKey::of(u"AB01", kDurand);
            // Only the return of the keys is filled in. The other tenant has no file, so his stay
            // keeps its month bounds and its 122 days.
            file.deposit.keysReturned = QDate(2024, 6, 20);
            QCOMPARE(SaveTenantFile(*db, file, kNow).status, RowOutcome::Status::Saved);
        }
        const ReferenceSnapshot refs;
        const RegularisationRun run = lotAB01(refs);
        QVERIFY2(run.ok(), qPrintable(run.error));
        const LotRegularisation& lot = run.lots[0];
        QCOMPARE(lot.occupants[0].tenant, kDurand);
        // 152 days to the end of May and 20 in June; the vacancy below goes from 62 days to 72.
        QCOMPARE(lot.occupants[0].days, 172);
        QCOMPARE(lot.occupants[1].tenant, kPetit);
        QCOMPARE(lot.occupants[1].days, 122);
        QVERIFY(lot.occupants[2].isVacancy());
        QCOMPARE(lot.occupants[2].days, 72);
    }

    // Archiving the year changes nothing.
    void archivedEntriesCount()
    {
        Residence data;
        data.lotOfTheIssue();
        const ReferenceSnapshot refs;
        const RegularisationRun before = lotAB01(refs);
        for (const auto& [live, archive, table] :
             {std::tuple{"CHARGES.MDB", "ARCCHARG.MDB", "charges"},
              std::tuple{"RECETTES.MDB", "ARCRECET.MDB", "recettes"}}) {
            // Moves the entries of January to June 2024 and leaves the rest live: the water charge
            // of March and the first tenant's six receipts go, the later entries stay. The reading
            // has to add up both files to find the same totals.
            const ArchiveOutcome moved = MoveToArchive(
                QLatin1String(live), QLatin1String(archive),
                {QLatin1String(table), QStringLiteral("annee = ? AND mois <= ?"), {2024, 6}});
            QVERIFY2(moved.ok, qPrintable(moved.message));
        }
        const RegularisationRun after = lotAB01(refs);
        QVERIFY(after.ok());
        QCOMPARE(after.lots[0].charges, before.lots[0].charges);
        // This tenant's provisions are now all in the archive; if it were skipped, his refund
        // would turn into a balance due.
        QCOMPARE(after.lots[0].occupants[0].balance(), before.lots[0].occupants[0].balance());
        QCOMPARE(after.lots[0].occupants[1].balance(), before.lots[0].occupants[1].balance());
    }

    // Applying writes one "D" line in each tenant's account, which the
    // account's totals see; a second apply is refused and writes nothing.
    void applyWritesOneLineEach()
    {
        Residence data;
        data.lotOfTheIssue();
        const ReferenceSnapshot refs;
        const RegularisationRun run = lotAB01(refs);
        QVERIFY(!run.isApplied(run.lots[0], run.lots[0].occupants[0]));
        // The pairs of lot and tenant choose which lines of the run are applied. The vacancy is
        // left out, since it has no account to write to.
        const StoreOutcome applied =
            ApplyRegularisation(run.lots, {{"AB01", kDurand}, {"AB01", kPetit}}, refs, kNow);
        QVERIFY2(applied.ok, qPrintable(applied.message));

        const QList<QVariantMap> lines = rows("RECETTES.MDB", "journal");
        QCOMPARE(lines.size(), 2);
        for (const QVariantMap& l : lines) {
            QCOMPARE(l["type1"].toString(), QStringLiteral("D"));
            QCOMPARE(l["code"].toString(), QStringLiteral("AB01"));
            QCOMPARE(l["libelle"].toString(), QStringLiteral("Régularisation charges 2024"));
            QCOMPARE(l["pointage"].toInt(), 0);
            QCOMPARE(l["prop_nom"].toString().trimmed(), QStringLiteral("LEROY Marc"));
        }
        // DURAND is owed 58,32 € now; PETIT owes 82,00 €, asked from April.
        QCOMPARE(lines[0]["nomlocat"].toString(), Pad(kDurand, 30));
        // The sign of the balance picks the column: a refund of 5832 is entered as money received,
        // a balance due of 8200 as money called. Amounts are stored without sign.
        QCOMPARE(cents(lines[0]["encaissement"]), 5832);
        QCOMPARE(cents(lines[0]["appel"]), 0);
        QCOMPARE(lines[0]["mois"].toInt(), 3);
        QCOMPARE(lines[1]["nomlocat"].toString(), Pad(kPetit, 30));
        QCOMPARE(cents(lines[1]["appel"]), 8200);
        QCOMPARE(lines[1]["mois"].toInt(), 4);
        QCOMPARE(lines[1]["annee"].toInt(), 2025);

        // The account is chosen as a user would choose it, by the lot and the tenancy's line, so
        // the new line must match on lot code and padded name.
        AccountSelection petit;
        petit.lotCode = QStringLiteral("AB01");
        petit.tenantLine =
            TenancyChoiceLine(TenancyRecord{"AB01", kPetit, "2024/09", "9999/99"}.toLine());
        AccountTotals totals;
        DbError e;
        QVERIFY(ComputeAccountTotals(*Database::open(QStringLiteral("RECETTES.MDB"), &e),
                                     AccountViewSource(petit), &totals, &e));
        // The account counts the other way round from the regularisation: a tenant who owes 82,00
        // € has a balance of -8200 here and +8200 in the run.
        QCOMPARE(qRound64(totals.balance * 100), -8200);
        // The arrears: PETIT owes nothing before April, 82,00 € from then;
        // DURAND has 58,32 € to his credit now.
        for (const auto& [name, asOf, owed, credit] :
             {std::tuple{kPetit, QDate(2025, 3, 31), 0, 0},
              std::tuple{kPetit, QDate(2025, 4, 1), 8200, 0},
              std::tuple{kDurand, QDate(2025, 3, 15), 0, 5832}}) {
            // The line dated April is not owed on 31 March and is from 1 April, so the month
            // written decides when it becomes arrears.
            TenantLedger ledger;
            QString failure;
            QVERIFY2(ReadTenantLedger({QStringLiteral("AB01"), name}, asOf, &ledger, &failure),
                     qPrintable(failure));
            QCOMPARE(ledger.owed, owed);
            QCOMPARE(ledger.credit, credit);
        }

        const QList<QVariantMap> records = rows("GESTION.MDB", "regularisations");
        QCOMPARE(records.size(), 2);
        // The record keeps the sign of the run, positive for a balance due, and is in cents.
        QCOMPARE(records[1]["solde"].toLongLong(), 8200);
        QCOMPARE(records[1]["jours"].toInt(), 122);
        QCOMPARE(records[1]["date"].toString(), QStringLiteral("2025-03-15"));
        // Ties the record to the account line written with it, in the other database.
        QCOMPARE(records[1]["clejournal"].toLongLong(), lines[1]["cleunik"].toLongLong());

        // Read again, because what has been applied is part of what a run reads; the first run
        // dates from before the records.
        const RegularisationRun again = lotAB01(refs);
        QVERIFY(again.isApplied(again.lots[0], again.lots[0].occupants[1]));
        // The refusal names the tenant and the day of the first application, both taken from the
        // record stored then.
        const StoreOutcome twice = ApplyRegularisation(again.lots, {{"AB01", kPetit}}, refs, kNow);
        QVERIFY(!twice.ok);
        QVERIFY2(twice.message.contains(u"déjà été appliquée pour PETIT Luc le 15/03/2025"),
                 qPrintable(twice.message));
        // Still the two lines and two records of the first application.
        QCOMPARE(rows("RECETTES.MDB", "journal").size(), 2);
        QCOMPARE(rows("GESTION.MDB", "regularisations").size(), 2);
    }

    // The account line and the record go together or not at all, whichever
    // file refuses.
    void applyAllOrNothing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QByteArray>("condition");
        // The account line holds the name padded to 30 characters, hence the LIKE; the record
        // holds it bare, so the next row can use equality.
        QTest::newRow("the second account line")
            << "RECETTES.MDB" << QByteArray("journal") << QByteArray("NEW.nomlocat LIKE 'PETIT%'");
        QTest::newRow("the second record") << "GESTION.MDB" << QByteArray("regularisations")
                                           << QByteArray("NEW.nomlocat = 'PETIT Luc'");
    }
    void applyAllOrNothing()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, table);
        QFETCH(QByteArray, condition);
        Residence data;
        data.lotOfTheIssue();
        // The second tenant chosen is the one refused, so anything written for the first has to be
        // taken back, in both files.
        QVERIFY(pvtest::refuseInserts(data.file(file), table, condition));
        const ReferenceSnapshot refs;
        const RegularisationRun run = lotAB01(refs);
        const StoreOutcome applied =
            ApplyRegularisation(run.lots, {{"AB01", kDurand}, {"AB01", kPetit}}, refs, kNow);
        QVERIFY(!applied.ok);
        QVERIFY2(applied.message.contains(u"rien n'a été écrit"), qPrintable(applied.message));
        QVERIFY(rows("RECETTES.MDB", "journal").isEmpty());
        QVERIFY(rows("GESTION.MDB", "regularisations").isEmpty());
    }

    void applyRefused_data()
    {
        QTest::addColumn<QString>("lot");
        QTest::addColumn<QString>("tenant");
        QTest::addColumn<QString>("refusal");
        // The vacancy is a line of the run with an empty tenant, and it cannot be applied.
        QTest::newRow("the vacancy") << "AB01"
                                     << ""
                                     << "pas de locataire";
        QTest::newRow("not a tenant of the lot")
            << "AB01" << kMartin << "pas de locataire « MARTIN Anne »";
        // The tenant does live in this lot, but the run was read for AB01 alone, so it has no
        // figures for AB02.
        QTest::newRow("a lot not regularised") << "AB02" << kMartin << "lot AB02";
    }
    void applyRefused()
    {
        QFETCH(QString, lot);
        QFETCH(QString, tenant);
        QFETCH(QString, refusal);
        Residence data;
        data.lotOfTheIssue();
        const ReferenceSnapshot refs;
        const RegularisationRun run = lotAB01(refs);
        // The first pair is valid, the second is not: one bad choice must stop the whole
        // application, not just its own line.
        const StoreOutcome applied =
            ApplyRegularisation(run.lots, {{"AB01", kDurand}, {lot, tenant}}, refs, kNow);
        QVERIFY(!applied.ok);
        QVERIFY2(applied.message.contains(refusal), qPrintable(applied.message));
        QVERIFY(rows("RECETTES.MDB", "journal").isEmpty());
    }

    // A year more than three years back is refused with the reason, read or applied.
    void yearTooOldRefused()
    {
        Residence data;
        data.charge("AB01", 2021, 5, "Eau froide", 100);
        data.receipt("AB01", 2021, 5, kDurand, 10);
        const ReferenceSnapshot refs;
        // 2021 is four years before 2025, one more than allowed. The entries above make sure that
        // the refusal is not due to an empty year.
        const RegularisationRun run = lotAB01(refs, 2021);
        QVERIFY(!run.ok());
        QVERIFY2(run.error.contains(u"prescrivent par trois ans"), qPrintable(run.error));
        QVERIFY(run.lots.isEmpty());

        // The refused reading gives no lots, so the facts are built by hand. ApplyRegularisation
        // is then reached with an old year and has to make the check itself.
        LotYearFacts facts;
        facts.lotCode = QStringLiteral("AB01");
        facts.year = 2021;
        facts.occupancies = {{kDurand, QDate(2021, 1, 1), QDate(2021, 12, 31)}};
        facts.charges = {{1, QStringLiteral("Eau froide"), 10000}};
        const StoreOutcome applied =
            ApplyRegularisation({RegulariseLot(facts, {})}, {{"AB01", kDurand}}, refs, kNow);
        QVERIFY(!applied.ok);
        QVERIFY(applied.message.contains(u"article 7-1"));
        QVERIFY(rows("RECETTES.MDB", "journal").isEmpty());
    }

    // The statements to PDF, one tenant a page, read back.
    void statementsReadBack()
    {
        Residence data;
        // Only the provisions, because the 366,00 € of water must come from a shared building
        // charge here; adding them as an own charge too would double them.
        data.provisionsOfTheIssue();
        data.charge("AB01", 2024, 11, "Eau froide", 0.01);
        data.charge("AB01", 2024, 12, "Ascenseur", 120.00);
        const ReferenceSnapshot refs;
        // The building's water, 1 464,00 €, shared 3/12: 366,00 € for the lot.
        QVERIFY(ShareBuildingCharge(
                    {QStringLiteral("Eau froide"), 146400, 2024, 6,
                     DistributionKey{-1,
                                     QStringLiteral("AB"),
                                     QStringLiteral("Eau froide"),
                                     {{QStringLiteral("AB01"), 3}, {QStringLiteral("AB02"), 9}}}},
                    ReadLines(RefFile::Lots), refs, kNow)
                    .ok);
        const RegularisationRun run = lotAB01(refs);
        QVERIFY(run.ok());
        const LotRegularisation& lot = run.lots[0];
        ReportRows statements;
        // The vacancy is the owner's cost and gets no statement, so the three lines of the run
        // give two pages.
        for (const OccupantResult& o : lot.occupants)
            if (!o.isVacancy())
                statements << StatementRow(lot, o, JournalLot::fromLotCode(lot.lotCode),
                                           kNow.date());
        const PreparedReport prepared =
            PrepareReportFromRows(RegularisationStatementReport(), statements);
        QVERIFY2(prepared.ok, qPrintable(prepared.error));
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("decompte.pdf"));
        QString error;
        // Gives the number of pages written, one for each tenant.
        QCOMPARE(WriteReportPdf(prepared.document, pdf, &error), 2);
        // Line breaks and runs of blanks become single spaces, so a sentence wrapped on the page
        // can still be found whole.
        const QString text = pvtest::pdfText(pdf).simplified();
        for (const QString& expected : {
                 QStringLiteral("Régularisation des charges locatives"),
                 QStringLiteral("Année 2024 - lot AB01"),
                 QStringLiteral("LEROY Marc"),
                 QStringLiteral("DURAND Paul"),
                 QStringLiteral(
                     "du 1er janvier 2024 au 30 juin 2024, soit 182 jours sur 366 jours"),
                 QStringLiteral("Eau froide : 3/12 ; propre"), // the cell wraps

                 QStringLiteral("Trop-perçu qui vous sera remboursé"),
                 QStringLiteral("PETIT Luc"),
                 QStringLiteral("du 1er septembre 2024 au 31 décembre 2024, soit 122 jours"),
                 QStringLiteral("Solde restant dû"),
                 QStringLiteral("pas demandé avant le 15 avril 2025"),
                 QStringLiteral("pendant six mois"),
                 QStringLiteral("Fait le 15 mars 2025"),
             })
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in ") + text));
        // The building's total for water: 1 464,00 € shared by the key and the lot's own cent.
        QVERIFY2(text.contains(QStringLiteral("1 464,01")), qPrintable(text));
        QVERIFY(!text.contains(u"douze mensualités")); // made within the year after
    }
};

// The generated moc file below implements the slots' meta-object for a class declared in this
// source, so its include has to stay after the class.
PV_TEST_MAIN(TestRegularisationStore)
#include "tst_regularisationstore.moc"
