#pragma once

// The four kinds of entry and where each one lives: its database file, live
// and archived, and its table. Every window and rule asks this one table.

#include <QString>

namespace pv {

enum class EntryKind { Receipts, Expenses, Miscellaneous, Charges };

// In the order of this table, that of the upgrade steps.
inline constexpr EntryKind kEntryKinds[] = {EntryKind::Receipts, EntryKind::Expenses,
                                            EntryKind::Miscellaneous, EntryKind::Charges};

// "RECETTES.MDB", "DEPENSES.MDB", "DIVERS.MDB" or "CHARGES.MDB".
QString LiveDatabaseOf(EntryKind kind);
// "ARCRECET.MDB", "ARCDEPEN.MDB", "ARCDIVER.MDB" or "ARCCHARG.MDB".
QString ArchiveDatabaseOf(EntryKind kind);
// "Recettes", "Depenses", "Divers" or "Charges": the kind as the program names
// it, and the table its entries live in.
QString EntryTableName(EntryKind kind);

// The live receipts file, which also holds the rent cycle (rent history,
// tenant accounts, generation marks) and the charge statement.
inline QString ReceiptsDatabase()
{
    return LiveDatabaseOf(EntryKind::Receipts);
}

} // namespace pv
