/*
 * Copies the lease-duty, fee and TVA settings one for one into the structure the receipt
 * computation takes; nothing is checked, rounded or converted on the way.
 */
#include "receipts/ReceiptSettings.h"

namespace pv {

FeeSettings FeeSettingsFrom(const Settings& s)
{
    FeeSettings f;
    f.leaseDutyAuto = s.droitBailAuto;
    f.leaseDutyRate = s.droitBailTaux;
    f.leaseDutyFloor = s.droitBailPlancher;
    f.feesAuto = s.honoAuto;
    f.feeRate = s.honoTaux;
    f.feeOnRent = s.honoLoyer;
    f.feeOnLeaseDuty = s.honoDroitBail;
    f.feeOnProvisions = s.honoProvCharges;
    f.feeOnMiscPositive = s.honoDivers;
    f.feeOnMiscNegative = s.honoDiversNeg;
    f.tvaAuto = s.tvaAuto;
    f.tvaRate = s.tvaTaux;
    f.negativeFees = s.honoTvaNeg;
    return f;
}

} // namespace pv
