/*
 * Works out a tenancy's ledger from the facts handed to it, keeping no state between calls.
 * ComputeTenantLedger adds up the lines in one slot per month, nets each receipt, builds the month
 * rows, then sorts the payments and sets them through an Allocator that writes into those same
 * rows. This order is needed: the rows must be complete before the first payment is set, and what
 * is owed and its age are read from what the setting leaves. LedgerCallSpan bounds the months due
 * without any line; receipt() and month() search the finished ledger.
 */
#include "receipts/TenantLedger.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace pv {

// Entry 03/2024 and exit 05/2024 seen from a date in 07/2024 give 03 to 05; seen from 04/2024 they
// give 03 to 04. An entry after the date, or an exit before the entry, gives no span.
std::optional<LedgerSpan> LedgerCallSpan(const TenantLedgerFacts& facts, const QDate& asOf)
{
    const std::optional<Period> start = facts.entry ? facts.entry : facts.firstRentMonth;
    std::optional<Period> last = Period::of(asOf);
    if (!start || !last)
        return std::nullopt;
    if (facts.exit && *facts.exit < *last)
        last = *facts.exit;
    if (*last < *start)
        return std::nullopt;
    return LedgerSpan{*start, *last};
}

// The source is tested with the key because a typed line's key is a journal line number and may
// equal a receipt's. The pointer leads into `payments`, so it lasts only as long as that list is
// unchanged. A receipt dated after `asOf` is not found either.
const LedgerPayment* TenantLedger::receipt(qint64 receiptKey) const
{
    for (const LedgerPayment& p : payments)
        if (p.source == LedgerPayment::Source::Receipt && p.key == receiptKey)
            return &p;
    return nullptr;
}

// The search by halves relies on `months` being in ascending order, as ComputeTenantLedger appends
// them. Null for a month that has no row.
const LedgerMonthRow* TenantLedger::month(const Period& m) const
{
    const auto it =
        std::lower_bound(months.cbegin(), months.cend(), m,
                         [](const LedgerMonthRow& r, const Period& x) { return r.month < x; });
    return it != months.cend() && it->month == m ? &*it : nullptr;
}

namespace {

struct MonthSums
{
    // A slot exists for each month between the first and the last; one that is neither in the span
    // nor holds a line stays false and gets no row.
    bool present = false;
    qint64 forecast = 0;
    bool hasForecast = false;
    qint64 typed = 0; // typed lines' appel, and the sums they gave back
};

// A receipt's lines of this tenancy.
struct ReceiptSums
{
    qint64 net = 0;
    std::optional<Period> period; // set by its first line
    qint64 periodLine = -1;       // the line that gave the period
    bool paying = false;          // the period comes from a line that received
};

// Settles payments of the same date: on 1 March, a credit is set first, then a typed line, then a
// receipt without a noted date whose period is March.
int rank(LedgerPayment::Source s)
{
    switch (s) {
    case LedgerPayment::Source::Credit:
        return 0;
    case LedgerPayment::Source::TypedLine:
        return 1;
    case LedgerPayment::Source::Receipt:
        break;
    }
    return 2;
}

// The months and where each stands while payments are set.
class Allocator
{
public:
    // The rows must be complete and in month order beforehand: find() searches them by halves and
    // m_oldest advances along them.
    explicit Allocator(QList<LedgerMonthRow>& rows) : m_rows(rows) {}

    int find(const Period& m) const
    {
        const auto it =
            std::lower_bound(m_rows.cbegin(), m_rows.cend(), m,
                             [](const LedgerMonthRow& r, const Period& x) { return r.month < x; });
        return it != m_rows.cend() && it->month == m ? int(it - m_rows.cbegin()) : -1;
    }

    // Pays month `i` as far as `amount` goes; returns what is left.
    qint64 pay(int i, qint64 amount, LedgerPayment& p)
    {
        LedgerMonthRow& r = m_rows[i];
        const qint64 part = std::min(amount, r.remaining);
        // A month already paid, or called below zero, takes nothing and leaves no empty
        // allocation. Otherwise 500 against 300 remaining sets 300 and returns 200.
        if (part <= 0)
            return amount;
        r.paid += part;
        r.remaining -= part;
        p.allocations.append({r.month, part, r.remaining});
        return amount - part;
    }

    // m_oldest is kept from one payment to the next, so the months are walked once for all
    // payments. A month filled ahead of its turn by pay() is passed over when reached. What is
    // returned above zero found no month left to pay.
    qint64 payOldest(qint64 amount, LedgerPayment& p)
    {
        while (amount > 0 && m_oldest < m_rows.size()) {
            if (m_rows[m_oldest].remaining <= 0) {
                ++m_oldest; // months only fill up: one that is paid stays paid
                continue;
            }
            amount = pay(m_oldest, amount, p);
        }
        return amount;
    }

private:
    QList<LedgerMonthRow>& m_rows;
    qsizetype m_oldest = 0;
};

} // namespace

TenantLedger ComputeTenantLedger(const TenantLedgerFacts& facts, const QDate& asOf)
{
    TenantLedger ledger;
    ledger.tenancy = facts.tenancy;
    ledger.asOf = asOf;
    const std::optional<Period> asOfMonth = Period::of(asOf);
    if (!asOfMonth)
        return ledger; // no date, no month due
    const Period lastMonth = *asOfMonth;

    // The months: the span called and those of the lines up to the date.
    const std::optional<LedgerSpan> span = LedgerCallSpan(facts, asOf);
    // With neither a span nor a line up to the date, low stays above high and the table below is
    // empty.
    int low = span ? span->first.index() : INT_MAX;
    int high = span ? span->last.index() : INT_MIN;
    for (const LedgerLine& l : facts.lines)
        if (l.month <= lastMonth) {
            low = std::min(low, l.month.index());
            high = std::max(high, l.month.index());
        }
    std::vector<MonthSums> sums(low <= high ? size_t(high - low + 1) : 0);
    if (span)
        for (int i = span->first.index(); i <= span->last.index(); ++i)
            sums[size_t(i - low)].present = true;

    // What each month calls; each receipt's lines, gathered by key.
    std::vector<std::pair<qint64, const LedgerLine*>> receiptLines;
    std::vector<LedgerPayment> payments;
    for (const LedgerLine& l : facts.lines) {
        if (l.month <= lastMonth)
            sums[size_t(l.month.index() - low)].present = true;
        // A payment line without a receipt key counts as a typed line.
        if (l.kind == LedgerLineKind::Payment && l.receiptKey != 0) {
            // Kept even when its month is after the date: the receipt may have been paid earlier,
            // and its net needs all its lines.
            receiptLines.emplace_back(l.receiptKey, &l);
            continue;
        }
        if (!(l.month <= lastMonth))
            continue;
        MonthSums& m = sums[size_t(l.month.index() - low)];
        if (l.kind == LedgerLineKind::Forecast) {
            m.forecast += l.due;
            m.hasForecast = true;
        } else {
            m.typed += l.due;
        }
        // Forecast lines pass here too, so a sum received on one pays its month like a typed line.
        // A typed line with 100 due and -30 received calls 130.
        if (l.received < 0) {
            m.typed -= l.received;
        } else if (l.received > 0) {
            payments.push_back({.period = l.month,
                                .source = LedgerPayment::Source::TypedLine,
                                .key = l.key,
                                .date = l.month.firstDay(),
                                .paysMonth = l.month,
                                .amount = l.received});
        }
    }

    // Brings the lines of one receipt side by side, which the loop below needs to net them in one
    // pass.
    std::stable_sort(receiptLines.begin(), receiptLines.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < receiptLines.size();) {
        const qint64 key = receiptLines[i].first;
        ReceiptSums r;
        for (; i < receiptLines.size() && receiptLines[i].first == key; ++i) {
            const LedgerLine& l = *receiptLines[i].second;
            r.net += l.received - l.due;
            // A line that received outranks one that did not, whatever their keys; between two
            // alike the higher key wins. Key 10 (received, March), 11 (nothing, May) and 12
            // (received, April) give April.
            const bool paying = l.received > 0;
            // The receipt's period: its last line that received (its current lines).
            if (!r.period || (paying && !r.paying) ||
                (paying == r.paying && l.key > r.periodLine)) {
                r.period = l.month;
                r.periodLine = l.key;
                r.paying = paying;
            }
        }
        if (r.net < 0) {
            ledger.ignoredCancellations -= r.net;
            continue;
        }
        if (r.net == 0)
            continue;
        LedgerPayment p{.period = *r.period, .key = key, .date = r.period->firstDay()};
        if (const auto note = facts.notes.constFind(key); note != facts.notes.cend()) {
            if (note->paidOn) {
                p.date = *note->paidOn;
                p.noted = true;
            }
            p.paysMonth = note->paysMonth;
        }
        p.amount = r.net;
        // Tested after the note is applied: a receipt for next month noted as paid today counts
        // now, while without a note it is dated the 1st of next month and left out.
        if (p.date <= asOf)
            payments.push_back(p);
    }

    // The month rows.
    ledger.months.reserve(qsizetype(sums.size()));
    for (size_t i = 0; i < sums.size(); ++i) {
        const MonthSums& m = sums[i];
        if (!m.present)
            continue;
        const int index = low + int(i);
        const Period month = *Period::fromIndex(index); // between two months' indexes
        LedgerMonthRow row{.month = month, .dueDate = month.firstDay()};
        qint64 called = m.typed;
        // The test is on the presence of a forecast line, not its amount: a month generated at
        // zero does not fall back on the rent history.
        if (m.hasForecast) {
            row.source = CallSource::Forecast;
            called += m.forecast;
        } else if (const auto h = facts.rentHistoryCalls.constFind(index);
                   h != facts.rentHistoryCalls.cend()) {
            row.source = CallSource::RentHistory;
            called += *h;
        }
        row.called = called;
        row.remaining = std::max<qint64>(called, 0);
        // A month called at -20 owes nothing and becomes a payment of 20. It names no month to
        // pay, so it goes to the oldest unpaid one.
        if (called < 0) {
            payments.push_back({.period = row.month,
                                .source = LedgerPayment::Source::Credit,
                                .date = row.dueDate,
                                .amount = -called});
        }
        ledger.months.append(row);
    }

    std::stable_sort(payments.begin(), payments.end(),
                     [](const LedgerPayment& a, const LedgerPayment& b) {
                         if (a.date != b.date)
                             return a.date < b.date;
                         if (rank(a.source) != rank(b.source))
                             return rank(a.source) < rank(b.source);
                         return a.key < b.key;
                     });

    Allocator months(ledger.months);
    for (LedgerPayment& p : payments) {
        qint64 left = p.amount;
        bool waits = false; // said to pay a month not called yet
        if (p.paysMonth) {
            // A named month without a row is either still to come, and the whole payment waits, or
            // past, and the payment goes to the oldest months. With 300 left on the named month, a
            // payment of 800 sets 300 there and 500 on the oldest.
            if (const int i = months.find(*p.paysMonth); i >= 0)
                left = months.pay(i, left, p);
            else
                waits = lastMonth < *p.paysMonth;
        }
        p.credited = waits ? left : months.payOldest(left, p);
        ledger.credit += p.credited;
    }

    // Running balance: each payment counted in the row of its date's month.
    std::vector<qint64> received(size_t(ledger.months.size()), 0);
    // A credit is already in its month's `called` as a negative sum; counting it as received would
    // count it twice.
    for (const LedgerPayment& p : payments) {
        if (p.source == LedgerPayment::Source::Credit || ledger.months.isEmpty())
            continue;
        // The row of the date's month: the last due on or before it.
        const auto it =
            std::upper_bound(ledger.months.cbegin(), ledger.months.cend(), p.date,
                             [](const QDate& d, const LedgerMonthRow& r) { return d < r.dueDate; });
        // With rows for January, February and April, a payment of 10 March goes to February. One
        // dated before the first row goes to that row, so the last balance equals credit less
        // owed.
        const qsizetype row = it == ledger.months.cbegin() ? 0 : it - ledger.months.cbegin() - 1;
        received[size_t(row)] += p.amount;
    }
    qint64 balance = 0;
    for (qsizetype i = 0; i < ledger.months.size(); ++i) {
        LedgerMonthRow& r = ledger.months[i];
        r.received = received[size_t(i)];
        balance += r.received - r.called;
        r.balance = balance;
        if (r.remaining <= 0)
            continue;
        ledger.owed += r.remaining;
        if (!ledger.oldestUnpaid)
            ledger.oldestUnpaid = r.month;
        // Not below zero, since no row is later than the date's month. Due on 1 March: 31 March is
        // 30 days and falls in upTo30, 1 April is 31 and falls in upTo60.
        const qint64 days = r.dueDate.daysTo(asOf);
        qint64& bucket = days <= 30   ? ledger.ageing.upTo30
                         : days <= 60 ? ledger.ageing.upTo60
                         : days <= 90 ? ledger.ageing.upTo90
                                      : ledger.ageing.over90;
        bucket += r.remaining;
    }
    ledger.payments = QList<LedgerPayment>(payments.begin(), payments.end());
    return ledger;
}

} // namespace pv
