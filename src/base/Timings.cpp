/*
 * Keeps one shared set of durations, overwritten in place on reset, so references from current()
 * stay valid.
 */
#include "base/Timings.h"

namespace pv {

Timings& Timings::current()
{
    static Timings timings;
    return timings;
}

void Timings::restoreDefaults()
{
    current() = Timings();
}

} // namespace pv
