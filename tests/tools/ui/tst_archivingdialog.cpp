/*
 * Drives the archiving dialog as a user would and checks that the chosen receipts move from the
 * live file to the archive, or that nothing changes at all. A test that archives creates both
 * databases in a temporary data directory, prepares the answers to the coming windows, and only
 * then presses Archiver, because that click does not return until the whole exchange is over. The
 * dialog asks for a period, runs a review callback, asks for confirmation and moves the entries.
 * Results are read back with plain SQLite calls, independently of the store classes that write
 * them.
 */
#include "WindowTestSupport.h"

#include "app/ui/Commands.h"
#include "base/ui/MessageService.h"
#include "store/DataDir.h"
#include "store/Database.h"
#include "store/EntryDatabases.h"
#include "tools/ui/ArchivingDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTableView>

#include <sqlite3.h>

using namespace pv;

namespace {

// Both are SQLite files in spite of their extension, which is why the helpers below can open them
// directly. The expected messages spell out the archive name as literal text.
const QString kLive = QStringLiteral("RECETTES.MDB");
const QString kArchive = QStringLiteral("ARCRECET.MDB");

// Runs SQL on a connection of its own, as another user of the file would. Without the CREATE flag
// a missing file is an error rather than a new empty database. The handle is closed on failure
// too, since SQLite may return one even when opening fails.
bool execSql(const QString& file, const QString& sql)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(DataDir::file(file)).constData(), &db,
                              SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// Every field of every receipt of a file, by key.
QStringList rows(const QString& file)
{
    sqlite3* db = nullptr;
    QStringList out;
    if (sqlite3_open_v2(QFile::encodeName(DataDir::file(file)).constData(), &db,
                        SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        // Sorting by key gives the list a fixed order, so tests can pick receipts by position:
        // index 0 is key 1. If the statement cannot be prepared, s stays null, the loop ends at
        // once and the list is empty, as for an empty table.
        sqlite3_prepare_v2(db, "SELECT * FROM recettes ORDER BY cleunik", -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) {
            QStringList fields;
            // A NULL field gives a null pointer, which fromUtf8 turns into an empty string, so
            // NULL and empty text look the same in these rows.
            for (int i = 0; i < sqlite3_column_count(s); ++i)
                fields << QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(s, i)));
            out << fields.join(u'|');
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
}

// Keys 1 to 4: three receipts of 2003, one of 2004.
void makeDatabases()
{
    // QVERIFY leaves only the function it stands in, so after a failure here the calling test
    // still goes on, although it is already marked as failed. Both files must exist before the
    // upgrade steps run.
    QVERIFY(CreateEntryDatabase(kLive));
    QVERIFY(CreateEntryDatabase(kArchive));
    for (const QString& label : UpgradeStepLabels())
        QVERIFY(RunUpgradeStep(label));
    auto db = Database::open(kLive, nullptr);
    QVERIFY(db);
    auto rs = db->openTable("recettes", nullptr);
    const struct
    {
        const char* lot;
        int year, month;
        double rent;
    } receipts[] = {{"A1  ", 2003, 1, 500},
                    {"A2  ", 2003, 2, 320.5},
                    {"A1  ", 2003, 3, 500},
                    {"A1  ", 2004, 1, 520}};
    // The key is not set: the table numbers the receipts in the order they are added, which gives
    // key 4 to the one of 2004. Lot codes are padded to 4 characters and the occupant to 30.
    for (const auto& r : receipts) {
        QVERIFY(rs->addNew());
        rs->setValue("code", QLatin1String(r.lot));
        rs->setValue("annee", r.year);
        rs->setValue("mois", r.month);
        rs->setValue("loyer", r.rent);
        rs->setValue("occupant", QString("DURAND Marc").leftJustified(30));
        rs->setValue("comment", QString("loyer %1/%2").arg(r.month).arg(r.year));
        QVERIFY(rs->update());
    }
}

// Fills the period selection with a year (its months stay 01 to 12) and
// presses OK; "cancel" presses Annuler.
void answerPeriod(const QString& year)
{
    // Only registers the handler, which runs once the period window is open. The year is therefore
    // captured by value, as the parameter is gone by then.
    pvtest::whenModal("Affselect", [year](QWidget* dlg) {
        if (year == "cancel") {
            pvtest::clickButton(dlg, "Command3D2");
            return;
        }
        dlg->findChild<QLineEdit*>("Text1")->setText(year);
        pvtest::clickButton(dlg, "Command3D1");
    });
}

} // namespace

class TestArchivingDialog : public pvtest::WindowTestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        // The dialog takes what to archive from this selection: receipts, out of the live file. It
        // has to be set before a test builds its dialog.
        ctx().selection = OperationSelection::of(EntryKind::Receipts, ArchiveMode::Live);
    }

private slots:
    void texts()
    {
        // The review callback can be empty here because the test never presses Archiver.
        ArchivingDialog dlg(ctx(), {});
        QCOMPARE(dlg.objectName(), QString("Archiv"));
        QCOMPARE(dlg.windowTitle(), QString("Archivage des écritures"));
        QStringList labels;
        for (const char* name : {"Label1", "Label2", "Label3"})
            labels << dlg.findChild<QLabel*>(QLatin1String(name))->text();
        QCOMPARE(labels, QStringList({"Vous avez choisi d'archiver les écritures. ",
                                      "Vous allez tout d'abord effectuer une sélection des "
                                      "écritures à archiver",
                                      "Puis vous confirmerez l'opération"}));
        QCOMPARE(dlg.findChild<QProgressBar*>("gauge1")->value(), 0);
        const QStringList clashes = pvtest::accessKeyClashes(&dlg);
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join("; ")));
    }

    // The three receipts of 2003 move with every field and their keys.
    void movesTheSelection()
    {
        pvtest::TempDataDir dir;
        makeDatabases();
        const QStringList before = rows(kLive);
        QString reviewed;
        // Stands in for the review grid. It runs after the period is answered and before the
        // question, and keeps the filter that the period produced so that it can be checked after
        // the click.
        ArchivingDialog dlg(ctx(), [&](QWidget*, AppContext& ctx) {
            reviewed = ctx.gridFilter.where().text;
            QVERIFY(MessageService::shown().isEmpty()); // the question comes after the review
        });
        answerPeriod("2003");
        MessageService::setNextAnswer(QMessageBox::Ok);
        pvtest::clickButton(&dlg, "Archiver");
        // The year appears in the condition as a placeholder and not as text, so its value is
        // passed separately.
        QVERIFY(reviewed.startsWith("[annee] = ?"));
        const auto& shown = MessageService::shown();
        QCOMPARE(shown.size(), 2);
        // A question, with how many entries go where.
        QCOMPARE(shown[0].text, QString("Confirmation de l'archivage : 3 écritures vont passer "
                                        "dans ARCRECET.MDB. Confirmez-vous l'archivage ?"));
        QCOMPARE(shown[0].icon, MessageService::Icon::Question);
        QCOMPARE(shown[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
        // Cancel is the default, so pressing Enter by reflex does not archive anything.
        QCOMPARE(shown[0].defaultButton, QMessageBox::Cancel);
        QCOMPARE(shown[1].text, QString("L'archivage est terminé"));
        QCOMPARE(shown[1].icon, MessageService::Icon::Information);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // The list is sorted by key and the receipts of 2003 have keys 1 to 3, so the first three
        // rows belong in the archive and the rest, key 4, stays in the live file. Comparing whole
        // rows also proves that the keys were not renumbered.
        QCOMPARE(rows(kArchive), before.mid(0, 3));
        QCOMPARE(rows(kLive), before.mid(3));
        QVERIFY(rows(kArchive)[2].contains("|3|")); // the key kept
        auto* gauge = dlg.findChild<QProgressBar*>("gauge1");
        // The gauge counts entries, not percent: its maximum is the number to move and it ends
        // full.
        QCOMPARE(gauge->maximum(), 3);
        QCOMPARE(gauge->value(), 3);
    }

    // What the user deletes in the grid during the review does not move,
    // nor count in the question.
    void entryDeletedDuringTheReview()
    {
        pvtest::TempDataDir dir;
        makeDatabases();
        const QStringList before = rows(kLive);
        ArchivingDialog dlg(ctx(), [](QWidget*, AppContext&) {
            // Deletes key 2 through a separate connection while the dialog is waiting. This works
            // only if the dialog holds no write transaction on the live file during the review.
            QVERIFY(execSql(kLive, "DELETE FROM recettes WHERE cleunik = 2"));
        });
        answerPeriod("2003");
        MessageService::setNextAnswer(QMessageBox::Ok);
        pvtest::clickButton(&dlg, "Archiver");
        // Three receipts matched the period and one is gone, so the question must say 2. The count
        // therefore has to be taken after the review, not when the period is chosen.
        QVERIFY(MessageService::shown().first().text.contains("2 écritures vont passer"));
        QCOMPARE(rows(kArchive), QStringList({before[0], before[2]}));
        QCOMPARE(rows(kLive), QStringList{before[3]});
    }

    // Nothing that moves: the cancelled period, the refused confirmation,
    // a year without entries.
    void nothingMoves_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("reviewed");
        // The prepared OK goes unused in this row: no message appears, and the review does not run
        // either.
        QTest::newRow("period cancelled")
            << "cancel" << int(QMessageBox::Ok) << QStringList() << false;
        const QString three = "Confirmation de l'archivage : 3 écritures vont passer dans "
                              "ARCRECET.MDB. Confirmez-vous l'archivage ?";
        const QString none =
            "Confirmation de l'archivage : aucune écriture n'est sélectionnée. Confirmez-vous ?";
        QTest::newRow("confirmation refused")
            << "2003" << int(QMessageBox::Cancel) << QStringList{three} << true;
        QTest::newRow("empty selection")
            << "1990" << int(QMessageBox::Ok)
            << QStringList{none, "Erreur d'archivage : il n'existe aucune écriture à archiver"}
            << true;
        // A year that cannot be read as a number selects nothing. It must not drop the condition
        // on the year, which would select the receipts of every year.
        QTest::newRow("year that is no number")
            << "20x3" << int(QMessageBox::Ok)
            << QStringList{none, "Erreur d'archivage : il n'existe aucune écriture à archiver"}
            << true;
    }
    void nothingMoves()
    {
        QFETCH(QString, year);
        QFETCH(int, answer);
        QFETCH(QStringList, messages);
        QFETCH(bool, reviewed);
        pvtest::TempDataDir dir;
        makeDatabases();
        const QStringList before = rows(kLive);
        bool review = false;
        ArchivingDialog dlg(ctx(), [&](QWidget*, AppContext&) { review = true; });
        // The dialog has to be shown first, or the later check that it is no longer visible would
        // pass without it ever having closed.
        dlg.show();
        answerPeriod(year);
        MessageService::setNextAnswer(QMessageBox::StandardButton(answer));
        pvtest::clickButton(&dlg, "Archiver");
        QCOMPARE(pvtest::shownTexts(), messages);
        QCOMPARE(review, reviewed);
        // Only the rows with an empty selection have a second message. It comes after the user has
        // confirmed, with a beep and no icon.
        if (messages.size() == 2) {
            QCOMPARE(MessageService::shown()[1].icon, MessageService::Icon::None);
            QVERIFY(MessageService::shown()[1].beep);
        }
        QVERIFY(!dlg.isVisible());
        QCOMPARE(rows(kLive), before);
        QCOMPARE(rows(kArchive), QStringList());
    }

    // The archive refuses the third entry: neither file changes.
    void failureAtTheThirdEntry()
    {
        pvtest::TempDataDir dir;
        makeDatabases();
        // The trigger counts the rows already in the archive before each insert. At 0 and 1 the
        // entry goes in, at 2 the insert is aborted. Two entries have thus been written when the
        // third fails, and the test proves that they are taken back.
        QVERIFY(execSql(kArchive, "CREATE TRIGGER fail_third BEFORE INSERT ON recettes WHEN "
                                  "(SELECT count(*) FROM recettes) >= 2 BEGIN SELECT "
                                  "RAISE(ABORT, 'panne simulée'); END"));
        const QStringList before = rows(kLive);
        // Read after the trigger is created, since that changes the archive file too. Comparing
        // bytes is stricter than comparing rows: entries that were committed and then deleted
        // again would leave the same rows but a different file.
        const QByteArray liveBytes = pvtest::readBytes(DataDir::file(kLive));
        const QByteArray archiveBytes = pvtest::readBytes(DataDir::file(kArchive));
        ArchivingDialog dlg(ctx(), [](QWidget*, AppContext&) {});
        answerPeriod("2003");
        MessageService::setNextAnswer(QMessageBox::Ok);
        pvtest::clickButton(&dlg, "Archiver");
        const QString message = MessageService::shown().last().text;
        // The error must name the key of the entry that failed, here the third of 2003, so that
        // the user can find it.
        QVERIFY2(message.startsWith("Erreur d'archivage") && message.contains("clé 3"),
                 qPrintable(message));
        QCOMPARE(rows(kLive), before);
        QCOMPARE(rows(kArchive), QStringList());
        QCOMPARE(pvtest::readBytes(DataDir::file(kLive)), liveBytes);
        QCOMPARE(pvtest::readBytes(DataDir::file(kArchive)), archiveBytes);
    }

    // From the main window's entry function: the review is the receipt grid
    // on the period chosen.
    void reviewInTheReceiptGrid()
    {
        pvtest::TempDataDir dir;
        makeDatabases();
        const QStringList before = rows(kLive);
        QWidget owner;
        // Starts at -1 so that a grid that never opened is not mistaken for one that opened with
        // no rows.
        int reviewed = -1;
        answerPeriod("2003");
        const auto grid = pvtest::whenModal("snaprecette", [&](QWidget* w) {
            reviewed = w->findChild<QTableView*>("g")->model()->rowCount();
            w->close();
        });
        // Handlers are matched by window name, so the order in which they are registered does not
        // matter. This one runs first, and the period window and the grid open during its click,
        // while it has not yet returned.
        const auto form = pvtest::whenModal("Archiv", [](QWidget* w) {
            MessageService::setNextAnswer(QMessageBox::Ok);
            pvtest::clickButton(w, "Archiver");
        });
        // Blocks until the archiving window has closed, so every handler must be registered before
        // this call. Their captures by reference stay valid because the locals outlive it.
        ArchivingWindow()(&owner, ctx());
        QVERIFY(*form && *grid);
        QCOMPARE(reviewed, 3);
        QCOMPARE(rows(kArchive), before.mid(0, 3));
        QCOMPARE(MessageService::shown().last().text, QString("L'archivage est terminé"));
    }

    void cancelCloses()
    {
        ArchivingDialog dlg(ctx(), {});
        dlg.show();
        // In this dialog Command3D1 is the button that cancels, whereas in the period window the
        // same name belongs to OK.
        pvtest::clickButton(&dlg, "Command3D1");
        QVERIFY(!dlg.isVisible());
        QVERIFY(MessageService::shown().isEmpty());
    }
};

PV_TEST_MAIN(TestArchivingDialog)
#include "tst_archivingdialog.moc"
