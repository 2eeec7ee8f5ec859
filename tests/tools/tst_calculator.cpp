/*
 * Drives a calculator through written key captions and compares its readout and alerts with
 * expected texts. A table row holds a blank-separated caption list; pressAll turns the captions
 * into keys, presses them in order on one Calculator and gathers the alert texts. State lives in
 * that Calculator, so a row starts on a new one and the readout is taken after the last press. The
 * keyboard test uses no Calculator: it checks which caption a Qt key code and its text lead to.
 */
#include "TestSupport.h"

#include "tools/Calculator.h"

using namespace pv;

namespace {

// Presses the keys of a caption list ("7 + 5 =") and collects the alerts.
QStringList pressAll(Calculator& calc, const QString& keys)
{
    // Stays empty when no press raises an alert, so comparing it with an empty list also proves
    // that nothing was refused.
    QStringList alerts;
    // Empty parts are dropped, so an empty list presses nothing and the blank at the end of a list
    // does no harm.
    for (const QString& caption : keys.split(u' ', Qt::SkipEmptyParts)) {
        const auto key = CalcKeyFromCaption(caption);
        // A caption without a key is a typing error in the test table. qFatal ends the run here,
        // before the empty optional would be dereferenced.
        if (!key)
            qFatal("no key %s", qPrintable(caption));
        const CalcAlert alert = calc.press(*key);
        if (alert != CalcAlert::None)
            alerts.append(CalcAlertText(alert));
    }
    return alerts;
}

} // namespace

// Qt Test fills a table with the slot ending in _data, then runs the slot of the same name once
// per row. Q_OBJECT in a .cpp file needs the moc include at the end.
class TestCalculator : public QObject
{
    Q_OBJECT

private slots:
    // The readout has two forms: a number being typed keeps a point, as in "12." or "1.25", while
    // a computed result takes a comma and no trailing mark, as in "12" or "2,5".
    void keys_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("readout");
        QTest::addColumn<QStringList>("alerts");
        const QStringList none;
        const QStringList byZero{QStringLiteral("Division par zéro")};
        QTest::newRow("at start") << ""
                                  << "0." << none;
        QTest::newRow("digits go before the point") << "1 2"
                                                    << "12." << none;
        QTest::newRow("decimals after the point") << "1 . 2 5"
                                                  << "1.25" << none;
        QTest::newRow("point first") << ". 5 + 1 ="
                                     << "1,5" << none;
        QTest::newRow("addition") << "7 + 5 ="
                                  << "12" << none;
        QTest::newRow("result with a comma") << "1 0 / 4 ="
                                             << "2,5" << none;
        // The comma of the shown 2,5 must not stop it from serving as the next first operand: 2,5
        // times 2 gives 5.
        QTest::newRow("result read back") << "1 0 / 4 = X 2 ="
                                          << "5" << none;
        QTest::newRow("first minus makes the first number negative") << "- 3 + 5 ="
                                                                     << "2" << none;
        QTest::newRow("second minus makes the second number negative") << "9 - - 4 ="
                                                                       << "13" << none;
        // Further minus presses leave the sign negative instead of toggling it: 9 - (-4) = 13,
        // where toggling would give 9 - 4 = 5.
        QTest::newRow("a minus pressed again keeps the first number") << "9 - - - 4 ="
                                                                      << "13" << none;
        QTest::newRow("times a negative, minus pressed twice") << "8 X - - 2 ="
                                                               << "-16" << none;
        QTest::newRow("negative decimal") << "- . 5 X 2 ="
                                          << "-1" << none;
        // After equals, a minus is an operator on the result and not the sign of a new number: 12
        // - 2 = 10.
        QTest::newRow("minus after equals subtracts") << "7 + 5 = - 2 ="
                                                      << "10" << none;
        // The refused division leaves 8 in the readout with its point, the form of a typed number,
        // and not as a result "8".
        QTest::newRow("division by zero keeps the first operand") << "8 / 0 ="
                                                                  << "8." << byZero;
        QTest::newRow("after division by zero the calculation goes on") << "8 / 0 = + 2 ="
                                                                        << "10" << byZero;
        QTest::newRow("zero by zero") << "0 / 0 ="
                                      << "0." << byZero;
        // Percent divides the second number by 100 at once; the first number, 5, is kept for the
        // equals that may follow.
        QTest::newRow("percent shows the fraction") << "5 + 3 %"
                                                    << "0,03" << none;
        // The pending plus gives way to a multiplication: 5 times 0,03 is 0,15, where adding would
        // show 5,03.
        QTest::newRow("percent then equals multiplies") << "5 + 3 % ="
                                                        << "0,15" << none;
        QTest::newRow("percent of an amount") << "2 0 0 + 5 % ="
                                              << "10" << none;
        // Each press divides by 100 again: 5 becomes 0,05, then 0,0005, and 200 times 0,0005 is
        // 0,1.
        QTest::newRow("percent twice") << "2 0 0 + 5 % % ="
                                       << "0,1" << none;
        // The 2 replaces the 0,03, but the multiplication set by percent remains: 5 times 2 is 10,
        // not 5 + 2 = 7.
        QTest::newRow("number after percent is the second operand") << "5 + 3 % 2 ="
                                                                    << "10" << none;
        QTest::newRow("not stuck after percent") << "5 + 3 % 2 = + 1 ="
                                                 << "11" << none;
        QTest::newRow("point after percent") << "5 + 3 % . 5 ="
                                             << "2,5" << none;
        QTest::newRow("CE clears the second number only") << "7 + 5 CE 6 ="
                                                          << "13" << none;
        QTest::newRow("CE shows 0.") << "7 + 5 CE"
                                     << "0." << none;
        QTest::newRow("C clears everything") << "9 X 4 C"
                                             << "0." << none;
        QTest::newRow("C forgets the operator") << "9 X C 2 + 3 ="
                                                << "5" << none;
        QTest::newRow("chained operators") << "2 + 3 + 4 ="
                                           << "9" << none;
        // An operator first works out the pending one, so 2 + 3 is already shown as 5 before the
        // next number is typed.
        QTest::newRow("intermediate result shown") << "2 + 3 X"
                                                   << "5" << none;
        // A second equals does not repeat the last addition, which would give 17.
        QTest::newRow("equals twice") << "7 + 5 = ="
                                      << "12" << none;
        QTest::newRow("no negative zero") << "- 0 + 0 ="
                                          << "0" << none;
        // In binary doubles 0.1 + 0.2 is 0.30000000000000004; rounding to fifteen digits shows
        // 0,3.
        QTest::newRow("binary fractions rounded") << ". 1 + . 2 ="
                                                  << "0,3" << none;
        QTest::newRow("fifteen digits") << "1 / 3 ="
                                        << "0,333333333333333" << none;
        QTest::newRow("negative result") << "2 - 5 ="
                                         << "-3" << none;
        QTest::newRow("large result with an exponent") << "1 0 0 0 0 0 0 0 0 X 1 0 0 0 0 0 0 0 0 ="
                                                       << "1E+16" << none;
        QTest::newRow("small result with an exponent") << "1 / 1 0 0 0 0 0 0 0 0 0 0 ="
                                                       << "1E-10" << none;
        // The exponent form must also work as an operand: 1E-10 times 2 gives 2E-10.
        QTest::newRow("exponent read back") << "1 / 1 0 0 0 0 0 0 0 0 0 0 = X 2 ="
                                            << "2E-10" << none;
    }
    void keys()
    {
        QFETCH(QString, keys);
        QFETCH(QString, readout);
        QFETCH(QStringList, alerts);
        Calculator calc;
        // The presses must come first, since they bring the calculator to the state whose readout
        // is compared next.
        QCOMPARE(pressAll(calc, keys), alerts);
        QCOMPARE(calc.readout(), readout);
    }

    // A product past the largest number is refused like a division by zero.
    void overflowKeepsTheFirstOperand()
    {
        Calculator calc;
        // Ten nines, so each factor multiplies the product by nearly 1E10. The trailing blank is
        // skipped when the list is split.
        const QString big = QStringLiteral("9 9 9 9 9 9 9 9 9 9 ");
        pressAll(calc, big);
        QStringList alerts;
        // Each X works out the product so far. With doubles, whose limit is about 1.8E308, the
        // 31st factor overflows. The bound of 40 ends the loop if no alert comes, and the
        // comparison below then fails on an empty list.
        for (int i = 0; i < 40; ++i) {
            alerts = pressAll(calc, QStringLiteral("X"));
            // Leaves before another factor is typed, so the readout checked below is the one right
            // after the refusal.
            if (!alerts.isEmpty())
                break;
            pressAll(calc, big);
        }
        QCOMPARE(alerts, QStringList{QStringLiteral("Dépassement de capacité")});
        const QString shown = calc.readout();
        QVERIFY2(shown.contains(QStringLiteral("E+")), qPrintable(shown));
        // The equals after a refusal must raise no second alert, and C must clear the huge
        // operand, so that 2 + 2 gives 4.
        QCOMPARE(pressAll(calc, QStringLiteral("= C 2 + 2 =")), QStringList());
        QCOMPARE(calc.readout(), QStringLiteral("4"));
    }

    // Several keys may lead to one caption: asterisk and the letter x both give X, comma and
    // period both give the point, and Return, keypad Enter and = all give equals.
    void keyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption"); // empty: no key
        QTest::newRow("digit") << int(Qt::Key_7) << "7"
                               << "7";
        QTest::newRow("zero") << int(Qt::Key_0) << "0"
                              << "0";
        QTest::newRow("plus") << int(Qt::Key_Plus) << "+"
                              << "+";
        QTest::newRow("minus") << int(Qt::Key_Minus) << "-"
                               << "-";
        QTest::newRow("asterisk") << int(Qt::Key_Asterisk) << "*"
                                  << "X";
        QTest::newRow("letter x") << int(Qt::Key_X) << "x"
                                  << "X";
        QTest::newRow("slash") << int(Qt::Key_Slash) << "/"
                               << "/";
        QTest::newRow("point") << int(Qt::Key_Period) << "."
                               << ".";
        QTest::newRow("comma") << int(Qt::Key_Comma) << ","
                               << ".";
        QTest::newRow("percent") << int(Qt::Key_Percent) << "%"
                                 << "%";
        QTest::newRow("equals") << int(Qt::Key_Equal) << "="
                                << "=";
        QTest::newRow("return") << int(Qt::Key_Return) << "\r"
                                << "=";
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << "\r"
                                      << "=";
        QTest::newRow("escape") << int(Qt::Key_Escape) << "\x1b"
                                << "C";
        QTest::newRow("delete") << int(Qt::Key_Delete) << ""
                                << "CE";
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << "\b"
                                   << "CE";
        QTest::newRow("other letter") << int(Qt::Key_A) << "a"
                                      << "";
        QTest::newRow("shift alone") << int(Qt::Key_Shift) << ""
                                     << "";
    }
    void keyboard()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        const auto found = CalcKeyForKeyboard(key, text);
        // A key that leads nowhere yields a null QString, which Qt compares as equal to the empty
        // caption in the table.
        QCOMPARE(found ? CalcKeyCaption(*found) : QString(), caption);
    }
};

PV_TEST_MAIN(TestCalculator)
#include "tst_calculator.moc"
