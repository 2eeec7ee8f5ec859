#pragma once

// The eight entry databases: their layouts, creation, upgrade steps and the
// repair of files whose layout does not match the stored version.

#include "store/Database.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace pv {

// "RECETTES.MDB", "ARCRECET.MDB", "DEPENSES.MDB", "ARCDEPEN.MDB",
// "DIVERS.MDB", "ARCDIVER.MDB", "CHARGES.MDB", "ARCCHARG.MDB" (start-up order).
const QStringList& EntryDatabaseFiles();
// "Version 2.31", "Version 2.32", "Version 2.50", "Version 2.60",
// "Version 2.63", "Version 2.64".
const QStringList& UpgradeStepLabels();

// Current layout of a table (all steps), in field position order.
QList<FieldDef> CurrentTableFields(const QString& table);
QList<IndexDef> CurrentTableIndexes(const QString& table);
// Layout of a table as the creation of its file makes it, before any upgrade
// step: what every version of the table holds.
QList<FieldDef> CreatedTableFields(const QString& table);
// Tables of an entry database file in the current layout.
QStringList EntryDatabaseTables(const QString& bareName);

// Creates a missing entry database with its base table and index, under its
// name only once complete. False when the name is not an entry database, the
// file exists (an empty one with no journal counts as missing) or creation
// failed. The caller shows the hourglass.
bool CreateEntryDatabase(const QString& bareName, DbError* error = nullptr);

// Applies an upgrade step to every entry database it concerns. Missing and
// unusable files are skipped, and so is whatever the file already holds: a
// step never adds a field, table or index twice. A file that also lacks an
// earlier step gets it first, so field positions stay those of the layout.
// False when a usable file could not be brought up (the others still are).
bool RunUpgradeStep(const QString& label, DbError* error = nullptr);

enum class DbFileState { Missing, Usable, Unusable };
struct DbFileStatus
{
    DbFileState state = DbFileState::Missing;
    QString reason;       // French, for Unusable
    bool damaged = false; // Unusable because damaged; the reason says to restore a backup
};
// Looks at the file. A usable file with a journal left by a crash beside it
// has been rolled back (when the journal was found to be the file's); an
// unusable one is never changed. An empty file with no journal is missing.
// With `checkPages` every page is read (Database::checkPages): a damaged file
// is unusable, and writes into it are refused for the rest of the run.
DbFileStatus ClassifyEntryDatabase(const QString& bareName, bool checkPages = true);
// The reason of an engine error, in French, for the start-up report.
QString DbErrorReason(const DbError& error);

// Step labels whose fields, tables or indexes the file lacks (empty when
// current or not usable).
QStringList MissingUpgradeSteps(const QString& bareName);
// True when every table has exactly the current fields in their positions and
// all current indexes.
bool HasCurrentLayout(const QString& bareName);
// Adds what is missing and puts fields back in their positions, keeping rows.
bool BringToCurrentLayout(const QString& bareName, DbError* error = nullptr);

struct DbCheckResult
{
    // One line per file that exists but cannot be used, or could not be
    // created or repaired: "RECETTES.MDB : <raison>".
    QStringList unusable;
    // Files that can be used: found, created or (after a repair) brought up.
    QStringList usable;
    // Files found damaged (among the unusable ones).
    QStringList damaged;
    bool ok() const { return unusable.isEmpty(); }
};
// Start-up pass over the eight files: opens each (reading every page with
// `checkPages`), creates the missing ones; `progress` is called after each
// file (1 to 8). Files that exist but cannot be used are never touched; they
// are listed in the result.
DbCheckResult
CheckEntryDatabases(const std::function<void(int done, const QString& file)>& progress = {},
                    bool checkPages = true);
// After the steps: repairs each of `files` whose layout is not current; files
// that do not open are left alone.
DbCheckResult BringAllToCurrentLayout(const QStringList& files = EntryDatabaseFiles());

} // namespace pv
