/*
 * Checks typed years and dates by their written form first and by their value second, with
 * EntryDate leaving the year to IsEntryYear.
 */
#include "base/EntryYear.h"

#include <QRegularExpression>

namespace pv {

bool IsEntryYear(const QString& text)
{
    const QString year = text.trimmed();
    if (year.size() != 4)
        return false;
    for (QChar c : year)
        if (c < u'0' || c > u'9')
            return false;
    const int y = year.toInt();
    return y >= kFirstEntryYear && y <= kLastEntryYear;
}

QDate EntryDate(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch() || !IsEntryYear(m.captured(3)))
        return QDate();
    // The text has the day first, QDate takes the year first; QDate itself makes 31/02 invalid.
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

} // namespace pv
