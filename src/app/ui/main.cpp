#include "app/ui/Application.h"
#include "base/Localization.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    pv::InstallFrench(app);
    return pv::RunApplication(app);
}
