#pragma once

// The desk calculator: a four-function pocket calculator whose readout is
// the text the user sees. Operands are read back from that text, so what is
// shown is always what is computed with.

#include <QString>

#include <optional>

namespace pv {

enum class CalcKey {
    D0,
    D1,
    D2,
    D3,
    D4,
    D5,
    D6,
    D7,
    D8,
    D9,
    Point,
    Plus,
    Minus,
    Times,
    Divide,
    Equals,
    Percent,
    Clear,      // "C": everything
    ClearEntry, // "CE": the number being typed
};

// The caption of a key: "0" to "9", ".", "+", "-", "X", "/", "=", "%", "C", "CE".
QString CalcKeyCaption(CalcKey key);
std::optional<CalcKey> CalcKeyFromCaption(const QString& caption);

// The key a keyboard press stands for (`key` a Qt::Key, `text` what it types):
// digits, "+", "-", "*" or "x" for "X", "/", "." or "," for the point, "%",
// Enter, Return or "=" for "=", Escape for "C", Delete or Backspace for "CE".
std::optional<CalcKey> CalcKeyForKeyboard(int key, const QString& text);

// What a key press has to tell the user; the calculation goes on with the
// first operand unchanged.
enum class CalcAlert { None, DivisionByZero, Overflow };
// "Division par zéro", "Dépassement de capacité"; empty for None.
QString CalcAlertText(CalcAlert alert);

// A result as the readout shows it: up to 15 significant digits, decimal
// comma, no trailing zeros (2.5 gives "2,5"); an exponent past 15 digits or
// below 1e-9 ("1,5E+20").
QString CalculatorNumberText(double value);

class Calculator
{
public:
    Calculator() { clear(); }

    CalcAlert press(CalcKey key);
    const QString& readout() const { return m_readout; }

private:
    enum class Input { None, Number, Operator, Negative, ClearedEntry };

    void clear();
    void digit(int d);
    void point();
    CalcAlert operatorKey(CalcKey op);
    CalcAlert percent();
    CalcAlert apply();

    QString m_readout;
    bool m_decimal = false; // the number being typed has its decimal part
    int m_operands = 0;
    Input m_last = Input::None;
    std::optional<CalcKey> m_pending; // Plus, Minus, Times, Divide, Equals or Percent
    QString m_first = QStringLiteral("0");
    QString m_second = QStringLiteral("0");
};

} // namespace pv
