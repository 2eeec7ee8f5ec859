/*
 * Runs the monthly generation of rent forecasts and receipts on a temporary data set and compares
 * the stored rows with the expected text. A typed month and year are checked first, the reference
 * files are read once into lookups, and the rent history then gives each tenant's amounts for the
 * month. A run writes journal lines, receipts when asked for, and a mark that makes a later run of
 * the same month ask for confirmation. The tests cover first runs, relaunches, refusals and
 * failures, then the closing message and the print requests.
 */
#include "RentCycleData.h"

#include "receipts/GenerationWalk.h"
#include "receipts/Generations.h"
#include "receipts/LedgerRecords.h"
#include "receipts/QuittanceReport.h"
#include "receipts/RentLookups.h"
#include "store/TextFile.h"

using namespace pv;
using rctest::RentCycleData;

namespace {

// May 1997: DURAND (two rows), MARTIN still in A102 (LEROY comes in July),
// PETIT, BLANC owing nothing, and a name long enough to cut the labels.
const QStringList kHistory = {
    "A101|DURAND Paul|01|1997|3000|0|200|0",
    "A101|DURAND Paul|07|1997|3100|0|200|0",
    "A102|MARTIN Anne|01|1996|2000|50||",
    "A102|LEROY Marc|07|1997|2100|0|150|0",
    "A103|PETIT Claire|01|1995|1500|0|0|-20",
    "B201|BLANC Luc|01|1990|0|0|0|0",
    "C301|MONTMORENCY-LAVAL Jean-Baptis|01|1990|900|22.5|0|0",
};

// Each string holds type, amount due, amount received, lot, year, month and label. Amounts of zero
// get no line, which is why BLANC is absent. Labels stop at 60 characters: the lease duty label
// starts with 32, so 28 of the last tenant's 29 are left and the name loses its final s, while the
// shorter rent label keeps it.
const QStringList kMayForecasts = {
    "AL 3000 0 A101 1997 5 |Prévision loyer 05/1997 DURAND Paul|",
    "AC 200 0 A101 1997 5 |Prévision prov. charges 05/1997 DURAND Paul|",
    "AL 2000 0 A102 1997 5 |Prévision loyer 05/1997 MARTIN Anne|",
    "AB 50 0 A102 1997 5 |Prévision droit de bail 05/1997 MARTIN Anne|",
    "AL 1500 0 A103 1997 5 |Prévision loyer 05/1997 PETIT Claire|",
    "AD -20 0 A103 1997 5 |Prévision divers 05/1997 PETIT Claire|",
    "AL 900 0 C301 1997 5 |Prévision loyer 05/1997 MONTMORENCY-LAVAL Jean-Baptis|",
    "AB 22.5 0 C301 1997 5 |Prévision droit de bail 05/1997 MONTMORENCY-LAVAL Jean-Bapti|",
};

// Lease duty 2.5 % from 1000, fees 8 % of the rent, TVA 20.6 %, negative.
FeeSettings computedFees()
{
    // With these settings DURAND's rent of 3000 gives a duty of 75, fees of -240 and TVA of
    // -49.44. Fees are taken on the rent alone: the 200 of charges would otherwise raise them to
    // 256.
    FeeSettings f;
    f.leaseDutyAuto = true;
    f.leaseDutyRate = 2.5f;
    f.leaseDutyFloor = 1000;
    f.feesAuto = true;
    f.feeRate = 8;
    f.feeOnRent = true;
    f.tvaAuto = true;
    f.tvaRate = 20.6f;
    f.negativeFees = true;
    return f;
}

// Accepts a relaunch; it is the default answer, so a test that cares whether the question is asked
// must pass its own function.
const auto kYes = [] { return true; };

// The month the form hands on once its boxes passed the check.
GenerationMonth typedMonth(const QString& month, const QString& year)
{
    // A refused month stops the program with the reason, since dereferencing the empty optional
    // would be undefined. Refusals themselves are tested in periodRefusal, which calls check
    // directly.
    QString refusal;
    const std::optional<GenerationMonth> m =
        GenerationMonth::check({.year = year, .month = month}, &refusal);
    if (!m)
        qFatal("%s/%s refused: %s", qPrintable(month), qPrintable(year), qPrintable(refusal));
    return *m;
}

// Opens the database and reads the lookups afresh on each call, so changes a test makes to the
// files or the history between two runs are taken into account. The connection is local and is
// released on return, before the tests read the tables back.
GenerationResult generate(RentCycleData& data, GenerationKind kind, const QString& month,
                          const QString& year, const RelaunchConfirmation& confirm = kYes,
                          const FeeSettings& fees = FeeSettings())
{
    auto db = data.open();
    const ReferenceFileLookups lookups = ReferenceFileLookups::read();
    if (kind == GenerationKind::Forecasts)
        return GenerateForecasts(*db, typedMonth(month, year), lookups, rctest::kNow, confirm);
    // Receipts also need GESTION.MDB joined and the standing orders read; forecasts have returned
    // by now and do without both. A failure here is a broken set-up, not a result to compare, so
    // it ends the program.
    DbError error;
    QHash<TenancyKey, bool> orders;
    if (!JoinManagementDatabase(*db, &error) || !ReadStandingOrders(*db, &orders, &error))
        qFatal("GESTION.MDB: %s", qPrintable(error.text));
    return GenerateReceipts(*db, typedMonth(month, year), lookups, fees, orders, rctest::kNow,
                            confirm);
}

// "A101 1997 5 |DURAND Paul| L3000 B75 P200 D0 H-240 T-49.44 01 |Martin, Jean|"
QStringList receipts(const RentCycleData& data)
{
    // The first arg call fills the ten lowest markers, %1 to %10, and the second the two that
    // remain. Names are trimmed but the owner's number is not, so BLANC's two blanks stay visible
    // as a wider gap before the bars.
    QStringList out;
    for (const QVariantMap& r : data.rows("recettes"))
        out.append(QStringLiteral("%1 %2 %3 |%4| L%5 B%6 P%7 D%8 H%9 T%10 %11 |%12|")
                       .arg(r["code"].toString(), r["annee"].toString(), r["mois"].toString(),
                            r["occupant"].toString().trimmed(), DoubleToText(r["loyer"].toDouble()),
                            DoubleToText(r["droit_bail"].toDouble()),
                            DoubleToText(r["prov_charges"].toDouble()),
                            DoubleToText(r["divers"].toDouble()),
                            DoubleToText(r["honoraires"].toDouble()),
                            DoubleToText(r["tva"].toDouble()))
                       .arg(r["prop_num"].toString(), r["prop_nom"].toString().trimmed()));
    return out;
}

// May generated before PETIT's row was typed.
void generateWithoutPetit(RentCycleData& data, GenerationKind kind)
{
    // Index 4 is PETIT's row, which the tests add afterwards. QCOMPARE returns from this function
    // alone when it fails, so the calling test goes on after the failure is recorded.
    QStringList withoutPetit = kHistory;
    withoutPetit.removeAt(4);
    data.addRentRows(withoutPetit);
    QCOMPARE(generate(data, kind, "05", "1997").status, GenerationResult::Status::Done);
}

// The two kinds of run keep their marks in separate tables, so receipts can be generated for a
// month whose forecasts were never made, without a question.
QString markTable(GenerationKind kind)
{
    return kind == GenerationKind::Forecasts ? QStringLiteral("histoappel")
                                             : QStringLiteral("histopaie");
}

} // namespace

// Needed for the data columns that hold a GenerationKind; it stands outside the anonymous
// namespace because the macro must be used at global scope.
Q_DECLARE_METATYPE(pv::GenerationKind)

class TestGenerations : public QObject
{
    Q_OBJECT

private slots:
    // The lookups read once give what the file lookups give, traps included.
    void lookupsAgreeWithFiles()
    {
        // The two ways of looking up are compared with each other, not with fixed values, so the
        // test holds for codes that are unknown, too short or followed by a blank as much as for
        // known ones. The two checks at the end compare with fixed text.
        RentCycleData data;
        const ReferenceFileLookups lookups = ReferenceFileLookups::read();
        for (const QString& code :
             QStringList{"A101", "A102", "B201", "C301", "Z999", "A1", "C301 "}) {
            const LotLookup a = lookups.lot(code), b = LookupLot(code);
            QCOMPARE(QStringList({a.code, a.address, a.complement, a.town, a.ownerCode}),
                     QStringList({b.code, b.address, b.complement, b.town, b.ownerCode}));
            QCOMPARE(a.found, b.found);
        }
        for (const QString& code : QStringList{"01", "02", "  ", "7", "ZZ"}) {
            const OwnerLookup a = lookups.owner(code), b = LookupOwner(code);
            QCOMPARE(QStringList({a.code, a.name, a.address, a.complement, a.town}),
                     QStringList({b.code, b.name, b.address, b.complement, b.town}));
            QCOMPARE(lookups.specialRate(code), LookupSpecialRate(code));
        }
        for (const QString& lot : QStringList{"A101", "A102", "C301", "Z999"})
            for (const QString& period :
                 QStringList{"1996/12", "1997/06", "1997/07", "97/07", "2030/1"}) {
                // The period is dereferenced unchecked, so each text in the list must make a valid
                // one, the two-digit year 97 included.
                const Period p = *Period::of(period.section(u'/', 0, 0).toInt(),
                                             period.section(u'/', 1, 1).toInt());
                QCOMPARE(lookups.occupant(lot, p), LookupOccupant(lot, p));
            }
        // Text fields for the journal come padded with blanks to 30 characters, so the expected
        // values have to be padded as well.
        QCOMPARE(lookups.journalLot("A102").ownerName, Pad(QString::fromUtf8("Bernard, Léa"), 30));
        QCOMPARE(lookups.journalLot("C301").address, Pad("1 quai Saint-Vincent", 30));
    }

    void periodRefusal_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("refusal"); // or the month made, with the month as typed
        // The month is compared as text between 01 and 12 and must also be a usable month. "1"
        // passes because it sorts between the two, "5" fails because it sorts after "12", and
        // "010" and "100" sort inside the range but are refused all the same.
        QTest::newRow("two digits") << "05"
                                    << "1997"
                                    << "05/1997 05";
        QTest::newRow("December") << "12"
                                  << "1980"
                                  << "12/1980 12";
        QTest::newRow("1 sorts between 01 and 12") << "1"
                                                   << "1997"
                                                   << "01/1997 1";
        QTest::newRow("three digits sorting between") << "010"
                                                      << "1997" << kBadGenerationMonth;
        QTest::newRow("hundred sorts between") << "100"
                                               << "1997" << kBadGenerationMonth;
        QTest::newRow("one-digit 5") << "5"
                                     << "1997" << kBadGenerationMonth;
        QTest::newRow("13") << "13"
                            << "1997" << kBadGenerationMonth;
        QTest::newRow("00") << "00"
                            << "1997" << kBadGenerationMonth;
        QTest::newRow("empty month") << ""
                                     << "1997" << kBadGenerationMonth;
        QTest::newRow("blank before") << " 5"
                                      << "1997" << kBadGenerationMonth;
        QTest::newRow("letters") << "ab"
                                 << "1997" << kBadGenerationMonth;
        // Both boxes are wrong here; the month's message wins, so the order of the two checks
        // matters.
        QTest::newRow("month checked first") << "13"
                                             << "1979" << kBadGenerationMonth;
        // 1980 is the earliest year accepted, as the December row shows.
        QTest::newRow("1979") << "05"
                              << "1979" << kBadGenerationYear;
        QTest::newRow("two-digit year") << "05"
                                        << "97" << kBadGenerationYear;
        QTest::newRow("one digit above 1 as text") << "05"
                                                   << "2" << kBadGenerationYear;
        QTest::newRow("not digits") << "05"
                                    << "19a7" << kBadGenerationYear;
        QTest::newRow("empty year") << "05"
                                    << "" << kBadGenerationYear;
    }
    void periodRefusal()
    {
        QFETCH(QString, month);
        QFETCH(QString, year);
        QString refusal;
        const std::optional<GenerationMonth> m =
            GenerationMonth::check({.year = year, .month = month}, &refusal);
        // The third column holds either the refusal or the month made, so one comparison serves
        // both outcomes. The typed month is kept beside the period: "1" gives period 01/1997 and
        // stays "1".
        QTEST(m ? m->period().text() + u' ' + m->typedMonth() : refusal, "refusal");
    }

    // A tenant renamed in the tenancies but not in the rent history gets
    // nothing, and both generations say whom they left out, and that they
    // wrote nothing for him.
    void renamedTenantNamedAtTheEnd_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("forecasts") << int(GenerationKind::Forecasts);
        QTest::newRow("receipts") << int(GenerationKind::Receipts);
    }
    void renamedTenantNamedAtTheEnd()
    {
        QFETCH(int, kind);
        RentCycleData data;
        data.addRentRows({"A101|DURAND Paul|01|1997|3000|0|200|0"});
        const QString tenancies = data.file(RefFile::Tenancies);
        QByteArray lines = pvtest::readBytes(tenancies);
        // The new name is as long as the old one, so the bytes that follow it in the file do not
        // move. The change is made before generate reads the lookups.
        lines.replace("DURAND Paul", "DURANT Paul");
        pvtest::writeBytes(tenancies, lines);
        const GenerationResult r = generate(data, GenerationKind(kind), "05", "1997");
        QCOMPARE(r.status, GenerationResult::Status::Done);
        // A run that writes for nobody still ends as Done; the names left out are what tells the
        // user that something is missing.
        QCOMPARE(r.written, 0);
        QVERIFY(r.withoutRentRow.contains(QStringLiteral("A101 DURANT Paul")));
        // Lots marked as vacant have no rent row either, but they are not tenants to report.
        QVERIFY(!r.withoutRentRow.join(u' ').contains(QStringLiteral("VACANT")));
        const QString said = GenerationEndMessage(r);
        QVERIFY2(said.startsWith(QString::fromUtf8("La génération est terminée\n0 locataire "
                                                   "traité.\nSans ligne dans l'historique des "
                                                   "recettes")),
                 qPrintable(said));
        QVERIFY(said.contains(QStringLiteral("A101 DURANT Paul")));
    }

    void forecastsEndToEnd()
    {
        RentCycleData data;
        data.addRentRows(kHistory);
        // One read of each reference file: the run works without them afterwards.
        const ReferenceFileLookups lookups = ReferenceFileLookups::read();
        // With the files gone, a second read during the run could not find them, which proves that
        // the lookups passed in are enough.
        for (const QString& f :
             {RefFile::Lots, RefFile::Owners, RefFile::Tenancies, RefFile::SpecialRates})
            QVERIFY(QFile::remove(data.file(f)));
        bool asked = false;
        auto db = data.open();
        const GenerationResult r =
            GenerateForecasts(*db, typedMonth("05", "1997"), lookups, rctest::kNow, [&] {
                asked = true;
                return true;
            });
        // Releases the connection before the checks below read the tables back.
        db.reset();
        QCOMPARE(r.status, GenerationResult::Status::Done);
        // No mark exists for the month yet, so the confirmation must not be called.
        QVERIFY(!asked);
        // Tenants are counted, not lines: four tenants give eight journal lines.
        QCOMPARE(r.written, 4); // BLANC owes nothing: no line
        QCOMPARE(r.alreadyDone, 0);
        QCOMPARE(GenerationEndMessage(r),
                 QString::fromUtf8("La génération est terminée\n4 locataires traités."));
        QCOMPARE(data.journal(), kMayForecasts);

        const QList<QVariantMap> lines = data.rows("journal");
        // The third line is MARTIN's rent. Its receipt key and amount received are 0 because a
        // forecast has no receipt behind it.
        const QVariantMap& martin = lines[2];
        QCOMPARE(martin["nomlocat"].toString(), Pad("MARTIN Anne", 30));
        QCOMPARE(martin["pointage"].toInt(), 0);
        QCOMPARE(martin["clerecette"].toInt(), 0);
        QCOMPARE(martin["encaissement"].toDouble(), 0.0);
        QCOMPARE(martin["date"].toString(), QString("15/05/1997 10:30:00"));
        QCOMPARE(martin["adr2"].toString(), Pad(QString::fromUtf8("3ème étage"), 30));
        // MARTIN's lot belongs to owner 02, unlike DURAND's, so a run that kept the previous
        // tenant's owner would fail here.
        QCOMPARE(martin["prop_num"].toString(), QString("02"));
        QCOMPARE(martin["prop_nom"].toString(), Pad(QString::fromUtf8("Bernard, Léa"), 30));
        QCOMPARE(martin["prop_ville"].toString(), Pad("69006 Lyon", 30));
        QCOMPARE(lines[6]["adr1"].toString(), Pad("1 quai Saint-Vincent", 30));
        QCOMPARE(lines[6]["prop_nom"].toString(), Pad("Martin, Jean", 30));

        const QList<QVariantMap> marks = data.rows("histoappel");
        // One mark for the whole run, however many tenants it wrote for.
        QCOMPARE(marks.size(), 1);
        QCOMPARE(marks[0]["ha_an"].toString(), QString("1997"));
        QCOMPARE(marks[0]["ha_mois"].toString(), QString("05"));
        QCOMPARE(marks[0]["ha_date"].toString(), QString("15/05/1997 10:30:00"));
    }

    void forecastMonthOneMarkedOnTwoDigits()
    {
        RentCycleData data;
        data.addRentRows(kHistory);
        QCOMPARE(generate(data, GenerationKind::Forecasts, "1", "1998").status,
                 GenerationResult::Status::Done);
        // The mark is stored on two digits while the label keeps the month as typed, 1/1998. In
        // January 1998 DURAND's row of July 1997 applies, hence 3100.
        QCOMPARE(data.rows("histoappel").value(0)["ha_mois"].toString(), QString("01"));
        QCOMPARE(data.journal().value(0),
                 QString("AL 3100 0 A101 1998 1 |Prévision loyer 1/1998 DURAND Paul|"));
        auto db = data.open();
        bool exists = false;
        // Looks the mark up by period, to show that a month typed as "1" is found again later.
        QVERIFY(HasGenerationMark(*db, GenerationKind::Forecasts, *Period::of(1998, 1), &exists,
                                  nullptr));
        QVERIFY(exists);
    }

    void receiptsEndToEnd()
    {
        RentCycleData data;
        data.addRentRows(kHistory);
        const GenerationResult r =
            generate(data, GenerationKind::Receipts, "05", "1997", kYes, computedFees());
        QCOMPARE(r.status, GenerationResult::Status::Done);
        // BLANC counts here although he owes nothing: he gets a receipt of zero but no journal
        // line.
        QCOMPARE(r.written, 5);
        // PETIT's duty is 2.5 % of 1500, or 37.5, and his fees 8 %, or 120. The last tenant's TVA
        // is 20.6 % of 72, that is 14.832, kept as 14.83. The computed duty replaces the one in
        // the history, so DURAND's 0 becomes 75 and the last tenant's 22.5 becomes 0.
        QCOMPARE(
            receipts(data),
            QStringList({
                "A101 1997 5 |DURAND Paul| L3000 B75 P200 D0 H-240 T-49.44 01 |Martin, Jean|",
                // Owner 02's special rate: 10 % of the rent.
                "A102 1997 5 |MARTIN Anne| L2000 B50 P0 D0 H-200 T-41.2 02 |Bernard, Léa|",
                "A103 1997 5 |PETIT Claire| L1500 B37.5 P0 D-20 H-120 T-24.72 01 |Martin, Jean|",
                "B201 1997 5 |BLANC Luc| L0 B0 P0 D0 H0 T0    ||",
                // Below the floor the lease duty of the history gives way to 0.
                "C301 1997 5 |MONTMORENCY-LAVAL Jean-Baptis| L900 B0 P0 D0 H-72 T-14.83 01 "
                "|Martin, Jean|",
            }));
        QList<qint64> keys;
        for (const QVariantMap& row : data.rows("recettes")) {
            keys.append(row["cleunik"].toLongLong());
            QCOMPARE(row["comment"].toString(), QString(" "));
        }
        // The keys returned must be those of the rows written, in the same order, because the
        // quittances to print are chosen from them.
        QCOMPARE(r.receiptKeys, keys);
        // Rent, duty, charges and sundries are booked as payments when they are not zero, negative
        // ones included; fees and TVA appear on the receipt alone.
        QCOMPARE(data.journal(),
                 QStringList({
                     "PL 0 3000 A101 1997 5 |Paiement loyer 05/1997 DURAND Paul|",
                     "PB 0 75 A101 1997 5 |Paiement droit de bail 05/1997 DURAND Paul|",
                     "PC 0 200 A101 1997 5 |Paiement prov. charges 05/1997 DURAND Paul|",
                     "PL 0 2000 A102 1997 5 |Paiement loyer 05/1997 MARTIN Anne|",
                     "PB 0 50 A102 1997 5 |Paiement droit de bail 05/1997 MARTIN Anne|",
                     "PL 0 1500 A103 1997 5 |Paiement loyer 05/1997 PETIT Claire|",
                     "PB 0 37.5 A103 1997 5 |Paiement droit de bail 05/1997 PETIT Claire|",
                     "PD 0 -20 A103 1997 5 |Paiement divers 05/1997 PETIT Claire|",
                     "PL 0 900 C301 1997 5 |Paiement loyer 05/1997 MONTMORENCY-LAVAL Jean-Baptis|",
                 }));
        const QList<QVariantMap> lines = data.rows("journal");
        // The receipt's key ties each payment to it. The ninth line belongs to the fifth receipt,
        // since BLANC's, the fourth, has no line.
        QCOMPARE(lines[0]["clerecette"].toLongLong(), keys[0]);
        QCOMPARE(lines[8]["clerecette"].toLongLong(), keys[4]);
        QCOMPARE(lines[3]["prop_nom"].toString(), Pad(QString::fromUtf8("Bernard, Léa"), 30));
        QCOMPARE(data.rows("histopaie").value(0)["hp_mois"].toString(), QString("05"));
        // A run of receipts leaves the forecasts' marks alone.
        QCOMPARE(data.count("histoappel"), 0);
    }

    void receiptsWithSwitchesOff()
    {
        RentCycleData data;
        data.addRentRow("A101|DURAND Paul|01|1997|3000|75|200|0");
        FeeSettings off;
        // Negative fees are switched on with no fees to compute: the result must be plain 0. The
        // duty of 75 comes straight from the history because the automatic duty is off.
        off.negativeFees = true;
        QCOMPARE(generate(data, GenerationKind::Receipts, "05", "1997", kYes, off).status,
                 GenerationResult::Status::Done);
        QCOMPARE(
            receipts(data),
            QStringList{"A101 1997 5 |DURAND Paul| L3000 B75 P200 D0 H0 T0 01 |Martin, Jean|"});
        // Rent, duty and charges; the sundries of 0 get no line.
        QCOMPARE(data.count("journal"), 3);
    }

    // A relaunch writes only for the tenants that do not have the month yet.
    void relaunch_data()
    {
        QTest::addColumn<GenerationKind>("kind");
        QTest::addColumn<int>("alreadyDone");
        QTest::addColumn<int>("lines");
        // The first run writes six lines for three tenants, and PETIT's rent and sundries bring
        // the total to eight.
        QTest::newRow("forecasts") << GenerationKind::Forecasts << 3 << 8;
        // BLANC's receipt of nothing counts as his receipt of the month.
        QTest::newRow("receipts") << GenerationKind::Receipts << 4 << 8;
    }
    void relaunch()
    {
        QFETCH(GenerationKind, kind);
        QFETCH(int, alreadyDone);
        QFETCH(int, lines);
        RentCycleData data;
        generateWithoutPetit(data, kind);
        const int receiptsBefore = data.count("recettes");

        data.addRentRow(kHistory[4]);
        int asked = 0;
        const GenerationResult r = generate(data, kind, "05", "1997", [&] {
            ++asked;
            return true;
        });
        // The question is put once for the run, not once for each tenant already served.
        QCOMPARE(asked, 1);
        QCOMPARE(r.status, GenerationResult::Status::Done);
        QVERIFY(r.relaunched);
        QCOMPARE(r.written, 1);
        QCOMPARE(r.alreadyDone, alreadyDone);
        // A relaunch does not add a second mark for the month.
        QCOMPARE(data.count(markTable(kind)), 1);
        QCOMPARE(data.count("journal"), lines);
        const QStringList journal = data.journal();
        QVERIFY(journal.last().contains("PETIT Claire"));
        // DURAND keeps the two lines of the first run, so nothing was written twice.
        QCOMPARE(journal.filter("DURAND").size(), 2);
        if (kind == GenerationKind::Receipts) {
            QCOMPARE(data.count("recettes"), receiptsBefore + 1);
            // The keys returned are those of this run, so printing after a relaunch leaves out the
            // receipts made earlier.
            QCOMPARE(r.receiptKeys.size(), 1);
        }
        QCOMPARE(GenerationEndMessage(r),
                 QString::fromUtf8("La génération est terminée\n1 locataire traité, %1 locataires "
                                   "avaient déjà ce mois.")
                     .arg(alreadyDone));

        // Once more: nothing left to write.
        const GenerationResult again = generate(data, kind, "05", "1997");
        // With all tenants served, accepting the question again changes nothing.
        QCOMPARE(again.written, 0);
        QCOMPARE(data.count("journal"), lines);
    }

    void relaunchDeclined_data()
    {
        QTest::addColumn<GenerationKind>("kind");
        QTest::newRow("forecasts") << GenerationKind::Forecasts;
        QTest::newRow("receipts") << GenerationKind::Receipts;
    }
    void relaunchDeclined()
    {
        QFETCH(GenerationKind, kind);
        RentCycleData data;
        generateWithoutPetit(data, kind);
        const QStringList before = data.journal();
        data.addRentRow(kHistory[4]);
        const GenerationResult r = generate(data, kind, "05", "1997", [] { return false; });
        QCOMPARE(r.status, GenerationResult::Status::Declined);
        // PETIT's row is in the history by now, so the unchanged journal shows that refusing stops
        // the run before it writes for anyone.
        QCOMPARE(data.journal(), before);
        // Another month has no mark: no question.
        bool asked = false;
        // The function would refuse if it were called, so Done also proves that June raised no
        // question.
        QCOMPARE(generate(data, kind, "06", "1997",
                          [&] {
                              asked = true;
                              return false;
                          })
                     .status,
                 GenerationResult::Status::Done);
        QVERIFY(!asked);
        QCOMPARE(data.count(markTable(kind)), 2);
    }

    void keyedReceiptCounts()
    {
        RentCycleData data;
        data.addRentRows(kHistory);
        {
            // Enters a receipt directly in the table, with no mark and no journal line. The inner
            // block ends the recordset and the connection before generate opens its own.
            auto db = data.open();
            auto rs = db->openTable("recettes", nullptr);
            rs->addNew();
            rs->setValue("code", "A103");
            rs->setValue("annee", 1997);
            rs->setValue("mois", 5);
            // The occupant is padded to 30 characters, the form the tests expect of stored names.
            rs->setValue("occupant", Pad("PETIT Claire", 30));
            rs->setValue("loyer", 1400);
            QVERIFY(rs->update());
        }
        const GenerationResult r = generate(data, GenerationKind::Receipts, "05", "1997");
        QCOMPARE(r.status, GenerationResult::Status::Done);
        // The other four tenants get theirs. PETIT's keyed receipt stays the only one of the
        // month, even though its rent of 1400 differs from the 1500 in the history, and no payment
        // is booked for it.
        QCOMPARE(r.written, 4);
        QCOMPARE(r.alreadyDone, 1);
        QCOMPARE(receipts(data).filter("PETIT").size(), 1);
        QVERIFY(data.journal().filter("PETIT").isEmpty());
        QVERIFY(
            GenerationEndMessage(r).endsWith(QString::fromUtf8("1 locataire avait déjà ce mois.")));
    }

    // The third tenant's amount cannot be stored: nothing of the run stays.
    void failureLeavesNothing_data()
    {
        QTest::addColumn<GenerationKind>("kind");
        QTest::addColumn<bool>("earlierRun");
        QTest::newRow("forecasts") << GenerationKind::Forecasts << false;
        QTest::newRow("receipts") << GenerationKind::Receipts << false;
        QTest::newRow("forecasts relaunched") << GenerationKind::Forecasts << true;
        QTest::newRow("receipts relaunched") << GenerationKind::Receipts << true;
    }
    void failureLeavesNothing()
    {
        QFETCH(GenerationKind, kind);
        QFETCH(bool, earlierRun);
        RentCycleData data;
        QStringList history = kHistory;
        // PETIT's usual row is taken out and replaced further down by one with an amount that
        // cannot be stored.
        history.removeAt(4);
        data.addRentRows(history);
        if (earlierRun)
            QCOMPARE(generate(data, kind, "05", "1997").status, GenerationResult::Status::Done);
        // These counts are taken after the earlier run, if there is one, so a relaunch that fails
        // must keep that run's rows and mark.
        const QStringList journalBefore = data.journal();
        const int receiptsBefore = data.count("recettes");
        const int marksBefore = data.count(markTable(kind));
        data.addRentRow("A103|PETIT Claire|01|1995|2000000000|0|0|0");

        const GenerationResult r = generate(data, kind, "05", "1997");
        // In a first run DURAND and MARTIN come before the failing tenant, so their rows have to
        // be undone too.
        QCOMPARE(r.status, GenerationResult::Status::Failed);
        QVERIFY2(r.message.contains("lot A103, locataire PETIT Claire"), qPrintable(r.message));
        QVERIFY2(r.message.contains(QString::fromUtf8("Une des valeurs n'est pas numérique")),
                 qPrintable(r.message));
        QVERIFY(!r.message.contains(QString::fromUtf8("terminée")));
        // The result must agree with the tables: no tenant counted and no key returned for rows
        // that were undone.
        QCOMPARE(r.written, 0);
        QVERIFY(r.receiptKeys.isEmpty());
        QCOMPARE(data.journal(), journalBefore);
        QCOMPARE(data.count("recettes"), receiptsBefore);
        QCOMPARE(data.count(markTable(kind)), marksBefore);
    }

    void endMessage_data()
    {
        QTest::addColumn<bool>("relaunched");
        QTest::addColumn<int>("written");
        QTest::addColumn<int>("already");
        QTest::addColumn<QStringList>("withoutRow");
        QTest::addColumn<QString>("message");
        // In French 0 and 1 take the singular and 2 upwards the plural. The part about tenants
        // already served is left out when this is a first run and there are none.
        QTest::newRow("first run") << false << 12 << 0 << QStringList()
                                   << "La génération est terminée\n12 locataires traités.";
        QTest::newRow("nothing written is said too")
            << false << 0 << 0 << QStringList({"A101 DURANT Paul"})
            << "La génération est terminée\n0 locataire traité.\nSans ligne dans l'historique "
               "des recettes, rien n'a été généré pour : A101 DURANT Paul.";
        QTest::newRow("several left out")
            << false << 1 << 0 << QStringList({"A101 DURANT Paul", "B201 BLANC Luc"})
            << "La génération est terminée\n1 locataire traité.\nSans "
               "ligne dans l'historique des recettes, rien n'a été "
               "généré pour : A101 DURANT Paul, B201 BLANC Luc.";
        QTest::newRow("relaunch, plural") << true << 2 << 10 << QStringList()
                                          << "La génération est terminée\n2 locataires traités, 10 "
                                             "locataires avaient déjà ce mois.";
        QTest::newRow("relaunch, nothing left")
            << true << 0 << 1 << QStringList()
            << "La génération est terminée\n0 locataire traité, 1 locataire avait déjà ce mois.";
        // A first run also mentions tenants already served when a keyed receipt was found.
        QTest::newRow("first run meeting a keyed receipt")
            << false << 3 << 1 << QStringList()
            << "La génération est terminée\n3 locataires traités, 1 locataire avait déjà ce mois.";
    }
    void endMessage()
    {
        QFETCH(bool, relaunched);
        QFETCH(int, written);
        QFETCH(int, already);
        QFETCH(QStringList, withoutRow);
        QFETCH(QString, message);
        GenerationResult r;
        r.status = GenerationResult::Status::Done;
        r.relaunched = relaunched;
        r.written = written;
        r.alreadyDone = already;
        r.withoutRentRow = withoutRow;
        QCOMPARE(GenerationEndMessage(r), message);
    }

    void printing()
    {
        // The letter 'A' picks out the forecast lines, whose types are AL, AB, AC and AD; payments
        // start with P.
        const ReportRequest lettersRun = ForecastLettersRequest(*Period::of(1997, 5), 2);
        QCOMPARE(
            lettersRun.selectionFormula,
            QString("{journal.mois} = 05 and {journal.annee} = 1997 and {journal.type1} = 'A'"));
        QCOMPARE(lettersRun.report.fileName, QString("APPEL.RPT"));
        QCOMPARE(lettersRun.copies, 2);
        // The month's quittances as every form asks them, among the receipts written.
        const ReportRequest quittances =
            GeneratedQuittancesRequest(*Period::of(1997, 5), {7, 5, 6}, 1);
        // The keys are given out of order and turned into a range from the smallest to the
        // largest, with year and month still in the formula.
        QCOMPARE(quittances.selectionFormula,
                 QString("{recettes.ANNEE} = 1997 And {recettes.MOIS} = 5 And "
                         "{recettes.CLEUNIK} in 5 to 7"));
        QCOMPARE(quittances.report.fileName, QuittanceReport().fileName);
        // With no keys there is no range to build, so the request falls back on the whole month.
        QCOMPARE(GeneratedQuittancesRequest(*Period::of(1997, 5), {}, 1).selectionFormula,
                 MonthQuittancesFormula(*Period::of(1997, 5)));
        // The second argument is the copies from the settings, used when the typed text is
        // negative or not a plain number: "-2" gives 4 and "1e12" gives 2.
        QCOMPARE(GenerationCopies("3", 1), 3);
        QCOMPARE(GenerationCopies("-2", 4), 4);
        QCOMPARE(GenerationCopies("1e12", 2), 2);
        // The rule of every print: 0 prints one, not the setting's; at most 999.
        QCOMPARE(GenerationCopies("0", 3), 1);
        // The upper limit applies to the setting as well: -1 falls back on 5000, which is brought
        // down to 999.
        QCOMPARE(GenerationCopies("-1", 5000), 999);
    }
};

// The moc output of the class above must be included in this file, since the class is not declared
// in a header.
PV_TEST_MAIN(TestGenerations)
#include "tst_generations.moc"
