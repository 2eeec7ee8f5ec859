#pragma once

#include "tools/Calculator.h"

#include <QDialog>

class QLabel;

namespace pv {

struct AppContext;

// "Calculatrice": the desk calculator, by mouse or keyboard (digits, + - * /,
// Enter for "=", Escape for "C", Backspace for "CE").
class CalculatorDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CalculatorDialog(AppContext& ctx, QWidget* parent = nullptr);

    // The object name of a key's button ("Number7", "OperatorPlus", "Cancel"...).
    static QString keyButtonName(CalcKey key);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void press(CalcKey key);

    Calculator m_calculator;
    QLabel* m_readout = nullptr;
};

} // namespace pv
