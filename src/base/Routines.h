#pragma once

#include "store/Cents.h"

#include <QString>

namespace pv {

// Numeric prefix of a text, read the way the program always read typed
// numbers: blanks (no-break spaces too) skipped anywhere, a point as
// separator, a comma ends it.
double ValueOf(const QString& text);

// A number typed with a decimal comma or point.
double ParseNumber(const QString& text);

// The first comma of a number text made a point (for queries, formulas, PV.INI).
QString ToPointText(const QString& text);

// The first point of a number text made a comma (for display and text fields).
QString ToCommaText(const QString& text);

double AbsoluteValue(double value);

// A decimal number with a comma or a point and an optional minus, or empty (0),
// that an amount field can hold: at most kMaxAmount once rounded to the cent.
// Thousands may be grouped by one blank before each three digits: "1 234,56".
// The rule of Money::fromTyped, which reads the amount too.
bool IsAmountText(const QString& text);
// Digits only (blanks around allowed).
bool IsWholeNumberText(const QString& text);

// Shortest decimal text (point separator) that reads back as the same float,
// at most seven significant digits.
QString SingleToText(float value);

// Decimal text of a double as the program prints numbers: up to 15
// significant digits, point separator, no exponent.
QString DoubleToText(double value);

// Rounds to two decimals from the shortest decimal text, halves away from zero:
// 12.345 gives 12.35 although the binary value is slightly below.
double RoundCents(double value);
// The same from a single-precision value's shortest text: 2.675f gives 2.68,
// where its double value would round to 2.67.
double RoundSingleCents(float value);

// An amount as the forms show it: rounded to the cent, decimal comma, no
// trailing zeros: 1234567.89 gives "1234567,89", 500 gives "500".
QString AmountText(double value);

// "######0.00": 1234.5 gives "1234,50".
QString FormatAmount(double value);
// "### ##0.00": 1234.5 gives "1 234,50"; only one blank, before the last three digits.
QString FormatGroupedAmount(double value);
// "Currency" in the French locale: "1 234,50 €".
QString FormatCurrency(double value);
// The same of an amount in whole cents.
QString CentsText(qint64 cents);

} // namespace pv
