/*
 * Turns the stored settings into a FeeSettings value: the on/off entries are read through
 * Settings::isOn, the rates and the lease-duty floor are assigned as they stand. Nothing is
 * range-checked here, so the computation receives whatever the settings hold.
 */
#include "receipts/ReceiptSettings.h"

namespace pv {

FeeSettings FeeSettingsFrom(const Settings& s)
{
    FeeSettings f;
    f.leaseDutyAuto = Settings::isOn(s.droitBailAuto);
    f.leaseDutyRate = s.droitBailTaux;
    f.leaseDutyFloor = s.droitBailPlancher;
    f.feesAuto = Settings::isOn(s.honoAuto);
    f.feeRate = s.honoTaux;
    f.feeOnRent = Settings::isOn(s.honoLoyer);
    f.feeOnLeaseDuty = Settings::isOn(s.honoDroitBail);
    f.feeOnProvisions = Settings::isOn(s.honoProvCharges);
    f.feeOnMiscPositive = Settings::isOn(s.honoDivers);
    f.feeOnMiscNegative = Settings::isOn(s.honoDiversNeg);
    f.tvaAuto = Settings::isOn(s.tvaAuto);
    f.tvaRate = s.tvaTaux;
    f.negativeFees = Settings::isOn(s.honoTvaNeg);
    return f;
}

} // namespace pv
