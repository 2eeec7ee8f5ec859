/*
 * Turns a residence's distribution key into parts exact to the cent. KeyRefusal checks a key
 * before it is stored; ShareAmount takes the key's shares as weights and hands them to
 * ShareByLargestRemainder; ShareComment writes the text that goes with a lot's part. The functions
 * keep no state between calls, and a refusal is a French text that stays empty on success.
 * ShareByLargestRemainder knows nothing of keys, which lets the regularisation use it with days as
 * weights.
 */
#include "regularisation/ChargeSharing.h"

#include "base/TypedText.h"

#include <QSet>

#include <algorithm>
#include <numeric>

namespace pv {

namespace {

// A product of cents by shares overflows 64 bits for a large building.
__extension__ typedef __int128 Wide;

const QString kNoShares =
    QStringLiteral("La clé « %1 » ne donne aucun tantième : indiquez ceux d'au moins un lot.");

} // namespace

qint64 DistributionKey::totalShares() const
{
    qint64 total = 0;
    for (const LotShares& s : shares)
        total += s.shares;
    return total;
}

qint64 DistributionKey::sharesOf(const QString& lotCode) const
{
    for (const LotShares& s : shares)
        if (s.lotCode == lotCode)
            return s.shares;
    return 0;
}

QString KeyRefusal(const DistributionKey& key, const QStringList& others)
{
    const QString name = key.name.trimmed();
    if (name.isEmpty())
        return QStringLiteral("Donnez un nom à la clé de répartition.");
    if (name.size() > kKeyNameLength)
        return QStringLiteral("Le nom de la clé ne peut dépasser %1 caractères.")
            .arg(kKeyNameLength);
    if (const QString why = TypedTextRefusal(name); !why.isEmpty())
        return why;
    // Trimmed and without regard to case, so "eau froide" collides with a stored "Eau Froide". The
    // caller leaves the key's own stored name out of `others`, or saving it again under the same
    // name would be refused.
    for (const QString& other : others)
        if (other.trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return QStringLiteral("La résidence a déjà une clé nommée « %1 ».").arg(name);
    QSet<QString> seen;
    for (const LotShares& s : key.shares) {
        // The codes are compared untrimmed: the first two characters of a stored lot code are its
        // residence key. Trimming is for the messages only.
        if (s.lotCode.left(2) != key.residence)
            return QStringLiteral("Le lot %1 n'est pas de la résidence %2.")
                .arg(s.lotCode.trimmed(), key.residence.trimmed());
        if (seen.contains(s.lotCode))
            return QStringLiteral("Le lot %1 figure deux fois dans la clé.")
                .arg(s.lotCode.trimmed());
        seen.insert(s.lotCode);
        if (s.shares < 0 || s.shares > kMaxLotShares)
            return QStringLiteral("Les tantièmes du lot %1 doivent être un nombre entier de 0 "
                                  "à %2.")
                .arg(s.lotCode.trimmed())
                .arg(kMaxLotShares);
    }
    // A single lot may hold 0 shares, but the total is the divisor of the sharing and must be
    // above 0.
    if (key.totalShares() == 0)
        return kNoShares.arg(name);
    return QString();
}

QList<qint64> ShareByLargestRemainder(qint64 total, const QList<qint64>& weights)
{
    QList<qint64> parts(weights.size(), 0);
    const Wide sum = std::accumulate(weights.cbegin(), weights.cend(), Wide(0));
    if (sum <= 0)
        return parts;
    // The division works on the magnitude, because / and % truncate toward zero and would give
    // negative remainders. Widening before the negation gives even the lowest 64-bit value an
    // opposite.
    const bool negative = total < 0;
    const Wide amount = negative ? -Wide(total) : Wide(total);
    struct Remainder
    {
        Wide value;
        qsizetype index;
    };
    std::vector<Remainder> remainders;
    remainders.reserve(size_t(weights.size()));
    Wide placed = 0;
    for (qsizetype i = 0; i < weights.size(); ++i) {
        // 100 cents by weights 1 and 2: 100 / 3 places 33 with remainder 1, 200 / 3 places 66 with
        // remainder 2; the cent left goes to the second part, giving 33 and 67.
        const Wide exact = amount * weights[i];
        parts[i] = qint64(exact / sum);
        placed += parts[i];
        remainders.push_back({exact % sum, i});
    }
    // Each remainder is below the sum, so fewer cents are left than parts.
    std::stable_sort(remainders.begin(), remainders.end(),
                     [](const Remainder& a, const Remainder& b) { return a.value > b.value; });
    for (qint64 left = qint64(amount - placed), k = 0; left > 0; --left, ++k)
        ++parts[remainders[size_t(k)].index];
    if (negative)
        for (qint64& p : parts)
            p = -p;
    return parts;
}

SharedAmount ShareAmount(qint64 totalCents, const DistributionKey& key)
{
    SharedAmount out;
    out.totalShares = key.totalShares();
    if (out.totalShares <= 0) {
        out.refusal = kNoShares.arg(key.name.trimmed());
        return out;
    }
    if (totalCents == 0) {
        out.refusal = QStringLiteral("Le montant à répartir est nul.");
        return out;
    }
    QList<qint64> weights;
    weights.reserve(key.shares.size());
    for (const LotShares& s : key.shares)
        weights.append(s.shares);
    const QList<qint64> parts = ShareByLargestRemainder(totalCents, weights);
    // The parts come back in the order of the weights, so one index serves both lists.
    for (qsizetype i = 0; i < key.shares.size(); ++i)
        out.lots.append({key.shares[i].lotCode, key.shares[i].shares, parts[i]});
    return out;
}

QString ShareComment(const QString& keyName, qint64 shares, qint64 totalShares)
{
    constexpr int width = 30;
    const QString head = QStringLiteral("Clé ");
    const QString tail = QStringLiteral(" : %1/%2").arg(shares).arg(totalShares);
    QString name = keyName.trimmed();
    const qsizetype room = width - head.size() - tail.size();
    if (name.size() > room) {
        // No room for even one letter and the dot: the whole text is cut at the width.
        if (room < 2)
            return (head + name + tail).left(width);
        // "Tantièmes généraux" with 100/1000: the head takes 4 characters and the tail 11, leaving
        // 15; the name becomes "Tantièmes géné." and the text fills exactly 30.
        name = name.left(room - 1).trimmed() + u'.';
    }
    return head + name + tail;
}

} // namespace pv
