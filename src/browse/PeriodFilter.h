#pragma once

#include "base/EntryFilter.h"

#include <QString>

namespace pv {

// First line of the period selection's lot list: no lot condition.
inline const QString kAllLotsLine = QStringLiteral("**** Tous les lots");

// The entries of a year, a range of months and a line of the lot list: the
// lot code is the line's first four characters unless it begins with "****".
// A year or month that is not a whole number selects nothing.
EntryFilter PeriodFilter(const QString& year, const QString& fromMonth, const QString& toMonth,
                         const QString& lotLine);

} // namespace pv
