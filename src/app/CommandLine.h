#pragma once

// The program's command line: `pravelle [options] [dossier]`. Its texts are
// our own French ones (those Qt's parser writes are English).

#include <QString>
#include <QStringList>

namespace pv {

struct CommandLine
{
    enum class Action { Run, Version, Help, Refused };
    Action action = Action::Run;
    QString dataDir;         // Run: the folder given, empty when none
    bool homeFolder = false; // Run: --dossier-personnel, the folder of the menu entry
    QString message;         // Refused: why, in French
};

// Exit code of a refused command line.
constexpr int kCommandLineExitCode = 2;

// `arguments` as the process got them, the program's name first.
CommandLine ParseCommandLine(const QStringList& arguments);

// What --help prints.
QString CommandLineHelp();

// Makes the data directory of the run the folder given; with
// --dossier-personnel the user's ~/Pravelle (created when missing: what the
// menu entry starts); with neither, the current folder, where the program has
// always worked. A folder given must exist: a typing mistake must not start
// the program on a new, empty set of accounts. False, with *error in French,
// when it cannot be used.
bool UseDataDirOf(const CommandLine& line, QString* error);

} // namespace pv
