#pragma once

// The months and quarters the rent revision counts in, with the checks of
// what the user types for them. Kept small and local: a general year-and-month
// type may replace YearMonth later.

#include <QDate>
#include <QString>

#include <compare>
#include <optional>

namespace pv {

inline constexpr int kRevisionFirstYear = 1980;
inline constexpr int kRevisionLastYear = 9998; // 9999 is the "exit not known" mark

// A calendar month: year and month 1 to 12.
struct YearMonth
{
    int year = 0;
    int month = 0;

    bool isValid() const;
    static YearMonth of(const QDate& date) { return {date.year(), date.month()}; }
    QDate firstDay() const { return QDate(year, month, 1); }
    // The month `count` months later (earlier when negative).
    YearMonth plusMonths(int count) const;
    // "05/2024", as the windows show it.
    QString text() const;

    friend auto operator<=>(const YearMonth&, const YearMonth&) = default;
};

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
    YearMonth lastMonth() const { return {year, number * 3}; }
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
// "2024/05". Otherwise nothing, and `error` says why in French.
std::optional<YearMonth> ParseYearMonth(const QString& text, QString* error);

// A revision month typed as a whole number from 1 to 12.
std::optional<int> ParseRevisionMonth(const QString& text, QString* error);

// A day typed "JJ/MM/AAAA" or "AAAA-MM-JJ". Otherwise nothing, and `error`
// says why in French, `what` naming the date ("La date de publication").
std::optional<QDate> ParseRevisionDate(const QString& text, const QString& what, QString* error);

// "24 août 2022", "1er juillet 2024".
QString LongDateText(const QDate& date);

} // namespace pv
