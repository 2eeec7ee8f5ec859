#pragma once

// The years and dates an entry may be keyed with, the same in every form.

#include <QDate>
#include <QString>

namespace pv {

inline constexpr int kFirstEntryYear = 1980;
inline constexpr int kLastEntryYear = 2100;
inline const QString kBadEntryYear = QString::fromUtf8("L'année est incorrecte");

// Four digits from 1980 to 2100 (blanks around allowed): a year 0 or 9999
// would file the entry where no declaration ever finds it.
bool IsEntryYear(const QString& text);

// A date typed "JJ/MM/AAAA" ("5/3/2024" too) that exists, its year an
// entry's; an invalid date otherwise ("31/02/2024", "2024-03-05").
QDate EntryDate(const QString& text);

} // namespace pv
