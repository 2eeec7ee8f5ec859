#pragma once

// How a credit is shared among the four sums of a receipt (rent, lease duty,
// provisions for charges, misc), so that the receipt written for it receives
// exactly the amount credited.
//
// The rule: the month's call, part by part (what the rent history calls the
// tenancy for that month), less what was already paid of it (its call less
// what the ledger says is left), set against the parts in their order; the
// credit then fills what is left of each part in the same order (rent, lease
// duty, provisions, misc) and what is over goes to the rent. A part called
// below zero (a reduction) stays whole while nothing of the month is paid,
// and counts as used once something is. With the lease duty computed from
// the rent (DroitBailAuto), rent and duty are filled as one: the rent is the
// one whose computed duty makes the sum, and the cent the rounding may leave
// goes to misc. All money in whole cents.

#include "receipts/ReceiptComputations.h"

#include <QtGlobal>

namespace pv {

struct ReceiptParts
{
    qint64 rent = 0, leaseDuty = 0, provisions = 0, misc = 0;
    qint64 total() const { return rent + leaseDuty + provisions + misc; }
    bool operator==(const ReceiptParts&) const = default;
};

// `called`: the month's call; `remaining`: what the ledger says is left of
// the month (the call when nothing is known). `amount` is above zero.
ReceiptParts ProposeCreditSplit(qint64 amount, const ReceiptParts& called, qint64 remaining,
                                const FeeSettings& fees);

// The lease duty the receipt computation gives a rent, in cents.
qint64 LeaseDutyCents(qint64 rent, const FeeSettings& fees);

} // namespace pv
