/*
 * Checks RunReceiptComputation row by row against hand-worked amounts, then the steps beneath it
 * on their own. Each row packs its settings into a short string that settingsFrom turns into a
 * FeeSettings, so a rule and its figures can be read together. The computation slot passes the
 * amounts, the special-rate record and the rounding mode in, then compares duty, fees and TVA with
 * the expected values. It also requires rent, provisions and misc to come back unchanged. Rows
 * share no state, so they can be added or reordered freely.
 */
#include "TestSupport.h"

#include "base/Routines.h"
#include "receipts/ReceiptComputations.h"

using namespace pv;

namespace {

// "auto=DB,H,T,N base=L,B,P,D+,D- rate=8 tva=20.6 db=2.5 floor=1000":
// switches DroitBailAuto, HonoAuto, TVAAuto, HonoTVANeg; the general base.
// HonoTVANeg is off unless N is listed.
FeeSettings settingsFrom(const QString& keys)
{
    // A key missing from the string leaves the matching FeeSettings fields at their defaults. An
    // empty string skips the loop altogether, which the "all off" row uses.
    FeeSettings s;
    s.negativeFees = false;
    for (const QString& part : keys.split(u' ', Qt::SkipEmptyParts)) {
        const QString key = part.section(u'=', 0, 0);
        const QString value = part.section(u'=', 1);
        if (key == u"auto") {
            // Listing "auto" assigns all four switches, so one left out of the list is turned off
            // rather than left at its default.
            const QStringList on = value.split(u',');
            s.leaseDutyAuto = on.contains(u"DB");
            s.feesAuto = on.contains(u"H");
            s.tvaAuto = on.contains(u"T");
            s.negativeFees = on.contains(u"N");
        } else if (key == u"base") {
            // Items are compared whole, which keeps D+ and D- apart.
            const QStringList in = value.split(u',');
            s.feeOnRent = in.contains(u"L");
            s.feeOnLeaseDuty = in.contains(u"B");
            s.feeOnProvisions = in.contains(u"P");
            s.feeOnMiscPositive = in.contains(u"D+");
            s.feeOnMiscNegative = in.contains(u"D-");
        } else if (key == u"rate") {
            // QString::toFloat reads the C locale, so rates in these strings need a decimal point,
            // not a comma.
            s.feeRate = value.toFloat();
        } else if (key == u"tva") {
            s.tvaRate = value.toFloat();
        } else if (key == u"db") {
            s.leaseDutyRate = value.toFloat();
        } else if (key == u"floor") {
            s.leaseDutyFloor = value.toFloat();
        } else {
            // Aborts on an unknown key; a misspelt one would otherwise leave a default in place
            // and the row would test another rule than its name says.
            qFatal("unknown setting %s", qPrintable(key));
        }
    }
    return s;
}

// The tolerance is absolute because many expected values are 0, where a relative comparison is of
// no use. It is also far below a cent, so 30.86 and 30.864 stay distinct.
bool near(double a, double b)
{
    return qAbs(a - b) < 1e-9;
}

} // namespace

class TestReceiptComputations : public QObject
{
    Q_OBJECT

private slots:
    // One line per rule: settings, owner's special-rate record, the amounts as
    // the caller gives them, and lease duty, fees and TVA afterwards.
    void computation_data()
    {
        // QTest checks each streamed value against the type of its column, so amounts are written
        // 0.0 and not 0, in exactly this order.
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("special");
        QTest::addColumn<bool>("keyed"); // keyed receipt rounds the lease duty too
        QTest::addColumn<double>("rent");
        QTest::addColumn<double>("duty");
        QTest::addColumn<double>("prov");
        QTest::addColumn<double>("misc");
        QTest::addColumn<double>("fees");
        QTest::addColumn<double>("tva");
        QTest::addColumn<double>("expDuty");
        QTest::addColumn<double>("expFees");
        QTest::addColumn<double>("expTva");

        // An empty special-rate record leaves the general base and rate in force.
        const QString none;
        // The typed duty of 12 is replaced by 0, not kept.
        QTest::newRow("rent under the floor pays no duty")
            << "auto=DB db=2.5 floor=1000" << none << true << 999.99 << 12.0 << 0.0 << 0.0 << 0.0
            << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("rent at the floor pays the duty")
            << "auto=DB db=2.5 floor=1000" << none << true << 1000.0 << 0.0 << 0.0 << 0.0 << 0.0
            << 0.0 << 25.0 << 0.0 << 0.0;
        // In single precision 1000.09995 and 1000.1 are the same number, so the floor counts as
        // reached and 10 % gives 100.01. Compared in double, the rent would fall below the floor
        // and the duty would be 0.
        QTest::newRow("floor compared in single precision")
            << "auto=DB db=10 floor=1000.1" << none << true << 1000.09995 << 0.0 << 0.0 << 0.0
            << 0.0 << 0.0 << 100.01 << 0.0 << 0.0;
        // 1234.56 at 2.5 % is 30.864. This row expects it rounded to 30.86, and the next one, with
        // the other rounding mode, expects it whole.
        QTest::newRow("keyed receipt rounds the duty")
            << "auto=DB db=2.5 floor=1000" << none << true << 1234.56 << 0.0 << 0.0 << 0.0 << 0.0
            << 0.0 << 30.86 << 0.0 << 0.0;
        QTest::newRow("generated receipt keeps the duty as computed")
            << "auto=DB db=2.5 floor=1000" << none << false << 1234.56 << 0.0 << 0.0 << 0.0 << 0.0
            << 0.0 << 30.864 << 0.0 << 0.0;
        QTest::newRow("duty switch off keeps the typed duty")
            << "db=2.5 floor=1000" << none << true << 3000.0 << 12.0 << 0.0 << 0.0 << 0.0 << 0.0
            << 12.0 << 0.0 << 0.0;
        QTest::newRow("all switches off")
            << "rate=8 base=L,B,P tva=20" << none << false << 3000.0 << 75.0 << 200.0 << 0.0 << 0.0
            << 0.0 << 75.0 << 0.0 << 0.0;
        QTest::newRow("duty from the rent again")
            << "auto=DB db=2.5 floor=1000" << none << false << 3000.0 << 60.0 << 200.0 << 0.0 << 0.0
            << 0.0 << 75.0 << 0.0 << 0.0;
        QTest::newRow("duty of a rent of 900 is 0")
            << "auto=DB db=2.5 floor=1000" << none << false << 900.0 << 75.0 << 200.0 << 0.0 << 0.0
            << 0.0 << 0.0 << 0.0 << 0.0;
        // 8 % of 3000 is 240 and 20.6 % of that is 49.44. The duty of 75 and the provisions of 200
        // stay out because the base lists L only.
        QTest::newRow("fees 8 on rent, TVA 20.6, negated")
            << "auto=H,T,N rate=8 base=L tva=20.6" << none << false << 3000.0 << 75.0 << 200.0
            << 0.0 << 0.0 << 0.0 << 75.0 << -240.0 << -49.44;
        // Fixes the order of the steps: duty becomes 25 in place of the typed 99, fees are 10 % of
        // 1025, and TVA is 20 % of 102.5. Taking the typed duty would give fees of 109.9.
        QTest::newRow("fee base uses the computed duty")
            << "auto=DB,H,T db=2.5 floor=1000 rate=10 base=L,B tva=20" << none << true << 1000.0
            << 99.0 << 0.0 << 0.0 << 0.0 << 0.0 << 25.0 << 102.5 << 20.5;
        QTest::newRow("every general base item")
            << "auto=H rate=10 base=L,B,P,D+" << none << true << 500.0 << 10.0 << 40.0 << 50.0
            << 0.0 << 0.0 << 10.0 << 60.0 << 0.0;
        // The fee is negative because its base is, not through the sign rule, since N is not
        // listed.
        QTest::newRow("negative misc with Divers_Neg on")
            << "auto=H rate=10 base=D-" << none << true << 0.0 << 0.0 << 0.0 << -50.0 << 0.0 << 0.0
            << 0.0 << -5.0 << 0.0;
        QTest::newRow("negative misc with only Divers on adds nothing")
            << "auto=H rate=10 base=D+" << none << true << 0.0 << 0.0 << 0.0 << -50.0 << 0.0 << 0.0
            << 0.0 << 0.0 << 0.0;
        QTest::newRow("positive misc with only Divers_Neg on adds nothing")
            << "auto=H rate=10 base=D-" << none << true << 0.0 << 0.0 << 0.0 << 50.0 << 0.0 << 0.0
            << 0.0 << 0.0 << 0.0;
        QTest::newRow("fee rounded from its single text 12.345")
            << "auto=H rate=10 base=L" << none << true << 123.45 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0
            << 0.0 << 12.35 << 0.0;
        // The nearest single to 2.675 lies slightly below it, so rounding the binary value would
        // give 2.67. Rounding from the decimal text gives 2.68.
        QTest::newRow("single text 2.675 rounds up")
            << "auto=H rate=100 base=L" << none << true << 2.675 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0
            << 0.0 << 2.68 << 0.0;
        // The single-precision sum is about 1297.69995 instead of 1297.70, which keeps 5 % of it
        // just under 64.885.
        QTest::newRow("base summed in single precision")
            << "auto=H rate=5 base=L,P" << none << true << 842.67 << 0.0 << 455.03 << 0.0 << 0.0
            << 0.0 << 0.0 << 64.88 << 0.0; // 64.89 if summed in double
        // The record's rate is 8.5 and its first and last flags take in rent and duty: 1025 at 8.5
        // % is 87.125, rounded to 87.13 and negated. The general settings would have given 20 % of
        // 300.
        QTest::newRow("special rate replaces the general base and rate")
            << "auto=H,N rate=20 base=P"
            << "0108,50ONNNO" << true << 1000.0 << 25.0 << 300.0 << 0.0 << 0.0 << 0.0 << 25.0
            << -87.13 << 0.0;
        QTest::newRow("special rate with a point, negative misc")
            << "auto=H rate=20 base=L"
            << "0110.00NNNON" << true << 800.0 << 0.0 << 0.0 << -50.0 << 0.0 << 0.0 << 0.0 << -5.0
            << 0.0;
        // 5 % of 160, the provisions and the positive misc together; the rent of 800 is left out
        // because its flag is N.
        QTest::newRow("special rate: positive misc and provisions")
            << "auto=H"
            << "0105,00NOONN" << true << 800.0 << 0.0 << 100.0 << 60.0 << 0.0 << 0.0 << 0.0 << 8.0
            << 0.0;
        // The typed fee of 7 is dropped as well: with automatic fees on, an empty base means 0,
        // not "leave as typed".
        QTest::newRow("special record all N gives no fees")
            << "auto=H rate=8 base=L,B,P,D+,D-"
            << "0108,50NNNNN" << true << 1000.0 << 25.0 << 300.0 << 40.0 << 7.0 << 0.0 << 25.0
            << 0.0 << 0.0;
        // A rate of 0 in the record is a real rate and does not fall back to the general 8 %.
        QTest::newRow("special rate 0 gives no fees")
            << "auto=H rate=8 base=L"
            << "0100,00OOOOO" << true << 1000.0 << 25.0 << 300.0 << 40.0 << 0.0 << 0.0 << 25.0
            << 0.0 << 0.0;
        QTest::newRow("lower-case o is not a flag")
            << "auto=H"
            << "0110,00oNNNN" << true << 1000.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0
            << 0.0;
        // Only the rent flag is present, so the duty of 50 stays out and 10 % of 1000 gives 100.
        QTest::newRow("short special record: missing flags are off")
            << "auto=H rate=50 base=L"
            << "0110,00O" << true << 1000.0 << 50.0 << 0.0 << 0.0 << 0.0 << 0.0 << 50.0 << 100.0
            << 0.0;
        QTest::newRow("TVA on a typed fee, both negated")
            << "auto=T,N tva=20.6" << none << true << 500.0 << 0.0 << 0.0 << 0.0 << 100.0 << 0.0
            << 0.0 << -100.0 << -20.6;
        // The sign rule makes values negative rather than flipping them: a fee of -100 stays -100,
        // and its TVA ends at -20.
        QTest::newRow("TVA on a negative typed fee")
            << "auto=T,N tva=20" << none << true << 500.0 << 0.0 << 0.0 << 0.0 << -100.0 << 0.0
            << 0.0 << -100.0 << -20.0;
        QTest::newRow("typed fee and TVA kept when all off")
            << "" << none << true << 500.0 << 0.0 << 0.0 << 0.0 << 30.0 << 6.0 << 0.0 << 30.0
            << 6.0;
        QTest::newRow("sign rule alone negates typed values")
            << "auto=N" << none << true << 500.0 << 0.0 << 0.0 << 0.0 << 30.0 << 6.0 << 0.0 << -30.0
            << -6.0;
        // The typed 55 and 11 are overwritten because both automatic switches are on.
        QTest::newRow("zero base gives zeros, sign rule keeps them")
            << "auto=H,T,N rate=8 base=L tva=20.6" << none << true << 0.0 << 0.0 << 0.0 << 0.0
            << 55.0 << 11.0 << 0.0 << 0.0 << 0.0;
    }
    void computation()
    {
        QFETCH(QString, settings);
        QFETCH(QString, special);
        QFETCH(bool, keyed);
        QFETCH(double, rent);
        QFETCH(double, duty);
        QFETCH(double, prov);
        QFETCH(double, misc);
        QFETCH(double, fees);
        QFETCH(double, tva);
        QFETCH(double, expDuty);
        QFETCH(double, expFees);
        QFETCH(double, expTva);

        const ReceiptAmounts in{rent, duty, prov, misc, fees, tva};
        const ReceiptAmounts out = RunReceiptComputation(in, special, settingsFrom(settings),
                                                         keyed ? CentsRounding::LeaseDutyFeesAndTva
                                                               : CentsRounding::FeesAndTva);
        // Seventeen digits identify a double exactly, so a failure message shows differences that
        // the default format would hide.
        QVERIFY2(near(out.leaseDuty, expDuty), qPrintable(QString::number(out.leaseDuty, 'g', 17)));
        QVERIFY2(near(out.fees, expFees), qPrintable(QString::number(out.fees, 'g', 17)));
        QVERIFY2(near(out.tva, expTva), qPrintable(QString::number(out.tva, 'g', 17)));
        QCOMPARE(out.rent, rent);
        QCOMPARE(out.provisions, prov);
        QCOMPARE(out.misc, misc);
    }

    // The fee step gives a single-precision value; the rounding is the caller's.
    void feesAreSinglePrecision()
    {
        const FeeSettings s = settingsFrom("auto=H rate=10 base=L");
        // The unrounded fee is tested here, before the cents rounding that RunReceiptComputation
        // results show.
        const float h = ComputeFees(123.45, 0, 0, 0, QString(), s);
        QCOMPARE(SingleToText(h), QStringLiteral("12.345"));
        QCOMPARE(RoundSingleCents(h), 12.35);
        QCOMPARE(ComputeFeeTva(100, settingsFrom("tva=20.6")), 20.6f);
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file.
PV_TEST_MAIN(TestReceiptComputations)
#include "tst_receiptcomputations.moc"
