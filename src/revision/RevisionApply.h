#pragma once

// Applying the revisions the user ticked: for each, the new rent written
// into the rent history (RECETTES.MDB, table `appel`) from the month it takes
// effect, the other sums of the row acting then unchanged, and the record of
// the revision (GESTION.MDB, table `revisions`).
//
// All or nothing: GESTION.MDB is joined to RECETTES.MDB (Database::attach)
// and both are written in one transaction, the rent row through the rent
// history's own save (SaveRentRow, a savepoint of it). Both files keep a
// rollback journal, so SQLite commits into both at once: an error, a refusal
// of the engine or a crash at any point leaves both files as they were.
// The plan is made again from the files inside that action: a revision made
// meanwhile, or a tenancy gone, is not written but named.

#include "receipts/ReceiptComputations.h"
#include "revision/RevisionPlan.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace pv {

struct RevisionApplyOutcome
{
    bool ok = false;
    QString message;            // French, when not ok: nothing was written
    QList<RevisionRecord> made; // the revisions recorded, in lot and tenant order
    int rentRows = 0;           // rows added to the rent history
    QStringList skipped;        // the tenancies ticked that had nothing left to apply, and why
    RevisionPlan plan;          // as made again for the apply
};

// The revisions of `month` of the tenancies `ticked`, made on `now`. The
// lease duty follows the rent when the settings compute it (`fees`), as in
// the rent history screen; otherwise it stays as it was.
RevisionApplyOutcome ApplyRevisions(const QList<TenancyKey>& ticked, const Period& month,
                                    const FeeSettings& fees, const QDateTime& now);

// "3 révisions appliquées", with the tenancies left out and why.
QString RevisionApplyMessage(const RevisionApplyOutcome& outcome);

} // namespace pv
