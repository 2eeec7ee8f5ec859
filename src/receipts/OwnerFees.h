#pragma once

// The fee computation for an owner code: looks the owner's special rate up in
// TAUX.DTA, then runs the pure computation on the record text.

#include "receipts/ReceiptComputations.h"
#include "store/ReferenceFiles.h"

namespace pv {

inline float ComputeFeesForOwner(double rent, double leaseDuty, double provisions, double misc,
                                 const QString& ownerCode, const FeeSettings& settings)
{
    return ComputeFees(rent, leaseDuty, provisions, misc, LookupSpecialRate(ownerCode), settings);
}

inline ReceiptAmounts RunReceiptComputationForOwner(const ReceiptAmounts& typed,
                                                    const QString& ownerCode,
                                                    const FeeSettings& settings,
                                                    CentsRounding rounding,
                                                    const ReferenceSnapshot* refs = nullptr)
{
    const QString record = !settings.feesAuto ? QString()
                           : refs             ? refs->specialRate(ownerCode)
                                              : LookupSpecialRate(ownerCode);
    return RunReceiptComputation(typed, record, settings, rounding);
}

} // namespace pv
