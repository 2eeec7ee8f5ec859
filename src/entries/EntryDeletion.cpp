/*
 * Removes one entry inside a transaction, and for a receipt also records the cancelling lines in
 * the journal. Leaving before the commit, for whatever reason, means that neither change is kept.
 */
#include "entries/EntryDeletion.h"

#include "base/Clock.h"
#include "receipts/Journal.h"
#include "receipts/RowWrites.h"

namespace pv {

SaveOutcome DeleteEntry(Database& db, EntryKind kind, const QString& table, qint64 key)
{
    DbError error;
    Database::Transaction transaction(db);
    if (!transaction.isActive())
        return SaveOutcome::fromEngineError(transaction.beginError());
    const auto entry = OpenRowByKey(db, table, key, &error);
    if (!entry)
        return SaveOutcome::fromEngineError(error);
    if (entry->noMatch())
        return SaveOutcome::notFound();
    // The journal lines are built from the row's own values, so they must be made while the row is
    // still there.
    if (kind == EntryKind::Receipts) {
        const auto journal = db.openTable(QStringLiteral("journal"), &error);
        if (!journal || !WriteJournalLines(
                            *journal, DeletionLines(*entry, JournalDateText(Clock::now())), &error))
            return SaveOutcome::fromEngineError(error);
    }
    if (!entry->deleteCurrent(&error) || !transaction.commit(&error))
        return SaveOutcome::fromEngineError(error);
    return SaveOutcome::saved();
}

} // namespace pv
