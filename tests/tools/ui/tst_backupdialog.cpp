/*
 * Works the backup and restore window through its widgets, found by object name, with a temporary
 * data directory as the program's own data and temporary folders in place of drives. A test first
 * writes data files or a finished backup set, then picks a folder in a drive list, presses "OK",
 * and reads the messages recorded by MessageService, the counter label and the bytes left on disk.
 * Answers to questions are queued before the click, because the boxes are answered during it. The
 * last tests reach the same window from MainWindow, where it is modal and has to be driven by a
 * callback set up beforehand. The fixed clock links the tests: the dates of sets and the names of
 * kept folders are derived from it.
 */
#include "WindowTestSupport.h"

#include "app/ui/MainWindow.h"
#include "base/Timings.h"
#include "base/ui/MessageService.h"
#include "store/DataDir.h"
#include "store/Database.h"
#include "store/EntryDatabases.h"
#include "tools/ui/BackupDialog.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

using namespace pv;

namespace {

// Seconds are included because they show up in expected texts: "17/05/2024 à 14:30:05" for a set,
// and 20240517-143005 in the name of the folder that keeps replaced files.
const QDateTime kNow(QDate(2024, 5, 17), QTime(14, 30, 5));

// A few data files of each kind, and a file that is no data.
void makeDataFiles()
{
    // A failing QVERIFY in a helper leaves only the helper; the test that called it runs on with
    // the failure recorded.
    QVERIFY(CreateEntryDatabase("RECETTES.MDB"));
    pvtest::writeBytes(DataDir::file("PROPRIET.DTA"), "01DUPONT Jean\r\n");
    // The accents are single bytes, not UTF-8, so a backup or restore that converted text would
    // change the bytes compared later.
    pvtest::writeBytes(DataDir::file("CHARGES.TXT"), "Eau\r\n\xc9lectricit\xe9\r\n");
    pvtest::writeBytes(DataDir::file("PV.INI"), "[Pravelle]\r\nHonoAuto=Yes\r\n");
    // Must appear neither in the grid nor in a backup set, and must survive a restore.
    pvtest::writeBytes(DataDir::file("notes.doc"), "pas une donnée");
}

// A backup set of `files` on the drive `media`, made as the program makes one.
void backUpFiles(const QString& media, const QList<std::pair<QString, QByteArray>>& files,
                 const QDateTime& when = kNow)
{
    // Removed when the helper returns, so the set on `media` has to stand alone by then. The files
    // never pass through the data directory, which lets a set differ from the working files.
    QTemporaryDir source;
    for (const auto& [name, bytes] : files)
        pvtest::writeBytes(QDir(source.path()).filePath(name), bytes);
    // A second call on the same `media` makes the earlier set the previous one, so call with the
    // older date first.
    const CopyReport saved = BackUpDataFiles(ListDataFiles(source.path()), media, when);
    QVERIFY2(saved.ok(), qPrintable(saved.failures.join('\n')));
}

// The display text of one column, from the top row down, so the order of the rows is tested along
// with their content.
QStringList gridColumn(QWidget* dlg, const char* grid, int column)
{
    QStringList out;
    const QAbstractItemModel* m = dlg->findChild<QTableView*>(QLatin1String(grid))->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, column).data().toString();
    return out;
}

// Qt's model checks on a grid of files, as long as the result lives.
std::unique_ptr<QAbstractItemModelTester> gridTester(QWidget* dlg, const char* grid)
{
    // Keep the result in a local declared after the dialog: locals go in reverse order, so the
    // tester is gone before the model it watches.
    return pvtest::modelTester(dlg->findChild<QTableView*>(QLatin1String(grid))->model());
}

// Makes `folder` the choice of the drive list, as "Choisir un dossier..." does.
void chooseFolder(BackupDialog& dlg, const char* list, const QString& folder)
{
    // Stands in for the folder selection window, which would otherwise wait for a user.
    dlg.setFolderChooser([folder](QWidget*) { return folder; });
    auto* drives = dlg.findChild<QComboBox*>(QLatin1String(list));
    QVERIFY(drives);
    const int other = drives->findText(BackupDialog::otherFolderText());
    QVERIFY(other >= 0);
    // Changing the index from code does not emit activated(), which QComboBox keeps for a choice
    // by the user. The signal is therefore emitted by hand, after the index is set.
    drives->setCurrentIndex(other);
    emit drives->activated(other);
    // The entry that opened the chooser is no longer the current one: the list now stands on an
    // item whose data is the absolute path of the folder.
    QCOMPARE(drives->currentData().toString(), QDir(folder).absolutePath());
}

// "OK" on the "Restauration" tab, from the backup of `folder`.
void restoreFrom(BackupDialog& dlg, const QString& folder)
{
    // The tab comes first, since the same button serves both: with tab 0 in front SSCommand1 backs
    // up, with tab 1 it restores.
    dlg.findChild<QTabWidget*>("SSTab1")->setCurrentIndex(1);
    chooseFolder(dlg, "Drive2", folder);
    pvtest::clickButton(&dlg, "SSCommand1");
}

// Empty until a run has got as far as counting, so an empty text and "0 fichiers" mean different
// things: refused beforehand, or run and failed.
QString counter(QWidget* dlg)
{
    return dlg->findChild<QLabel*>("Label6")->text();
}

// Null when no message was shown. The pointer leads into the recorded list, so read it at once and
// do not keep it over a further message.
const MessageService::Shown* lastBox()
{
    const auto& shown = MessageService::shown();
    return shown.isEmpty() ? nullptr : &shown.last();
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data gives the rows for the slot
// of the same name. Counts of messages in these tests take the recorded list to be empty when the
// test begins.
class TestBackupDialog : public pvtest::WindowTestCase
{
    Q_OBJECT

protected:
    // The clock has to be fixed before a window makes or dates a set. The timings serve the tests
    // that run MainWindow through StartUp and ShutDown, which would otherwise take longer.
    void setUp() override
    {
        ctx().clock.setFixed(kNow);
        Timings::current().welcomeBeforeCheck = 1;
        Timings::current().welcomeAfterCheck = 1;
        Timings::current().farewell = 1;
    }

private slots:
    // The data files of the data directory, pattern after pattern, and no drive chosen.
    void opening()
    {
        // Comes before makeDataFiles(), which writes wherever DataDir points at that moment.
        pvtest::TempDataDir data;
        makeDataFiles();
        QTemporaryDir media;
        QDir(media.path()).mkdir("CLE USB");
        QDir(media.path()).mkdir("DISQUE");
        // The third argument lists folders whose subfolders are offered as drives. The tests that
        // pass {} get a list with nothing but the "other folder" entry.
        BackupDialog dlg(ctx(), nullptr, {media.path()});
        const auto backupTester = gridTester(&dlg, "Grid1");
        const auto restoreTester = gridTester(&dlg, "Grid2");
        QCOMPARE(dlg.objectName(), QString("sauvegarde"));
        QCOMPARE(dlg.windowTitle(), QString("Sauvegarde des écritures"));
        const QString folder = QDir(data.path()).absolutePath() + "/";
        // The databases come first, then TXT, DTA and INI, so this is the order of the patterns
        // and not of the alphabet. notes.doc fits no pattern and is absent.
        QCOMPARE(gridColumn(&dlg, "Grid1", 0),
                 QStringList({folder + "RECETTES.MDB", folder + "CHARGES.TXT",
                              folder + "PROPRIET.DTA", folder + "PV.INI"}));
        // PV.INI is the last row: "[Pravelle]" is 10 bytes, "HonoAuto=Yes" 12, and two line ends
        // of 2 bytes each make 26.
        QCOMPARE(gridColumn(&dlg, "Grid1", 2).last(), QString("26"));
        const QAbstractItemModel* m = dlg.findChild<QTableView*>("Grid1")->model();
        QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QString("Nom des fichiers"));
        QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QString("Date de modification"));
        QCOMPARE(m->headerData(2, Qt::Horizontal).toString(), QString("Taille (en octets)"));
        // The role may hold a vertical flag as well, so the horizontal one is masked out before
        // the comparison.
        QCOMPARE(m->index(0, 2).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
                 int(Qt::AlignRight));
        for (const char* list : {"Drive1", "Drive2"}) {
            auto* drives = dlg.findChild<QComboBox*>(QLatin1String(list));
            QCOMPARE(drives->currentIndex(), -1);
            // Two subfolders of `media` and the "other folder" entry, which stays last.
            QCOMPARE(drives->count(), 3);
            // Only the start is compared, as the text may go on after the folder name; the path
            // itself is in the item data.
            QVERIFY(drives->itemText(0).startsWith("CLE USB"));
            QCOMPARE(drives->itemData(1).toString(), QDir(media.path()).filePath("DISQUE"));
            QCOMPARE(drives->itemText(2), BackupDialog::otherFolderText());
        }
        auto* tabs = dlg.findChild<QTabWidget*>("SSTab1");
        // The title follows the tab in both directions, so going back to the first tab is tested
        // too.
        tabs->setCurrentIndex(1);
        QCOMPARE(dlg.windowTitle(), QString("Restauration des écritures"));
        tabs->setCurrentIndex(0);
        QCOMPARE(dlg.windowTitle(), QString("Sauvegarde des écritures"));
        const QStringList clashes = pvtest::accessKeyClashes(&dlg);
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join("; ")));
    }

    // "OK" with no drive chosen, or a drive that cannot serve: the form stays.
    void driveMissingOrNotReady_data()
    {
        QTest::addColumn<int>("tab");
        // Other words get no special treatment: "empty" simply chooses the folder, which was
        // created with nothing in it.
        QTest::addColumn<QString>("drive"); // "": none chosen; "gone": a folder removed since
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        QTest::newRow("backup, no drive") << 0 << ""
                                          << "Veuillez sélectionner un lecteur de sauvegarde s.v.p."
                                          << int(MessageService::Icon::Information);
        QTest::newRow("restore, no drive")
            << 1 << ""
            << "Veuillez sélectionner un lecteur de restauration s.v.p."
            << int(MessageService::Icon::Information);
        QTest::newRow("backup, drive gone")
            << 0 << "gone"
            << "Le lecteur n'est pas prêt" << int(MessageService::Icon::Critical);
        // The folder exists and can be read, so the message differs from that of a missing drive:
        // it holds no SAUVEPV subfolder.
        QTest::newRow("restore, no SAUVEPV") << 1 << "empty"
                                             << "Aucune sauvegarde n'a été trouvée sur ce lecteur"
                                             << int(MessageService::Icon::Critical);
    }
    void driveMissingOrNotReady()
    {
        QFETCH(int, tab);
        QFETCH(QString, drive);
        QFETCH(QString, message);
        QFETCH(int, icon);
        pvtest::TempDataDir data;
        makeDataFiles();
        const QByteArray before = pvtest::readBytes(data.file("PROPRIET.DTA"));
        QTemporaryDir media;
        const QString folder = QDir(media.path()).filePath("CLE");
        QDir().mkpath(folder);
        BackupDialog dlg(ctx(), nullptr, {});
        // Shown explicitly because the check after the click is isVisible(): a dialog that had
        // been accepted or rejected would be hidden.
        dlg.show();
        dlg.findChild<QTabWidget*>("SSTab1")->setCurrentIndex(tab);
        if (!drive.isEmpty())
            chooseFolder(dlg, tab == 0 ? "Drive1" : "Drive2", folder);
        // Removed only after the choice, as when a key is pulled out: the list still names a path
        // that is no longer there at "OK".
        if (drive == "gone")
            QVERIFY(QDir(folder).removeRecursively());
        pvtest::clickButton(&dlg, "SSCommand1");
        QVERIFY(dlg.isVisible());
        // Exactly one message: the refusal comes without a question before it or a report after
        // it.
        QCOMPARE(MessageService::shown().size(), 1);
        QCOMPARE(lastBox()->text, message);
        QCOMPARE(int(lastBox()->icon), icon);
        QVERIFY(lastBox()->beep);
        QCOMPARE(pvtest::readBytes(data.file("PROPRIET.DTA")), before);
    }

    // A backup to a folder, then a restore from it after the working files changed.
    void backupThenRestore()
    {
        pvtest::TempDataDir data;
        makeDataFiles();
        QTemporaryDir media;
        // The three files compared byte for byte. RECETTES.MDB is left out and is checked by its
        // name in the set and by being opened.
        const QStringList texts = {"CHARGES.TXT", "PROPRIET.DTA", "PV.INI"};
        QHash<QString, QByteArray> saved;
        for (const QString& name : texts)
            saved[name] = pvtest::readBytes(data.file(name));
        {
            // The first window lives in its own block, so the restore below starts from a new one
            // that knows the set only from the folder.
            BackupDialog dlg(ctx(), nullptr, {});
            chooseFolder(dlg, "Drive1", media.path());
            pvtest::clickButton(&dlg, "SSCommand1");
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
            QCOMPARE(lastBox()->text, QString("Les sauvegardes se sont effectuées correctement"));
            QCOMPARE(lastBox()->icon, MessageService::Icon::Information);
            QCOMPARE(counter(&dlg), QString("4 fichiers ont été sauvegardés"));
            auto* led = dlg.findChild<QProgressBar*>("LED");
            // One step for each file: at the end the bar stands at its maximum, which is the
            // number of files, 4.
            QCOMPARE(led->value(), led->maximum());
            QCOMPARE(led->maximum(), 4);
            QVERIFY(!dlg.restored());
        }
        const QString backup = QDir(media.path()).filePath("SAUVEPV");
        // Five names for four data files: the inventory is written beside them and is not counted
        // in "4 fichiers". A restore refuses a set that lacks it.
        QCOMPARE(QDir(backup).entryList(QDir::Files, QDir::Name),
                 QStringList({"CHARGES.TXT", "INVENTAIRE.SHA256", "PROPRIET.DTA", "PV.INI",
                              "RECETTES.MDB"}));
        for (const QString& name : texts)
            QCOMPARE(pvtest::readBytes(QDir(backup).filePath(name)), saved[name]);
        // The working database still opens after being copied. The handle is a temporary, released
        // at the end of the statement; if kept, it would make the restore below be refused.
        QVERIFY(Database::open("RECETTES.MDB", nullptr));

        // Work goes on; then the backup is put back.
        pvtest::writeBytes(data.file("PROPRIET.DTA"), "02MARTIN Paul\r\n");
        pvtest::writeBytes(data.file("PV.INI"), "[Pravelle]\r\nHonoAuto=No\r\n");
        // Changed by hand to agree with the PV.INI just written. It has to be true again at the
        // end, which shows that the restore also reloads the settings of the running session.
        ctx().settings.honoAuto = false;
        // Queued before the click, for the confirmation that the restore asks.
        MessageService::setNextAnswer(QMessageBox::Yes);
        BackupDialog dlg(ctx(), nullptr, {});
        const auto restoreTester = gridTester(&dlg, "Grid2");
        restoreFrom(dlg, media.path());
        // The set of the drive chosen, with its date.
        QCOMPARE(dlg.findChild<QLabel*>("Label8")->text(),
                 QString("Sauvegarde complète du 17/05/2024 à 14:30:05 (4 fichiers)"));
        const auto& shown = MessageService::shown();
        // The list runs on across both windows: index 0 is the success of the backup, 1 the
        // confirmation, 2 the result of the restore.
        QCOMPARE(shown.size(), 3);
        // Asked first, No by default.
        QCOMPARE(shown[1].text, RestoreConfirmationText());
        QCOMPARE(shown[1].icon, MessageService::Icon::Question);
        QCOMPARE(shown[1].defaultButton, QMessageBox::No);
        QVERIFY(shown[2].text.startsWith("La restauration s'est effectuée correctement"));
        // The message tells the user where the replaced files went; the name ends with the fixed
        // clock as date and time.
        QVERIFY(shown[2].text.contains("AVANT-RESTAURATION-20240517-143005"));
        QCOMPARE(counter(&dlg), QString("4 fichiers ont été restaurés"));
        QCOMPARE(gridColumn(&dlg, "Grid2", 0).size(), 4);
        // The grid lists the files of the set by their paths in SAUVEPV, not those of the data
        // directory.
        QVERIFY(gridColumn(&dlg, "Grid2", 0).first().endsWith("/SAUVEPV/RECETTES.MDB"));
        QVERIFY(dlg.restored());
        for (const QString& name : texts)
            QCOMPARE(pvtest::readBytes(data.file(name)), saved[name]);
        // The replaced files are kept; the settings of the backup are those of the session now.
        const QString kept = data.file("AVANT-RESTAURATION-20240517-143005");
        QCOMPARE(pvtest::readBytes(QDir(kept).filePath("PROPRIET.DTA")),
                 QByteArray("02MARTIN Paul\r\n"));
        QVERIFY(ctx().settings.honoAuto);
        // A restore replaces data files and does not empty the directory: a file foreign to the
        // set stays.
        QVERIFY(QFile::exists(data.file("notes.doc")));
    }

    // Answered No: nothing is replaced and the form stays.
    void restoreDeclined()
    {
        pvtest::TempDataDir data;
        makeDataFiles();
        QTemporaryDir media;
        // A single file whose content differs from the working one, so the grid can be told from
        // the four data files and a replacement would be seen.
        backUpFiles(media.path(), {{"PROPRIET.DTA", "09AUTRE\r\n"}});
        BackupDialog dlg(ctx(), nullptr, {});
        dlg.show();
        // Choosing the drive shows what it holds.
        dlg.findChild<QTabWidget*>("SSTab1")->setCurrentIndex(1);
        chooseFolder(dlg, "Drive2", media.path());
        QCOMPARE(gridColumn(&dlg, "Grid2", 0).size(), 1);
        // No answer is queued here, so the question gets its default button, which is No.
        pvtest::clickButton(&dlg, "SSCommand1");
        QVERIFY(dlg.isVisible());
        QVERIFY(!dlg.restored());
        QCOMPARE(pvtest::readBytes(data.file("PROPRIET.DTA")), QByteArray("01DUPONT Jean\r\n"));
        // The folder for replaced files must not be created before the user has agreed.
        QCOMPARE(QDir(data.path()).entryList({"AVANT-*"}, QDir::Dirs), QStringList());
        // The grid shows what would have been restored.
        QCOMPARE(gridColumn(&dlg, "Grid2", 0).size(), 1);
    }

    // A folder without the inventory of a set (an empty one, an interrupted
    // backup) is refused before anything is asked, the form staying.
    void restoreOfAFolderWithoutInventory()
    {
        pvtest::TempDataDir data;
        QTemporaryDir media;
        // The name is in lower case and is still recognised: the message below speaks of the
        // missing inventory, not of a drive without a backup.
        QDir(media.path()).mkdir("sauvepv");
        BackupDialog dlg(ctx(), nullptr, {});
        const auto restoreTester = gridTester(&dlg, "Grid2");
        dlg.show();
        restoreFrom(dlg, media.path());
        // One message in all, with no answer queued: the refusal comes in place of the
        // confirmation.
        QCOMPARE(MessageService::shown().size(), 1);
        QCOMPARE(lastBox()->icon, MessageService::Icon::Critical);
        QCOMPARE(lastBox()->text,
                 QString("La restauration n'a pas été faite : le dossier de données n'a pas été "
                         "modifié.\n\nl'inventaire INVENTAIRE.SHA256 manque (sauvegarde "
                         "interrompue, ou faite par une version précédente de Pravelle)"));
        QVERIFY(dlg.isVisible());
        QVERIFY(!dlg.restored());
    }

    // The current set of the drive is damaged: the previous one is offered,
    // and restored when the user says yes.
    void restoreOfThePreviousSet_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("known"); // seen when the drive is chosen
        // "01REC" has 5 bytes where the set was made with 10, so the damage is seen as soon as the
        // drive is chosen.
        QTest::newRow("a file cut short") << "cut" << true;
        // "01RECENU" is as long as "01RECENT", 10 bytes with the line end, so choosing the drive
        // reveals nothing and the damage is found only after "OK".
        QTest::newRow("a byte changed") << "byte" << false;
    }
    void restoreOfThePreviousSet()
    {
        QFETCH(QString, damage);
        QFETCH(bool, known);
        pvtest::TempDataDir data;
        makeDataFiles();
        QTemporaryDir media;
        // The older set goes first: the second backup then becomes the current one and this one,
        // dated 16/05/2024, the previous.
        backUpFiles(media.path(), {{"PROPRIET.DTA", "01ANCIEN\r\n"}}, kNow.addDays(-1));
        backUpFiles(media.path(), {{"PROPRIET.DTA", "01RECENT\r\n"}});
        const QString copy = QDir(media.path()).filePath("SAUVEPV/PROPRIET.DTA");
        // Written straight over the copy, so the inventory still describes the file as it was
        // backed up.
        pvtest::writeBytes(copy,
                           damage == "cut" ? QByteArray("01REC") : QByteArray("01RECENU\r\n"));
        MessageService::setNextAnswer(QMessageBox::Yes);
        // Two questions when the damage is not known yet: first the usual confirmation, then the
        // offer of the previous set. Each takes one queued answer.
        if (!known) // the confirmation first
            MessageService::setNextAnswer(QMessageBox::Yes);
        BackupDialog dlg(ctx(), nullptr, {});
        restoreFrom(dlg, media.path());
        // Compared with `known` so that both cases are tested: the label names the previous set
        // when the damage was seen at the choice, and must not name it otherwise.
        QVERIFY(dlg.findChild<QLabel*>("Label8")->text().contains(
                    "Sauvegarde précédente complète du 16/05/2024 à 14:30:05") == known);
        const auto& shown = MessageService::shown();
        // Known at once, the offer is the only question; else it follows the refusal.
        QCOMPARE(shown.size(), known ? 2 : 3);
        // Second to last in both cases, as the success message closes the list: index 0 of 2, or
        // index 1 of 3.
        const auto& offer = shown[shown.size() - 2];
        QVERIFY2(
            offer.text.startsWith("La sauvegarde du dossier SAUVEPV ne peut pas être restaurée : "
                                  "PROPRIET.DTA : ") &&
                offer.text.contains("La sauvegarde précédente, du 16/05/2024 à 14:30:05, est "
                                    "complète."),
            qPrintable(offer.text));
        QCOMPARE(offer.defaultButton, QMessageBox::No);
        QVERIFY(shown.last().text.startsWith("La restauration s'est effectuée correctement"));
        // "01ANCIEN" is the content of the older set; the damaged copy must not reach the data
        // directory.
        QCOMPARE(pvtest::readBytes(data.file("PROPRIET.DTA")), QByteArray("01ANCIEN\r\n"));
        QVERIFY(dlg.restored());
    }

    // A working file marked read-only is named and nothing is restored.
    void restoreWithAFailingFile()
    {
        pvtest::TempDataDir data;
        makeDataFiles();
        QTemporaryDir media;
        // Two files, of which only one cannot be replaced: CHARGES.TXT could be written, yet has
        // to stay as it is, because a restore is done for the whole set or not at all.
        backUpFiles(media.path(), {{"PROPRIET.DTA", "09AUTRE\r\n"}, {"CHARGES.TXT", "Gaz\r\n"}});
        QFile(data.file("PROPRIET.DTA")).setPermissions(QFile::ReadOwner | QFile::ReadGroup);
        const QByteArray charges = pvtest::readBytes(data.file("CHARGES.TXT"));
        MessageService::setNextAnswer(QMessageBox::Yes);
        BackupDialog dlg(ctx(), nullptr, {});
        restoreFrom(dlg, media.path());
        QCOMPARE(lastBox()->icon, MessageService::Icon::Critical);
        QCOMPARE(lastBox()->text,
                 QString("La restauration n'a pas été faite : le dossier de données n'a pas été "
                         "modifié.\n\nPROPRIET.DTA : fichier en lecture seule"));
        // The restore was confirmed and then failed, so the counter says zero and is not empty.
        QCOMPARE(counter(&dlg), QString("0 fichiers ont été restaurés"));
        QCOMPARE(pvtest::readBytes(data.file("PROPRIET.DTA")), QByteArray("01DUPONT Jean\r\n"));
        QCOMPARE(pvtest::readBytes(data.file("CHARGES.TXT")), charges);
        QVERIFY(!dlg.restored());
    }

    // A damaged working file fails the backup: named, and the drive keeps its set.
    void backupWithAFailingFile()
    {
        pvtest::TempDataDir data;
        makeDataFiles();
        QTemporaryDir media;
        // The earlier set that the failed backup must leave in place.
        backUpFiles(media.path(), {{"PROPRIET.DTA", "01ANCIEN\r\n"}}, kNow.addDays(-1));
        // The length is given because the bytes include a zero: without it the array would end
        // after "01DUP", at 5 bytes instead of 8.
        pvtest::writeBytes(data.file("PROPRIET.DTA"), QByteArray("01DUP\0\x01\x02", 8));
        BackupDialog dlg(ctx(), nullptr, {});
        chooseFolder(dlg, "Drive1", media.path());
        // Label7 describes the set already on the drive chosen for a backup, as Label8 does on the
        // restore tab.
        QCOMPARE(dlg.findChild<QLabel*>("Label7")->text(),
                 QString("Sauvegarde complète du 16/05/2024 à 14:30:05 (1 fichiers)"));
        pvtest::clickButton(&dlg, "SSCommand1");
        QCOMPARE(lastBox()->icon, MessageService::Icon::Critical);
        // Only the start and the end are compared, leaving the detail of the damage open. The end
        // repeats the description of the set that stays on the drive.
        QVERIFY2(lastBox()->text.startsWith("L'un des fichiers n'a pas pu être sauvegardé\n\n"
                                            "PROPRIET.DTA : le fichier de travail est endommagé") &&
                     lastBox()->text.endsWith("Le support garde ce qu'il avait : Sauvegarde "
                                              "complète du 16/05/2024 à 14:30:05 (1 fichiers)"),
                 qPrintable(lastBox()->text));
        QCOMPARE(counter(&dlg), QString("0 fichiers ont été sauvegardés"));
        QCOMPARE(pvtest::readBytes(QDir(media.path()).filePath("SAUVEPV/PROPRIET.DTA")),
                 QByteArray("01ANCIEN\r\n"));
    }

    // A database another window still holds open is not replaced under it.
    void restoreRefusedWhileADatabaseIsOpen()
    {
        pvtest::TempDataDir data;
        makeDataFiles();
        QTemporaryDir media;
        backUpFiles(media.path(), {{"PROPRIET.DTA", "09AUTRE\r\n"}});
        // Held until the end of the test, since the restore is refused only as long as the handle
        // lives. The set contains no RECETTES.MDB: an open database stops the restore even when
        // that file would not be replaced.
        auto open = Database::open("RECETTES.MDB", nullptr);
        QVERIFY(open);
        // With Yes queued, a restore that does not happen cannot be put down to the default No.
        MessageService::setNextAnswer(QMessageBox::Yes);
        BackupDialog dlg(ctx(), nullptr, {});
        dlg.show();
        restoreFrom(dlg, media.path());
        QVERIFY(lastBox()->text.contains("RECETTES.MDB"));
        QVERIFY(lastBox()->text.contains("Rien n'a été restauré"));
        QVERIFY(dlg.isVisible());
        QCOMPARE(pvtest::readBytes(data.file("PROPRIET.DTA")), QByteArray("01DUPONT Jean\r\n"));
    }

    // The backup folder chosen is the data directory itself: neither a
    // restore nor a backup (which would copy the files onto themselves and
    // call that a backup) runs, and the form stays.
    void ontoTheDataFolderItself_data()
    {
        QTest::addColumn<int>("tab");
        QTest::newRow("restore") << 1;
        QTest::newRow("backup") << 0;
    }
    void ontoTheDataFolderItself()
    {
        QFETCH(int, tab);
        pvtest::TempDataDir data;
        QTemporaryDir parent;
        // Named SAUVEPV because the window looks for that subfolder in the folder chosen: choosing
        // the parent thus leads to the data directory itself.
        const QString dataDir = QDir(parent.path()).filePath("SAUVEPV");
        QDir().mkpath(dataDir);
        // Moves the data directory away from the one `data` set up, and has to come before
        // makeDataFiles() so the files land in the new place.
        DataDir::use(dataDir);
        makeDataFiles();
        // The names before the click, compared again at the end, would show an added inventory or
        // a folder of replaced files.
        const QStringList before = QDir(dataDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        BackupDialog dlg(ctx(), nullptr, {});
        dlg.show();
        if (tab == 1) {
            restoreFrom(dlg, parent.path());
        } else {
            chooseFolder(dlg, "Drive1", parent.path());
            pvtest::clickButton(&dlg, "SSCommand1");
        }
        QVERIFY(lastBox());
        QVERIFY2(lastBox()->text.contains("est le dossier de données lui-même"),
                 qPrintable(lastBox()->text));
        QCOMPARE(lastBox()->icon, MessageService::Icon::Critical);
        QCOMPARE(MessageService::shown().size(), 1);
        QVERIFY(dlg.isVisible());
        // Still empty: neither run got as far as counting.
        QCOMPARE(counter(&dlg), QString());
        QVERIFY(QFile::exists(DataDir::file("PROPRIET.DTA")));
        QCOMPARE(QDir(dataDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        // Takes the working directory out of `parent`, which is destroyed before `data`; some
        // systems cannot remove a directory that a process is working in.
        QDir::setCurrent(data.path());
    }

    // An empty path from the chooser means cancelled. With no media given, the entry that opens
    // the chooser is at index 0; afterwards nothing is selected and no entry has been added.
    void folderChoiceCancelled()
    {
        pvtest::TempDataDir data;
        BackupDialog dlg(ctx(), nullptr, {});
        dlg.setFolderChooser([](QWidget*) { return QString(); });
        auto* drives = dlg.findChild<QComboBox*>("Drive1");
        drives->setCurrentIndex(0);
        emit drives->activated(0);
        QCOMPARE(drives->currentIndex(), -1);
        QCOMPARE(drives->count(), 1);
    }

    // From the main window: after a restore the data files are checked as at
    // start-up, and the warnings follow the restored files.
    void restoreFromTheMainWindow()
    {
        pvtest::TempDataDir data;
        QTemporaryDir media;
        // One residence and nothing else, enough for the warning in Label12 to go once the files
        // are read again.
        backUpFiles(media.path(),
                    {{"RESIDENC.DTA",
                      "AB01 3 rue des Lilas                                          01\r\n"}});
        MainWindow w;
        w.StartUp();
        // isVisibleTo() tells whether the label would show if the window did, so the window itself
        // need not be on screen.
        QVERIFY(w.findChild<QLabel*>("Label12")->isVisibleTo(&w));
        // Both exist after StartUp and are not in the set, so if they are back at the end, the
        // check after the restore has created them.
        QVERIFY(QFile::remove(data.file("FRS.DTA")));
        QVERIFY(QFile::remove(data.file("ARCDIVER.MDB")));
        MessageService::setNextAnswer(QMessageBox::Yes);
        // Set up before backupCommand(), which does not return while the modal window is open; the
        // callback does the clicking in the meantime.
        pvtest::whenModal("sauvegarde", [&](QWidget* win) {
            auto* dlg = static_cast<BackupDialog*>(win);
            dlg->findChild<QTabWidget*>("SSTab1")->setCurrentIndex(1);
            chooseFolder(*dlg, "Drive2", media.path());
            pvtest::clickButton(dlg, "SSCommand1");
        });
        w.context().settings.commande = "STANDARD";
        w.backupCommand();
        QVERIFY(QFile::exists(data.file("FRS.DTA")));
        QVERIFY(QFile::exists(data.file("ARCDIVER.MDB")));
        QVERIFY(!w.findChild<QLabel*>("Label12")->isVisibleTo(&w));
        QVERIFY(w.findChild<QToolButton*>("Command3D1")->isVisibleTo(&w));
    }

    // Automatic backup at exit: the window comes before the farewell.
    void backupAtExit_data()
    {
        QTest::addColumn<QString>("sauvAuto");
        QTest::addColumn<bool>("shown");
        QTest::newRow("on") << "YES" << true;
        QTest::newRow("off") << "NO" << false;
    }
    void backupAtExit()
    {
        QFETCH(QString, sauvAuto);
        QFETCH(bool, shown);
        pvtest::TempDataDir data;
        MainWindow w;
        w.StartUp();
        // Set once StartUp is over, just before ShutDown has to act on it.
        w.context().settings.sauvAuto = sauvAuto == "YES";
        // The callback closes the window so that ShutDown can go on. The flag it returns is
        // compared with both rows: with the setting off, the window must not have appeared.
        auto opened = pvtest::whenModal(
            "sauvegarde", [](QWidget* dlg) { dlg->close(); }, 1500);
        w.ShutDown();
        QCOMPARE(*opened, shown);
    }
};

PV_TEST_MAIN(TestBackupDialog)
#include "tst_backupdialog.moc"
