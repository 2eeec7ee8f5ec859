/*
 * Turns fetched row values, amounts and dates into the French texts the reports print. Amounts
 * travel as whole cents: RowCents makes them from a row, and EurosText turns them back into euros
 * for display. The month functions share one table of names, and those that look up a month number
 * in it check the number first.
 */
#include "browse/ReportTexts.h"

#include "base/Routines.h"

#include <cmath>

namespace pv {

namespace {

const char* const kMonths[] = {"janvier",   "février", "mars",     "avril",
                               "mai",       "juin",    "juillet",  "août",
                               "septembre", "octobre", "novembre", "décembre"};

QString dayText(int day)
{
    return day == 1 ? QStringLiteral("1er") : QString::number(day);
}

} // namespace

QString RowText(const QVariantMap& row, const char* field)
{
    return row.value(QLatin1String(field)).toString().trimmed();
}

qint64 RowCents(const QVariantMap& row, const char* field)
{
    const QVariant v = row.value(QLatin1String(field));
    if (v.isNull())
        return 0;
    // llround matters because the product can fall just beside a whole number: 1.15 * 100.0 is
    // 114.999..., which a plain cast would cut to 114.
    return std::llround(RoundCents(v.toDouble()) * 100.0);
}

QString EurosText(qint64 cents)
{
    return FormatCurrency(static_cast<double>(cents) / 100.0);
}

QVariantList NonBlankLines(const QStringList& texts)
{
    QVariantList out;
    for (const QString& t : texts) {
        if (!t.isEmpty())
            out << QVariantMap{{QStringLiteral("ligne"), t}};
    }
    return out;
}

QString FrenchPeriodText(int year, int month)
{
    if (month < 1 || month > 12)
        return QStringLiteral("du mois %1/%2").arg(month).arg(year);
    // QDate supplies the length of the month, leap years included: February 1996 gives 29.
    const QDate first(year, month, 1);
    return QStringLiteral("du 1er au %1 %2 %3")
        .arg(first.daysInMonth())
        .arg(QString::fromUtf8(kMonths[month - 1]))
        .arg(year);
}

QString FrenchMonthText(int year, int month)
{
    if (month < 1 || month > 12)
        return QStringLiteral("mois %1/%2").arg(month).arg(year);
    return QStringLiteral("%1 %2").arg(QString::fromUtf8(kMonths[month - 1])).arg(year);
}

QString FrenchMonthName(int month)
{
    if (month < 1 || month > 12)
        return QString();
    return QString::fromUtf8(kMonths[month - 1]);
}

QString FrenchMonthTitle(int year, int month)
{
    const QString name = FrenchMonthName(month);
    if (name.isEmpty())
        return QStringLiteral("Mois %1/%2").arg(month).arg(year);
    return QStringLiteral("%1%2 %3").arg(name.left(1).toUpper(), name.mid(1)).arg(year);
}

QString MonthYearText(int year, int month)
{
    return QStringLiteral("%1/%2").arg(month, 2, 10, QLatin1Char('0')).arg(year);
}

QString FrenchDateText(const QDate& date)
{
    // month() is 0 for an invalid QDate, so the date must be valid for this table lookup.
    return QStringLiteral("%1 %2 %3")
        .arg(dayText(date.day()), QString::fromUtf8(kMonths[date.month() - 1]))
        .arg(date.year());
}

} // namespace pv
