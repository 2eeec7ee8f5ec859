/*
 * Creates, checks, upgrades and opens the management database, whose table `etapes` records which
 * layout steps it holds. The start-up check classifies the file, then either creates it with every
 * step or refuses it, or else runs the steps it lacks in list order. Both paths go through the
 * same routine, which commits a step together with its row. Opening for use repeats the refusal
 * tests but applies no step, so the start-up check has to come first.
 */
#include "store/ManagementDatabase.h"

#include "store/DataDir.h"
#include "store/DiskFiles.h"
#include "store/EntryDatabases.h"

namespace pv {

namespace {

const QString kStepsTable = QStringLiteral("etapes");
const QString kStepName = QStringLiteral("nom");
const QString kStepDate = QStringLiteral("date");

TableLayout stepsTable()
{
    // The unique index on the name keeps a step from being recorded twice: a second row would
    // fail, and its step with it.
    return {kStepsTable,
            {{kStepName, FieldType::Text, 60}, {kStepDate, FieldType::Text, 20}},
            {{QStringLiteral("ietapes"), {kStepName}, false, true, true}}};
}

QString line(const QString& reason)
{
    return kManagementFile + QStringLiteral(" : ") + reason;
}

DbError refusal(const QString& reason)
{
    return dbError(DbErr::Reserved, reason);
}

// A step, its fill and its row in `etapes`, together or not at all.
bool applyStep(Database& db, const ManagementStep& step, const QDateTime& now,
               const ManagementFills& fills, DbError* error)
{
    // Every return before the commit abandons the step's tables, its starting data and its row
    // together.
    Database::Transaction tr(db);
    if (!tr.isActive()) {
        detail::setError(error, tr.beginError());
        return false;
    }
    if (!step.apply(db, error))
        return false;
    // A step without a fill yields an empty function here, which must be tested because calling it
    // would throw.
    if (const ManagementFill fill = fills.value(step.name); fill && !fill(db, error))
        return false;
    auto rs = db.openTable(kStepsTable, error);
    if (!rs || !rs->addNew(error))
        return false;
    if (!rs->setValue(kStepName, step.name, error) ||
        !rs->setValue(kStepDate, StampText(now), error) || !rs->update(error)) {
        rs->cancelUpdate();
        return false;
    }
    rs.reset();
    return tr.commit(error);
}

QStringList missingSteps(const QStringList& applied)
{
    // The result follows the program's order, not the file's. Case is ignored here as in
    // UnknownStepRefusal, so a name differing only in case is neither missing nor unknown.
    QStringList missing;
    for (const QString& name : ManagementStepNames())
        if (!applied.contains(name, Qt::CaseInsensitive))
            missing.append(name);
    return missing;
}

} // namespace

QStringList ManagementStepNames()
{
    QStringList names;
    for (const ManagementStep& step : ManagementSteps())
        names.append(step.name);
    return names;
}

bool CreateTables(Database& db, const QList<TableLayout>& tables, DbError* error)
{
    // Opens no transaction of its own: a failure on the third table leaves the first two made
    // unless the caller's transaction undoes them.
    for (const TableLayout& t : tables) {
        if (!db.createTable(t.name, t.fields, error))
            return false;
        for (const IndexDef& index : t.indexes)
            if (!db.createIndex(t.name, index, error))
                return false;
    }
    return true;
}

bool ReadAppliedSteps(Database& db, QStringList* names, DbError* error)
{
    // Cleared first, so a reused list keeps no old names. After a failure the list may be
    // incomplete and must not be used.
    names->clear();
    return db.scan(
        // In the order written: the unique index on the name would give them by name.
        QStringLiteral("SELECT nom FROM etapes ORDER BY rowid"), {},
        [names](const ScanRow& row) {
            names->append(row.text(0));
            return true;
        },
        error);
}

QString ManagementFileRefusal(Database& db)
{
    // Tested before the names are read, so that a foreign file gets this reason rather than a
    // query error.
    if (!db.hasTable(kStepsTable))
        return QStringLiteral("ce fichier n'est pas le fichier de gestion de Pravelle (il n'a pas "
                              "de table des étapes) : il a été laissé tel quel");
    QStringList applied;
    DbError e;
    if (!ReadAppliedSteps(db, &applied, &e))
        return QStringLiteral("la table des étapes ne peut pas être lue (%1)")
            .arg(DbErrorReason(e));
    return UnknownStepRefusal(applied);
}

QString UnknownStepRefusal(const QStringList& applied)
{
    const QStringList known = ManagementStepNames();
    for (const QString& name : applied)
        if (!known.contains(name, Qt::CaseInsensitive))
            return QStringLiteral("fichier créé par une version plus récente de Pravelle (étape « "
                                  "%1 » inconnue de cette version) : il a été laissé tel quel, "
                                  "rien n'y est enregistré")
                .arg(name);
    return QString();
}

ManagementCheck CheckManagementDatabase(const QDateTime& now, bool checkPages,
                                        const ManagementFills& fills)
{
    ManagementCheck check;
    // Looked at as the entry databases are: their reasons, their page check.
    const DbFileStatus status = ClassifyEntryDatabase(kManagementFile, checkPages);
    if (status.state == DbFileState::Unusable) {
        check.unusable = line(status.reason);
        check.damaged = status.damaged;
        return check;
    }
    if (status.state == DbFileState::Missing) {
        DbError e;
        const bool made = Database::create(
            kManagementFile,
            [&now, &fills](Database& db, DbError* error) {
                {
                    // The inner block ends this transaction before the steps open theirs. `etapes`
                    // has to exist by then, since each step adds its row to it.
                    Database::Transaction tr(db);
                    if (!CreateTables(db, {stepsTable()}, error) || !tr.commit(error))
                        return false;
                }
                for (const ManagementStep& step : ManagementSteps())
                    if (!applyStep(db, step, now, fills, error))
                        return false;
                return true;
            },
            &e);
        if (!made) {
            // The folder says best why: a full or read-only disk, a right missing.
            const int errnum = WriteErrorIn(DataDir::path());
            check.unusable = line(QStringLiteral("création impossible (%1)")
                                      .arg(errnum ? DiskErrorReason(errnum) : DbErrorReason(e)));
            return check;
        }
        check.created = true;
        // Creation succeeds only when each step was applied, so the full list of names is exact
        // here.
        check.stepsRun = ManagementStepNames();
        return check;
    }

    DbError e;
    auto db = Database::open(kManagementFile, &e);
    if (!db) {
        check.unusable = line(DbErrorReason(e));
        return check;
    }
    // Comes before any step runs, so a refused file is not written to.
    if (const QString refused = ManagementFileRefusal(*db); !refused.isEmpty()) {
        check.unusable = line(refused);
        return check;
    }
    QStringList applied;
    if (!ReadAppliedSteps(*db, &applied, &e)) {
        check.unusable = line(DbErrorReason(e));
        return check;
    }
    // A file holding "comptes-locataires", "declaration-2044" and "regularisation-charges" lacks
    // the other five, and the loop starts at "import-bancaire".
    const QStringList missing = missingSteps(applied);
    for (const ManagementStep& step : ManagementSteps()) {
        if (!missing.contains(step.name))
            continue;
        if (!applyStep(*db, step, now, fills, &e)) {
            // Stops at the first failure, as later steps may build on this one. Steps already
            // committed stay in the file and in `stepsRun`, so the next check resumes at the one
            // that failed.
            check.unusable = line(QStringLiteral("mise à jour impossible (étape « %1 » : %2)")
                                      .arg(step.name, DbErrorReason(e)));
            return check;
        }
        check.stepsRun.append(step.name);
    }
    return check;
}

std::unique_ptr<Database> OpenManagementDatabase(DbError* error)
{
    auto db = Database::open(kManagementFile, error);
    if (!db)
        return nullptr;
    QString reason = ManagementFileRefusal(*db);
    QStringList applied;
    DbError e;
    // Each test runs only while no reason is set. Without that, a refused file, whose `applied` is
    // still empty here, would be reported as lacking the first step.
    if (reason.isEmpty() && !ReadAppliedSteps(*db, &applied, &e))
        reason = DbErrorReason(e);
    if (reason.isEmpty() && !missingSteps(applied).isEmpty())
        reason = QStringLiteral("le fichier n'a pas été mis à jour au démarrage (étape « %1 » "
                                "manquante)")
                     .arg(missingSteps(applied).constFirst());
    if (!reason.isEmpty()) {
        // The engine left no error for these refusals, so the French reason is wrapped in one for
        // the caller.
        detail::setError(error, refusal(reason));
        return nullptr;
    }
    return db;
}

QString StampText(const QDateTime& when)
{
    // Fixed width, largest unit first, so stamps sort as text in time order. The 19 characters fit
    // the 20 of the `date` field; no time zone is kept.
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace pv
