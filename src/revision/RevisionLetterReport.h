#pragma once

// The letter telling a tenant of the revision of the rent, "REVISION.RPT":
// one page per revision, made or proposed. It names the landlord, the tenant
// and the lot, quotes the lease's clause, gives the two quarters and their
// index values, writes the computation out with the rule that limited it,
// the old and the new rent and the month from which the new one is due.

#include "browse/ReportEngine.h"
#include "receipts/RentLookups.h"
#include "revision/RevisionPlan.h"

namespace pv {

const ReportDefinition& RevisionLetterReport();

// A letter's row: the revision as `revisions` keeps it (rents in cents,
// indexes in hundredths), the lease's revision month and reference quarter,
// the lot's address and its owner's name and address.
QVariantMap RevisionLetterRow(const RevisionRecord& revision, const RevisionTerms& terms,
                              const RentLookups& lookups);
// The letters of `lines`: a revision made is told as it was made, one still
// to make as it would be on `today`; a line with no new rent (refused for its
// energy class, or nothing to apply) gets no letter.
ReportRows RevisionLetterRows(const QList<RevisionLine>& lines, const RevisionFacts& facts,
                              const QDate& today);

QVariantMap ShapeRevisionLetters(const ReportRows& rows);

} // namespace pv
