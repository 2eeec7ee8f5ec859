/*
 * Decides which document each selected receipt gets, then prepares the print runs and the records
 * of what was printed. Planning reads the rows, drops those with no document, loads the notes,
 * earlier prints and tenancy ledgers, and asks the ledger of each remaining receipt whether its
 * month is settled. The resulting plan is the state the later steps share: the requests hand it to
 * both reports, and the records are drawn from it. Recording is a separate step that writes
 * through the database it is given.
 */
#include "receipts/ReceiptDocuments.h"

#include "browse/ReportFetch.h"
#include "receipts/LedgerReading.h"
#include "receipts/QuittanceReport.h"
#include "receipts/RecuReport.h"
#include "store/EntryDatabases.h"
#include "store/EntryKinds.h"
#include "store/ManagementDatabase.h"

#include <QSet>

#include <algorithm>
#include <map>

namespace pv {

namespace {

// Going through the first of the next month copes with every month length: for February 2024, 1
// March less a day gives the 29th.
QDate lastDay(const Period& p)
{
    return p.firstDay().addMonths(1).addDays(-1);
}

// A receipt of the print that gets a document.
struct Wanted
{
    qint64 key = 0;
    TenancyKey tenancy;
    Period period;
};

} // namespace

qint64 DocumentChoice::remaining() const
{
    qint64 sum = 0;
    for (const DocumentMonth& m : months)
        sum += m.remaining;
    return sum;
}

// Worked case: a month calls 80000 cents. The receipt paying 50000 leaves 30000, so it gets a
// reçu; the next one paying 30000 leaves 0, so it gets a quittance with paidBefore at 50000.
DocumentChoice ChooseReceiptDocument(const TenantLedger& ledger, qint64 receiptKey,
                                     const Period& period)
{
    DocumentChoice choice;
    const Period& own = period;
    const LedgerPayment* payment = ledger.receipt(receiptKey);
    // An ordered map, because the loop at the end copies it straight into choice.months, which
    // must be in month order.
    std::map<int, DocumentMonth> months; // by month index
    if (payment) {
        for (const LedgerAllocation& a : payment->allocations) {
            // An entry already there is kept, so several allocations to one month add up in
            // `paid`, while `remaining` takes the value after the last of them.
            auto it = months.try_emplace(a.month.index(), DocumentMonth{a.month, 0, 0}).first;
            it->second.paid += a.amount;
            it->second.remaining = a.remainingAfter;
        }
        choice.credited = payment->credited;
    }
    if (const LedgerMonthRow* row = ledger.month(own)) {
        choice.periodCalled = row->called;
        // Payments are summed in ledger order up to this receipt. It is recognised by address, so
        // ledger.receipt() must point into ledger.payments and not to a copy.
        for (const LedgerPayment& p : ledger.payments) {
            if (&p == payment)
                break;
            for (const LedgerAllocation& a : p.allocations)
                if (a.month == own)
                    choice.paidBefore += a.amount;
        }
        if (!payment)
            choice.paidBefore = 0; // nowhere in the order
    }
    if (!months.contains(own.index())) {
        // Its own month, which it did not pay: what that month owed once it
        // was set is what it owes now and what the payments set after paid.
        qint64 remaining = 0;
        if (const LedgerMonthRow* row = ledger.month(own)) {
            // Example: the month owes 0 now, but a later payment set 30000 on it. Adding that back
            // gives the 30000 still owed when this receipt was set, hence a reçu.
            remaining = row->remaining;
            bool after = false;
            for (const LedgerPayment& p : ledger.payments) {
                if (after)
                    for (const LedgerAllocation& a : p.allocations)
                        if (a.month == own)
                            remaining += a.amount;
                if (&p == payment)
                    after = true;
            }
            if (!payment)
                remaining = row->remaining; // nowhere in the order: as it stands
        }
        months.emplace(own.index(), DocumentMonth{period, 0, remaining});
    }
    // The map holds the months this receipt paid plus its own, so an older debt it did not touch
    // has no effect here. Months after its own are listed but cannot prevent a quittance.
    bool paidInFull = true;
    for (const auto& [index, month] : months) {
        choice.months.append(month);
        if (index <= own.index() && month.remaining > 0)
            paidInFull = false;
    }
    choice.kind = paidInFull ? ReceiptDocument::Quittance : ReceiptDocument::Recu;
    return choice;
}

const PlannedDocument* DocumentPlan::of(qint64 receiptKey) const
{
    const auto it = documents.constFind(receiptKey);
    // The pointer leads into the hash and holds only until `documents` is modified; null means the
    // receipt gets no document.
    return it == documents.cend() ? nullptr : &*it;
}

int DocumentPlan::count(ReceiptDocument kind) const
{
    return int(std::count_if(documents.cbegin(), documents.cend(),
                             [kind](const PlannedDocument& d) { return d.choice.kind == kind; }));
}

// The plan is reset first and its documents are inserted last, so after a failure it may hold
// counts but no documents.
bool PlanReceiptDocuments(const QString& formula, const QDate& today, DocumentPlan* plan,
                          QString* failure)
{
    *plan = DocumentPlan();
    ReportRows rows;
    QString error;
    if (!FetchReportRows(ReceiptsDatabase(), QuittanceReport().table, formula,
                         QuittanceReport().orderBy, &rows, &error)) {
        *failure = error;
        return false;
    }
    plan->rows = int(rows.size());
    QList<Wanted> wanted;
    for (const QVariantMap& row : std::as_const(rows)) {
        const QuittanceFacts facts = QuittanceFacts::of(row);
        const std::optional<Period> period = Period::of(facts.year, facts.month);
        // A year and month that form no period also leave the receipt out, since no ledger month
        // could be looked up for it.
        if (facts.gap() != QuittanceGap::None || !period) {
            ++plan->leftOut;
            continue;
        }
        wanted.append({row.value(QStringLiteral("cleunik")).toLongLong(),
                       TenancyKey::of(facts.lotCode, facts.tenant), *period});
    }
    rows.clear();
    // With nothing to document, success is returned before the ledger files are opened;
    // minmax_element below also relies on the list not being empty.
    if (wanted.isEmpty())
        return true;

    LedgerFiles files = OpenLedgerFiles();
    if (!files.receipts) {
        *failure = files.failure;
        return false;
    }
    Database* management = files.management.get();
    DbError e;
    // The rows come in report order, not key order, so the bounds have to be searched. Keys
    // between them may belong to receipts outside this print; lookups by key ignore those.
    const auto [first, last] =
        std::minmax_element(wanted.cbegin(), wanted.cend(),
                            [](const Wanted& a, const Wanted& b) { return a.key < b.key; });
    QHash<qint64, QList<PrintedDocument>> printed;
    QHash<qint64, ReceiptNote> notes;
    if (management && (!ReadPrintedDocuments(*management, first->key, last->key, &printed, &e) ||
                       !ReadReceiptNotes(*management, &notes, &e))) {
        *failure = kManagementFile + QStringLiteral(" : ") + DbErrorReason(e);
        return false;
    }

    // Far enough for every receipt to be set: its month called, its payment dated.
    QDate asOf = today;
    QSet<TenancyKey> tenancies;
    for (const Wanted& w : std::as_const(wanted)) {
        // Printed on 10 May 2025, a June 2025 receipt moves the date to 30 June, and a payment
        // noted on 3 July moves it to 3 July. One date serves all ledgers.
        asOf = std::max(asOf, lastDay(w.period));
        // A note counts only if its tenancy is still the receipt's; the payment date below follows
        // the same rule.
        if (const auto n = notes.constFind(w.key);
            n != notes.cend() && n->tenancy == w.tenancy && n->note.paidOn)
            asOf = std::max(asOf, *n->note.paidOn);
        tenancies.insert(w.tenancy);
    }

    QHash<TenancyKey, TenantLedger> ledgers;
    // A print for a single tenancy reads the facts of that one alone.
    if (tenancies.size() == 1) {
        const TenancyKey only = *tenancies.cbegin();
        TenantLedgerFacts facts;
        if (!ReadTenantLedgerFacts(*files.receipts, management, files.tenancyLines, only, asOf,
                                   &facts, &e)) {
            *failure = LedgerReadFailure(e);
            return false;
        }
        ledgers.insert(only, ComputeTenantLedger(facts, asOf));
    } else {
        // One pass over each table for all of them.
        QList<TenantLedgerFacts> all;
        if (!ReadAllLedgerFacts(*files.receipts, management, files.tenancyLines, asOf, &all, &e)) {
            *failure = LedgerReadFailure(e);
            return false;
        }
        for (const TenantLedgerFacts& facts : std::as_const(all))
            if (tenancies.contains(facts.tenancy))
                ledgers.insert(facts.tenancy, ComputeTenantLedger(facts, asOf));
    }

    for (const Wanted& w : std::as_const(wanted)) {
        PlannedDocument d;
        d.receiptKey = w.key;
        // A tenancy without facts yields an empty ledger. This local copy must outlive the pointer
        // taken from it below.
        const TenantLedger ledger = ledgers.value(w.tenancy);
        d.choice = ChooseReceiptDocument(ledger, w.key, w.period);
        if (const LedgerPayment* p = ledger.receipt(w.key); p && p->noted)
            d.paidOn = p->date;
        else if (const auto n = notes.constFind(w.key);
                 n != notes.cend() && n->tenancy == w.tenancy && n->note.paidOn)
            d.paidOn = n->note.paidOn;
        d.issued = today;
        // A stored date that is not valid leaves today as the date borne, but the receipt still
        // counts as a reprint.
        if (const auto before = printed.constFind(w.key);
            before != printed.cend() && !before->isEmpty()) {
            // Never changed: the kind and the date it had.
            d.reprint = true;
            d.choice.kind = before->first().kind;
            if (before->first().date.isValid())
                d.issued = before->first().date;
        }
        plan->documents.insert(w.key, d);
    }
    return true;
}

QList<ReportRequest> ReceiptDocumentRequests(const ReportRequest& quittances,
                                             std::shared_ptr<const DocumentPlan> plan)
{
    QList<ReportRequest> runs;
    // Left-out receipts alone are enough to start the quittance run, because its notice is what
    // reports them.
    if (plan->leftOut > 0 || plan->count(ReceiptDocument::Quittance) > 0) {
        ReportRequest q = quittances;
        q.report = QuittanceReport(plan);
        runs.append(q);
    }
    if (plan->count(ReceiptDocument::Recu) > 0) {
        ReportRequest r = quittances;
        r.report = RecuReport(plan);
        runs.append(r);
    }
    return runs;
}

QList<PrintedDocument> DocumentsToRecord(const DocumentPlan& plan, ReceiptDocument kind,
                                         const QDate& printed)
{
    QList<PrintedDocument> documents;
    for (const PlannedDocument& d : plan.documents) {
        // Reprints are skipped so that the first record, which fixes their kind and date, stays
        // the only one added.
        if (d.reprint || d.choice.kind != kind)
            continue;
        PrintedDocument p;
        p.receiptKey = d.receiptKey;
        p.kind = kind;
        for (const DocumentMonth& m : d.choice.months)
            p.months.append(m.month);
        p.date = printed;
        documents.append(p);
    }
    // A QHash iterates in no defined order; sorting by key makes the order of writing predictable.
    std::sort(documents.begin(), documents.end(),
              [](const PrintedDocument& a, const PrintedDocument& b) {
                  return a.receiptKey < b.receiptKey;
              });
    return documents;
}

RowOutcome RecordPrintedDocuments(Database& db, const QList<PrintedDocument>& documents)
{
    Database::Transaction transaction(db);
    if (!transaction.isActive())
        return RowOutcome::failed(transaction.beginError());
    // An empty list still commits and returns Saved with key -1; otherwise the key is that of the
    // last document stored.
    qint64 last = -1;
    for (const PrintedDocument& d : documents) {
        const RowOutcome stored = RecordPrintedDocument(db, d);
        if (stored.status != RowOutcome::Status::Saved)
            return stored; // the transaction rolls back what was stored before
        last = stored.key;
    }
    DbError error;
    if (!transaction.commit(&error))
        return RowOutcome::failed(error);
    return RowOutcome::saved(last);
}

} // namespace pv
