#include "app/ui/Application.h"

#include "app/DataDirLock.h"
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
    window.StartUp(lock.leftBehind());
    window.showMaximized();
    const int rc = app.exec();
    window.ShutDown();
    return rc;
}

} // namespace pv
