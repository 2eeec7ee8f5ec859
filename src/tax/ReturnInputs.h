#pragma once

// What the property-income return (form 2044) needs and no entry holds, as
// the user types it, owner by owner and year by year: the loans, the
// co-ownership provisions and the deficits carried forward. Amounts in whole
// cents.

#include <QList>
#include <QString>

namespace pv {

// A loan's figures for one year, from the lender's yearly statement.
struct Loan
{
    QString property;     // the property it financed (its key, ReturnProperty)
    QString lender;       // the bank, as the user names it
    qint64 interest = 0;  // interest paid in the year
    qint64 insurance = 0; // the borrower's insurance paid in the year
    bool operator==(const Loan&) const = default;
};

// One property's co-ownership figures for one year, from the managing agent.
struct CoownershipCharges
{
    QString property;
    qint64 provisions = 0;     // line 229: provisions paid in the year
    qint64 regularisation = 0; // line 230: the non-deductible part of last year's provisions
    bool operator==(const CoownershipCharges&) const = default;
};

// A deficit carried forward against property income: what remains of the
// deficit of year `origin`.
struct CarryForward
{
    int origin = 0;
    qint64 amount = 0;
    bool operator==(const CarryForward&) const = default;
};

// The inputs of one owner's return of one year.
struct ReturnInputs
{
    QList<Loan> loans;
    QList<CoownershipCharges> coownership;
    // The deficits carried forward on 1 January of the year, oldest first.
    QList<CarryForward> carryForwards;
    // Whether the carry-forwards were stored for the year (typed, or written
    // by the return of the year before): none stored is not "none left".
    bool carryForwardsStored = false;
};

// The largest amount typed in an input: what any landlord's year may hold.
inline constexpr qint64 kMaxInputCents = 999999999; // 9 999 999,99 €

} // namespace pv
