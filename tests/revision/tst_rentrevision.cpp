/*
 * Checks the yearly revision of a rent, from the tenancy's dates and terms to the record that is
 * kept. Each revision row becomes a RevisionRequest; ComputeRevision works on it with an index
 * table and the 2022 law, and its result gives a RevisionRecord through record() when there is
 * something to keep. Such records are in turn what RevisionDueState reads to tell whether a
 * tenancy was already revised in a year. The other tests cover what comes before: tenancy periods,
 * default terms, energy classes and rents stored as floats. Amounts are whole cents and indices
 * whole hundredths.
 */
#include "RevisionTestData.h"
#include "TestSupport.h"

#include "revision/RentRevision.h"

using namespace pv;
using rvtest::S;

namespace {

// The tables the cases compute from.
IndexTable TableNamed(const QString& name)
{
    // Rows carry a table's name rather than the table, which keeps the column a plain QString;
    // revision() builds the table again from the name when it needs it.
    if (name == QLatin1String("published"))
        return rvtest::PublishedTable();
    if (name == QLatin1String("rises")) {
        // Every quarter 10 % above the same quarter a year before.
        QList<QList<int>> years;
        // Each value is the one before times 1.1, from 2020 to 2025, the last one rounded from
        // 16105.1. The four quarters of a year are equal, so the uncapped rise is 10 % whatever
        // reference quarter a row uses, and a smaller rise can be put down to the cap.
        for (int v : {10000, 11000, 12100, 13310, 14641, 16105})
            years.append({v, v, v, v});
        return rvtest::TableOf(2020, years);
    }
    // One value per year means Q1 alone, so a row that uses this table or the next needs reference
    // quarter 1 and a new quarter of 2025.
    if (name == QLatin1String("fall"))
        return rvtest::TableOf(2024, {{14346}, {14200}});
    // A rise of exactly 0.5 %, which brings small rents onto or next to half a cent.
    if (name == QLatin1String("halves"))
        return rvtest::TableOf(2024, {{10000}, {10050}});
    // qFatal ends the program, so a mistyped name stops the run at once and no return is needed
    // after it.
    qFatal("no table %s", qPrintable(name));
}

EnergyClass ClassOf(const QString& letter)
{
    // An empty letter is no error: ParseEnergyClass reads it as the unknown class, which the rows
    // without a class rely on. No result means a mistyped row.
    const std::optional<EnergyClass> c = ParseEnergyClass(letter, nullptr);
    if (!c)
        qFatal("no class %s", qPrintable(letter));
    return *c;
}

std::optional<Period> ExitOf(const QString& text)
{
    // The empty case is settled before the parser is called, since here it means that no exit is
    // known. Any other text must be a period the parser reads, such as 2024/08.
    return text.isEmpty() ? std::nullopt : ParseRevisionPeriod(text, nullptr);
}

// "05/2024", or empty for none.
QString MonthText(const std::optional<Period>& month)
{
    return month ? month->text() : QString();
}

// Built directly and without trailing blanks; the padded names are covered by due(), through
// TenancyKey::of.
const TenancyKey kDurand{QStringLiteral("A101"), QStringLiteral("DURAND Paul")};

// A plain const char* is enough: Qt Test's row stream turns it into a QString for the text column.
const char* const kUnknownClassNote =
    "Classe énergie du logement inconnue : un logement classé F ou G ne peut pas être augmenté";

} // namespace

// The private slots are the tests, and each _data slot supplies the rows of the slot it is named
// after. No state is shared between them: each test builds its request, table and records itself.
class TestRentRevision : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    // The values of a row must follow the order of the columns below, and their types must match
    // too: the rents need the LL suffix because Qt Test does not convert an int for a qlonglong
    // column.
    void revision_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<qlonglong>("rent"); // cents
        QTest::addColumn<int>("month");      // revision month
        QTest::addColumn<int>("quarter");    // reference quarter's number
        QTest::addColumn<QString>("energy");
        QTest::addColumn<bool>("overseas");
        QTest::addColumn<bool>("clause");
        QTest::addColumn<int>("year");
        QTest::addColumn<QDate>("claim");
        QTest::addColumn<QString>("exit"); // empty: not known
        QTest::addColumn<int>("status");
        // Where nothing is revised, the rows expect the old rent here, not 0.
        QTest::addColumn<qlonglong>("newRent");
        QTest::addColumn<QString>("effective");
        QTest::addColumn<QString>("quarters"); // new/old, empty when not reached
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("text"); // the refusal, or the notes joined by " | "
        QTest::addColumn<bool>("decrease");

        // The enums go through the columns as int, so they need no registration as Qt meta-types.
        // The price is that a failure prints numbers.
        const int revised = int(RevisionStatus::Revised);
        const int refused = int(RevisionStatus::Refused);
        const int none = int(RevisionLimit::None);
        const int cap = int(RevisionLimit::Cap);
        const int ban = int(RevisionLimit::EnergyBan);
        const char* cap35 = "Plafonnement à 3,5 % (loi du 16 août 2022)";
        const char* cap25 = "Plafonnement à 2,5 % outre-mer (loi du 16 août 2022)";

        // Plain revisions: rent x new index / old index, to the nearest cent.
        QTest::newRow("plain") << "published" << 65000LL << 5 << 1 << "D" << false << true << 2025
                               << QDate(2025, 5, 2) << "" << revised << 65911LL << "05/2025"
                               << "2025T1/2024T1" << none << "" << false;
        // The claim of 20 April does not bring the new rent forward: it takes effect in the later
        // of the revision month and the claim's month.
        QTest::newRow("made before the month: from the month")
            << "published" << 65000LL << 5 << 1 << "D" << false << true << 2025
            << QDate(2025, 4, 20) << "" << revised << 65911LL << "05/2025"
            << "2025T1/2024T1" << none << "" << false;
        // The quarter is chosen as of the revision date, 1 January 2025. 2024 Q4 comes out on the
        // 15th, so the newest Q4 is that of 2023, set against that of 2022.
        QTest::newRow("T4 comes out mid-January: a January revision takes the one before")
            << "published" << 65000LL << 1 << 4 << "D" << false << true << 2025 << QDate(2025, 1, 3)
            << "" << revised << 67273LL << "01/2025"
            << "2023T4/2022T4" << none << "" << false;
        QTest::newRow("last quarter delivered")
            << "published" << 65000LL << 11 << 3 << "D" << false << true << 2025
            << QDate(2025, 11, 3) << "" << revised << 65567LL << "11/2025"
            << "2025T3/2024T3" << none << "" << false;
        // 100 x 10050 / 10000 = 100.5, which becomes 101.
        QTest::newRow("half a cent goes up")
            << "halves" << 100LL << 5 << 1 << "D" << false << true << 2025 << QDate(2025, 5, 2)
            << "" << revised << 101LL << "05/2025"
            << "2025T1/2024T1" << none << "" << false;
        // 300 x 1.005 = 301.5, which becomes 302. Rounding halves to the even cent would pass here
        // but give 100 in the row before, so the two rows together require halves to go up.
        QTest::newRow("half a cent up, odd rent")
            << "halves" << 300LL << 5 << 1 << "D" << false << true << 2025 << QDate(2025, 5, 2)
            << "" << revised << 302LL << "05/2025"
            << "2025T1/2024T1" << none << "" << false;
        // 99 x 1.005 = 99.495, which stays at 99.
        QTest::newRow("under half a cent goes down")
            << "halves" << 99LL << 5 << 1 << "D" << false << true << 2025 << QDate(2025, 5, 2) << ""
            << revised << 99LL << "05/2025"
            << "2025T1/2024T1" << none << "" << false;

        // The cap: new quarter from 2022 Q3 to 2024 Q1, both included.
        QTest::newRow("cap: 2022 Q2 is before it")
            << "rises" << 100000LL << 8 << 2 << "D" << false << true << 2022 << QDate(2022, 8, 1)
            << "" << revised << 110000LL << "08/2022"
            << "2022T2/2021T2" << none << "" << false;
        // Uncapped, the rent would be 110000. The cap limits it to 100000 x 1.035 = 103500.
        QTest::newRow("cap: 2022 Q3 is its first quarter")
            << "rises" << 100000LL << 11 << 3 << "D" << false << true << 2022 << QDate(2022, 11, 2)
            << "" << revised << 103500LL << "11/2022"
            << "2022T3/2021T3" << cap << cap35 << false;
        // The cap goes by the quarter of the new index, not by the month of the revision. This
        // rent changes in October 2022, yet it rises by the full 10 % because its new quarter is
        // 2021 Q3.
        QTest::newRow("cap: in October 2022 Q3 is not out, 2021 Q3 is used")
            << "rises" << 100000LL << 10 << 3 << "D" << false << true << 2022 << QDate(2022, 10, 3)
            << "" << revised << 110000LL << "10/2022"
            << "2021T3/2020T3" << none << "" << false;
        QTest::newRow("cap: 2024 Q1 is its last quarter")
            << "rises" << 100000LL << 5 << 1 << "D" << false << true << 2024 << QDate(2024, 5, 2)
            << "" << revised << 103500LL << "05/2024"
            << "2024T1/2023T1" << cap << cap35 << false;
        QTest::newRow("cap: 2024 Q2 is after it")
            << "rises" << 100000LL << 8 << 2 << "D" << false << true << 2024 << QDate(2024, 8, 1)
            << "" << revised << 110000LL << "08/2024"
            << "2024T2/2023T2" << none << "" << false;
        // Overseas the capped quarters are the same and the rate is lower: 100000 x 1.025 =
        // 102500.
        QTest::newRow("cap overseas: 2022 Q3")
            << "rises" << 100000LL << 11 << 3 << "D" << true << true << 2022 << QDate(2022, 11, 2)
            << "" << revised << 102500LL << "11/2022"
            << "2022T3/2021T3" << cap << cap25 << false;
        QTest::newRow("cap overseas: 2024 Q1")
            << "rises" << 100000LL << 5 << 1 << "D" << true << true << 2024 << QDate(2024, 5, 2)
            << "" << revised << 102500LL << "05/2024"
            << "2024T1/2023T1" << cap << cap25 << false;
        QTest::newRow("cap overseas: 2024 Q2 is after it")
            << "rises" << 100000LL << 8 << 2 << "D" << true << true << 2024 << QDate(2024, 8, 1)
            << "" << revised << 110000LL << "08/2024"
            << "2024T2/2023T2" << none << "" << false;
        // INSEE's values of those quarters rose 3.49 %: under the cap at home,
        // over it overseas.
        QTest::newRow("published 2023 Q1, metropolitan")
            << "published" << 65000LL << 5 << 1 << "D" << false << true << 2023 << QDate(2023, 5, 2)
            << "" << revised << 67271LL << "05/2023"
            << "2023T1/2022T1" << none << "" << false;
        // The same indices as the row before, which gave 67271, just under the metropolitan cap of
        // 65000 x 1.035 = 67275. The overseas cap is 65000 x 1.025 = 66625, so here it applies.
        QTest::newRow("published 2023 Q1, overseas")
            << "published" << 65000LL << 5 << 1 << "D" << true << true << 2023 << QDate(2023, 5, 2)
            << "" << revised << 66625LL << "05/2023"
            << "2023T1/2022T1" << cap << cap25 << false;
        // The 3.5 % cap would give 67275, less than the 67340 expected, so a cap that started one
        // quarter early would show here.
        QTest::newRow("published 2022 Q2 rose 3.6 %, before the cap")
            << "published" << 65000LL << 8 << 2 << "D" << false << true << 2022 << QDate(2022, 8, 1)
            << "" << revised << 67340LL << "08/2022"
            << "2022T2/2021T2" << none << "" << false;

        // Energy classes F and G: no increase from the new rent's first day.
        QTest::newRow("F, August 2022: before the ban")
            << "published" << 65000LL << 8 << 2 << "F" << false << true << 2022 << QDate(2022, 8, 1)
            << "" << revised << 67340LL << "08/2022"
            << "2022T2/2021T2" << none << "" << false;
        // Same indices as the row before; what differs is the first day of the new rent. 1 August
        // comes before 24 August 2022, 1 September after it. The quarters are still filled in, as
        // the ban is decided once the indices show a rise.
        QTest::newRow("F, September 2022: refused")
            << "published" << 65000LL << 9 << 2 << "F" << false << true << 2022 << QDate(2022, 9, 1)
            << "" << refused << 65000LL << "09/2022"
            << "2022T2/2021T2" << ban << "Logement classé F : pas de hausse depuis le 24 août 2022"
            << false;
        QTest::newRow("G, September 2022: refused")
            << "published" << 65000LL << 9 << 2 << "g" << false << true << 2022 << QDate(2022, 9, 1)
            << "" << refused << 65000LL << "09/2022"
            << "2022T2/2021T2" << ban << "Logement classé G : pas de hausse depuis le 24 août 2022"
            << false;
        // The August revision again, but the claim moves its effect to October. The ban looks at
        // that month, not at the revision month, so claiming late can cost the increase.
        QTest::newRow("F, August 2022 claimed in October: refused")
            << "published" << 65000LL << 8 << 2 << "F" << false << true << 2022
            << QDate(2022, 10, 3) << "" << refused << 65000LL << "10/2022"
            << "2022T2/2021T2" << ban << "Logement classé F : pas de hausse depuis le 24 août 2022"
            << false;
        QTest::newRow("E, September 2022: revised")
            << "published" << 65000LL << 9 << 2 << "E" << false << true << 2022 << QDate(2022, 9, 1)
            << "" << revised << 67340LL << "09/2022"
            << "2022T2/2021T2" << none << "" << false;
        // The overseas ban has its own start, 1 July 2024, so being overseas must be taken into
        // account before the class is judged.
        QTest::newRow("F overseas, September 2022: revised")
            << "published" << 65000LL << 9 << 2 << "F" << true << true << 2022 << QDate(2022, 9, 1)
            << "" << revised << 67340LL << "09/2022"
            << "2022T2/2021T2" << none << "" << false;
        QTest::newRow("F overseas, June 2024: revised, capped")
            << "published" << 65000LL << 6 << 1 << "F" << true << true << 2024 << QDate(2024, 6, 3)
            << "" << revised << 66625LL << "06/2024"
            << "2024T1/2023T1" << cap << cap25 << false;
        // 2024 Q1 is still a capped quarter, as the June row shows. When both limits could apply
        // the ban is the one reported, and the rent does not move at all.
        QTest::newRow("F overseas, July 2024: refused")
            << "published" << 65000LL << 7 << 1 << "F" << true << true << 2024 << QDate(2024, 7, 1)
            << "" << refused << 65000LL << "07/2024"
            << "2024T1/2023T1" << ban
            << "Logement classé F : pas de hausse outre-mer depuis le 1er juillet 2024" << false;
        QTest::newRow("G overseas, July 2024: refused")
            << "published" << 65000LL << 7 << 1 << "G" << true << true << 2024 << QDate(2024, 7, 1)
            << "" << refused << 65000LL << "07/2024"
            << "2024T1/2023T1" << ban
            << "Logement classé G : pas de hausse outre-mer depuis le 1er juillet 2024" << false;
        // An unknown class does not block the revision, it adds a note. The note depends on the
        // effective month like the ban itself, so the August 2022 row below has none.
        QTest::newRow("class not known: revised, with a warning")
            << "published" << 65000LL << 5 << 1 << "" << false << true << 2023 << QDate(2023, 5, 2)
            << "" << revised << 67271LL << "05/2023"
            << "2023T1/2022T1" << none << kUnknownClassNote << false;
        QTest::newRow("class not known, before the ban: no warning")
            << "published" << 65000LL << 8 << 2 << "" << false << true << 2022 << QDate(2022, 8, 1)
            << "" << revised << 67340LL << "08/2022"
            << "2022T2/2021T2" << none << "" << false;

        // A fall of the index lowers the rent, F and G lots too.
        QTest::newRow("index fell")
            << "fall" << 65000LL << 5 << 1 << "D" << false << true << 2025 << QDate(2025, 5, 2)
            << "" << revised << 64338LL << "05/2025"
            << "2025T1/2024T1" << none
            << "L'indice a baissé : le loyer diminue de 650,00\u00a0€ à 643,38\u00a0€" << true;
        // The ban stops increases, not decreases, so class G gets the same result as class D:
        // 65000 x 14200 / 14346 = 64338.49, hence 64338.
        QTest::newRow("index fell, class G")
            << "fall" << 65000LL << 5 << 1 << "G" << false << true << 2025 << QDate(2025, 5, 2)
            << "" << revised << 64338LL << "05/2025"
            << "2025T1/2024T1" << none
            << "L'indice a baissé : le loyer diminue de 650,00\u00a0€ à 643,38\u00a0€" << true;

        // One year from the revision date to claim it; late, from the claim's month.
        QTest::newRow("claimed late in the month")
            << "published" << 65000LL << 5 << 1 << "D" << false << true << 2024
            << QDate(2024, 5, 31) << "" << revised << 67274LL << "05/2024"
            << "2024T1/2023T1" << none << "" << false;
        QTest::newRow("claimed in September: from September")
            << "published" << 65000LL << 5 << 1 << "D" << false << true << 2024
            << QDate(2024, 9, 10) << "" << revised << 67274LL << "09/2024"
            << "2024T1/2023T1" << none
            << "Révision demandée après le mois de révision : le nouveau loyer s'applique à "
               "partir de 09/2024, sans rappel des mois passés"
            << false;
        // The year runs from 1 May 2024 to 30 April 2025, last day included. 2025 Q1 is out by
        // then, but the quarter stays the one known on the revision date, 2024 Q1: a late claim
        // changes the month of effect, not the index.
        QTest::newRow("claimed on the year's last day")
            << "published" << 65000LL << 5 << 1 << "D" << false << true << 2024
            << QDate(2025, 4, 30) << "" << revised << 67274LL << "04/2025"
            << "2024T1/2023T1" << none
            << "Révision demandée après le mois de révision : le nouveau loyer s'applique à "
               "partir de 04/2025, sans rappel des mois passés"
            << false;
        // One day after the row above. The effective month stays at the revision month instead of
        // moving to the claim's, and no quarters are worked out.
        QTest::newRow("claimed a year on: lost")
            << "published" << 65000LL << 5 << 1 << "D" << false << true << 2024 << QDate(2025, 5, 1)
            << "" << int(RevisionStatus::Lost) << 65000LL << "05/2024"
            << "" << none
            << "Révision perdue : plus d'un an depuis la date de révision (1er mai 2024)" << false;
        // The exit is compared with the month the new rent would start, not with the revision
        // month: the tenant was still there in May but has left by September.
        QTest::newRow("tenant gone before the claim's month")
            << "published" << 65000LL << 5 << 1 << "D" << false << true << 2024
            << QDate(2024, 9, 10) << "2024/08" << int(RevisionStatus::Ended) << 65000LL << "09/2024"
            << "" << none
            << "Le bail a pris fin en 08/2024, avant la prise d'effet de la révision (09/2024)"
            << false;
        // The exit month still belongs to the tenancy, so a revision starting in that month goes
        // through.
        QTest::newRow("tenant leaving in the claim's month")
            << "published" << 65000LL << 5 << 1 << "D" << false << true << 2024
            << QDate(2024, 9, 10) << "2024/09" << revised << 67274LL << "09/2024"
            << "2024T1/2023T1" << none
            << "Révision demandée après le mois de révision : le nouveau loyer s'applique à "
               "partir de 09/2024, sans rappel des mois passés"
            << false;
        QTest::newRow("no revision clause")
            << "published" << 65000LL << 5 << 1 << "D" << false << false << 2024
            << QDate(2024, 5, 2) << "" << int(RevisionStatus::NoClause) << 65000LL << "05/2024"
            << "" << none << "Le bail n'a pas de clause de révision du loyer" << false;

        // No date can be made from month 13, so the effective month is empty as well, whereas the
        // missing reference quarter in the next row leaves it known.
        QTest::newRow("revision month 13")
            << "published" << 65000LL << 13 << 1 << "D" << false << true << 2024
            << QDate(2024, 5, 2) << "" << int(RevisionStatus::Incomplete) << 65000LL << ""
            << "" << none << "Le mois de révision du bail (13) doit être compris entre 1 et 12"
            << false;
        QTest::newRow("no reference quarter")
            << "published" << 65000LL << 5 << 0 << "D" << false << true << 2024 << QDate(2024, 5, 2)
            << "" << int(RevisionStatus::Incomplete) << 65000LL << "05/2024"
            << "" << none << "Le trimestre de référence du bail n'est pas renseigné" << false;

        // A missing index stops the revision, naming the quarter.
        const int missing = int(RevisionStatus::IndexMissing);
        // 2025 Q4 came out on 15 January 2026, before this claim, so the user can enter it and the
        // message says so. The published table stops at 2025 Q3.
        QTest::newRow("quarter out but not entered")
            << "published" << 65000LL << 2 << 4 << "D" << false << true << 2026 << QDate(2026, 2, 3)
            << "" << missing << 65000LL << "02/2026"
            << "2025T4/2024T4" << none
            << "Indice du T4 2025 non saisi : ajoutez-le à la table des indices" << false;
        // The same quarter is wanted, being out by the revision date of 1 February, but on 5
        // January there is no value to enter yet. The message therefore differs although the
        // status is the same.
        QTest::newRow("quarter not out on the day it is made")
            << "published" << 65000LL << 2 << 4 << "D" << false << true << 2026 << QDate(2026, 1, 5)
            << "" << missing << 65000LL << "02/2026"
            << "2025T4/2024T4" << none << "Indice du T4 2025 non publié" << false;
        // The table starts in 2019, so here the new index is found and the old one is not. The
        // message must name the old quarter.
        QTest::newRow("the year before's quarter missing")
            << "published" << 65000LL << 5 << 1 << "D" << false << true << 2019 << QDate(2019, 5, 2)
            << "" << missing << 65000LL << "05/2019"
            << "2019T1/2018T1" << none
            << "Indice du T1 2018 non saisi : ajoutez-le à la table des indices" << false;
    }
    void revision()
    {
        QFETCH(QString, table);
        QFETCH(qlonglong, rent);
        QFETCH(int, month);
        QFETCH(int, quarter);
        QFETCH(QString, energy);
        QFETCH(bool, overseas);
        QFETCH(bool, clause);
        QFETCH(int, year);
        QFETCH(QDate, claim);
        QFETCH(QString, exit);

        RevisionRequest request;
        request.currentRentCents = rent;
        request.terms.revisionMonth = month;
        // The result depends on the number of the quarter: the 2015 given here turns up in none of
        // the expected quarters.
        request.terms.referenceQuarter = {2015, quarter};
        request.terms.energyClass = ClassOf(energy);
        request.terms.overseas = overseas;
        request.terms.revisionClause = clause;
        request.year = year;
        request.claimDate = claim;
        request.tenancyExit = ExitOf(exit);
        const RevisionResult r = ComputeRevision(request, TableNamed(table), rvtest::Law2022());

        QTEST(int(r.status), "status");
        QTEST(qlonglong(r.newRentCents), "newRent");
        QCOMPARE(r.oldRentCents, rent);
        QTEST(MonthText(r.effectiveMonth), "effective");
        // An invalid new quarter means the computation stopped before choosing one, which the rows
        // write as an empty text.
        QTEST(r.newQuarter.isValid() ? r.newQuarter.code() + u'/' + r.oldQuarter.code() : QString(),
              "quarters");
        QTEST(int(r.limit), "limit");
        // Notes and refusal share one column: a revised rent is checked for its notes, any other
        // outcome for its refusal. The check that a revised rent has no refusal follows below.
        QTEST(r.status == RevisionStatus::Revised ? r.notes.join(QStringLiteral(" | ")) : r.refusal,
              "text");
        QTEST(r.decrease, "decrease");
        // Being late is a matter of months, not days: a claim on 31 May for May is on time, one on
        // 10 September gives 09/2024 against 05/2024 and is late.
        QCOMPARE(r.late, r.effectiveMonth > r.revisionMonth);
        if (r.status == RevisionStatus::Revised) {
            QVERIFY(r.refusal.isEmpty());
            // The result carries the two index values as well as the quarters, and both must agree
            // with the table it was computed from.
            const IndexTable t = TableNamed(table);
            QCOMPARE(r.newIndex, t.find(r.newQuarter)->hundredths);
            QCOMPARE(r.oldIndex, t.find(r.oldQuarter)->hundredths);
        }
    }

    // Follows one request through record(), changing the class, the claim date and the table in
    // turn. The request is reused, so each step keeps the changes made before it.
    void whatIsKept()
    {
        RevisionRequest request;
        request.currentRentCents = 65000;
        // The values are positional: revision month, reference quarter, revision clause, energy
        // class, overseas. The two flags are both bool, so swapping them would still compile.
        request.terms = {5, {2023, 1}, true, EnergyClass::D, false};
        request.year = 2024;
        request.claimDate = QDate(2024, 9, 10);
        const IndexTable table = rvtest::PublishedTable();
        const QDate madeOn(2024, 9, 10);

        // 65000 x 14346 / 13861 = 67274.37, kept as 67274. That is one cent below the 3.5 % cap of
        // 67275, so no limit applies. Claimed in September for May, the new rent starts in
        // 09/2024.
        const std::optional<RevisionRecord> kept =
            ComputeRevision(request, table, rvtest::Law2022()).record(kDurand, madeOn);
        QVERIFY(kept);
        QVERIFY(kept->tenancy == kDurand);
        QCOMPARE(kept->year, 2024);
        QCOMPARE(MonthText(kept->effectiveMonth), QStringLiteral("09/2024"));
        QCOMPARE(kept->oldRentCents, 65000LL);
        QCOMPARE(kept->newRentCents, 67274LL);
        QCOMPARE(kept->newQuarter.code() + kept->oldQuarter.code(), QStringLiteral("2024T12023T1"));
        QCOMPARE(kept->newIndex, 14346);
        QCOMPARE(kept->oldIndex, 13861);
        QCOMPARE(kept->madeOn, madeOn);

        // Refused for its class: kept, so that it is not offered again that year.
        request.terms.energyClass = EnergyClass::G;
        // A refusal by the ban gives a record whose new rent equals the old one. The limit and its
        // text tell it apart from an index that did not move.
        const std::optional<RevisionRecord> refused =
            ComputeRevision(request, table, rvtest::Law2022()).record(kDurand, madeOn);
        QVERIFY(refused);
        QCOMPARE(refused->newRentCents, 65000LL);
        QCOMPARE(refused->limit, RevisionLimit::EnergyBan);
        QCOMPARE(refused->limitText, S("Logement classé G : pas de hausse depuis le 24 août 2022"));

        // Lost or stopped: nothing to keep.
        request.claimDate = QDate(2025, 6, 1);
        // 1 June 2025 is more than a year after the revision date of 1 May 2024, so the right to
        // revise is lost and record() returns nothing.
        QVERIFY(!ComputeRevision(request, table, rvtest::Law2022()).record(kDurand, madeOn));
        request.claimDate = QDate(2024, 5, 2);
        // The claim is in time again, but the table is empty. The class is still G, yet the
        // missing index ends the computation before the ban can: a refusal by the ban would have
        // left a record.
        QVERIFY(!ComputeRevision(request, IndexTable(), rvtest::Law2022()).record(kDurand, madeOn));
    }

    // The states are seen from the month shown on screen, given as MM/AAAA, while entry and exit
    // use the stored form AAAA/MM with 9999/99 for an exit not known.
    void due_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("exit");
        QTest::addColumn<int>("month");
        QTest::addColumn<bool>("clause");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("doneYear"); // 0: none done
        QTest::addColumn<QString>("doneName");
        QTest::addColumn<int>("state");
        const QString durand = QStringLiteral("DURAND Paul                   ");
        QTest::newRow("due") << "2023/05"
                             << "9999/99" << 5 << true << "05/2024" << 0 << durand
                             << int(DueState::Due);
        QTest::newRow("another month")
            << "2023/05"
            << "9999/99" << 5 << true << "06/2024" << 0 << durand << int(DueState::OtherMonth);
        QTest::newRow("no clause")
            << "2023/05"
            << "9999/99" << 5 << false << "05/2024" << 0 << durand << int(DueState::NoClause);
        // Entering in the revision month does not make the rent due that same month. With an entry
        // in 2023/05 the first revision is due in 05/2024, twelve months later.
        QTest::newRow("the entry month itself")
            << "2023/05"
            << "9999/99" << 5 << true << "05/2023" << 0 << durand << int(DueState::FirstYear);
        QTest::newRow("not entered yet")
            << "2023/05"
            << "9999/99" << 5 << true << "05/2022" << 0 << durand << int(DueState::FirstYear);
        // The revision month can come round before a full year has passed. May 2024 is skipped for
        // a November 2023 entry, and May 2025 is the first one due.
        QTest::newRow("May six months after a November entry")
            << "2023/11"
            << "9999/99" << 5 << true << "05/2024" << 0 << durand << int(DueState::FirstYear);
        QTest::newRow("the May after")
            << "2023/11"
            << "9999/99" << 5 << true << "05/2025" << 0 << durand << int(DueState::Due);
        QTest::newRow("left before the month")
            << "2023/05"
            << "2024/04" << 5 << true << "05/2024" << 0 << durand << int(DueState::Left);
        QTest::newRow("leaving in the month")
            << "2023/05"
            << "2024/05" << 5 << true << "05/2024" << 0 << durand << int(DueState::Due);
        QTest::newRow("revised that year") << "2023/05"
                                           << "9999/99" << 5 << true << "05/2024" << 2024 << durand
                                           << int(DueState::AlreadyRevised);
        // Padding must not count, or a tenancy already revised would be offered for revision a
        // second time.
        QTest::newRow("revised that year, name unpadded")
            << "2023/05"
            << "9999/99" << 5 << true << "05/2024" << 2024 << "DURAND Paul"
            << int(DueState::AlreadyRevised);
        QTest::newRow("revised the year before")
            << "2023/05"
            << "9999/99" << 5 << true << "05/2025" << 2024 << durand << int(DueState::Due);
        // A new tenant in the same lot is not affected by the revision of another one: the key is
        // the lot and the name together.
        QTest::newRow("another tenant revised")
            << "2023/05"
            << "9999/99" << 5 << true << "05/2024" << 2024 << "MARTIN Anne" << int(DueState::Due);
    }
    void due()
    {
        QFETCH(QString, entry);
        QFETCH(QString, exit);
        QFETCH(int, month);
        QFETCH(bool, clause);
        QFETCH(QString, shown);
        QFETCH(int, doneYear);
        QFETCH(QString, doneName);
        QString error;
        const TenancyKey key = TenancyKey::of(QStringLiteral("A101"),
                                              QStringLiteral("DURAND Paul                   "));
        const std::optional<Tenancy> tenancy = ReadTenancy(key, entry, exit, &error);
        QVERIFY2(tenancy, qPrintable(error));
        RevisionTerms terms;
        terms.revisionMonth = month;
        terms.revisionClause = clause;
        QList<RevisionRecord> done;
        // Zero stands for no earlier revision, so the list stays empty.
        if (doneYear) {
            RevisionRecord r;
            // The lot has a trailing blank and the name may or may not be padded, while the key
            // above has these the other way round. They must still compare equal, so
            // TenancyKey::of has to drop the blanks of both parts.
            r.tenancy = TenancyKey::of(QStringLiteral("A101 "), doneName);
            r.year = doneYear;
            done << r;
        }
        // The parsed period is used without a check, so the month shown in each row must be a
        // valid one.
        QTEST(int(RevisionDueState(*tenancy, terms, *ParseRevisionPeriod(shown, nullptr), done)),
              "state");
    }

    void tenancyPeriodsRead_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("exit");
        QTest::addColumn<QString>("read"); // "entry-exit", or the error
        // 9999/99 is the stored mark for an exit not known. It is read as no exit, blanks around
        // it included.
        QTest::newRow("exit not known") << "2023/05"
                                        << " 9999/99 "
                                        << "05/2023-";
        QTest::newRow("exit known") << "2023/05"
                                    << "2024/06"
                                    << "05/2023-06/2024";
        QTest::newRow("entry month on one digit")
            << "2023/5"
            << "9999/99"
            << "La date d'entrée « 2023/5 » doit s'écrire AAAA/MM (par exemple 2024/05)";
        // The same mark is refused as an entry: a tenancy needs a known first month.
        QTest::newRow("entry not known")
            << "9999/99"
            << "9999/99"
            << "La date d'entrée « 9999/99 » doit s'écrire AAAA/MM (par exemple 2024/05)";
        // An empty exit is an error and not a way to say unknown; the message points to 9999/99
        // for that.
        QTest::newRow("exit empty")
            << "2023/05"
            << ""
            << "La date de sortie «  » doit s'écrire AAAA/MM, ou 9999/99 si elle n'est pas connue";
        QTest::newRow("exit month 13") << "2023/05"
                                       << "2024/13"
                                       << "La date de sortie « 2024/13 » doit s'écrire AAAA/MM, "
                                          "ou 9999/99 si elle n'est pas connue";
    }
    void tenancyPeriodsRead()
    {
        QFETCH(QString, entry);
        QFETCH(QString, exit);
        QString error;
        const std::optional<Tenancy> t = ReadTenancy(kDurand, entry, exit, &error);
        // One column serves both outcomes: the two periods joined by a dash when the tenancy is
        // read, with nothing after the dash for an unknown exit, and the error otherwise.
        QTEST(t ? t->entry.text() + u'-' + (t->exit ? t->exit->text() : QString()) : error, "read");
    }

    void defaultTerms_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("quarter");
        QTest::newRow("May: T1 is out") << "2024/05" << 5 << "2024T1";
        // The quarter is the last one out on the first day of the entry month. 2024 Q1 comes out
        // on 15 April, so a lease starting in April gets 2023 Q4, and one starting in May gets
        // 2024 Q1.
        QTest::newRow("April: T1 comes out on the 15th") << "2024/04" << 4 << "2023T4";
        QTest::newRow("January: T4 comes out on the 15th") << "2024/01" << 1 << "2023T3";
        // The table starts in 2019, so the usual day decides here: 2011 Q4 on 15 January 2012.
        QTest::newRow("before the table") << "2012/03" << 3 << "2011T4";
    }
    void defaultTerms()
    {
        QFETCH(QString, entry);
        const RevisionTerms terms =
            DefaultRevisionTerms(rvtest::PublishedTable(), *ParseRevisionPeriod(entry, nullptr));
        QTEST(terms.revisionMonth, "month");
        QTEST(terms.referenceQuarter.code(), "quarter");
        // The remaining defaults: a clause is assumed, the lot is not overseas, and the class
        // stays unknown, which lets a revision through with a warning rather than refusing it.
        QVERIFY(terms.revisionClause);
        QCOMPARE(terms.energyClass, EnergyClass::Unknown);
        QVERIFY(!terms.overseas);
    }

    void energyClassTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("read"); // the class, or the error
        QTest::newRow("F") << "F"
                           << "F";
        QTest::newRow("lower case, blanks") << " g "
                                            << "G";
        QTest::newRow("A") << "a"
                           << "A";
        // Empty is a valid answer meaning unknown, and the word shown for it can be typed back in.
        QTest::newRow("empty") << ""
                               << "inconnue";
        QTest::newRow("unknown, spelt out") << "Inconnue"
                                            << "inconnue";
        QTest::newRow("H") << "H"
                           << "La classe énergie « H » doit être une lettre de A à G, ou "
                              "rester vide si elle n'est pas connue";
        QTest::newRow("two letters") << "AB"
                                     << "La classe énergie « AB » doit être une lettre "
                                        "de A à G, ou rester vide si elle n'est pas "
                                        "connue";
    }
    void energyClassTyped()
    {
        QFETCH(QString, typed);
        QString error;
        const std::optional<EnergyClass> c = ParseEnergyClass(typed, &error);
        // EnergyClassText must give the normal form, so blanks and lower case are gone when the
        // class is shown again.
        QTEST(c ? EnergyClassText(*c) : error, "read");
    }

    void storedRentInCents_data()
    {
        QTest::addColumn<float>("stored");
        QTest::addColumn<qlonglong>("cents");
        // The nearest float is slightly below 612.35, so cutting off 100 times its value would
        // give 61234.
        QTest::newRow("612.35") << 612.35f << 61235LL;
        QTest::newRow("a cent") << 0.01f << 1LL;
        // Floats of this size are about 0.008 apart, which is still fine enough to find the right
        // cent.
        QTest::newRow("seven digits") << 99999.99f << 9999999LL;
        // The float nearest to 0.285 is about 0.284999996, and rounding 100 times that in double
        // precision gives 28. The expected 29 means that the decimal as typed is what gets
        // rounded, half a cent going up.
        QTest::newRow("half a cent as typed") << 0.285f << 29LL;
    }
    void storedRentInCents()
    {
        QFETCH(float, stored);
        QTEST(qlonglong(RentCents(stored)), "cents");
    }
};

// The moc output included below belongs to the class above, which uses Q_OBJECT in a .cpp file;
// without it the test program does not link.
PV_TEST_MAIN(TestRentRevision)
#include "tst_rentrevision.moc"
