#pragma once

// Deleting an entry from the grids.

#include "base/SaveOutcome.h"
#include "store/Database.h"

#include <QString>

#include <functional>

namespace pv {

// What a kind of entry writes elsewhere before one of its rows goes (the
// receipts: the lines that cancel it in the tenant account), in the same
// transaction; false stops the deletion with `error`.
using BeforeDeletion = std::function<bool(Database& db, const Recordset& entry, DbError* error)>;

// Deletes the entry of `key` from `table`, after `before` when given: all of
// it is committed together or nothing is. Gives saved, not found, or the
// engine's error.
SaveOutcome DeleteEntry(Database& db, const QString& table, qint64 key,
                        const BeforeDeletion& before);
// The same for an entry that takes nothing with it.
SaveOutcome DeleteEntry(Database& db, const QString& table, qint64 key);

} // namespace pv
