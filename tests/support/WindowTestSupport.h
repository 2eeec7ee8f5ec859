#pragma once

// What the tests of windows share, on top of TestSupport.h.

#include "TestSupport.h"

#include <QMap>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

namespace pvtest {

// The base of a test class of windows: TestCase, plus the message service
// (no queued answer, nothing shown, unattended: no real box ever waits for a
// click) and the report output (no redirection, a printer) reset before and
// after each test function. A test that leaves the hourglass on fails.
class WindowTestCase : public TestCase
{
    Q_OBJECT

protected:
    void resetShared() override;
};

// Runs `action` on the first modal window named `objectName` once it is shown
// (the caller then opens it with exec()). The flag turns true when it ran; after
// `timeoutMs` whatever modal window is on top is closed so a test never hangs.
std::shared_ptr<bool> whenModal(const QString& objectName, std::function<void(QWidget*)> action,
                                int timeoutMs = 5000);

// The child of `window` with that object name; null, with a warning, when none.
template <class T = QWidget> T* child(QWidget* window, const QString& name)
{
    T* w = window->findChild<T*>(name);
    if (!w)
        qWarning("no child %s in %s", qPrintable(name), qPrintable(window->objectName()));
    return w;
}

// Clicks the named button of `window`.
void clickButton(QWidget* window, const QString& objectName);

// The texts of the message boxes shown so far, in order.
QStringList shownTexts();

// --- the keyboard and the screen, as a user meets them ---

// Shows `window` and makes it the active window, as the user's click would.
bool activate(QWidget* window);

// The object names that the Tab key reaches, pressed from `first` (given the
// focus first) until the focus is back on it, `limit` presses at most.
QStringList tabChain(QWidget* first, int limit = 60);

// Presses Alt+`letter` in the active window; returns the object name of the
// widget that then has the focus (empty for none).
QString altKey(QWidget* window, char letter);

// Letters marked as access keys ('&') in the texts of the window's labels,
// buttons, check boxes and group boxes, each with the texts that use it. A
// letter with two texts is a clash.
QMap<QChar, QStringList> accessKeys(QWidget* window);

// Why the window does not suit its screen: larger than the screen's available
// area, beyond it, title bar included, or narrower than its title; empty when
// it suits.
QString screenFault(QWidget* window);
// Widgets laid over one another among the children of each of our widgets
// (the inside of Qt's composite widgets, tabs, lists and scroll areas
// excepted), as "Class 'name' / Class 'name'": what a layout that asks for
// too little room does.
QStringList overlappingWidgets(QWidget* window);

// The clashes of accessKeys() page after page of each tab control of
// `window`: one line a letter used twice; empty when none.
QStringList accessKeyClashes(QWidget* window);

} // namespace pvtest
