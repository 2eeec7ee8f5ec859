#pragma once

// The year the yearly windows propose. The property-income return of a year
// is filed in May and June of the next: until the end of that season, 30
// June, the work is still on the previous year.

#include <QDate>

namespace pv {

// The last day of the declaration season, in the year after the declared one.
inline constexpr int kSeasonEndMonth = 6;
inline constexpr int kSeasonEndDay = 30;

// The year a yearly window (declarations, yearly printouts, the explorer's
// current year) proposes on `today`: the previous year until 30 June inclusive,
// the year itself from 1 July. Pass `ctx.clock.today()`.
int WorkYear(const QDate& today);

} // namespace pv
