#include "browse/PrintForms.h"

#include "base/Routines.h"

#include <cmath>

namespace pv {

int PrintYear(const QString& typed, const QDate& today)
{
    const double v = ValueOf(typed);
    // Beyond what a year can be, as good as letters.
    if (!(std::fabs(v) < 1e6))
        return today.year();
    const int year = static_cast<int>(v);
    return year == 0 ? today.year() : year;
}

int CopiesOf(double count, int fallback)
{
    if (!(count >= 1))
        return std::max(1, fallback);
    // The boxes hold three digits; a settings file may say anything.
    return static_cast<int>(std::min(count, 999.0));
}

int PrintCopies(const QString& typed, int fallback)
{
    return CopiesOf(ValueOf(typed), fallback);
}

QString LotYearFormula(const QString& table, const LotCodeRange& lots, int year)
{
    return LotRangeFormula(table, lots) +
           QStringLiteral(" And {%1.ANNEE} = %2").arg(table).arg(year);
}

} // namespace pv
