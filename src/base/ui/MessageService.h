#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>

class QWidget;

namespace pv {

// Every message box, question and input box of the program goes through here.
// Tests queue answers and read what was shown; production shows real boxes.
class MessageService
{
public:
    enum class Icon { None, Information, Exclamation, Critical, Question };

    struct Shown
    {
        bool isInput = false;
        QString title;
        QString text;
        Icon icon = Icon::None;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        bool beep = false;
        QString defaultText; // input boxes
    };

    // A message box; returns the button pressed.
    static QMessageBox::StandardButton
    show(QWidget* parent, const QString& text, Icon icon,
         QMessageBox::StandardButtons buttons = QMessageBox::Ok,
         QMessageBox::StandardButton defaultButton = QMessageBox::NoButton, bool beep = true,
         const QString& title = QString());

    // Shorthands for the program's usual boxes (beep, title "Pravelle V2.64").
    static void information(QWidget* parent, const QString& text);
    static void exclamation(QWidget* parent, const QString& text);
    static void critical(QWidget* parent, const QString& text);
    // Yes/No question; true when the answer is Yes.
    static bool confirm(QWidget* parent, const QString& text,
                        QMessageBox::StandardButton defaultButton = QMessageBox::Yes);

    // Input box with a default answer. `ok` false when cancelled; the text is then empty.
    static QString input(QWidget* parent, const QString& prompt, const QString& title = QString(),
                         const QString& defaultText = QString(), bool* ok = nullptr);

    // --- test control ---
    // No queued answer, nothing shown, real boxes again.
    static void reset();
    static void setNextAnswer(QMessageBox::StandardButton answer);
    static void setNextInput(const QString& text); // answered with OK
    static void setNextInputCancelled();
    // With no queued answer, answer the default button (or the first one) instead of
    // showing a box; input boxes answer their default text.
    static void setUnattended(bool on);
    static const QList<Shown>& shown();
    static void clearShown();
};

// The generic engine-error box: its frame as users have always seen it ("The
// following Error occurred:", then "Number: " and the number) around the
// engine's French text.
void ShowErrorMessage(QWidget* parent, const QString& description, int number);

} // namespace pv
