/*
 * Shares one credit among the four parts of a month's receipt. ProposeCreditSplit settles the
 * reductions, takes off what was already paid, then pours the credit into what is left; with
 * automatic duty, rentWithDuty divides rent and duty anew. The parts add up to the credit because
 * leftovers are put back into rent or misc.
 */
#include "bank/CreditSplit.h"

#include "base/Money.h"

#include <algorithm>
#include <array>

namespace pv {

qint64 LeaseDutyCents(qint64 rent, const FeeSettings& fees)
{
    const std::optional<Money> duty =
        Money::fromDouble(RoundCents(ComputeLeaseDuty(double(rent) / 100.0, fees)));
    return duty ? duty->cents() : 0;
}

namespace {

// The rent whose computed duty makes `sum` with it, or the largest below; the
// cents left over in *rest.
qint64 rentWithDuty(qint64 sum, const FeeSettings& fees, qint64* rest)
{
    const double rate = double(fees.leaseDutyRate) / 100.0;
    // The duty is rounded, so the division only lands near the rent and its neighbours within two
    // cents are tried as well. With a rate of 2.5 and a sum of 102500, the guess is 100000. The
    // sum itself comes first, which settles a rent without duty at once.
    const qint64 guess = rate > -1 ? qint64(double(sum) / (1.0 + rate) + 0.5) : sum;
    qint64 best = -1;
    for (qint64 r : {sum, guess + 2, guess + 1, guess, guess - 1, guess - 2}) {
        if (r < 0 || r > sum)
            continue;
        const qint64 total = r + LeaseDutyCents(r, fees);
        if (total == sum) {
            *rest = 0;
            return r;
        }
        if (total < sum && r > best)
            best = r;
    }
    if (best < 0)
        best = 0;
    *rest = sum - best - LeaseDutyCents(best, fees);
    return best;
}

} // namespace

ReceiptParts ProposeCreditSplit(qint64 amount, const ReceiptParts& called, qint64 remaining,
                                const FeeSettings& fees)
{
    std::array<qint64, 4> left = {called.rent, called.leaseDuty, called.provisions, called.misc};
    // A remainder above the call counts as nothing paid, one below zero as the whole call paid.
    qint64 paid =
        std::clamp<qint64>(called.total() - remaining, 0, std::max<qint64>(called.total(), 0));
    qint64 available = amount;
    // Reductions go first, since they change the amounts the positive parts are set against. With
    // rent 50000, misc -5000 and 25000 remaining, 20000 was paid; the reduction raises that to
    // 25000, which leaves 25000 of rent. With nothing paid, a credit of 45000 can fill the 50000
    // of rent beside the -5000.
    for (qint64& part : left) {
        if (part >= 0)
            continue;
        if (paid > 0) {
            paid -= part; // the reduction went with what was paid
            part = 0;
        } else {
            available -= part; // kept whole: the positive parts may take more
        }
    }
    for (qint64& part : left) {
        if (part <= 0)
            continue;
        const qint64 used = std::min(part, paid);
        part -= used;
        paid -= used;
    }
    std::array<qint64, 4> parts = {0, 0, 0, 0};
    for (size_t i = 0; i < left.size(); ++i) {
        if (left[i] < 0) {
            parts[i] = left[i];
            continue;
        }
        parts[i] = std::min(left[i], available);
        available -= parts[i];
    }
    parts[0] += available;

    ReceiptParts split{parts[0], parts[1], parts[2], parts[3]};
    if (fees.leaseDutyAuto) {
        qint64 rest = 0;
        const qint64 sum = split.rent + split.leaseDuty;
        split.rent = rentWithDuty(sum, fees, &rest);
        // This is the computed duty of the chosen rent, as rentWithDuty sets the rest to the sum
        // less both.
        split.leaseDuty = sum - split.rent - rest;
        split.misc += rest;
    }
    return split;
}

} // namespace pv
