/*
 * Gives the yearly statements one way to read stored entries and one way to count their amounts.
 * EntryCents builds on EntryAmount, so sums in euros and in cents follow the same sign rule.
 */
#include "tax/TaxEntries.h"

#include "base/Routines.h"
#include "store/Database.h"
#include "store/EntryDatabases.h"

#include <cmath>

namespace pv {

double EntryAmount(const QVariant& value)
{
    if (value.isNull())
        return 0;
    return AbsoluteValue(ValueOf(ToPointText(value.toString())));
}

qint64 EntryCents(const QVariant& value)
{
    // Rounded to a whole number, not cut: 1.15 * 100.0 gives 114.99999999999999 in binary, which a
    // plain cast would turn into 114.
    return std::llround(RoundCents(EntryAmount(value)) * 100.0);
}

LotCodeRange ResidenceCodes(const QString& residenceKey)
{
    return ResidenceLots(residenceKey);
}

bool ForEachEntry(const QString& database, const QString& select, const QVariantList& params,
                  const std::function<void(const Recordset& row)>& row, QString* error)
{
    const auto failed = [&](const DbError& e) {
        *error =
            QStringLiteral("%1 ne peut pas être lu (%2) : la déclaration ne peut être "
                           "éditée.")
                .arg(database, e.number == DbErr::FileNotFound ? QStringLiteral("fichier absent")
                                                               : DbErrorReason(e));
        return false;
    };
    DbError e;
    auto db = Database::open(database, &e);
    if (!db)
        return failed(e);
    auto rs = db->openQuery(select, params, &e);
    if (!rs)
        return failed(e);
    for (; !rs->eof(); rs->moveNext())
        row(*rs);
    // A failed read is asked for after the loop. The rows before it have already been handed over,
    // so the caller must drop its sums on false.
    if (rs->readFailed(&e))
        return failed(e);
    return true;
}

} // namespace pv
