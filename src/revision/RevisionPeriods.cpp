/*
 * Reads and writes the quarters, months and dates of the rent revision. The parsers work alike:
 * blanks around the text are trimmed, a pattern checks its form, then the numbers are checked, and
 * the first fault gives a French message and no value. On success `error` is left untouched, so a
 * caller that judges by it must start with an empty one. Quarters and periods are also held to the
 * years the revision counts in.
 */
#include "revision/RevisionPeriods.h"

#include <QLocale>
#include <QRegularExpression>

#include <utility>

namespace pv {

namespace {

bool YearInRange(int year)
{
    return year >= kRevisionFirstYear && year <= kRevisionLastYear;
}

QString YearRefusal(int year)
{
    return QString::fromUtf8("L'année %1 doit être comprise entre %2 et %3")
        .arg(year)
        .arg(kRevisionFirstYear)
        .arg(kRevisionLastYear);
}

void SetError(QString* error, const QString& text)
{
    // A null `error` is allowed: the caller then learns of the refusal from the empty result
    // alone.
    if (error)
        *error = text;
}

// The year and the other number of a text that `yearFirst` matches as
// (year, number) or `yearLast` as (number, year).
std::optional<std::pair<int, int>> YearAndNumber(const QString& typed,
                                                 const QRegularExpression& yearFirst,
                                                 const QRegularExpression& yearLast)
{
    // The groups are swapped for the second pattern, so the year comes first in the pair whichever
    // way the text was typed.
    if (const auto m = yearFirst.match(typed); m.hasMatch())
        return std::pair{m.captured(1).toInt(), m.captured(2).toInt()};
    if (const auto m = yearLast.match(typed); m.hasMatch())
        return std::pair{m.captured(2).toInt(), m.captured(1).toInt()};
    return std::nullopt;
}

} // namespace

bool Quarter::isValid() const
{
    // A default Quarter, with year and number 0, is therefore invalid.
    return YearInRange(year) && number >= 1 && number <= 4;
}

QString Quarter::code() const
{
    // The year is padded to four digits, the width ParseQuarter requires when it reads the code
    // back.
    return QStringLiteral("%1T%2").arg(year, 4, 10, QLatin1Char('0')).arg(number);
}

QString Quarter::text() const
{
    return QStringLiteral("T%1 %2").arg(number).arg(year, 4, 10, QLatin1Char('0'));
}

QDate Quarter::usualPublicationDate() const
{
    const std::optional<Period> last = lastMonth();
    // For T4 2024 the last month is December 2024; one month more gives 1 January 2025, and 14
    // days more the 15th. A quarter without a last month gives a null date.
    return last ? last->plusMonths(1).firstDay().addDays(14) : QDate();
}

std::optional<Quarter> ParseQuarter(const QString& text, QString* error)
{
    // The number may be any digit here, so that "2024T5" is told that the quarter does not exist
    // rather than that it is badly written. The form starting with T needs a blank before the
    // year.
    static const QRegularExpression yearFirst(QStringLiteral("^([0-9]{4}) ?[Tt]([0-9])$"));
    static const QRegularExpression quarterFirst(QStringLiteral("^[Tt]([0-9]) +([0-9]{4})$"));
    const QString typed = text.trimmed();
    const auto parts = YearAndNumber(typed, yearFirst, quarterFirst);
    if (!parts) {
        SetError(error, QString::fromUtf8("Le trimestre « %1 » doit s'écrire AAAAT1 à AAAAT4 "
                                          "ou T1 AAAA à T4 AAAA (par exemple 2024T1)")
                            .arg(typed));
        return std::nullopt;
    }
    const Quarter q{parts->first, parts->second};
    if (q.number < 1 || q.number > 4) {
        SetError(error, QString::fromUtf8("Le trimestre « %1 » n'existe pas : "
                                          "un trimestre est T1, T2, T3 ou T4")
                            .arg(typed));
        return std::nullopt;
    }
    if (!YearInRange(q.year)) {
        SetError(error, YearRefusal(q.year));
        return std::nullopt;
    }
    return q;
}

std::optional<Period> ParseRevisionPeriod(const QString& text, QString* error)
{
    // The four-digit side tells the two forms apart: "05/2024" and "2024/05" both give year 2024
    // and month 5, and no text fits both patterns.
    static const QRegularExpression monthFirst(QStringLiteral("^([0-9]{1,2})/([0-9]{4})$"));
    static const QRegularExpression yearFirst(QStringLiteral("^([0-9]{4})/([0-9]{1,2})$"));
    const QString typed = text.trimmed();
    const auto parts = YearAndNumber(typed, yearFirst, monthFirst);
    if (!parts) {
        SetError(error, QString::fromUtf8("Le mois « %1 » doit s'écrire MM/AAAA "
                                          "(par exemple 05/2024)")
                            .arg(typed));
        return std::nullopt;
    }
    const auto [year, month] = *parts;
    if (month < 1 || month > 12) {
        SetError(error, QString::fromUtf8("Le mois doit être compris entre 01 et 12"));
        return std::nullopt;
    }
    if (!YearInRange(year)) {
        SetError(error, YearRefusal(year));
        return std::nullopt;
    }
    return Period::of(year, month);
}

QString ShownMonth(const std::optional<Period>& month)
{
    return month ? month->text() : QString();
}

std::optional<int> ParseRevisionMonth(const QString& text, QString* error)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,2}$"));
    const QString typed = text.trimmed();
    // 0 stands for text that is not one or two digits, so the range test refuses it together with
    // a typed "0". A sign is refused too, while "05" gives 5.
    const int month = digits.match(typed).hasMatch() ? typed.toInt() : 0;
    if (month < 1 || month > 12) {
        SetError(error,
                 QString::fromUtf8("Le mois de révision doit être un nombre entier de 1 à 12"));
        return std::nullopt;
    }
    return month;
}

std::optional<QDate> ParseRevisionDate(const QString& text, const QString& what, QString* error)
{
    static const QRegularExpression french(
        QStringLiteral("^([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})$"));
    static const QRegularExpression iso(QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})$"));
    const QString typed = text.trimmed();
    QDate date;
    // The patterns check only the form; QDate checks the calendar. "31/02/2024" fits the first one
    // but gives an invalid date, and so gets the same message as unreadable text.
    if (const auto m = french.match(typed); m.hasMatch())
        date = QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    else if (const auto n = iso.match(typed); n.hasMatch())
        date = QDate(n.captured(1).toInt(), n.captured(2).toInt(), n.captured(3).toInt());
    if (!date.isValid()) {
        SetError(error, QString::fromUtf8("%1 « %2 » doit être une date écrite JJ/MM/AAAA "
                                          "(par exemple 15/04/2024)")
                            .arg(what, typed));
        return std::nullopt;
    }
    return date;
}

QString LongDateText(const QDate& date)
{
    // The locale is fixed, so the month's name is French whatever the language of the system.
    const QLocale french(QLocale::French, QLocale::France);
    // French writes only the first day of a month as an ordinal: "1er juillet" but "2 juillet".
    const QString day = date.day() == 1 ? QStringLiteral("1er") : QString::number(date.day());
    return day + u' ' + french.monthName(date.month()) + u' ' + QString::number(date.year());
}

} // namespace pv
