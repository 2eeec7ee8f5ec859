/*
 * Turns the text of amounts and dates into whole cents and QDate values, refusing what is doubtful
 * instead of rounding or guessing. ParseCents strips the currency sign and the plus or minus,
 * settles which mark is the decimal one, then checks the integer and fraction digits before
 * computing. ParseBankDate walks the text along the tokens of a pattern. Both write their result
 * only on success, and give a French reason on failure when the caller passes a place for it.
 */
#include "bank/BankValues.h"

#include <QList>

namespace pv {

namespace {

QString quoted(QStringView text)
{
    return QString::fromUtf8("« %1 »").arg(text.toString());
}

bool isDigit(QChar c)
{
    // ASCII digits only: the values are computed by subtracting '0', which digits of other scripts
    // would falsify.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Thousands are grouped by spaces, the no-break ones included.
bool isGroupSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QChar(0x202F);
}

// The integer part: digits, or groups of three after a first of one to three,
// separated by one `group` character or space each. Appends the digits.
bool readIntegerPart(QStringView part, QChar group, QString* digits)
{
    int groupLength = 0;
    bool grouped = false;
    for (qsizetype i = 0; i < part.size(); ++i) {
        const QChar c = part.at(i);
        if (isDigit(c)) {
            digits->append(c);
            ++groupLength;
            continue;
        }
        const bool separator = isGroupSpace(c) || (!group.isNull() && c == group);
        // A separator must follow one to three digits at first, then exactly three: "1 234 567"
        // passes, "1234 567" and "12 34 567" do not.
        if (!separator || groupLength == 0 || (grouped ? groupLength != 3 : groupLength > 3))
            return false;
        grouped = true;
        groupLength = 0;
    }
    // The last group must be full too, so "1 23" is refused. An empty part passes with no digits,
    // which lets ",50" be read as 50 cents.
    return !grouped || groupLength == 3;
}

} // namespace

bool ParseCents(QStringView text, DecimalMark mark, qint64* cents, QString* reason)
{
    auto fail = [&](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    const QString illegible = QStringLiteral("montant illisible ") + quoted(text.trimmed());
    QStringView t = text.trimmed();
    if (t.isEmpty())
        return fail(QStringLiteral("montant vide"));
    if (t.endsWith(QChar(0x20AC)))
        t = t.chopped(1).trimmed();
    bool negative = false;
    // The typographic minus U+2212 is taken as well as the hyphen. Only a leading sign is read;
    // one after the digits makes the amount illegible.
    if (!t.isEmpty() && (t.front() == QLatin1Char('-') || t.front() == QLatin1Char('+') ||
                         t.front() == QChar(0x2212))) {
        negative = t.front() != QLatin1Char('+');
        t = t.mid(1).trimmed();
    }
    if (t.isEmpty())
        return fail(illegible);

    QChar decimal;
    QChar group;
    switch (mark) {
    case DecimalMark::Comma:
        decimal = QLatin1Char(',');
        group = QLatin1Char('.');
        break;
    case DecimalMark::Dot:
        decimal = QLatin1Char('.');
        group = QLatin1Char(',');
        break;
    // Both marks present: the last one is the decimal, so "1.234,56" is 123456 cents. A single
    // mark is the decimal: "12.5" is 1250 cents, and "1.234" is refused below for its third
    // decimal. One mark repeated, as in "1.234.567", can only group thousands.
    case DecimalMark::Either: {
        const qsizetype dots = t.count(QLatin1Char('.'));
        const qsizetype commas = t.count(QLatin1Char(','));
        if (dots > 0 && commas > 0) {
            const bool commaLast =
                t.lastIndexOf(QLatin1Char(',')) > t.lastIndexOf(QLatin1Char('.'));
            decimal = commaLast ? QLatin1Char(',') : QLatin1Char('.');
            group = commaLast ? QLatin1Char('.') : QLatin1Char(',');
        } else if (dots + commas == 1) {
            decimal = dots ? QLatin1Char('.') : QLatin1Char(',');
        } else if (dots + commas > 1) {
            group = dots ? QLatin1Char('.') : QLatin1Char(',');
        }
        break;
    }
    }

    // The decimal stays null when Either met no mark or a repeated one; the whole text is then the
    // integer part.
    const qsizetype at = decimal.isNull() ? -1 : t.indexOf(decimal);
    if (at >= 0 && t.indexOf(decimal, at + 1) >= 0)
        return fail(illegible);
    const QStringView integer = at >= 0 ? t.left(at) : t;
    const QStringView fraction = at >= 0 ? t.mid(at + 1) : QStringView();
    QString digits;
    if (!readIntegerPart(integer, group, &digits))
        return fail(illegible);
    // A decimal mark with nothing after it, as in "12,", is refused.
    if (at >= 0 && fraction.isEmpty())
        return fail(illegible);
    for (QChar c : fraction)
        if (!isDigit(c))
            return fail(illegible);
    if (digits.isEmpty() && fraction.isEmpty())
        return fail(illegible);
    // Further decimals are accepted only as zeros: "12,500" is 1250 cents, while "12,505" is
    // refused rather than rounded.
    for (qsizetype i = 2; i < fraction.size(); ++i)
        if (fraction.at(i) != QLatin1Char('0'))
            return fail(QStringLiteral("montant à plus de deux décimales ") +
                        quoted(text.trimmed()));

    // Leading zeros first, so that the length check sees the magnitude.
    qsizetype first = 0;
    while (first < digits.size() && digits.at(first) == QLatin1Char('0'))
        ++first;
    // Nine digits at most, times 100, stay far within a qint64, so the computation below cannot
    // overflow before the value meets kMaxBankCents.
    if (digits.size() - first > 9)
        return fail(QStringLiteral("montant trop grand ") + quoted(text.trimmed()));
    qint64 value = 0;
    for (qsizetype i = first; i < digits.size(); ++i)
        value = value * 10 + (digits.at(i).unicode() - u'0');
    value *= 100;
    // A lone decimal counts tenths: "12,5" gives 1200 + 50 = 1250.
    if (fraction.size() >= 1)
        value += (fraction.at(0).unicode() - u'0') * 10;
    if (fraction.size() >= 2)
        value += fraction.at(1).unicode() - u'0';
    if (value > kMaxBankCents)
        return fail(QStringLiteral("montant trop grand ") + quoted(text.trimmed()));
    *cents = negative ? -value : value;
    return true;
}

namespace {

enum class Field { Day, Month, Year2, Year4, Literal };

// `literal` has a meaning only when `field` is Literal.
struct Token
{
    Field field;
    QChar literal;
};

int widthOf(Field f)
{
    return f == Field::Year4 ? 4 : 2;
}

// The tokens of a pattern; false on a letter run that is no field.
bool tokenize(QStringView pattern, QList<Token>* tokens)
{
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern.at(i + run) == c)
            ++run;
        // "d" and "dd" give the same token, as do "M" and "MM"; how many digits the text must have
        // is decided in ParseBankDate.
        if (c == QLatin1Char('d') || c == QLatin1Char('M')) {
            if (run > 2)
                return false;
            tokens->append({c == QLatin1Char('d') ? Field::Day : Field::Month, {}});
        } else if (c == QLatin1Char('y')) {
            if (run != 2 && run != 4)
                return false;
            tokens->append({run == 2 ? Field::Year2 : Field::Year4, {}});
        } else {
            // One token for each repeated character, so that the text must hold as many.
            for (qsizetype k = 0; k < run; ++k)
                tokens->append({Field::Literal, c});
        }
        i += run;
    }
    return true;
}

} // namespace

bool IsDatePattern(QStringView pattern)
{
    QList<Token> tokens;
    if (!tokenize(pattern, &tokens))
        return false;
    int day = 0, month = 0, year = 0;
    for (const Token& t : tokens) {
        day += t.field == Field::Day;
        month += t.field == Field::Month;
        year += t.field == Field::Year2 || t.field == Field::Year4;
    }
    // Exactly one of each, so that ParseBankDate leaves no part at zero and overwrites none.
    return day == 1 && month == 1 && year == 1;
}

int FullYear(int twoDigits)
{
    // 79 gives 2079 and 80 gives 1980.
    return twoDigits < 80 ? 2000 + twoDigits : 1900 + twoDigits;
}

QString IllegibleDateReason(QStringView text)
{
    return QStringLiteral("date illisible ") + quoted(text);
}

QString DateOutOfRangeReason(QStringView text)
{
    return QString::fromUtf8("date hors des années %1 à %2 ")
               .arg(kFirstBankYear)
               .arg(kLastBankYear) +
           quoted(text);
}

bool ParseBankDate(QStringView text, QStringView pattern, QDate* date, QString* reason)
{
    const QStringView t = text.trimmed();
    auto fail = [&](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    QList<Token> tokens;
    if (!IsDatePattern(pattern) || !tokenize(pattern, &tokens))
        return fail(IllegibleDateReason(t));
    int day = 0, month = 0, year = 0;
    qsizetype pos = 0;
    for (qsizetype k = 0; k < tokens.size(); ++k) {
        const Token& token = tokens.at(k);
        if (token.field == Field::Literal) {
            if (pos >= t.size() || t.at(pos) != token.literal)
                return fail(IllegibleDateReason(t));
            ++pos;
            continue;
        }
        // A field directly followed by another has no mark to end it, so it must fill its width:
        // "ddMMyyyy" reads "05032024" but not "532024". Before a literal or at the end, a day or
        // month may have one digit, as in "5/3/2024"; a year is always exact.
        const bool packed = k + 1 < tokens.size() && tokens.at(k + 1).field != Field::Literal;
        const int width = widthOf(token.field);
        const bool exact = packed || (token.field != Field::Day && token.field != Field::Month);
        int length = 0;
        int value = 0;
        while (length < width && pos + length < t.size() && isDigit(t.at(pos + length))) {
            value = value * 10 + (t.at(pos + length).unicode() - u'0');
            ++length;
        }
        // Reading stops at the width, so in "123/04/2024" the day takes 12 and the literal that
        // follows fails on the 3.
        if (length == 0 || (exact && length != width))
            return fail(IllegibleDateReason(t));
        pos += length;
        switch (token.field) {
        case Field::Day:
            day = value;
            break;
        case Field::Month:
            month = value;
            break;
        case Field::Year2:
            year = FullYear(value);
            break;
        case Field::Year4:
            year = value;
            break;
        case Field::Literal:
            break;
        }
    }
    // Anything left over, such as a time after the date, refuses the text.
    if (pos != t.size())
        return fail(IllegibleDateReason(t));
    const QDate d(year, month, day);
    // Catches days the month does not have, such as 31 February; a real date outside the years
    // accepted gets its own reason below.
    if (!d.isValid())
        return fail(IllegibleDateReason(t));
    if (year < kFirstBankYear || year > kLastBankYear)
        return fail(DateOutOfRangeReason(t));
    *date = d;
    return true;
}

} // namespace pv
