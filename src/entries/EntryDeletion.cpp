/*
 * Removes one row inside a single transaction: the row is opened by its key, the optional hook
 * writes what must accompany the removal, and only then come the delete and the commit.
 */
#include "entries/EntryDeletion.h"

#include "entries/RowWrites.h"

namespace pv {

SaveOutcome DeleteEntry(Database& db, const QString& table, qint64 key,
                        const BeforeDeletion& before)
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
    // The hook runs while the row is still there, so it can read the fields of the entry.
    if (before && !before(db, *entry, &error))
        return SaveOutcome::fromEngineError(error);
    if (!entry->deleteCurrent(&error) || !transaction.commit(&error))
        return SaveOutcome::fromEngineError(error);
    return SaveOutcome::saved();
}

SaveOutcome DeleteEntry(Database& db, const QString& table, qint64 key)
{
    return DeleteEntry(db, table, key, nullptr);
}

} // namespace pv
