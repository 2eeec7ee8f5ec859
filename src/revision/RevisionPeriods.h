#pragma once

// The quarters the rent revision counts in, with the checks of what the user
// types for them and for its months (store/Period).

#include "store/Period.h"

#include <QDate>
#include <QString>

#include <compare>
#include <optional>

namespace pv {

inline constexpr int kRevisionFirstYear = 1980;
inline constexpr int kRevisionLastYear = 9998; // 9999 is the "exit not known" mark

// A quarter of the rent index: year and number 1 to 4.
struct Quarter
{
    int year = 0;
    int number = 0;

    bool isValid() const;
    // "2024T1": the form files and storage hold.
    QString code() const;
    // "T1 2024": the form the user reads.
    QString text() const;
    Quarter yearBefore() const { return {year - 1, number}; }
    // Its third month; nothing for an invalid quarter.
    std::optional<Period> lastMonth() const { return Period::of(year, number * 3); }
    // INSEE publishes a quarter's index about two weeks after the quarter
    // ends: taken as the 15th of the month after it (mid-January, April,
    // July, October).
    QDate usualPublicationDate() const;

    friend auto operator<=>(const Quarter&, const Quarter&) = default;
};

// A quarter typed "2024T1" or "T1 2024" (any letter case, blanks around).
// Otherwise nothing, and `error` says why in French.
std::optional<Quarter> ParseQuarter(const QString& text, QString* error);

// A month typed "05/2024" (or "5/2024") or as the tenancy records hold it,
// "2024/05", of a year the revision counts in. Otherwise nothing, and
// `error` says why in French.
std::optional<Period> ParseRevisionPeriod(const QString& text, QString* error);

// "05/2025" as the windows show a month; empty for none.
QString ShownMonth(const std::optional<Period>& month);

// A revision month typed as a whole number from 1 to 12.
std::optional<int> ParseRevisionMonth(const QString& text, QString* error);

// A day typed "JJ/MM/AAAA" or "AAAA-MM-JJ". Otherwise nothing, and `error`
// says why in French, `what` naming the date ("La date de publication").
std::optional<QDate> ParseRevisionDate(const QString& text, const QString& what, QString* error);

// "24 août 2022", "1er juillet 2024".
QString LongDateText(const QDate& date);

} // namespace pv
