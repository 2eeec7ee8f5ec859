/*
 * Reads the command line, answers the version, help and refused cases on the console, and
 * otherwise settles the data directory, creates the QApplication, installs French and hands
 * control to RunApplication.
 */
#include "app/CommandLine.h"
#include "app/ui/Application.h"
#include "base/Localization.h"
#include "base/Version.h"

#include <QApplication>

#include <cstdio>

namespace {

// Converts to the encoding of the locale, which the console expects; the accents of the French
// messages depend on it.
void print(std::FILE* to, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), to);
}

} // namespace

int main(int argc, char** argv)
{
    // Read before any window exists, so that --version and --help work
    // without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const pv::CommandLine line = pv::ParseCommandLine(arguments);
    switch (line.action) {
    case pv::CommandLine::Action::Version:
        print(stdout, pv::kProgramTitle + u'\n');
        return 0;
    case pv::CommandLine::Action::Help:
        print(stdout, pv::CommandLineHelp());
        return 0;
    case pv::CommandLine::Action::Refused:
        print(stderr, QStringLiteral("pravelle : ") + line.message + u'\n');
        return pv::kCommandLineExitCode;
    case pv::CommandLine::Action::Run:
        break;
    }

    QString error;
    // Done before the QApplication exists, so a refused directory is also reported without a
    // display, with the same exit code as a refused argument.
    if (!pv::UseDataDirOf(line, &error)) {
        print(stderr, QStringLiteral("pravelle : ") + error + u'\n');
        return pv::kCommandLineExitCode;
    }
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("fr.pravelle.Pravelle"));
    // Comes before RunApplication so that the windows created there find the French texts in
    // place.
    pv::InstallFrench(app);
    return pv::RunApplication(app);
}
