/*
 * Maps an entry kind to its live file, archive file and table name through one static table, so
 * the three lookups cannot disagree on a kind.
 */
#include "store/EntryKinds.h"

namespace pv {

namespace {

struct KindFiles
{
    const char* live;
    const char* archive;
    const char* table;
};

const KindFiles& filesOf(EntryKind kind)
{
    // By EntryKind.
    static const KindFiles rows[] = {
        {"RECETTES.MDB", "ARCRECET.MDB", "Recettes"},
        {"DEPENSES.MDB", "ARCDEPEN.MDB", "Depenses"},
        {"DIVERS.MDB", "ARCDIVER.MDB", "Divers"},
        {"CHARGES.MDB", "ARCCHARG.MDB", "Charges"},
    };
    // The enum value is the row number: Miscellaneous is 2, hence DIVERS.MDB. Reordering either
    // list alone would mix up files.
    return rows[static_cast<int>(kind)];
}

} // namespace

QString LiveDatabaseOf(EntryKind kind)
{
    return QString::fromLatin1(filesOf(kind).live);
}

QString ArchiveDatabaseOf(EntryKind kind)
{
    return QString::fromLatin1(filesOf(kind).archive);
}

QString EntryTableName(EntryKind kind)
{
    return QString::fromLatin1(filesOf(kind).table);
}

} // namespace pv
