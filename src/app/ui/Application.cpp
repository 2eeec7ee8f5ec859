#include "app/ui/Application.h"

#include "app/DataDirLock.h"
#include "app/TerminationSignals.h"
#include "app/ui/MainWindow.h"
#include "base/ui/MessageService.h"

#include <QApplication>

namespace pv {

bool AcquireDataDir(DataDirLock& lock)
{
    QString message;
    switch (lock.acquire(&message)) {
    case DataDirLock::Outcome::Acquired:
        return true;
    case DataDirLock::Outcome::OtherComputer:
        if (MessageService::show(nullptr, message, MessageService::Icon::Question,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) != QMessageBox::Yes)
            return false;
        // A failed takeover replaces the message, which is then shown by the common error path
        // below.
        if (lock.takeOver(&message))
            return true;
        break;
    case DataDirLock::Outcome::InUse:
    case DataDirLock::Outcome::Unusable:
        break;
    }
    MessageService::critical(nullptr, message);
    return false;
}

int RunApplication(QApplication& app)
{
    DataDirLock lock;
    if (!AcquireDataDir(lock))
        return 1;

    MainWindow window;
    QObject::connect(&window, &MainWindow::exitRequested, &app, &QApplication::quit);
    // A logout or a `kill` ends the run as "Quitter" does, the lock released.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &window,
                     &MainWindow::terminateBySignal);
    window.StartUp(lock.leftBehind());
    if (window.terminating()) {
        window.ShutDown(); // done already unless the signal came at the very end
        return 0;          // there is no loop to quit
    }
    window.showMaximized();
    const int rc = app.exec();
    window.ShutDown();
    return rc;
}

} // namespace pv
