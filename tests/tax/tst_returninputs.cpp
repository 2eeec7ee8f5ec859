/*
 * Exercises saving and loading of the yearly inputs of a property income return: loans,
 * co-ownership charges and deficits carried forward, kept per owner and year in GESTION.MDB. The
 * tests build a valid set of figures, write it, read it back and compare, then change it to
 * provoke a replacement, an engine failure or a refusal. Each test that touches the disk has its
 * own temporary data directory, which must exist before the database is made. The management check
 * must also run before the file can be opened, since it is what creates it.
 */
#include "TaxTestData.h"

#include "base/SaveOutcome.h"
#include "store/Database.h"
#include "store/ManagementDatabase.h"
#include "tax/ReturnInputs.h"

using namespace pv;
using taxtest::operator""_c;

namespace {

// A fixed time, so that the stored date can be compared to the second: it reads back as 2026-04-02
// 10:30:00.
const QDateTime kNow(QDate(2026, 4, 2), QTime(10, 30));

// GESTION.MDB as the start-up makes it.
std::unique_ptr<Database> inputsDatabase()
{
    // This has to come before the opening: in an empty data directory the check makes the file, as
    // managementFile() shows. Callers test the returned pointer, because a failed check gives
    // null.
    const ManagementCheck check = CheckManagementDatabase(kNow, false);
    if (!check.ok()) {
        qWarning("%s", qPrintable(check.unusable));
        return nullptr;
    }
    DbError e;
    return OpenManagementDatabase(&e);
}

// Valid figures for 2025, which refused() spoils one at a time. AB has two loans, which is
// allowed, but only one co-ownership entry, since a second one is refused. The code "7 " keeps its
// trailing blank through a save.
ReturnInputs sample()
{
    ReturnInputs in;
    in.loans = {{"AB", "Crédit Lyonnais", 184025_c, 21000_c},
                {"MAIS", "Banque Populaire", 310050_c, 0_c},
                {"AB", "Prêt à taux zéro", 0_c, 1500_c}};
    in.coownership = {{"AB", 160000_c, 32000_c}, {"7 ", 5000_c, 0_c}};
    in.carryForwards = {{2016, 50000_c}, {2019, 120000_c}};
    // Says that the list of deficits is to be kept, even when it is empty. Without it the year
    // reads back as having no deficits stored.
    in.carryForwardsStored = true;
    return in;
}

// A failed read is only logged, and the inputs come back as far as they were filled; the
// comparisons in the calling test then have to show the failure.
ReturnInputs read(Database& db, const QString& owner, int year)
{
    ReturnInputs in;
    DbError e;
    if (!ReadReturnInputs(db, owner, year, &in, &e))
        qWarning("%s", qPrintable(e.text));
    return in;
}

} // namespace

class TestReturnInputs : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    // What is written is read back, owner by owner and year by year, and a
    // new save replaces the year's figures.
    void writtenAndReadBack()
    {
        // Declared before the database, so destroyed after it: the connection is closed by the
        // time the directory goes.
        pvtest::TempDataDir data;
        auto db = inputsDatabase();
        QVERIFY(db);
        QVERIFY(WriteReturnInputs(*db, "07", 2025, sample(), kNow).ok());
        ReturnInputs other;
        other.loans = {{"AC", "Banque Postale", 1000_c, 0_c}};
        QVERIFY(WriteReturnInputs(*db, "08", 2025, other, kNow).ok());
        // Same figures under another owner and under another year, to show later that replacing 07
        // in 2025 touches neither.
        QVERIFY(WriteReturnInputs(*db, "07", 2024, other, kNow).ok());

        ReturnInputs back = read(*db, "07", 2025);
        QCOMPARE(back.loans, sample().loans); // in the order typed
        // Co-ownership charges come back sorted by residence code, not as typed: "7 " was given
        // second but sorts before "AB".
        QCOMPARE(back.coownership,
                 (QList<CoownershipCharges>{{"7 ", 5000_c, 0_c}, {"AB", 160000_c, 32000_c}}));
        QCOMPARE(back.carryForwards, sample().carryForwards);
        QVERIFY(back.carryForwardsStored);
        // sample() names no source; deficits saved along with the other inputs count as typed.
        QCOMPARE(back.carryForwardSource, CarryForwardSource::Typed);
        QCOMPARE(back.carryForwardsDate, QStringLiteral("2026-04-02 10:30:00"));
        QCOMPARE(read(*db, "08", 2025).loans, other.loans);
        QVERIFY(!read(*db, "08", 2025).carryForwardsStored);
        QCOMPARE(read(*db, "07", 2024).loans, other.loans);

        // Replaced: one loan less, the co-ownership figures of a residence
        // gone, no deficit left.
        ReturnInputs changed = sample();
        changed.loans.removeLast();
        // An entry with both amounts at zero is not read back, so AB disappears here just as "7 "
        // does by being left out.
        changed.coownership = {{"AB", 0_c, 0_c}};
        changed.carryForwards.clear();
        QVERIFY(WriteReturnInputs(*db, "07", 2025, changed, kNow).ok());
        back = read(*db, "07", 2025);
        QCOMPARE(back.loans, changed.loans);
        QVERIFY(back.coownership.isEmpty());
        QVERIFY(back.carryForwards.isEmpty());
        QVERIFY(back.carryForwardsStored); // none left, as typed
        QCOMPARE(read(*db, "08", 2025).loans, other.loans);

        // The return of 2025 writes the deficits of 1 January 2026.
        QVERIFY(WriteCarryForwards(*db, "07", 2026, {{2019, 120000_c}, {2025, 688495_c}},
                                   CarryForwardSource::PreviousReturn, kNow)
                    .ok());
        back = read(*db, "07", 2026);
        QCOMPARE(back.carryForwards, (QList<CarryForward>{{2019, 120000_c}, {2025, 688495_c}}));
        QCOMPARE(back.carryForwardSource, CarryForwardSource::PreviousReturn);
        QVERIFY(back.loans.isEmpty());
        QVERIFY(!read(*db, "07", 2027).carryForwardsStored);
    }

    // A save that fails half way leaves the year as it was.
    void failedSaveLeavesTheYear()
    {
        pvtest::TempDataDir data;
        {
            // The block closes this connection before refuseInserts works on the file by its path.
            auto db = inputsDatabase();
            QVERIFY(db);
            QVERIFY(WriteReturnInputs(*db, "07", 2025, sample(), kNow).ok());
        }
        // The condition matches the provisions of 7700 saved below and nothing in sample(), so the
        // failure comes from the co-ownership table, in the middle of the save.
        QVERIFY(pvtest::refuseInserts(data.file("GESTION.MDB"), "copropriete",
                                      "NEW.provisions = 7700"));
        DbError e;
        auto db = OpenManagementDatabase(&e);
        QVERIFY2(db, qPrintable(e.text));
        ReturnInputs changed;
        changed.loans = {{"AB", "Autre banque", 100_c, 0_c}};
        changed.coownership = {{"AB", 7700_c, 0_c}};
        // With the empty list this would clear the two stored deficits, so finding them again
        // proves that the whole save was undone.
        changed.carryForwardsStored = true;
        const SaveOutcome failed = WriteReturnInputs(*db, "07", 2025, changed, kNow);
        // The figures themselves are valid, hence an engine error and not a refusal.
        QCOMPARE(failed.kind, SaveOutcome::Kind::EngineError);
        const ReturnInputs back = read(*db, "07", 2025);
        QCOMPARE(back.loans, sample().loans);
        QCOMPARE(back.carryForwards, sample().carryForwards);
    }

    // The inputs go to GESTION.MDB of the data directory; without it nothing
    // is read or written, and the user is told why.
    void managementFile()
    {
        pvtest::TempDataDir data;
        ReturnInputs in;
        QString error;
        QVERIFY(!LoadReturnInputs("07", 2025, &in, &error));
        QVERIFY2(error.startsWith("GESTION.MDB ne peut pas être ouvert ("), qPrintable(error));
        SaveOutcome saved = SaveReturnInputs("07", 2025, sample(), kNow);
        QCOMPARE(saved.kind, SaveOutcome::Kind::Refused);
        QVERIFY2(saved.text.endsWith("les données du formulaire 2044 ne peuvent être ni lues ni "
                                     "enregistrées."),
                 qPrintable(saved.text));
        // Neither the failed load nor the refused save may create the file as a side effect.
        QVERIFY(!QFile::exists(data.file("GESTION.MDB")));

        QVERIFY(CheckManagementDatabase(kNow, false).ok());
        QVERIFY(SaveReturnInputs("07", 2025, sample(), kNow).ok());
        QVERIFY(
            SaveCarryForwards("07", 2026, {{2025, 500_c}}, CarryForwardSource::PreviousReturn, kNow)
                .ok());
        QVERIFY2(LoadReturnInputs("07", 2025, &in, &error), qPrintable(error));
        QCOMPARE(in.loans, sample().loans);
        // The same object is loaded again while it still holds the two deficits of 2025; the
        // single one expected next shows that loading replaces the list.
        QVERIFY2(LoadReturnInputs("07", 2026, &in, &error), qPrintable(error));
        QCOMPARE(in.carryForwards, (QList<CarryForward>{{2025, 500_c}}));
        QVERIFY(ManagementStepNames().contains("declaration-2044"));
    }

    // Each row gives one change to sample(), mostly as name=value, and the exact message it must
    // produce.
    void refused_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("fault");
        QTest::newRow("no lender") << "lender=  "
                                   << "Indiquez le prêteur du prêt de la résidence AB.";
        QTest::newRow("lender too long")
            << "lender=" + QString(61, u'x')
            << "Le nom du prêteur du prêt de la résidence AB dépasse 60 caractères.";
        QTest::newRow("negative interest")
            << "interest=-1"
            << "Les intérêts du prêt de la résidence AB : le montant ne peut pas être négatif.";
        // Amounts are in cents: 1000000000 is 10 000 000,00 €, one cent above the largest allowed.
        QTest::newRow("insurance beyond the largest")
            << "insurance=1000000000"
            << "L'assurance du prêt de la résidence AB : le montant dépasse 9 999 999,99 €.";
        QTest::newRow("co-ownership twice")
            << "coownership twice"
            << "Les charges de copropriété de la résidence AB sont données deux fois.";
        QTest::newRow("negative provisions")
            << "provisions=-5"
            << "Les provisions de la résidence AB : le montant ne peut pas être négatif.";
        // The range is the ten years before the return: 2025 - 10 = 2015 up to 2025 - 1 = 2024.
        // This row and the next fall just outside either end.
        QTest::newRow("deficit of the year itself")
            << "origin=2025"
            << "Un déficit reporté au 1er janvier 2025 date de 2015 à 2024 : 2025 n'en est pas "
               "une.";
        QTest::newRow("deficit of more than ten years")
            << "origin=2014"
            << "Un déficit reporté au 1er janvier 2025 date de 2015 à 2024 : 2014 n'en est pas "
               "une.";
        // Changes the first origin from 2016 to 2019, which the second deficit of sample() already
        // has.
        QTest::newRow("deficit twice") << "origin=2019"
                                       << "Le déficit de 2019 est donné deux fois.";
        QTest::newRow("a lot's loan") << "lot lender="
                                      << "Indiquez le prêteur du prêt du lot MAIS.";
    }
    void refused()
    {
        QFETCH(QString, change);
        QFETCH(QString, fault);
        ReturnInputs in = sample();
        // Everything after the first equals sign; empty for the row that has none, which does not
        // use it.
        const QString value = change.section(u'=', 1);
        if (change.startsWith("lender="))
            in.loans[0].lender = value;
        else if (change.startsWith("lot lender="))
            in.loans[1].lender = value;
        else if (change.startsWith("interest="))
            in.loans[0].interest = Money::fromCents(value.toLongLong());
        else if (change.startsWith("insurance="))
            in.loans[0].insurance = Money::fromCents(value.toLongLong());
        else if (change == u"coownership twice")
            in.coownership << CoownershipCharges{"AB", 1_c, 1_c};
        else if (change.startsWith("provisions="))
            in.coownership[0].provisions = Money::fromCents(value.toLongLong());
        else if (change.startsWith("origin="))
            in.carryForwards[0].origin = value.toInt();
        // The messages contain no-break spaces, while the expected texts are typed with ordinary
        // ones.
        QCOMPARE(ReturnInputsFault(in, 2025).replace(QChar(0x00A0), u' '), fault);
        // The unchanged figures have no fault, so the message above is due to the change alone.
        QVERIFY(ReturnInputsFault(sample(), 2025).isEmpty());

        pvtest::TempDataDir data;
        auto db = inputsDatabase();
        QVERIFY(db);
        // The write makes the same check itself and refuses with the same text, before any loan is
        // stored.
        SaveOutcome refused = WriteReturnInputs(*db, "07", 2025, in, kNow);
        QCOMPARE(refused.kind, SaveOutcome::Kind::Refused);
        QCOMPARE(refused.text.replace(QChar(0x00A0), u' '), fault);
        QVERIFY(read(*db, "07", 2025).loans.isEmpty());
    }
};

PV_TEST_MAIN(TestReturnInputs)
#include "tst_returninputs.moc"
