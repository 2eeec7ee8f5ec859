#pragma once

// Amounts and dates as banks write them, read exactly: an amount goes from its
// text to integer cents without ever being a floating-point number.

#include <QDate>
#include <QString>
#include <QStringView>

namespace pv {

// The decimal mark of amounts. The values are stored: do not renumber.
enum class DecimalMark {
    Comma = 0, // "1 234,56", "1.234,56"
    Dot = 1,   // "1 234.56", "1,234.56"
    // The last of '.' and ',' when both appear, the one there is when it
    // appears once; a mark repeated groups thousands ("1.234.567").
    Either = 2,
};

// The largest amount a line may carry, in cents (999 999 999,99).
inline constexpr qint64 kMaxBankCents = 99999999999;

// Parses an amount to cents: an optional sign, digits grouped by threes with
// spaces (also non-breaking) or the mark that is not the decimal one, the
// decimal mark and at most two decimals (more only when they are zeros), an
// optional trailing "€". On failure returns false and *reason gets the French
// reason with the text ("montant illisible « 12,3,4 »").
bool ParseCents(QStringView text, DecimalMark mark, qint64* cents, QString* reason = nullptr);

// The years a statement line may be dated in.
inline constexpr int kFirstBankYear = 1980;
inline constexpr int kLastBankYear = 2100;

// Reads a date by a pattern of d or dd (day), M or MM (month), yy or yyyy
// (year) and literal separators: "dd/MM/yyyy" reads "5/1/2024" and
// "05/01/2024". A field next to another without a separator takes its full
// width ("yyyyMMdd"). Two-digit years are 2000 to 2079, 1980 to 1999 from 80.
// Refuses, with the French reason, a text that does not follow the pattern, a
// day that does not exist and a year out of kFirstBankYear..kLastBankYear.
bool ParseBankDate(QStringView text, QStringView pattern, QDate* date, QString* reason = nullptr);

// True when `pattern` has a day, a month and a year, each once, in the letters above.
bool IsDatePattern(QStringView pattern);

// The year of a two-digit year, by the rule above.
int FullYear(int twoDigits);

// The French reasons shared by the readers; each names the text at fault.
QString IllegibleDateReason(QStringView text);
QString DateOutOfRangeReason(QStringView text);

} // namespace pv
