/*
 * Builds checked months from numbers, dates and texts, and writes them back as texts. Parsed texts
 * pass through digitsValue() and end in of(), which holds the range check; fromIndex() and
 * plusMonths() bound the month index instead and construct directly. Bad input gives nothing,
 * whereas plusMonths() stops at the first or last month.
 */
#include "store/Period.h"

#include <algorithm>

namespace pv {

namespace {

// The value of a text of ASCII digits only; nothing for any other character.
std::optional<int> digitsValue(QStringView text)
{
    // Without this an empty text would read as 0.
    if (text.isEmpty())
        return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// One to `digits` digits, blanks around allowed.
std::optional<int> wholeNumber(QStringView text, int digits)
{
    const QStringView t = text.trimmed();
    // Counted after trimming, the limit also keeps digitsValue() from overflowing an int.
    return t.size() <= digits ? digitsValue(t) : std::nullopt;
}

QString digitsText(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

} // namespace

std::optional<Period> Period::of(int year, int month)
{
    if (year < kFirstYear || year > kLastYear || month < 1 || month > 12)
        return std::nullopt;
    return Period(year, month);
}

std::optional<Period> Period::of(const QDate& date)
{
    if (!date.isValid())
        return std::nullopt;
    return of(date.year(), date.month());
}

std::optional<Period> Period::fromRecordText(QStringView text)
{
    // The length goes first, so that text[4] and both cuts below stay inside the text.
    if (text.size() != 7 || text[4] != u'/')
        return std::nullopt;
    const std::optional<int> year = digitsValue(text.first(4));
    const std::optional<int> month = digitsValue(text.sliced(5));
    if (!year || !month)
        return std::nullopt;
    return of(*year, *month);
}

std::optional<Period> Period::fromNumbers(const PeriodTexts& typed)
{
    const std::optional<int> year = wholeNumber(typed.year, 4);
    const std::optional<int> month = wholeNumber(typed.month, 2);
    if (!year || !month)
        return std::nullopt;
    return of(*year, *month);
}

std::optional<Period> Period::fromIndex(int index)
{
    if (index < kFirstIndex || index > kLastIndex)
        return std::nullopt;
    return Period(index / 12, index % 12 + 1);
}

QString Period::yearText() const
{
    return digitsText(m_year, 4);
}

QString Period::monthText() const
{
    return digitsText(m_month, 2);
}

QString Period::recordText() const
{
    return yearText() + u'/' + monthText();
}

QString Period::key() const
{
    return yearText() + monthText();
}

QString Period::text() const
{
    return monthText() + u'/' + yearText();
}

Period Period::plusMonths(int count) const
{
    // Added in 64 bits, so that a huge count is clamped rather than overflowing. The clamped index
    // is positive, which keeps the division and remainder right going backward: 1997/05 is 23968,
    // five months less is 23963, giving 1996 and remainder 11, December.
    const qint64 to = std::clamp<qint64>(qint64(index()) + count, kFirstIndex, kLastIndex);
    return Period(int(to / 12), int(to % 12) + 1);
}

} // namespace pv
