#include "app/ui/Application.h"

#include <QApplication>

namespace pv {

int RunApplication(QApplication& app)
{
    return app.exec();
}

} // namespace pv
