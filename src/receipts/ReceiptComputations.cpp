/*
 * Computes the lease duty, management fees and TVA of one receipt from its amounts and a
 * FeeSettings. RunReceiptComputation chains the steps, each reading what the previous ones left:
 * the duty can enter the fee base, the fees give the TVA, and the sign comes last. The functions
 * keep no state, but they mix double and single precision on purpose, and changing a cast can
 * change a result.
 */
#include "receipts/ReceiptComputations.h"

#include "base/Routines.h"

namespace pv {

namespace {

// Each addition to the fee base is rounded to single precision.
void addToBase(float& base, double amount)
{
    // The cast drops what a float cannot hold: 16777216 + 1 stays 16777216.
    base = static_cast<float>(static_cast<double>(base) + amount);
}

// Columns count from 1, so column 8 is index 7. A record too short for the column reads as not
// set, and only a capital O sets the flag.
bool flagSet(const QString& record, int column)
{
    return record.size() >= column && record.at(column - 1) == u'O';
}

} // namespace

double ComputeLeaseDuty(double rent, const FeeSettings& settings)
{
    // The rent is compared in the floor's own precision: 999.99999 becomes 1000 as a float and so
    // reaches a floor of 1000.
    if (static_cast<float>(rent) >= settings.leaseDutyFloor)
        return rent * static_cast<double>(settings.leaseDutyRate) / 100.0;
    return 0;
}

float ComputeFees(double rent, double leaseDuty, double provisions, double misc,
                  const QString& specialRate, const FeeSettings& settings)
{
    float base = 0;
    double rate = 0;
    if (!specialRate.isEmpty()) {
        // Columns 8 to 12 say what enters the base; the general settings are ignored.
        if (flagSet(specialRate, 8))
            addToBase(base, rent);
        if (flagSet(specialRate, 9))
            addToBase(base, provisions);
        if (flagSet(specialRate, 10) && misc > 0)
            addToBase(base, misc);
        if (flagSet(specialRate, 11) && misc < 0)
            addToBase(base, misc);
        if (flagSet(specialRate, 12))
            addToBase(base, leaseDuty);
        // The rate sits in columns 3 to 7, just before the flags.
        rate = ParseNumber(specialRate.mid(2, 5));
    } else {
        if (settings.feeOnRent)
            addToBase(base, rent);
        if (settings.feeOnLeaseDuty)
            addToBase(base, leaseDuty);
        if (settings.feeOnProvisions)
            addToBase(base, provisions);
        if (settings.feeOnMiscPositive && misc > 0)
            addToBase(base, misc);
        if (settings.feeOnMiscNegative && misc < 0)
            addToBase(base, misc);
        rate = settings.feeRate;
    }
    return static_cast<float>(static_cast<double>(base) * rate / 100.0);
}

float ComputeFeeTva(double fees, const FeeSettings& settings)
{
    return static_cast<float>(fees * static_cast<double>(settings.tvaRate) / 100.0);
}

FeeAmounts ApplyFeeSign(double fees, double tva)
{
    return {fees > 0 ? -fees : fees, tva > 0 ? -tva : tva};
}

ReceiptAmounts RunReceiptComputation(const ReceiptAmounts& typed, const QString& specialRate,
                                     const FeeSettings& settings, CentsRounding rounding)
{
    ReceiptAmounts r = typed;
    if (settings.leaseDutyAuto) {
        r.leaseDuty = ComputeLeaseDuty(r.rent, settings);
        // Rounded before the fee step, so that the fee base holds the duty as it will be stored.
        // In the other mode the unrounded duty enters the base.
        if (rounding == CentsRounding::LeaseDutyFeesAndTva)
            r.leaseDuty = RoundCents(r.leaseDuty);
    }
    if (settings.feesAuto)
        r.fees = RoundSingleCents(
            ComputeFees(r.rent, r.leaseDuty, r.provisions, r.misc, specialRate, settings));
    if (settings.tvaAuto)
        r.tva = RoundSingleCents(ComputeFeeTva(r.fees, settings));
    // Runs even when the fee and TVA steps are off, so typed positive values turn negative too.
    // Fees of 80 at a TVA of 20 percent give 16, then -80 and -16.
    if (settings.negativeFees) {
        const FeeAmounts signedFees = ApplyFeeSign(r.fees, r.tva);
        r.fees = signedFees.fees;
        r.tva = signedFees.tva;
    }
    return r;
}

} // namespace pv
