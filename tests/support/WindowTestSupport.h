#pragma once

// What the tests of windows share, on top of TestSupport.h.

#include "TestSupport.h"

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

// Clicks the named button of `window`.
void clickButton(QWidget* window, const QString& objectName);

// Access keys (the letter after "&") used twice among what the user sees at
// once in `window`: its buttons, labels of a field, frames and tab titles,
// page after page of each tab control. One line a clash; empty when none.
QStringList accessKeyClashes(QWidget* window);

} // namespace pvtest
