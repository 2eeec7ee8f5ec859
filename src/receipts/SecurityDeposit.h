#pragma once

// The security deposit's return (law of 6 July 1989, art. 22), as plain
// functions over value types. The deposit is never income: nothing here
// reaches the receipts, the declaration or the lease duty.
//
// - What goes back: the deposit, less what the tenant still owes by his
//   ledger, less what the landlord keeps (justified repairs), never below 0;
//   what the tenant owes beyond the deposit stays owed.
// - By when: one month after the keys were given back when the exit
//   inventory matches the entry one, two months otherwise.
// - Late: 10 % of the monthly rent without charges for each month started
//   after that date, until the return (or the date of the question when it
//   has not happened). Nothing to return is never late.
// - Ceiling: one month's rent without charges for an unfurnished dwelling,
//   two for a furnished one; a warning, the other kinds have none.
// Money in whole cents.

#include "base/Money.h"
#include "store/TenancyKey.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace pv {

enum class LeaseKind {
    Unknown,     // not said
    Unfurnished, // "vide"
    Furnished,   // "meublé"
    Commercial,
    Other,
};
// "vide", "meuble", "commercial", "autre", "" as stored; the shown texts.
QString LeaseKindKey(LeaseKind kind);
LeaseKind LeaseKindOfKey(const QString& key); // Unknown for any other text
QString LeaseKindText(LeaseKind kind);

struct DepositFacts
{
    Money deposit;                     // received
    Money owed;                        // by the tenant's ledger at `asOf`
    Money kept;                        // kept by the landlord, with a reason
    std::optional<QDate> keysReturned; // none: the tenant has not left
    bool inventoryMatches = false;     // the exit inventory matches the entry one
    std::optional<QDate> returnedOn;   // none: not given back yet
    Money monthlyRent;                 // without charges, at the exit month
    QDate asOf;
};

struct DepositReturn
{
    Money toReturn;       // deposit - owed - kept, never below 0
    Money setAgainstDebt; // the part of the deposit that pays what is owed
    Money stillOwed;      // what the deposit does not cover
    std::optional<QDate> dueBy;
    int lateMonths = 0; // months started after dueBy
    Money penalty;      // 10 % of the monthly rent per month started late
    bool late() const { return lateMonths > 0; }
};

DepositReturn ComputeDepositReturn(const DepositFacts& facts);
// What the tenant's file says of it, in French, a line each: what the
// ledger takes, what stays owed, what goes back and by when, the lateness.
QStringList DepositReturnLines(const DepositFacts& facts, const DepositReturn& result);

// The keys' date plus one month (inventory matching) or two.
QDate DepositDueDate(const QDate& keysReturned, bool inventoryMatches);
// Months started from the day after `dueBy` to `end` included: 0 when `end`
// is not after `dueBy`.
int MonthsStartedAfter(const QDate& dueBy, const QDate& end);

// The months of rent the deposit may reach for the lease kind; none when
// the law sets no ceiling for it.
std::optional<int> DepositCeilingMonths(LeaseKind kind);
// The warning when `deposit` is above that ceiling at `monthlyRent`; empty
// when it is not, or when no rent is known.
QString DepositCeilingWarning(LeaseKind kind, Money deposit, Money monthlyRent);

// A deposit that should have been given back by now and was not.
struct LateDeposit
{
    TenancyKey tenancy;
    QDate dueBy;
    int lateMonths = 0;
    Money toReturn, penalty;
    Money monthlyRent; // the penalty's base; 0: unknown, no penalty computed
};
// The deposit of `tenancy` when it is late at `facts.asOf`: not returned,
// something to return, past its date.
std::optional<LateDeposit> LateDepositOf(const TenancyKey& tenancy, const DepositFacts& facts);

} // namespace pv
