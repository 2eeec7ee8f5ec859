/*
 * Drives the owner, lot, tenancy and provider maintenance dialogs through their widgets, then
 * compares the grid, the messages shown and the files left in a temporary data folder. A test
 * makes the folder, fills it, sets what the dialog takes from the shared context, and then builds
 * the dialog, which loads its records from there. Helpers type into fields, pick rows and press
 * buttons by object name, and most results on disk are read back after the closing button has
 * written them. Answers to questions are queued in MessageService before the click that asks.
 * Handlers for nested modal windows are armed before the click that opens them, because that click
 * does not return until the window has closed.
 */
#include "../../receipts/ReceiptTestData.h"
#include "WindowTestSupport.h"

#include "ScreenDriver.h"
#include "base/AppContext.h"

#include "base/Settings.h"
#include "base/ui/MessageService.h"
#include "referential/MaintenanceRecords.h"
#include "referential/ui/OwnersDialog.h"
#include "referential/ui/ProvidersDialog.h"
#include "referential/ui/ResidencesDialog.h"
#include "referential/ui/TenancyDialog.h"
#include "store/Cp1252.h"
#include "store/Database.h"
#include "store/DiskFiles.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

#include <cerrno>

using namespace pv;
using namespace pvtest;

namespace {

// Read as raw bytes, so that a comparison also covers padding, line ends and the code page, which
// ReadLines would hide.
QByteArray expected(const QString& fixture, const QString& file)
{
    return readBytes(fixturePath(fixture + "/expected/" + file));
}

// The fixture's input file, as opposed to the result kept under expected/; a test uses it to show
// that a screen wrote back what it had read.
QByteArray fixtureBytes(const QString& fixture, const QString& file)
{
    return readBytes(fixturePath(fixture + "/" + file));
}

// One of the four maintenance screens on a fixture of its own.
std::unique_ptr<MaintenanceDialog> openScreen(const QString& form, AppContext& ctx,
                                              const TempDataDir& dir)
{
    // The form names are the ones used in the data rows further down. A name matched by none of
    // the three tests falls through to the providers screen, which is how "fprestat" gets there.
    // In each branch the files are in place before the dialog is built.
    if (form == "propriet") {
        copyFixture("referential-owners", dir.path());
        return std::make_unique<OwnersDialog>(ctx);
    }
    if (form == "resid") {
        copyFixture("referential-lots", dir.path());
        return std::make_unique<ResidencesDialog>(ctx);
    }
    if (form == "locat") {
        copyFixture("referential-tenancies", dir.path());
        // The tenancy screen works on one lot, taken from this context line, which starts with the
        // lot code. It has to be set before the dialog is constructed.
        ctx.currentLotLine = QStringLiteral("AB01 5 rue Haute");
        return std::make_unique<TenancyDialog>(ctx);
    }
    // The three companies are already in sorted order. The second has a town and nothing between,
    // and it is the row that the keyboard test expects to pick. The bare file name resolves inside
    // the temporary folder of the caller.
    WriteLines(RefFile::Providers,
               {ProviderRecord{"Abeille Couverture", "", "", ""}.toLine(),
                ProviderRecord{"Plomberie Durand", "", "", "69003 LYON"}.toLine(),
                ProviderRecord{"Zinguerie Morel", "", "", ""}.toLine()});
    return std::make_unique<ProvidersDialog>(ctx);
}

// Tells a return to a window that was already open from the opening of a second one with the same
// name: the count stays at 1 in the first case and becomes 2 in the other.
int visibleWindows(const QString& name)
{
    int n = 0;
    // Hidden windows are still top-level widgets, so the visibility test is needed. The condition
    // is a bool and adds 0 or 1.
    for (QWidget* w : QApplication::topLevelWidgets())
        n += w->isVisible() && w->objectName() == name;
    return n;
}

} // namespace

// Qt Test runs the private slots as test cases and feeds a slot from the one of the same name
// ending in _data. In the tests the temporary folder is declared before the dialog, so the dialog
// is destroyed first and the folder outlives it.
class TestMaintenanceScreens : public pvtest::WindowTestCase
{
    Q_OBJECT

private slots:
    // The code typed, trimmed, against every stored code, trimmed; case counts.
    void ownerDuplicateRefused_data()
    {
        // The fixture's owners are coded 12, 7 and AB. Trimmed, " 7" and "7 " both give 7, so
        // these rows must be refused just as the plain code is.
        QTest::addColumn<QString>("code");
        QTest::newRow("one character") << "7";
        QTest::newRow("space before") << " 7";
        QTest::newRow("space after") << "7 ";
        QTest::newRow("two characters") << "AB";
    }
    // The second field is filled with a new name, so the code alone can cause the refusal. The
    // list must stay at 3 rows, and closing afterwards must leave the file as it was.
    void ownerDuplicateRefused()
    {
        QFETCH(QString, code);
        TempDataDir dir;
        copyFixture("referential-owners", dir.path());
        OwnersDialog owners(ctx());
        owners.show();
        type(&owners, "txtCode", code);
        type(&owners, "txtNom", "Autre, Personne");
        click(&owners, "cmdAjouter");
        QCOMPARE(shownTexts(),
                 QStringList({QString::fromUtf8("Le code propriétaire est déjà existant")}));
        QCOMPARE(MessageService::shown().first().icon, MessageService::Icon::Exclamation);
        QCOMPARE(grid(&owners)->model()->rowCount(), 3);
        click(&owners, "cmdFermer");
        QVERIFY(!owners.isVisible());
        // Compared with the fixture's own input: closing writes the list again, so records nobody
        // changed have to come back byte for byte.
        QCOMPARE(readBytes(dir.file(RefFile::Owners)),
                 fixtureBytes("referential-owners", RefFile::Owners));
    }

    void ownerAddedAtSortedPlace()
    {
        TempDataDir dir;
        copyFixture("referential-owners", dir.path());
        OwnersDialog owners(ctx());
        // Held in a local until the end of the test, so the model is still being watched when rows
        // are inserted.
        const auto tester = pvtest::modelTester(grid(&owners)->model());
        owners.show();
        QCOMPARE(owners.windowTitle(), QString::fromUtf8("Mise à jour des propriétaires"));
        type(&owners, "txtCode", "3");
        type(&owners, "txtNom", "Moreau, Lucie");
        type(&owners, "txtAdresse", "3 place d'Armes");
        type(&owners, "txtVille", "75001 PARIS");
        click(&owners, "cmdAjouter");
        QVERIFY(shownTexts().isEmpty());
        // Codes sort as text, not as numbers: with 3 added the order is 12, 3, 7, AB, because the
        // character 1 comes before 3. The new owner is therefore at row 1. Column 4 is the town,
        // the last of the five fields.
        QCOMPARE(cell(&owners, 1, 0), QString("3"));
        QCOMPARE(cell(&owners, 1, 4), QString("75001 PARIS"));
        // A successful add empties the fields and leaves no row current, so the next record starts
        // from blank fields and cannot overwrite the one just added.
        QCOMPARE(text(&owners, "txtCode"), QString());
        QCOMPARE(text(&owners, "txtNom"), QString());
        QVERIFY(!grid(&owners)->currentIndex().isValid());
        // An empty code adds nothing.
        type(&owners, "txtNom", "Sans Code");
        click(&owners, "cmdAjouter");
        QCOMPARE(grid(&owners)->model()->rowCount(), 4);
        owners.close(); // the close box writes too
        QCOMPARE(readBytes(dir.file(RefFile::Owners)),
                 expected("referential-owners", RefFile::Owners));
    }

    // Three cases on one dialog: a change that keeps its own code, a change to a code already
    // taken, and buttons pressed with no current record. The file is read once at the end to show
    // that the first case alone reached it.
    void ownerModify()
    {
        TempDataDir dir;
        copyFixture("referential-owners", dir.path());
        OwnersDialog owners(ctx());
        const auto tester = pvtest::modelTester(grid(&owners)->model());
        owners.show();
        // Picking a row loads its record into the fields; the next three checks confirm it before
        // anything is typed over them.
        selectRow(&owners, 1);
        QCOMPARE(text(&owners, "txtCode"), QString("7"));
        QCOMPARE(text(&owners, "txtNom"), QString::fromUtf8("Dupré, André"));
        QCOMPARE(text(&owners, "txtComplement"), QString::fromUtf8("Bâtiment C"));
        // Keeping its own code is accepted.
        type(&owners, "txtNom", "Dupré, Marie");
        // The code field still holds 7, which is in the list at this very row. The duplicate check
        // has to leave out the record being changed, or no owner could be modified without also
        // changing his code.
        click(&owners, "cmdModifier");
        QVERIFY(shownTexts().isEmpty());
        // The code is unchanged, so the record keeps its place at row 1.
        QCOMPARE(cell(&owners, 1, 1), QString::fromUtf8("Dupré, Marie"));
        QCOMPARE(text(&owners, "txtNom"), QString());
        // Another owner's code is refused and both stay as they were.
        selectRow(&owners, 0);
        type(&owners, "txtCode", "AB");
        // Row 0 is owner 12 and AB belongs to row 2. Both rows are looked at afterwards, to show
        // that neither was renamed or overwritten.
        click(&owners, "cmdModifier");
        QCOMPARE(shownTexts(),
                 QStringList({QString::fromUtf8("Le code propriétaire est déjà existant")}));
        QCOMPARE(cell(&owners, 0, 0), QString("12"));
        QCOMPARE(cell(&owners, 2, 1), QString::fromUtf8("Zola, Émile"));
        // No current record: nothing happens.
        MessageService::clearShown();
        // Dropping the view's current index also drops the current record. The earlier refusal was
        // cleared from the log just before, so the empty list checked below speaks for these two
        // clicks.
        owners.findChild<QAbstractItemView*>("grille")->setCurrentIndex(QModelIndex());
        type(&owners, "txtCode", "99");
        click(&owners, "cmdModifier");
        // With nothing current, deletion must not even ask for confirmation; a question would show
        // up in the texts checked next.
        click(&owners, "cmdSupprimer");
        QVERIFY(shownTexts().isEmpty());
        click(&owners, "cmdFermer");
        // Still 3 lines: neither the refused code AB nor the 99 typed without a current record was
        // stored.
        const QStringList lines = ReadLines(RefFile::Owners);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[1],
                 OwnerRecord({"7", "Dupré, Marie", "12 rue des Lilas", "Bâtiment C", "75011 PARIS"})
                     .toLine());
        // A line starts with the owner code, which takes two characters.
        QCOMPARE(lines[0].left(2), QString("12"));
    }

    // First a refused confirmation, which must leave the 3 rows, then confirmed deletions until
    // the list is empty.
    void ownerDelete()
    {
        TempDataDir dir;
        copyFixture("referential-owners", dir.path());
        OwnersDialog owners(ctx());
        const auto tester = pvtest::modelTester(grid(&owners)->model());
        owners.show();
        selectRow(&owners, 0);
        // Queued beforehand because the question is put and answered inside the click that
        // follows.
        MessageService::setNextAnswer(QMessageBox::No);
        click(&owners, "cmdSupprimer");
        QCOMPARE(grid(&owners)->model()->rowCount(), 3);
        QCOMPARE(MessageService::shown().last().text, QString("Confirmez-vous la suppression ?"));
        QCOMPARE(MessageService::shown().last().icon, MessageService::Icon::Question);
        // Row 0 is picked on each pass because the rows below move up: 3, 2, 1, then 0 left. The
        // answer is queued again on each pass, as it serves for the next question.
        for (int i = 0; i < 3; ++i) {
            selectRow(&owners, 0);
            MessageService::setNextAnswer(QMessageBox::Yes);
            click(&owners, "cmdSupprimer");
        }
        QCOMPARE(grid(&owners)->model()->rowCount(), 0);
        click(&owners, "cmdFermer");
        // Deleting the last owner leaves a file of zero length rather than no file, so its
        // existence is checked apart from its contents.
        QVERIFY(QFile::exists(dir.file(RefFile::Owners)));
        QCOMPARE(readBytes(dir.file(RefFile::Owners)), QByteArray());
    }

    void specialRateButton_data()
    {
        QTest::addColumn<QString>("honoAuto");
        QTest::addColumn<bool>("opens");
        QTest::newRow("on") << "YES" << true;
        QTest::newRow("off") << "NO" << false;
    }
    void specialRateButton()
    {
        QFETCH(QString, honoAuto);
        QFETCH(bool, opens);
        TempDataDir dir;
        copyFixture("referential-owners", dir.path());
        // Set before the dialog is built, since the state of the button is checked right after
        // showing it.
        ctx().settings.honoAuto = honoAuto == "YES";
        // Cleared so that the check after the first click can tell whether an owner line was
        // handed over.
        ctx().rateOwnerLine.clear();
        OwnersDialog owners(ctx());
        owners.show();
        QCOMPARE(child<QPushButton>(&owners, "cmdTauxSpecial")->isEnabled(), opens);
        if (!opens)
            return;
        // No current record: nothing opens.
        click(&owners, "cmdTauxSpecial");
        QVERIFY(ctx().rateOwnerLine.isEmpty());
        selectRow(&owners, 1);
        QString panel;
        // Armed before the click, because the click does not return while the window is open. The
        // handler copies the label out and cancels, which lets the click return.
        auto ran = whenModal("FHono", [&](QWidget* d) {
            panel = child<QLabel>(d, "pnlProprietaire")->text();
            click(d, "cmdAnnuler");
        });
        click(&owners, "cmdTauxSpecial");
        // Without this check, a window that never opened would look like a plain text mismatch
        // further down.
        QVERIFY(*ran);
        // Index 1 matches the picked row 1, as the file lists its owners in grid order. The whole
        // line is handed over, padding included, and the window shows the same text.
        const QString line = ReadLines(RefFile::Owners).at(1);
        QCOMPARE(ctx().rateOwnerLine, line);
        QCOMPARE(panel, line);
    }

    // Follows the owner list of the lots screen through its states: nothing chosen at opening, the
    // owner of a picked lot, and a lot whose owner code is in no owner record.
    void lotsPaddedOwnerChoiceAndDuplicate()
    {
        TempDataDir dir;
        copyFixture("referential-lots", dir.path());
        ResidencesDialog resid(ctx());
        resid.show();
        auto* owners = child<QComboBox>(&resid, "cboProprietaire");
        // The list shows whole owner lines, so the expected texts are obtained by sorting the
        // file's lines with the same SortLines order.
        QStringList sorted = ReadLines(RefFile::Owners);
        SortLines(sorted);
        QCOMPARE(owners->count(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(owners->itemText(i), sorted[i]);
        QCOMPARE(owners->currentIndex(), -1);

        // A1 is shorter than codes such as AB01, and it is typed without padding. It must still be
        // found among the stored codes, and the grid must stay at 4 rows.
        type(&resid, "txtCode", "A1");
        type(&resid, "txtAdresse", "Ailleurs");
        click(&resid, "cmdAjouter");
        QCOMPARE(shownTexts(), QStringList({QString::fromUtf8("Le code lot est déjà existant")}));
        QCOMPARE(grid(&resid)->model()->rowCount(), 4);

        selectRow(&resid, 1); // AB01, owner 12
        QCOMPARE(text(&resid, "txtComplement"), QString::fromUtf8("1er étage"));
        // The owner code leads the line shown in the list, so its first two characters tell which
        // owner is chosen.
        QCOMPARE(owners->currentText().left(2), QString("12"));
        selectRow(&resid, 3); // AC01, owner ZZ unknown
        // The cell still shows the code as stored, while the list has no entry for ZZ and falls
        // back to no choice at all.
        QCOMPARE(cell(&resid, 3, 4), QString("ZZ"));
        QCOMPARE(owners->currentIndex(), -1);
        // Modifying rebuilds the record from the fields. As no owner is chosen there, the unknown
        // ZZ is replaced by an empty owner, even though nothing was typed. The file compared at
        // the end includes this change.
        click(&resid, "cmdModifier");
        QCOMPARE(cell(&resid, 3, 4), QString());
        QCOMPARE(owners->currentIndex(), -1);
        click(&resid, "cmdFermer");
        QCOMPARE(readBytes(dir.file(RefFile::Lots)), expected("referential-lots", RefFile::Lots));
    }

    void lotAddedWithChosenOwner()
    {
        TempDataDir dir;
        copyFixture("referential-lots", dir.path());
        ResidencesDialog resid(ctx());
        resid.show();
        type(&resid, "txtCode", "AB03");
        type(&resid, "txtAdresse", "7 rue Basse");
        child<QComboBox>(&resid, "cboProprietaire")->setCurrentIndex(1); // owner 7
        click(&resid, "cmdAjouter");
        // AB03 sorts after the other AB lots and before AC01, which was at row 3 and moves down by
        // one.
        QCOMPARE(cell(&resid, 3, 0), QString("AB03"));
        QCOMPARE(child<QComboBox>(&resid, "cboProprietaire")->currentIndex(), -1);
        click(&resid, "cmdFermer");
        // The list shows a whole owner line, but the lot stores the code alone, here 7. Index 3 in
        // the file is the same as row 3 in the grid, as the list is written in its sorted order.
        QCOMPARE(ReadLines(RefFile::Lots).at(3),
                 LotRecord({"AB03", "7 rue Basse", "", "", "7"}).toLine());
    }

    // No display limit: every lot is shown, selectable and written back.
    void manyLotsKept()
    {
        TempDataDir dir;
        QStringList lots;
        // The number is padded to three digits so that text order and number order agree: R002
        // comes before R010, whereas R2 would come after R10. Row i is therefore lot i, which the
        // checks on rows 240 and 249 rely on.
        for (int i = 0; i < 250; ++i)
            lots.append(LotRecord{QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0')),
                                  QStringLiteral("Lot %1").arg(i), "", "", ""}
                            .toLine());
        // Written before the dialog is built, as that is when it gets its records; the result is
        // checked so that a failed write does not pass for a display limit.
        QVERIFY(WriteLines(RefFile::Lots, lots));
        ResidencesDialog resid(ctx());
        const auto tester = pvtest::modelTester(grid(&resid)->model());
        resid.show();
        QCOMPARE(grid(&resid)->model()->rowCount(), 250);
        QCOMPARE(cell(&resid, 249, 0), QString("R249"));
        selectRow(&resid, 240);
        QCOMPARE(text(&resid, "txtCode"), QString("R240"));
        type(&resid, "txtAdresse", "Changé");
        click(&resid, "cmdModifier");
        click(&resid, "cmdFermer");
        const QStringList out = ReadLines(RefFile::Lots);
        QCOMPARE(out.size(), 250);
        // The code is unchanged, so the modified lot keeps index 240. The last lot is compared
        // too, to show that the end of a long list is neither cut nor shifted.
        QCOMPARE(out[240], LotRecord({"R240", "Changé", "", "", ""}).toLine());
        QCOMPARE(out[249], lots[249]);
    }

    // Opened from the residences screen for the selected lot; on closing the
    // lot's tenancies come first, by entry period, then the others as they were.
    void tenanciesOfTheSelectedLot()
    {
        TempDataDir dir;
        copyFixture("referential-tenancies", dir.path());
        ResidencesDialog resid(ctx());
        resid.show();
        click(&resid, "cmdMajLocataires"); // no current lot: nothing opens
        QCOMPARE(visibleWindows("locat"), 0);
        selectRow(&resid, 0);
        QStringList grid0;
        QString caption;
        QStringList messages;
        // What the window shows is copied into locals and compared once it has closed. The last
        // step of the handler has to close the window, or the click that opened it would not
        // return.
        auto ran = whenModal("locat", [&](QWidget* locat) {
            caption = child<QLabel>(locat, "lblLot")->text();
            // Columns 0, 1 and 2 are entry, exit and tenant. The rows are joined into one text
            // each so that order and contents are compared together afterwards.
            for (int r = 0; r < 3; ++r)
                grid0.append(cell(locat, r, 0) + "|" + cell(locat, r, 1) + "|" + cell(locat, r, 2));
            // This name is already in the list with the entry 1997/07. A different period does not
            // make it a new tenancy: within the lot, the name alone decides.
            type(locat, "txtNom", "VACANT");
            type(locat, "txtEntree", "1998/01");
            type(locat, "txtSortie", "9999/99");
            click(locat, "cmdAjouter");
            // The periods are not typed again, because a refused add leaves the fields as they
            // were. Had they been emptied, this add would have ended silently and there would be
            // one message instead of two. The leading space is trimmed before comparing.
            type(locat, "txtNom", " MARTIN");
            click(locat, "cmdAjouter");
            // Taken before the log is cleared, so the two refusals can be compared later while the
            // rest of the handler starts from an empty log.
            messages = shownTexts();
            MessageService::clearShown();
            MessageService::setUnattended(true);
            // A field left empty: nothing happens, no message.
            type(locat, "txtNom", "Martin");
            type(locat, "txtSortie", "");
            click(locat, "cmdAjouter");
            // Still the 3 rows of the fixture: two adds were refused and one was ignored.
            QCOMPARE(grid(locat)->model()->rowCount(), 3);
            // Letter case makes another tenant.
            type(locat, "txtEntree", "1997/10");
            // The name typed for the ignored add is still in its field, so entry and exit are
            // enough here. It differs from a listed tenant in letter case alone, and is accepted
            // as a fourth row.
            type(locat, "txtSortie", "1997/12");
            click(locat, "cmdAjouter");
            QCOMPARE(grid(locat)->model()->rowCount(), 4);
            QVERIFY(shownTexts().isEmpty());
            click(locat, "cmdFermer");
        });
        click(&resid, "cmdMajLocataires");
        QVERIFY(*ran);
        // The caption is the complete line of the lot picked at row 0. The residences screen
        // passes it through the context, which still holds it after the window has closed.
        QCOMPARE(caption, ReadLines(RefFile::Lots).at(0));
        QCOMPARE(ctx().currentLotLine, caption);
        // The rows are in order of entry period, not of name.
        QCOMPARE(grid0, QStringList({"1995/03|1995/12|BERNARD", "1996/01|1997/06|MARTIN",
                                     "1997/07|1997/09|VACANT"}));
        const QString dup = QString::fromUtf8("Le locataire est déjà existant");
        QCOMPARE(messages, QStringList({dup, dup}));
        QCOMPARE(readBytes(dir.file(RefFile::Tenancies)),
                 expected("referential-tenancies", RefFile::Tenancies));
        click(&resid, "cmdFermer");
    }

    // A refused change, then a change that moves the record, then a deletion. The tenancies of
    // other lots are in the same file and must come through closing untouched.
    void tenancyModifyAndDelete()
    {
        TempDataDir dir;
        copyFixture("referential-tenancies", dir.path());
        // Set by hand, as no residences screen is there to choose the lot.
        ctx().currentLotLine = QStringLiteral("AB01 5 rue Haute");
        TenancyDialog locat(ctx());
        const auto tester = pvtest::modelTester(grid(&locat)->model());
        locat.show();
        selectRow(&locat, 2); // VACANT
        QCOMPARE(text(&locat, "txtNom"), QString("VACANT"));
        QCOMPARE(text(&locat, "txtEntree"), QString("1997/07"));
        // The name of another tenant of the same lot, so the change is refused.
        type(&locat, "txtNom", "BERNARD");
        click(&locat, "cmdModifier");
        QCOMPARE(shownTexts(), QStringList({QString::fromUtf8("Le locataire est déjà existant")}));
        // The refused change left the record current, so putting the old name back and changing
        // the entry is enough; the row is not picked again.
        type(&locat, "txtNom", "VACANT");
        type(&locat, "txtEntree", "1990/01"); // moves first
        click(&locat, "cmdModifier");
        // 1990/01 is earlier than 1995/03, the first entry until now, so the record goes from row
        // 2 to row 0 and pushes the two others down.
        QCOMPARE(cell(&locat, 0, 2), QString("VACANT"));
        // Row 1 now, since the modified tenancy took row 0.
        selectRow(&locat, 1);
        MessageService::setNextAnswer(QMessageBox::Yes);
        click(&locat, "cmdSupprimer"); // BERNARD
        click(&locat, "cmdFermer");
        const QStringList out = ReadLines(RefFile::Tenancies);
        // The two remaining tenancies of AB01 come first by entry period, then the lines of other
        // lots in the order they had. The AB02 line is short, and is kept as plain text padded to
        // 51 characters.
        QCOMPARE(out, QStringList({TenancyRecord{"AB01", "VACANT", "1990/01", "1997/09"}.toLine(),
                                   TenancyRecord{"AB01", "MARTIN", "1996/01", "1997/06"}.toLine(),
                                   TenancyRecord{"AC01", "DURAND", "1995/01", "9999/99"}.toLine(),
                                   Pad("AB02 COURT", 51)}));
    }

    // "Fiche du locataire" opens the file of the tenant picked, as the list
    // now has him: LOCATAIR.DTA written first, the tenant handed over in the
    // context and taken back afterwards.
    void tenancyOpensTheTenantFile()
    {
        TempDataDir dir;
        copyFixture("referential-tenancies", dir.path());
        ctx().currentLotLine = QStringLiteral("AB01 5 rue Haute");
        {
            // At this point no function for opening the tenant file has been set in the context,
            // so the button must be disabled. The inner block destroys this dialog before the next
            // one is built.
            TenancyDialog without(ctx());
            QVERIFY(!child<QPushButton>(&without, "cmdFiche")->isEnabled());
        }
        // Static locals can be used inside a lambda that captures nothing, like the one below.
        // They keep their value from one run to the next, hence the clearing.
        static QString handed;
        static QStringList fileThen;
        handed.clear();
        fileThen.clear();
        // Takes the place of the tenant window. It notes the tenant handed over and reads the
        // tenancies file at that very moment, which proves that the file is written before the
        // window opens and not when the screen closes.
        ctx().tenantFileWindow = [](QWidget*, AppContext& c) {
            handed = c.explorerTenant;
            fileThen = ReadLines(RefFile::Tenancies);
        };
        TenancyDialog locat(ctx());
        locat.show();
        QVERIFY(child<QPushButton>(&locat, "cmdFiche")->isEnabled());
        selectRow(&locat, 1); // MARTIN
        type(&locat, "txtNom", "MARTIN-DUPRE");
        // A successful change empties the fields and drops the current record, although the
        // tenant's entry period, and so his row, stays the same.
        click(&locat, "cmdModifier");
        // The change let the record go: which tenant is asked.
        click(&locat, "cmdFiche");
        QCOMPARE(shownTexts(),
                 QStringList({QString::fromUtf8(
                     "Choisissez dans la liste le locataire dont vous voulez la fiche.")}));
        // The function was not called: the message came instead of the window.
        QVERIFY(handed.isEmpty());
        MessageService::clearShown();
        selectRow(&locat, 1);
        QCOMPARE(text(&locat, "txtNom"), QString("MARTIN-DUPRE"));
        click(&locat, "cmdFiche");
        // The tenant is handed over as the lot code, a space and the name padded to 30 characters,
        // 35 in all. The name is the new one, from the list.
        QCOMPARE(handed, "AB01 " + Pad("MARTIN-DUPRE", 30));
        QVERIFY(fileThen.contains(
            TenancyRecord{"AB01", "MARTIN-DUPRE", "1996/01", "1997/06"}.toLine()));
        // The context is emptied once the function returns, while the tenancy screen stays open
        // behind it.
        QVERIFY(ctx().explorerTenant.isEmpty());
        QVERIFY(locat.isVisible());
        QVERIFY(shownTexts().isEmpty());
        click(&locat, "cmdFermer");
    }

    // MARTIN of AB01 renamed: his rows of RECETTES.MDB follow when the user
    // says so, with LOCATAIR.DTA as the screen closes; DURAND of AC01 stays.
    void tenancyRenameCarriedOver_data()
    {
        // The answer travels as an int and is turned back into a button when it is queued.
        QTest::addColumn<int>("answer");
        QTest::newRow("carried over") << int(QMessageBox::Yes);
        QTest::newRow("left as they are") << int(QMessageBox::No);
    }
    void tenancyRenameCarriedOver()
    {
        QFETCH(int, answer);
        TempDataDir dir;
        copyFixture("referential-tenancies", dir.path());
        // The receipts database has to exist before it is opened below to receive its rows.
        rtest::createCurrentReceipts();
        {
            // The inner block closes the database before the screen is opened and works on the
            // same file.
            DbError error;
            auto db = Database::open(QStringLiteral("RECETTES.MDB"), &error);
            QVERIFY2(db, qPrintable(error.text));
            // The same tenant in three tables, under nomlocat in two of them and occupant in the
            // third, with names padded to 30 characters as stored. The last row has the same name
            // under another lot, so a rename that looked at the name alone would catch it.
            const std::pair<const char*, QVariantMap> rows[] = {
                {"appel", {{"code", "AB01"}, {"nomlocat", Pad("MARTIN", 30)}}},
                {"recettes", {{"code", "AB01"}, {"occupant", Pad("MARTIN", 30)}}},
                {"journal", {{"code", "AB01"}, {"nomlocat", Pad("MARTIN", 30)}}},
                {"journal", {{"code", "AC01"}, {"nomlocat", Pad("MARTIN", 30)}}},
            };
            for (const auto& [table, fields] : rows) {
                auto rs = db->openTable(QLatin1String(table), &error);
                // A new row is begun by addNew, filled by setValue and stored by update; the three
                // have to come in that order.
                QVERIFY(rs && rs->addNew(&error));
                for (auto it = fields.begin(); it != fields.end(); ++it)
                    QVERIFY(rs->setValue(it.key(), it.value(), &error));
                QVERIFY2(rs->update(&error), qPrintable(error.text));
            }
        }
        ctx().currentLotLine = QStringLiteral("AB01 5 rue Haute");
        TenancyDialog locat(ctx());
        locat.show();
        selectRow(&locat, 1); // MARTIN
        QCOMPARE(text(&locat, "txtNom"), QString("MARTIN"));
        type(&locat, "txtNom", "MARTIN-DUPRE");
        MessageService::setNextAnswer(QMessageBox::StandardButton(answer));
        click(&locat, "cmdModifier");
        const QStringList asked = shownTexts();
        // One question for the whole rename, not one for each table.
        QCOMPARE(asked.size(), 1);
        // The counts are limited to the lot: the journal has two rows with this name, but one
        // belongs to AC01, so the text must say 1 line and not 2.
        QVERIFY2(asked[0].startsWith(QString::fromUtf8("« MARTIN » figure, pour le lot AB01, dans "
                                                       "1 ligne de l'historique des recettes, 1 "
                                                       "recette et 1 ligne de compte.")),
                 qPrintable(asked[0]));
        QCOMPARE(MessageService::shown().first().icon, MessageService::Icon::Question);
        // Nothing written before the screen closes.
        QCOMPARE(tableRows("RECETTES.MDB", "appel").first()["nomlocat"].toString().trimmed(),
                 QString("MARTIN"));
        // Closing is what writes both the tenancies file and the rows of the database.
        click(&locat, "cmdFermer");
        QVERIFY(!locat.isVisible());
        QVERIFY(
            ReadLines(RefFile::Tenancies)
                .contains(TenancyRecord{"AB01", "MARTIN-DUPRE", "1996/01", "1997/06"}.toLine()));
        // The answer decides the receipts rows alone. The tenancies file has the new name in both
        // cases, as the check just above expects.
        const QString name =
            answer == QMessageBox::Yes ? QStringLiteral("MARTIN-DUPRE") : QStringLiteral("MARTIN");
        // Trimmed because the stored names are padded to 30 characters.
        QCOMPARE(tableRows("RECETTES.MDB", "appel").first()["nomlocat"].toString().trimmed(), name);
        QCOMPARE(tableRows("RECETTES.MDB", "recettes").first()["occupant"].toString().trimmed(),
                 name);
        // Rows come back in the order they were added: index 0 is AB01's and follows the answer,
        // index 1 is AC01's and keeps its name whatever the answer.
        const auto lines = tableRows("RECETTES.MDB", "journal");
        QCOMPARE(lines[0]["nomlocat"].toString().trimmed(), name);
        QCOMPARE(lines[1]["nomlocat"].toString().trimmed(), QString("MARTIN")); // AC01's
    }

    // The way of paying of each tenancy: shown with it (no row is by standing
    // order), set with "Modifier" or "Ajouter", written into GESTION.MDB as
    // the screen closes; a rename carried over takes it in the same commit.
    void tenancyStandingOrder()
    {
        // Two openings of the same screen: the first stores a way of paying, the second has to
        // read it back from the database and change another one along with a rename.
        TempDataDir dir;
        copyFixture("referential-tenancies", dir.path());
        rtest::createCurrentReceipts();
        pvtest::createManagementDatabase();
        {
            // One receipts row for the tenant renamed later, so that the rename has something to
            // ask about and to carry over.
            auto db = Database::open(QStringLiteral("RECETTES.MDB"), nullptr);
            auto rs = db->openTable(QStringLiteral("appel"), nullptr);
            QVERIFY(rs && rs->addNew());
            QVERIFY(rs->setValue(QStringLiteral("code"), "AB01"));
            QVERIFY(rs->setValue(QStringLiteral("nomlocat"), Pad("MARTIN", 30)));
            QVERIFY(rs->update());
        }
        ctx().currentLotLine = QStringLiteral("AB01 5 rue Haute");
        // Gives the table as texts made of lot, tenant and "oui" or "non". Sorted, so that the
        // comparisons do not depend on the order of the rows.
        const auto orders = [] {
            QStringList out;
            for (const QVariantMap& r : tableRows("GESTION.MDB", "virements_permanents"))
                out << r["code"].toString() + " " + r["nomlocat"].toString() + " " +
                           (r["actif"].toBool() ? "oui" : "non");
            out.sort();
            return out;
        };
        {
            TenancyDialog locat(ctx());
            locat.show();
            auto* box = child<QCheckBox>(&locat, "chkVirement");
            // The table is still empty, and a missing row stands for a standing order, so the box
            // starts checked.
            QVERIFY(box->isChecked());
            selectRow(&locat, 2); // VACANT
            QVERIFY(box->isChecked());
            // Unchecked without pressing "Modifier", so the change is dropped when another row is
            // picked. This tenant must not appear in the table afterwards.
            box->setChecked(false);
            selectRow(&locat, 0); // BERNARD: not changed by the box of another
            QVERIFY(box->isChecked());
            type(&locat, "txtNom", "LEROY");
            type(&locat, "txtEntree", "1998/01");
            type(&locat, "txtSortie", "9999/99");
            // This time "Ajouter" follows, so the unchecked box is kept with the new tenancy.
            box->setChecked(false);
            click(&locat, "cmdAjouter");
            QVERIFY(box->isChecked());         // the next one pays by standing order unless told
            QCOMPARE(orders(), QStringList()); // nothing before the screen closes
            click(&locat, "cmdFermer");
        }
        // Just the tenancy that departs from the default has a row; the three others have none.
        QCOMPARE(orders(), QStringList({"AB01 LEROY non"}));
        {
            // A new dialog, so what it shows has to come from the files and not from the memory of
            // the first one.
            TenancyDialog locat(ctx());
            locat.show();
            auto* box = child<QCheckBox>(&locat, "chkVirement");
            // The entry 1998/01 is later than the three others, which puts the new tenancy at row
            // 3.
            selectRow(&locat, 3);
            QCOMPARE(text(&locat, "txtNom"), QString("LEROY"));
            QVERIFY(!box->isChecked());
            // MARTIN renamed and paying otherwise: his rows and his way of paying together.
            selectRow(&locat, 1);
            QCOMPARE(text(&locat, "txtNom"), QString("MARTIN"));
            type(&locat, "txtNom", "MARTIN-DUPRE");
            box->setChecked(false);
            // Answers the question about carrying the rename over to the receipts.
            MessageService::setNextAnswer(QMessageBox::Yes);
            click(&locat, "cmdModifier");
            click(&locat, "cmdFermer");
        }
        // The row is stored under the new name, and no row is left under the old one.
        QCOMPARE(orders(), QStringList({"AB01 LEROY non", "AB01 MARTIN-DUPRE non"}));
        QCOMPARE(tableRows("RECETTES.MDB", "appel").first()["nomlocat"].toString().trimmed(),
                 QString("MARTIN-DUPRE"));
    }

    void providers()
    {
        TempDataDir dir;
        // An empty file to start from, to show that the screen opens on no records and sorts from
        // the first add.
        QVERIFY(WriteLines(RefFile::Providers, {}));
        ProvidersDialog prestat(ctx());
        prestat.show();
        QCOMPARE(grid(&prestat)->model()->rowCount(), 0);
        type(&prestat, "txtSociete", "Plomberie Durand");
        type(&prestat, "txtVille", "69003 LYON");
        click(&prestat, "cmdAjouter");
        // The spaces at the end are trimmed before comparing, so this is the company just added.
        type(&prestat, "txtSociete", "Plomberie Durand   ");
        click(&prestat, "cmdAjouter");
        QCOMPARE(shownTexts(),
                 QStringList({QString::fromUtf8("Le prestataire est déjà existant")}));
        type(&prestat, "txtSociete", "Abeille Couverture");
        click(&prestat, "cmdAjouter");
        // Sorted between the two others although it starts with a small accented letter. In plain
        // byte order that letter would come after all the unaccented ones, and the row would be 2
        // instead of 1.
        type(&prestat, "txtSociete", "électricité Morel");
        click(&prestat, "cmdAjouter");
        QCOMPARE(cell(&prestat, 1, 0), QString::fromUtf8("électricité Morel"));
        // Row 0 is renamed to a name starting with Z, so the record moves to the end, row 2, and
        // the others move up.
        selectRow(&prestat, 0);
        type(&prestat, "txtSociete", "Zinguerie Abeille");
        click(&prestat, "cmdModifier");
        QCOMPARE(cell(&prestat, 2, 0), QString("Zinguerie Abeille"));
        click(&prestat, "cmdFermer");
        // The file is in Windows-1252, where the accented e is the single byte E9. A record takes
        // 120 bytes and a line end; the town fills the last 30, so it is preceded by 90 bytes of
        // company and empty fields. The \xe9 escapes end where they should because the next
        // characters, l and a space, are not hexadecimal digits.
        QCOMPARE(readBytes(dir.file(RefFile::Providers)),
                 QByteArray("\xe9lectricit\xe9 Morel").leftJustified(120, ' ') + "\r\n" +
                     QByteArray("Plomberie Durand").leftJustified(90, ' ') +
                     QByteArray("69003 LYON").leftJustified(30, ' ') + "\r\n" +
                     QByteArray("Zinguerie Abeille").leftJustified(120, ' ') + "\r\n");
    }

    // Tab and the arrows only highlight a row; what is typed stays until the
    // user picks a row with Enter or Space (or a click).
    void reachingTheGridKeepsTypedFields_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("field");
        // The expected text belongs to the second row of the grid, in sorted order, where the
        // arrow keys end up.
        QTest::addColumn<QString>("picked"); // the field's text once the second row is picked
        QTest::newRow("owners") << "propriet"
                                << "txtNom" << QString::fromUtf8("Dupré, André");
        QTest::newRow("residences") << "resid"
                                    << "txtAdresse" << QString("5 rue Haute");
        QTest::newRow("tenancies") << "locat"
                                   << "txtNom" << QString("MARTIN");
        QTest::newRow("providers") << "fprestat"
                                   << "txtSociete" << QString("Plomberie Durand");
    }
    void reachingTheGridKeepsTypedFields()
    {
        QFETCH(QString, form);
        QFETCH(QString, field);
        QFETCH(QString, picked);
        TempDataDir dir;
        auto screen = openScreen(form, ctx(), dir);
        // Key presses and focusWidget() concern the active window, so the screen has to be
        // activated and not merely shown.
        QVERIFY(activate(screen.get()));
        type(screen.get(), field, "LEROY Anne");
        QAbstractItemView* view = grid(screen.get());
        view->setFocus(Qt::TabFocusReason);
        // Focus starts at row 0; the keys then lead to 1, to 2 and back to 1. Moving up as well as
        // down shows that neither direction picks a record.
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Up);
        QCOMPARE(text(screen.get(), field), QString("LEROY Anne"));
        // The dialog's current record is kept apart from the view's current index: here the first
        // is still -1 while the second is at row 1.
        QCOMPARE(screen->currentRecord(), -1);
        // The row the arrows reached is highlighted.
        QCOMPARE(view->currentIndex().row(), 1);
        QVERIFY(view->selectionModel()->isRowSelected(1, QModelIndex()));
        // Tab leaves the grid at once.
        QTest::keyClick(view, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != view);
        QCOMPARE(text(screen.get(), field), QString("LEROY Anne"));

        // The view kept row 1 as its current index while the focus was elsewhere, so Enter picks
        // that row without any arrow key.
        view->setFocus(Qt::TabFocusReason);
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(screen->currentRecord(), 1);
        QCOMPARE(text(screen.get(), field), picked);
        // The key field takes the focus, as after a click.
        QCOMPARE(QApplication::focusWidget(), screen->findChildren<QLineEdit*>().first());
        QVERIFY(shownTexts().isEmpty());
        click(screen.get(), "cmdFermer");
    }

    // A click below the last row lets the current record go; it never wipes
    // a record being typed.
    void clickBelowTheRows()
    {
        TempDataDir dir;
        copyFixture("referential-owners", dir.path());
        OwnersDialog owners(ctx());
        // Large enough to leave empty space under the three rows.
        owners.resize(800, 600);
        owners.show();
        QAbstractItemView* view = grid(&owners);
        // Five pixels above the bottom of the viewport. The next line makes sure that no row is
        // there; otherwise the test would click a record and prove nothing.
        const QPoint below(10, view->viewport()->height() - 5);
        QVERIFY(!view->indexAt(below).isValid());
        type(&owners, "txtCode", "05");
        // No record is current, so the click has nothing to let go and the typed code has to stay.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, below);
        QCOMPARE(text(&owners, "txtCode"), QString("05"));
        selectRow(&owners, 2);
        QCOMPARE(owners.currentRecord(), 2);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, below);
        // The same click with record 2 picked: the record is let go and the fields it had filled
        // are emptied.
        QCOMPARE(owners.currentRecord(), -1);
        QCOMPARE(text(&owners, "txtCode"), QString());
        QCOMPARE(text(&owners, "txtNom"), QString());
        click(&owners, "cmdFermer");
    }

    // Fields top to bottom, "Ajouter" right after the last one, the other
    // buttons, then the grid.
    void tabOrder_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("chain");
        // The three buttons that follow the last field on all four screens, in this order.
        const QStringList buttons = {"cmdAjouter", "cmdSupprimer", "cmdModifier"};
        QTest::newRow("owners")
            << "propriet"
            << (QStringList{"txtCode", "txtNom", "txtAdresse", "txtComplement", "txtVille"}
                << buttons << "cmdTauxSpecial"
                << "cmdMajResidences"
                << "cmdFermer"
                << "grille");
        QTest::newRow("residences")
            << "resid"
            << (QStringList{"txtCode", "txtAdresse", "txtComplement", "txtVille", "cboProprietaire"}
                << buttons << "cmdMajLocataires"
                << "cmdMajProprietaires"
                << "cmdFermer"
                << "grille");
        QTest::newRow("tenancies")
            << "locat"
            << (QStringList{"txtNom", "txtEntree", "txtSortie", "chkVirement"} << buttons
                                                                               << "cmdFermer"
                                                                               << "grille");
        QTest::newRow("providers")
            << "fprestat"
            << (QStringList{"txtSociete", "txtAdresse", "txtComplement", "txtVille"} << buttons
                                                                                     << "cmdFermer"
                                                                                     << "grille");
    }
    void tabOrder()
    {
        QFETCH(QString, form);
        QFETCH(QStringList, chain);
        TempDataDir dir;
        // Tab skips disabled widgets, and with this setting off the special rate button is
        // disabled and would be missing from the chain.
        ctx().settings.honoAuto = true; // the special rate button in the chain
        auto screen = openScreen(form, ctx(), dir);
        QVERIFY(activate(screen.get()));
        // The walk starts at the first field, which is also the first name expected. Opening the
        // screen and giving the focus to widgets must not have picked a record, as checked next.
        QCOMPARE(tabChain(screen->findChild<QWidget*>(chain.first())), chain);
        QCOMPARE(screen->currentRecord(), -1);
        // Every access key leads somewhere of its own.
        const QMap<QChar, QStringList> keys = accessKeys(screen.get());
        // The map goes from a letter to the widgets that claim it; two widgets under one letter
        // would share Alt plus that letter. On failure their names are printed.
        for (auto it = keys.cbegin(); it != keys.cend(); ++it)
            QVERIFY2(it.value().size() == 1, qPrintable(it.value().join(" / ")));
        // Alt+V has to reach the town field on three screens. The tenancy screen has no such
        // field, so there the comparison must be false; both sides are booleans and have to agree.
        QCOMPARE(altKey(screen.get(), 'v') == "txtVille", form != "locat");
        // "Ajouter" with nothing typed gives the focus to the first field.
        altKey(screen.get(), 'a');
        // Polled rather than compared at once, as the focus may move after the key press has been
        // handled.
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), chain.first());
        click(screen.get(), "cmdFermer");
    }

    // Enter in a field presses "Ajouter", or "Modifier" once a record is picked.
    void enterAddsOrModifies()
    {
        TempDataDir dir;
        copyFixture("referential-owners", dir.path());
        OwnersDialog owners(ctx());
        // Activated, since the test goes through the keyboard.
        QVERIFY(activate(&owners));
        type(&owners, "txtCode", "05");
        type(&owners, "txtNom", "LEROY Anne");
        // No record is picked, so Enter adds. The code 05 sorts before 12, which puts the new
        // owner at row 0 and moves the others down.
        QTest::keyClick(child<QLineEdit>(&owners, "txtNom"), Qt::Key_Return);
        QCOMPARE(grid(&owners)->model()->rowCount(), 4);
        QCOMPARE(cell(&owners, 0, 0), QString("05"));
        QCOMPARE(cell(&owners, 0, 1), QString("LEROY Anne"));
        QCOMPARE(cell(&owners, 1, 0), QString("12")); // owner 12 untouched
        QCOMPARE(cell(&owners, 1, 1), QString("Bernard, Jean"));
        selectRow(&owners, 0);
        type(&owners, "txtVille", "75011 PARIS");
        // Key_Enter is the key of the numeric pad and Key_Return the main one; the test uses both.
        // With a record picked, the count stays at 4 and the town of that record changes.
        QTest::keyClick(child<QLineEdit>(&owners, "txtVille"), Qt::Key_Enter);
        QCOMPARE(grid(&owners)->model()->rowCount(), 4);
        QCOMPARE(cell(&owners, 0, 4), QString("75011 PARIS"));
        // Enter on a focused button presses that one.
        selectRow(&owners, 3);
        MessageService::setNextAnswer(QMessageBox::Yes);
        // A record is picked here too, so Enter in a field would have pressed "Modifier". On a
        // focused button that button wins, and the owner is deleted after the confirmation.
        QTest::keyClick(child<QPushButton>(&owners, "cmdSupprimer"), Qt::Key_Return);
        QCOMPARE(grid(&owners)->model()->rowCount(), 3);
        QVERIFY(shownTexts().contains("Confirmez-vous la suppression ?"));
        click(&owners, "cmdFermer");
    }

    // Every column as wide as its contents after each change, not only at
    // opening, when the window has the room; and every column in view.
    void columnsFollowTheirContents_data()
    {
        QTest::addColumn<QString>("form");
        // A flat list read two by two: the name of a field, then the text for it.
        QTest::addColumn<QStringList>("typed"); // field, text, ...
        QTest::newRow("owner's address")
            << "propriet" << QStringList{"txtCode",    "9",
                                         "txtNom",     "Lemaire-Castelnau, Marie-Hélène",
                                         "txtAdresse", "12 rue de la Paix, escalier B"};
        QTest::newRow("periods of a tenancy")
            << "locat"
            << QStringList{"txtNom", "PETIT", "txtEntree", "2026/01", "txtSortie", "9999/99"};
        QTest::newRow("lot's town")
            << "resid" << QStringList{"txtCode", "ZZ01", "txtVille", "69100 VILLEURBANNE CEDEX"};
    }
    void columnsFollowTheirContents()
    {
        QFETCH(QString, form);
        QFETCH(QStringList, typed);
        TempDataDir dir;
        auto screen = openScreen(form, ctx(), dir);
        screen->show();
        // Widened after showing, with the height kept, so that the texts have room and a narrow
        // column cannot be put down to the size of the window.
        screen->resize(1600, screen->height()); // a wide screen's room
        // Steps over pairs; testing i + 1 keeps the last read inside the list.
        for (int i = 0; i + 1 < typed.size(); i += 2)
            type(screen.get(), typed[i], typed[i + 1]);
        click(screen.get(), "cmdAjouter");
        // Column widths belong to QTableView and the helper returns the more general view type.
        // The cast gives null for another kind of view, which the next line catches.
        auto* view = qobject_cast<QTableView*>(grid(screen.get()));
        QVERIFY(view);
        // A maximum of 0 means there is nothing to scroll sideways, so all the columns fit in the
        // viewport.
        QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
        // No text cut: each one is narrower than its column.
        const QFontMetrics metrics = view->fontMetrics();
        for (int c = 0; c < view->model()->columnCount(); ++c)
            for (int r = 0; r < view->model()->rowCount(); ++r) {
                // The width is measured with the view's own font, with 4 pixels added for the
                // margins: a text of 100 pixels needs a column of at least 104.
                const QString shown = view->model()->index(r, c).data().toString();
                QVERIFY2(metrics.horizontalAdvance(shown) + 4 <= view->columnWidth(c),
                         qPrintable(
                             QString("%1 in a column of %2").arg(shown).arg(view->columnWidth(c))));
            }
        click(screen.get(), "cmdFermer");
    }

    // A lot stored without an owner is kept, with a warning.
    void lotWithoutOwnerWarned_data()
    {
        QTest::addColumn<bool>("modify");
        QTest::addColumn<int>("owner"); // index in the owner list, -1 for none
        QTest::addColumn<bool>("warned");
        QTest::newRow("added without owner") << false << -1 << true;
        QTest::newRow("added with an owner") << false << 0 << false;
        QTest::newRow("changed to no owner") << true << -1 << true;
        QTest::newRow("changed keeping an owner") << true << 1 << false;
    }
    void lotWithoutOwnerWarned()
    {
        QFETCH(bool, modify);
        QFETCH(int, owner);
        QFETCH(bool, warned);
        TempDataDir dir;
        copyFixture("referential-lots", dir.path());
        ResidencesDialog resid(ctx());
        resid.show();
        if (modify)
            selectRow(&resid, 1); // AB01, owner 12
        else
            type(&resid, "txtCode", "AB03");
        // Runs after the row is picked, because picking AB01 sets the list to its owner. Index -1
        // takes that choice away again.
        child<QComboBox>(&resid, "cboProprietaire")->setCurrentIndex(owner);
        click(&resid, modify ? QStringLiteral("cmdModifier") : QStringLiteral("cmdAjouter"));
        const QString code = modify ? "AB01" : "AB03";
        // Exactly one message or none, so a lot stored with an owner must not produce any text.
        QCOMPARE(shownTexts(), warned ? QStringList{LotWithoutOwnerWarning(code)} : QStringList{});
        if (warned) {
            QCOMPARE(MessageService::shown().first().icon, MessageService::Icon::Exclamation);
            QVERIFY(shownTexts().first().contains(code));
        }
        // The warning does not stop the operation: an add gives 5 rows out of 4, with or without
        // an owner, and a change keeps 4.
        QCOMPARE(grid(&resid)->model()->rowCount(), modify ? 4 : 5);
        click(&resid, "cmdFermer");
        bool kept = false;
        // The owner code is in the last two characters of a lot line. Without an owner they are
        // two spaces, so the comparison gives true and must equal warned; with owner 7 they are "7
        // ", which gives false, as warned does. The line has to match on both code and owner.
        for (const QString& line : ReadLines(RefFile::Lots))
            kept = kept || (line.startsWith(code) && (line.right(2) == "  ") == warned);
        QVERIFY(kept);
    }

    // A key of spaces only is no key, and neither is a tenancy field of spaces:
    // nothing is added or changed. An owner coded "  " would answer the owner
    // lookup of every lot stored without an owner.
    void blankFieldsDoNothing_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("typed"); // field, text, ...
        QTest::newRow("owner code")
            << "propriet" << QStringList{"txtCode", "  ", "txtNom", "Sans, Code"};
        QTest::newRow("lot code") << "resid"
                                  << QStringList{"txtCode", "    ", "txtAdresse", "Nulle part"};
        QTest::newRow("company") << "fprestat"
                                 << QStringList{"txtSociete", "   ", "txtVille", "69003 LYON"};
        QTest::newRow("tenant name") << "locat" << QStringList{"txtNom",  "  ",        "txtEntree",
                                                               "2001/01", "txtSortie", "9999/99"};
        QTest::newRow("tenancy exit") << "locat" << QStringList{"txtNom",  "PETIT",     "txtEntree",
                                                                "2001/01", "txtSortie", "   "};
    }
    void blankFieldsDoNothing()
    {
        QFETCH(QString, form);
        QFETCH(QStringList, typed);
        TempDataDir dir;
        auto screen = openScreen(form, ctx(), dir);
        screen->show();
        // The records held by the dialog are compared, as the file would not tell at which of the
        // two clicks a change was made.
        const QStringList before = screen->records().lines();
        // An empty list would make the comparisons pass for no reason and leave no row to pick.
        QVERIFY(!before.isEmpty());
        // Used twice, because picking a row replaces what was typed with the stored record.
        const auto typeAll = [&] {
            for (int i = 0; i + 1 < typed.size(); i += 2)
                type(screen.get(), typed[i], typed[i + 1]);
        };
        typeAll();
        click(screen.get(), "cmdAjouter");
        QCOMPARE(screen->records().lines(), before);
        // The second half repeats the attempt with "Modifier" on an existing record, which a blank
        // key must not overwrite.
        selectRow(screen.get(), 0);
        typeAll();
        click(screen.get(), "cmdModifier");
        QCOMPARE(screen->records().lines(), before);
        // Blank fields are passed over in silence, unlike text that cannot be stored, which is
        // refused with a message.
        QVERIFY(shownTexts().isEmpty());
        click(screen.get(), "cmdFermer");
    }

    // Typed or pasted text that cannot be stored is refused at its field, naming the
    // character: outside Windows-1252, or a control character that would split the line.
    void unstorableTextRefused_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        // A part of the message expected, which names the offending character. Line feed and
        // carriage return are both called "saut de ligne".
        QTest::addColumn<QString>("named");
        QTest::newRow("owners") << "propriet"
                                << "txtNom" << QString::fromUtf8("Łukasz") << "Ł";
        QTest::newRow("lots") << "resid"
                              << "txtVille" << QString::fromUtf8("Łódź") << "Ł";
        QTest::newRow("providers") << "fprestat"
                                   << "txtAdresse" << QString::fromUtf8("Łąka") << "Ł";
        QTest::newRow("owner name line break")
            << "propriet"
            << "txtNom" << QString::fromUtf8("avant\naprès") << "saut de ligne";
        QTest::newRow("owner town carriage return")
            << "propriet"
            << "txtVille" << QString("69006\rLYON") << "saut de ligne";
        QTest::newRow("lot address tab") << "resid"
                                         << "txtAdresse" << QString("3\true Haute") << "tabulation";
        QTest::newRow("lot code line break") << "resid"
                                             << "txtCode" << QString("A\n1") << "saut de ligne";
        // The NUL is appended separately because a plain string literal ends, for QString, at its
        // first NUL.
        QTest::newRow("company NUL")
            << "fprestat"
            << "txtSociete" << QString("Morel").append(QChar(0)) << "caractère de contrôle";
        QTest::newRow("tenant name line break")
            << "locat"
            << "txtNom" << QString::fromUtf8("DURAND\r\nPaul") << "saut de ligne";
        QTest::newRow("tenancy entry tab") << "locat"
                                           << "txtEntree" << QString("1997\t05") << "tabulation";
    }
    void unstorableTextRefused()
    {
        QFETCH(QString, screen);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, named);
        TempDataDir dir;
        // Needed by the tenancy screen, and set for all the screens alike. No fixture is copied
        // here, so the lists start empty and whatever is stored later can come from this test
        // alone.
        ctx().currentLotLine = QStringLiteral("AB01 5 rue Haute");
        std::unique_ptr<MaintenanceDialog> d;
        QString file;
        if (screen == "propriet") {
            d = std::make_unique<OwnersDialog>(ctx());
            file = RefFile::Owners;
        } else if (screen == "resid") {
            d = std::make_unique<ResidencesDialog>(ctx());
            file = RefFile::Lots;
        } else if (screen == "fprestat") {
            d = std::make_unique<ProvidersDialog>(ctx());
            file = RefFile::Providers;
        } else {
            d = std::make_unique<TenancyDialog>(ctx());
            file = RefFile::Tenancies;
        }
        d->show();
        // Every field holds something storable, then the field under test gets the paste.
        const QList<QLineEdit*> fields = d->findChildren<QLineEdit*>();
        // Filling the other fields keeps a blank one from ending the add silently, and leaves the
        // field under test as the one thing that can be refused.
        for (QLineEdit* other : fields)
            type(d.get(), other->objectName(), "Z9");
        auto* edit = child<QLineEdit>(d.get(), field);
        edit->clear();
        // Goes in by insert(), as a paste would. The comparison that follows makes sure that the
        // field kept the characters as given, so the refusal comes from the button and not from
        // the field filtering its input.
        edit->insert(typed);
        QCOMPARE(edit->text(), typed);
        (fields.first() == edit ? fields.last() : fields.first())->setFocus();
        // The focus was moved to another field just before, so finding it on the edited one
        // afterwards shows that the refusal put it there.
        click(d.get(), "cmdAjouter");
        QCOMPARE(shownTexts().size(), 1);
        QVERIFY2(shownTexts().first().contains(named), qPrintable(shownTexts().first()));
        QCOMPARE(MessageService::shown().first().icon, MessageService::Icon::Critical);
        QCOMPARE(d->focusWidget(), edit);
        QCOMPARE(edit->text(), typed); // kept for correction
        QCOMPARE(d->records().size(), 0);
        click(d.get(), "cmdFermer");
        QVERIFY(!d->isVisible());
        // Closing is allowed with the refused text still in its field, and none of that text
        // reaches the file.
        QCOMPARE(ReadLines(file), QStringList());
    }

    // "Modifier" refuses the same, leaving the record as it was.
    void unstorableTextRefusedOnModify()
    {
        TempDataDir dir;
        copyFixture("referential-owners", dir.path());
        const QByteArray before = readBytes(dir.file(RefFile::Owners));
        OwnersDialog owners(ctx());
        owners.show();
        selectRow(&owners, 0);
        auto* address = child<QLineEdit>(&owners, "txtAdresse");
        // Selecting first makes the insertion replace the stored address instead of adding to it.
        address->selectAll();
        address->insert("4 avenue\r\nFoch");
        click(&owners, "cmdModifier");
        QCOMPARE(shownTexts().size(), 1);
        QVERIFY(shownTexts().first().contains("saut de ligne"));
        QCOMPARE(owners.focusWidget(), address);
        // This is the address as the fixture has it, with a plain space where the typed text has a
        // line break. The byte comparison after closing confirms that the old value was kept.
        QCOMPARE(cell(&owners, 0, 2), QString("4 avenue Foch"));
        click(&owners, "cmdFermer");
        QCOMPARE(readBytes(dir.file(RefFile::Owners)), before);
    }

    // Owners and residences open each other; asking for the one beneath returns to it.
    void ownersAndResidencesReturn()
    {
        TempDataDir dir;
        copyFixture("referential-lots", dir.path());
        OwnersDialog owners(ctx());
        owners.show();
        type(&owners, "txtCode", "3");
        type(&owners, "txtNom", "Moreau, Lucie");
        // Added without closing the screen, so the residences screen can list owner 3 only if the
        // owners are written before it opens.
        click(&owners, "cmdAjouter");
        QStringList ownerList;
        QStringList lotsWritten;
        // The handler notes the owners on offer, adds a lot and then asks for the owners screen,
        // which must close this window and not open another one on top of it.
        auto ran = whenModal("resid", [&](QWidget* resid) {
            for (int i = 0; i < child<QComboBox>(resid, "cboProprietaire")->count(); ++i)
                ownerList.append(child<QComboBox>(resid, "cboProprietaire")->itemText(i).left(2));
            type(resid, "txtCode", "ZZ01");
            type(resid, "txtAdresse", "Nouveau lot");
            click(resid, "cmdAjouter");
            click(resid, "cmdMajProprietaires");
            // Read as soon as the click returns: the lots have to be written by then, although the
            // usual closing button was not used.
            lotsWritten = ReadLines(RefFile::Lots);
        });
        click(&owners, "cmdMajResidences");
        QVERIFY(*ran);
        // PROPRIET.DTA was written before the residences screen read it.
        QCOMPARE(ownerList, QStringList({"12", "3 ", "7 ", "AB"}));
        // The 4 lots of the fixture and the new one, whose code puts it last.
        QCOMPARE(lotsWritten.size(), 5);
        QCOMPARE(lotsWritten.last().left(4), QString("ZZ01"));
        QVERIFY(owners.isVisible());
        // One owners window and no residences window: the first screen came back and no second one
        // was opened over it.
        QCOMPARE(visibleWindows("propriet"), 1);
        QCOMPARE(visibleWindows("resid"), 0);
        click(&owners, "cmdFermer");
        QCOMPARE(ReadLines(RefFile::Owners).size(), 4);
    }

    // The same round trip started from the other side, with a deletion on each screen in place of
    // an addition.
    void residencesAndOwnersReturn()
    {
        TempDataDir dir;
        copyFixture("referential-lots", dir.path());
        ResidencesDialog resid(ctx());
        resid.show();
        selectRow(&resid, 0);
        MessageService::setNextAnswer(QMessageBox::Yes);
        click(&resid, "cmdSupprimer");
        QStringList lotsSeen;
        auto ran = whenModal("propriet", [&](QWidget* owners) {
            // Read while the owners screen is open: 3 lots instead of 4 shows that the deletion
            // was written before that screen appeared.
            lotsSeen = ReadLines(RefFile::Lots);
            selectRow(owners, 2);
            MessageService::setNextAnswer(QMessageBox::Yes);
            click(owners, "cmdSupprimer");
            // Goes back to the residences screen underneath, writing the owners on the way: the
            // file has 2 of its 3 owners afterwards.
            click(owners, "cmdMajResidences");
        });
        click(&resid, "cmdMajProprietaires");
        QVERIFY(*ran);
        QCOMPARE(lotsSeen.size(), 3);
        QVERIFY(resid.isVisible());
        QCOMPARE(visibleWindows("resid"), 1);
        QCOMPARE(ReadLines(RefFile::Owners).size(), 2);
        // The owner list is not refilled.
        QCOMPARE(child<QComboBox>(&resid, "cboProprietaire")->count(), 3);
        click(&resid, "cmdFermer");
    }

    // A file that cannot be written keeps the screen open with the reason,
    // unless the user chooses to close without saving.
    void writeFailureOnClosing_data()
    {
        QTest::addColumn<bool>("giveUp");
        QTest::newRow("retry") << false;
        QTest::newRow("give up") << true;
    }
    void writeFailureOnClosing()
    {
        QFETCH(bool, giveUp);
        TempDataDir dir;
        copyFixture("referential-owners", dir.path());
        OwnersDialog owners(ctx());
        owners.show();
        type(&owners, "txtCode", "3");
        type(&owners, "txtNom", "Moreau, Lucie");
        click(&owners, "cmdAjouter");
        QVERIFY(QFile::remove(dir.file(RefFile::Owners)));
        // A folder with the name of the file makes the write fail on opening, whatever the rights
        // of the user running the test.
        QVERIFY(QDir(dir.path()).mkdir(RefFile::Owners)); // a folder in the way
        // The failure message is also the question whether to close without saving: Yes gives up
        // the changes, No stays on the screen. One message is expected in both cases.
        MessageService::setNextAnswer(giveUp ? QMessageBox::Yes : QMessageBox::No);
        click(&owners, "cmdFermer");
        QCOMPARE(MessageService::shown().size(), 1);
        QCOMPARE(MessageService::shown().first().icon, MessageService::Icon::Critical);
        QVERIFY(MessageService::shown().first().text.contains(RefFile::Owners));
        QCOMPARE(owners.isVisible(), !giveUp);
        if (giveUp)
            return;
        // With the folder gone, a second try has to succeed, and the list in memory still includes
        // the owner added before the failure: 3 and 1 make 4.
        QVERIFY(QDir(dir.path()).rmdir(RefFile::Owners));
        click(&owners, "cmdFermer");
        QVERIFY(!owners.isVisible());
        QCOMPARE(ReadLines(RefFile::Owners).size(), 4);
    }

    // Leaving for the other screen writes the owners first. When that fails, the message is shown,
    // the residences screen does not open and the owners screen stays.
    void writeFailureBeforeOpeningResidences()
    {
        TempDataDir dir;
        copyFixture("referential-owners", dir.path());
        OwnersDialog owners(ctx());
        owners.show();
        QVERIFY(QFile::remove(dir.file(RefFile::Owners)));
        QVERIFY(QDir(dir.path()).mkdir(RefFile::Owners));
        click(&owners, "cmdMajResidences"); // would block in a second window if it opened
        QCOMPARE(MessageService::shown().size(), 1);
        QCOMPARE(MessageService::shown().first().icon, MessageService::Icon::Critical);
        QVERIFY(owners.isVisible());
        QVERIFY(QDir(dir.path()).rmdir(RefFile::Owners));
    }

    // The disk fills up while the screen is open: the message names the file
    // and says why, and the file keeps its owners.
    void diskFullOnClosing()
    {
        // Behaves like the system call on a full disk: it returns -1 and leaves the reason in
        // errno. The rest of the file handling is inherited unchanged, so the failure comes when
        // data is written and not when the file is opened.
        struct FullDisk : FileDevice
        {
            qint64 write(int, const char*, qint64) override
            {
                // The message is expected to say why the write failed, so the reason has to be set
                // before returning.
                errno = ENOSPC;
                return -1;
            }
        } full;
        TempDataDir dir;
        copyFixture("referential-owners", dir.path());
        const QByteArray before = readBytes(dir.file(RefFile::Owners));
        OwnersDialog owners(ctx());
        owners.show();
        type(&owners, "txtCode", "3");
        type(&owners, "txtNom", "Moreau, Lucie");
        click(&owners, "cmdAjouter");
        // Answers No to closing without saving, so that the screen stays and the write can be
        // tried again.
        MessageService::setNextAnswer(QMessageBox::No);
        {
            // The failing device is in place for this one click. At the end of the block the
            // normal one is back, which the second try below depends on.
            ScopedFileDevice failing(full);
            click(&owners, "cmdFermer");
        }
        QCOMPARE(MessageService::shown().size(), 1);
        const QString text = MessageService::shown().first().text;
        QVERIFY2(text.contains(RefFile::Owners) && text.contains("disque plein"), qPrintable(text));
        QVERIFY(owners.isVisible());
        // The failed write has not touched the file on disk: it still has its 3 owners, byte for
        // byte, and is neither cut short nor emptied.
        QCOMPARE(readBytes(dir.file(RefFile::Owners)), before);
        // Nothing has to be typed again: the 4 owners are still in the dialog and go to the file
        // this time.
        click(&owners, "cmdFermer");
        QVERIFY(!owners.isVisible());
        QCOMPARE(ReadLines(RefFile::Owners).size(), 4);
    }
};

// Supplies the program's entry point for this class. The .moc file is included after it because a
// Q_OBJECT class defined in a .cpp file needs its generated code in the same translation unit.
PV_TEST_MAIN(TestMaintenanceScreens)
#include "tst_maintenancescreens.moc"
