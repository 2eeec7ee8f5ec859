#pragma once

// Deleting an entry from the grids.

#include "base/OperationSelection.h"
#include "base/SaveOutcome.h"
#include "store/Database.h"

#include <QString>

namespace pv {

// Deletes the entry of `key` from `table`. A receipt first writes into
// `journal` the lines that cancel its four amounts in the tenant account
// (negative payments); the lines and the deletion are committed together or
// not at all. Gives saved, not found, or the engine's error.
SaveOutcome DeleteEntry(Database& db, EntryKind kind, const QString& table, qint64 key);

} // namespace pv
