#pragma once

// GESTION.MDB's step "fiches-locataires": the tenant's file, one row per
// tenancy (its TenancyKey, matched exactly), and what the other files say of
// a tenancy for its deposit: what the ledger has it owe, its exit month, its
// rent without charges. Each write is one transaction; nothing is written on
// a refusal.

#include "entries/RowWrites.h"
#include "receipts/GenerationWalk.h"
#include "receipts/SecurityDeposit.h"
#include "receipts/TenantFile.h"
#include "store/Database.h"
#include "store/Period.h"

#include <QDate>
#include <QDateTime>
#include <QList>

#include <optional>

namespace pv {

// The file of `tenancy`; a tenancy without one reads an empty file
// (`*found` false).
bool ReadTenantFile(Database& db, const TenancyKey& tenancy, TenantFile* file, bool* found,
                    DbError* error);
// Every file, by lot code then name.
bool ReadTenantFiles(Database& db, QList<TenantFile>* files, DbError* error);
// Adds the tenancy's file or replaces it.
RowOutcome SaveTenantFile(Database& db, const TenantFile& file, const QDateTime& now);

// What the files say of a tenancy for its deposit.
struct TenancyDepositFacts
{
    Money owed, credit;                // by the ledger
    std::optional<Period> entry, exit; // of the tenancy record
    QList<RentRow> rentRows;           // the tenancy's rows of the rent history
};
// The rent without charges the rent history has the tenancy pay in `month`
// (the row acting then, as the generations choose it); 0 when none does.
Money RentWithoutCharges(const TenancyDepositFacts& facts, const TenancyKey& tenancy,
                         const Period& month);
// The month whose rent the late penalty counts: the exit month of the
// tenancy, else that of the keys' return, else that of `asOf`.
std::optional<Period> DepositRentMonth(const TenantFile& file, const TenancyDepositFacts& facts,
                                       const QDate& asOf);
DepositFacts DepositFactsOf(const TenantFile& file, const TenancyDepositFacts& facts,
                            const QDate& asOf);
// The rent the ceiling is weighed against: that of the lease's first month,
// else of the tenancy's entry month.
Money StartingRent(const TenantFile& file, const TenancyDepositFacts& facts);

// From the data directory (RECETTES.MDB, GESTION.MDB, LOCATAIR.DTA, each read
// once). False with the French reason when a file cannot be read.
bool ReadTenancyDepositFacts(const TenancyKey& tenancy, const QDate& asOf,
                             TenancyDepositFacts* facts, QString* failure);
// The deposits late at `asOf`, by lot code then name: the list the arrears
// window shows beside the rents. No GESTION.MDB: none.
bool ReadLateDeposits(const QDate& asOf, QList<LateDeposit>* late, QString* failure);

} // namespace pv
