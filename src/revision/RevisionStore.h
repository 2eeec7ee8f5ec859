#pragma once

// What GESTION.MDB keeps of the rent revision (its step "revision-loyers"):
// the terms of the tenancies whose lease was typed, the index table, the
// law's caps and bans, and each revision made. The step fills the index and
// the law from the delivered files (RentIndex.h, RevisionLaw.h); from then
// on the user's tables are the ones read. Tenancies are stored as their
// TenancyKey (trimmed code and name) and matched exactly; quarters "2024T1",
// months "AAAA/MM", dates "AAAA-MM-JJ", rents in cents, indexes in
// hundredths. Each write is one transaction; nothing is written on a refusal.

#include "entries/RowWrites.h"
#include "revision/RentRevision.h"
#include "revision/RevisionLaw.h"
#include "store/Database.h"
#include "store/ManagementDatabase.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariantList>

namespace pv {

inline const QString kRevisionStep = QStringLiteral("revision-loyers");

// The step's fill: irl.csv, plafonds.csv and gels.csv as delivered, read and
// checked; a refused file refuses the step, its reason in the error.
bool FillDeliveredRevisionTables(Database& db, DbError* error);
// The fills the start-up check of GESTION.MDB runs.
ManagementFills RevisionStepFills();

bool ReadIndexTable(Database& db, IndexTable* table, DbError* error);
bool ReadRevisionLaw(Database& db, RevisionLaw* law, DbError* error);
// The terms typed, of every tenancy or of one lot's (`lotCode` not empty).
bool ReadRevisionTerms(Database& db, const QString& lotCode,
                       QHash<TenancyKey, RevisionTerms>* terms, DbError* error);
// The revisions made, in the order made.
bool ReadRevisionRecords(Database& db, QList<RevisionRecord>* records, DbError* error);

// All the revision reads, GESTION.MDB read once.
struct RevisionStore
{
    QHash<TenancyKey, RevisionTerms> terms;
    IndexTable index;
    RevisionLaw law;
    QList<RevisionRecord> done;
};
bool ReadRevisionStore(Database& db, RevisionStore* store, DbError* error);

// A quarter typed in the index window, checked against the stored table
// (CheckIndexEntry): a quarter already there is refused.
RowOutcome AddIndexValue(Database& db, const QString& quarter, const QString& value,
                         const QString& publication, const QDateTime& now);

// The law's tables as the index window changes them, each change checked
// against the stored table (CheckCapEntry, CheckBanEntry). A cap is found by
// its quarters, a freeze by its class and territory; one no longer there is
// refused.
RowOutcome AddRevisionCap(Database& db, const CapEntry& typed);
RowOutcome RemoveRevisionCap(Database& db, const IndexCap& cap);
RowOutcome AddRevisionBan(Database& db, const QString& energyClass, bool overseas,
                          const QString& from);
RowOutcome RemoveRevisionBan(Database& db, const EnergyBan& ban);

// A tenancy of the tenancy screen whose tenant was renamed.
struct TenancyRenamed
{
    TenancyKey from, to;
};

// The terms of one lot's tenancies as the tenancy screen leaves them: every
// row of the lot is replaced by `terms` (a tenancy left out goes back to its
// defaults), and the revisions made of a tenancy renamed go with its new
// name, in the same transaction. A key of another lot is refused.
RowOutcome SaveLotRevisionTerms(Database& db, const QString& lotCode,
                                const QHash<TenancyKey, RevisionTerms>& terms, const QDateTime& now,
                                const QList<TenancyRenamed>& renamed = {});

// A revision record as the table `revisions` holds it: its fields, in the
// order of RevisionRecordValues (for a writer of its own, as the apply's
// connection over two files is).
QStringList RevisionRecordFields();
QVariantList RevisionRecordValues(const RevisionRecord& record);
// "", "plafond", "dpe".
QString RevisionLimitCode(RevisionLimit limit);

} // namespace pv
