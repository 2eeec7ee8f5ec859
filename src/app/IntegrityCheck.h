#pragma once

#include "store/EntryDatabases.h"
#include "store/ManagementDatabase.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace pv {

// The reference text files checked at start-up, in order (the databases and
// the upgrade steps are those of the entry databases, then GESTION.MDB).
const QStringList& CheckedTextFiles();

// Items of the check: 9 text files + 8 databases + 6 steps + GESTION.MDB.
int IntegrityItemCount();

// What the check needs of the database layer.
struct DatabaseHooks
{
    // Opens each database in start-up order, creating the missing ones, and
    // calls `advance` after each; says which files can be used and which not.
    std::function<DbCheckResult(const std::function<void()>& advance)> check;
    // Applies one upgrade step to every usable database that lacks it.
    std::function<void(const QString& label)> runStep;
    // Brings the usable databases to the current layout whatever `Version` said
    // (a file re-created or kept while PV.INI was lost). Returns the files it
    // could not repair, "FILE : reason".
    std::function<QStringList(const QStringList& usable)> reconcile;
    // Creates, checks and brings up GESTION.MDB (its own named steps); none:
    // the file is not looked at.
    std::function<ManagementCheck()> management;
};

// The hooks over the entry databases.
DatabaseHooks EntryDatabaseHooks();

struct IntegrityReport
{
    QStringList stepsRun;
    QStringList managementStepsRun; // the steps GESTION.MDB was given
    // "FILE : reason" of each file left untouched, or the sentence of a failed write.
    QStringList unusable;
    QString message() const; // the French message for the user; empty when all is well
};

// Checks, creates and upgrades the data files in the data directory, after
// removing the temporaries an interrupted run left. Files marked read-only are
// reported. `advance` is called after each of the IntegrityItemCount() items.
IntegrityReport CheckFileIntegrity(const std::function<void()>& advance,
                                   const DatabaseHooks& hooks);

} // namespace pv
