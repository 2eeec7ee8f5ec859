/*
 * Converts numbers from text to floating point and back. On the way in, ToPointText settles the
 * separator and ValueOf reads the longest numeric prefix; text without a number gives 0 and no
 * error, so validity has to be tested apart, with IsAmountText or IsWholeNumberText. On the way
 * out, amounts are rounded to the cent before they are laid out, and the layouts build on one
 * another. The functions keep no state between calls.
 */
#include "base/Routines.h"

#include "base/Money.h"
#include "store/Cents.h"

#include <QLocale>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace pv {

namespace {

// The no-break spaces too: French text groups thousands with them, and a
// pasted amount often holds one.
bool isSkipped(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\u00A0' || c == u'\u202F';
}

double readRadixInteger(const std::string& digits, int radix)
{
    if (digits.empty())
        return 0;
    uint64_t v = 0;
    for (char c : digits) {
        // Setting bit 0x20 folds capitals to small letters, so 'A' and 'a' both give 10. The
        // caller passes only digits valid for the radix.
        int d = (c >= '0' && c <= '9') ? c - '0' : (c | 0x20) - 'a' + 10;
        v = v * radix + d;
        if (v > 0xFFFFFFFFull)
            return static_cast<double>(v);
    }
    // Short hexadecimal and octal constants are signed 16-bit, longer ones 32-bit.
    const size_t shortLen = radix == 16 ? 4 : 6;
    // The number of digits typed counts as well as the value: hexadecimal FFFF gives -1, but
    // 0FFFF, with five digits, gives 65535.
    if (digits.size() <= shortLen && v <= 0xFFFF)
        return static_cast<int16_t>(static_cast<uint16_t>(v));
    if (v <= 0xFFFFFFFFull)
        return static_cast<int32_t>(static_cast<uint32_t>(v));
    return static_cast<double>(v);
}

// Step 1 of ParseNumber: rewrite around the first separator.
QString rewriteAroundFirst(const QString& text, QChar from, const QString& to)
{
    const int idx = text.indexOf(from);
    if (idx < 0)
        return text;
    const int p = idx + 1;
    // A separator at the end is dropped, "12," giving "12", and one at the start gets a zero, ",5"
    // giving "0.5". Later separators stay as they are.
    if (p == text.size())
        return text.left(idx);
    if (p == 1)
        return QStringLiteral("0") + to + text.mid(1);
    return text.left(idx) + to + text.mid(p);
}

} // namespace

double ValueOf(const QString& text)
{
    std::string s;
    s.reserve(text.size());
    for (QChar c : text) {
        if (isSkipped(c))
            continue;
        // Any character beyond ASCII becomes one that no test below accepts, so it ends the
        // number; cut down to a char, it could pass for a digit.
        s.push_back(c.unicode() < 128 ? static_cast<char>(c.unicode()) : '\x7f');
    }
    size_t i = 0;
    if (s.size() >= 2 && s[0] == '&' &&
        (s[1] == 'H' || s[1] == 'h' || s[1] == 'O' || s[1] == 'o')) {
        const bool hex = s[1] == 'H' || s[1] == 'h';
        std::string digits;
        for (i = 2; i < s.size(); ++i) {
            const char c = s[i];
            const bool ok =
                hex ? std::isxdigit(static_cast<unsigned char>(c)) : (c >= '0' && c <= '7');
            if (!ok)
                break;
            digits.push_back(c);
        }
        return readRadixInteger(digits, hex ? 16 : 8);
    }
    std::string clean;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        clean.push_back(s[i++]);
    bool digits = false, point = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            clean.push_back(c);
            digits = true;
        } else if (c == '.' && !point) {
            clean.push_back(c);
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return 0;
    // D marks an exponent as E does, so "1D3" gives 1000. Without digits after it the letter is
    // ignored: "12e" gives 12.
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        std::string exp = "e";
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            exp.push_back(s[j++]);
        bool expDigits = false;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') {
            exp.push_back(s[j++]);
            expDigits = true;
        }
        if (expDigits)
            clean += exp;
    }
    // from_chars accepts a leading minus but not a plus.
    const char* b = clean.data();
    if (*b == '+')
        ++b;
    double v = 0;
    auto res = std::from_chars(b, clean.data() + clean.size(), v);
    if (res.ec == std::errc::result_out_of_range)
        return std::signbit(v) ? -HUGE_VAL : HUGE_VAL;
    return v;
}

QString ToPointText(const QString& text)
{
    if (text.size() > 1 && text.contains(u','))
        return rewriteAroundFirst(text, u',', QStringLiteral("."));
    return text;
}

double ParseNumber(const QString& text)
{
    // With both separators the point counts first: "1.234,5" becomes "1.234.5", and reading stops
    // at the second point, giving 1.234.
    return ValueOf(ToPointText(text));
}

QString ToCommaText(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("0,00");
    // A lone "." is kept, since the rewrite would drop it and leave an empty text.
    if (text.size() == 1)
        return text;
    return rewriteAroundFirst(text, u'.', QStringLiteral(","));
}

double AbsoluteValue(double value)
{
    return value >= 0 ? value : -value;
}

bool IsAmountText(const QString& text)
{
    return Money::fromTyped(text).has_value();
}

bool IsWholeNumberText(const QString& text)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*\d+\s*$)"));
    return re.match(text).hasMatch();
}

namespace {

// Removes trailing zeros of a fixed text, and the point when nothing follows.
std::string trimFixed(std::string s)
{
    // Zeros at the end of a whole number carry its size: without this test "100" would become "1".
    if (s.find('.') == std::string::npos)
        return s;
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s;
}

int significantDigits(const std::string& s)
{
    // Counting starts at the first non-zero digit: "0.0012" has two significant digits, and so has
    // "1200".
    int n = 0;
    bool started = false;
    for (char c : s) {
        if (c >= '1' && c <= '9')
            started = true;
        if (started && c >= '0' && c <= '9')
            ++n;
    }
    // Trailing zeros of an integer part count as placeholders, not precision.
    if (s.find('.') == std::string::npos) {
        for (auto it = s.rbegin(); it != s.rend() && *it == '0'; ++it)
            --n;
    }
    return n;
}

std::string fixedText(double v, int decimals)
{
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    return trimFixed(std::string(buf, res.ptr));
}

// Text with `digits` significant digits, without exponent.
std::string significantText(double v, int digits)
{
    if (v == 0)
        return "0";
    if (!std::isfinite(v))
        return std::isnan(v) ? "nan" : v < 0 ? "-inf" : "inf";
    // The power of ten of the first digit tells how many decimals remain: 1234.5 at seven digits
    // has magnitude 3, so it is written with three decimals, "1234.500", then trimmed to "1234.5".
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(v))));
    int decimals = digits - 1 - magnitude;
    if (decimals < 0) {
        // More integer digits than allowed are rounded off to zeros: 123456789 at seven digits has
        // a scale of 100 and gives "123456800".
        const double scale = std::pow(10.0, -decimals);
        return fixedText(std::round(v / scale) * scale, 0);
    }
    std::string s = fixedText(v, decimals);
    return s == "-0" ? "0" : s;
}

} // namespace

QString SingleToText(float value)
{
    // This also catches negative zero, which would otherwise print as "-0".
    if (value == 0)
        return QStringLiteral("0");
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    std::string s(buf, res.ptr);
    // The shortest text of a float can run past seven digits: 16777216 has eight and comes out as
    // "16777220".
    if (significantDigits(s) > 7)
        s = significantText(value, 7);
    return QString::fromStdString(s);
}

QString DoubleToText(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    return QString::fromStdString(significantText(value, 15));
}

double RoundCents(double value)
{
    return RoundToCent(value);
}

double RoundSingleCents(float value)
{
    return RoundCents(SingleToText(value).toDouble());
}

QString AmountText(double value)
{
    return ToCommaText(DoubleToText(RoundCents(value)));
}

QString FormatAmount(double value)
{
    // Rounded to the cent first, so the fixed text has no half left to round.
    const double r = RoundCents(value);
    // A small negative such as -0.001 can round to negative zero; the test makes it plain zero, so
    // no "-0,00" is shown.
    QString q = QString::number(r == 0 ? 0.0 : r, 'f', 2);
    q.replace(u'.', u',');
    return q;
}

QString FormatGroupedAmount(double value)
{
    QString s = FormatAmount(value);
    const bool negative = s.startsWith(u'-');
    const int comma = s.indexOf(u',');
    // The sign is not a digit: "-123,45" has three and stays as it is, while "-1234,50" becomes
    // "-1 234,50".
    const int intDigits = comma - (negative ? 1 : 0);
    if (intDigits > 3)
        s.insert(comma - 3, u' ');
    return s;
}

QString FormatCurrency(double value)
{
    // Qt's French currency format puts negatives in parentheses; keep the sign.
    const double r = RoundCents(value);
    QString s = QLocale(QLocale::French, QLocale::France).toCurrencyString(AbsoluteValue(r));
    // The sign comes from the rounded value, so an amount that rounds to zero gets no minus.
    if (r < 0)
        s.prepend(u'-');
    // One kind of non-breaking space for groups and before the symbol.
    s.replace(QChar(0x202F), QChar(0x00A0));
    return s;
}

QString CentsText(qint64 cents)
{
    // The division may miss the exact decimal slightly; FormatCurrency rounds to the cent again,
    // so 12345 shows as 123,45.
    return FormatCurrency(static_cast<double>(cents) / 100);
}

} // namespace pv
