/*
 * Turns the program's arguments into a CommandLine, then applies the folder it names.
 * ParseCommandLine() only decides: it refuses, asks for help or the version, or records which
 * folder to use, without looking at the disk. UseDataDirOf() is the step that checks the folder
 * and switches the data directory, so it comes second.
 */
#include "app/CommandLine.h"

#include "base/Version.h"
#include "store/DataDir.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace pv {

namespace {

QString quoted(const QString& text)
{
    return QStringLiteral("« %1 »").arg(text);
}

// Builds every refusal, so that each message ends with the same pointer to --help.
CommandLine refused(const QString& message)
{
    CommandLine line;
    line.action = CommandLine::Action::Refused;
    line.message = message + QStringLiteral("\nPour l'aide : pravelle --help");
    return line;
}

} // namespace

CommandLine ParseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    // A single dash followed by a word is one long option: -version means --version, while -hv is
    // not -h -v but the unknown option "hv".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The descriptions stay empty because CommandLineHelp() writes the help by hand; a new option
    // has to be added there too.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    const QCommandLineOption home(QStringLiteral("dossier-personnel"), QString());
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(home);
    // Unlike process(), parse() neither prints nor exits, so errors come back to the caller.
    if (!parser.parse(arguments)) {
        // Every option takes no value: what fails is an unknown option.
        const QStringList unknown = parser.unknownOptionNames();
        // Names come without dashes, so these are put back by length: « -x » for x, « --hv » for
        // hv.
        if (!unknown.isEmpty())
            return refused(QStringLiteral("Option inconnue : %1")
                               .arg(quoted(unknown.first().size() == 1
                                               ? u'-' + unknown.first()
                                               : QStringLiteral("--") + unknown.first())));
        return refused(QStringLiteral("Ligne de commande incorrecte."));
    }
    CommandLine line;
    // Tested before the folders, so --help with two folders still gives help, and --help beats
    // --version.
    if (parser.isSet(help)) {
        line.action = CommandLine::Action::Help;
        return line;
    }
    if (parser.isSet(version)) {
        line.action = CommandLine::Action::Version;
        return line;
    }
    const QStringList folders = parser.positionalArguments();
    if (folders.size() > 1)
        return refused(QStringLiteral("Un seul dossier de données peut être donné (%1 le sont).")
                           .arg(folders.size()));
    line.homeFolder = parser.isSet(home);
    if (line.homeFolder && !folders.isEmpty())
        return refused(QStringLiteral("--dossier-personnel ne se donne pas avec un dossier."));
    if (!folders.isEmpty()) {
        // An empty name must be refused here, since UseDataDirOf() takes an empty dataDir to mean
        // that no folder was given.
        if (folders.first().isEmpty())
            return refused(QStringLiteral("Le nom du dossier de données est vide."));
        line.dataDir = folders.first();
    }
    return line;
}

QString CommandLineHelp()
{
    return QStringLiteral("Usage : pravelle [options] [dossier]\n"
                          "Tient la comptabilité de biens loués.\n"
                          "\n"
                          "Arguments :\n"
                          "  dossier        le dossier des données, qui doit exister ; sans lui,\n"
                          "                 le dossier courant\n"
                          "\n"
                          "Options :\n"
                          "  --dossier-personnel  travaille dans le dossier Pravelle du dossier\n"
                          "                       personnel, créé au besoin (le menu du bureau)\n"
                          "  -h, --help           affiche cette aide\n"
                          "  -v, --version        affiche la version du programme\n");
}

// Returns true when the data directory is ready, or left as it was because no folder was given;
// error is written only on false.
bool UseDataDirOf(const CommandLine& line, QString* error)
{
    QString dir = line.dataDir;
    if (line.homeFolder) {
        // Not checked for existence, unlike a folder given by name, as this one may have to be
        // created.
        dir = DataDir::defaultPath();
    } else if (dir.isEmpty()) {
        return true;
    } else {
        const QFileInfo info(dir);
        // Stops before DataDir::use(), so a mistyped name is reported and no folder is created for
        // it.
        if (!info.exists()) {
            *error = QStringLiteral("Le dossier %1 n'existe pas.")
                         .arg(quoted(QDir::toNativeSeparators(dir)));
            return false;
        }
        if (!info.isDir()) {
            *error = QStringLiteral("%1 n'est pas un dossier.")
                         .arg(quoted(QDir::toNativeSeparators(dir)));
            return false;
        }
    }
    if (!DataDir::use(dir)) {
        *error = QStringLiteral("Le dossier de données %1 ne peut pas être ouvert ni créé.")
                     .arg(quoted(QDir::toNativeSeparators(dir)));
        return false;
    }
    return true;
}

} // namespace pv
