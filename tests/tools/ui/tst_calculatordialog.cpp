/*
 * Drives the calculator window as a user would, by clicking its buttons or sending it keys, and
 * judges it by the text of its readout label. Two helpers carry most of the work: one turns a
 * string of captions into mouse clicks, the other reads the label back. The table-driven tests
 * type a whole calculation and compare the final readout. The remaining tests cover the opening
 * state, the window size, the division error box and reopening through OpenCalculator.
 */
#include "WindowTestSupport.h"

#include "base/ui/MessageService.h"
#include "tools/ui/CalculatorDialog.h"
#include "tools/ui/ToolWindows.h"

#include <QLabel>
#include <QPushButton>

using namespace pv;

namespace {

// The label is looked up by object name and used without a null check, so the window must own a
// QLabel called "Readout".
QString readout(QWidget* calc)
{
    return calc->findChild<QLabel*>("Readout")->text();
}

// Clicks the buttons of the captions in turn ("7 + 5 =").
void clickKeys(QWidget* calc, const QString& captions)
{
    // Captions are split on spaces and empty parts dropped, so a trailing space adds no key. A
    // failed check leaves only this helper: the test is marked failed, but its caller carries on.
    for (const QString& caption : captions.split(' ', Qt::SkipEmptyParts)) {
        const std::optional<CalcKey> key = CalcKeyFromCaption(caption);
        QVERIFY2(key, qPrintable(caption));
        auto* button = calc->findChild<QPushButton*>(CalculatorDialog::keyButtonName(*key));
        QVERIFY2(button, qPrintable(caption));
        QCOMPARE(button->text(), caption);
        QTest::mouseClick(button, Qt::LeftButton);
    }
}

} // namespace

// The checks on MessageService::shown() count from zero, so they need an empty list at the start
// of each test or data row.
class TestCalculatorDialog : public pvtest::WindowTestCase
{
    Q_OBJECT

private slots:
    void opensAtZero()
    {
        CalculatorDialog calc(ctx());
        QCOMPARE(calc.objectName(), QString("Calculatrice"));
        QCOMPARE(calc.windowTitle(), QString("Calculatrice"));
        QCOMPARE(readout(&calc), QString("0."));
        QCOMPARE(calc.findChild<QLabel*>("Panel3D1")->text(), QString("Pravelle"));
        QVERIFY(!(calc.windowFlags() & Qt::WindowMaximizeButtonHint));
    }

    // Each button is its key: sums that use every one of them.
    void buttons_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::newRow("7 + 5 =") << "7 + 5 ="
                                 << "12";
        // A number being typed ends in a point, while a result after "=" has none, as in "12"
        // above.
        QTest::newRow("digits 0 to 9") << "1 2 3 4 5 6 7 8 9 0"
                                       << "1234567890.";
        QTest::newRow("division in decimals") << "1 0 / 4 ="
                                              << "2,5";
        // The result serves as the next first operand: 10 / 4 gives 2,5, then 2,5 X 2 gives 5.
        QTest::newRow("then times") << "1 0 / 4 = X 2 ="
                                    << "5";
        QTest::newRow("a negative first number") << "- 3 + 5 ="
                                                 << "2";
        // The second minus follows an operator and so acts as a sign: 9 - (-4) = 13.
        QTest::newRow("a negative second number") << "9 - - 4 ="
                                                  << "13";
        QTest::newRow("a point") << "1 . 5 + 1 ="
                                 << "2,5";
        // Percent takes 5 % of the first operand, 200 * 5 / 100 = 10, and the "+" is not applied:
        // the result is not 210.
        QTest::newRow("percent") << "2 0 0 + 5 % ="
                                 << "10";
        // Only the 5 is dropped; 7 and the pending "+" remain, so 7 + 6 = 13.
        QTest::newRow("CE clears the second number") << "7 + 5 CE 6 ="
                                                     << "13";
        QTest::newRow("C clears everything") << "7 + 5 C"
                                             << "0.";
    }
    void buttons()
    {
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        CalculatorDialog calc(ctx());
        clickKeys(&calc, keys);
        QCOMPARE(readout(&calc), shown);
        QVERIFY(MessageService::shown().isEmpty());
    }

    // The keyboard as on any calculator; Escape clears instead of closing.
    void keyboard_data()
    {
        QTest::addColumn<QString>("typed"); // characters; "E" Enter, "X" Escape, "B" Backspace
        QTest::addColumn<QString>("shown");
        QTest::newRow("digits and Enter") << "7+5E"
                                          << "12";
        QTest::newRow("asterisk multiplies") << "6*7="
                                             << "42";
        QTest::newRow("slash and comma") << "1,5/3E"
                                         << "0,5";
        QTest::newRow("escape clears") << "7+5X"
                                       << "0.";
        QTest::newRow("backspace clears the entry") << "7+5B6E"
                                                    << "13";
        QTest::newRow("percent") << "200+5%E"
                                 << "10";
    }
    void keyboard()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        CalculatorDialog calc(ctx());
        calc.show();
        QVERIFY(QTest::qWaitForWindowExposed(&calc));
        // "X" means Escape here, whereas it is the multiplication caption in the button table;
        // these rows multiply with "*".
        for (const QChar c : typed) {
            if (c == 'E')
                QTest::keyClick(&calc, Qt::Key_Return);
            else if (c == 'X')
                QTest::keyClick(&calc, Qt::Key_Escape);
            else if (c == 'B')
                QTest::keyClick(&calc, Qt::Key_Backspace);
            else
                QTest::keyClick(&calc, c.toLatin1());
        }
        QCOMPARE(readout(&calc), shown);
        // An Escape that closed the window would still leave a readable label, so visibility is
        // checked separately.
        QVERIFY(calc.isVisible());
    }

    // The window keeps its size however long the number typed: the readout
    // holds every digit and shows the last ones.
    void longNumberKeepsTheWindowSize()
    {
        CalculatorDialog calc(ctx());
        calc.show();
        QVERIFY(QTest::qWaitForWindowExposed(&calc));
        const QSize opened = calc.size();
        clickKeys(&calc, QString("7 ").repeated(40));
        QCOMPARE(readout(&calc), QString(40, '7') + '.');
        // Lets pending layout and resize events run first; otherwise a growing window could still
        // report its old size.
        QApplication::processEvents();
        QCOMPARE(calc.size(), opened);
    }

    // "Division par zéro" in a box of the calculator's own; then the first
    // operand as typed, and the calculation goes on.
    void divisionByZero()
    {
        CalculatorDialog calc(ctx());
        clickKeys(&calc, "8 / 0 =");
        // Checked before indexing, since a failed QCOMPARE returns and the list is then never read
        // at 0.
        QCOMPARE(MessageService::shown().size(), 1);
        const MessageService::Shown& box = MessageService::shown()[0];
        QCOMPARE(box.text, QString("Division par zéro"));
        QCOMPARE(box.title, QString("Calculatrice"));
        QCOMPARE(box.icon, MessageService::Icon::Exclamation);
        // The 8 is back as a typed entry, with its point, and "+ 2 =" then continues from it to
        // 10.
        QCOMPARE(readout(&calc), QString("8."));
        clickKeys(&calc, "+ 2 =");
        QCOMPARE(readout(&calc), QString("10"));
    }

    // Closed and opened again, it starts from "0.".
    void reopensAtZero()
    {
        QWidget owner;
        // Each handler is set up before the OpenCalculator call whose window it acts on. This
        // first one leaves 42 in the readout, so a kept value would show on reopening.
        pvtest::whenModal("Calculatrice", [](QWidget* w) {
            clickKeys(w, "4 2");
            w->close();
        });
        OpenCalculator(&owner, ctx());
        // Starts false so that the test also fails if the second handler never runs.
        bool fresh = false;
        pvtest::whenModal("Calculatrice", [&](QWidget* w) {
            fresh = readout(w) == "0.";
            w->close();
        });
        OpenCalculator(&owner, ctx());
        QVERIFY(fresh);
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file, not
// in a header.
PV_TEST_MAIN(TestCalculatorDialog)
#include "tst_calculatordialog.moc"
