/*
 * Builds the query that lists a kind's entries and the selection record the commands work from.
 * The kind gives the table, files and title, and the mode decides which file is the selected one.
 */
#include "base/OperationSelection.h"

namespace pv {

namespace {

// The title of a selection of each kind, by EntryKind; UTF-8.
const char* const kTitles[] = {
    "R e c e t t e s   i m m o b i l i è r e s",
    "D é p e n s e s   i m m o b i l i è r e s   d e   t r a v a u x   e t   d ' e n t r e t i e n",
    "E l é m e n t s   d i v e r s",
    "C h a r g e s   l o c a t i v e s",
};

} // namespace

QString TableQuery(EntryKind kind)
{
    return QStringLiteral("SELECT * FROM %1 ORDER BY %2")
        .arg(EntryTableName(kind).toLower(), kEntryOrder);
}

OperationSelection OperationSelection::of(EntryKind kind, ArchiveMode mode)
{
    OperationSelection s;
    s.kind = kind;
    s.archiveMode = mode;
    // The enum value is the index, so a new EntryKind needs its title at the same position in
    // kTitles.
    const QString title = QString::fromUtf8(kTitles[static_cast<int>(kind)]);
    if (mode == ArchiveMode::Archive) {
        s.selectedDatabase = ArchiveDatabaseOf(kind);
        s.selectionTitle = QStringLiteral("ARCHIVES   ") + title;
    } else {
        s.selectedDatabase = LiveDatabaseOf(kind);
        s.archiveDatabase = ArchiveDatabaseOf(kind);
        s.selectionTitle = title;
    }
    return s;
}

} // namespace pv
