#pragma once

// Who occupied a lot on which days: the periods of its tenants, and the days
// of a period each of them occupied, the days no tenant covers being the
// lot's vacancy (the owner's).

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace pv {

// A tenant's stay, first and last day included. An empty `tenant` is a
// vacancy ("VACANT" in the tenancies, or no tenancy at all).
struct Occupancy
{
    QString tenant; // trimmed, as LOCATAIR.DTA writes it
    QDate from, to;
};

// What is "VACANT" or blank: no tenant.
bool IsVacantName(const QString& name);

// The occupancies of a lot over a year as the tenancies give them, by months:
// `occupantOf(month)` is the occupant lookup of that month of `year`; a tenant
// occupies from the first day of a month to its last, and consecutive months
// of the same tenant make one stay.
QList<Occupancy> MonthlyOccupancies(int year, const std::function<QString(int month)>& occupantOf);

// The exact days a tenant's file gives: the lease's first day, the day the
// keys were returned.
struct LeaseDates
{
    std::optional<QDate> start, keysReturned;
};
// Stays made by months (MonthlyOccupancies) narrowed to those days: a stay
// starts on the lease's first day when it falls in the stay's first month,
// and ends on the day the keys came back when it falls in its last month;
// the days left over become the vacancy's. A date outside those months
// changes nothing (the tenancies' months stay the rule).
void NarrowToLeaseDates(QList<Occupancy>& stays,
                        const std::function<LeaseDates(const QString& tenant)>& datesOf);

// The days from `from` to `to` (included) each occupant had.
struct OccupantDays
{
    QString tenant; // empty for the vacancy
    int days = 0;
    QDate first, last; // the first and last day it occupied; null when none
    bool isVacancy() const { return tenant.isEmpty(); }
};
// Each day goes to the first occupancy of `occupancies` that covers it (an
// overlap counts once, for the earlier in the list, as the occupant lookup
// takes the first tenancy in file order). Tenants in the order of their first
// day, then the vacancy when some day has no tenant. The days add up to
// the days of the period.
QList<OccupantDays> SplitDays(const QList<Occupancy>& occupancies, const QDate& from,
                              const QDate& to);

} // namespace pv
