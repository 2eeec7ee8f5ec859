#include "base/WorkYear.h"

namespace pv {

int WorkYear(const QDate& today)
{
    // The season end is taken in today's own year: 30 June 2024 gives 2023, 1 July 2024 gives
    // 2024.
    const QDate seasonEnd(today.year(), kSeasonEndMonth, kSeasonEndDay);
    return today <= seasonEnd ? today.year() - 1 : today.year();
}

} // namespace pv
