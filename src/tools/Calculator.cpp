/*
 * Runs a pocket calculator as a state machine fed one key at a time through press(). Digits and
 * the point edit the readout text. An operator key counts the number just typed as an operand;
 * once there are two, apply() joins them with the operator noted before, and the result becomes
 * the first operand. Calculation therefore runs from left to right: 2 + 3 X 4 = gives 20. The free
 * functions turn captions and keyboard input into keys, and alerts and results into text.
 */
#include "tools/Calculator.h"

#include "base/Routines.h"

#include <qnamespace.h>

#include <charconv>
#include <cmath>
#include <string>

namespace pv {

namespace {

struct KeyName
{
    CalcKey key;
    const char* caption;
};

// Searched in both directions, by key and by caption, so a caption must not appear twice.
constexpr KeyName kKeyNames[] = {
    {CalcKey::D0, "0"},          {CalcKey::D1, "1"},      {CalcKey::D2, "2"},
    {CalcKey::D3, "3"},          {CalcKey::D4, "4"},      {CalcKey::D5, "5"},
    {CalcKey::D6, "6"},          {CalcKey::D7, "7"},      {CalcKey::D8, "8"},
    {CalcKey::D9, "9"},          {CalcKey::Point, "."},   {CalcKey::Plus, "+"},
    {CalcKey::Minus, "-"},       {CalcKey::Times, "X"},   {CalcKey::Divide, "/"},
    {CalcKey::Equals, "="},      {CalcKey::Percent, "%"}, {CalcKey::Clear, "C"},
    {CalcKey::ClearEntry, "CE"},
};

// D0 to D9 must stay consecutive in CalcKey: press() and CalcKeyForKeyboard() also convert digits
// by their distance from D0.
bool isDigit(CalcKey key)
{
    return int(key) >= int(CalcKey::D0) && int(key) <= int(CalcKey::D9);
}

// A readout that is not a number ("-" alone) reads as 0.
double valueOf(const QString& text)
{
    return ParseNumber(text);
}

} // namespace

QString CalcKeyCaption(CalcKey key)
{
    for (const KeyName& k : kKeyNames)
        if (k.key == key)
            return QString::fromLatin1(k.caption);
    return {};
}

std::optional<CalcKey> CalcKeyFromCaption(const QString& caption)
{
    for (const KeyName& k : kKeyNames)
        if (caption == QLatin1String(k.caption))
            return k.key;
    return std::nullopt;
}

std::optional<CalcKey> CalcKeyForKeyboard(int key, const QString& text)
{
    // Key codes come first because these keys type control characters or nothing, which the test
    // on the text below would reject.
    switch (key) {
    case Qt::Key_Enter:
    case Qt::Key_Return:
        return CalcKey::Equals;
    case Qt::Key_Escape:
        return CalcKey::Clear;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        return CalcKey::ClearEntry;
    default:
        break;
    }
    if (text.size() != 1)
        return std::nullopt;
    const QChar c = text.at(0);
    if (c >= u'0' && c <= u'9')
        return CalcKey(int(CalcKey::D0) + (c.unicode() - u'0'));
    switch (c.unicode()) {
    case u'.':
    case u',':
        return CalcKey::Point;
    case u'+':
        return CalcKey::Plus;
    case u'-':
        return CalcKey::Minus;
    case u'*':
    case u'x':
    case u'X':
        return CalcKey::Times;
    case u'/':
        return CalcKey::Divide;
    case u'=':
        return CalcKey::Equals;
    case u'%':
        return CalcKey::Percent;
    default:
        return std::nullopt;
    }
}

QString CalcAlertText(CalcAlert alert)
{
    switch (alert) {
    case CalcAlert::None:
        break;
    case CalcAlert::DivisionByZero:
        return QStringLiteral("Division par zéro");
    case CalcAlert::Overflow:
        return QStringLiteral("Dépassement de capacité");
    }
    return {};
}

QString CalculatorNumberText(double value)
{
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    const double magnitude = std::fabs(value);
    // Written with 14 decimals, hence 15 significant digits: 1.5e20 becomes
    // "1.50000000000000e+20", is cut at the "e", trimmed to "1.5" and returned as "1,5E+20".
    if (magnitude >= 1e15 || magnitude < 1e-9) {
        char buf[64];
        const auto res =
            std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
        std::string s(buf, res.ptr);
        const size_t e = s.find('e');
        std::string mantissa = s.substr(0, e);
        // The decimal point stops this loop, so zeros of the whole part are never removed; a bare
        // point left behind goes next, "1." becoming "1".
        while (mantissa.back() == '0')
            mantissa.pop_back();
        if (mantissa.back() == '.')
            mantissa.pop_back();
        return ToCommaText(QString::fromStdString(mantissa)) + u'E' +
               QString::fromStdString(s.substr(e + 1));
    }
    return QString(DoubleToText(value)).replace(u'.', u',');
}

void Calculator::clear()
{
    m_readout = QStringLiteral("0.");
    m_decimal = false;
    m_operands = 0;
    m_last = Input::None;
    m_pending.reset();
    m_first = m_second = QStringLiteral("0");
}

CalcAlert Calculator::press(CalcKey key)
{
    if (isDigit(key)) {
        digit(int(key) - int(CalcKey::D0));
        return CalcAlert::None;
    }
    switch (key) {
    case CalcKey::Point:
        point();
        return CalcAlert::None;
    case CalcKey::Clear:
        clear();
        return CalcAlert::None;
    case CalcKey::ClearEntry:
        // The operand count and the pending operator stay, so 5 + 3 CE 4 = gives 9.
        m_readout = QStringLiteral("0.");
        m_decimal = false;
        m_last = Input::ClearedEntry;
        return CalcAlert::None;
    case CalcKey::Percent:
        return percent();
    default:
        return operatorKey(key);
    }
}

void Calculator::digit(int d)
{
    // The first digit after anything but a number starts a new one. The lone point is where the
    // digits go in: "." becomes "1.", then "12.".
    if (m_last != Input::Number) {
        m_readout = QStringLiteral(".");
        m_decimal = false;
        // A number typed over the percentage replaces it as the second
        // operand, instead of counting a third operand that nothing computes.
        if (m_operands > 1)
            m_operands = 1;
    }
    const QChar c(u'0' + d);
    if (m_decimal) {
        m_readout += c;
    } else {
        const qsizetype p = m_readout.indexOf(u'.');
        m_readout = (p < 0 ? m_readout : m_readout.left(p)) + c + u'.';
    }
    // The sign was only a placeholder until now; it is put back before the first digit, and the
    // state then becomes Number so that it is added once.
    if (m_last == Input::Negative)
        m_readout.prepend(u'-');
    m_last = Input::Number;
}

void Calculator::point()
{
    if (m_last == Input::Negative)
        m_readout = QStringLiteral("-0.");
    else if (m_last != Input::Number)
        m_readout = QStringLiteral("0.");
    if (m_last != Input::Number && m_operands > 1)
        m_operands = 1; // as for a digit: a new second operand
    m_decimal = true;
    m_last = Input::Number;
}

CalcAlert Calculator::operatorKey(CalcKey op)
{
    const QString noted = m_readout;
    // Only a number typed since the last operator counts. Pressing + and then X therefore just
    // replaces the pending operator: 2 + X 3 = gives 6.
    if (m_last == Input::Number)
        ++m_operands;
    CalcAlert alert = CalcAlert::None;
    if (m_operands == 0) {
        if (op == CalcKey::Minus && m_last != Input::Negative) {
            m_readout.prepend(u'-');
            m_last = Input::Negative;
        }
    } else if (m_operands == 1) {
        // A readout that holds only the sign of the next number is no operand.
        if (m_last != Input::Negative)
            m_first = m_readout;
        // After "=" a minus subtracts from the result; after another operator it is the sign of
        // the next number.
        if (op == CalcKey::Minus && m_last != Input::Number && m_pending != CalcKey::Equals) {
            // The minus starts a negative second number.
            m_readout = QStringLiteral("-");
            m_last = Input::Negative;
        }
    } else if (m_operands == 2) {
        m_second = noted;
        alert = apply();
        m_readout = m_first;
        m_operands = 1;
    }
    // While a sign waits for its digits the pending operator is kept: in 6 X - 2 = it is still
    // Times, and the result is -12.
    if (m_last != Input::Negative) {
        m_last = Input::Operator;
        m_pending = op;
    }
    return alert;
}

CalcAlert Calculator::apply()
{
    if (!m_pending)
        return CalcAlert::None;
    const double a = valueOf(m_first);
    const double b = valueOf(m_second);
    double r = a;
    switch (*m_pending) {
    case CalcKey::Plus:
        r = a + b;
        break;
    case CalcKey::Minus:
        r = a - b;
        break;
    case CalcKey::Times:
    case CalcKey::Percent:
        r = a * b;
        break;
    case CalcKey::Divide:
        if (b == 0)
            return CalcAlert::DivisionByZero;
        r = a / b;
        break;
    // A number typed after "=" starts a new calculation, so it replaces the old result.
    case CalcKey::Equals:
        r = b;
        break;
    default:
        return CalcAlert::None;
    }
    // Checked before m_first is written, so an alert leaves the first operand as it was.
    if (!std::isfinite(r))
        return CalcAlert::Overflow;
    // The result is kept as its rounded text, so 1 / 3 X 3 = works on 0.333333333333333 and does
    // not come back to exactly 1.
    m_first = CalculatorNumberText(r);
    return CalcAlert::None;
}

// Divides the readout by 100 and makes Percent the pending operator, which apply() treats as a
// product: 200 X 10 % shows 0,1 and "=" then gives 20.
CalcAlert Calculator::percent()
{
    const double v = valueOf(m_readout) / 100;
    if (!std::isfinite(v))
        return CalcAlert::Overflow;
    m_readout = CalculatorNumberText(v);
    m_last = Input::Operator;
    m_pending = CalcKey::Percent;
    // A second "%" takes the percentage again; the operands stay two.
    if (m_operands < 2)
        ++m_operands;
    m_decimal = true;
    return CalcAlert::None;
}

} // namespace pv
