#pragma once

// A tenancy as the tenancy record identifies it: the lot code without its
// trailing blanks and the tenant's name without blanks around, compared
// exactly (letter case included), as the rent generation compares them.

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <compare>

namespace pv {

struct TenancyKey
{
    QString code;
    QString name;

    // From the stored forms: the lot code (its first four characters) and the
    // 30-character name padded with blanks.
    static TenancyKey of(QStringView code, QStringView name);
    friend bool operator==(const TenancyKey&, const TenancyKey&) = default;
    // By code, then name, character codes compared.
    friend std::strong_ordering operator<=>(const TenancyKey& a, const TenancyKey& b)
    {
        if (const int c = a.code.compare(b.code); c != 0)
            return c <=> 0;
        return a.name.compare(b.name) <=> 0;
    }
};
size_t qHash(const TenancyKey& key, size_t seed = 0);

} // namespace pv
