#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace pv {

// The reference text files and entry databases checked at start-up, in order.
const QStringList& CheckedTextFiles();
const QStringList& CheckedDatabases();
// Upgrade step labels in the order they run.
const QStringList& UpgradeSteps();

// Items of the check: 9 text files + 8 databases + 6 steps.
int IntegrityItemCount();

// What the check needs of the database layer.
struct DatabaseHooks
{
    enum class State { Missing, Usable, Unusable };
    // State of one file; *reason gets a French explanation when unusable.
    std::function<State(const QString& bareName, QString* reason)> probe;
    // Creates a missing database with its base layout.
    std::function<bool(const QString& bareName, QString* error)> create;
    // Applies one upgrade step to every usable database that lacks it.
    std::function<void(const QString& label)> runStep;
    // Brings every usable database to the current layout whatever `Version` said
    // (a file re-created or kept while PV.INI was lost). Returns the files it
    // could not repair, "FILE : reason".
    std::function<QStringList()> reconcile;
};

// The database layer's hooks; defined with the entry databases.
DatabaseHooks EntryDatabaseHooks();

struct IntegrityReport
{
    QStringList stepsRun;
    QStringList unusable; // "FILE : reason" of each file left untouched
    QString message() const; // the French message for the user; empty when all is well
};

// Checks, creates and upgrades the data files in the data directory. `advance`
// is called after each of the 23 items.
IntegrityReport CheckFileIntegrity(const std::function<void()>& advance,
                                   const DatabaseHooks& hooks);

} // namespace pv
