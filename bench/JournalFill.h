#pragma once

// A journal of RECETTES.MDB grown month after month, written straight
// through SQLite (the fill is never what a benchmark measures).

#include <QByteArray>
#include <QString>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace pvbench {

// Lot code and tenant name (padded as stored) of tenant i.
QString JournalLotCode(int tenant);
QString JournalTenantName(int tenant);
// Lot codes (padded to four, as stored) and tenant names of `tenants`
// tenants, `lotCode` giving tenant i's lot.
void StoredTenants(int tenants, QString (*lotCode)(int), std::vector<QByteArray>* codes,
                   std::vector<QByteArray>* names);
// The address and owner fields of a journal line (adr1 to prop_nom, alike on
// every line), bound into `s` from column `first` on.
void BindJournalAddress(sqlite3_stmt* s, int first);

// Tenant i's rent called for month m counted from January 2015, a rise each year.
double MonthlyRent(int tenant, int month);
// What tenant i pays of month m's call: most pay in full, some a part, some
// skip a month and pay two the month after.
double PaidShare(int tenant, int month);

// Into the open RECETTES.MDB `db`: the generation marks of `months` months
// from January of `firstYear`, each dated the first day of that year.
bool AddGenerationMarks(sqlite3* db, int firstYear, int months);
// Into the open RECETTES.MDB `db`: the rent history (a row a year per tenant,
// `codes` and `names` as stored, from 2015) and the generation marks of
// `months` months from January 2015.
bool AddRentHistory(sqlite3* db, const std::vector<QByteArray>& codes,
                    const std::vector<QByteArray>& names, int months);

// Creates RECETTES.MDB in the data directory with `lines` journal lines: a
// forecast and a payment line per tenant and month, `tenants` tenants, as
// many months as it takes. With `matchOdd`, odd tenants' lines are matched;
// otherwise none is.
bool FillJournal(int tenants, int lines, bool matchOdd);
// The same lines added to the RECETTES.MDB of the data directory.
bool AddJournalLines(int tenants, int lines, bool matchOdd);

} // namespace pvbench
