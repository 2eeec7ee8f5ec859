/*
 * Derives the table name, the list query and the whole operation selection of a kind of entry from
 * one static table of file names, table names and titles.
 */
#include "base/OperationSelection.h"

namespace pv {

namespace {

struct KindRow
{
    const char* live;
    const char* archive;
    const char* table;
    const char* title; // UTF-8
};

const KindRow& rowOf(EntryKind kind)
{
    static const KindRow rows[] = {
        {"RECETTES.MDB", "ARCRECET.MDB", "Recettes", "R e c e t t e s   i m m o b i l i è r e s"},
        {"DEPENSES.MDB", "ARCDEPEN.MDB", "Depenses",
         "D é p e n s e s   i m m o b i l i è r e s   d e   t r a v a u x   e t   d ' e n t r e t "
         "i e n"},
        {"DIVERS.MDB", "ARCDIVER.MDB", "Divers", "E l è m e n t s   d i v e r s"},
        {"CHARGES.MDB", "ARCCHARG.MDB", "Charges", "C h a r g e s   l o c a t i v e s"},
    };
    // The enum value is the row index, so the rows must keep the order of EntryKind and a new kind
    // needs a row at the same position.
    return rows[static_cast<int>(kind)];
}

} // namespace

QString EntryTableName(EntryKind kind)
{
    return QString::fromLatin1(rowOf(kind).table);
}

QString TableQuery(EntryKind kind)
{
    return QStringLiteral("SELECT * FROM %1 ORDER BY %2")
        .arg(EntryTableName(kind).toLower(), kEntryOrder);
}

OperationSelection OperationSelection::of(EntryKind kind, ArchiveMode mode)
{
    const KindRow& row = rowOf(kind);
    OperationSelection s;
    s.kind = kind;
    s.archiveMode = mode;
    const QString title = QString::fromUtf8(row.title);
    // For Receipts, archive mode selects ARCRECET.MDB and names no twin, while live mode selects
    // RECETTES.MDB with ARCRECET.MDB as its twin.
    if (mode == ArchiveMode::Archive) {
        s.selectedDatabase = QString::fromLatin1(row.archive);
        s.selectionTitle = QStringLiteral("ARCHIVES   ") + title;
    } else {
        s.selectedDatabase = QString::fromLatin1(row.live);
        s.archiveDatabase = QString::fromLatin1(row.archive);
        s.selectionTitle = title;
    }
    return s;
}

} // namespace pv
