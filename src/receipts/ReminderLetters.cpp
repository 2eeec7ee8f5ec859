/*
 * Gathers the content of reminder letters. ReadReminderLetters loads the ledgers, the reminders
 * and the reference files, then has MakeReminderLetter combine them for each choice. The finished
 * letter answers the rest from its own ledger: whether it can be printed, which months and
 * payments it cites, and what to record once printed. The oldest unpaid month is the pivot
 * throughout, since it bounds the months, the payments and the earlier reminders.
 */
#include "receipts/ReminderLetters.h"

#include "receipts/LedgerReading.h"
#include "store/EntryDatabases.h"

#include <QHash>

#include <algorithm>

namespace pv {

namespace {

QStringList nonBlank(const QStringList& texts)
{
    QStringList lines;
    for (const QString& t : texts)
        if (!t.trimmed().isEmpty())
            lines.append(t.trimmed());
    return lines;
}

// The day the debt began: the due date of the oldest unpaid month, or the 1st of that month when
// the ledger has no row for it. The date is invalid when nothing is unpaid, which callers must
// test.
QDate oldestDue(const TenantLedger& ledger)
{
    if (!ledger.oldestUnpaid)
        return QDate();
    const LedgerMonthRow* row = ledger.month(*ledger.oldestUnpaid);
    return row ? row->dueDate : ledger.oldestUnpaid->firstDay();
}

} // namespace

LetterGap ReminderLetter::gap() const
{
    // Tested before the landlord, so a settled tenancy is reported as owing nothing even when its
    // lot has no owner.
    if (ledger.owed <= 0 || !ledger.oldestUnpaid)
        return LetterGap::NothingOwed;
    if (landlord.isEmpty())
        return LetterGap::NoLandlord;
    return LetterGap::None;
}

ReminderSent ReminderLetter::reminder() const
{
    ReminderSent r;
    r.tenancy = ledger.tenancy;
    r.level = level;
    r.date = date;
    r.amount = ledger.owed;
    return r;
}

QList<LedgerMonthRow> ReminderLetter::months(bool unpaidOnly) const
{
    QList<LedgerMonthRow> rows;
    if (!ledger.oldestUnpaid)
        return rows;
    for (const LedgerMonthRow& m : ledger.months)
        if (m.month >= *ledger.oldestUnpaid && (!unpaidOnly || m.remaining > 0))
            rows.append(m);
    return rows;
}

QList<LedgerPayment> ReminderLetter::paymentsSince() const
{
    QList<LedgerPayment> payments;
    if (!ledger.oldestUnpaid)
        return payments;
    const QDate from = ledger.oldestUnpaid->firstDay();
    // Uses of credit and zero amounts are left out; negative amounts stay.
    for (const LedgerPayment& p : ledger.payments)
        if (p.source != LedgerPayment::Source::Credit && p.date >= from && p.amount != 0)
            payments.append(p);
    // A stable sort keeps payments of the same day in ledger order.
    std::stable_sort(
        payments.begin(), payments.end(),
        [](const LedgerPayment& a, const LedgerPayment& b) { return a.date < b.date; });
    return payments;
}

ReminderLetter MakeReminderLetter(const TenantLedger& ledger, int level, const QDate& date,
                                  const QList<ReminderSent>& reminders,
                                  const ReferenceSnapshot& references)
{
    ReminderLetter letter;
    letter.date = date;
    letter.ledger = ledger;
    const QDate due = oldestDue(ledger);
    if (due.isValid()) {
        // Keeps the reminders from the due date up to the day before the letter. With a debt due
        // on 5 March and a letter of 20 April, one sent on 5 March is cited, one of 20 April is
        // not.
        for (const ReminderSent& r : reminders)
            if (r.date.isValid() && r.date >= due && r.date < date)
                letter.earlier.append(r);
        std::stable_sort(letter.earlier.begin(), letter.earlier.end(),
                         [](const ReminderSent& a, const ReminderSent& b) {
                             return a.date != b.date ? a.date < b.date : a.key < b.key;
                         });
    }
    // Any level outside the known range, 0 included, falls back to the proposal, which is worked
    // out from the full reminder list and not from the filtered one above.
    letter.level = level >= kFriendlyReminder && level <= kBailiffSummary
                       ? level
                       : ProposedReminderLevel(CurrentReminder(reminders, due), due, date);
    // An unknown lot or owner leaves these fields empty, and gap() then reports the missing
    // landlord if something is owed.
    const LotLookup lot = references.lot(ledger.tenancy.code);
    if (lot.found) {
        letter.lotAddress = nonBlank({lot.address, lot.complement, lot.town});
        const OwnerLookup owner = references.owner(lot.ownerCode);
        if (owner.found) {
            letter.landlord = owner.name.trimmed();
            letter.landlordAddress = nonBlank({owner.address, owner.complement, owner.town});
        }
    }
    return letter;
}

bool ReadReminderLetters(const QList<ReminderChoice>& choices, const QDate& date,
                         Database& management, QList<ReminderLetter>* letters, QString* failure)
{
    // Letters are appended only after every read has succeeded, so a failure leaves the list
    // empty.
    letters->clear();
    if (choices.isEmpty())
        return true;
    QHash<TenancyKey, TenantLedger> ledgers;
    if (choices.size() == 1) {
        TenantLedger ledger;
        if (!ReadTenantLedger(choices.first().tenancy, date, &ledger, failure))
            return false;
        // Set before the insert so that the lookup by the choice's tenancy finds this ledger.
        ledger.tenancy = choices.first().tenancy;
        ledgers.insert(ledger.tenancy, ledger);
    } else {
        QList<TenantLedger> all;
        if (!ReadAllTenantLedgers(date, &all, failure))
            return false;
        for (const TenantLedger& l : all)
            ledgers.insert(l.tenancy, l);
    }
    QList<ReminderSent> reminders;
    DbError e;
    if (!ReadAllReminders(management, &reminders, &e)) {
        if (failure)
            *failure =
                QString::fromUtf8("Les relances n'ont pas pu être lues (%1)").arg(DbErrorReason(e));
        return false;
    }
    QHash<TenancyKey, QList<ReminderSent>> sent;
    for (const ReminderSent& r : reminders)
        sent[r.tenancy].append(r);
    const ReferenceSnapshot references;
    for (const ReminderChoice& c : choices) {
        TenantLedger ledger = ledgers.value(c.tenancy);
        ledger.tenancy = c.tenancy; // a tenancy without lines owes nothing
        ledger.asOf = date;
        letters->append(
            MakeReminderLetter(ledger, c.level, date, sent.value(c.tenancy), references));
    }
    return true;
}

} // namespace pv
