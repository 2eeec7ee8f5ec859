#include "WindowTestSupport.h"

#include "base/ui/MessageService.h"
#include "browse/ui/ReportOutput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

namespace pvtest {

void WindowTestCase::resetShared()
{
    TestCase::resetShared();
    pv::MessageService::reset();
    pv::MessageService::setUnattended(true);
    pv::ReportOutput::endRedirect();
    pv::ReportOutput::clearRuns();
    pv::ReportOutput::simulateNoPrinter(false);
    bool hourglassLeft = false;
    while (QApplication::overrideCursor()) {
        hourglassLeft = true;
        QApplication::restoreOverrideCursor();
    }
    QVERIFY2(!hourglassLeft, "the hourglass pointer was left on");
}

std::shared_ptr<bool> whenModal(const QString& objectName, std::function<void(QWidget*)> action,
                                int timeoutMs)
{
    auto ran = std::make_shared<bool>(false);
    auto* timer = new QTimer(qApp);
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    QObject::connect(timer, &QTimer::timeout, qApp, [=] {
        QWidget* w = QApplication::activeModalWidget();
        if (w && w->objectName() == objectName && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            *ran = true;
            action(w);
            return;
        }
        if (elapsed->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            qWarning("whenModal: no modal window '%s' appeared", qPrintable(objectName));
            if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->reject(); // unblock the test; the caller's checks then fail
            else if (w)
                w->close();
        }
    });
    timer->start(10);
    return ran;
}

void clickButton(QWidget* window, const QString& objectName)
{
    auto* b = window->findChild<QAbstractButton*>(objectName);
    if (!b) {
        qWarning("clickButton: no button '%s' in '%s'", qPrintable(objectName),
                 qPrintable(window->objectName()));
        return;
    }
    b->click();
}

} // namespace pvtest
