/*
 * Shows the program's boxes and records each one. A call first adds what it would show to a shared
 * list, then looks for a queued answer, then for the unattended mode, and opens a real box only
 * when neither applies. Message boxes and input boxes have separate answer queues but share the
 * list and the mode. The shorthands and ShowErrorMessage all go through show, so they follow the
 * same path.
 */
#include "base/ui/MessageService.h"

#include "base/Version.h"
#include "base/ui/WindowFit.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QQueue>

namespace pv {

namespace {

// The answer prepared for one input box. A cancelled one is answered with an empty text, whatever
// `text` holds.
struct QueuedInput
{
    bool cancelled = false;
    QString text;
};

struct State
{
    QQueue<QMessageBox::StandardButton> answers;
    QQueue<QueuedInput> inputs;
    QList<MessageService::Shown> shown;
    bool unattended = false;
};

State& state()
{
    // One state for the whole process, created on first use. Nothing locks it: like the boxes
    // themselves, it belongs to the GUI thread.
    static State s;
    return s;
}

QMessageBox::Icon toBoxIcon(MessageService::Icon icon)
{
    switch (icon) {
    case MessageService::Icon::Information:
        return QMessageBox::Information;
    case MessageService::Icon::Exclamation:
        return QMessageBox::Warning;
    case MessageService::Icon::Critical:
        return QMessageBox::Critical;
    case MessageService::Icon::Question:
        return QMessageBox::Question;
    case MessageService::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton firstButton(QMessageBox::StandardButtons buttons)
{
    // The standard buttons are single bits, so the walk goes from the lowest to the highest.
    // "First" means lowest bit, not position on screen: Yes | No gives Yes, Ok | Cancel gives Ok.
    for (unsigned bit = QMessageBox::FirstButton; bit <= QMessageBox::LastButton; bit <<= 1) {
        if (buttons & bit)
            return static_cast<QMessageBox::StandardButton>(bit);
    }
    return QMessageBox::Ok;
}

} // namespace

QMessageBox::StandardButton MessageService::show(QWidget* parent, const QString& text, Icon icon,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton,
                                                 bool beep, const QString& title)
{
    Shown s;
    s.title = title.isEmpty() ? kProgramTitle : title;
    s.text = text;
    s.icon = icon;
    s.buttons = buttons;
    s.defaultButton = defaultButton;
    s.beep = beep;
    // Recorded before any answer is chosen, so that boxes answered from the queue or in unattended
    // mode are listed too.
    state().shown.append(s);

    // Answers leave in the order they were queued, one per box. The answer isn't compared with
    // `buttons`, so a test must queue one that the box really offers.
    if (!state().answers.isEmpty())
        return state().answers.dequeue();
    // A queued answer comes before this mode, so a test can stay unattended and still steer one
    // particular question.
    if (state().unattended)
        return defaultButton != QMessageBox::NoButton ? defaultButton : firstButton(buttons);

    if (beep)
        QApplication::beep();
    QMessageBox box(toBoxIcon(icon), s.title, text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    // A wait cursor set by the caller must not hide the box's buttons.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const auto answer = static_cast<QMessageBox::StandardButton>(box.exec());
    // Must match the override set above: Qt stacks these cursors, and this brings the caller's
    // wait cursor back.
    QApplication::restoreOverrideCursor();
    return answer;
}

void MessageService::information(QWidget* parent, const QString& text)
{
    show(parent, text, Icon::Information);
}

void MessageService::exclamation(QWidget* parent, const QString& text)
{
    show(parent, text, Icon::Exclamation);
}

void MessageService::critical(QWidget* parent, const QString& text)
{
    show(parent, text, Icon::Critical);
}

bool MessageService::confirm(QWidget* parent, const QString& text,
                             QMessageBox::StandardButton defaultButton)
{
    // Only Yes counts as agreement; any other result is a refusal. In unattended mode the default
    // button decides, which is Yes unless the caller passes another.
    return show(parent, text, Icon::Question, QMessageBox::Yes | QMessageBox::No, defaultButton) ==
           QMessageBox::Yes;
}

QString MessageService::input(QWidget* parent, const QString& prompt, const QString& title,
                              const QString& defaultText, bool* ok)
{
    Shown s;
    s.isInput = true;
    s.title = title.isEmpty() ? kProgramTitle : title;
    s.text = prompt;
    s.buttons = QMessageBox::Ok | QMessageBox::Cancel;
    s.defaultText = defaultText;
    state().shown.append(s);

    // Each way out goes through this, so that `ok` and the text agree: a refusal sets `ok` to
    // false and returns an empty text. `ok` may be null, but then a cancelled box can't be told
    // from an empty answer.
    auto answer = [ok](bool accepted, const QString& text) {
        if (ok)
            *ok = accepted;
        return accepted ? text : QString();
    };
    if (!state().inputs.isEmpty()) {
        const QueuedInput in = state().inputs.dequeue();
        return answer(!in.cancelled, in.text);
    }
    // Counts as accepted, even when the default text is empty.
    if (state().unattended)
        return answer(true, defaultText);

    QApplication::setOverrideCursor(Qt::ArrowCursor);
    QInputDialog box(parent);
    box.setObjectName(QStringLiteral("InputBox"));
    box.setWindowTitle(s.title);
    box.setLabelText(prompt);
    box.setTextValue(defaultText);
    // The title whole, and the answer offered without scrolling. The box sizes
    // itself on its contents, so the room goes to its answer field.
    if (auto* answerField = box.findChild<QLineEdit*>()) {
        const int answerWidth = answerField->fontMetrics().horizontalAdvance(defaultText) + 24;
        // Wide enough for the title and for the default text, the latter counted up to 900 pixels.
        // With a title bar of 300, a text of 100 pixels asks for 124 and the field gets 276; a
        // text of 2000 gets 900.
        answerField->setMinimumWidth(
            std::max(TitleBarWidth(s.title) - 24, std::min(answerWidth, 900)));
    }
    const bool accepted = box.exec() == QDialog::Accepted;
    QApplication::restoreOverrideCursor();
    return answer(accepted, box.textValue());
}

void MessageService::reset()
{
    // Replaces everything at once, the unattended flag included; clearShown leaves that flag as it
    // is.
    state() = State();
}

void MessageService::setNextAnswer(QMessageBox::StandardButton answer)
{
    state().answers.enqueue(answer);
}

void MessageService::setNextInput(const QString& text)
{
    state().inputs.enqueue({false, text});
}

void MessageService::setNextInputCancelled()
{
    state().inputs.enqueue({true, QString()});
}

void MessageService::setUnattended(bool on)
{
    state().unattended = on;
}

const QList<MessageService::Shown>& MessageService::shown()
{
    // This is the live list, not a copy: later boxes are added to it, and reset and clearShown
    // empty it.
    return state().shown;
}

void MessageService::clearShown()
{
    state().shown.clear();
    // The queues go too, so an answer left unused by one step can't reach a box of the next.
    state().answers.clear();
    state().inputs.clear();
}

void ShowErrorMessage(QWidget* parent, const QString& description, int number)
{
    // The number goes on its own line after the description. The box has no icon but still beeps,
    // as that is the default of show.
    const QString text = QString::fromUtf8("The following Error occurred:\r\n\r\n") + description +
                         QString::fromUtf8("\r\nNumber: ") + QString::number(number);
    MessageService::show(parent, text, MessageService::Icon::None, QMessageBox::Ok);
}

} // namespace pv
