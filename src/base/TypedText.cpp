/*
 * Checks what a user typed before it is stored: text that the records can't hold, dates and e-mail
 * addresses. Each function works on its argument alone and shows nothing; the caller decides what
 * to do with the answer.
 */
#include "base/TypedText.h"

#include "store/Cp1252.h"

#include <QRegularExpression>

namespace pv {

namespace {

QString controlName(QChar c)
{
    if (c == u'\n' || c == u'\r')
        return QStringLiteral("un saut de ligne");
    if (c == u'\t')
        return QStringLiteral("une tabulation");
    return QStringLiteral("un caractère de contrôle (code %1)").arg(c.unicode());
}

} // namespace

QString TypedTextRefusal(const QString& text)
{
    // Control characters are looked for before the code page is checked, so that a line break or a
    // tab is refused by a name the user understands.
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("Le texte saisi contient %1, qui ne peut pas être enregistré : "
                                  "retirez-le du champ.")
                .arg(controlName(c));
    }
    char32_t bad = 0;
    // `bad` receives the offending character, which the message then names.
    if (!Cp1252::canEncode(text, &bad))
        return Cp1252::unencodableMessage(bad);
    return QString();
}

std::optional<QDate> TypedDate(const QString& text)
{
    // The anchors refuse anything before or after the date, and a two-digit year doesn't match.
    static const QRegularExpression shape(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const auto m = shape.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // The groups are day, month, year, while QDate takes year, month, day. "31/02/2024" has the
    // right shape but gives an invalid date, refused below.
    const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!date.isValid() || date.year() < 1900 || date.year() > 2100)
        return std::nullopt;
    return date;
}

QString TypedDateText(const std::optional<QDate>& date)
{
    // Pads day and month to two digits: "5/4/2024" once read comes back as "05/04/2024".
    return date ? date->toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

bool IsEmailAddress(const QString& text)
{
    // The characters of a local part without quotes; labels of letters,
    // digits and inner hyphens; a last label of letters.
    static const QRegularExpression shape(
        QStringLiteral("^[\\w!#$%&'*+/=?^`{|}~-]+(\\.[\\w!#$%&'*+/=?^`{|}~-]+)*"
                       "@([\\w](-*[\\w])*\\.)+[^\\W\\d_]{2,}$"),
        QRegularExpression::UseUnicodePropertiesOption);
    const QString address = text.trimmed();
    return address.size() <= 254 && shape.match(address).hasMatch();
}

} // namespace pv
