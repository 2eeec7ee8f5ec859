#pragma once

#include <QtGlobal>

#include <cmath>

namespace pv {

// The largest amount an entry database holds; a larger one is not a number to it.
inline constexpr double kMaxAmount = 999999999.99;

// Rounds to the cent from the value's decimal text of 15 significant digits,
// halves away from zero: 12.345 gives 12.35 although its binary value lies just
// below. Works for every finite value without overflow; infinities and NaN come
// back unchanged, a negative zero as zero.
double RoundToCent(double value);

// The value in whole cents, rounded as RoundToCent does (finite values only).
inline qint64 WholeCents(double value)
{
    // Stored amounts are whole cents already: no rounding to do.
    const double cents = std::nearbyint(value * 100.0);
    if (cents / 100.0 == value && std::fabs(cents) < 1e15)
        return qint64(cents);
    return std::llround(RoundToCent(value) * 100.0);
}

} // namespace pv
