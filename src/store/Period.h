#pragma once

// A calendar month: a year of at most four digits and a month from 1 to 12.
// A Period is made only through the checked constructors below, so that one
// in hand is a real month; the rent cycle takes it whole, never a year and a
// month apart that a call could swap.

#include <QDate>
#include <QString>
#include <QStringView>

#include <compare>
#include <optional>

namespace pv {

// What a year box and a month box hold, as typed. Written with the names,
// {.year = ..., .month = ...}, so that a swap shows at the call.
struct PeriodTexts
{
    QString year;
    QString month;
};

class Period
{
public:
    static constexpr int kFirstYear = 1;
    static constexpr int kLastYear = 9999;

    // Nothing unless the month is 1 to 12 and the year kFirstYear to kLastYear.
    static std::optional<Period> of(int year, int month);
    // The month of a date; nothing for an invalid date.
    static std::optional<Period> of(const QDate& date);
    // "AAAA/MM" as the tenancy records hold it: four digits, "/", two digits.
    // "9999/99", the exit not known, is no month.
    static std::optional<Period> fromRecordText(QStringView text);
    // The whole numbers typed in a year box (four digits at most) and a month
    // box (two at most), blanks around allowed.
    static std::optional<Period> fromNumbers(const PeriodTexts& typed);

    int year() const { return m_year; }
    int month() const { return m_month; }

    // "1997" (on four digits) and "05" (on two): what the generation marks
    // store and the formulas compare.
    QString yearText() const;
    QString monthText() const;
    // "1997/05": the form of the tenancy records, compared as text with them.
    QString recordText() const;
    // "199705": the rent history's application key (`date_appli`).
    QString key() const;
    // "05/1997", as the windows show a month.
    QString text() const;
    QDate firstDay() const { return QDate(m_year, m_month, 1); }

    // `count` months later (earlier when negative), held within the years above.
    Period plusMonths(int count) const;

    // The months counted from January of year 0, so that consecutive months
    // have consecutive numbers: what a count over months keys its months by.
    int index() const { return m_year * 12 + m_month - 1; }
    static constexpr int kFirstIndex = kFirstYear * 12;
    static constexpr int kLastIndex = kLastYear * 12 + 11;
    // The month of an index; nothing outside kFirstIndex to kLastIndex.
    static std::optional<Period> fromIndex(int index);

    friend auto operator<=>(const Period&, const Period&) = default;

private:
    Period(int year, int month) : m_year(year), m_month(month) {}

    // In this order, so that the comparison goes by year, then month.
    int m_year;
    int m_month;
};

} // namespace pv
