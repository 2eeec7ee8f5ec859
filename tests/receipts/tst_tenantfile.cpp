/*
 * Checks the tenant's file and the security deposit: pure calculations and texts first, then
 * storage in real database files. The table-driven tests feed dates and amounts to the deposit
 * functions or typed texts to the box checks, and compare figures, warnings and refusals. The
 * storage tests work in a temporary data directory, where the management database must pass its
 * check before a file is saved, read back, backed up or restored. Most of them start from one
 * fully typed sample file and change a few fields. The last test joins both halves, with rents and
 * a receipt leading to the list of late deposits.
 */
#include "ReceiptTestData.h"
#include "TestSupport.h"

#include "receipts/ReceiptEntry.h"
#include "receipts/RentHistory.h"
#include "receipts/SecurityDeposit.h"
#include "receipts/TenantFile.h"
#include "receipts/TenantFileStore.h"
#include "store/DataBackup.h"
#include "store/DataDir.h"
#include "store/ManagementDatabase.h"
#include "store/TextFile.h"

#include <QTemporaryDir>

using namespace pv;
using rtest::choiceLine;
using rtest::ReceiptData;

namespace {

// The fixed clock handed to saves, backups and restores, so no result depends on the day the tests
// run. Its date, 15 October 1997, is also the day on which the last test judges the deposits.
const QDateTime kNow(QDate(1997, 10, 15), QTime(10, 30, 0));

// A tenancy is identified by the lot code and the tenant's name together, and later tests rely on
// the exact spelling of this name.
TenancyKey durand()
{
    return TenancyKey::of(u"A101", u"DURAND Paul");
}
TenancyKey martin()
{
    return TenancyKey::of(u"A102", u"MARTIN Anne");
}

// The conversion's result is dereferenced without a test, so pass only amounts that Money can
// represent.
Money euros(double amount)
{
    return *Money::fromDouble(amount);
}

// Gives one text to compare: "saved", or the refusal message followed by the database error. A
// failed QCOMPARE then prints the reason instead of a bare status.
QString outcome(const RowOutcome& o)
{
    return o.status == RowOutcome::Status::Saved ? QStringLiteral("saved")
                                                 : o.message + o.error.text;
}

// A file with every field typed.
TenantFile fullFile()
{
    // The values must agree with one another, because checks() expects these texts to pass once
    // converted. The return balances: 500 less 120.50 kept leaves 379.50 given back.
    TenantFile f;
    f.tenancy = durand();
    f.forwardingAddress = {"12 rue des Lilas", "Bâtiment B", "69003 LYON"};
    f.phone = "06 12 34 56 78";
    f.email = "paul.durand@exemple.fr";
    f.leaseStart = QDate(1997, 1, 1);
    f.leaseKind = LeaseKind::Unfurnished;
    f.leaseMonths = 36;
    f.guarantorName = "DURAND Marcel";
    // The middle line is left blank on purpose: a round trip must keep "38000 GRENOBLE" on the
    // third line and not close the gap.
    f.guarantorAddress = {"3 chemin du Moulin", "", "38000 GRENOBLE"};
    f.guarantorEmail = "marcel@exemple.fr";
    f.deposit.amount = euros(500);
    f.deposit.received = QDate(1996, 12, 20);
    f.deposit.keysReturned = QDate(1997, 9, 30);
    f.deposit.inventoryMatches = true;
    // An amount kept goes with the reason on the next line; blanking that reason is one of the
    // refusals tested in checks().
    f.deposit.kept = euros(120.5);
    f.deposit.keptReason = "Peinture de la cuisine";
    f.deposit.returnedOn = QDate(1997, 10, 20);
    f.deposit.returned = euros(379.5);
    return f;
}

// Opens a new connection on each call and returns null after a warning when that fails, so callers
// test the pointer before using it. The connection lasts as long as the returned pointer.
std::unique_ptr<Database> management()
{
    DbError e;
    auto db = OpenManagementDatabase(&e);
    if (!db)
        qWarning("GESTION.MDB: %s", qPrintable(e.text));
    return db;
}

// Reads through a connection of its own, so a test sees what was stored and not what the saving
// code still holds. A failure only logs a warning and returns the file as it stands, leaving the
// caller's comparison to fail. Pass found to tell a missing file from a blank one.
TenantFile readBack(const TenancyKey& tenancy, bool* found = nullptr)
{
    TenantFile f;
    auto db = management();
    DbError e;
    if (!db || !ReadTenantFile(*db, tenancy, &f, found, &e))
        qWarning("read back: %s", qPrintable(e.text));
    return f;
}

} // namespace

// Each private slot is a test run by Qt Test, and a slot with the suffix _data fills the rows for
// the slot of the same name. Tests that touch the disk create their own data directory first, so
// they don't depend on the order of the slots.
class TestTenantFile : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    // The deposit's return by the law: what goes back, by when, the penalty.
    void depositReturn_data()
    {
        // Column names and types must match the QFETCH and QTEST calls in depositReturn(), and
        // each row streams its values in this order.
        QTest::addColumn<double>("deposit");
        QTest::addColumn<double>("owed");
        QTest::addColumn<double>("kept");
        QTest::addColumn<QDate>("keys");
        QTest::addColumn<bool>("matches");
        QTest::addColumn<QDate>("returned");
        QTest::addColumn<QDate>("asOf");
        QTest::addColumn<double>("rent");
        QTest::addColumn<double>("toReturn");
        QTest::addColumn<double>("stillOwed");
        QTest::addColumn<QDate>("dueBy");
        QTest::addColumn<int>("lateMonths");
        QTest::addColumn<double>("penalty");

        const QDate keys(2024, 3, 15);
        // An invalid date stands for "not yet": no keys given back, no deposit returned or no due
        // date, depending on the column.
        const QDate none;
        // The keys came back on 15 March with a matching inventory, so one month runs to 15 April.
        // The deposit was returned on 10 April, and an asOf in June adds no lateness: once there
        // is a return date, that date counts.
        QTest::newRow("returned in full on time")
            << 800.0 << 0.0 << 0.0 << keys << true << QDate(2024, 4, 10) << QDate(2024, 6, 1)
            << 800.0 << 800.0 << 0.0 << QDate(2024, 4, 15) << 0 << 0.0;
        // The due day itself is still on time; the row for 16 April below shows the other side of
        // the limit.
        QTest::newRow("returned on its last day")
            << 800.0 << 0.0 << 0.0 << keys << true << QDate(2024, 4, 15) << QDate(2024, 6, 1)
            << 800.0 << 800.0 << 0.0 << QDate(2024, 4, 15) << 0 << 0.0;
        // A differing inventory gives two months instead of one, from 15 March to 15 May. 800 less
        // 150 kept leaves 650.
        QTest::newRow("a part kept for repairs")
            << 800.0 << 0.0 << 150.0 << keys << false << none << QDate(2024, 4, 1) << 800.0 << 650.0
            << 0.0 << QDate(2024, 5, 15) << 0 << 0.0;
        // Debt and retention both come off: 800 - 300 - 100 = 400.
        QTest::newRow("rent owed by the ledger and a part kept")
            << 800.0 << 300.0 << 100.0 << keys << true << none << QDate(2024, 4, 1) << 800.0
            << 400.0 << 0.0 << QDate(2024, 4, 15) << 0 << 0.0;
        // The debt of 1000 uses up the 800, leaving 200 owed and nothing to return. September is
        // well past the due date, yet with nothing to return there are no late months and no
        // penalty.
        QTest::newRow("owed beyond the deposit stays owed, never late")
            << 800.0 << 1000.0 << 0.0 << keys << true << none << QDate(2024, 9, 1) << 800.0 << 0.0
            << 200.0 << QDate(2024, 4, 15) << 0 << 0.0;
        // After the debt 300 is left, less than the 400 kept. The result stops at zero, and the
        // missing 100 does not become a debt of the tenant.
        QTest::newRow("kept beyond what is left")
            << 800.0 << 500.0 << 400.0 << keys << true << none << QDate(2024, 4, 1) << 800.0 << 0.0
            << 0.0 << QDate(2024, 4, 15) << 0 << 0.0;
        // One day past 15 April already counts as a whole month: 10 % of 800 is 80.
        QTest::newRow("late by a day: a month started")
            << 800.0 << 0.0 << 0.0 << keys << true << QDate(2024, 4, 16) << QDate(2024, 6, 1)
            << 800.0 << 800.0 << 0.0 << QDate(2024, 4, 15) << 1 << 80.0;
        // With no return date, lateness runs to asOf. From 15 May to 20 July is two months and
        // five days, so three months started, at 75 each: 225.
        QTest::newRow("not returned, inventory differing: two months after the keys")
            << 800.0 << 0.0 << 0.0 << keys << false << none << QDate(2024, 7, 20) << 750.0 << 800.0
            << 0.0 << QDate(2024, 5, 15) << 3 << 225.0;
        // From 15 April to 15 May is exactly one month; the second month starts only on the
        // following day.
        QTest::newRow("a whole month late is one month")
            << 800.0 << 0.0 << 0.0 << keys << true << QDate(2024, 5, 15) << QDate(2024, 6, 1)
            << 800.0 << 800.0 << 0.0 << QDate(2024, 4, 15) << 1 << 80.0;
        // 31 January plus one month is cut back to 29 February in a leap year. The first late
        // month then ends on 29 March, so a return on 30 March starts a second: 2 x 80 = 160.
        QTest::newRow("keys at the end of January: due the last day of February")
            << 800.0 << 0.0 << 0.0 << QDate(2024, 1, 31) << true << QDate(2024, 3, 30)
            << QDate(2024, 6, 1) << 800.0 << 800.0 << 0.0 << QDate(2024, 2, 29) << 2 << 160.0;
        // A tenth of 123.45 is 12.345, which must round up to 12.35.
        QTest::newRow("a tenth of the rent to the cent")
            << 800.0 << 0.0 << 0.0 << keys << true << QDate(2024, 4, 20) << QDate(2024, 6, 1)
            << 123.45 << 800.0 << 0.0 << QDate(2024, 4, 15) << 1 << 12.35;
        // Without keys no period starts, so even an asOf years later gives no due date and no
        // penalty, while the full 800 remains to be returned.
        QTest::newRow("keys not given back yet")
            << 800.0 << 0.0 << 0.0 << none << false << none << QDate(2030, 1, 1) << 800.0 << 800.0
            << 0.0 << none << 0 << 0.0;
    }
    void depositReturn()
    {
        QFETCH(double, deposit);
        QFETCH(double, owed);
        QFETCH(double, kept);
        QFETCH(QDate, keys);
        QFETCH(bool, matches);
        QFETCH(QDate, returned);
        QFETCH(QDate, asOf);
        QFETCH(double, rent);
        DepositFacts f;
        f.deposit = euros(deposit);
        f.owed = euros(owed);
        f.kept = euros(kept);
        // The facts hold optional dates. An invalid QDate must leave the field unset, since a set
        // but invalid date would count as keys given back.
        if (keys.isValid())
            f.keysReturned = keys;
        f.inventoryMatches = matches;
        if (returned.isValid())
            f.returnedOn = returned;
        f.monthlyRent = euros(rent);
        f.asOf = asOf;
        const DepositReturn r = ComputeDepositReturn(f);
        QTEST(r.toReturn.toDouble(), "toReturn");
        QTEST(r.stillOwed.toDouble(), "stillOwed");
        // An absent due date becomes an invalid QDate, matching how the rows write it.
        QTEST(r.dueBy.value_or(QDate()), "dueBy");
        QTEST(r.lateMonths, "lateMonths");
        QTEST(r.penalty.toDouble(), "penalty");
        // The debt can take no more than the deposit: with 800 and a debt of 1000, 800 is set
        // against it; with a debt of 300, only 300.
        QCOMPARE(r.setAgainstDebt.cents(), std::min(f.deposit, f.owed).cents());

        // Late in the arrears list only while not given back.
        const auto late = LateDepositOf(durand(), f);
        QCOMPARE(late.has_value(), !f.returnedOn && r.late());
    }

    // What the window says of a late return: the penalty in euros when the
    // rent is known, never a figure made of an unknown rent.
    void lateReturnSaid_data()
    {
        QTest::addColumn<double>("rent");
        QTest::addColumn<QString>("said");
        QTest::newRow("rent known")
            << 800.0
            << QString::fromUtf8("Restitution en retard de 2 mois commencés : majoration de 10 % "
                                 "du loyer hors charges par mois (800,00\u00a0€), soit "
                                 "160,00\u00a0€ dus au locataire.");
        QTest::newRow("rent unknown")
            << 0.0
            << QString::fromUtf8("Restitution en retard de 2 mois commencés : majoration de 10 % "
                                 "du loyer hors charges par mois, à calculer : l'historique des "
                                 "recettes ne donne pas le loyer de ce mois.");
    }
    void lateReturnSaid()
    {
        QFETCH(double, rent);
        DepositFacts f;
        f.deposit = euros(800);
        f.keysReturned = QDate(2024, 3, 15);
        f.inventoryMatches = true;
        f.monthlyRent = euros(rent);
        // The deposit was due on 15 April, so 20 May falls in the second month started. Both rows
        // therefore speak of two months, and at a rent of 800 the penalty is 2 x 80 = 160.
        f.asOf = QDate(2024, 5, 20);
        const QStringList lines = DepositReturnLines(f, ComputeDepositReturn(f));
        // The count is checked before the lines are indexed. The first line gives the amount to
        // return and the last one the lateness, so a line added at the end would break this test.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], QString::fromUtf8("À restituer : 800,00\u00a0€."));
        QTEST(lines.last(), "said");
        // The late entry carries the rent along unchanged, including the zero that stands for an
        // unknown rent.
        QCOMPARE(LateDepositOf(durand(), f)->monthlyRent, euros(rent));
    }

    // The ceiling is a number of months' rent chosen by the kind of lease, and an empty warning
    // means there is nothing to say. The rows sit on both sides of each limit.
    void depositCeiling_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("deposit");
        QTest::addColumn<double>("rent");
        QTest::addColumn<QString>("warning");
        const int empty = int(LeaseKind::Unfurnished), furnished = int(LeaseKind::Furnished);
        QTest::newRow("one month unfurnished") << empty << 800.0 << 800.0 << "";
        // One cent above a month's rent is enough to warn, while a deposit equal to the rent in
        // the row before passes.
        QTest::newRow("above one month unfurnished")
            << empty << 800.01 << 800.0
            << QString::fromUtf8(
                   "Le dépôt de garantie (800,01\u00a0€) dépasse un mois de loyer hors "
                   "charges (800,00\u00a0€), le plafond de la loi pour un logement vide.");
        // Two months at 800 make 1600, which is still allowed; the next row's 1700 is not.
        QTest::newRow("two months furnished") << furnished << 1600.0 << 800.0 << "";
        QTest::newRow("above two months furnished")
            << furnished << 1700.0 << 800.0
            << QString::fromUtf8(
                   "Le dépôt de garantie (1\u00a0700,00\u00a0€) dépasse deux mois de loyer "
                   "hors charges (1\u00a0600,00\u00a0€), le plafond de la loi pour un "
                   "logement meublé.");
        QTest::newRow("commercial lease: no ceiling")
            << int(LeaseKind::Commercial) << 5000.0 << 800.0 << "";
        QTest::newRow("kind not said") << int(LeaseKind::Unknown) << 5000.0 << 800.0 << "";
        // A rent of zero means unknown, not a ceiling of zero; otherwise this deposit of 5000
        // would be reported as too high.
        QTest::newRow("no rent known") << empty << 5000.0 << 0.0 << "";
    }
    void depositCeiling()
    {
        QFETCH(int, kind);
        QFETCH(double, deposit);
        QFETCH(double, rent);
        QTEST(DepositCeilingWarning(LeaseKind(kind), euros(deposit), euros(rent)), "warning");
    }

    // What the window's boxes hold, read or refused with the box to show.
    void checks_data()
    {
        // Each row overwrites a single box of an otherwise valid file, so the refusal can come
        // only from that box or from its conflict with the others.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("refusedBox");
        QTest::addColumn<QString>("refusal");
        using B = TenantFileBox;
        QTest::newRow("a date that does not exist")
            << "received"
            << "31/02/2024" << int(B::Received)
            << QString::fromUtf8("La date de réception du dépôt « 31/02/2024 » n'est pas une date "
                                 "réelle : tapez-la JJ/MM/AAAA (par exemple 15/04/2024).");
        QTest::newRow("a date in another form")
            << "leaseStart"
            << "2024-04-15" << int(B::LeaseStart)
            << QString::fromUtf8("La date de début du bail « 2024-04-15 » n'est pas une date "
                                 "réelle : tapez-la JJ/MM/AAAA (par exemple 15/04/2024).");
        QTest::newRow("an address without a domain")
            << "email"
            << "paul@exemple" << int(B::Email)
            << QString::fromUtf8("L'adresse électronique « paul@exemple » n'a pas la forme d'une "
                                 "adresse électronique (nom@domaine.fr).");
        QTest::newRow("two at signs")
            << "guarantorEmail"
            << "a@b@exemple.fr" << int(B::GuarantorEmail)
            << QString::fromUtf8("L'adresse électronique du garant « a@b@exemple.fr » n'a pas la "
                                 "forme d'une adresse électronique (nom@domaine.fr).");
        QTest::newRow("letters in the telephone")
            << "phone"
            << "06 12 AB" << int(B::Phone)
            << QString::fromUtf8("Le téléphone « 06 12 AB » ne peut contenir que des chiffres, des "
                                 "espaces, des points, des tirets et un + au début.");
        // The sample still has 120.50 kept, but the unreadable deposit must be reported first, not
        // a comparison against an amount that could not be read.
        QTest::newRow("an amount that is none")
            << "deposit"
            << "12,3,4" << int(B::Deposit)
            << QString::fromUtf8("Le dépôt de garantie « 12,3,4 » n'est pas un montant : tapez des "
                                 "chiffres, avec une virgule avant les centimes.");
        QTest::newRow("a negative amount")
            << "kept"
            << "-5" << int(B::Kept)
            << QString::fromUtf8("La retenue ne peut pas être un montant négatif.");
        // The limit is the sample's deposit of 500. The sample's reason stays filled in, so only
        // the amount is at fault.
        QTest::newRow("kept beyond the deposit")
            << "kept"
            << "600" << int(B::Kept)
            << QString::fromUtf8(
                   "La retenue (600,00\u00a0€) dépasse le dépôt de garantie (500,00\u00a0€).");
        // The sample still keeps 120.50, which is what makes the blank reason a refusal.
        QTest::newRow("kept without a reason")
            << "keptReason"
            << "" << int(B::KeptReason)
            << QString::fromUtf8("Dites pourquoi une partie du dépôt est retenue.");
        // The limit is the whole deposit, and one cent above it is refused.
        QTest::newRow("given back beyond the deposit")
            << "returned"
            << "500,01" << int(B::Returned)
            << QString::fromUtf8("Le montant restitué (500,01\u00a0€) dépasse le dépôt de garantie "
                                 "(500,00\u00a0€).");
        // The 379.50 given back remains in the sample, so the date can't be left blank.
        QTest::newRow("given back without a date")
            << "returnedOn"
            << "" << int(B::ReturnedOn)
            << QString::fromUtf8("Tapez la date à laquelle le dépôt a été restitué.");
        QTest::newRow("a length in years")
            << "leaseMonths"
            << "3 ans" << int(B::LeaseMonths)
            << QString::fromUtf8("La durée du bail se tape en mois entiers, de 1 à 1200 (36 pour "
                                 "trois ans).");
        // The blanks around the number must be trimmed: the accepted file is compared with the
        // sample, whose telephone has none.
        QTest::newRow("the full file, blanks around")
            << "phone"
            << "  06 12 34 56 78  " << int(B::None) << QString();
    }
    void checks()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        TenantFileTexts t = TextsOfTenantFile(fullFile());
        // Maps the box names used in the rows to the text fields of t. The pointers are valid only
        // while t lives, and a new box in checks_data() needs an entry here.
        const QHash<QString, QString*> byName = {{"received", &t.received},
                                                 {"leaseStart", &t.leaseStart},
                                                 {"email", &t.email},
                                                 {"guarantorEmail", &t.guarantorEmail},
                                                 {"phone", &t.phone},
                                                 {"deposit", &t.deposit},
                                                 {"kept", &t.kept},
                                                 {"keptReason", &t.keptReason},
                                                 {"returned", &t.returned},
                                                 {"returnedOn", &t.returnedOn},
                                                 {"leaseMonths", &t.leaseMonths}};
        // A missing name would make value() return a null pointer, which the next line would write
        // through.
        QVERIFY(byName.contains(box));
        *byName.value(box) = typed;
        const TenantFileCheck check = CheckTenantFile(durand(), t);
        QTEST(check.refusal, "refusal");
        QTEST(int(check.box), "refusedBox");
        // A file comes back exactly when there is no refusal, so a caller never gets both or
        // neither.
        QCOMPARE(check.file.has_value(), check.refusal.isEmpty());
        if (check.file) // the texts give back the file they came from
            QCOMPARE(*check.file, fullFile());
    }

    void savedReadBackAndReplaced()
    {
        pvtest::TempDataDir dir;
        QVERIFY(CheckManagementDatabase(kNow).ok());
        auto db = management();
        QVERIFY(db);
        // Starts as true so that the check for false below proves the read really wrote it.
        bool found = true;
        TenantFile empty;
        empty.tenancy = durand();
        // A tenancy with nothing stored reads as a blank file that still carries its key, which is
        // not an error; found makes the difference.
        QCOMPARE(readBack(durand(), &found), empty);
        QVERIFY(!found);

        QCOMPARE(outcome(SaveTenantFile(*db, fullFile(), kNow)), "saved");
        // Another tenancy whose name differs only by its letter case stays apart.
        TenantFile other;
        other.tenancy = TenancyKey::of(u"A101", u"DURAND PAUL");
        other.phone = "01 02 03 04 05";
        QCOMPARE(outcome(SaveTenantFile(*db, other, kNow)), "saved");
        // Read again after the second save, to show that the key in capitals did not overwrite the
        // first file.
        QCOMPARE(readBack(durand(), &found), fullFile());
        QVERIFY(found);
        QCOMPARE(readBack(other.tenancy), other);

        // Clearing fields that were filled before shows that a save replaces the whole file: the
        // old deposit and e-mail must not survive.
        TenantFile changed = fullFile();
        changed.deposit = {};
        changed.email.clear();
        QCOMPARE(outcome(SaveTenantFile(*db, changed, kNow)), "saved");
        QCOMPARE(readBack(durand()), changed);
        QList<TenantFile> all;
        QVERIFY(ReadTenantFiles(*db, &all, nullptr));
        QCOMPARE(all.size(), 2); // changed in place, not added again
        // The capitals come first although that file was saved second, so the list does not follow
        // the order of saving.
        QCOMPARE(all.value(0).tenancy, other.tenancy);

        TenantFile nameless;
        // A name made only of a blank counts as no name, and the save is refused with the message
        // on the length.
        nameless.tenancy = TenancyKey::of(u"A101", u" ");
        QCOMPARE(outcome(SaveTenantFile(*db, nameless, kNow)),
                 QString::fromUtf8("Le nom du locataire doit avoir de 1 à 30 caractères"));
    }

    // The deposit received and given back is no entry: the receipts, the
    // account lines and the rent history stay as they were.
    void depositIsNeverIncome()
    {
        ReceiptData data(ctx());
        QVERIFY(CheckManagementDatabase(kNow).ok());
        QStringList tables;
        for (const char* table : {"recettes", "journal", "appel"})
            tables << QString::fromLatin1(table);
        // A copy of the rows of each table, taken before the save and in the same order as tables,
        // so that the index i pairs them afterwards.
        QList<QList<QVariantMap>> before;
        for (const QString& table : tables)
            before << pvtest::tableRows("RECETTES.MDB", table);
        auto db = management();
        QVERIFY(db);
        // The sample has both a deposit received and a sum given back, so either would show up in
        // the ledger tables if it were posted there.
        QCOMPARE(outcome(SaveTenantFile(*db, fullFile(), kNow)), "saved");
        for (int i = 0; i < int(tables.size()); ++i)
            QCOMPARE(pvtest::tableRows("RECETTES.MDB", tables[i]), before[i]);
    }

    // A file saved, backed up, then changed: the restore brings back what was saved.
    void fileComesBackWithARestore()
    {
        // A second temporary directory plays the backup drive, apart from the data directory that
        // is restored into.
        QTemporaryDir drive;
        pvtest::TempDataDir data;
        QVERIFY(CheckManagementDatabase(kNow).ok());
        {
            // The inner block closes this connection before the files are copied; the block after
            // the backup does the same ahead of the restore.
            auto db = management();
            QVERIFY(db);
            QCOMPARE(outcome(SaveTenantFile(*db, fullFile(), kNow)), "saved");
        }
        const CopyReport saved = BackUpDataFiles(ListDataFiles(data.path()), drive.path(), kNow);
        QVERIFY2(saved.ok(), qPrintable(saved.failures.join(u'\n')));
        {
            auto db = management();
            TenantFile changed = fullFile();
            // Changes a date, an amount and a name, and the read below confirms they were stored.
            // Without that, a restore that did nothing could pass.
            changed.deposit.returnedOn.reset();
            changed.deposit.returned = {};
            changed.guarantorName = "Personne";
            QCOMPARE(outcome(SaveTenantFile(*db, changed, kNow)), "saved");
            QCOMPARE(readBack(durand()), changed);
        }
        const CopyReport restored =
            RestoreDataFiles(QDir(drive.path()).filePath(BackupFolderName()), data.path(), kNow);
        QVERIFY2(restored.ok(), qPrintable(restored.failures.join(u'\n')));
        // The restored database goes through the same check as at the start before it is read.
        QVERIFY(CheckManagementDatabase(kNow).ok());
        QCOMPARE(readBack(durand()), fullFile());
    }

    // From the files: what the ledger has the tenant owe, the rent of the
    // exit month; the late deposits of every file.
    void depositFactsFromTheFiles()
    {
        ReceiptData data(ctx());
        QVERIFY(CheckManagementDatabase(kNow).ok());
        {
            // This connection is confined to the block, so the rents and the receipt are written
            // and closed before the facts are read, by functions that open the data themselves.
            auto db = data.open();
            const FeeSettings fees;
            // DURAND from January at 500, nothing paid.
            QCOMPARE(SaveRentRow(*db, std::nullopt, "A101", choiceLine("A101", "DURAND Paul"),
                                 {"01", "1997", "500", "0", "50", "0"}, fees, kNow)
                         .status,
                     RowOutcome::Status::Saved);
            // MARTIN (out in June) at 400 from June, which she paid.
            QCOMPARE(SaveRentRow(*db, std::nullopt, "A102", choiceLine("A102", "MARTIN Anne"),
                                 {"06", "1997", "400", "0", "30", "0"}, fees, kNow)
                         .status,
                     RowOutcome::Status::Saved);
            ReceiptTexts t;
            // The receipt takes its lot from a line of the lots file, padded to 100 characters. If
            // several lines began with this code, the last would win.
            for (const QString& line : ReadLines(RefFile::Lots))
                if (line.startsWith("A102"))
                    t.lotLine = Pad(line, 100);
            t.year = "1997";
            // Rent of 400 and provisions of 30 match the rent row for June, which settles that
            // month in full.
            t.month = "06";
            t.rent = "400";
            t.provisions = "30";
            t.leaseDuty = t.misc = t.fees = t.tva = "0";
            const ReceiptSaveResult r = SaveReceipt(*db, "Recettes", std::nullopt, t, {},
                                                    ReceiptRules::from(ctx().settings));
            QCOMPARE(r.outcome.kind, SaveOutcome::Kind::Saved);
        }
        const QDate asOf(1997, 10, 15);
        TenancyDepositFacts facts;
        QString failure;
        QVERIFY2(ReadTenancyDepositFacts(martin(), asOf, &facts, &failure), qPrintable(failure));
        // June was charged at 430 and paid at 430, so nothing is owed.
        QCOMPARE(facts.owed, Money());
        QCOMPARE(facts.exit, Period::of(1997, 6));
        QCOMPARE(RentWithoutCharges(facts, martin(), *Period::of(1997, 6)), euros(400));
        // The rent history for this tenancy starts in June, so May gives zero, the value that
        // stands for an unknown rent.
        QCOMPARE(RentWithoutCharges(facts, martin(), *Period::of(1997, 5)), Money());
        QVERIFY2(ReadTenancyDepositFacts(durand(), asOf, &facts, &failure), qPrintable(failure));
        // 500 of rent plus 50 of charges, for the ten months from January to October: 5500. The
        // month of asOf counts in full although it is only the 15th.
        QCOMPARE(facts.owed, euros(550 * 10));

        auto db = management();
        QVERIFY(db);
        TenantFile m;
        m.tenancy = martin();
        m.deposit.amount = euros(800);
        m.deposit.kept = euros(100);
        m.deposit.keptReason = "Moquette";
        m.deposit.keysReturned = QDate(1997, 6, 30); // inventory differing: due 30 August
        QCOMPARE(outcome(SaveTenantFile(*db, m, kNow)), "saved");
        // The debt of 5500 swallows the deposit of 500, so this file must stay out of the list
        // even though its keys came back in June.
        TenantFile d = fullFile(); // owes more than the deposit: nothing to give back
        d.deposit.keysReturned = QDate(1997, 6, 1);
        d.deposit.returnedOn.reset();
        d.deposit.returned = {};
        QCOMPARE(outcome(SaveTenantFile(*db, d, kNow)), "saved");
        TenantFile gone; // given back late: no longer in the list
        gone.tenancy = TenancyKey::of(u"C301", u"MONTMORENCY-LAVAL Jean-Baptis");
        gone.deposit.amount = euros(300);
        gone.deposit.keysReturned = QDate(1997, 1, 10);
        gone.deposit.returnedOn = QDate(1997, 5, 1);
        QCOMPARE(outcome(SaveTenantFile(*db, gone, kNow)), "saved");
        // Closes the connection before ReadLateDeposits(), which is given no database and reads
        // from the data directory itself.
        db.reset();

        QList<LateDeposit> late;
        QVERIFY2(ReadLateDeposits(asOf, &late, &failure), qPrintable(failure));
        QCOMPARE(late.size(), 1);
        QCOMPARE(late[0].tenancy, martin());
        QCOMPARE(late[0].dueBy, QDate(1997, 8, 30));
        // From 30 August, the first month ends on 30 September and 15 October falls in the second.
        QCOMPARE(late[0].lateMonths, 2);
        // 800 less the 100 kept leaves 700. The penalty uses the rent of the exit month, June: two
        // months at a tenth of 400 make 80.
        QCOMPARE(late[0].toReturn, euros(700));
        QCOMPARE(late[0].penalty, euros(80));
        // On the due day itself nothing is late yet. The list still held an entry from the
        // previous call, so this also shows that a call replaces its contents.
        QVERIFY(ReadLateDeposits(QDate(1997, 8, 30), &late, &failure));
        QVERIFY(late.isEmpty());
    }
};

// The Q_OBJECT class is declared in this .cpp, so its moc output has to be included below for the
// test to link.
PV_TEST_MAIN(TestTenantFile)
#include "tst_tenantfile.moc"
