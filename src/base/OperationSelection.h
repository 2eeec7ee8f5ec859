#pragma once

#include "store/EntryKinds.h"

#include <QString>

namespace pv {

// The order of every list of entries: year, month, lot code.
inline const QString kEntryOrder = QStringLiteral("[annee], [mois], [code]");

// The whole table of a kind in that order.
QString TableQuery(EntryKind kind);

enum class ArchiveMode { Live, Archive };

// The operation selection: which kind of entry the entry, grid, printing and
// archiving commands work on, live or archived.
struct OperationSelection
{
    QString selectedDatabase; // bare file name; empty when none was made or it was cancelled
    QString archiveDatabase;  // archive twin of the live file; empty in archive mode
    ArchiveMode archiveMode = ArchiveMode::Live;
    EntryKind kind = EntryKind::Receipts;
    QString selectionTitle;

    bool isMade() const { return !selectedDatabase.isEmpty(); }
    bool isArchive() const { return archiveMode == ArchiveMode::Archive; }
    QString entryTable() const { return EntryTableName(kind); }

    // What "Sélectionner" leaves for a kind, live or archive.
    static OperationSelection of(EntryKind kind, ArchiveMode mode);

    // The file a window of `kind` reads: the selected one when the selection
    // is of that kind, else the live file of the kind.
    QString databaseFor(EntryKind kind) const
    {
        return isMade() && this->kind == kind ? selectedDatabase
                                              : of(kind, ArchiveMode::Live).selectedDatabase;
    }
};

} // namespace pv
