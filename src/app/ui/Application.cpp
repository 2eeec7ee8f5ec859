#include "app/ui/Application.h"

#include "app/DataDirLock.h"
#include "app/ui/MessageService.h"
#include "app/ui/Princ.h"

#include <QApplication>

namespace pv {

int RunApplication(QApplication& app)
{
    DataDirLock lock;
    QString refusal;
    if (!lock.tryAcquire(&refusal)) {
        MessageService::critical(nullptr, refusal);
        return 1;
    }

    Princ window;
    QObject::connect(&window, &Princ::exitRequested, &app, &QApplication::quit);
    window.StartUp();
    window.showMaximized();
    const int rc = app.exec();
    window.ShutDown();
    return rc;
}

} // namespace pv
