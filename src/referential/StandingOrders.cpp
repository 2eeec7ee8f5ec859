/*
 * Loads and stores one yes/no flag per tenancy in the table virements_permanents. Reading fills a
 * hash keyed by TenancyKey in a single scan; writing walks such a hash inside one transaction,
 * finding each tenancy's row and changing it, or adding one. A tenancy absent from the hash keeps
 * the row it has.
 */
#include "referential/StandingOrders.h"

#include "store/ManagementDatabase.h"

namespace pv {

bool ReadStandingOrders(Database& db, QHash<TenancyKey, bool>* orders, DbError* error)
{
    orders->clear();
    return db.scan(
        QStringLiteral("SELECT code, nomlocat, actif FROM virements_permanents"), {},
        [orders](const ScanRow& row) {
            // A null actif reads as true, like a tenancy without a row in PaysByStandingOrder; 0
            // gives false, 1 gives true.
            orders->insert(TenancyKey::of(row.text(0), row.text(1)),
                           row.isNull(2) || row.integer(2) != 0);
            return true;
        },
        error);
}

bool WriteStandingOrders(Database& db, const QHash<TenancyKey, bool>& orders, const QDateTime& now,
                         DbError* error)
{
    Database::Transaction transaction(db);
    if (!transaction.isActive()) {
        if (error)
            *error = transaction.beginError();
        return false;
    }
    const QString stamp = StampText(now);
    for (auto it = orders.cbegin(); it != orders.cend(); ++it) {
        const TenancyKey& t = it.key();
        // The engine compares texts without regard to case: the row is the one of this very name.
        auto rs = db.openQuery(
            QStringLiteral("SELECT * FROM virements_permanents WHERE code = ? AND nomlocat = ?"),
            {t.code, t.name}, error);
        if (!rs)
            return false;
        // Stopping before the end leaves the cursor on the row to edit; running off the end means
        // a row must be added.
        while (!rs->eof() && TenancyKey::of(rs->value(QStringLiteral("code")).toString(),
                                            rs->value(QStringLiteral("nomlocat")).toString()) != t)
            rs->moveNext();
        // A failed read must not pass for a missing row, or a second row would be added.
        if (rs->readFailed(error))
            return false;
        if (!(rs->eof() ? rs->addNew(error) : rs->edit(error)))
            return false;
        if (!rs->setValue(QStringLiteral("code"), t.code, error) ||
            !rs->setValue(QStringLiteral("nomlocat"), t.name, error) ||
            !rs->setValue(QStringLiteral("actif"), it.value(), error) ||
            !rs->setValue(QStringLiteral("datemaj"), stamp, error) || !rs->update(error)) {
            rs->cancelUpdate();
            return false;
        }
    }
    return transaction.commit(error);
}

} // namespace pv
