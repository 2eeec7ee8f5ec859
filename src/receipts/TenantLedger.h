#pragma once

// What a tenant owes, month by month: a plain function over what is stored
// (the journal lines, the rent history, the tenancy record and the payment
// notes of GESTION.MDB), read by receipts/LedgerReading.h. It feeds the
// arrears list, the choice between quittance and reçu, the reminders and the
// dashboard; it writes nothing.
//
// The rules:
// - Months: from the tenancy's entry month (or, without a readable one, the
//   first month of its rent history) to the month of the date, not after the
//   exit month; with them any month up to the date that holds a line of the
//   tenancy, so that no line is left out.
// - Called: the forecast lines ("A") of the month; for a month without any
//   (never generated), what the rent history calls then (the reader gives it).
//   Typed lines ("D", and payment lines without a receipt key) count as typed
//   in their month: `appel` called, `encaissement` received, paying that month
//   first (a sum given back, below zero, counts as called).
// - Payments: a receipt is the net of its payment lines (`encaissement` -
//   `appel`, over its original and cancellation lines), dated by the payment
//   date noted in GESTION.MDB, else the 1st of its period (the month of its
//   last line that received: the lines copy the receipt's period). A payment
//   dated after the date is not counted.
// - Setting (Code civil, art. 1342-10): payments in date order pay the oldest
//   months with something left; one said at entry to pay a month pays that
//   month first, then the oldest; one said to pay a month after the date waits
//   for it as a credit. What is left is a credit paying the next months called.
//   A month called below zero is a credit from its 1st day. A receipt whose net
//   is below zero (a cancellation whose payment lines are not there) paid
//   nothing and gives back nothing: it is counted in `ignoredCancellations`.
// - Due date: the 1st of the month (the program has no rent due day).
// All money in whole cents.

#include "store/Period.h"
#include "store/TenancyKey.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <compare>
#include <optional>

namespace pv {

// ---- What the ledger reads ----

enum class LedgerLineKind {
    Forecast, // "A"
    Payment,  // "P": a receipt's payment or cancellation line
    Typed,    // "D", and any other kind
};

// A row with a month is made with it: {.month = ..., .kind = ...}.
struct LedgerLine
{
    Period month; // annee, mois
    LedgerLineKind kind = LedgerLineKind::Typed;
    qint64 due = 0;        // appel, in cents
    qint64 received = 0;   // encaissement, in cents
    qint64 receiptKey = 0; // clerecette; 0 when none
    qint64 key = 0;        // cleunik: the order lines were written
};

// What GESTION.MDB notes of a receipt (table `paiements`).
struct PaymentNote
{
    std::optional<QDate> paidOn;
    std::optional<Period> paysMonth; // the month the user said it pays
};

struct TenantLedgerFacts
{
    TenancyKey tenancy;
    std::optional<Period> entry;          // of the tenancy record, when readable
    std::optional<Period> exit;           // none: not known ("9999/99") or no record
    std::optional<Period> firstRentMonth; // the first month of its rent history
    QList<LedgerLine> lines;              // every journal line of the tenancy
    // By month index: what the rent history calls in the months of
    // LedgerCallSpan that were never generated (no generation mark).
    QHash<int, qint64> rentHistoryCalls;
    QHash<qint64, PaymentNote> notes; // by receipt key
};

// The first and last month called from the tenancy and the rent history
// (the months of lines outside it are added by the ledger); none when empty.
struct LedgerSpan
{
    Period first, last;
};
std::optional<LedgerSpan> LedgerCallSpan(const TenantLedgerFacts& facts, const QDate& asOf);

// ---- What it gives ----

enum class CallSource {
    Forecast,    // the forecast lines of the month
    RentHistory, // never generated: the rent history's row acting then
    None,        // neither: only typed lines, if any
};

struct LedgerMonthRow
{
    Period month;
    QDate dueDate = {}; // the 1st of the month
    CallSource source = CallSource::None;
    qint64 called = 0;    // may be below zero (a sum credited by a typed line)
    qint64 received = 0;  // payments dated in this month; the first row also
                          // takes those before it, the last those after it
    qint64 paid = 0;      // set against this month
    qint64 remaining = 0; // called - paid, 0 for a month called below zero
    qint64 balance = 0;   // running: received - called up to this month
};

struct LedgerAllocation
{
    Period month;
    qint64 amount = 0;         // set against that month
    qint64 remainingAfter = 0; // what that month still owes once this payment is set
};

struct LedgerPayment
{
    enum class Source {
        Receipt,   // `key` is the receipt's cleunik
        TypedLine, // `key` is the journal line's cleunik
        Credit,    // a month called below zero; `key` 0
    };
    Period period; // the receipt's month (a typed line's month)
    Source source = Source::Receipt;
    qint64 key = 0;
    QDate date = {};
    bool noted = false; // `date` is the payment date of GESTION.MDB
    std::optional<Period> paysMonth = {};
    qint64 amount = 0;
    QList<LedgerAllocation> allocations = {}; // in the order set
    qint64 credited = 0;                      // left as a credit
};

// Remaining amounts by days past their due date.
struct LedgerAgeing
{
    qint64 upTo30 = 0, upTo60 = 0, upTo90 = 0, over90 = 0;
};

struct TenantLedger
{
    TenancyKey tenancy;
    QDate asOf;
    QList<LedgerMonthRow> months;    // in month order
    QList<LedgerPayment> payments;   // in the order they were set
    qint64 owed = 0;                 // sum of the months' remaining
    qint64 credit = 0;               // paid and set against nothing yet
    qint64 ignoredCancellations = 0; // receipts below zero, left out (see above)
    std::optional<Period> oldestUnpaid;
    LedgerAgeing ageing;

    // Received - called, as the account view counts it (credit above zero).
    qint64 balance() const { return credit - owed; }
    const LedgerPayment* receipt(qint64 receiptKey) const; // null when it paid nothing
    const LedgerMonthRow* month(const Period& month) const;
};

TenantLedger ComputeTenantLedger(const TenantLedgerFacts& facts, const QDate& asOf);

} // namespace pv
