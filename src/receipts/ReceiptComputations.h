#pragma once

#include "base/Routines.h"

#include <QString>

namespace pv {

// The PV.INI values the receipt computations read. The settings module fills
// it from the in-memory settings.
// Rates and amounts are the single-precision values held by the settings.
struct FeeSettings
{
    bool leaseDutyAuto = false;     // Pravelle/DroitBailAuto
    float leaseDutyRate = 0;        // DroitBail/Taux, percent
    float leaseDutyFloor = 1000;    // DroitBail/Plancher
    bool feesAuto = false;          // Pravelle/HonoAuto
    float feeRate = 0;              // Honoraires/Taux, percent
    bool feeOnRent = false;         // Honoraires/Loyer
    bool feeOnLeaseDuty = false;    // Honoraires/Droit_de_Bail
    bool feeOnProvisions = false;   // Honoraires/Prov_Charges
    bool feeOnMiscPositive = false; // Honoraires/Divers
    bool feeOnMiscNegative = false; // Honoraires/Divers_Neg
    bool tvaAuto = false;           // Pravelle/TVAAuto
    float tvaRate = 0;              // TVA/Taux, percent
    bool negativeFees = true;       // Pravelle/HonoTVANeg
};

// Lease duty of a monthly rent: rent x rate / 100 from the floor on (a rent
// exactly at the floor pays), else 0.
double ComputeLeaseDuty(double rent, const FeeSettings& settings);

// Management fees. `specialRate` is the owner's 12-character TAUX.DTA record,
// empty when the owner has none; when present it replaces the general base and
// rate entirely. The base is summed in single precision.
float ComputeFees(double rent, double leaseDuty, double provisions, double misc,
                  const QString& specialRate, const FeeSettings& settings);

// TVA on the fees, rounded to single precision.
float ComputeFeeTva(double fees, const FeeSettings& settings);

struct FeeAmounts
{
    double fees = 0;
    double tva = 0;
};

// Positive fees and TVA made negative; zero and negative values kept.
FeeAmounts ApplyFeeSign(double fees, double tva);

// The amounts of one receipt through a full computation.
struct ReceiptAmounts
{
    double rent = 0;
    double leaseDuty = 0;
    double provisions = 0;
    double misc = 0;
    double fees = 0; // as typed; replaced when the fee step runs
    double tva = 0;  // as typed; replaced when the TVA step runs
};

enum class CentsRounding {
    LeaseDutyFeesAndTva, // keyed receipt: steps 1 to 3 rounded to two decimals
    FeesAndTva,          // generated receipt: the lease duty is kept as computed
};

// Steps 1 to 4, each only when its switch is on; a step that is off leaves
// the value given. The TVA is computed from the fee left by the fee step
// (rounded when rounding applies), the sign rule on the rounded values.
ReceiptAmounts RunReceiptComputation(const ReceiptAmounts& typed, const QString& specialRate,
                                     const FeeSettings& settings, CentsRounding rounding);

} // namespace pv
