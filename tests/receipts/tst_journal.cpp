/*
 * Checks the path of a receipt from the texts typed in the form to the stored record and its
 * journal lines. The first tests take the journal lines alone: their labels, the amounts and signs
 * for payments, cancellations and forecasts, and how they are written. The next ones cover the fee
 * settings, the accepted amount texts, the preparation and computation of a receipt and the
 * refusals of the form. The last ones save and reload receipts through a database and check the
 * request for the printed report. Tests that need stored data create their own ReceiptData first,
 * then open the database from it.
 */
#include "ReceiptTestData.h"

#include "base/SaveOutcome.h"
#include "receipts/Journal.h"
#include "receipts/OwnerFees.h"
#include "receipts/QuittanceReport.h"
#include "receipts/ReceiptEntry.h"
#include "receipts/ReceiptSettings.h"
#include "store/TextFile.h"

using namespace pv;
using rtest::ReceiptData;

namespace {

// "L 0 500 |Paiement loyer 5/1997 DURAND Paul| 7": type2, appel, encaissement, label, clerecette.
QStringList summary(const QList<JournalLine>& lines)
{
    // A line without clerecette shows "-", which keeps "no receipt key" apart from the 0 carried
    // by forecasts. All the texts go into one arg() call, so a percent sign inside a label would
    // not be taken for a marker.
    QStringList out;
    for (const JournalLine& l : lines)
        out.append(QStringLiteral("%1%2 %3 %4 |%5| %6")
                       .arg(l.type1, l.type2, DoubleToText(l.appel), DoubleToText(l.encaissement),
                            l.libelle,
                            l.clerecette ? QString::number(*l.clerecette) : QStringLiteral("-")));
    return out;
}

// Month and tenant are left unpadded on purpose of comparison: the lines built from this header
// must hold the month as the number 5 and the name filled to 30 characters.
const JournalHeader kDurand{QStringLiteral("A101"), QStringLiteral("1997"), QStringLiteral("5"),
                            QStringLiteral("DURAND Paul")};

// A receipt for May 1997 that passes the checks: every amount is a number and the year is within
// range. The month is "05" so that its rewriting to "5" can be seen; tenant and comment stay unset
// for the tests to fill.
ReceiptTexts typedReceipt(const QString& lotLine)
{
    ReceiptTexts t;
    t.lotLine = lotLine;
    t.year = QStringLiteral("1997");
    t.month = QStringLiteral("05");
    t.rent = QStringLiteral("500");
    t.leaseDuty = t.provisions = t.misc = t.fees = t.tva = QStringLiteral("0");
    return t;
}

// Returns the first line that begins with the code, filled to 100 characters, or an empty text
// when there is none. The match is on the beginning only, so callers give the whole code: "A1"
// would also find A101.
QString lotLine(const QString& code)
{
    for (const QString& line : ReadLines(RefFile::Lots))
        if (line.startsWith(code))
            return Pad(line, 100);
    return QString();
}

} // namespace

// Each name_data slot feeds the slot of the same name, which Qt Test runs once per row. Tests with
// storage build ReceiptData from ctx(), whose clock gives the 15/05/1997 10:30:00 expected in the
// written rows.
class TestJournal : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    void label_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("tenant");
        QTest::addColumn<QString>("expected");
        // Blanks around month, year and tenant go, but the one at the end of the prefix stays, as
        // it separates the words.
        QTest::newRow("trimmed parts")
            << "Paiement loyer "
            << " 5"
            << "1997 " << Pad("DURAND Paul", 30) << "Paiement loyer 5/1997 DURAND Paul";
        QTest::newRow("two-digit month kept") << "Prévision divers "
                                              << "05"
                                              << "1997"
                                              << "X"
                                              << "Prévision divers 05/1997 X";
        // Thirty blanks trim to nothing, yet the blank after the year remains, so the label is not
        // trimmed again once joined.
        QTest::newRow("blank tenant ends with a blank")
            << "annul loyer "
            << "3"
            << "1997" << Pad("", 30) << "annul loyer 3/1997 ";
        // The whole label would be 61 characters, 31 up to the name and 30 for the name, so the
        // last "t" is dropped.
        QTest::newRow("cut to sixty")
            << "Paiement droit de bail "
            << "12"
            << "1997"
            << "MONTMORENCY-LAVAL Jean-Baptist"
            << "Paiement droit de bail 12/1997 MONTMORENCY-LAVAL Jean-Baptis";
    }
    void label()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, month);
        QFETCH(QString, year);
        QFETCH(QString, tenant);
        QFETCH(QString, expected);
        const QString label = JournalLabel(prefix, {"A101", year, month, tenant});
        QCOMPARE(label, expected);
        QVERIFY(label.size() <= kJournalLabelLength);
    }

    // The three kinds of lines written from a receipt or a rent-history row.
    void lines_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("rent");
        QTest::addColumn<double>("duty");
        QTest::addColumn<double>("prov");
        QTest::addColumn<double>("misc");
        QTest::addColumn<QStringList>("expected");
        // Only a zero amount is left out: the lease duty gives no line, while the -20 gives one
        // with its sign kept. The second letter tells the amounts apart, L for rent, C for
        // provisions and D for misc.
        QTest::newRow("payments skip zero amounts")
            << "payment" << 500.0 << 0.0 << 50.0 << -20.0
            << QStringList{"PL 0 500 |Paiement loyer 5/1997 DURAND Paul| 7",
                           "PC 0 50 |Paiement prov. charges 5/1997 DURAND Paul| 7",
                           "PD 0 -20 |Paiement divers 5/1997 DURAND Paul| 7"};
        QTest::newRow("no amount, no line")
            << "payment" << 0.0 << 0.0 << 0.0 << 0.0 << QStringList();
        // The amounts go into appel with their signs unchanged, and the payment column stays 0.
        // Unlike payments, all these lines carry the letters PL, whichever amount they cancel, so
        // only the label tells them apart.
        QTest::newRow("cancellation as amount due")
            << "due" << 500.0 << 12.5 << 0.0 << -20.0
            << QStringList{"PL 500 0 |annul loyer 5/1997 DURAND Paul| 7",
                           "PL 12.5 0 |annul droit de bail 5/1997 DURAND Paul| 7",
                           "PL -20 0 |annul divers 5/1997 DURAND Paul| 7"};
        // The same cancellation in the payment column has every sign turned round: 500 becomes
        // -500, and the -20 becomes 20. Added to the original payments, these lines bring the
        // total back to zero.
        QTest::newRow("cancellation as negative payment")
            << "negative" << 500.0 << 0.0 << 30.0 << -20.0
            << QStringList{"PL 0 -500 |annul loyer 5/1997 DURAND Paul| 7",
                           "PL 0 -30 |annul prov. charges 5/1997 DURAND Paul| 7",
                           "PL 0 20 |annul divers 5/1997 DURAND Paul| 7"};
        // Forecasts put the amount in appel under type A and carry the key 0, since no receipt
        // exists for them; the builder is not even given one.
        QTest::newRow("forecasts")
            << "forecast" << 3000.0 << 75.0 << 200.0 << 0.0
            << QStringList{"AL 3000 0 |Prévision loyer 5/1997 DURAND Paul| 0",
                           "AB 75 0 |Prévision droit de bail 5/1997 DURAND Paul| 0",
                           "AC 200 0 |Prévision prov. charges 5/1997 DURAND Paul| 0"};
    }
    void lines()
    {
        QFETCH(QString, kind);
        QFETCH(double, rent);
        QFETCH(double, duty);
        QFETCH(double, prov);
        QFETCH(double, misc);
        QFETCH(QStringList, expected);
        // A fixed moment instead of the present one lets the date text be compared exactly below.
        const QString date = JournalDateText(QDateTime(QDate(1997, 5, 15), QTime(10, 30, 0)));
        const JournalAmounts amounts{rent, duty, prov, misc};
        QList<JournalLine> built;
        if (kind == "payment")
            built = PaymentLines(kDurand, amounts, 7, std::nullopt, date);
        else if (kind == "due")
            built = CancellationLines(kDurand, amounts, 7, CancellationForm::AmountDue,
                                      std::nullopt, date);
        else if (kind == "negative")
            built = CancellationLines(kDurand, amounts, 7, CancellationForm::NegativePayment,
                                      std::nullopt, date);
        else
            built = ForecastLines(kDurand, amounts, std::nullopt, date);
        QCOMPARE(summary(built), expected);
        // These fields do not depend on the kind of line: the header's texts become numbers for
        // year and month, and the name is padded. When no line is expected, the loop has nothing
        // to check.
        for (const JournalLine& l : built) {
            QCOMPARE(l.code, QStringLiteral("A101"));
            QCOMPARE(l.annee, 1997);
            QCOMPARE(l.mois, 5);
            QCOMPARE(l.nomlocat, Pad("DURAND Paul", 30));
            QCOMPARE(l.pointage, 0);
            QCOMPARE(l.date, QStringLiteral("15/05/1997 10:30:00"));
        }
    }

    void cancellationFormFollowsSetting()
    {
        Settings s;
        // A Settings left at its defaults must give the amount-due form; only the flag set below
        // moves cancellations to negative payments.
        QCOMPARE(CancellationFormFrom(s), CancellationForm::AmountDue);
        s.appelAnnulNeg = true;
        QCOMPARE(CancellationFormFrom(s), CancellationForm::NegativePayment);
    }

    // Written lines hold every field; the deletion form leaves the lot fields null.
    void writeAndDeletionLines()
    {
        ReceiptData data(ctx());
        // Rent 500 and misc -20, with zeros between them, so that the deletion gives two lines of
        // opposite signs.
        const qint64 key = data.storeReceipt(rtest::durandMay1997(500, 0, 0, -20));
        auto db = data.open();
        auto receipts = db->openTable("recettes", nullptr);
        // seek() searches the current index, so the index is chosen first. DeletionLines then
        // reads the record the table stands on, which is why the seek must have succeeded.
        receipts->setIndex("Icleunik");
        QVERIFY(receipts->seek("=", {key}));
        const QString date = JournalDateText(data.ctx.clock.now());
        // No cancellation form is passed: a deletion is written as negative payments, here -500
        // and 20, both with the key of the receipt.
        const QList<JournalLine> deletion = DeletionLines(*receipts, date);
        QCOMPARE(summary(deletion),
                 QStringList({QString("PL 0 -500 |annul loyer 5/1997 DURAND Paul| %1").arg(key),
                              QString("PL 0 20 |annul divers 5/1997 DURAND Paul| %1").arg(key)}));

        // Four lines are gathered so that one write covers the variants: two deletion lines
        // without a lot, a forecast with the lot A102 and key 0, and a copy of that forecast
        // without any key.
        QList<JournalLine> lines = deletion;
        lines += ForecastLines(kDurand, {100, 0, 0, 0}, JournalLot::fromLotCode("A102"), date);
        JournalLine typed = lines.last();
        typed.clerecette.reset();
        lines.append(typed);
        auto journal = db->openTable("journal", nullptr);
        DbError error;
        {
            // The inner block ends the transaction, already committed, before the rows are read
            // back.
            Database::Transaction tr(*db);
            QVERIFY2(WriteJournalLines(*journal, lines, &error), qPrintable(error.text));
            QVERIFY(tr.commit(&error));
        }
        const auto rows = data.rows("journal");
        QCOMPARE(rows.size(), 4);
        // A line built without a lot must be stored with null here, not with blanks; the test of
        // the unknown code below shows the other case.
        QVERIFY(rows[0]["adr1"].isNull());
        QVERIFY(rows[0]["prop_nom"].isNull());
        QCOMPARE(rows[0]["clerecette"].toLongLong(), key);
        QCOMPARE(rows[2]["clerecette"].toLongLong(), 0);
        // Lot texts are stored filled to 30 characters, so the comparison needs the padded form;
        // the owner number is a two-character code kept with its leading zero.
        QCOMPARE(rows[2]["adr2"].toString(), Pad("3ème étage", 30));
        QCOMPARE(rows[2]["prop_num"].toString(), QStringLiteral("02"));
        QCOMPARE(rows[2]["prop_ville"].toString(), Pad("69006 Lyon", 30));
        QCOMPARE(rows[2]["date"].toString(), QStringLiteral("15/05/1997 10:30:00"));
        // Tested with isNull() because toLongLong() turns a null into 0, which could not be told
        // from the forecast above.
        QVERIFY(rows[3]["clerecette"].isNull());
    }

    void lotOfUnknownCodeIsBlank()
    {
        ReceiptData data(ctx());
        // A code that is not found still gives a usable lot whose fields are blanks at full width,
        // not empty texts. An absent lot is something else: it is std::nullopt and ends as null
        // fields.
        const JournalLot lot = JournalLot::fromLotCode("Z999");
        QCOMPARE(lot.address, Pad("", 30));
        QCOMPARE(lot.ownerCode, QStringLiteral("  "));
        QCOMPARE(lot.ownerName, Pad("", 30));
        // This lot exists but has no owner: its own town is filled in while the owner's fields
        // fall back to blanks of the same widths.
        const JournalLot noOwner = JournalLot::fromLotLine(lotLine("B201"));
        QCOMPARE(noOwner.town, Pad("59000 Lille", 30));
        QCOMPARE(noOwner.ownerCode, QStringLiteral("  "));
        QCOMPARE(noOwner.ownerTown, Pad("", 30));
    }

    void feeSettingsFromSettings_data()
    {
        QTest::addColumn<QString>("key");
        for (const char* key : {"DroitBailAuto", "HonoAuto", "TVAAuto", "HonoTVANeg", "Loyer",
                                "Droit_de_Bail", "Prov_Charges", "Divers", "Divers_Neg"})
            QTest::newRow(key) << key;
    }
    // Each flag switches its own field and no other one.
    void feeSettingsFromSettings()
    {
        QFETCH(QString, key);
        Settings s;
        // All nine flags must be down before one is raised, and this one is cleared by hand; the
        // others are expected to be down in a default Settings.
        s.honoTvaNeg = false;
        // This array, keys and got share one order, and the index is the only link between them.
        // "HonoTVANeg" is at 3, so it raises s.honoTvaNeg and must show up as f.negativeFees. A
        // new flag has to be put at the same place in all three.
        bool* flags[] = {&s.droitBailAuto,   &s.honoAuto,   &s.tvaAuto,
                         &s.honoTvaNeg,      &s.honoLoyer,  &s.honoDroitBail,
                         &s.honoProvCharges, &s.honoDivers, &s.honoDiversNeg};
        const QStringList keys = {"DroitBailAuto", "HonoAuto",     "TVAAuto", "HonoTVANeg", "Loyer",
                                  "Droit_de_Bail", "Prov_Charges", "Divers",  "Divers_Neg"};
        *flags[keys.indexOf(key)] = true;
        // Four different values, so that two rates copied into each other's fields would show.
        s.droitBailTaux = 2.5f;
        s.droitBailPlancher = 900;
        s.honoTaux = 8;
        s.tvaTaux = 20.6f;
        const FeeSettings f = FeeSettingsFrom(s);
        const bool got[] = {f.leaseDutyAuto,   f.feesAuto,          f.tvaAuto,
                            f.negativeFees,    f.feeOnRent,         f.feeOnLeaseDuty,
                            f.feeOnProvisions, f.feeOnMiscPositive, f.feeOnMiscNegative};
        // Each field is compared, not just the raised one, so a flag that also switched a
        // neighbour would fail under the neighbour's name.
        for (int i = 0; i < keys.size(); ++i)
            QVERIFY2(got[i] == (keys[i] == key), qPrintable(keys[i]));
        QCOMPARE(f.leaseDutyRate, 2.5f);
        QCOMPARE(f.leaseDutyFloor, 900.0f);
        QCOMPARE(f.feeRate, 8.0f);
        QCOMPARE(f.tvaRate, 20.6f);
    }

    // Engine errors are told apart by their texts; the others keep text and number.
    void saveOutcomeOfEngineError_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("kind");
        QTest::newRow("type mismatch")
            << int(DbErr::TypeMismatch) << int(SaveOutcome::Kind::NotNumeric);
        QTest::newRow("null in index")
            << int(DbErr::NullInIndex) << int(SaveOutcome::Kind::NullInIndex);
        QTest::newRow("no current record")
            << int(DbErr::NoCurrentRecord) << int(SaveOutcome::Kind::NoCurrentRecord);
        // This error and the next have no kind of their own and fall under EngineError.
        QTest::newRow("disk full") << int(DbErr::DiskFull) << int(SaveOutcome::Kind::EngineError);
        QTest::newRow("field too small")
            << int(DbErr::FieldTooSmall) << int(SaveOutcome::Kind::EngineError);
    }
    void saveOutcomeOfEngineError()
    {
        QFETCH(int, number);
        QFETCH(int, kind);
        const DbError error = dbError(number);
        const SaveOutcome outcome = SaveOutcome::fromEngineError(error);
        QCOMPARE(int(outcome.kind), kind);
        // Only this general kind has to carry the engine's own text and number; the other kinds
        // are identified by the kind itself.
        if (outcome.kind == SaveOutcome::Kind::EngineError) {
            QCOMPARE(outcome.text, error.text);
            QCOMPARE(outcome.number, error.number);
        }
    }

    void amountText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("amount");
        QTest::addColumn<bool>("whole");
        // A box left empty passes as an amount but not as a whole number, so the two checks are
        // not interchangeable.
        QTest::newRow("empty") << "" << true << false;
        QTest::newRow("integer") << "500" << true << true;
        QTest::newRow("blanks around") << " 500 " << true << true;
        QTest::newRow("comma") << "12,50" << true << false;
        QTest::newRow("point") << "-12.5" << true << false;
        // Digits on one side of the separator are enough, before it or after it.
        QTest::newRow("leading comma") << ",5" << true << false;
        QTest::newRow("trailing comma") << "12," << true << false;
        QTest::newRow("minus alone") << "-" << false << false;
        // Point and comma are both decimal separators, and only one may appear; the point is never
        // a mark for thousands.
        QTest::newRow("two separators") << "1.234,5" << false << false;
        // Thousands grouped as the amounts are read.
        QTest::newRow("grouped thousands") << "1 234" << true << false;
        QTest::newRow("grouped with decimals") << "-12 345 678,90" << true << false;
        // The escape takes exactly four hexadecimal digits, so the text is 1, U+00A0, then 234,56;
        // the 234 is not part of the escape. The next case works alike with U+202F.
        QTest::newRow("no-break space") << QString::fromUtf8("1\u00a0234,56") << true << false;
        QTest::newRow("narrow no-break space")
            << QString::fromUtf8("1\u202f234.5") << true << false;
        // Groups after the first need three digits, and the first may have one to three, as this
        // case and the next show. One single blank separates them, and none may stand among the
        // decimals.
        QTest::newRow("group of two") << "12 34" << false << false;
        QTest::newRow("first group of four") << "1234 567" << false << false;
        QTest::newRow("two blanks") << "1  234" << false << false;
        QTest::newRow("blank in decimals") << "1234,5 6" << false << false;
        QTest::newRow("letters") << "12a" << false << false;
        QTest::newRow("plus sign") << "+5" << false << false;
        QTest::newRow("exponent") << "1E3" << false << false;
        QTest::newRow("largest amount") << "999999999,99" << true << false;
        QTest::newRow("largest negative") << "-999999999,99" << true << false;
        // The size limit belongs to amounts only: the text is refused as an amount but is still a
        // whole number.
        QTest::newRow("a thousand millions") << "1000000000" << false << true;
        // Judged after rounding to cents: 999999999,995 becomes 1000000000,00, which is past the
        // largest amount although the typed value is below a thousand millions.
        QTest::newRow("rounds past the largest") << "999999999,995" << false << false;
        // Too long for a signed 64-bit integer, yet still a whole number, so a failed conversion
        // to one must not decide the answer.
        QTest::newRow("20 digits") << "12345678901234567890" << false << true;
    }
    void amountText()
    {
        QFETCH(QString, text);
        QFETCH(bool, amount);
        QFETCH(bool, whole);
        QCOMPARE(IsAmountText(text), amount);
        QCOMPARE(IsWholeNumberText(text), whole);
    }

    // Preparation: comma texts, month and comment rewritten, computation only on a change.
    void preparation_data()
    {
        QTest::addColumn<QString>("rent");
        QTest::addColumn<QString>("remembered"); // "" for a new receipt
        QTest::addColumn<bool>("computed");
        QTest::addColumn<QString>("fees");
        QTest::addColumn<QString>("tva");
        // 8 % of 1000 is 80 and 20.6 % of 80 is 16.48; both are negative, as the fees are by
        // default. They replace the typed 30 and 6.
        QTest::newRow("new receipt") << "1000"
                                     << "" << true << "-80,00"
                                     << "-16,48";
        // The rent is compared once its point has become a comma: "12.5" then equals the
        // remembered "12,5", nothing is computed, and the typed fees and TVA stay.
        QTest::newRow("point made comma, unchanged") << "12.5"
                                                     << "12,5" << false << "30"
                                                     << "6";
        QTest::newRow("changed rent") << "1000"
                                      << "900" << true << "-80,00"
                                      << "-16,48";
    }
    void preparation()
    {
        QFETCH(QString, rent);
        QFETCH(QString, remembered);
        QFETCH(bool, computed);
        QFETCH(QString, fees);
        QFETCH(QString, tva);
        ReceiptData data(ctx());
        FeeSettings s;
        s.feesAuto = s.tvaAuto = s.feeOnRent = true;
        s.feeRate = 8;
        s.tvaRate = 20.6f;
        ReceiptTexts t = typedReceipt(lotLine("A101"));
        t.rent = rent;
        t.fees = "30";
        t.tva = "6";
        t.tenant = "someone";
        RememberedTexts r;
        // The month is remembered as "5" while the typed one is "05"; they count as the same month
        // because the rewriting comes before the comparison. Left empty, r stands for a new
        // receipt, and the tenant is then looked up for the lot.
        if (!remembered.isEmpty())
            r = {remembered, "0", "0", "0", "A101", "5"};
        // The amounts are those read by the check, so PrepareReceipt gets texts and numbers taken
        // from the same input.
        const PreparedReceipt p = PrepareReceipt(t, CheckReceiptTexts(t).amounts, r, s);
        QCOMPARE(p.computed, computed);
        QCOMPARE(p.texts.rent, ToCommaText(rent));
        QCOMPARE(p.texts.month, QStringLiteral("5"));
        // The comment was never filled in: an empty one is turned into a single blank.
        QCOMPARE(p.texts.comment, QStringLiteral(" "));
        QCOMPARE(p.texts.fees, fees);
        QCOMPARE(p.texts.tva, tva);
        QCOMPARE(p.lotCode, QStringLiteral("A101"));
        // Lot and month as remembered: the tenant shown is kept.
        QCOMPARE(p.texts.tenant,
                 remembered.isEmpty() ? Pad("DURAND Paul", 30) : Pad("someone", 30));
    }

    // The owner's special rate replaces the general base and rate.
    void ownerFees_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<float>("fees");
        // The rent is 1000 and the provisions -500, so the general base is 500 and 8 % gives 40.
        // Owner 02 ignores the provisions: 10 % of 1000 is 100. An owner who is not found gets the
        // general result, not zero.
        QTest::newRow("general settings") << "01" << 40.0f; // 8 % of rent and provisions
        QTest::newRow("special rate") << "02" << 100.0f;    // 10 % of the rent only
        QTest::newRow("unknown owner") << "99" << 40.0f;
    }
    void ownerFees()
    {
        QFETCH(QString, owner);
        QFETCH(float, fees);
        ReceiptData data(ctx());
        FeeSettings s;
        s.feesAuto = s.feeOnRent = s.feeOnProvisions = true;
        s.feeRate = 8;
        // Turned off so that the fees come out positive, unlike in the preparation test.
        s.negativeFees = false;
        QCOMPARE(ComputeFeesForOwner(1000, 0, -500, 0, owner, s), fees);
        ReceiptAmounts typed;
        typed.rent = 1000;
        typed.provisions = -500;
        // The whole computation must reach the same fees as the direct call above, so the owner's
        // rate has to apply on both paths.
        const ReceiptAmounts r =
            RunReceiptComputationForOwner(typed, owner, s, CentsRounding::FeesAndTva);
        QCOMPARE(float(r.fees), fees);
    }

    // The checks of the form, in its order: the first box at fault is named.
    void checkNamesFirstBoxAtFault_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("refusal");
        QTest::addColumn<int>("field");
        const int notNumeric = int(ReceiptRefusal::NotNumeric);
        const int badYear = int(ReceiptRefusal::BadYear);
        QTest::newRow("all right")
            << "year"
            << "2025" << int(ReceiptRefusal::None) << int(ReceiptField::None);
        // Both limits, 1980 and 2100, are accepted, and the last one is typed with blanks around
        // it to show that they do not count.
        QTest::newRow("first year")
            << "year"
            << "1980" << int(ReceiptRefusal::None) << int(ReceiptField::None);
        QTest::newRow("last year")
            << "year"
            << " 2100 " << int(ReceiptRefusal::None) << int(ReceiptField::None);
        QTest::newRow("two-digit year") << "year"
                                        << "26" << badYear << int(ReceiptField::Year);
        QTest::newRow("year before 1980") << "year"
                                          << "1979" << badYear << int(ReceiptField::Year);
        QTest::newRow("year after 2100") << "year"
                                         << "2101" << badYear << int(ReceiptField::Year);
        // Its value would be 2025, within range, but the year must be typed with four digits.
        QTest::newRow("year with a zero in front") << "year"
                                                   << "02025" << badYear << int(ReceiptField::Year);
        // A year that is no number is reported as such, not as a year out of range, and so without
        // the year message checked below.
        QTest::newRow("year not a number") << "year"
                                           << "20x5" << notNumeric << int(ReceiptField::Year);
        // The typed text holds two capital letters O in place of zeros.
        QTest::newRow("rent") << "rent"
                              << "5OO" << notNumeric << int(ReceiptField::Rent);
        QTest::newRow("provisions") << "provisions"
                                    << "1,2,3" << notNumeric << int(ReceiptField::Provisions);
        QTest::newRow("TVA") << "tva"
                             << "5-" << notNumeric << int(ReceiptField::Tva);
    }
    void checkNamesFirstBoxAtFault()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(int, refusal);
        QFETCH(int, field);
        ReceiptTexts t = typedReceipt(QStringLiteral("A101"));
        // Paired with names by position. The pointers lead into t, so writing through them changes
        // the receipt about to be checked.
        QString* const boxes[] = {&t.year, &t.rent, &t.provisions, &t.tva};
        const QStringList names = {"year", "rent", "provisions", "tva"};
        *boxes[names.indexOf(box)] = typed;
        // A later box at fault too: the first one is named.
        if (refusal != int(ReceiptRefusal::None) && box != "tva")
            t.misc = QStringLiteral("abc");
        // In the form's order misc comes before TVA, so the TVA case leaves misc alone; otherwise
        // misc would be the box named.
        const ReceiptCheck check = CheckReceiptTexts(t);
        QCOMPARE(int(check.refusal), refusal);
        QCOMPARE(int(check.field), field);
        if (refusal == int(ReceiptRefusal::BadYear))
            QCOMPARE(check.message, QString::fromUtf8("L'année est incorrecte"));
    }

    void saveRefusalsWriteNothing_data()
    {
        QTest::addColumn<QString>("lot");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<int>("refusal");
        QTest::newRow("no lot") << ""
                                << "" << int(ReceiptRefusal::NoLot);
        // The euro sign exists in Windows code pages such as 1252 and the telephone sign does not,
        // so that one character is enough to refuse the whole comment.
        QTest::newRow("not in the code page") << "A101"
                                              << "€ ok, ☎ not" << int(ReceiptRefusal::BadComment);
    }
    void saveRefusalsWriteNothing()
    {
        QFETCH(QString, lot);
        QFETCH(QString, comment);
        QFETCH(int, refusal);
        ReceiptData data(ctx());
        ReceiptTexts t = typedReceipt(lot.isEmpty() ? QString() : lotLine(lot));
        t.comment = comment;
        auto db = data.open();
        // Without a key the save is for a new receipt, and there are no remembered texts to
        // compare with.
        const ReceiptSaveResult result = SaveReceipt(*db, "Recettes", std::nullopt, t, {},
                                                     ReceiptRules::from(data.ctx.settings));
        QCOMPARE(result.outcome.kind, SaveOutcome::Kind::Refused);
        QCOMPARE(int(result.refusal), refusal);
        QVERIFY(!result.outcome.text.isEmpty());
        // A refusal comes with a message and leaves the table empty: it must be decided before any
        // row is added.
        QCOMPARE(data.rows("recettes").size(), 0);
    }

    void saveOfLoadedReceipt()
    {
        ReceiptData data(ctx());
        const qint64 key = data.storeReceipt(rtest::durandMay1997(500, 0, 0, 0, 12.5, 0));
        auto db = data.open();
        DbError error;
        // Loading gives three things used below: the period, the texts in the form's comma style,
        // and the remembered texts against which the next save looks for changes.
        const StoredReceipt stored = LoadStoredReceipt(*db, "Recettes", key, &error);
        QVERIFY(stored.found);
        QCOMPARE(stored.period.lotCode, QStringLiteral("A101"));
        QCOMPARE(stored.texts.fees, QStringLiteral("12,5"));
        QCOMPARE(stored.remembered.month, QStringLiteral("5"));
        ReceiptTexts t = stored.texts;
        // The full line of the lot is put in, as the form would hold it; the save takes a lot
        // line, not a bare code.
        t.lotLine = lotLine("A101");
        // Must be set before ReceiptRules::from() reads the settings in the next call; it makes
        // the cancellation a negative payment.
        data.ctx.settings.appelAnnulNeg = true;
        const ReceiptSaveResult result = SaveReceipt(*db, "Recettes", key, t, stored.remembered,
                                                     ReceiptRules::from(data.ctx.settings));
        QCOMPARE(result.outcome.kind, SaveOutcome::Kind::Saved);
        QCOMPARE(result.key, key);
        // Saving over a stored receipt first cancels its old amounts, then writes the new ones.
        // With nothing changed, -500 and 500 add up to zero; the zero amounts give no lines.
        QCOMPARE(data.journal(),
                 QStringList({"P L 0 -500 A101 1997 5 |annul loyer 5/1997 DURAND Paul|",
                              "P L 0 500 A101 1997 5 |Paiement loyer 5/1997 DURAND Paul|"}));
        // The fees survive the round trip: 12.5 was loaded as "12,5" and is stored as 12.5 again.
        QCOMPARE(data.rows("recettes").at(0)["honoraires"].toFloat(), 12.5f);

        // Only one receipt was stored, so the next key does not exist. The save reports NotFound,
        // and the journal keeps its two lines: nothing may be written for a record that is not
        // there.
        const ReceiptSaveResult gone = SaveReceipt(*db, "Recettes", key + 1, t, stored.remembered,
                                                   ReceiptRules::from(data.ctx.settings));
        QCOMPARE(gone.outcome.kind, SaveOutcome::Kind::NotFound);
        QCOMPARE(data.rows("journal").size(), 2);
        QVERIFY(!LoadStoredReceipt(*db, "Recettes", key + 1, &error).found);
    }

    void quittanceRequest()
    {
        const ReportRequest r = QuittanceRequest(42, 3);
        QCOMPARE(r.report.fileName, QStringLiteral("QUITTANC.RPT"));
        QCOMPARE(r.report.table, QStringLiteral("recettes"));
        QCOMPARE(r.dataFile, QStringLiteral("RECETTES.MDB"));
        // The key goes in as a bare number, so the report is limited to this single receipt; the 3
        // is the number of copies and stays out of the formula.
        QCOMPARE(r.selectionFormula, QStringLiteral("{recettes.CLEUNIK} = 42"));
        QCOMPARE(r.destination, ReportDestination::Printer);
        QCOMPARE(r.copies, 3);
    }
};

PV_TEST_MAIN(TestJournal)
#include "tst_journal.moc"
