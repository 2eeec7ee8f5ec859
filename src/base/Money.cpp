#include "base/Money.h"

#include "base/Routines.h"
#include "store/Cents.h"

#include <QRegularExpression>
#include <QString>

#include <cmath>

namespace pv {

std::optional<Money> Money::fromTyped(const QString& text)
{
    // Thousands grouped the French way are accepted as they are read: one
    // blank (or no-break space) before each group of three digits, "1 234,56".
    static const QRegularExpression re(QStringLiteral(
        R"(^[\s\x{A0}\x{202F}]*(-?((\d{1,3}([ \x{A0}\x{202F}]\d{3})+|\d+)([.,]\d*)?|[.,]\d+))?)"
        R"([\s\x{A0}\x{202F}]*$)"));
    if (!re.match(text).hasMatch())
        return std::nullopt;
    return fromDouble(ParseNumber(text));
}

std::optional<Money> Money::fromCell(const QString& text)
{
    static const QRegularExpression number(
        QStringLiteral(R"(^[\s\x{A0}\x{202F}]*([-+][\s\x{A0}\x{202F}]*)?(\d|[.,]\d))"));
    if (text.trimmed().isEmpty())
        return Money();
    if (!number.match(text).hasMatch())
        return std::nullopt;
    return fromDouble(ParseNumber(text));
}

std::optional<Money> Money::fromDouble(double value)
{
    const double rounded = RoundToCent(value);
    if (!(std::fabs(rounded) <= kMaxAmount))
        return std::nullopt;
    return fromCents(std::llround(rounded * 100.0));
}

} // namespace pv
