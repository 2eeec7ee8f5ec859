/*
 * Works out which tenancies owe money on a date and which reminder level comes next, and records
 * the reminders sent. ReadArrears loads the ledgers and then the reminders, and passes both to
 * ArrearsLines, which computes without touching a file. For each ledger that owes, CurrentReminder
 * picks the last reminder about the present debt and ProposedReminderLevel turns it into a level.
 * RecordReminders is the writing side and compares reminders by the text of identityOf.
 */
#include "receipts/Arrears.h"

#include "receipts/LedgerReading.h"
#include "store/EntryDatabases.h"
#include "store/ManagementDatabase.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace pv {

namespace {

// Later by date, then by the order stored.
bool sentBefore(const ReminderSent& a, const ReminderSent& b)
{
    // The comparison is strict, so of two reminders equal in date and key the loops below keep the
    // one met first.
    return a.date != b.date ? a.date < b.date : a.key < b.key;
}

// What makes two records the same reminder, as one text.
QString identityOf(const ReminderSent& r)
{
    // The control character between the fields keeps code "A1" with name "2" apart from code "A"
    // with name "12". The key is left out, so that a stored row can match a reminder about to be
    // stored.
    return QStringLiteral("%1\x1f%2\x1f%3\x1f%4\x1f%5")
        .arg(r.tenancy.code, r.tenancy.name)
        .arg(r.level)
        .arg(r.date.toJulianDay())
        .arg(r.amount);
}

} // namespace

QString ReminderLevelName(int level)
{
    switch (level) {
    case kFriendlyReminder:
        return QStringLiteral("Rappel amiable");
    case kFormalNotice:
        return QStringLiteral("Mise en demeure");
    case kBailiffSummary:
        return QString::fromUtf8("Relevé pour l'huissier");
    default:
        return QString();
    }
}

QString ReminderLevelShortName(int level)
{
    return level == kBailiffSummary ? QString::fromUtf8("Relevé huissier")
                                    : ReminderLevelName(level);
}

int ProposedReminderLevel(const std::optional<ReminderSent>& last, const QDate& oldestDue,
                          const QDate& today)
{
    // A reminder sent on the due date itself counts; one from the day before starts again at the
    // friendly level.
    if (!last || !last->date.isValid() || last->date < oldestDue)
        return kFriendlyReminder;
    // Due on 1 March, friendly reminder on 20 March: on 3 April the debt is 33 days old but the
    // reminder only 14, so the level stays; on 4 April both tests pass and the formal notice is
    // proposed.
    const qint64 late = oldestDue.daysTo(today);
    const bool worked = last->date.daysTo(today) >= kDaysAfterReminder;
    if (last->level <= kFriendlyReminder)
        return late > kDaysBeforeFormalNotice && worked ? kFormalNotice : kFriendlyReminder;
    if (last->level == kFormalNotice)
        return late > kDaysBeforeBailiff && worked ? kBailiffSummary : kFormalNotice;
    return kBailiffSummary;
}

std::optional<ReminderSent> CurrentReminder(const QList<ReminderSent>& reminders,
                                            const QDate& oldestDue)
{
    std::optional<ReminderSent> last;
    // The whole list is scanned because its order is not relied on; reminders without a valid date
    // are passed over.
    for (const ReminderSent& r : reminders)
        if (r.date.isValid() && r.date >= oldestDue && (!last || sentBefore(*last, r)))
            last = r;
    return last;
}

QList<ArrearsLine> ArrearsLines(const QList<TenantLedger>& ledgers,
                                const QList<ReminderSent>& reminders, const QDate& asOf)
{
    // Grouped once, so that the loop over the ledgers need not search every reminder for each
    // tenancy.
    QHash<TenancyKey, QList<ReminderSent>> byTenancy;
    for (const ReminderSent& r : reminders)
        byTenancy[r.tenancy].append(r);
    QList<ArrearsLine> lines;
    for (const TenantLedger& ledger : ledgers) {
        // The second test is also what allows oldestUnpaid to be dereferenced below.
        if (ledger.owed <= 0 || !ledger.oldestUnpaid)
            continue;
        ArrearsLine line;
        line.tenancy = ledger.tenancy;
        line.owed = ledger.owed;
        line.oldestUnpaid = ledger.oldestUnpaid;
        // The month's own row gives the due date; without such a row the first day of the month
        // stands in.
        const LedgerMonthRow* oldest = ledger.month(*ledger.oldestUnpaid);
        line.oldestDue = oldest ? oldest->dueDate : ledger.oldestUnpaid->firstDay();
        // A due date after asOf would give a negative count, so it is held at 0.
        line.daysLate = int(std::max<qint64>(0, line.oldestDue.daysTo(asOf)));
        line.ageing = ledger.ageing;
        const QList<ReminderSent> sent = byTenancy.value(ledger.tenancy);
        // This search ignores which debt a reminder was about, unlike CurrentReminder below. A
        // line can therefore show an old formal notice and still propose a friendly reminder.
        for (const ReminderSent& r : sent)
            if (!line.lastReminder || sentBefore(*line.lastReminder, r))
                line.lastReminder = r;
        line.proposedLevel =
            ProposedReminderLevel(CurrentReminder(sent, line.oldestDue), line.oldestDue, asOf);
        lines.append(line);
    }
    return lines;
}

ArrearsTotals TotalsOf(const QList<ArrearsLine>& lines)
{
    ArrearsTotals t;
    for (const ArrearsLine& l : lines) {
        ++t.tenancies;
        t.owed += l.owed;
        t.ageing.upTo30 += l.ageing.upTo30;
        t.ageing.upTo60 += l.ageing.upTo60;
        t.ageing.upTo90 += l.ageing.upTo90;
        t.ageing.over90 += l.ageing.over90;
    }
    return t;
}

QString TenanciesText(int tenancies)
{
    return tenancies == 1 ? QStringLiteral("1 locataire")
                          : QStringLiteral("%1 locataires").arg(tenancies);
}

bool ReadArrears(const QDate& asOf, QList<ArrearsLine>* lines, QString* failure)
{
    QList<TenantLedger> ledgers;
    if (!ReadAllTenantLedgers(asOf, &ledgers, failure))
        return false;
    // Stays empty when GESTION.MDB does not exist, and each line then proposes the friendly
    // reminder. Another error on opening stops the reading, since it would otherwise pass for "no
    // reminder sent".
    QList<ReminderSent> reminders;
    DbError e;
    if (auto management = OpenManagementDatabase(&e)) {
        if (!ReadAllReminders(*management, &reminders, &e)) {
            if (failure)
                *failure = QString::fromUtf8("Les relances n'ont pas pu être lues (%1)")
                               .arg(DbErrorReason(e));
            return false;
        }
    } else if (e.number != DbErr::FileNotFound) {
        if (failure)
            *failure = kManagementFile + QStringLiteral(" : ") + DbErrorReason(e);
        return false;
    }
    *lines = ArrearsLines(ledgers, reminders, asOf);
    return true;
}

bool RecordReminders(Database& db, const QList<ReminderSent>& sent, int* added, QString* failure)
{
    const auto fail = [failure](const QString& why) {
        if (failure)
            *failure = QString::fromUtf8("Les relances n'ont pas pu être enregistrées : ") + why;
        return false;
    };
    // Set first, so that a failed call leaves 0 here; the real count is given only after the
    // commit.
    if (added)
        *added = 0;
    DbError e;
    Database::Transaction transaction(db);
    if (!transaction.isActive())
        return fail(WriteFailureReason(transaction.beginError()));
    // Read inside the transaction, so that the comparison and the inserts belong to the same unit
    // of work.
    QList<ReminderSent> stored;
    if (!ReadAllReminders(db, &stored, &e))
        return fail(WriteFailureReason(e));
    QSet<QString> known;
    for (const ReminderSent& r : stored)
        known.insert(identityOf(r));
    int written = 0;
    for (const ReminderSent& r : sent) {
        if (known.contains(identityOf(r)))
            continue;
        const RowOutcome outcome = RecordReminder(db, r);
        // A refusal brings its own message; other failures bring a database error that still has
        // to be put into words.
        if (outcome.status == RowOutcome::Status::Refused)
            return fail(outcome.message);
        if (outcome.status != RowOutcome::Status::Saved)
            return fail(WriteFailureReason(outcome.error));
        // Remembering what was just written is what catches a reminder that comes twice in `sent`.
        known.insert(identityOf(r));
        ++written;
    }
    if (!transaction.commit(&e))
        return fail(WriteFailureReason(e));
    if (added)
        *added = written;
    return true;
}

} // namespace pv
