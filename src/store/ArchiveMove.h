#pragma once

// Moving entries from a working database into its archive twin.

#include <QString>
#include <QVariantList>

#include <functional>

namespace pv {

// Which entries: the rows of `table` that `where` selects, in the adapter's
// SELECT dialect with `?` placeholders bound to `params` in order, as the
// grids build it. An empty `where` selects every entry.
struct ArchiveSelection
{
    QString table;
    QString where;
    QVariantList params;
};

struct ArchiveOutcome
{
    bool ok = false;
    int moved = 0;   // entries moved (0 unless ok)
    QString message; // French, when not ok
};

// Called after each entry copied and deleted, with the count done and the
// total; returning false stops the move, which is then undone.
using ArchiveProgress = std::function<bool(int done, int total)>;

// Moves the selected entries of `sourceFile` into the same table of
// `archiveFile` (bare names of the data directory), all or nothing: both
// files in one connection and the whole move in one transaction, so an
// interruption at any point leaves both files as they were. Each entry keeps
// every field, its key `cleunik` included. Refused before anything moves:
// tables whose fields differ (names, types, order), an entry whose key the
// archive already holds (named by its lot, period and key), an empty
// selection (NothingToArchiveMessage()).
ArchiveOutcome MoveToArchive(const QString& sourceFile, const QString& archiveFile,
                             const ArchiveSelection& selection,
                             const ArchiveProgress& progress = {});

// How many entries of `sourceFile` the selection holds, as the question
// before the move says; -1 when they cannot be counted.
int CountToArchive(const QString& sourceFile, const ArchiveSelection& selection);
// The question asked before the move: "Confirmation de l'archivage", how many
// entries go into `archiveFile` (a `count` of -1: not said).
QString ArchivingQuestion(int count, const QString& archiveFile);

// "Erreur d'archivage : il n'existe aucune écriture à archiver"
QString NothingToArchiveMessage();

} // namespace pv
