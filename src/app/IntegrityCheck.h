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
    // Opens each database in start-up order (reading every page with
    // `checkPages`), creating the missing ones, and calls `advance` after
    // each; says which files can be used, which not and which are damaged.
    std::function<DbCheckResult(bool checkPages, const std::function<void()>& advance)> check;
    // Applies one upgrade step to every usable database that lacks it.
    std::function<void(const QString& label)> runStep;
    // Brings the usable databases to the current layout whatever `Version` said
    // (a file re-created or kept while PV.INI was lost). Returns the files it
    // could not repair, "FILE : reason".
    std::function<QStringList(const QStringList& usable)> reconcile;
    // Creates, checks (every page with `checkPages`) and brings up
    // GESTION.MDB, with its own named steps; none: the file is not looked at.
    std::function<ManagementCheck(bool checkPages)> management;
};

// The hooks over the entry databases.
DatabaseHooks EntryDatabaseHooks();

// When the start-up reads every page of the databases (a second or so for
// 100 MB read from the disk): after a run that did not close the data folder, since a crash or a
// power cut may have spoilt a page, and otherwise once a day.
enum class PageCheck {
    Always, // the last run did not end (its lock PV.LCK was left), or files were restored
    Daily,  // unless PV.CHK says that the pages were found sound today
};
// The marker of the daily check: the day the pages of every database were
// last found sound, in PV.CHK of the data folder (a file of our own, so that
// the files the program shares with others keep their layout).
inline const QString kPageCheckFile = QStringLiteral("PV.CHK");
bool PageCheckDue(PageCheck when);

struct IntegrityReport
{
    bool pagesChecked = false;
    QStringList damaged; // the databases found damaged, GESTION.MDB included
    QStringList stepsRun;
    QStringList managementStepsRun; // the steps GESTION.MDB was given
    // "FILE : reason" of each file left untouched, or the sentence of a failed write.
    QStringList unusable;
    QString message() const; // the French message for the user; empty when all is well
};

// Checks, creates and upgrades the data files in the data directory, after
// removing the temporaries an interrupted run left. Files marked read-only or
// damaged are reported by name; nothing more is written into a damaged one.
// `advance` is called after each of the IntegrityItemCount() items.
IntegrityReport CheckFileIntegrity(const std::function<void()>& advance, const DatabaseHooks& hooks,
                                   PageCheck pages = PageCheck::Always);

} // namespace pv
