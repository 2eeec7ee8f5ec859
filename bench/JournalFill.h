#pragma once

// A journal of RECETTES.MDB grown month after month, written straight
// through SQLite (the fill is never what a benchmark measures).

#include <QString>

namespace pvbench {

// Lot code and tenant name (padded as stored) of tenant i.
QString JournalLotCode(int tenant);
QString JournalTenantName(int tenant);

// Creates RECETTES.MDB in the data directory with `lines` journal lines: a
// forecast and a payment line per tenant and month, `tenants` tenants, as
// many months as it takes. With `matchOdd`, odd tenants' lines are matched;
// otherwise none is.
bool FillJournal(int tenants, int lines, bool matchOdd);
// The same lines added to the RECETTES.MDB of the data directory.
bool AddJournalLines(int tenants, int lines, bool matchOdd);

} // namespace pvbench
