/*
 * Turns the texts of a period selection into an EntryFilter, refusing the whole selection when the
 * year or a month cannot be read.
 */
#include "browse/PeriodFilter.h"

namespace pv {

namespace {

// A whole number as typed, or nothing.
std::optional<int> wholeNumber(const QString& text)
{
    // An empty or blank text also fails toInt, so it counts as nothing rather than as 0.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

EntryFilter PeriodFilter(const QString& year, const QString& fromMonth, const QString& toMonth,
                         const QString& lotLine)
{
    const std::optional<int> y = wholeNumber(year);
    const std::optional<int> first = wholeNumber(fromMonth);
    const std::optional<int> last = wholeNumber(toMonth);
    if (!y || !first || !last)
        return EntryFilter::nothing();
    EntryFilter f;
    f.year = *y;
    // The months go in as typed: neither their order nor the range 1 to 12 is checked here.
    f.months = EntryFilter::MonthRange{*first, *last};
    if (!lotLine.startsWith(QStringLiteral("****")))
        f.lotCode = lotLine.left(4);
    return f;
}

} // namespace pv
