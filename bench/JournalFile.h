#pragma once

// A tenant account journal of RECETTES.MDB written straight through SQLite
// (the fill is never what a benchmark measures).

#include <QString>

namespace pvbench {

// Lot code and tenant name of tenant `i` as the journal holds them.
QString JournalLotCode(int i);
QString JournalTenantName(int i);

// A journal grown month after month in the existing RECETTES.MDB: a forecast
// and a payment line per tenant and month, `linesPerTenant` lines each. Odd
// tenants' lines are matched (numbers 1, 2...), even tenants' never are.
bool AddJournalLines(int tenants, int linesPerTenant);

} // namespace pvbench
