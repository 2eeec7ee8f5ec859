#pragma once

// What the receipt form proposes for a new receipt: what the month still
// owes once the payments set so far are (the ledger, receipts/TenantLedger.h),
// shared out among the four amounts as the month called them, and what the
// tenancy owes in all.

#include "base/Money.h"
#include "store/Period.h"
#include "store/TenancyKey.h"

#include <QDate>
#include <QString>

namespace pv {

// The four amounts of a receipt, as a month calls them or as proposed.
struct ReceiptParts
{
    Money rent, leaseDuty, provisions, misc;
    Money total() const { return rent + leaseDuty + provisions + misc; }
    friend bool operator==(const ReceiptParts&, const ReceiptParts&) = default;
};

// What is left of a month called `called` that still owes `remaining`: what
// was paid counts against the rent first, then the lease duty, the provisions
// and the miscellaneous amount (a part below zero, a sum credited, is left as
// it is); nothing when nothing remains.
ReceiptParts PartsLeft(const ReceiptParts& called, Money remaining);

struct ReceiptProposal
{
    ReceiptParts left;    // proposed in the four boxes
    Money monthRemaining; // what the month still owes
    Money owed;           // what the tenancy owes in all, this month included
};

// Reads the ledger of `tenancy` up to the end of `month` (or `today` when
// later) and the month's calls: its forecast lines by amount ("L" rent, "B"
// lease duty, "C" provisions, the others and the lines typed by hand
// miscellaneous), else the rent-history row acting then. False with the
// French reason when a file cannot be read.
bool ReadReceiptProposal(const TenancyKey& tenancy, const Period& month, const QDate& today,
                         ReceiptProposal* proposal, QString* failure);

} // namespace pv
