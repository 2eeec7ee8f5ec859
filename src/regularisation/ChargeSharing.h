#pragma once

// Sharing a building's costs among its lots: the distribution keys of a
// residence (a name and a number of shares per lot) and the sharing of one
// amount by a key, to the cent. Amounts in whole cents.

#include <QList>
#include <QString>

namespace pv {

// Longest key name: the width of `libelle`-like texts of the stored charges.
constexpr int kKeyNameLength = 30;
// The most shares one lot may hold, so that every product stays exact.
constexpr qint64 kMaxLotShares = 999999999;

struct LotShares
{
    QString lotCode; // as stored, four characters
    qint64 shares = 0;
    friend bool operator==(const LotShares&, const LotShares&) = default;
};

// A distribution key of a residence ("Tantièmes généraux", "Surface", "Eau
// froide"): the shares of each lot it names; a lot it does not name has none.
struct DistributionKey
{
    qint64 id = -1;    // its key in the management file; -1 before it is stored
    QString residence; // the residence key, two characters
    QString name;
    QList<LotShares> shares; // in lot order
    qint64 totalShares() const;
    qint64 sharesOf(const QString& lotCode) const;
};

// Why a key cannot be stored, in French; empty when it can. `others` are the
// names of the residence's other keys (two keys never share a name).
QString KeyRefusal(const DistributionKey& key, const QStringList& others);

// `total` shared in proportion to `weights` (each 0 or more), the parts adding
// up to `total` exactly: each part is its exact share rounded down, then the
// cents left go one each to the largest remainders (the first in order among
// equal ones). A negative total is shared as its opposite, each part negated.
// All weights 0: every part 0, and nothing of `total` is placed (the caller
// refuses first).
QList<qint64> ShareByLargestRemainder(qint64 total, const QList<qint64>& weights);

// A lot's part of a shared charge.
struct LotPart
{
    QString lotCode;
    qint64 shares = 0;
    qint64 cents = 0;
};

struct SharedAmount
{
    QString refusal;     // French, when the amount cannot be shared by the key
    QList<LotPart> lots; // every lot of the key, in its order, 0 shares included
    qint64 totalShares = 0;
};
SharedAmount ShareAmount(qint64 totalCents, const DistributionKey& key);

// The comment of a lot's charge: "Clé Tantièmes généraux : 100/1000", within
// the 30 characters of the `comment` column; a long key name is shortened
// (ending with a dot) so that the shares stay whole.
QString ShareComment(const QString& keyName, qint64 shares, qint64 totalShares);

} // namespace pv
