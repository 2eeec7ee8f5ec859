/*
 * Checks the yearly rent revision from plan to stored rows: what a month lists, what applying it
 * writes, and what is still reminded. Every test builds its own rvtest::RevisionData, so none
 * depends on the order they run in. planOf reads the facts back from the data, so a plan made
 * after ApplyRevisions sees what was stored. The day is passed in each time, which keeps the
 * results independent of the clock. Lot A101 follows the index, A102 is frozen by its energy class
 * and A103 has a lease without a revision clause.
 */
#include "RevisionTestData.h"
#include "TestSupport.h"

#include "receipts/Generations.h"
#include "receipts/RentLookups.h"
#include "revision/RevisionApply.h"
#include "revision/RevisionPlan.h"
#include "store/DataDir.h"

using namespace pv;
using rvtest::S;

namespace {

// The "now" of most calls: its day decides what is due, and its time is found again in datemaj as
// 10/05/2025 14:00:00.
const QDateTime kMay(QDate(2025, 5, 10), QTime(14, 0));

GenerationMonth May2025()
{
    // The two strings are fixed and well formed, so the result is dereferenced untested and no
    // error text is asked for.
    return *GenerationMonth::check({.year = "2025", .month = "05"}, nullptr);
}
const Period kMayMonth = *Period::of(2025, 5);
const TenancyKey kDurand{QStringLiteral("A101"), QStringLiteral("DURAND Paul")};
const TenancyKey kMartin{QStringLiteral("A102"), QStringLiteral("MARTIN Anne")};
const TenancyKey kPetit{QStringLiteral("A103"), QStringLiteral("PETIT Claire")};

RevisionPlan planOf(const Period& month, const QDate& today)
{
    RevisionFacts facts;
    QString failure;
    // A failed read is printed and the plan is still made, so the cause stands in the log beside
    // the comparison that then fails.
    if (!ReadRevisionFacts(&facts, &failure))
        qWarning("%s", qPrintable(failure));
    return PlanRevisions(facts, month, today);
}

// "A101 DURAND Paul | 612,35 € > 620,93 € | +1,40 % | rule | ticked?" per line.
QStringList shown(const RevisionPlan& plan)
{
    QStringList out;
    // QString::arg with several strings fills the places in one pass, so a % inside a value is not
    // taken for a place. A line without a change text shows "| |".
    for (const RevisionLine& l : plan.lines)
        out << pvtest::flat(
            QStringLiteral("%1 %2 | %3 > %4 | %5 | %6 | %7")
                .arg(l.tenancy.code, l.tenancy.name, CentsText(l.currentRentCents()),
                     CentsText(l.proposedRentCents()), l.changeText(), l.ruleText(),
                     l.applicable() ? QStringLiteral("à appliquer") : QStringLiteral("-")));
    return out;
}

FeeSettings noAutoDuty()
{
    FeeSettings fees;
    // Keeps the lease duty of the row as it was, so A101 gets "620.93 0 45 5": the rent moves and
    // the 0 after it does not.
    fees.leaseDutyAuto = false;
    return fees;
}

} // namespace

class TestRevisionApply : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    void monthListsWhatIsDueAndNamesWhatIsLeftOut()
    {
        rvtest::RevisionData data;
        const RevisionPlan plan = planOf(kMayMonth, kMay.date());
        // A101: 612,35 x 145,47 / 143,46 = 620,9296, rounded to 620,93. A102 keeps its rent and is
        // still to be applied, because the revision has to be recorded even when the freeze leaves
        // the amount alone. A103 is listed with its reason but cannot be applied.
        QCOMPARE(shown(plan),
                 QStringList({S("A101 DURAND Paul | 612,35 € > 620,93 € | +1,40 % | Variation "
                                "de l'IRL (T1 2025 : 145,47, T1 2024 : 143,46) | à appliquer"),
                              S("A102 MARTIN Anne | 700,00 € > 700,00 € | 0,00 % | Logement "
                                "classé F : pas de hausse depuis le 24 août 2022 | à appliquer"),
                              S("A103 PETIT Claire | 450,00 € > 450,00 € | | Le bail n'a pas "
                                "de clause de révision du loyer | -")}));
        // Skipped is for tenancies that get no line in the plan, unlike A103, which has one that
        // is not applicable.
        QCOMPARE(plan.skipped,
                 QStringList{S("BLANC Luc (lot A104) : le lot n'existe plus dans les résidences")});
        // The rent of the row acting in May, not the first one; its other sums kept.
        QCOMPARE(plan.lines[0].base->provisions, 45.0);
        // Terms that were not typed still carry a reference quarter, so the flag is what tells
        // them from typed ones, not an empty quarter.
        QVERIFY(!plan.lines[0].termsTyped);
        QCOMPARE(plan.lines[0].terms.referenceQuarter.code(), QStringLiteral("2019T1"));
    }

    void periodsThatCannotBeReadAreNamed()
    {
        rvtest::RevisionData data;
        // "2019/5" has a one-digit month where AAAA/MM is expected. The A102 date is well formed,
        // to show that one unreadable date does not stop the other tenancy from being listed.
        data.writeTenancies({data.tenancy("A101", "DURAND Paul", "2019/5"),
                             data.tenancy("A102", "MARTIN Anne", "2020/05")});
        RevisionPlan plan = planOf(kMayMonth, kMay.date());
        QCOMPARE(plan.lines.size(), 1);
        QCOMPARE(plan.lines[0].tenancy, kMartin);
        // A103 is missing from the two tenancies written above, so it is named too. That message
        // belongs to termsOfATenantGoneAreNamed and is taken out here to leave the one about the
        // date.
        plan.skipped.removeOne(S("PETIT Claire (lot A103) : le locataire n'est plus dans "
                                 "l'historique des locataires du lot"));
        QCOMPARE(plan.skipped, QStringList{S("DURAND Paul (lot A101) : La date d'entrée « 2019/5 » "
                                             "doit s'écrire AAAA/MM (par exemple 2024/05)")});
    }

    // Terms typed for a tenant no longer in the tenancy records.
    void termsOfATenantGoneAreNamed()
    {
        rvtest::RevisionData data;
        // Leaves out A102 and A103, whose typed terms then have no tenancy to go with. A104,
        // skipped with the full data, is not named once its tenancy is gone from the list.
        data.writeTenancies({data.tenancy("A101", "DURAND Paul", "2019/05")});
        const RevisionPlan plan = planOf(kMayMonth, kMay.date());
        QCOMPARE(plan.lines.size(), 1);
        QCOMPARE(plan.skipped,
                 QStringList({S("MARTIN Anne (lot A102) : le locataire n'est plus dans "
                                "l'historique des locataires du lot"),
                              S("PETIT Claire (lot A103) : le locataire n'est plus dans "
                                "l'historique des locataires du lot")}));
    }

    // One apply writes the new rent from the month it takes effect and the
    // records; the next generation calls the new rent; a second apply writes nothing.
    void applyWritesHistoryAndRecordsOnce()
    {
        rvtest::RevisionData data;
        // A103 is asked for on purpose: a revision that cannot be applied goes to skipped with its
        // reason, and the two others are still made.
        const RevisionApplyOutcome outcome =
            ApplyRevisions({kDurand, kMartin, kPetit}, kMayMonth, noAutoDuty(), kMay);
        QVERIFY2(outcome.ok, qPrintable(outcome.message));
        // One rent row for two revisions: A102 stays at 700,00 €, so it gets a record but no new
        // row in the rent history.
        QCOMPARE(outcome.rentRows, 1);
        QCOMPARE(outcome.made.size(), 2);
        QCOMPARE(outcome.skipped, QStringList{S("PETIT Claire (lot A103) : Le bail n'a pas de "
                                                "clause de révision du loyer")});
        QCOMPARE(RevisionApplyMessage(outcome),
                 S("2 révisions appliquées.\n\nNon appliquées :\nPETIT Claire (lot A103) : Le "
                   "bail n'a pas de clause de révision du loyer"));
        // The data starts with five rent rows; mid(5) keeps what was added after them. The new row
        // takes over the other sums of the row before it.
        QCOMPARE(data.rentRows().mid(5), QStringList{"A101 DURAND Paul 05/2025 620.93 0 45 5"});
        // The same row as stored: the month is written 202505, the name is padded, and datemaj
        // holds the time given to ApplyRevisions.
        const QVariantMap row = pvtest::tableRows("RECETTES.MDB", "appel").last();
        QCOMPARE(row["date_appli"].toString(), QStringLiteral("202505"));
        QCOMPARE(row["nomlocat"].toString(), pvtest::padded("DURAND Paul"));
        QCOMPARE(row["datemaj"].toString(), QStringLiteral("10/05/2025 14:00:00"));
        // Rents are in cents and indices in hundredths: 612,35 € is 61235 and 143,46 is 14346.
        // A102 records the same rent twice, with the indices, and "dpe" where A101 has "-".
        QCOMPARE(
            data.records(),
            QStringList({"A101 DURAND Paul 2025 2025/05 61235>62093 2024T1:14346>2025T1:14547 -",
                         "A102 MARTIN Anne 2025 2025/05 70000>70000 2024T1:14346>2025T1:14547 "
                         "dpe"}));
        QCOMPARE(pvtest::tableRows("GESTION.MDB", "revisions").first()["date"].toString(),
                 QStringLiteral("2025-05-10"));

        {
            // The block lets go of the database before the journal is read back below.
            auto db = pvtest::openDatabase("RECETTES.MDB");
            const GenerationResult g = GenerateForecasts(
                *db, May2025(), ReferenceFileLookups::read(), kMay, [] { return true; });
            QCOMPARE(g.status, GenerationResult::Status::Done);
        }
        QStringList rents;
        for (const QVariantMap& line : pvtest::tableRows("RECETTES.MDB", "journal"))
            if (line["type2"] == "L")
                rents << line["code"].toString() + u' ' + line["appel"].toString();
        // A101 is called at the new rent and the others at their old one. A104 is called at 500
        // although the plan skips it: being left out of revisions does not stop the rent.
        QCOMPARE(rents, QStringList({"A101 620.93", "A102 700", "A103 450", "A104 500"}));

        // Taken after the generation, which writes to the journal, so that a difference further
        // down can only come from the second apply.
        const QByteArray receipts = pvtest::readBytes(data.file("RECETTES.MDB"));
        const QByteArray management = pvtest::readBytes(data.file("GESTION.MDB"));
        // Run a day later, so the 10/05/2025 in the messages has to come from the stored record
        // and not from the time of this call. Having nothing left to apply still counts as ok.
        const RevisionApplyOutcome again =
            ApplyRevisions({kDurand, kMartin}, kMayMonth, noAutoDuty(), kMay.addDays(1));
        QVERIFY(again.ok);
        QVERIFY(again.made.isEmpty());
        QCOMPARE(again.skipped, QStringList({S("DURAND Paul (lot A101) : Révision 2025 faite le "
                                               "10/05/2025"),
                                             S("MARTIN Anne (lot A102) : Révision 2025 faite le "
                                               "10/05/2025")}));
        // Comparing the bytes also catches a row rewritten with the same values, which reading the
        // tables would not show.
        QCOMPARE(pvtest::readBytes(data.file("RECETTES.MDB")), receipts);
        QCOMPARE(pvtest::readBytes(data.file("GESTION.MDB")), management);
    }

    // A refusal of the engine in the middle leaves both files as they were.
    void failureInTheMiddleWritesNothing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("message");
        // The condition lets the A101 record through and refuses the A102 one, so work already
        // done has to be undone.
        QTest::newRow("second record refused")
            << "GESTION.MDB"
            << "revisions"
            << "NEW.code = 'A102'"
            << S("Les révisions n'ont pas été appliquées : la révision de MARTIN Anne (lot A102) "
                 "n'a pas pu être enregistrée");
        // The condition "1" holds for any row. A101 is the one tenancy here with a rent row to
        // write, so the message names it.
        QTest::newRow("rent row refused")
            << "RECETTES.MDB"
            << "appel"
            << "1"
            << S("Les révisions n'ont pas été appliquées : l'historique des loyers de DURAND "
                 "Paul (lot A101) n'a pas pu être écrit");
    }
    void failureInTheMiddleWritesNothing()
    {
        QFETCH(QString, file);
        QFETCH(QString, table);
        QFETCH(QString, condition);
        QFETCH(QString, message);
        rvtest::RevisionData data;
        QVERIFY(pvtest::refuseInserts(data.file(file), table.toUtf8(), condition.toUtf8()));
        // Read after the refusal is installed, so that its own change to the file is not taken for
        // one made by the apply.
        const QByteArray receipts = pvtest::readBytes(data.file("RECETTES.MDB"));
        const QByteArray management = pvtest::readBytes(data.file("GESTION.MDB"));
        const RevisionApplyOutcome outcome =
            ApplyRevisions({kDurand, kMartin}, kMayMonth, noAutoDuty(), kMay);
        QVERIFY(!outcome.ok);
        // The start and the end of the message are compared; what stands between them is left
        // free.
        QVERIFY2(outcome.message.startsWith(message), qPrintable(outcome.message));
        QVERIFY(outcome.message.endsWith(S("Rien n'a été enregistré.")));
        QVERIFY(outcome.made.isEmpty());
        // Both files are compared whichever one refused: rents and records must be kept or dropped
        // together, or a rent could change without a record of its revision.
        QCOMPARE(pvtest::readBytes(data.file("RECETTES.MDB")), receipts);
        QCOMPARE(pvtest::readBytes(data.file("GESTION.MDB")), management);
        // A rollback journal left behind would mean a transaction that was not closed.
        QVERIFY(!QFile::exists(data.file("RECETTES.MDB-journal")));
        QVERIFY(!QFile::exists(data.file("GESTION.MDB-journal")));
    }

    // Claimed after the revision month: from the month of the claim, listed
    // with the months before it; lost a year after the revision date.
    void lateClaim()
    {
        rvtest::RevisionData data;
        const QDateTime august(QDate(2025, 8, 20), QTime(9, 0));
        const RevisionPlan plan = planOf(*Period::of(2025, 8), august.date());
        QCOMPARE(plan.lines.size(), 2); // the lease without a clause is listed in May only
        // The revision fell due in May, but a claim in August counts from August: the months
        // before are not called again at the new rent.
        QCOMPARE(ShownMonth(plan.lines[0].result.effectiveMonth), QStringLiteral("08/2025"));
        QVERIFY(plan.lines[0].result.late);
        const RevisionApplyOutcome outcome =
            ApplyRevisions({kDurand}, *Period::of(2025, 8), noAutoDuty(), august);
        QVERIFY2(outcome.ok, qPrintable(outcome.message));
        // The amount is the same 620.93 as when applied in May; being late moves the month and not
        // the calculation.
        QCOMPARE(data.rentRows().mid(5), QStringList{"A101 DURAND Paul 08/2025 620.93 0 45 5"});
        QVERIFY(data.records().first().startsWith("A101 DURAND Paul 2025 2025/08 "));

        // Not made in time: lost.
        const RevisionPlan lost = planOf(*Period::of(2026, 4), QDate(2026, 5, 2));
        QCOMPARE(shown(lost),
                 QStringList{S("A102 MARTIN Anne | 700,00 € > 700,00 € | | Révision perdue : "
                               "plus d'un an depuis la date de révision (1er mai 2025) | -")});
        // The next one, before its index is entered.
        QCOMPARE(shown(planOf(*Period::of(2026, 5), QDate(2026, 5, 2))).first(),
                 S("A101 DURAND Paul | 620,93 € > 620,93 € | | Indice du T1 2026 non saisi : "
                   "ajoutez-le à la table des indices | -"));
    }

    // With the lease duty computed from the rent, it follows the new rent.
    void leaseDutyFollowsTheRentWhenComputed()
    {
        rvtest::RevisionData data;
        FeeSettings fees;
        fees.leaseDutyAuto = true;
        fees.leaseDutyRate = 2.5;
        // A floor of 0 leaves the rate alone to decide the duty.
        fees.leaseDutyFloor = 0;
        const RevisionApplyOutcome outcome = ApplyRevisions({kDurand}, kMayMonth, fees, kMay);
        QVERIFY2(outcome.ok, qPrintable(outcome.message));
        // 620.93 x 2.5 % = 15.523, written 15.52. The old rent of 612.35 would have given 15.31.
        QCOMPARE(data.rentRows().mid(5), QStringList{"A101 DURAND Paul 05/2025 620.93 15.52 45 5"});
    }

    void reminderOfTheRevisionsDueAndAboutToBeLost_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QStringList>("lines");
        // A103 is in the plan for May but cannot be applied, so it gets no reminder.
        QTest::newRow("May: due") << QDate(2025, 5, 2)
                                  << QStringList({S("Révision du loyer : DURAND Paul (lot A101)"),
                                                  S("Révision du loyer : MARTIN Anne (lot A102)")});
        // In June the revisions can still be claimed late, yet nothing is reminded until the last
        // month before they are lost.
        QTest::newRow("June: neither") << QDate(2025, 6, 2) << QStringList();
        // 30 April 2026 is the last day before the loss, and the text changes to give the date
        // limit. lateClaim shows the other side, on 2 May.
        QTest::newRow("April after: the last month")
            << QDate(2026, 4, 30)
            << QStringList({S("Révision à faire avant le 1er mai 2026 : DURAND Paul (lot A101)"),
                            S("Révision à faire avant le 1er mai 2026 : MARTIN Anne (lot "
                              "A102)")});
    }
    void reminderOfTheRevisionsDueAndAboutToBeLost()
    {
        QFETCH(QDate, today);
        rvtest::RevisionData data;
        // The month planned is the one holding today. QTEST compares with the "lines" column of
        // the current row.
        QTEST(RevisionReminderLines(planOf(*Period::of(today), today)), "lines");
    }

    void revisionsMadeAreNotReminded()
    {
        rvtest::RevisionData data;
        // The plan is read again after the apply, so A101 drops out because of its stored record.
        QVERIFY(ApplyRevisions({kDurand}, kMayMonth, noAutoDuty(), kMay).ok);
        QCOMPARE(RevisionReminderLines(planOf(kMayMonth, kMay.date())),
                 QStringList{S("Révision du loyer : MARTIN Anne (lot A102)")});
    }
};

PV_TEST_MAIN(TestRevisionApply)
#include "tst_revisionapply.moc"
