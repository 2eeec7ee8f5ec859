#pragma once

// What the property-income return (form 2044) needs and no entry holds, as
// the user types it, owner by owner and year by year: the loans, the
// co-ownership provisions and the deficits carried forward. Amounts in whole
// cents.

#include "base/SaveOutcome.h"
#include "tax/PropertyIncomeLaw.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace pv {

class Database;
struct DbError;

// A loan's figures for one year, from the lender's yearly statement.
struct Loan
{
    QString property; // the property it financed (its key, ReturnProperty)
    QString lender;   // the bank, as the user names it
    Money interest;   // interest paid in the year
    Money insurance;  // the borrower's insurance paid in the year
    bool operator==(const Loan&) const = default;
};

// One property's co-ownership figures for one year, from the managing agent.
struct CoownershipCharges
{
    QString property;
    Money provisions;     // line 229: provisions paid in the year
    Money regularisation; // line 230: the non-deductible part of last year's provisions
    bool operator==(const CoownershipCharges&) const = default;
};

// A deficit carried forward against property income: what remains of the
// deficit of year `origin`.
struct CarryForward
{
    int origin = 0;
    Money amount;
    bool operator==(const CarryForward&) const = default;
};

// How the deficits of 1 January came to be stored.
enum class CarryForwardSource {
    Typed,          // by the user
    PreviousReturn, // by the return of the year before, printed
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
    CarryForwardSource carryForwardSource = CarryForwardSource::Typed;
    QString carryForwardsDate; // when they were stored, "AAAA-MM-JJ HH:MM:SS"
};

// The largest amount typed in an input: what any landlord's year may hold.
inline constexpr Money kMaxInput = Money::fromCents(999999999); // 9 999 999,99 €

// A typed input amount, read as every amount box reads it (Money::fromTyped):
// "1 840,25", "1840.25"; empty is 0. Nothing for a text that is no amount,
// or one below zero or beyond the largest input.
std::optional<Money> TypedInput(const QString& text);
// An amount as its input cell shows it: "1840,25", empty for 0.
QString InputCellText(Money amount);
// Where the deficits of 1 January of `year` come from, in French: typed on
// a date, stored by the return of the year before on a date, or not stored.
QString CarryForwardsSourceText(const ReturnInputs& inputs, int year);

// Last year's loans as this year's start: the same properties and lenders,
// the year's amounts to type.
QList<Loan> LoansOfNextYear(const QList<Loan>& lastYear);

// Why the inputs of `year` cannot be stored, in French: a loan without a
// lender or with a name too long, an amount below zero or beyond the
// largest, a property named twice among the co-ownership figures, a deficit
// of a year that is not one of the ten before, or named twice. Empty when
// they can.
QString ReturnInputsFault(const ReturnInputs& inputs, int year);

// In GESTION.MDB (the tables of store/ReturnInputTables.h): the
// inputs of `owner`'s return of `year` (the owner's code as stored, two
// characters).
bool ReadReturnInputs(Database& db, const QString& owner, int year, ReturnInputs* inputs,
                      DbError* error);
// The year's loans and co-ownership figures replaced by those of `inputs`,
// and its deficits of 1 January when `inputs` holds them
// (carryForwardsStored, with their source), in one transaction. Refused with
// the reason of ReturnInputsFault, nothing written.
SaveOutcome WriteReturnInputs(Database& db, const QString& owner, int year,
                              const ReturnInputs& inputs, const QDateTime& now);
// The deficits of 1 January of `year` replaced, alone, in one transaction.
SaveOutcome WriteCarryForwards(Database& db, const QString& owner, int year,
                               const QList<CarryForward>& carryForwards, CarryForwardSource source,
                               const QDateTime& now);

// The same in GESTION.MDB of the data directory, opened for the action and
// closed; a file that cannot be opened gives its French reason.
bool LoadReturnInputs(const QString& owner, int year, ReturnInputs* inputs, QString* error);
SaveOutcome SaveReturnInputs(const QString& owner, int year, const ReturnInputs& inputs,
                             const QDateTime& now);
SaveOutcome SaveCarryForwards(const QString& owner, int year,
                              const QList<CarryForward>& carryForwards, CarryForwardSource source,
                              const QDateTime& now);

} // namespace pv
