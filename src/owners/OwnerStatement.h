#pragma once

// The owner's statement of account (compte rendu de gestion): for an owner
// and a run of months, lot by lot, what was received from the tenants, the
// managing agent's fees and their TVA, the expenses paid for the owner, the
// miscellaneous items, and the net due; then the balance of the statement
// before, the change found since in the months already stated, the payments
// made to the owner, and the balance due. Plain functions over value types;
// money in whole cents.
//
// The rules:
// - received: rent, lease duty, provisions for charges and the receipt's
//   miscellaneous sum, each with its sign (a correction of -50 takes 50 off);
// - fees and their TVA as the settings stored them (AmountSigns): a fee
//   stored -240 is 240 taken; one stored +120 is 120 given back;
// - expenses: amount plus TVA, all of them (deductible or not: the agent
//   paid them);
// - miscellaneous items: an item marked as a receipt adds its amount, a
//   deduction takes its amount off (stored negative when the settings say
//   so, counted as the deduction it is);
// - net = received - fees - TVA on fees - expenses + items;
// - balance due = balance of the statement before + regularisation + net -
//   payments.
// A statement once printed is never changed: what changed since in its
// months goes on the next one as "Régularisation du relevé précédent".

#include "base/Money.h"
#include "store/Period.h"
#include "tax/TaxEntries.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace pv {

// The month a value is made with before it is given its own.
inline Period NoStatementMonth()
{
    return *Period::fromIndex(Period::kFirstIndex);
}

// The entries of an owner's lots, as read.
struct OwnerReceiptFact
{
    QString ownerCode; // whose statement it goes on (StatementOwnerOf)
    QString lotCode;   // as stored, four characters
    Period month = NoStatementMonth();
    Money rent, leaseDuty, provisions, misc;
    Money fees, feesTva; // as stored: their sign is the settings'
};
struct OwnerExpenseFact
{
    QString ownerCode; // whose statement it goes on (StatementOwnerOf)
    QString lotCode;
    Period month = NoStatementMonth();
    QString label;
    Money amount, tva;
};
struct OwnerItemFact
{
    QString ownerCode; // whose statement it goes on (StatementOwnerOf)
    QString lotCode;
    Period month = NoStatementMonth();
    QString label;
    Money amount;         // as stored
    bool receipt = false; // an item of receipts; a deduction otherwise
};
struct OwnerFacts
{
    QList<OwnerReceiptFact> receipts;
    QList<OwnerExpenseFact> expenses;
    QList<OwnerItemFact> items;
    QHash<QString, QString> lotAddresses; // lot code as stored -> its first address line
};
// The owner an entry goes to: the one it was entered for (`prop_num`), else
// the lot's owner now (an entry made before the owner was stored with it).
QString StatementOwnerOf(const QString& entryOwner, const QString& lotOwner);
// The facts of one owner only.
OwnerFacts FactsOfOwner(const OwnerFacts& facts, const QString& ownerCode);
// The facts of the months `from` to `to` only.
OwnerFacts FactsWithin(const OwnerFacts& facts, const Period& from, const Period& to);

// An expense or an item on the statement, with the amount it counts for:
// an expense is paid out (positive takes off), an item adds (negative takes off).
struct StatementDetail
{
    enum class Kind { Expense, Item };
    QString lotCode;
    Kind kind = Kind::Expense;
    Period month = NoStatementMonth();
    QString label;
    Money amount;
    friend bool operator==(const StatementDetail&, const StatementDetail&) = default;
};

struct StatementLot
{
    QString lotCode, address;
    Money rents, provisions, other; // other: lease duty and the receipts' miscellaneous sums
    Money fees, feesTva;            // taken by the agent
    Money expenses;                 // paid for the owner, TVA included
    Money items;                    // miscellaneous items as they count
    Money received() const { return rents + provisions + other; }
    Money net() const { return received() - fees - feesTva - expenses + items; }
    friend bool operator==(const StatementLot&, const StatementLot&) = default;
};

// The months' figures: one line per lot with an entry, by lot code; the
// details by lot, month and order read.
struct PeriodFigures
{
    QList<StatementLot> lots;
    QList<StatementDetail> details;
    StatementLot total() const; // every lot's figures added (no code)
    Money net() const { return total().net(); }
};
PeriodFigures ComputePeriodFigures(const OwnerFacts& facts, const AmountSigns& signs);

struct OwnerPayment
{
    qint64 key = -1;
    QString ownerCode;
    QDate date;
    Money amount;
    QString reference;
    qint64 statementKey = 0; // the printed statement it went on; 0: none yet
};

// A statement as stored once printed.
struct PrintedStatement
{
    qint64 key = -1;
    QString ownerCode, ownerName;
    Period from = NoStatementMonth(), to = NoStatementMonth();
    Money previousBalance, regularisation, net, paid, balance;
    QDate printed;
};

struct OwnerStatement
{
    qint64 key = -1; // stored: printed, never changed
    QString ownerCode, ownerName;
    Period from = NoStatementMonth(), to = NoStatementMonth();
    PeriodFigures figures;
    Money previousBalance;
    Money regularisation;
    QList<OwnerPayment> payments;
    std::optional<QDate> printed;

    Money net() const { return figures.net(); }
    Money paid() const;
    Money balance() const { return previousBalance + regularisation + net() - paid(); }
};

// What the months of the statements printed (`printed`, each with the net
// its months give now in `netsNow`, in the same order) give now, less what
// they gave when printed with their own regularisations.
Money RegularisationOf(const QList<PrintedStatement>& printed, const QList<Money>& netsNow);

// The statement of `ownerCode` for the months `from` to `to`, from every
// entry of the owner up to `to` (`facts`), the statements printed before and
// the payments: the months' figures, the balance of the last printed, what
// changed since in the months printed, the payments not yet stated.
OwnerStatement MakeOwnerStatement(const QString& ownerCode, const QString& ownerName,
                                  const Period& from, const Period& to, const OwnerFacts& facts,
                                  const QList<PrintedStatement>& printed,
                                  const QList<OwnerPayment>& payments, const AmountSigns& signs);

// The statement printed last (the highest key); none when there is none.
std::optional<PrintedStatement> LastPrinted(const QList<PrintedStatement>& printed);

// Why the months `from` to `to` make no new statement for an owner whose
// printed statements are `printed`, in French; empty when they do. The
// months run on from the last statement printed, without a gap or an overlap.
QString StatementPeriodRefusal(const Period& from, const Period& to,
                               const QList<PrintedStatement>& printed);
// The months proposed: from the month after the last statement printed (the
// month before `today` when there is none) to the month before `today`,
// or that first month when it is later.
std::pair<Period, Period> ProposedStatementPeriod(const QList<PrintedStatement>& printed,
                                                  const QDate& today);

// The payments that go on a statement ending with `to`: those of the owner
// not yet on a printed statement, dated up to the last day of `to`.
QList<OwnerPayment> PaymentsFor(const QList<OwnerPayment>& payments, const Period& to);

// A month typed "05/2025" or "5/2025", blanks around allowed; nothing for
// another text.
std::optional<Period> ReadStatementMonth(const QString& typed);

// Why a payment typed cannot be kept, in French; empty when it can.
QString PaymentRefusal(const QDate& date, const Money& amount);

} // namespace pv
