/*
 * Turns the tenancies of a lot into a number of days for each occupant. MonthlyOccupancies builds
 * stays of whole months, NarrowToLeaseDates cuts their ends in place, and SplitDays counts the
 * days of a period. The narrowing has to come before the count: a day it frees goes to another
 * stay that covers it, or else to the vacancy.
 */
#include "regularisation/Occupancy.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace pv {

bool IsVacantName(const QString& name)
{
    const QString n = name.trimmed();
    return n.isEmpty() || n.compare(QLatin1String("VACANT"), Qt::CaseInsensitive) == 0;
}

QList<Occupancy> MonthlyOccupancies(int year, const std::function<QString(int month)>& occupantOf)
{
    QList<Occupancy> stays;
    for (int month = 1; month <= 12; ++month) {
        const QString name = occupantOf(month);
        // Blank and "VACANT" months both become an empty tenant, so that they join into one
        // vacancy.
        const QString tenant = IsVacantName(name) ? QString() : name.trimmed();
        const QDate first(year, month, 1);
        const QDate last(year, month, first.daysInMonth());
        if (!stays.isEmpty() && stays.constLast().tenant == tenant &&
            stays.constLast().to.addDays(1) == first)
            stays.last().to = last;
        else
            stays.append({tenant, first, last});
    }
    return stays;
}

QList<OccupantDays> SplitDays(const QList<Occupancy>& occupancies, const QDate& from,
                              const QDate& to)
{
    QList<OccupantDays> out;
    if (!from.isValid() || !to.isValid() || to < from)
        return out;
    const qint64 length = from.daysTo(to) + 1;
    // The occupancy that has each day; -1 for none.
    std::vector<int> owner(size_t(length), -1);
    for (int i = 0; i < occupancies.size(); ++i) {
        const Occupancy& o = occupancies[i];
        if (!o.from.isValid() || !o.to.isValid())
            continue;
        // Days are indexes from `from`, clipped to the period. A stay wholly outside it gets an
        // end below its start, and the loop does not run.
        const qint64 start = std::max<qint64>(0, from.daysTo(o.from));
        const qint64 end = std::min<qint64>(length - 1, from.daysTo(o.to));
        for (qint64 d = start; d <= end; ++d)
            if (owner[size_t(d)] < 0)
                owner[size_t(d)] = i;
    }
    QHash<QString, qsizetype> lineOf; // tenant -> index in `out`
    OccupantDays vacancy;
    for (qint64 d = 0; d < length; ++d) {
        const int i = owner[size_t(d)];
        const QString tenant = i < 0 ? QString() : occupancies[i].tenant.trimmed();
        // The vacancy is counted apart from `out` so that it can be appended last. The pointer is
        // taken again for each day, since an append may move the lines.
        OccupantDays* line = &vacancy;
        if (!tenant.isEmpty()) {
            auto it = lineOf.constFind(tenant);
            if (it == lineOf.constEnd()) {
                it = lineOf.insert(tenant, out.size());
                out.append({tenant, 0, {}, {}});
            }
            line = &out[*it];
        }
        const QDate day = from.addDays(d);
        // A tenant with two stays has one line: January and June of 2023 give 61 days, first 1
        // January, last 30 June.
        if (line->days == 0)
            line->first = day;
        line->last = day;
        ++line->days;
    }
    if (vacancy.days > 0)
        out.append(vacancy);
    return out;
}

void NarrowToLeaseDates(QList<Occupancy>& stays,
                        const std::function<LeaseDates(const QString& tenant)>& datesOf)
{
    auto sameMonth = [](const QDate& a, const QDate& b) {
        return a.year() == b.year() && a.month() == b.month();
    };
    for (Occupancy& stay : stays) {
        if (IsVacantName(stay.tenant))
            continue;
        const LeaseDates dates = datesOf(stay.tenant);
        // The bound on `stay.to` keeps the stay from becoming empty. The end is then tested
        // against the start as just narrowed: a stay from 1 March to 31 December, with a lease of
        // 15 March and keys returned on 10 December, becomes 15 March to 10 December.
        if (dates.start && sameMonth(*dates.start, stay.from) && *dates.start <= stay.to)
            stay.from = *dates.start;
        if (dates.keysReturned && sameMonth(*dates.keysReturned, stay.to) &&
            *dates.keysReturned >= stay.from)
            stay.to = *dates.keysReturned;
    }
}

} // namespace pv
