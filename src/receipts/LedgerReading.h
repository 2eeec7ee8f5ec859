#pragma once

// The ledger's facts read from the files, for one tenancy or for every one:
// RECETTES.MDB (journal lines, rent history `appel`, generation marks
// `histoappel`), GESTION.MDB (the payment notes of `paiements`) and the
// tenancy records of LOCATAIR.DTA (entry and exit months). Each file is read
// once per call, whatever the number of tenancies; nothing is written.
//
// A month never generated (no mark in `histoappel`) and without forecast
// lines of the tenancy is called as the forecast generation would have called
// it: the rent-history row acting then for the tenant occupying the lot
// (ActingRentRows), its four amounts.
// A note of GESTION.MDB counts only for the tenancy it names: a receipt moved
// to another tenancy since is dated by its period.

#include "receipts/TenantLedger.h"
#include "store/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace pv {

// `management` may be null (no GESTION.MDB: no notes); `tenancyLines` are
// the lines of LOCATAIR.DTA.
bool ReadTenantLedgerFacts(Database& receipts, Database* management,
                           const QStringList& tenancyLines, const TenancyKey& tenancy,
                           const QDate& asOf, TenantLedgerFacts* facts, DbError* error);
// Every tenancy that has journal lines or rent-history rows, by lot code then
// name. One pass over each table, not one query per tenancy.
bool ReadAllLedgerFacts(Database& receipts, Database* management, const QStringList& tenancyLines,
                        const QDate& asOf, QList<TenantLedgerFacts>* facts, DbError* error);

// The files the ledger reads, each opened or read once: RECETTES.MDB,
// GESTION.MDB (null when missing: no notes) and the lines of LOCATAIR.DTA.
// When one cannot be, `receipts` is null and `failure` says which, in French.
struct LedgerFiles
{
    std::unique_ptr<Database> receipts, management;
    QStringList tenancyLines;
    QString failure;
};
LedgerFiles OpenLedgerFiles();
// "Les comptes des locataires n'ont pas pu être lus (<raison>)".
QString LedgerReadFailure(const DbError& error);

// The same from the data directory: opens RECETTES.MDB and GESTION.MDB
// (a missing GESTION.MDB has no notes) and reads LOCATAIR.DTA. False with
// the French reason in `failure` when a file cannot be read.
bool ReadTenantLedger(const TenancyKey& tenancy, const QDate& asOf, TenantLedger* ledger,
                      QString* failure);
bool ReadAllTenantLedgers(const QDate& asOf, QList<TenantLedger>* ledgers, QString* failure);

} // namespace pv
