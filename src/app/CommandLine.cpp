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
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    parser.addOption(help);
    parser.addOption(version);
    if (!parser.parse(arguments)) {
        // Every option takes no value: what fails is an unknown option.
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return refused(QStringLiteral("Option inconnue : %1")
                               .arg(quoted(unknown.first().size() == 1
                                               ? u'-' + unknown.first()
                                               : QStringLiteral("--") + unknown.first())));
        return refused(QStringLiteral("Ligne de commande incorrecte."));
    }
    CommandLine line;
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
    if (!folders.isEmpty()) {
        if (folders.first().isEmpty())
            return refused(QStringLiteral("Le nom du dossier de données est vide."));
        line.dataDir = folders.first();
    }
    return line;
}

QString CommandLineHelp()
{
    return QStringLiteral(
        "Usage : pravelle [options] [dossier]\n"
        "Tient la comptabilité de biens loués.\n"
        "\n"
        "Arguments :\n"
        "  dossier        le dossier des données, qui doit exister ; sans lui,\n"
        "                 le dossier Pravelle du dossier personnel, créé au besoin\n"
        "\n"
        "Options :\n"
        "  -h, --help     affiche cette aide\n"
        "  -v, --version  affiche la version du programme\n");
}

bool UseDataDirOf(const CommandLine& line, QString* error)
{
    QString dir = line.dataDir;
    if (dir.isEmpty()) {
        dir = DataDir::defaultPath();
    } else {
        const QFileInfo info(dir);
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
