/*
 * Checks the arithmetic of charge sharing and of the yearly regularisation on values built in
 * memory, with no database opened. Amounts are whole cents, so an expected part is exact and needs
 * no tolerance. Two computations are first tested alone, cents placed by weight and days counted
 * by occupant, and RegulariseLot is then checked on facts that need both. A slot ending in _data
 * supplies the rows of the slot it is named after. Several tests start from the facts of
 * summerVacancy, so a figure changed there moves expected values in more than one slot.
 */
#include "TestSupport.h"

#include "regularisation/ChargeSharing.h"
#include "regularisation/Occupancy.h"
#include "regularisation/Regularisation.h"

using namespace pv;

namespace {

using Cents = QList<qint64>;

// Lots are numbered from AB01 in list order, so a part can be checked by its index: with {100, 0,
// 200, 700} the zero belongs to AB02.
DistributionKey keyOf(const QList<qint64>& shares)
{
    DistributionKey key;
    key.residence = QStringLiteral("AB");
    key.name = QStringLiteral("Tantièmes généraux");
    for (qsizetype i = 0; i < shares.size(); ++i)
        key.shares.append({QStringLiteral("AB%1").arg(i + 1, 2, 10, QLatin1Char('0')), shares[i]});
    return key;
}

// Both ends belong to the stay: 1 to 31 January counts 31 days. An empty tenant stands for a
// vacancy.
Occupancy stay(const char* tenant, QDate from, QDate to)
{
    return {QString::fromUtf8(tenant), from, to};
}

// A lot of 2024 whose tenant leaves on 30 June and whose next one arrives on
// 1 September: July and August vacant.
LotYearFacts summerVacancy()
{
    LotYearFacts f;
    f.lotCode = QStringLiteral("AB01");
    f.year = 2024;
    // Gives the name in place for a month. Consecutive months with the same name make one stay, so
    // the twelve months become three stays.
    f.occupancies = MonthlyOccupancies(2024, [](int month) {
        if (month <= 6)
            return QStringLiteral("DURAND Paul");
        if (month <= 8)
            return QStringLiteral("VACANT");
        return QStringLiteral("PETIT Luc");
    });
    // The first number is the charge's key, by which a sharing note finds it. Water comes as two
    // lines, 36600 and 1, to check that a kind is summed to 36601 before it is split by days.
    f.charges = {{1, QStringLiteral("Eau froide"), 36600},
                 {2, QStringLiteral("Ascenseur"), 12000},
                 {3, QStringLiteral("Eau froide"), 1}};
    // 6 x 5000 = 30000 for the first tenant and 4 x 2000 = 8000 for the second, 38000 in all; the
    // two vacant months bring in nothing.
    for (int month = 1; month <= 6; ++month)
        f.provisions.append({QStringLiteral("DURAND Paul"), 5000});
    for (int month = 9; month <= 12; ++month)
        f.provisions.append({QStringLiteral("PETIT Luc"), 2000});
    return f;
}

} // namespace

class TestRegularisation : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    void largestRemainder_data()
    {
        // Qt Test checks a row's values against the column types at run time and converts no
        // integers, which is why the totals carry the LL suffix.
        QTest::addColumn<qlonglong>("total");
        QTest::addColumn<Cents>("weights");
        QTest::addColumn<Cents>("parts");
        // 1000,01 € over 100/200/700: 100,001 / 200,002 / 700,007 -> the
        // cent left goes to the largest remainder (0,7 of a cent).
        QTest::newRow("issue's case")
            << 100001LL << Cents{100, 200, 700} << Cents{10000, 20000, 70001};
        // A zero weight keeps its place with a part of 0, so parts and weights can be read by the
        // same index.
        QTest::newRow("a lot with no share")
            << 100001LL << Cents{100, 0, 200, 700} << Cents{10000, 0, 20000, 70001};
        // 33,33 each leaves one cent and three equal remainders; the first in the list wins the
        // tie.
        QTest::newRow("thirds") << 100LL << Cents{1, 1, 1} << Cents{34, 33, 33};
        // The exact part is 2 x 5/15 = 0,67 of a cent, so the whole parts are all 0 and both cents
        // are leftovers, handed out in list order.
        QTest::newRow("two cents, three equal lots: the first ones")
            << 2LL << Cents{5, 5, 5} << Cents{1, 1, 0};
        // The mirror of the first case. Exact parts must be cut towards zero: rounding -10000,1
        // and -20000,2 down would give -10001 and -20001 and overshoot the total.
        QTest::newRow("a credit") << -100001LL << Cents{100, 200, 700}
                                  << Cents{-10000, -20000, -70001};
        QTest::newRow("exact") << 3000LL << Cents{1, 2} << Cents{1000, 2000};
        QTest::newRow("nothing to share") << 0LL << Cents{1, 2} << Cents{0, 0};
        // With no positive weight nobody can take the amount: the parts are 0 and the 500 cents
        // stay unplaced.
        QTest::newRow("no weight") << 500LL << Cents{0, 0} << Cents{0, 0};
        // Exact parts 24167,71 / 8232,96 / 16200,33 leave two cents, which go to the remainders
        // 0,96 and 0,71.
        QTest::newRow("days of a leap year")
            << 48601LL << Cents{182, 62, 122} << Cents{24168, 8233, 16200};
        // Products beyond 64 bits stay exact.
        QTest::newRow("large building") << 99999999999LL << Cents{999999999, 999999999, 1}
                                        << Cents{49999999975, 49999999974, 50};
    }
    void largestRemainder()
    {
        QFETCH(qlonglong, total);
        QFETCH(Cents, weights);
        QFETCH(Cents, parts);
        const Cents got = ShareByLargestRemainder(total, weights);
        QCOMPARE(got, parts);
        qint64 sum = 0;
        for (qint64 p : got)
            sum += p;
        // The parts must add up to the total as soon as one weight is positive; otherwise the sum
        // expected is 0.
        const bool placed =
            std::any_of(weights.cbegin(), weights.cend(), [](qint64 w) { return w > 0; });
        QCOMPARE(sum, placed ? total : 0);
    }

    void shareAmountByKey()
    {
        // The lot with no share stays in the result with 0 cents, so the lots keep the indexes
        // they have in the key.
        const SharedAmount shared = ShareAmount(100001, keyOf({100, 0, 200, 700}));
        QVERIFY(shared.refusal.isEmpty());
        QCOMPARE(shared.totalShares, 1000);
        QCOMPARE(shared.lots.size(), 4);
        QCOMPARE(shared.lots[1].lotCode, QStringLiteral("AB02"));
        QCOMPARE(shared.lots[1].cents, 0);
        QCOMPARE(shared.lots[3].cents, 70001);

        // A key whose shares add up to 0 would leave nothing to divide by, so it is refused with a
        // reason; an amount of 0 is refused too.
        QVERIFY(ShareAmount(100001, keyOf({0, 0})).refusal.contains(u"aucun tantième"));
        QVERIFY(ShareAmount(0, keyOf({1, 2})).refusal.contains(u"nul"));
    }

    void shareComment_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qlonglong>("shares");
        QTest::addColumn<qlonglong>("total");
        QTest::addColumn<QString>("comment");
        QTest::newRow("fits") << "Surface" << 65LL << 420LL << "Clé Surface : 65/420";
        // The name gives way before the figures do: it is cut and marked with a full stop so that
        // the whole text is exactly 30 characters.
        QTest::newRow("long name shortened, shares whole")
            << "Tantièmes généraux" << 100LL << 1000LL << "Clé Tantièmes géné. : 100/1000";
        QTest::newRow("blanks of the name")
            << "  Eau froide  " << 3LL << 12LL << "Clé Eau froide : 3/12";
        // Here the figures alone overflow the width, so the text is cut at 30 characters and the
        // total loses its last digits.
        QTest::newRow("shares too long for any name")
            << "Eau" << 999999999LL << 99999999999999LL << "Clé Eau : 999999999/9999999999";
    }
    void shareComment()
    {
        QFETCH(QString, name);
        QFETCH(qlonglong, shares);
        QFETCH(qlonglong, total);
        QFETCH(QString, comment);
        const QString got = ShareComment(name, shares, total);
        QCOMPARE(got, comment);
        // The limit holds for each row, whatever the length of the name or of the figures.
        QVERIFY(got.size() <= 30);
    }

    void keyRefusal_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("lot");
        QTest::addColumn<qlonglong>("shares");
        QTest::addColumn<QString>("refusal"); // a part of it; empty: accepted
        QTest::newRow("accepted") << "Surface"
                                  << "AB01" << 65LL << "";
        QTest::newRow("no name") << " "
                                 << "AB01" << 65LL << "nom";
        // Compared with the name "Eau froide" that the test passes as already taken.
        QTest::newRow("name taken, letter case aside") << "eau FROIDE"
                                                       << "AB01" << 1LL << "déjà une clé";
        QTest::newRow("name too long") << QString(31, u'x') << "AB01" << 1LL << "30 caractères";
        QTest::newRow("negative shares") << "Surface"
                                         << "AB01" << -1LL << "nombre entier";
        QTest::newRow("lot of another residence") << "Surface"
                                                  << "AC01" << 1LL << "n'est pas de la résidence";
        // The total of the key is what counts: a zero beside other shares is accepted, a key made
        // of zeros is not.
        QTest::newRow("no share at all") << "Surface"
                                         << "AB01" << 0LL << "aucun tantième";
    }
    void keyRefusal()
    {
        QFETCH(QString, name);
        QFETCH(QString, lot);
        QFETCH(qlonglong, shares);
        QFETCH(QString, refusal);
        DistributionKey key;
        key.residence = QStringLiteral("AB");
        key.name = name;
        key.shares = {{lot, shares}};
        const QString got = KeyRefusal(key, {QStringLiteral("Eau froide")});
        // An accepted key gives an empty text. It needs its own check, because contains() is true
        // for an empty string and would let an unexpected refusal pass.
        if (refusal.isEmpty())
            QVERIFY2(got.isEmpty(), qPrintable(got));
        else
            QVERIFY2(got.contains(refusal), qPrintable(got));
    }

    void keyRefusesALotTwice()
    {
        DistributionKey key = keyOf({1, 2});
        // Both entries now name AB01, with shares 1 and 2; the key is refused rather than the
        // shares added together.
        key.shares[1].lotCode = key.shares[0].lotCode;
        QVERIFY(KeyRefusal(key, {}).contains(u"deux fois"));
    }

    void splitDays_data()
    {
        QTest::addColumn<QList<Occupancy>>("occupancies");
        QTest::addColumn<QStringList>("tenants"); // "" for the vacancy
        QTest::addColumn<QList<int>>("days");
        const QDate jan1(2024, 1, 1), dec31(2024, 12, 31);
        // A null end is not read as an open stay, so the whole year falls to the vacancy. An open
        // stay needs a far end date, as in the next row.
        QTest::newRow("a stay with no end date counts no day")
            << QList<Occupancy>{stay("A", QDate(2020, 5, 1), QDate())} << QStringList{""}
            << QList<int>{366};
        // Days outside the period are cut off at both ends, leaving the 366 days of 2024.
        QTest::newRow("open stay")
            << QList<Occupancy>{stay("A", QDate(2020, 5, 1), dec31.addYears(50))}
            << QStringList{"A"} << QList<int>{366};
        // January to June is 31+29+31+30+31+30 = 182 days and September to December 122. The 62
        // days nobody covers form the vacancy, listed last.
        QTest::newRow("leaves 30 June, next arrives 1 September")
            << QList<Occupancy>{stay("A", QDate(2019, 1, 1), QDate(2024, 6, 30)),
                                stay("B", QDate(2024, 9, 1), QDate(9999, 12, 31))}
            << QStringList{"A", "B", ""} << QList<int>{182, 122, 62};
        // 31+29+14 = 74 days to 14 March, and the next stay starts the day after. With no day
        // uncovered there is no vacancy line.
        QTest::newRow("exact dates") << QList<Occupancy>{stay("A", jan1, QDate(2024, 3, 14)),
                                                         stay("B", QDate(2024, 3, 15), dec31)}
                                     << QStringList{"A", "B"} << QList<int>{74, 292};
        // June is in both stays and goes to B, listed first: 214 days for B, 152 for A. The result
        // is ordered by first day, so A still comes first.
        QTest::newRow("an overlap counts once, for the earlier in the list")
            << QList<Occupancy>{stay("B", QDate(2024, 6, 1), dec31),
                                stay("A", jan1, QDate(2024, 6, 30))}
            << QStringList{"A", "B"} << QList<int>{152, 214};
        // The vacant stay is listed first and takes January from the tenant: 366 - 31 = 335 days
        // are left to him.
        QTest::newRow("a vacant stay is the vacancy")
            << QList<Occupancy>{stay("", jan1, QDate(2024, 1, 31)), stay("A", jan1, dec31)}
            << QStringList{"A", ""} << QList<int>{335, 31};
        // The two months are added on a single line, 31 + 31 = 62; the gap of 304 days between
        // them is vacant.
        QTest::newRow("two stays of the same tenant")
            << QList<Occupancy>{stay("A", jan1, QDate(2024, 1, 31)),
                                stay("A", QDate(2024, 12, 1), dec31)}
            << QStringList{"A", ""} << QList<int>{62, 304};
    }
    void splitDays()
    {
        QFETCH(QList<Occupancy>, occupancies);
        QFETCH(QStringList, tenants);
        QFETCH(QList<int>, days);
        const QList<OccupantDays> got =
            SplitDays(occupancies, QDate(2024, 1, 1), QDate(2024, 12, 31));
        QStringList gotTenants;
        QList<int> gotDays;
        int sum = 0;
        for (const OccupantDays& d : got) {
            gotTenants << d.tenant;
            gotDays << d.days;
            sum += d.days;
        }
        QCOMPARE(gotTenants, tenants);
        QCOMPARE(gotDays, days);
        // No day is lost or counted twice: tenants and vacancy together fill the leap year.
        QCOMPARE(sum, 366);
    }

    // The tenancies by month: a tenant from the first day of his entry month
    // to the last of his exit month.
    void monthlyOccupancies()
    {
        // The name VACANT comes out as a stay with an empty tenant, the form in which SplitDays
        // recognises a vacancy.
        const QList<Occupancy> stays = summerVacancy().occupancies;
        QCOMPARE(stays.size(), 3);
        QCOMPARE(stays[0].tenant, QStringLiteral("DURAND Paul"));
        QCOMPARE(stays[0].to, QDate(2024, 6, 30));
        QCOMPARE(stays[1].tenant, QString());
        QCOMPARE(stays[1].from, QDate(2024, 7, 1));
        QCOMPARE(stays[2].from, QDate(2024, 9, 1));
        QCOMPARE(stays[2].to, QDate(2024, 12, 31));
    }

    // The tenant's file narrows the months to the days: DURAND Paul (to
    // June) hands the keys back on 20 June, PETIT Luc (from September)
    // signs on 15 September; dates outside those months change nothing.
    void leaseDatesNarrowTheMonths_data()
    {
        QTest::addColumn<QDate>("keysBack");   // DURAND Paul's
        QTest::addColumn<QDate>("leaseStart"); // PETIT Luc's
        QTest::addColumn<QList<int>>("days");  // DURAND, PETIT, vacancy
        QTest::newRow("no dates") << QDate() << QDate() << QList<int>{182, 122, 62};
        // 152 days to the end of May and 20 in June make 172; 16 in September and 92 after make
        // 108. The days given up on both sides raise the vacancy to 86.
        QTest::newRow("keys back 20 June, lease from 15 September")
            << QDate(2024, 6, 20) << QDate(2024, 9, 15) << QList<int>{172, 108, 86};
        // The day the keys come back still counts for the tenant: 152 + 1 = 153.
        QTest::newRow("keys back 1 June: one day of June")
            << QDate(2024, 6, 1) << QDate() << QList<int>{153, 122, 91};
        // A date can shorten a stay but not lengthen it: keys returned in August add nothing after
        // June, and a lease from 2023 adds nothing before September.
        QTest::newRow("dates outside the first and last months")
            << QDate(2024, 8, 10) << QDate(2023, 3, 1) << QList<int>{182, 122, 62};
    }
    void leaseDatesNarrowTheMonths()
    {
        QFETCH(QDate, keysBack);
        QFETCH(QDate, leaseStart);
        QFETCH(QList<int>, days);
        QList<Occupancy> stays = summerVacancy().occupancies;
        // Changes the stays in place, so it has to run before SplitDays. A date left unset keeps
        // the bound given by the months.
        NarrowToLeaseDates(stays, [&](const QString& tenant) {
            LeaseDates d;
            if (tenant == "DURAND Paul" && keysBack.isValid())
                d.keysReturned = keysBack;
            if (tenant == "PETIT Luc" && leaseStart.isValid())
                d.start = leaseStart;
            return d;
        });
        QList<int> got;
        for (const OccupantDays& d : SplitDays(stays, QDate(2024, 1, 1), QDate(2024, 12, 31)))
            got << d.days;
        QCOMPARE(got, days);
    }

    // 486,01 € over 366 days: 182 days for the first tenant, 122 for the
    // second, the 62 vacant days the owner's; a refund for one, a balance due
    // for the other.
    void regulariseTenantsAndVacancy()
    {
        // No sharing notes are given, so each charge counts as the lot's own.
        const LotRegularisation r = RegulariseLot(summerVacancy(), {});
        QCOMPARE(r.daysInYear, 366);
        QCOMPARE(r.charges, 48601);
        QCOMPARE(r.provisions, 38000);
        // Three charge lines make two kinds, in the order in which the kinds first appear;
        // kindCents below follows the same order.
        QCOMPARE(r.kinds.size(), 2);
        QCOMPARE(r.kinds[0].kind, QStringLiteral("Eau froide"));
        QCOMPARE(r.kinds[0].lotCents, 36601);
        QCOMPARE(r.kinds[0].keys, QStringList{kOwnLotCharge});
        QCOMPARE(r.occupants.size(), 3);

        const OccupantResult& durand = r.occupants[0];
        QCOMPARE(durand.tenant, QStringLiteral("DURAND Paul"));
        QCOMPARE(durand.days, 182);
        QCOMPARE(durand.first, QDate(2024, 1, 1));
        QCOMPARE(durand.last, QDate(2024, 6, 30));
        // 36601 x 182/366 = 18200,497 (the largest remainder: the cent left);
        // 12000 x 182/366 = 5967,21
        QCOMPARE(durand.kindCents, (QList<qint64>{18201, 5967}));
        QCOMPARE(durand.provisions, 30000);
        // The balance is charges less provisions: 18201 + 5967 = 24168, less 30000, gives -5832. A
        // negative balance is money owed to the tenant.
        QCOMPARE(durand.balance(), 24168 - 30000); // a refund

        const OccupantResult& petit = r.occupants[1];
        QCOMPARE(petit.days, 122);
        // 36601 x 122/366 = 12200,33; 12000 x 122/366 = 4000
        QCOMPARE(petit.kindCents, (QList<qint64>{12200, 4000}));
        QCOMPARE(petit.provisions, 8000);
        // 12200 + 4000 = 16200, less 8000 of provisions.
        QCOMPARE(petit.balance(), 8200); // due

        const OccupantResult& owner = r.occupants[2];
        QVERIFY(owner.isVacancy());
        QCOMPARE(owner.days, 62);
        QCOMPARE(owner.first, QDate(2024, 7, 1));
        // 36601 x 62/366 = 6200,17; 12000 x 62/366 = 2032,79 and the cent left
        QCOMPARE(owner.kindCents, (QList<qint64>{6200, 2033}));
        QCOMPARE(owner.provisions, 0);

        // Each kind's parts add up to the lot's total.
        for (qsizetype k = 0; k < r.kinds.size(); ++k) {
            // The cents are placed kind by kind: 18201 + 12200 + 6200 = 36601 and 5967 + 4000 +
            // 2033 = 12000. Rounding each product separately would not ensure these sums.
            qint64 sum = 0;
            for (const OccupantResult& o : r.occupants)
                sum += o.kindCents[k];
            QCOMPARE(sum, r.kinds[k].lotCents);
        }
    }

    // A building's charge shared by a key shows the building's total and the
    // lot's shares.
    void sharedChargesNameTheirKey()
    {
        LotYearFacts f = summerVacancy();
        SharingNotes notes;
        // The note is attached to charge 1, the water line of 36600: 3 shares of 12 in a building
        // total of 146400.
        notes.insert(1, {QStringLiteral("Eau froide"), 3, 12, 146400});
        const LotRegularisation r = RegulariseLot(f, notes);
        // A kind can mix shared and own charges. The shared line counts for the building's total,
        // the own line of 1 cent for its own amount.
        QCOMPARE(r.kinds[0].buildingCents, 146400 + 1);
        QCOMPARE(r.kinds[0].keys,
                 (QStringList{QStringLiteral("Eau froide : 3/12"), kOwnLotCharge}));
        QCOMPARE(r.kinds[1].keys, QStringList{kOwnLotCharge});
        QCOMPARE(r.kinds[1].buildingCents, 12000);
    }

    // Provisions of a tenant without a day of the year come back to him;
    // those received while the lot was vacant go to the owner's line.
    void provisionsWithoutDays()
    {
        LotYearFacts f;
        f.lotCode = QStringLiteral("AB01");
        f.year = 2023;
        f.occupancies = MonthlyOccupancies(2023, [](int) { return QStringLiteral("PETIT Luc"); });
        f.charges = {{1, QStringLiteral("Chauffage"), 36500}};
        // Three cases: a tenant present all year, a name with no stay in the year, and money
        // entered under VACANT.
        f.provisions = {{QStringLiteral("PETIT Luc"), 40000},
                        {QStringLiteral("ANCIEN Paul"), 1500},
                        {QStringLiteral("VACANT"), 700}};
        const LotRegularisation r = RegulariseLot(f, {});
        // The tenant with days comes first, then the one without, and the vacancy last.
        QCOMPARE(r.occupants.size(), 3);
        QCOMPARE(r.occupants[0].balance(), 36500 - 40000);
        QCOMPARE(r.occupants[1].tenant, QStringLiteral("ANCIEN Paul"));
        QCOMPARE(r.occupants[1].days, 0);
        QCOMPARE(r.occupants[1].charges, 0);
        QCOMPARE(r.occupants[1].balance(), -1500);
        QVERIFY(r.occupants[2].isVacancy());
        // The vacancy has no day this year, yet its line exists because provisions were received
        // for it.
        QCOMPARE(r.occupants[2].days, 0);
        QCOMPARE(r.occupants[2].provisions, 700);
        QCOMPARE(r.occupants[2].charges, 0);
    }

    void yearRefusal_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("refusal"); // a part of it; empty: accepted
        QTest::newRow("this year") << 2025 << "";
        QTest::newRow("three years back") << 2022 << "";
        // The limit goes by calendar year: on 15 March 2025 the oldest year accepted is 2025 - 3 =
        // 2022.
        QTest::newRow("four years back") << 2021 << "prescrivent par trois ans";
        QTest::newRow("far back") << 1997 << "2022 à 2025";
        QTest::newRow("next year") << 2026 << "pas encore commencée";
    }
    void yearRefusal()
    {
        QFETCH(int, year);
        QFETCH(QString, refusal);
        // The day is passed in rather than read from the clock, so the rows stay true whenever the
        // tests run.
        const QString got = RegularisationYearRefusal(year, QDate(2025, 3, 15));
        if (refusal.isEmpty())
            QVERIFY2(got.isEmpty(), qPrintable(got));
        else
            QVERIFY2(got.contains(refusal), qPrintable(got));
    }
};

// The test class is declared in a .cpp file, so the moc output has to be included after it;
// without that the meta-object of Q_OBJECT would be missing at link time.
PV_TEST_MAIN(TestRegularisation)
#include "tst_regularisation.moc"
