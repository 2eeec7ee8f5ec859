#include "store/Cents.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace pv {

double RoundToCent(double value)
{
    if (!std::isfinite(value))
        return value;
    if (value == 0)
        return 0;
    // Stored amounts are already whole cents: the nearest double to c/100
    // comes back as it is from the digits below, without their cost.
    if (std::fabs(value) < 1e13) {
        const double scaled = value * 100.0;
        const double cents = std::nearbyint(scaled);
        if (cents / 100.0 == value)
            return value;
        // Up to a thousand millions the 15 digits lie within 5e-5 cent of the
        // value and the product within 2e-5 of it: away from a half cent both
        // round to the same cent (older files' single-precision amounts).
        const double magnitude = std::fabs(scaled);
        if (magnitude < 1e11 && std::fabs(magnitude - std::trunc(magnitude) - 0.5) > 1e-4) {
            const double whole = std::round(magnitude);
            if (whole == 0)
                return 0;
            return value < 0 ? -(whole / 100.0) : whole / 100.0;
        }
    }
    // d.dddddddddddddde±x: the 15 digits and the exponent of the first one.
    char buf[32];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    const char* e = buf;
    while (e < res.ptr && *e != 'e')
        ++e;
    // The exponent ends the text, which is not NUL-terminated.
    int exponent = 0;
    const bool negativeExponent = e + 1 < res.ptr && e[1] == '-';
    for (const char* p = e + 2; p < res.ptr; ++p)
        exponent = exponent * 10 + (*p - '0');
    if (negativeExponent)
        exponent = -exponent;
    char digits[15];
    digits[0] = buf[0];
    for (int i = 1; i < 15; ++i)
        digits[i] = buf[i + 1];

    // Digits past the cent: 12 - exponent of the 15. None at 1e12 and above,
    // where the 15-digit value is already whole cents.
    const int dropped = 12 - exponent;
    double magnitude = std::fabs(value);
    if (dropped <= 0) {
        // Near the largest double the 15-digit text may lie beyond it: keep the value.
        std::from_chars(buf, res.ptr, magnitude);
    } else {
        int64_t cents = 0;
        for (int i = 0; i < 15 - dropped; ++i)
            cents = cents * 10 + (digits[i] - '0');
        if (dropped <= 15 && digits[15 - dropped] >= '5')
            ++cents;
        magnitude = static_cast<double>(cents) / 100.0;
    }
    if (magnitude == 0)
        return 0;
    return value < 0 ? -magnitude : magnitude;
}

} // namespace pv
