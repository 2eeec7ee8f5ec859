#pragma once

// A tenant renamed in the tenancy history of a lot. The rent history, the
// receipts and the account lines of RECETTES.MDB name the tenant of each row
// by that name: renamed in LOCATAIR.DTA alone, the tenant would be cut off
// from them (the next generation would find no rent row for the new name).
// GESTION.MDB's rows of the tenancy (his file, reminders...) likewise. The
// rename is carried over on request, in one transaction, together with the
// rewrite of LOCATAIR.DTA (and the ways of paying the screen changed).

#include "store/DatabaseTypes.h"
#include "store/TenancyKey.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace pv {

struct TenantRename
{
    QString lotCode; // four characters
    QString oldName;
    QString newName;
};

// The rows of RECETTES.MDB and GESTION.MDB that carry a tenant's name for a
// lot (names compared without their blanks).
struct TenantRows
{
    int rentHistory = 0;  // `appel`.nomlocat
    int receipts = 0;     // `recettes`.occupant
    int accountLines = 0; // `journal`.nomlocat
    int management = 0;   // GESTION.MDB's rows of the tenancy (ManagementTenancyTables)
    int total() const { return rentHistory + receipts + accountLines + management; }
};
// False, with `error`, when RECETTES.MDB cannot be read.
bool CountTenantRows(const QString& lotCode, const QString& name, TenantRows* rows, DbError* error);

// What the tenancy screen asks before carrying a rename over.
QString TenantRenameQuestion(const TenantRename& rename, const TenantRows& rows);

// A rename made after another of the same tenant of the lot is one rename
// from the first name; a name given back is none.
void AddTenantRename(QList<TenantRename>& renames, const TenantRename& rename);

// LOCATAIR.DTA rewritten with `tenancyLines` and every rename carried over in
// RECETTES.MDB and GESTION.MDB (joined to it, when there is one: the
// tenant's file, reminders, standing orders, payment notes and
// regularisations follow), so that they never disagree: the rows renamed in one
// transaction, the file rewritten (atomically) before it commits. When the
// rows cannot be renamed nothing is written; when the file cannot be
// written the transaction is rolled back; when the commit itself fails the
// file is written back as it was (`previousLines`). False, with a French
// `message`, whenever the two stay as they were. The tenancies' ways of
// paying changed on the screen (`standingOrders`, referential/StandingOrders.h)
// go into GESTION.MDB in the same transaction (joined to RECETTES.MDB when
// there are renames too), dated `now`.
bool SaveTenancies(const QStringList& tenancyLines, const QStringList& previousLines,
                   const QList<TenantRename>& renames, QString* message,
                   const QHash<TenancyKey, bool>& standingOrders = {},
                   const QDateTime& now = QDateTime());

} // namespace pv
