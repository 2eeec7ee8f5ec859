#pragma once

// How each tenancy pays, as GESTION.MDB keeps it (table
// `virements_permanents` of the step "comptes-locataires"): by standing
// order, or not, in which case the automatic receipts leave it out and its
// receipts are keyed when the money comes. A tenancy with no row pays by
// standing order, so that nothing changes for a landlord who relies on the
// automatic receipts. The tenancy screen sets the flag; tenancies are their
// TenancyKey, matched exactly.

#include "store/Database.h"
#include "store/TenancyKey.h"

#include <QDateTime>
#include <QHash>

namespace pv {

// The tenancies that said how they pay.
bool ReadStandingOrders(Database& db, QHash<TenancyKey, bool>* orders, DbError* error);
inline bool PaysByStandingOrder(const QHash<TenancyKey, bool>& orders, const TenancyKey& tenancy)
{
    return orders.value(tenancy, true);
}
// Each tenancy's flag stored (its row changed, else a new one), all in one
// transaction on `db` (GESTION.MDB, or a file it is joined to). The keys
// must fit the tenancy record (code of 1 to 4, name of 1 to 30 characters).
bool WriteStandingOrders(Database& db, const QHash<TenancyKey, bool>& orders, const QDateTime& now,
                         DbError* error);

} // namespace pv
