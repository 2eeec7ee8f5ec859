/*
 * Carries a tenant's new name from the tenancy history into the databases that repeat it, and
 * saves that history with them. CountTenantRows and TenantRenameQuestion prepare the question put
 * to the user, AddTenantRename gathers the accepted renames into a list, and SaveTenancies applies
 * that list. The save changes the rows inside a transaction, writes the text file, then commits,
 * so a failure at one of these steps can still be undone. Rows are found by lot code and trimmed
 * name through namedRows, which counting and renaming share.
 */
#include "referential/TenantRename.h"

#include "base/Routines.h"
#include "referential/StandingOrders.h"
#include "store/Database.h"
#include "store/EntryDatabases.h"
#include "store/EntryKinds.h"
#include "store/ManagementDatabase.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

namespace pv {

namespace {

// Holds bare pointers and owns nothing: the texts must outlive the struct, as literals do.
struct NamedColumn
{
    const char* table;
    const char* column;
};
// Where RECETTES.MDB names the tenant of a row of a lot.
constexpr NamedColumn kNamed[] = {
    {"appel", "nomlocat"}, {"recettes", "occupant"}, {"journal", "nomlocat"}};

// The keys of the rows of `table` for the lot whose `column` is the name.
bool namedRows(Database& db, const NamedColumn& named, const QString& lotCode, const QString& name,
               QList<qint64>* keys, DbError* error)
{
    // Table and column names cannot be bound as parameters, so they are put into the SQL text;
    // they must come from fixed lists, not from typed text. The lot code is bound.
    const QString column = QLatin1String(named.column);
    auto rs = db.openQuery(QStringLiteral("SELECT cleunik, %1 FROM %2 WHERE code = ?")
                               .arg(column, QLatin1String(named.table)),
                           {lotCode}, error);
    if (!rs)
        return false;
    // The name is compared here rather than in the query, because stored names may be padded with
    // blanks: "DUPONT" typed has to match "DUPONT" followed by 24 spaces. The comparison respects
    // case.
    const QString wanted = name.trimmed();
    for (; !rs->eof(); rs->moveNext())
        if (rs->value(column).toString().trimmed() == wanted)
            keys->append(rs->value(QStringLiteral("cleunik")).toLongLong());
    return true;
}

// `newName` as the rows store it: RECETTES.MDB's on 30 characters,
// GESTION.MDB's as their TenancyKey gives it, without blanks around.
bool renameRows(Database& db, const NamedColumn& named, const TenantRename& r,
                const QString& newName, DbError* error)
{
    // All keys are gathered before the first row is changed, so the search by old name is over
    // when names start to change.
    QList<qint64> keys;
    if (!namedRows(db, named, r.lotCode, r.oldName, &keys, error))
        return false;
    for (qint64 key : keys) {
        auto row = db.openQuery(
            QStringLiteral("SELECT * FROM %1 WHERE cleunik = ?").arg(QLatin1String(named.table)),
            {key}, error);
        if (!row || row->eof() || !row->edit(error) ||
            !row->setValue(QLatin1String(named.column), newName, error) || !row->update(error))
            return false;
    }
    return true;
}

// Stops at the first failure and leaves the rows already renamed as they are: the caller must hold
// a transaction to undo them.
bool renameRows(Database& db, const TenantRename& r, DbError* error)
{
    for (const NamedColumn& named : kNamed)
        if (!renameRows(db, named, r, Pad(r.newName.trimmed(), 30), error))
            return false;
    return true;
}

// GESTION.MDB's rows of the lot under the old name, renamed in `db`, which
// has it joined.
bool renameManagementRows(Database& db, const TenantRename& r, DbError* error)
{
    for (const QString& table : ManagementTenancyTables()) {
        // The byte array has to live in a variable: NamedColumn keeps only a pointer to its
        // characters for the length of the call.
        const QByteArray name = table.toLatin1();
        if (!renameRows(db, {name.constData(), "nomlocat"}, r,
                        TenancyKey::of(r.lotCode, r.newName).name, error))
            return false;
    }
    return true;
}

// GESTION.MDB checked as ours, or null: `*missing` when there is none (then
// nothing of it is to carry over).
std::unique_ptr<Database> openManagement(bool* missing, DbError* error)
{
    // `error` is read as soon as opening fails, so it must not be null here. A failure other than
    // a file not found leaves `*missing` false.
    auto db = OpenManagementDatabase(error);
    *missing = !db && error->number == DbErr::FileNotFound;
    return db;
}

QString count(int n, const char* one, const char* many)
{
    // French keeps the singular for 0 and 1: 1 gives "1 recette", 2 gives "2 recettes".
    return QString::number(n) + u' ' + QString::fromUtf8(n > 1 ? many : one);
}

} // namespace

bool CountTenantRows(const QString& lotCode, const QString& name, TenantRows* rows, DbError* error)
{
    const auto db = Database::open(ReceiptsDatabase(), error);
    if (!db)
        return false;
    // In the same order as kNamed: `appel`, `recettes`, `journal`. Changing one list means
    // changing the other, or the counts land in the wrong fields.
    int* counts[] = {&rows->rentHistory, &rows->receipts, &rows->accountLines};
    for (int i = 0; i < 3; ++i) {
        QList<qint64> keys;
        if (!namedRows(*db, kNamed[i], lotCode, name, &keys, error))
            return false;
        *counts[i] = int(keys.size());
    }
    // A GESTION.MDB that cannot be used counts nothing: the save says why.
    bool missing = false;
    // A separate error, so that failing to open GESTION.MDB does not fill the caller's `error`
    // while the function returns true. Once it is open, a failed query does make the count fail.
    DbError managementError;
    if (const auto management = openManagement(&missing, &managementError))
        for (const QString& table : ManagementTenancyTables()) {
            const QByteArray tableName = table.toLatin1();
            QList<qint64> keys;
            if (!namedRows(*management, {tableName.constData(), "nomlocat"}, lotCode, name, &keys,
                           error))
                return false;
            // Added up over several tables, so `rows` must arrive with this count at zero.
            rows->management += int(keys.size());
        }
    return true;
}

QString TenantRenameQuestion(const TenantRename& rename, const TenantRows& rows)
{
    QStringList where;
    if (rows.rentHistory > 0)
        where << count(rows.rentHistory, "ligne de l'historique des recettes",
                       "lignes de l'historique des recettes");
    if (rows.receipts > 0)
        where << count(rows.receipts, "recette", "recettes");
    if (rows.accountLines > 0)
        where << count(rows.accountLines, "ligne de compte", "lignes de compte");
    if (rows.management > 0)
        where << count(rows.management,
                       "ligne de suivi (fiche, relances, révisions, régularisations)",
                       "lignes de suivi (fiche, relances, révisions, régularisations)");
    // The last part is joined by "et": three parts read "A, B et C", two read "A et B". A single
    // part stands alone, and no part gives an empty text.
    const QString listed = where.size() > 1
                               ? where.mid(0, where.size() - 1).join(QStringLiteral(", ")) +
                                     QStringLiteral(" et ") + where.last()
                               : where.value(0);
    // The four texts are filled in by one call: a "%1" inside a tenant's name is then not taken
    // for a placeholder.
    return QString::fromUtf8("« %1 » figure, pour le lot %2, dans %3.\n\nLes renommer « %4 » "
                             "pour que le locataire garde son historique et son compte ?\n(Non : "
                             "elles restent à l'ancien nom, et les générations ne les trouveront "
                             "plus pour « %4 ».)")
        .arg(rename.oldName.trimmed(), rename.lotCode.trimmed(), listed, rename.newName.trimmed());
}

void AddTenantRename(QList<TenantRename>& renames, const TenantRename& rename)
{
    // Chains renames of one lot: A to B followed by B to C becomes A to C, and a further C to A
    // removes the entry. The databases still hold the first name until the save, so that is the
    // one to search for.
    for (qsizetype i = 0; i < renames.size(); ++i) {
        TenantRename& earlier = renames[i];
        if (earlier.lotCode == rename.lotCode &&
            earlier.newName.trimmed() == rename.oldName.trimmed()) {
            earlier.newName = rename.newName;
            if (earlier.newName.trimmed() == earlier.oldName.trimmed())
                renames.removeAt(i);
            return;
        }
    }
    if (rename.oldName.trimmed() != rename.newName.trimmed())
        renames.append(rename);
}

bool SaveTenancies(const QStringList& tenancyLines, const QStringList& previousLines,
                   const QList<TenantRename>& renames, QString* message,
                   const QHash<TenancyKey, bool>& standingOrders, const QDateTime& now)
{
    QString fileError;
    // With the text file alone to write, no database is opened, and the save works even if none
    // can be.
    if (renames.isEmpty() && standingOrders.isEmpty()) {
        if (WriteLines(RefFile::Tenancies, tenancyLines, &fileError))
            return true;
        *message = fileError;
        return false;
    }
    // The renames in RECETTES.MDB, with GESTION.MDB's rows of the tenancies
    // when there is one; the way of paying in GESTION.MDB: one transaction
    // over the files it takes, GESTION.MDB joined to RECETTES.MDB.
    DbError error;
    bool noManagement = false;
    // Only finds out whether the file exists. With flags to store it is needed anyway, so its
    // absence is not looked for and refuses the save further down. An error of another kind leaves
    // noManagement false, and the opening below reports it.
    if (!renames.isEmpty() && standingOrders.isEmpty())
        openManagement(&noManagement, &error);
    const bool joined = !renames.isEmpty() && !noManagement;
    const QString target = renames.isEmpty() ? kManagementFile
                           : joined ? ReceiptsDatabase() + QStringLiteral(" et ") + kManagementFile
                                    : ReceiptsDatabase();
    const QString notCarried =
        renames.isEmpty() ? QString::fromUtf8("Le mode de paiement des locataires n'a pas pu être "
                                              "enregistré dans %1 : %2\n")
                          : QString::fromUtf8("Les noms des locataires n'ont pas pu être reportés "
                                              "dans %1 : %2\n");
    // Returns false so that each failing step can simply return it. It may be used only while the
    // text file is still unchanged, as its message says that nothing was saved.
    const auto refused = [&](const QString& what) {
        *message = notCarried.arg(target, what) +
                   QString::fromUtf8("Rien n'a été enregistré : ni %1 ni %2 n'ont changé.")
                       .arg(target, RefFile::Tenancies);
        return false;
    };
    std::unique_ptr<Database> db = renames.isEmpty() ? OpenManagementDatabase(&error)
                                                     : Database::open(ReceiptsDatabase(), &error);
    if (!db)
        return refused(renames.isEmpty() ? DbErrorReason(error) : error.text);
    // This opening only checks the file and is closed at once; the work goes through `db`, to
    // which the file is attached. Attaching comes before the transaction, which then covers both.
    if (joined && (!OpenManagementDatabase(&error) || !db->attach(kManagementFile, &error)))
        return refused(DbErrorReason(error));
    Database::Transaction transaction(*db);
    if (!transaction.isActive())
        return refused(transaction.beginError().text);
    for (const TenantRename& r : renames)
        if (!renameRows(*db, r, &error) || (joined && !renameManagementRows(*db, r, &error)))
            return refused(error.text);
    // WriteStandingOrders begins a Transaction of its own on `db` while this one is open, so the
    // class has to accept nesting.
    if (!standingOrders.isEmpty() && !WriteStandingOrders(*db, standingOrders, now, &error))
        return refused(DbErrorReason(error));
    // The file comes after all the row changes, since these can still be rolled back if it cannot
    // be written, and before the commit, which could not be taken back.
    if (!WriteLines(RefFile::Tenancies, tenancyLines, &fileError))
        return refused(fileError); // rolled back as the transaction goes
    if (transaction.commit(&error))
        return true;
    // The file is written, the rows are not: the file goes back to what it was.
    QString restoreError;
    // Needs `previousLines` to be the full earlier content, because it replaces the whole file.
    const bool restored = WriteLines(RefFile::Tenancies, previousLines, &restoreError);
    *message = notCarried.arg(target, error.text) +
               (restored ? QString::fromUtf8("%1 a été remis comme il était : rien n'a changé.")
                               .arg(RefFile::Tenancies)
                         : QString::fromUtf8("%1 n'a pas pu être remis comme il était (%2) : "
                                             "vérifiez l'historique des locataires.")
                               .arg(RefFile::Tenancies, restoreError));
    return false;
}

} // namespace pv
