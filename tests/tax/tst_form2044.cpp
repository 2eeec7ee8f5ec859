/*
 * Checks an owner's yearly property-income return at two levels. The smaller tests hand a few
 * amounts to one function: the split of the result, the law file, the micro-foncier comparison,
 * the owner of an entry. The larger ones write the worked year 2025 into a temporary data
 * directory, have the whole form made from it and compare its columns line by line. Amounts are
 * written in euros and turned into whole cents before comparing, and lists of deficits are written
 * as short texts, so that a failing row can be read as it stands.
 */
#include "TaxTestData.h"

#include "base/IniFile.h"
#include "base/Routines.h"
#include "base/Settings.h"
#include "store/ArchiveMove.h"
#include "tax/Form2044.h"

using namespace pv;
using taxtest::operator""_c;

namespace {

// Rounding is needed because decimal euros are seldom exact in binary: 0.29 * 100 comes out just
// under 29, and cutting it off would give 28 cents. llround() rounds halves away from zero, so a
// deficit rounds as the same amount of income would.
Money cents(double euros)
{
    return Money::fromCents(std::llround(euros * 100));
}

// "2014:1000;2016:3000" in euros.
QList<CarryForward> carries(const QString& text)
{
    QList<CarryForward> list;
    for (const QString& item : text.split(u';', Qt::SkipEmptyParts))
        list << CarryForward{item.section(u':', 0, 0).toInt(),
                             cents(item.section(u':', 1, 1).toDouble())};
    return list;
}

// Two decimals are written even for whole euros, so an expected text says "2019:500.00" where the
// input of carries() may say "2019:500".
QString carriesText(const QList<CarryForward>& list)
{
    QStringList items;
    for (const CarryForward& c : list)
        items << QStringLiteral("%1:%2").arg(c.origin).arg(c.amount.cents() / 100.0, 0, 'f', 2);
    return items.join(u';');
}

// Each use as "origin used/remaining/expiring", "origin trop ancien" when too old.
QString usesText(const QList<CarryForwardUse>& uses)
{
    QStringList items;
    for (const CarryForwardUse& u : uses)
        items << (u.tooOld ? QStringLiteral("%1 trop ancien").arg(u.origin)
                           : QStringLiteral("%1 %2/%3/%4")
                                 .arg(u.origin)
                                 .arg(u.used.cents() / 100.0, 0, 'f', 2)
                                 .arg(u.remaining.cents() / 100.0, 0, 'f', 2)
                                 .arg(u.expiring.cents() / 100.0, 0, 'f', 2));
    return items.join(u';');
}

using Amounts = QList<double>; // euros, one per line of Form2044Lines()

Amounts euros(const Form2044Column& column)
{
    // These doubles can be compared exactly with the literals of an expected list: dividing whole
    // cents by 100.0 gives the double nearest to the decimal value, which is also what the literal
    // stands for, as 103680 cents and 1036.8.
    Amounts a;
    for (Money c : column.amounts)
        a << c.cents() / 100.0;
    return a;
}

} // namespace

// A slot ending in _data fills the table of the slot with the same name, which Qt Test then runs
// once per row. The tests that need files make a TempDataDir first; the others work on values in
// memory.
class TestForm2044 : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    // The deficit split as the law makes it: the receipts first pay the
    // loans, what they leave of line 250 counts against property income only;
    // the rest against total income up to 10 700 €, beyond against property
    // income.
    void deficitSplit_data()
    {
        // A row gives the inputs first, then the expected shares. For a deficit the last three
        // columns add up to it; otherwise they are zero and `income` repeats the result.
        QTest::addColumn<double>("gross");
        QTest::addColumn<double>("loans");
        QTest::addColumn<double>("result");
        QTest::addColumn<double>("income");        // 4BA
        QTest::addColumn<double>("fromInterest");  // part of 4BB
        QTest::addColumn<double>("onTotalIncome"); // 4BC
        QTest::addColumn<double>("beyond");        // part of 4BB
        QTest::newRow("income") << 12000.0 << 3000.0 << 4200.5 << 4200.5 << 0.0 << 0.0 << 0.0;
        QTest::newRow("nil result") << 5000.0 << 1000.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
        // 2 000 of rents, 6 000 of interest, 11 000 of other expenses.
        QTest::newRow("15 000 of which 4 000 from interest")
            << 2000.0 << 6000.0 << -15000.0 << 0.0 << 4000.0 << 10700.0 << 300.0;
        // Rents pay the 4 000 of interest: all of it comes from the expenses.
        QTest::newRow("15 000, interest paid by the rents")
            << 10000.0 << 4000.0 << -15000.0 << 0.0 << 0.0 << 10700.0 << 4300.0;
        // The rents cover the loans, and 5 000 is under the 10 700 ceiling, so the whole deficit
        // goes to total income and nothing is left to carry forward.
        QTest::newRow("below the ceiling")
            << 10000.0 << 2000.0 << -5000.0 << 0.0 << 0.0 << 5000.0 << 0.0;
        // One cent past the limit: 10 700,00 still counts against total income, and the odd cent
        // alone goes to property income.
        QTest::newRow("at the ceiling to the cent")
            << 10000.0 << 0.0 << -10700.01 << 0.0 << 0.0 << 10700.0 << 0.01;
        // Rents of 1 000 leave 4 000 of the 5 000 of interest unpaid. That is the whole deficit,
        // so total income gets nothing although the ceiling is far away.
        QTest::newRow("interest only, no other expense")
            << 1000.0 << 5000.0 << -4000.0 << 0.0 << 4000.0 << 0.0 << 0.0;
        // Credit notes made line 240 negative: the deficit is less than the
        // interest the rents leave.
        QTest::newRow("interest beyond the deficit")
            << 1000.0 << 5000.0 << -3000.0 << 0.0 << 3000.0 << 0.0 << 0.0;
        // With no rents the full 2 500 of interest is unpaid. Of the remaining 11 500, 10 700
        // reaches the ceiling and 800 goes beyond it.
        QTest::newRow("no receipts")
            << 0.0 << 2500.0 << -14000.0 << 0.0 << 2500.0 << 10700.0 << 800.0;
    }
    void deficitSplit()
    {
        QFETCH(double, gross);
        QFETCH(double, loans);
        QFETCH(double, result);
        QFETCH(double, income);
        QFETCH(double, fromInterest);
        QFETCH(double, onTotalIncome);
        QFETCH(double, beyond);
        // The earlier deficits are left empty so that `closing` can hold the year's own deficit
        // and nothing else. No law is passed, so the ceiling is the default one.
        const ReturnResult r = SplitResult(2025, cents(gross), cents(loans), cents(result), {});
        QCOMPARE(r.result, cents(result));
        QCOMPARE(r.income, cents(income));
        // The result is signed, but the deficit and its shares are positive amounts.
        QCOMPARE(r.deficit, result < 0 ? cents(-result) : Money());
        QCOMPARE(r.fromInterest, cents(fromInterest));
        QCOMPARE(r.onTotalIncome, cents(onTotalIncome));
        QCOMPARE(r.beyondCeiling, cents(beyond));
        QCOMPARE(r.onPropertyIncome(), cents(fromInterest + beyond));
        // No cent may be lost or counted twice: 4 000 + 10 700 + 300 make the 15 000 of the first
        // deficit row.
        QCOMPARE(r.fromInterest + r.onTotalIncome + r.beyondCeiling, r.deficit);
        // The year's own deficit carries forward from this year.
        QCOMPARE(carriesText(r.closing),
                 r.onPropertyIncome() > Money()
                     ? QStringLiteral("2025:%1").arg(fromInterest + beyond, 0, 'f', 2)
                     : QString());
    }

    // The law's figures come from the delivered file; a file with another
    // ceiling changes the split; a damaged file is refused with its line.
    void lawFile_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        QTest::addColumn<double>("onTotalIncome"); // of a 14 000 € deficit without loans
        const QByteArray good = "# commentaire\n"
                                "frais_forfaitaires_par_local=20,00\n"
                                "plafond_deficit_revenu_global=21 400,00\n"
                                "annees_report_deficit=10\n"
                                "plafond_micro_foncier=15000\n"
                                "abattement_micro_foncier_pourcent=30\n"
                                "annees_engagement_regime_reel=3\n";
        // With the ceiling at 21 400 the whole 14 000 fits under it. Under the delivered 10 700
        // the same deficit would be cut, so this row proves that the parsed figure is the one
        // used.
        QTest::newRow("ceiling doubled") << good << QString() << 14000.0;
        QByteArray dup = good + "annees_report_deficit=9\n";
        QTest::newRow("key twice")
            << dup
            << QString::fromUtf8("Ligne 8 : la clé « annees_report_deficit » "
                                 "figure déjà ligne 4.")
            << 0.0;
        // A missing key has no line to point to, so its message names the key alone.
        QByteArray missing = good;
        missing.replace("plafond_micro_foncier=15000\n", "");
        QTest::newRow("key missing")
            << missing << QString::fromUtf8("La clé « plafond_micro_foncier » manque.") << 0.0;
        // A space may group the thousands, as in `good`, but a point may not.
        QByteArray badAmount = good;
        badAmount.replace("=21 400,00", "=21.400,00");
        QTest::newRow("amount unreadable")
            << badAmount
            << QString::fromUtf8("Ligne 3 : « 21.400,00 » n'est pas un montant positif.") << 0.0;
        QByteArray percent = good;
        percent.replace("pourcent=30", "pourcent=130");
        QTest::newRow("percent beyond 100")
            << percent
            << QString::fromUtf8("Ligne 6 : « 130 » n'est pas un nombre entier de 1 à 100.") << 0.0;
        QTest::newRow("unknown key")
            << good + "taux=5\n"
            << QString::fromUtf8("Ligne 8 : clé inconnue « taux ».") << 0.0;
        QTest::newRow("no equals sign")
            << QByteArray("frais_forfaitaires_par_local 20\n")
            << QString::fromUtf8("Ligne 1 : « clé=valeur » attendu.") << 0.0;
    }
    void lawFile()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        QFETCH(double, onTotalIncome);
        const PropertyIncomeLawFile file = ParsePropertyIncomeLaw(text);
        QCOMPARE(file.error, error);
        // Refused rows end here, so the 0.0 in their last column is never compared.
        if (!file.ok())
            return;
        // There are no loans, so no part of the deficit comes from interest and the ceiling of the
        // parsed law alone decides the figure.
        const ReturnResult r = SplitResult(2025, cents(1000), Money(), cents(-14000), {}, file.law);
        QCOMPARE(r.onTotalIncome, cents(onTotalIncome));
    }
    void deliveredLaw()
    {
        // The expected amounts elsewhere in this class were worked out with these figures: the
        // ceiling of 10 700, ten years of carrying forward, 15 000 and 30 % for micro-foncier, 20
        // per let lot. Changing one here means working those rows out again. ok() is checked first
        // so that a damaged file shows its own message instead of a wrong amount.
        const PropertyIncomeLawFile& delivered = DeliveredPropertyIncomeLaw();
        QVERIFY2(delivered.ok(), qPrintable(delivered.error));
        QCOMPARE(delivered.law.flatCostPerLot, cents(20));
        QCOMPARE(delivered.law.totalIncomeCeiling, cents(10700));
        QCOMPARE(delivered.law.carryYears, 10);
        QCOMPARE(delivered.law.microCeiling, cents(15000));
        QCOMPARE(delivered.law.microAllowancePercent, 30);
        QCOMPARE(delivered.law.realRegimeYears, 3);
    }

    // Earlier deficits: absorbed by an income oldest first, kept through a
    // deficit year, lost after their tenth year.
    void carryForwards_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("opening");
        QTest::addColumn<double>("result");
        // `previous` sums the earlier deficits that may still be used, those in their last year
        // included. `uses` accounts for each one by origin, and `closing` is what passes to the
        // next year.
        QTest::addColumn<double>("previous"); // 4BD
        QTest::addColumn<double>("used");
        QTest::addColumn<QString>("uses");
        QTest::addColumn<QString>("closing");
        // The opening list is deliberately out of order. The 3 500 of income takes the 1 000 of
        // 2017, then 2 500 of the 3 000 of 2019, which keeps 500; 2022 is not touched.
        QTest::newRow("oldest first")
            << 2025 << "2019:3000;2017:1000;2022:2000" << 3500.0 << 6000.0 << 3500.0
            << "2017 1000.00/0.00/0.00;2019 2500.00/500.00/0.00;2022 0.00/2000.00/0.00"
            << "2019:500.00;2022:2000.00";
        // The 5 000 of income absorbs the 800 and stays taxable for 4 200.
        QTest::newRow("all absorbed, income left")
            << 2025 << "2020:800" << 5000.0 << 800.0 << 800.0 << "2020 800.00/0.00/0.00"
            << "";
        // 2015's is used in 2025, its tenth year, then what is left is lost.
        QTest::newRow("tenth year: used, the rest expires")
            << 2025 << "2015:1000;2016:800" << 600.0 << 1800.0 << 600.0
            << "2015 600.00/0.00/400.00;2016 0.00/800.00/0.00"
            << "2016:800.00";
        // 2014 is eleven years back. It is left out of `previous`, which is 300 and not 1 000, but
        // still gets a line in `uses` to say why it was dropped.
        QTest::newRow("more than ten years: not usable")
            << 2025 << "2014:700;2018:300" << 5000.0 << 300.0 << 300.0
            << "2014 trop ancien;2018 300.00/0.00/0.00"
            << "";
        // A deficit absorbs nothing, so 2015 loses its 500 at the end of its tenth year although
        // it counted in the 1 700. The year adds 17 584,95 - 10 700 = 6 884,95 of its own, none of
        // it from interest because the rents cover the loans.
        QTest::newRow("a deficit year uses none and adds its own")
            << 2025 << "2015:500;2019:1200" << -17584.95 << 1700.0 << 0.0
            << "2015 0.00/0.00/500.00;2019 0.00/1200.00/0.00"
            << "2019:1200.00;2025:6884.95";
        QTest::newRow("nothing carried") << 2025 << "" << 1000.0 << 0.0 << 0.0 << ""
                                         << "";
        // Origins of 2025 and 2026 vanish without a line in `uses`, unlike those that are too old.
        // Only the 50 of 2024 is left to absorb.
        QTest::newRow("the year itself or later is no earlier deficit")
            << 2025 << "2025:900;2026:100;2024:50" << 1000.0 << 50.0 << 50.0
            << "2024 50.00/0.00/0.00"
            << "";
    }
    void carryForwards()
    {
        QFETCH(int, year);
        QFETCH(QString, opening);
        QFETCH(double, result);
        QFETCH(double, previous);
        QFETCH(double, used);
        QFETCH(QString, uses);
        QFETCH(QString, closing);
        // Receipts of 15 200 and loans of 5 150,75, as in the worked year.
        const ReturnResult r =
            SplitResult(year, cents(15200), cents(5150.75), cents(result), carries(opening));
        QCOMPARE(r.previous, cents(previous));
        QCOMPARE(r.previousUsed, cents(used));
        // What is taxed is the income less the deficits absorbed: 3 500 - 3 500 = 0 in the first
        // row. In a deficit year it is zero, never a negative amount.
        QCOMPARE(r.taxable(), result > 0 ? cents(result - used) : Money());
        QCOMPARE(usesText(r.uses), uses);
        QCOMPARE(carriesText(r.closing), closing);
    }

    void microFoncier_data()
    {
        // `micro` is the gross less 30 %, whatever `eligible` says, and `lower` names the smaller
        // of that and `real`. For 12 000 of rents the allowance is 3 600 and the micro income 8
        // 400.
        QTest::addColumn<double>("gross");
        QTest::addColumn<double>("real");
        QTest::addColumn<bool>("eligible");
        QTest::addColumn<double>("micro");
        QTest::addColumn<QString>("lower");
        QTest::newRow("micro cheaper: expenses below 30 %")
            << 12000.0 << 9000.0 << true << 8400.0 << "micro";
        QTest::newRow("micro dearer: expenses above 30 %")
            << 12000.0 << 6000.0 << true << 8400.0 << "réel";
        QTest::newRow("a deficit is always lower") << 9000.0 << -2500.0 << true << 6300.0 << "réel";
        QTest::newRow("the same") << 10000.0 << 7000.0 << true << 7000.0 << "égal";
        // The ceiling itself still qualifies; the next row, one cent higher, does not. There the
        // comparison is made all the same and says "micro", so a caller has to look at `eligible`
        // too.
        QTest::newRow("at the ceiling") << 15000.0 << 11000.0 << true << 10500.0 << "micro";
        QTest::newRow("one cent beyond") << 15000.01 << 11000.0 << false << 10500.01 << "micro";
        // 30 % of 1 000,05 is 300,015, rounded to 300,02, which leaves 700,03.
        QTest::newRow("allowance rounded to the cent")
            << 1000.05 << 900.0 << true << 700.03 << "micro";
    }
    void microFoncier()
    {
        QFETCH(double, gross);
        QFETCH(double, real);
        QFETCH(bool, eligible);
        QFETCH(double, micro);
        QFETCH(QString, lower);
        const MicroComparison m = CompareMicroFoncier(cents(gross), cents(real));
        QCOMPARE(m.eligible, eligible);
        QCOMPARE(m.micro, cents(micro));
        // The two parts must make up the gross to the cent. Rounding each by itself would break
        // this: 300,02 and 700,04 add up to 1 000,06 for a gross of 1 000,05.
        QCOMPARE(m.allowance + m.micro, cents(gross));
        QCOMPARE(m.real, cents(real));
        const QString said = m.lower == MicroComparison::Lower::Micro  ? QStringLiteral("micro")
                             : m.lower == MicroComparison::Lower::Real ? QStringLiteral("réel")
                                                                       : QStringLiteral("égal");
        QCOMPARE(said, lower);
    }

    // Which property of owner 07 an entry counts for, by its lot code and
    // prop_num: a residence (key) or a lot outside any residence (its code).
    void propertyOfAnEntry_data()
    {
        QTest::addColumn<QStringList>("lots"); // "AB01|07"
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("entryOwner");
        QTest::addColumn<QString>("property"); // key, empty for none
        // Owner 07 holds AB alone, shares AC with 08, and has MAIS and the one lot of the
        // residence whose key is "7 ", blank included. AD and ABCD belong to 08. A code ending in
        // two digits belongs to the residence named by its first two characters; MAIS and ABCD
        // stand for themselves.
        const QStringList lots{"AB01|07", "AB02|07", "AC01|07", "AC02|08",
                               "AD01|08", "MAIS|07", "ABCD|08", "7 01|07"};
        QTest::newRow("a listed lot of a residence") << lots << "AB02"
                                                     << "07"
                                                     << "AB";
        QTest::newRow("a listed lot of another owner") << lots << "AD01"
                                                       << "07"
                                                       << "";
        QTest::newRow("another owner's lot in a shared residence") << lots << "AC02"
                                                                   << "07"
                                                                   << "";
        // For a listed lot the owner in the lot file decides, and the 08 written on the entry has
        // no effect.
        QTest::newRow("our lot in a shared residence") << lots << "AC01"
                                                       << "08"
                                                       << "AC";
        // AB07 is no longer listed, but the lots of AB that are listed all belong to 07, so the
        // entry stays with AB even though it was made for 08.
        QTest::newRow("a lot gone from a residence of ours alone") << lots << "AB07"
                                                                   << "08"
                                                                   << "AB";
        QTest::newRow("a lot gone from another's residence") << lots << "AD05"
                                                             << "07"
                                                             << "";
        // The listed lots of AC have two owners, so the residence cannot settle whose AC09 was.
        // The owner written on the entry does, here and in the next row.
        QTest::newRow("a lot gone from a shared residence, entered for us") << lots << "AC09"
                                                                            << "07"
                                                                            << "AC";
        QTest::newRow("a lot gone from a shared residence, entered for another") << lots << "AC09"
                                                                                 << "08"
                                                                                 << "";
        QTest::newRow("a lot outside any residence") << lots << "MAIS"
                                                     << ""
                                                     << "MAIS";
        QTest::newRow("another's lot outside any residence") << lots << "ABCD"
                                                             << "07"
                                                             << "";
        QTest::newRow("a lot coded with the key alone") << lots << "AB"
                                                        << ""
                                                        << "AB";
        QTest::newRow("one-character residence key") << lots << "7 05"
                                                     << ""
                                                     << "7 ";
        // With no listed lot of ZZ to go by, the entry's own owner decides again. A match adds a
        // property that the lot file does not give.
        QTest::newRow("a residence no lot lists, entered for us") << lots << "ZZ01"
                                                                  << "07"
                                                                  << "ZZ";
        QTest::newRow("a residence no lot lists, entered for another") << lots << "ZZ01"
                                                                       << "08"
                                                                       << "";
        QTest::newRow("a lot outside residences no longer listed, entered for us") << lots << "GRGE"
                                                                                   << "07"
                                                                                   << "GRGE";
    }
    void propertyOfAnEntry()
    {
        QFETCH(QStringList, lots);
        QFETCH(QString, code);
        QFETCH(QString, entryOwner);
        QFETCH(QString, property);
        QStringList lines;
        for (const QString& l : lots)
            lines << taxtest::lotLine(l.section(u'|', 0, 0), "1 rue A", "LYON",
                                      l.section(u'|', 1, 1));
        OwnerProperties owned("07", lines);
        // Counted before propertyOf() is called, because that call can append a property for an
        // entry whose lot is gone.
        const int listed = int(owned.properties().size());
        QStringList keys;
        for (const ReturnProperty& p : owned.properties())
            keys << p.key;
        // The properties come sorted by key, and those of 08 alone, AD and ABCD, are absent.
        QCOMPARE(keys, (QStringList{"7 ", "AB", "AC", "MAIS"}));
        const int index = owned.propertyOf(StoredLotCode(code), entryOwner);
        QCOMPARE(index < 0 ? QString() : owned.properties()[index].key, property);
        // An index past the listed ones has to mean a property that was added, as for ZZ and GRGE,
        // and a listed key must not be added a second time. A negative index means that the entry
        // counts for none of the owner's properties.
        QCOMPARE(index >= listed, index >= 0 && !keys.contains(property));
        // A residence key has two characters, the blank of "7 " included, while a lot outside
        // residences keeps its four-character code.
        if (index >= 0)
            QCOMPARE(owned.properties()[index].residence, property.size() == 2);
    }

    // A lot let during the year: a tenant (not VACANT) for at least a month.
    void letLots_data()
    {
        QTest::addColumn<QStringList>("tenancies"); // "code|name|entry|exit"
        QTest::addColumn<int>("let");
        QTest::newRow("let all year") << QStringList{"AB01|DURAND|2020/01|9999/99"} << 1;
        // Both ends of a tenancy count as let months, so leaving in 2025/01 or arriving in 2025/12
        // is enough for the year 2025.
        QTest::newRow("left in January") << QStringList{"AB01|DURAND|2020/01|2025/01"} << 1;
        QTest::newRow("came in December") << QStringList{"AB01|DURAND|2025/12|9999/99"} << 1;
        QTest::newRow("left the year before") << QStringList{"AB01|DURAND|2020/01|2024/12"} << 0;
        QTest::newRow("comes next year") << QStringList{"AB01|DURAND|2026/01|9999/99"} << 0;
        QTest::newRow("vacant all year") << QStringList{"AB01|VACANT|2020/01|9999/99"} << 0;
        QTest::newRow("vacant in any case") << QStringList{"AB01|Vacant|2020/01|9999/99"} << 0;
        QTest::newRow("no name") << QStringList{"AB01||2020/01|9999/99"} << 0;
        QTest::newRow("two tenants of one lot count one lot")
            << QStringList{"AB01|DURAND|2020/01|2025/05", "AB01|PETIT|2025/06|9999/99"} << 1;
        // The second lot is let for the single month 2025/06, entry and exit being the same, and
        // still counts.
        QTest::newRow("two lots") << QStringList{"AB01|DURAND|2020/01|9999/99",
                                                 "AB02|PETIT|2025/06|2025/06"}
                                  << 2;
        QTest::newRow("a lot that is not the property's")
            << QStringList{"AC01|ROUX|2020/01|9999/99"} << 0;
    }
    void letLots()
    {
        QFETCH(QStringList, tenancies);
        QFETCH(int, let);
        QStringList lines;
        for (const QString& t : tenancies)
            lines << taxtest::tenancyLine(t.section(u'|', 0, 0), t.section(u'|', 1, 1),
                                          t.section(u'|', 2, 2), t.section(u'|', 3, 3));
        // LetLots() works out the lots let in the year from the tenancy lines whatever the
        // property; the count is then limited to the property's own lots. That is why AC01, let
        // all year, gives 0 here.
        QCOMPARE(LetLotCount({"AB01", "AB02"}, LetLots(2025, lines)), let);
    }

    // The worked year, every line by hand (euros):
    // AB  211: 12 x 650 + 6 x 500 = 10 800; 221: fees 12 x 52 + 6 x 40 = 864
    //     and their TVA 12 x 10,40 + 6 x 8 = 172,80, 1 036,80; 222: 2 lots let
    //     = 40; 223: 185,40; 224: 2 500 + 250 of TVA (the 4 000 not
    //     deductible); 227: 1 230; 229: 1 600; 230: 320; 240: 1 036,80 + 40
    //     + 185,40 + 2 750 + 1 230 + 1 600 - 320 = 6 522,20; 250: 1 840,25 of
    //     interest + 210 of insurance = 2 050,25; 261: 10 800 - 6 522,20 -
    //     2 050,25 = 2 227,55.
    // MAIS 211: 4 x 1 100 = 4 400; 222: 20; 223: 312; 224: 18 000 + 1 800;
    //     227: 980; 240: 21 112; 250: 3 100,50; 261: -19 812,50.
    void workedYear()
    {
        // It has to come first: the fixture and the return work in the current data directory,
        // which this object sets for the length of the test.
        pvtest::TempDataDir data;
        taxtest::writeWorkedYear2025();
        ReturnInputs inputs = taxtest::workedInputs2025();
        inputs.carryForwards = carries("2015:500;2019:1200");
        const Form2044Return ret = MakeForm2044Return(
            2025, taxtest::lotLine("AB02", "12 rue des Lilas", "69003 LYON", "07"),
            AmountSigns{true, false}, inputs);
        QVERIFY2(ret.ok, qPrintable(ret.error));
        QCOMPARE(ret.ownerCode, QStringLiteral("07"));
        QCOMPARE(ret.header.ownerName, QStringLiteral("MARTIN Anne"));
        // AB and MAIS. The entries of AC01 are in the same databases but belong to owner 08.
        QCOMPARE(ret.properties.size(), 2);
        const PropertyColumn& ab = ret.properties[0];
        const PropertyColumn& house = ret.properties[1];
        QCOMPARE(ab.property.title(), QStringLiteral("Résidence AB"));
        QCOMPARE(ab.property.lots, (QStringList{"AB01", "AB02"}));
        QCOMPARE(house.property.title(), QStringLiteral("Lot MAIS"));
        QCOMPARE(house.property.address, QStringLiteral("4 chemin des Vignes"));
        QCOMPARE(ab.extras.letLots, 2);
        QCOMPARE(house.extras.letLots, 1);
        QCOMPARE(Form2044Lines(), (QList<int>{211, 212, 213, 215, 221, 222, 223, 224, 225, 226, 227,
                                              229, 230, 240, 250, 261}));
        QCOMPARE(euros(ab.lines), (Amounts{10800, 0, 0, 10800, 1036.8, 40, 185.4, 2750, 0, 0, 1230,
                                           1600, 320, 6522.2, 2050.25, 2227.55}));
        QCOMPARE(euros(house.lines), (Amounts{4400, 0, 0, 4400, 0, 20, 312, 19800, 0, 0, 980, 0, 0,
                                              21112, 3100.5, -19812.5}));
        QCOMPARE(euros(ret.total), (Amounts{15200, 0, 0, 15200, 1036.8, 60, 497.4, 22550, 0, 0,
                                            2210, 1600, 320, 27634.2, 5150.75, -17584.95}));
        // Rents of 15 200 pay the 5 150,75 of loans: the whole deficit comes
        // from the other expenses.
        QCOMPARE(ret.result.deficit, cents(17584.95));
        QCOMPARE(ret.result.fromInterest, Money());
        QCOMPARE(ret.result.onTotalIncome, cents(10700));
        QCOMPARE(ret.result.onPropertyIncome(), cents(6884.95));
        // The 1 700 includes the 500 of 2015, which is in its last year: it is missing from
        // `closing` because this deficit year had no income to absorb it.
        QCOMPARE(ret.result.previous, cents(1700));
        QCOMPARE(carriesText(ret.result.closing), QStringLiteral("2019:1200.00;2025:6884.95"));
        // The gross of 15 200 is over the 15 000 ceiling.
        QVERIFY(!ret.micro.eligible);
        QCOMPARE(ret.micro.gross, cents(15200));
    }

    // Archiving the year changes nothing; the inputs of a property that has
    // no entry give it its column.
    void archivedYearAndInputsOnly()
    {
        pvtest::TempDataDir data;
        taxtest::writeWorkedYear2025();
        // Moving January to September and leaving the other months splits the year between the
        // live databases and the archives. The same totals come out only if both are read and no
        // entry is counted twice.
        for (const auto& [live, archive, table] :
             {std::tuple<QString, QString, QString>{"RECETTES.MDB", "ARCRECET.MDB", "recettes"},
              std::tuple<QString, QString, QString>{"DEPENSES.MDB", "ARCDEPEN.MDB", "depenses"},
              std::tuple<QString, QString, QString>{"DIVERS.MDB", "ARCDIVER.MDB", "divers"}}) {
            const ArchiveOutcome moved =
                MoveToArchive(live, archive, {table, "[annee] = ? AND [mois] <= ?", {2025, 9}});
            QVERIFY2(moved.ok, qPrintable(moved.message));
        }
        ReturnInputs inputs = taxtest::workedInputs2025();
        inputs.loans << Loan{"GA", "Crédit Mutuel", cents(450), cents(50)};
        const Form2044Return ret = MakeForm2044Return(2025, taxtest::lotLine("MAIS", "", "", "07"),
                                                      AmountSigns{true, false}, inputs);
        QVERIFY2(ret.ok, qPrintable(ret.error));
        QCOMPARE(ret.properties.size(), 3);
        QCOMPARE(ret.properties[0].lines.at(261), cents(2227.55));
        QCOMPARE(ret.properties[1].property.title(), QStringLiteral("Résidence GA"));
        QCOMPARE(euros(ret.properties[1].lines),
                 (Amounts{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 500, -500}));
        QCOMPARE(ret.properties[2].lines.at(261), cents(-19812.5));
        // The two properties of the worked year keep their result, so the total moves by the 500
        // of GA alone.
        QCOMPARE(ret.total.at(261), cents(-17584.95 - 500));
    }

    // The lease duty stored for a residence counts on its line 227, entries
    // of the year or not.
    void leaseDutyOfEachResidence()
    {
        using namespace taxtest;
        pvtest::TempDataDir data;
        writeWorkedYear2025();
        // This replaces the lot list of the worked year but leaves its entries. AB02 is gone, yet
        // its entries still count for AB, whose one listed lot belongs to 07. ZA01 is new and has
        // no entry at all.
        writeFile("RESIDENC.DTA", {lotLine("AB01", "12 rue des Lilas", "69003 LYON", "07"),
                                   lotLine("ZA01", "2 rue Basse", "69004 LYON", "07")});
        // The key is made of the year and the residence key, and the same key is used in both
        // sections. The return is given no settings as an argument, so the amounts have to be
        // saved to the file before it is made.
        IniFile ini(SettingsPath());
        ini.setValue("DroitBail", "Montant2025ZA", "30");
        ini.setValue("TaxeAddit", "Montant2025ZA", "10.25");
        ini.setValue("DroitBail", "Montant2025AB", "5");
        QVERIFY(ini.save());
        const Form2044Return ret =
            MakeForm2044Return(2025, lotLine("AB01", "", "", "07"), AmountSigns{true, false}, {});
        QVERIFY2(ret.ok, qPrintable(ret.error));
        QStringList titles;
        for (const PropertyColumn& p : ret.properties)
            titles << p.property.title();
        // MAIS, no longer listed, had its entries made for no owner.
        QCOMPARE(titles, (QStringList{"Résidence AB", "Résidence ZA"}));
        // The duty is added to the 1 230 of property tax that the line already has.
        QCOMPARE(ret.properties[0].lines.at(227), cents(1230 + 5));
        QCOMPARE(ret.properties[1].lines.at(227), cents(40.25));
        QCOMPARE(ret.properties[1].lines.at(261), cents(-40.25));
    }

    // What printing a year does with the deficits of 1 January of the next.
    void nextYearDeficits_data()
    {
        // `next` holds the deficits already stored for the coming 1 January, and `typed` tells
        // whether a person entered them or an earlier print left them.
        QTest::addColumn<QString>("closing");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("next"); // stored for next year
        QTest::addColumn<QString>("action");
        QTest::newRow("none stored") << "2025:688495" << false << false << ""
                                     << "store";
        // The two lists are equally empty, yet the answer is to store: having nothing stored is
        // different from having stored that there is none.
        QTest::newRow("nothing to store, none stored") << "" << false << false << ""
                                                       << "store";
        QTest::newRow("the same stored")
            << "2019:1200;2025:6884.95" << true << false << "2019:1200;2025:6884.95"
            << "same";
        // Figures left by an earlier print may be replaced without a question. Typed ones that
        // differ lead to "ask", even when what was typed is an empty list.
        QTest::newRow("stored by an earlier print, changed since")
            << "2025:6884.95" << true << false << "2025:5000"
            << "store";
        QTest::newRow("typed, the same") << "2025:6884.95" << true << true << "2025:6884.95"
                                         << "same";
        QTest::newRow("typed, different") << "2025:6884.95" << true << true << "2025:5000"
                                          << "ask";
        QTest::newRow("typed as none, the year leaves some") << "2025:6884.95" << true << true << ""
                                                             << "ask";
    }
    void nextYearDeficits()
    {
        QFETCH(QString, closing);
        QFETCH(bool, stored);
        QFETCH(bool, typed);
        QFETCH(QString, next);
        QFETCH(QString, action);
        // Only `closing` is filled in, since the decision compares it with what is stored and
        // needs no other part of the result.
        ReturnResult r;
        r.closing = carries(closing);
        ReturnInputs in;
        in.carryForwardsStored = stored;
        in.carryForwardSource =
            typed ? CarryForwardSource::Typed : CarryForwardSource::PreviousReturn;
        in.carryForwards = carries(next);
        const NextYearDeficits a = NextYearDeficitsAction(r, in);
        QCOMPARE(a == NextYearDeficits::Same    ? QStringLiteral("same")
                 : a == NextYearDeficits::Store ? QStringLiteral("store")
                                                : QStringLiteral("ask"),
                 action);
    }

    void typedAmounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("cents");
        // A comma and a point are both taken as the decimal sign, and spaces may group the
        // thousands.
        QTest::newRow("comma") << "1840,25" << true << qint64(184025);
        QTest::newRow("point") << "1840.25" << true << qint64(184025);
        QTest::newRow("grouped") << "1 840,25" << true << qint64(184025);
        // An empty cell is a valid zero, not an error, so clearing an amount is accepted.
        QTest::newRow("empty is nothing") << "" << true << qint64(0);
        QTest::newRow("blanks") << "  " << true << qint64(0);
        // Half a cent rounds up: 12,345 becomes 1235 cents.
        QTest::newRow("rounded to the cent") << "12,345" << true << qint64(1235);
        QTest::newRow("negative") << "-5" << false << qint64(0);
        QTest::newRow("two commas") << "12,3,4" << false << qint64(0);
        QTest::newRow("text") << "abc" << false << qint64(0);
        // The next row is one cent higher and is refused, so the limit itself is included.
        QTest::newRow("the largest") << "9999999,99" << true << qint64(999999999);
        QTest::newRow("beyond") << "10000000" << false << qint64(0);
    }
    void typedAmounts()
    {
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        QFETCH(qint64, cents);
        // An optional keeps a refused text apart from a zero that was read correctly; the amount
        // may be looked at only when there is a value.
        const std::optional<Money> read = TypedInput(typed);
        QCOMPARE(read.has_value(), ok);
        if (ok) {
            QCOMPARE(read->cents(), cents);
            // Zero is shown as an empty cell, the counterpart of reading an empty cell as zero.
            QCOMPARE(InputCellText(*read), cents == 0 ? QString() : FormatAmount(cents / 100.0));
        }
    }

    void carryForwardsSource()
    {
        // A fresh ReturnInputs has nothing stored and, as the second check shows, counts as typed
        // until the source is changed.
        ReturnInputs in;
        QVERIFY(CarryForwardsSourceText(in, 2025).startsWith(
            "Aucun déficit n'est enregistré pour le 1er janvier 2025"));
        in.carryForwardsStored = true;
        // Stored as year, month, day and time, shown as day/month/year without the time.
        in.carryForwardsDate = "2026-04-02 10:30:00";
        QCOMPARE(CarryForwardsSourceText(in, 2025), QStringLiteral("Saisis le 02/04/2026."));
        // The deficits of 1 January 2025 come from the return of the year before, hence 2024 in
        // the text.
        in.carryForwardSource = CarryForwardSource::PreviousReturn;
        QCOMPARE(CarryForwardsSourceText(in, 2025),
                 QStringLiteral("Enregistrés par la déclaration de 2024 imprimée le 02/04/2026."));
        // Ten origins can still be used in 2025, 2015 to 2024. This agrees with the last year of a
        // 2015 deficit, 2015 + 10 = 2025, checked below.
        QCOMPARE(CarryForwardOrigins(2025).constFirst(), 2015);
        QCOMPARE(CarryForwardOrigins(2025).constLast(), 2024);
        QCOMPARE(CarryForwardOrigins(2025).size(), 10);
        QCOMPARE(LastYearOfDeficit(2015), 2025);
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("grid"); // FONCIER.TXT, empty: the delivered one
        QTest::addColumn<QString>("lotOwner");
        QTest::addColumn<QString>("error");
        QTest::newRow("a line without its rubric")
            << QByteArray("11 LOYER                   Loyers\r\n") << "07"
            << "FONCIER.TXT n'a pas de rubrique 12, qui donne la ligne 212 du formulaire 2044 : "
               "le formulaire ne peut être établi. La grille livrée numérote chaque rubrique par "
               "les deux derniers chiffres de sa ligne.";
        // The grid stays the delivered one here, so the missing owner is the one reason to refuse.
        QTest::newRow("a lot without owner")
            << QByteArray() << ""
            << "Le lot choisi n'a pas de propriétaire : le formulaire 2044 se fait pour un "
               "propriétaire. Choisissez un de ses lots.";
    }
    void refused()
    {
        QFETCH(QByteArray, grid);
        QFETCH(QString, lotOwner);
        QFETCH(QString, error);
        pvtest::TempDataDir data;
        taxtest::writeWorkedYear2025();
        // Written after the worked year, whose set-up installs the delivered grid and checks that
        // it did so. This file then takes its place.
        if (!grid.isEmpty())
            pvtest::writeBytes(data.file("FONCIER.TXT"), grid);
        const Form2044Return ret =
            MakeForm2044Return(2025, taxtest::lotLine("AB01", "", "", lotOwner), AmountSigns(), {});
        QVERIFY(!ret.ok);
        QCOMPARE(ret.error, error);
    }
};

// The .moc file included below holds the meta-object code of the class. It is needed because a
// class with Q_OBJECT is defined in this .cpp file, and it is also how Qt Test finds the slots to
// run.
PV_TEST_MAIN(TestForm2044)
#include "tst_form2044.moc"
