#pragma once

// Who owes what on a date, and which reminder letter comes next: plain
// functions over the ledgers (receipts/TenantLedger.h) and the reminders
// recorded in GESTION.MDB (receipts/LedgerRecords.h).
//
// - A tenancy is in arrears when its ledger has something left (`owed` above
//   0). Its age is the days from the due date of its oldest unpaid month (the
//   1st) to the date; the ledger's ageing splits what is left in four groups.
// - The reminders go up one level at a time: a friendly reminder, then a
//   formal notice sent by registered post, then the summary of the account
//   for the bailiff who serves the payment order (ProposedReminderLevel says
//   when). A reminder sent before the oldest unpaid month fell due was about
//   a debt paid since and does not count.
// - A letter printed again (same tenancy, level, day and amount) is the same
//   reminder: it is recorded once.
// All money in whole cents.

#include "receipts/LedgerRecords.h"
#include "receipts/TenantLedger.h"
#include "store/Database.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace pv {

// The levels, as `relances.niveau` stores them.
inline constexpr int kFriendlyReminder = 1;
inline constexpr int kFormalNotice = 2;
inline constexpr int kBailiffSummary = 3;

// "Rappel amiable", "Mise en demeure", "Relevé pour l'huissier"; empty for
// another number.
QString ReminderLevelName(int level);
// The same where room is short (the list's columns): "Rappel amiable",
// "Mise en demeure", "Relevé huissier".
QString ReminderLevelShortName(int level);

// Days past the oldest unpaid month's due date before the next level is
// proposed, and the days a reminder is given to work before another level.
inline constexpr int kDaysBeforeFormalNotice = 30;
inline constexpr int kDaysBeforeBailiff = 60;
inline constexpr int kDaysAfterReminder = 15;

// The level proposed for a tenancy whose oldest unpaid month fell due on
// `oldestDue`, `last` the last reminder sent (by date): none, or one sent
// before `oldestDue`, gives a friendly reminder; after a friendly reminder,
// the formal notice once the debt is more than 30 days old and the reminder
// 15 days old; after a formal notice, the bailiff's summary once the debt is
// more than 60 days old and the notice 15 days old; otherwise the level of
// the last one again. After the summary, the summary.
int ProposedReminderLevel(const std::optional<ReminderSent>& last, const QDate& oldestDue,
                          const QDate& today);

// The last of `reminders` (by date, then as stored) that counts for a debt
// whose oldest month fell due on `oldestDue`; none when there is none.
std::optional<ReminderSent> CurrentReminder(const QList<ReminderSent>& reminders,
                                            const QDate& oldestDue);

// One tenancy in arrears.
struct ArrearsLine
{
    TenancyKey tenancy;
    qint64 owed = 0;
    std::optional<Period> oldestUnpaid; // set on every line of ArrearsLines
    QDate oldestDue;                    // its due date
    int daysLate = 0;                   // from oldestDue to the date
    LedgerAgeing ageing;
    std::optional<ReminderSent> lastReminder; // the last sent, whatever its debt
    int proposedLevel = kFriendlyReminder;
};

// The tenancies of `ledgers` (computed on `asOf`) that owe something, in
// the ledgers' order; `reminders` are every reminder recorded, in any order.
QList<ArrearsLine> ArrearsLines(const QList<TenantLedger>& ledgers,
                                const QList<ReminderSent>& reminders, const QDate& asOf);

struct ArrearsTotals
{
    int tenancies = 0;
    qint64 owed = 0;
    LedgerAgeing ageing;
};
ArrearsTotals TotalsOf(const QList<ArrearsLine>& lines);
// "1 locataire", "3 locataires".
QString TenanciesText(int tenancies);

// The arrears on `asOf` from the data directory: every ledger in one pass
// and the reminders of GESTION.MDB (none without the file). False with the
// French reason when a file cannot be read.
bool ReadArrears(const QDate& asOf, QList<ArrearsLine>* lines, QString* failure);

// Records the reminders `sent` by one action in one transaction of `db`
// (GESTION.MDB); a reminder recorded already, or twice in `sent`, is
// recorded once. `added` gets the rows written. False with the French reason,
// and nothing written, when one is refused or the file cannot be written.
bool RecordReminders(Database& db, const QList<ReminderSent>& sent, int* added, QString* failure);

} // namespace pv
