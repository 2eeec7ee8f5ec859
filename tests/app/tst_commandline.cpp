/*
 * Checks how the program's arguments become a CommandLine, and how that result then settles the
 * data folder. The parsing rows go through ParseCommandLine and are compared field by field; the
 * folder tests bypass the parser and fill a CommandLine by hand for UseDataDirOf. That call moves
 * the process-wide DataDir::path(), so those tests start from a TempDataDir and read the outcome
 * back from DataDir::path(). A refused folder must leave that path where it was.
 */
#include "TestSupport.h"

#include "app/CommandLine.h"
#include "store/DataDir.h"

#include <QDir>
#include <QFileInfo>

using namespace pv;

// QTest::addColumn and QFETCH pass values through Qt's meta-type system, which has to know Action.
// The macro must stand at global scope, outside namespace pv.
Q_DECLARE_METATYPE(pv::CommandLine::Action)

class TestCommandLine : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    // Qt Test finds this method by its _data suffix and runs parse() once for each row. An
    // expected folder is given on just two rows; on the others dataDir must stay empty.
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<CommandLine::Action>("action");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("message"); // part of the refusal

        using A = CommandLine::Action;
        // The texts are decoded as UTF-8 because the refusals hold accents and « » quotes.
        const auto row = [](const char* name, QStringList args, A action, const char* folder,
                            const char* message) {
            QTest::newRow(name) << args << action << QString::fromUtf8(folder)
                                << QString::fromUtf8(message);
        };
        const QString p = QStringLiteral("pravelle");
        // The first argument is the program's own name and must not be taken for a folder:
        // {pravelle} alone gives Run with an empty dataDir.
        row("nothing", {p}, A::Run, "", "");
        row("home folder", {p, QStringLiteral("--dossier-personnel")}, A::Run, "", "");
        // The two ways of choosing a folder exclude each other, and dataDir stays empty although
        // /srv was given.
        row("home folder and a folder",
            {p, QStringLiteral("--dossier-personnel"), QStringLiteral("/srv")}, A::Refused, "",
            "ne se donne pas avec un dossier");
        row("folder", {p, QStringLiteral("/srv/loyers")}, A::Run, "/srv/loyers", "");
        // What follows -- is a folder name even when it looks like an option, so this is Run on a
        // folder called --help, not Help.
        row("folder after --", {p, QStringLiteral("--"), QStringLiteral("--help")}, A::Run,
            "--help", "");
        row("version", {p, QStringLiteral("--version")}, A::Version, "", "");
        row("version short", {p, QStringLiteral("-v")}, A::Version, "", "");
        row("help", {p, QStringLiteral("--help")}, A::Help, "", "");
        row("help short", {p, QStringLiteral("-h")}, A::Help, "", "");
        row("help wins", {p, QStringLiteral("--version"), QStringLiteral("--help")}, A::Help, "",
            "");
        row("unknown long", {p, QStringLiteral("--couleur")}, A::Refused, "",
            "Option inconnue : « --couleur »");
        row("unknown short", {p, QStringLiteral("-x"), QStringLiteral("/srv")}, A::Refused, "",
            "Option inconnue : « -x »");
        // --version is a known option but takes no value, so the refusal has another text than the
        // one for an unknown option.
        row("option with a value", {p, QStringLiteral("--version=2")}, A::Refused, "",
            "Ligne de commande incorrecte");
        // The number in the message leaves out the program name: {pravelle, a, b} counts 2.
        row("two folders", {p, QStringLiteral("a"), QStringLiteral("b")}, A::Refused, "",
            "Un seul dossier de données peut être donné (2 le sont)");
        // An empty argument still counts as a folder given. Ignoring it would give Run, as on the
        // first row.
        row("empty folder name", {p, QString()}, A::Refused, "", "vide");
    }

    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(CommandLine::Action, action);
        QFETCH(QString, folder);
        QFETCH(QString, message);
        const CommandLine line = ParseCommandLine(arguments);
        QCOMPARE(line.action, action);
        QCOMPARE(line.dataDir, folder);
        // homeFolder is set only on a line that runs: the row with --dossier-personnel and /srv
        // holds the option but is Refused, so false is expected.
        QCOMPARE(line.homeFolder, action == CommandLine::Action::Run &&
                                      arguments.contains(QStringLiteral("--dossier-personnel")));
        // The message is checked on refusals only, where the row's text must be part of it and the
        // user must be pointed to the help.
        if (action == CommandLine::Action::Refused) {
            QVERIFY2(line.message.contains(message), qPrintable(line.message));
            QVERIFY(line.message.contains(QStringLiteral("pravelle --help")));
        }
    }

    void helpNamesEveryOption()
    {
        const QString help = CommandLineHelp();
        QVERIFY(help.startsWith(QStringLiteral("Usage : pravelle [options] [dossier]\n")));
        // Short and long forms are looked for as one text, so the help must print them side by
        // side.
        for (const char* option : {"-h, --help", "-v, --version", "--dossier-personnel", "dossier"})
            QVERIFY2(help.contains(QLatin1String(option)), option);
    }

    // A folder given must be there: a typing mistake does not start the
    // program on a new, empty set of accounts.
    void givenFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("usable");
        // %1 stands for the full path, filled in by givenFolder(); an empty text means that no
        // message is expected.
        QTest::addColumn<QString>("error");
        QTest::newRow("existing") << QStringLiteral("donnees") << true << QString();
        QTest::newRow("missing") << QStringLiteral("absent") << false
                                 << QStringLiteral("Le dossier « %1 » n'existe pas.");
        QTest::newRow("a file") << QStringLiteral("PV.INI") << false
                                << QStringLiteral("« %1 » n'est pas un dossier.");
    }

    void givenFolder()
    {
        QFETCH(QString, name);
        QFETCH(bool, usable);
        QFETCH(QString, error);
        pvtest::TempDataDir start;
        QVERIFY(QDir(start.path()).mkdir(QStringLiteral("donnees")));
        pvtest::writeBytes(start.file(QStringLiteral("PV.INI")), "[Pravelle]\r\n");
        const QString path = start.file(name);

        CommandLine line;
        line.dataDir = path;
        QString message;
        QCOMPARE(UseDataDirOf(line, &message), usable);
        // arg() is kept away from an empty text, which has no %1 to replace and would make Qt
        // print a warning.
        QCOMPARE(message, error.isEmpty() ? QString() : error.arg(path));
        // Canonical paths are compared so that a symbolic link on the way to the temporary folder
        // makes no difference. After a refusal the data folder must still be the starting one.
        QCOMPARE(QFileInfo(DataDir::path()).canonicalFilePath(),
                 QFileInfo(usable ? path : start.path()).canonicalFilePath());
        QVERIFY(!QFileInfo::exists(start.file(QStringLiteral("absent"))));
    }

    // Without a folder the program stays where it was started, as it always did.
    void noFolderKeepsTheCurrentOne()
    {
        pvtest::TempDataDir start;
        const QString before = DataDir::path();
        QString message;
        QVERIFY2(UseDataDirOf(CommandLine{}, &message), qPrintable(message));
        QCOMPARE(DataDir::path(), before);
        QVERIFY(!QFileInfo::exists(QDir(start.path()).filePath(QStringLiteral("Pravelle"))));
    }

    // The menu entry's option: the folder in the user's home, made on the first run.
    void homeFolderIsCreated()
    {
        pvtest::TempDataDir start;
        const QByteArray home = qgetenv("HOME");
        // UseDataDirOf is to find the home through HOME, so pointing it at the temporary folder
        // keeps the test out of the user's real home.
        qputenv("HOME", QFile::encodeName(start.path()));
        CommandLine line;
        line.homeFolder = true;
        QString message;
        const bool used = UseDataDirOf(line, &message);
        // HOME is put back before the first check, because a failing QVERIFY2 returns at once and
        // would leave the changed value to later tests.
        qputenv("HOME", home);
        QVERIFY2(used, qPrintable(message));
        const QString expected = QDir(start.path()).filePath(QStringLiteral("Pravelle"));
        QVERIFY(QFileInfo(expected).isDir());
        QCOMPARE(QFileInfo(DataDir::path()).canonicalFilePath(),
                 QFileInfo(expected).canonicalFilePath());
    }
};

PV_TEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
