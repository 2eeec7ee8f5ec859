/*
 * Applies the revisions the user ticked, writing the new rents into the rent history and a record
 * of each revision in one transaction over two databases. ApplyRevisions reads the facts afresh
 * and plans again, sorts the ticked tenancies into lines to write and skipped ones with a reason,
 * then writes line by line and commits at the end. An error on the way ends the whole run through
 * failure(), which empties the lists of work done, while a tenancy that merely no longer qualifies
 * is skipped and the rest go on. RevisionApplyMessage turns the outcome into the text for the
 * user.
 */
#include "revision/RevisionApply.h"

#include "base/Money.h"
#include "receipts/RentHistory.h"
#include "store/EntryDatabases.h"
#include "store/EntryKinds.h"

namespace pv {

namespace {

// Works on its own copy of the outcome and clears what was counted so far, because lines handled
// before the error are not committed either. The plan and the skipped list stay.
RevisionApplyOutcome failure(RevisionApplyOutcome outcome, const QString& why)
{
    outcome.ok = false;
    outcome.made.clear();
    outcome.rentRows = 0;
    outcome.message = QString::fromUtf8("Les révisions n'ont pas été appliquées : %1. Rien n'a "
                                        "été enregistré.")
                          .arg(why);
    return outcome;
}

QString who(const TenancyKey& key)
{
    return QString::fromUtf8("%1 (lot %2)").arg(key.name, key.code);
}

// An amount as a cell of the rent history is typed: "620,93".
QString amountText(const std::optional<Money>& amount)
{
    const qint64 cents = amount ? amount->cents() : 0;
    // The sign is split off first because -5 / 100 is 0 and would lose it: -5 cents gives "-0,05".
    // A missing amount is written "0,00".
    const qint64 a = cents < 0 ? -cents : cents;
    return QStringLiteral("%1%2,%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

// Whether `revisions` holds the tenancy's revision of `year`. The engine
// compares texts without regard to case: the keys are compared here exactly.
bool alreadyMade(Database& db, const TenancyKey& key, int year, bool* made, DbError* error)
{
    *made = false;
    // The return value tells whether the query ran, and `made` holds the answer, so it means
    // something only on true. Once set it stays set, even if a later row differs in case.
    return db.scan(
        QStringLiteral("SELECT code, nomlocat FROM revisions WHERE code = ? AND nomlocat = ? AND "
                       "annee = ?"),
        {key.code, key.name, year},
        [&](const ScanRow& row) {
            *made = *made || TenancyKey::of(row.text(0), row.text(1)) == key;
            return true;
        },
        error);
}

bool addRecord(Database& db, const RevisionRecord& record, DbError* error)
{
    auto rs = db.openTable(QStringLiteral("revisions"), error);
    if (!rs || !rs->addNew(error))
        return false;
    const QStringList fields = RevisionRecordFields();
    const QVariantList values = RevisionRecordValues(record);
    // Names and values are paired by position, so RevisionRecordFields and RevisionRecordValues
    // must keep the same order and length.
    for (int i = 0; i < fields.size(); ++i)
        if (!rs->setValue(fields[i], values[i], error)) {
            rs->cancelUpdate();
            return false;
        }
    if (!rs->update(error)) {
        rs->cancelUpdate();
        return false;
    }
    return true;
}

} // namespace

RevisionApplyOutcome ApplyRevisions(const QList<TenancyKey>& ticked, const Period& month,
                                    const FeeSettings& fees, const QDateTime& now)
{
    RevisionApplyOutcome outcome;
    RevisionFacts facts;
    QString reason;
    if (!ReadRevisionFacts(&facts, &reason))
        return failure(outcome, reason);
    // The ticks may come from an older display, so each is looked up in a plan made from the
    // current data and today's date.
    outcome.plan = PlanRevisions(facts, month, now.date());

    // These pointers lead into outcome.plan, which must not be changed until the writing loop is
    // over.
    QList<const RevisionLine*> lines;
    for (const TenancyKey& key : ticked) {
        const TenancyKey k = TenancyKey::of(key.code, key.name);
        const RevisionLine* line = outcome.plan.line(k);
        if (!line)
            outcome.skipped
                << who(k) + QString::fromUtf8(" : n'est plus à réviser en %1").arg(month.text());
        else if (!line->applicable())
            outcome.skipped << who(k) + QStringLiteral(" : ") + line->ruleText();
        else
            lines << line;
    }
    // Nothing left to write is a success, not a failure: the skipped list explains why, and no
    // transaction is opened.
    if (lines.isEmpty()) {
        outcome.ok = true;
        return outcome;
    }

    // RECETTES.MDB with GESTION.MDB joined to it: one transaction writes
    // into both and commits both or neither.
    const QString receiptsFile = ReceiptsDatabase();
    DbError e;
    if (!OpenManagementDatabase(&e))
        return failure(outcome, kManagementFile + QStringLiteral(" : ") + DbErrorReason(e));
    const auto db = Database::open(receiptsFile, &e);
    if (!db)
        return failure(outcome, receiptsFile + QStringLiteral(" : ") + DbErrorReason(e));
    if (!db->attach(kManagementFile, &e))
        return failure(outcome, kManagementFile + QStringLiteral(" : ") + DbErrorReason(e));
    Database::Transaction transaction(*db);
    if (!transaction.isActive())
        return failure(outcome, DbErrorReason(transaction.beginError()));

    for (const RevisionLine* line : std::as_const(lines)) {
        // Both this record and line->base below are dereferenced unchecked, which relies on
        // applicable() having been true when the line was kept.
        const RevisionRecord record = *line->record(now.date());
        const TenancyKey& key = line->tenancy;
        bool done = false;
        // The plan was read before the transaction began, so the table is asked again here; a
        // revision recorded in the meantime is skipped instead of being made twice.
        if (!alreadyMade(*db, key, record.year, &done, &e))
            return failure(outcome, kManagementFile + QStringLiteral(" : ") + DbErrorReason(e));
        if (done) {
            outcome.skipped << who(key) +
                                   QString::fromUtf8(" : révision %1 déjà faite").arg(record.year);
            continue;
        }
        // A refused increase, or an index change too small to move the rent by a cent, adds no
        // history row. Its record is still written below, so the year counts as done.
        if (record.newRentCents != record.oldRentCents) {
            // Written as the rent history screen writes a row typed there.
            const RentRow& base = *line->base;
            const Period effective = *record.effectiveMonth;
            // Only the rent changes; the other three amounts are carried over from the base row. A
            // new rent of 62093 cents is passed as "620,93".
            const RentRowTexts texts{effective.monthText(),
                                     effective.yearText(),
                                     amountText(Money::fromCents(record.newRentCents)),
                                     amountText(Money::fromDouble(base.leaseDuty)),
                                     amountText(Money::fromDouble(base.provisions)),
                                     amountText(Money::fromDouble(base.misc))};
            const RowOutcome written =
                SaveRentRow(*db, std::nullopt, key.code, TenancyChoiceLine(line->tenancyRecord),
                            texts, fees, now);
            // A refusal carries its own message, while other failures are explained from the
            // database error.
            if (written.status != RowOutcome::Status::Saved)
                return failure(outcome,
                               QString::fromUtf8("l'historique des loyers de %1 n'a pas pu être "
                                                 "écrit (%2)")
                                   .arg(who(key), written.status == RowOutcome::Status::Refused
                                                      ? written.message
                                                      : WriteFailureReason(written.error)));
            ++outcome.rentRows;
        }
        if (!addRecord(*db, record, &e))
            return failure(outcome, QString::fromUtf8("la révision de %1 n'a pas pu être "
                                                      "enregistrée (%2)")
                                        .arg(who(key), WriteFailureReason(e)));
        outcome.made << record;
    }
    // The outcome becomes ok only after the commit; if that fails, failure() clears the revisions
    // already listed as made.
    if (!transaction.commit(&e))
        return failure(outcome, DbErrorReason(e));
    outcome.ok = true;
    return outcome;
}

QString RevisionApplyMessage(const RevisionApplyOutcome& outcome)
{
    if (!outcome.ok)
        return outcome.message;
    // Counts the revisions recorded, including those that left the rent unchanged, so the number
    // can exceed rentRows.
    const int n = int(outcome.made.size());
    QString text = n == 0   ? QString::fromUtf8("Aucune révision n'a été appliquée.")
                   : n == 1 ? QString::fromUtf8("1 révision appliquée.")
                            : QString::fromUtf8("%1 révisions appliquées.").arg(n);
    if (!outcome.skipped.isEmpty())
        text += QString::fromUtf8("\n\nNon appliquées :\n") + outcome.skipped.join(u'\n');
    return text;
}

} // namespace pv
