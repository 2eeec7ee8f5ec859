#pragma once

// GESTION.MDB: the database of what the program keeps beside the entry
// databases (the tenant ledger, then the features built on it). The entry
// databases keep their tables as they are; ours are here.
//
// Its layout is an ordered list of named steps (ManagementSteps.cpp). The
// file records in its table `etapes` (nom, date) the steps it holds: a step
// runs once, in one transaction with its row there. A file holding a step
// this program does not know comes from a newer version and is never written.

#include "store/Database.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace pv {

inline const QString kManagementFile = QStringLiteral("GESTION.MDB");

// One step of the layout: a name that never changes once released, and what
// it adds (tables, fields, indexes, data) inside the step's transaction.
struct ManagementStep
{
    QString name;
    std::function<bool(Database& db, DbError* error)> apply;
};

// The stamp of a write in GESTION.MDB's rows: "2025-06-02 09:30:00".
QString StampText(const QDateTime& when);

// The steps, in the order they run on a file.
const QList<ManagementStep>& ManagementSteps();
QStringList ManagementStepNames();
// The tables whose rows belong to a tenancy by `code` and `nomlocat`: a
// tenant renamed carries them over. A step that adds such a table adds it here.
QStringList ManagementTenancyTables();

// A table as data, for the steps that create tables.
struct TableLayout
{
    QString name;
    QList<FieldDef> fields;
    QList<IndexDef> indexes;
};
bool CreateTables(Database& db, const QList<TableLayout>& tables, DbError* error);

// What a step fills from outside the store (the values delivered with the
// program, which the subsystem owning them reads and checks), by step name:
// run in the step's transaction after its tables are made, so that a step
// is recorded with its starting data or not at all.
using ManagementFill = std::function<bool(Database& db, DbError* error)>;
using ManagementFills = QHash<QString, ManagementFill>;

// The names recorded in `etapes`, in the order they were applied.
bool ReadAppliedSteps(Database& db, QStringList* names, DbError* error);

// Why a file holding the steps `applied` was made by a newer version: the
// first step this program does not know, in French; empty when it knows them all.
QString UnknownStepRefusal(const QStringList& applied);

// Why an open database cannot serve as GESTION.MDB for this program, in
// French: it has no `etapes` (another database of ours under that name), or
// it holds a step this program does not know (made by a newer version).
// Empty when it can. Reads only.
QString ManagementFileRefusal(Database& db);

struct ManagementCheck
{
    bool created = false;
    QStringList stepsRun; // applied by this check, in order
    QString unusable;     // "GESTION.MDB : <raison>" when the file cannot be used
    bool damaged = false; // unusable because damaged (writes into it are refused)
    bool ok() const { return unusable.isEmpty(); }
};
// The start-up check: creates a missing file with every step; refuses, and
// leaves as it is, a file that is not ours, damaged (every page read with
// `checkPages`, as for the entry databases), or made by a newer version;
// applies to the others the steps they lack, each in its own transaction (a
// step that fails leaves the file as the step found it). `now` dates the
// steps applied; `fills` completes the steps that have data to start from.
ManagementCheck CheckManagementDatabase(const QDateTime& now, bool checkPages = true,
                                        const ManagementFills& fills = {});

// Opens GESTION.MDB for use: fails (the engine's error, or number
// DbErr::Reserved with the French reason) when it is missing, not usable, or
// lacks a step, so that nothing is ever written into a file the check refused.
// DbErrorReason gives the reason either way.
std::unique_ptr<Database> OpenManagementDatabase(DbError* error);

} // namespace pv
