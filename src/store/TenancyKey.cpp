/*
 * Reduces stored fields to a comparable, hashable tenancy key: codes "A1  " and "A1" give the same
 * one.
 */
#include "store/TenancyKey.h"

namespace pv {

TenancyKey TenancyKey::of(QStringView code, QStringView name)
{
    QStringView c = code.left(4);
    while (!c.isEmpty() && c.back() == u' ')
        c.chop(1);
    return {c.toString(), name.trimmed().toString()};
}

size_t qHash(const TenancyKey& key, size_t seed)
{
    return qHashMulti(seed, key.code, key.name);
}

} // namespace pv
