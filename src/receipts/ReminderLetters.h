#pragma once

// What a reminder letter says, gathered before it is laid out
// (receipts/ArrearsReports.h): the tenancy's ledger on the letter's date, the
// landlord (the lot's owner, as the quittance names him), the lot's address
// where the tenant lives, and the reminders already sent for this debt.

#include "receipts/Arrears.h"
#include "store/ReferenceLookups.h"

#include <QMetaType>
#include <QStringList>

namespace pv {

// Why a letter is not printed.
enum class LetterGap {
    None,
    NothingOwed, // paid since the list was read
    NoLandlord,  // the lot has no owner with a name
};

struct ReminderLetter
{
    int level = kFriendlyReminder;
    QDate date;
    TenantLedger ledger; // computed on `date`
    QString landlord;    // trimmed; empty when the lot has no named owner
    QStringList landlordAddress;
    QStringList lotAddress;      // trimmed lines, blank ones left out
    QList<ReminderSent> earlier; // sent for this debt before `date`, by date (a letter
                                 // printed again that day does not cite itself)

    LetterGap gap() const;
    // What printing it records.
    ReminderSent reminder() const;
    // The ledger's months from the oldest unpaid one on (all of them for the
    // bailiff's summary); those with something left only when `unpaidOnly`.
    QList<LedgerMonthRow> months(bool unpaidOnly) const;
    // The payments dated from the 1st of the oldest unpaid month on.
    QList<LedgerPayment> paymentsSince() const;
};

// The letter of `level` (0: the level proposed) for `ledger`, `reminders`
// those of its tenancy; landlord and lot from `references`.
ReminderLetter MakeReminderLetter(const TenantLedger& ledger, int level, const QDate& date,
                                  const QList<ReminderSent>& reminders,
                                  const ReferenceSnapshot& references);

// A letter to write: its tenancy and level (0: the level proposed).
struct ReminderChoice
{
    TenancyKey tenancy;
    int level = 0;
};

// The letters of `choices` on `date`, in their order: the ledgers read from
// the data directory (one tenancy alone, or every one in one pass), the
// reminders from `management` (GESTION.MDB), the reference files once. False
// with the French reason when a file cannot be read.
bool ReadReminderLetters(const QList<ReminderChoice>& choices, const QDate& date,
                         Database& management, QList<ReminderLetter>* letters, QString* failure);

} // namespace pv

Q_DECLARE_METATYPE(pv::ReminderLetter)
