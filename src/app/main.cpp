/*
 * Starts Qt, installs the French localization, then runs the application.
 */
#include "app/Localization.h"
#include "app/ui/Application.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    pv::InstallFrench(app);
    return pv::RunApplication(app);
}
