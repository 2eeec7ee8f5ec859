#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace pv {

// Why typed text cannot be stored, in French; empty when it can. Records are
// lines of fixed width in Windows-1252: a pasted line break or tab would split
// or shift them, and a character outside the code page cannot be written.
QString TypedTextRefusal(const QString& text);

// A date typed "JJ/MM/AAAA" (day and month on one or two digits, the year on
// four, blanks around): the date when it is a real one from 1900 to 2100.
std::optional<QDate> TypedDate(const QString& text);
// "15/04/2024", the form TypedDate reads; empty for no date.
QString TypedDateText(const std::optional<QDate>& date);

// Typed text shaped like an e-mail address (blanks around allowed): a local
// part and a domain of at least two labels around one "@", no blank inside.
// Whether the address exists is not known.
bool IsEmailAddress(const QString& text);

} // namespace pv
