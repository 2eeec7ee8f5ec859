/*
 * Builds the calculator's window and feeds it from two inputs. A click on a button and a key on
 * the keyboard both end in press(), which hands the key to m_calculator, copies its readout into
 * the label and shows the alert if there is one. The table kKeys drives both the button grid and
 * the button names, so a row added there serves both. The arithmetic stays in Calculator; the
 * dialog keeps no numbers of its own.
 */
#include "tools/ui/CalculatorDialog.h"

#include "base/ui/MessageService.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pv {

namespace {

struct KeyPlace
{
    CalcKey key;
    const char* name;
    int row, column, width;
};

// The keys as they stand: 7 8 9 C CE / 4 5 6 + - / 1 2 3 X / / 0 (double) . = %.
const KeyPlace kKeys[] = {
    {CalcKey::D7, "Number7", 0, 0, 1},
    {CalcKey::D8, "Number8", 0, 1, 1},
    {CalcKey::D9, "Number9", 0, 2, 1},
    {CalcKey::Clear, "Cancel", 0, 3, 1},
    {CalcKey::ClearEntry, "CancelEntry", 0, 4, 1},
    {CalcKey::D4, "Number4", 1, 0, 1},
    {CalcKey::D5, "Number5", 1, 1, 1},
    {CalcKey::D6, "Number6", 1, 2, 1},
    {CalcKey::Plus, "OperatorPlus", 1, 3, 1},
    {CalcKey::Minus, "OperatorMinus", 1, 4, 1},
    {CalcKey::D1, "Number1", 2, 0, 1},
    {CalcKey::D2, "Number2", 2, 1, 1},
    {CalcKey::D3, "Number3", 2, 2, 1},
    {CalcKey::Times, "OperatorTimes", 2, 3, 1},
    {CalcKey::Divide, "OperatorDivide", 2, 4, 1},
    {CalcKey::D0, "Number0", 3, 0, 2},
    {CalcKey::Point, "Decimal", 3, 2, 1},
    {CalcKey::Equals, "OperatorEquals", 3, 3, 1},
    {CalcKey::Percent, "Percent", 3, 4, 1},
};

} // namespace

// Searches the same table the constructor builds from, so the result matches the button's object
// name: CalcKey::Clear gives "Cancel". A key without a row gives a null string.
QString CalculatorDialog::keyButtonName(CalcKey key)
{
    for (const KeyPlace& k : kKeys)
        if (k.key == key)
            return QLatin1String(k.name);
    return {};
}

CalculatorDialog::CalculatorDialog(AppContext&, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Calculatrice"));
    setWindowTitle(QStringLiteral("Calculatrice"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // The keys take no focus: every key pressed reaches the calculator.
    setFocusPolicy(Qt::StrongFocus);

    m_readout = new QLabel(m_calculator.readout(), this);
    m_readout->setObjectName(QStringLiteral("Readout"));
    m_readout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_readout->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_readout->setTextFormat(Qt::PlainText);
    m_readout->setMinimumWidth(260);
    // The keys set the width: a long readout shows its last digits instead
    // of widening the window.
    m_readout->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_readout->setStyleSheet(
        QStringLiteral("background: white; font-size: 14pt; padding: 2px 6px;"));

    auto* keys = new QGridLayout;
    keys->setSpacing(4);
    for (const KeyPlace& k : kKeys) {
        auto* button = new QPushButton(CalcKeyCaption(k.key), this);
        button->setObjectName(QLatin1String(k.name));
        button->setFocusPolicy(Qt::NoFocus);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // click one through QDialog::keyPressEvent().
        button->setAutoDefault(false);
        // Five columns of 48 and four gaps of 4 make the grid at least 256 pixels wide.
        button->setMinimumSize(48, 36);
        // The lambda outlives this pass of the loop, so it holds its own copy of the key.
        const CalcKey key = k.key;
        connect(button, &QPushButton::clicked, this, [this, key] { press(key); });
        // Only 0 spans two columns, 0 and 1, which is why the decimal point starts in column 2.
        keys->addWidget(button, k.row, k.column, 1, k.width);
    }

    auto* product = new QLabel(QStringLiteral("Pravelle"), this);
    product->setObjectName(QStringLiteral("Panel3D1"));
    product->setAlignment(Qt::AlignCenter);
    product->setFrameStyle(QFrame::Panel | QFrame::Raised);
    product->setStyleSheet(QStringLiteral("font-weight: bold; padding: 2px;"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_readout);
    layout->addLayout(keys);
    layout->addWidget(product);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CalculatorDialog::press(CalcKey key)
{
    const CalcAlert alert = m_calculator.press(key);
    // Refreshed before any alert, so the window already shows the new state behind the message.
    m_readout->setText(m_calculator.readout());
    if (alert != CalcAlert::None)
        MessageService::show(this, CalcAlertText(alert), MessageService::Icon::Exclamation,
                             QMessageBox::Ok, QMessageBox::NoButton, true,
                             QStringLiteral("Calculatrice"));
}

// A key the calculator knows is consumed here and never reaches QDialog, whose own handling of
// Escape would close the window instead of clearing. Shift is let through because some keyboard
// layouts need it for digits or operators.
void CalculatorDialog::keyPressEvent(QKeyEvent* event)
{
    // Shortcuts with Ctrl or Alt are not the calculator's.
    if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (const std::optional<CalcKey> key = CalcKeyForKeyboard(event->key(), event->text())) {
            press(*key);
            event->accept();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

} // namespace pv
