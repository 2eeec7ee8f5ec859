/*
 * Opens the program's windows on a year of sample entries and checks what a user would meet: the
 * room they take on the screen, access keys, spelling, the help on F1, column widths, month boxes,
 * proposed years and remembered sizes. Most tests call useData first, which builds the databases
 * once and sets the selection and the clock again each time, then get their window from
 * windowNamed by its object name. That order matters, since the windows take their data, selection
 * and date from the shared context. The helpers that look for faults return lists of texts, so a
 * failed check can say which button, label or heading is at fault.
 */
#include "../../entries/EntryTestData.h"
#include "WindowTestSupport.h"

#include "app/ui/AboutDialog.h"
#include "app/ui/AccountsBar.h"
#include "app/ui/Commands.h"
#include "app/ui/FiscalBar.h"
#include "app/ui/HelpWindow.h"
#include "app/ui/MainWindow.h"
#include "app/ui/ParameterDialog.h"
#include "bank/ui/BankImportWindow.h"
#include "bank/ui/CsvMappingDialog.h"
#include "base/ui/WindowFit.h"
#include "browse/ui/EntryGridDialog.h"
#include "browse/ui/OperationSelectionDialog.h"
#include "browse/ui/PeriodSelectionDialog.h"
#include "browse/ui/ReportProgressWindow.h"
#include "dashboard/ui/DashboardWindow.h"
#include "entries/ui/ChargeEntryDialog.h"
#include "entries/ui/ChargesPrintDialog.h"
#include "entries/ui/ExpenseEntryDialog.h"
#include "entries/ui/ExpensesPrintDialog.h"
#include "entries/ui/MiscEntryDialog.h"
#include "mail/ui/MailJournalDialog.h"
#include "mail/ui/MailSettingsDialog.h"
#include "owners/ui/OwnerStatementDialog.h"
#include "receipts/TenantFileStore.h"
#include "receipts/ui/ArrearsDialog.h"
#include "receipts/ui/CalendarDialog.h"
#include "receipts/ui/MonthlyGenerationDialog.h"
#include "receipts/ui/QuittancesPrintDialog.h"
#include "receipts/ui/ReceiptEntryDialog.h"
#include "receipts/ui/ReceiptsPrintDialog.h"
#include "receipts/ui/ReminderDialog.h"
#include "receipts/ui/RentHistoryDialog.h"
#include "receipts/ui/TenantAccountDialog.h"
#include "receipts/ui/TenantAccountsPrintDialog.h"
#include "receipts/ui/TenantFileDialog.h"
#include "referential/ui/ExplorerDialog.h"
#include "referential/ui/LabelListsDialog.h"
#include "referential/ui/OwnersDialog.h"
#include "referential/ui/ProvidersDialog.h"
#include "referential/ui/ResidencesDialog.h"
#include "referential/ui/SpecialRateDialog.h"
#include "referential/ui/TenancyDialog.h"
#include "regularisation/ui/RegularisationWindow.h"
#include "revision/RevisionStore.h"
#include "revision/ui/IndexDialog.h"
#include "revision/ui/RevisionDialog.h"
#include "revision/ui/RevisionWindows.h"
#include "store/EntryDatabases.h"
#include "store/ManagementDatabase.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"
#include "tax/ui/Form2044Dialog.h"
#include "tax/ui/LeaseDutyDialog.h"
#include "tax/ui/PropertyIncomeDialog.h"
#include "tax/ui/ReturnInputsDialog.h"
#include "tax/ui/RubricFileNoticeDialog.h"
#include "tools/ui/ArchivingDialog.h"
#include "tools/ui/BackupDialog.h"
#include "tools/ui/CalculatorDialog.h"
#include "tools/ui/LetterheadDialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>

#include <memory>

using namespace pv;

namespace {

// DURAND's file with every box at its longest use and a deposit kept past
// its date: the tenant's file says the most it can, the arrears list shows
// its deposits.
void keepALateDeposit()
{
    // The management database is checked, and so made ready, before it is opened. A QVERIFY that
    // fails here leaves only this function: the test is marked as failed, but windowNamed goes on
    // and builds its window.
    QVERIFY(CheckManagementDatabase(QDateTime(QDate(1997, 5, 15), QTime(10, 30, 0))).ok());
    auto db = OpenManagementDatabase(nullptr);
    QVERIFY(db);
    TenantFile f;
    // The same lot and tenant as the entries of fillYear, so the file belongs to a tenant who has
    // rent and payments. The name is given without the padding the journal rows carry.
    f.tenancy = TenancyKey::of(u"A101", u"DURAND Paul");
    f.forwardingAddress = {"114 avenue du Maréchal de Saxe", "Escalier B 4e étage porte droite",
                           "69003 Lyon 3e Arrondissement"};
    f.guarantorName = "MONTMORENCY-LAVAL Jean-Baptiste";
    // The keys came back on 10 February 1997 and the clock of the tests stands at 15 May, a little
    // over three months later, which is what makes the deposit late. Of the 1300 held, 100 is
    // kept, with a reason long enough to fill its box.
    f.deposit.amount = *Money::fromDouble(1300);
    f.deposit.keysReturned = QDate(1997, 2, 10);
    f.deposit.kept = *Money::fromDouble(100);
    f.deposit.keptReason = "Remise en peinture de la chambre et du séjour";
    QCOMPARE(SaveTenantFile(*db, f, QDateTime(QDate(1997, 5, 15), QTime(10, 30, 0))).status,
             RowOutcome::Status::Saved);
}

// Builds the window whose object name is `form` and hands it to the caller, not yet shown. Some
// windows need the context changed first, and that is done here so that tests can ask for any of
// them in the same way. useData must have run before, for the files and databases the windows
// read.
std::unique_ptr<QWidget> windowNamed(const QString& form, AppContext& ctx)
{
    // The selection is changed before the dialog is built, because useData leaves it on the
    // receipts. Without this an expense grid would open while the context still spoke of receipts.
    auto grid = [&ctx](EntryKind kind) {
        ctx.selection = OperationSelection::of(kind, ArchiveMode::Live);
        return std::make_unique<EntryGridDialog>(ctx, kind, ProgramGridWindows(kind));
    };
    // Only switches the selection; the caller then builds its own dialog. The receipt entry window
    // does without it, since useData has already selected the receipts.
    auto entry = [&ctx](EntryKind kind) {
        ctx.selection = OperationSelection::of(kind, ArchiveMode::Live);
    };
    if (form == "princ")
        return std::make_unique<MainWindow>();
    if (form == "selec")
        return std::make_unique<OperationSelectionDialog>(ctx);
    if (form == "Affselect")
        return std::make_unique<PeriodSelectionDialog>(ctx);
    if (form == "nouvrecette")
        return std::make_unique<ReceiptEntryDialog>(ctx);
    if (form == "nouvdepense") {
        entry(EntryKind::Expenses);
        return std::make_unique<ExpenseEntryDialog>(ctx);
    }
    if (form == "nouvcharges") {
        entry(EntryKind::Charges);
        return std::make_unique<ChargeEntryDialog>(ctx);
    }
    if (form == "nouvdivers") {
        entry(EntryKind::Miscellaneous);
        return std::make_unique<MiscEntryDialog>(ctx);
    }
    if (form == "snaprecette")
        return grid(EntryKind::Receipts);
    if (form == "snapdepense")
        return grid(EntryKind::Expenses);
    if (form == "snapcharge")
        return grid(EntryKind::Charges);
    if (form == "snapdivers")
        return grid(EntryKind::Miscellaneous);
    if (form == "crxrecette")
        return std::make_unique<ReceiptsPrintDialog>(ctx);
    if (form == "crxdepense")
        return std::make_unique<ExpensesPrintDialog>(ctx);
    if (form == "crxcharge")
        return std::make_unique<ChargesPrintDialog>(ctx);
    if (form == "editquit")
        return std::make_unique<QuittancesPrintDialog>(ctx);
    if (form == "editroug")
        return std::make_unique<TenantAccountsPrintDialog>(ctx);
    if (form == "Soldes")
        return std::make_unique<TenantAccountDialog>(ctx);
    if (form == "appels")
        return std::make_unique<RentHistoryDialog>(ctx);
    if (form == "Appeledit")
        return std::make_unique<MonthlyGenerationDialog>(ctx, GenerationKind::Forecasts);
    if (form == "genrecet")
        return std::make_unique<MonthlyGenerationDialog>(ctx, GenerationKind::Receipts);
    // Two tasks are put in the slots so that the calendar opens with something due, forecasts and
    // receipts both, and is measured with that content rather than empty.
    if (form == "confeche") {
        PendingTaskSlots tasks;
        tasks[0] = kForecastsDueTask;
        tasks[1] = kReceiptsDueTask;
        return std::make_unique<CalendarDialog>(ctx, tasks);
    }
    if (form == "menucpte")
        return std::make_unique<AccountsBar>(ctx);
    if (form == "Menufisc")
        return std::make_unique<FiscalBar>(ctx);
    if (form == "declarat")
        return std::make_unique<PropertyIncomeDialog>(ctx);
    if (form == "dbta")
        return std::make_unique<LeaseDutyDialog>(ctx);
    if (form == "avertfoncier")
        return std::make_unique<RubricFileNoticeDialog>(ctx);
    if (form == "propriet")
        return std::make_unique<OwnersDialog>(ctx);
    if (form == "FHono")
        return std::make_unique<SpecialRateDialog>(ctx);
    if (form == "resid")
        return std::make_unique<ResidencesDialog>(ctx);
    if (form == "locat") {
        HandScreenWindows(ctx); // its tenant's file button enabled, as in the program
        return std::make_unique<TenancyDialog>(ctx);
    }
    if (form == "fprestat")
        return std::make_unique<ProvidersDialog>(ctx);
    if (form == "Param")
        return std::make_unique<ParameterDialog>(ctx);
    if (form == "About")
        return std::make_unique<AboutDialog>(ctx, CurrentSystemDescription());
    if (form == "Calculatrice")
        return std::make_unique<CalculatorDialog>(ctx);
    if (form == "sauvegarde")
        return std::make_unique<BackupDialog>(ctx);
    if (form == "Archiv")
        return std::make_unique<ArchivingDialog>(ctx, ArchivingDialog::Review());
    if (form == "ftree")
        return std::make_unique<ExplorerDialog>(ctx, ProgramExplorerWindows());
    if (form == "HelpWindow")
        return std::make_unique<HelpWindow>();
    if (form == "regulchg")
        return std::make_unique<RegularisationWindow>(ctx);
    if (form == "tableaudebord")
        return std::make_unique<DashboardWindow>(ctx);
    if (form == "importbanque")
        return std::make_unique<BankImportWindow>(ctx);
    if (form == "formatcsv")
        return std::make_unique<CsvMappingDialog>(ctx,
                                                  pvtest::fixturePath("bank/semicolon-comma.csv"));
    // value(0) takes the first lot and gives an empty string if the file has no lines, where an
    // index would be out of range.
    if (form == "decl2044")
        return std::make_unique<Form2044Dialog>(ctx, 2024, ReadLines(RefFile::Lots).value(0));
    // The first two characters of an owner's line are the code, two characters long like the "09"
    // added by fillYear. The list of properties is left empty.
    if (form == "donnees2044")
        return std::make_unique<ReturnInputsDialog>(
            ctx, ReadLines(RefFile::Owners).value(0).left(2), 2024, QList<ReturnProperty>());
    if (form == "impression")
        return std::make_unique<ReportProgressWindow>("COMPTE.RPT");
    if (form == "impayes") {
        // The file with the late deposit is saved before the dialog is built, so that it is there
        // to be read when the window opens.
        keepALateDeposit();
        return std::make_unique<ArrearsDialog>(ctx);
    }
    if (form == "relevegestion")
        return std::make_unique<OwnerStatementDialog>(ctx);
    if (form == "reglagescourriel")
        return std::make_unique<MailSettingsDialog>(ctx);
    if (form == "journalcourriels")
        return std::make_unique<MailJournalDialog>(ctx);
    if (form == "fichelocataire") {
        keepALateDeposit();
        return std::make_unique<TenantFileDialog>(ctx);
    }
    if (form == "entete")
        return std::make_unique<LetterheadDialog>(ctx);
    if (form == "relance") {
        // The arrears line is made by hand instead of being worked out from the entries: fillYear
        // pays each forecast in full, so its data would leave this tenant little to be reminded
        // of. The same line is given twice, so that the window opens on a list of more than one.
        ArrearsLine line;
        line.tenancy = TenancyKey::of(u"A101", u"DURAND Paul");
        line.owed = 123456;
        line.oldestUnpaid = Period::of(1997, 2);
        line.proposedLevel = kFormalNotice;
        return std::make_unique<ReminderDialog>(ctx, QList<ArrearsLine>{line, line});
    }
    if (form == "revision")
        return std::make_unique<RevisionDialog>(ctx);
    if (form == "indices")
        return std::make_unique<IndexDialog>(ctx);
    // Serves the label lists, "libelupdt", but also any name without a branch above. A misspelt
    // form name therefore does not fail here; windowSuitsScreenAndKeyboard finds it by comparing
    // the object name with the one asked for.
    return std::make_unique<LabelListsDialog>(ctx);
}

// A year of a landlord's entries on lot A101, so that grids show rows of
// real widths: a forecast and a payment a month, an expense, a charge.
void fillYear(const etest::EntryData& data)
{
    // The name is padded as the journal rows hold it. The tests build explorerTenant with the same
    // call, so that the account and history windows look for the name in the form it has here.
    const QString tenant = etest::padded("DURAND Paul");
    for (int month = 1; month <= 12; ++month) {
        // Lot, year and month are common to the five rows stored for the month. Each row starts as
        // a copy of this map, so none can fall under another period.
        const QVariantMap period{{"code", "A101"}, {"annee", 1997}, {"mois", month}};
        QVariantMap due = period;
        due.insert({{"nomlocat", tenant},
                    {"type1", "A"},
                    {"type2", "L"},
                    {"appel", 650.0},
                    {"encaissement", 0.0},
                    {"pointage", 0},
                    {"libelle", QStringLiteral("appel loyer %1/1997 DURAND Paul").arg(month)}});
        data.store("RECETTES.MDB", "journal", due);
        // The payment starts as a copy of the forecast, and the insert below replaces the values
        // of keys already there: type1 goes from "A" to "P" and the 650 moves from "appel" to
        // "encaissement". Tenant, type2 and "pointage" stay as they were.
        QVariantMap paid = due;
        paid.insert({{"type1", "P"},
                     {"appel", 0.0},
                     {"encaissement", 650.0},
                     {"libelle", QStringLiteral("paiement loyer %1/1997").arg(month)}});
        data.store("RECETTES.MDB", "journal", paid);
        QVariantMap expense = period;
        // The amounts grow with the month to try several widths: 12345.50 in January, 148146.00 in
        // December, with a tax of 2469.10 rising to 29629.20. "deductible" is true in even months,
        // so both states appear in the grid.
        expense.insert({{"comment", "Remplacement du chauffe-eau de"},
                        {"comment2", " la salle de bains"},
                        {"paiement", QString::fromUtf8("Chèque bancaire")},
                        {"reference", "F1997-0042"},
                        {"factnum", "2024-000123"},
                        {"montant", 12345.5 * month},
                        {"tva", 2469.1 * month},
                        {"datefact", "12/03/1997"},
                        {"deductible", month % 2 == 0},
                        {"pnom", "Plomberie Dupont"},
                        {"padr1", "4 rue des Tanneurs"},
                        {"pville", "69003 Lyon"},
                        {"adr1", "3 place Bellecour"},
                        {"ville", "69002 Lyon"}});
        data.store("DEPENSES.MDB", "depenses", expense);
        QVariantMap receipt = period;
        // The figures agree with one another: on a rent of 650, 16.25 is 2.5 %, the fee of 45.50
        // is 7 %, and 9.10 is 20 % of that fee.
        receipt.insert({{"loyer", 650.0},
                        {"droit_bail", 16.25},
                        {"prov_charges", 80.0},
                        {"divers", 0.0},
                        {"honoraires", 45.5},
                        {"tva", 9.1},
                        {"comment", "Virement du 5"},
                        {"adr1", "3 place Bellecour"},
                        {"ville", "69002 Lyon"},
                        {"occupant", tenant}});
        data.store("RECETTES.MDB", "recettes", receipt);
        QVariantMap charge = period;
        charge.insert({{"libelle", "Entretien des parties communes"},
                       {"montant", 84.3},
                       {"comment", "Syndic"},
                       {"occupant", tenant}});
        data.store("CHARGES.MDB", "charges", charge);
    }
    // An owner and a lot whose every field is as long as it may be.
    QStringList owners = ReadLines(RefFile::Owners);
    // The name has 30 characters, which is why it stops at "Jean-Baptist". The record goes after
    // the existing ones, because tests take the first line of the file as their ordinary owner.
    owners << OwnerRecord{"09", "MONTMORENCY-LAVAL Jean-Baptist", "27 boulevard des Belges Ouest",
                          "Résidence Les Terrasses Bât C", "69006 Lyon 6e Arrondissement"}
                  .toLine();
    QVERIFY(WriteLines(RefFile::Owners, owners));
    QStringList lots = ReadLines(RefFile::Lots);
    // The last field is the owner's code and must stay the same as the "09" given to the owner
    // above: it is what ties this lot to that long name.
    lots << LotRecord{"D401", "114 avenue du Maréchal de Saxe", "Escalier B 4e étage porte droite",
                      "69003 Lyon 3e Arrondissement", "09"}
                .toLine();
    QVERIFY(WriteLines(RefFile::Lots, lots));
}

// Visible columns of a grid whose heading does not show whole, in the grid
// as it is scrolled now.
QStringList headingsCut(QTableView* view)
{
    // Compares each column's width with what its header section asks for, margins included: a
    // column of 80 pixels whose heading needs 95 is reported. Hidden columns are passed over,
    // since nobody sees their heading.
    QStringList cut;
    const QHeaderView* header = view->horizontalHeader();
    for (int c = 0; c < view->model()->columnCount(); ++c) {
        if (view->isColumnHidden(c))
            continue;
        const QString heading = view->model()->headerData(c, Qt::Horizontal).toString();
        if (view->columnWidth(c) < header->sectionSizeHint(c))
            cut << heading;
    }
    return cut;
}

// Whether column `c` shows whole without scrolling the grid.
bool inView(QTableView* view, int c)
{
    // The position is counted from the left edge of the visible part, so it is negative for a
    // column scrolled off to the left. The right edge counts as well: in a viewport 600 wide, a
    // column starting at 500 and 120 wide ends at 620 and is not in view.
    const QHeaderView* header = view->horizontalHeader();
    return header->sectionViewportPosition(c) >= 0 &&
           header->sectionViewportPosition(c) + view->columnWidth(c) <= view->viewport()->width();
}

// Labels that show an access key but lead nowhere.
QStringList deadAccessKeys(QWidget* window)
{
    // Looks for a single "&" followed by another character. "&Nom" matches, while "Nom && prénom"
    // does not, because a doubled "&" is how Qt shows the sign itself.
    static const QRegularExpression key(QStringLiteral("(^|[^&])&[^&]"));
    QStringList dead;
    // The access key of a label moves the focus to its buddy, so one without a buddy does nothing
    // when pressed. Labels set to rich text are left out, as an "&" there can begin an entity.
    for (const QLabel* l : window->findChildren<QLabel*>())
        if (l->textFormat() != Qt::RichText && key.match(l->text()).hasMatch() && !l->buddy())
            dead << l->text();
    return dead;
}

// Texts of the window (title, labels, buttons, frames, tabs, menus, grid
// headings) that hold a misspelling the audit found.
QStringList misspelt(QWidget* window)
{
    // The search tells capitals and accents apart, hence several spellings of one word.
    // "selectionn" is only the start of a word and catches all its endings, yet it does not match
    // the correct "sélectionn".
    static const QStringList wrong{"Paramètrage",  "paramètrage",
                                   "Paramètrer",   "élèment",
                                   "Elèment",      "réglement",
                                   "Annee",        "Réél",
                                   "réél",         "avererait",
                                   "Propriètaire", "additionel",
                                   "selectionn",   "dans la colonne dans la colonne"};
    QStringList texts{window->windowTitle()};
    for (const QLabel* l : window->findChildren<QLabel*>())
        texts << l->text();
    for (const QAbstractButton* b : window->findChildren<QAbstractButton*>())
        texts << b->text() << b->toolTip();
    for (const QGroupBox* g : window->findChildren<QGroupBox*>())
        texts << g->title();
    for (const QAction* a : window->findChildren<QAction*>())
        texts << a->text() << a->toolTip();
    for (const QTabWidget* t : window->findChildren<QTabWidget*>())
        for (int i = 0; i < t->count(); ++i)
            texts << t->tabText(i);
    // A table view may have no model yet, so the loop tests for one before asking it for its
    // columns.
    for (const QTableView* v : window->findChildren<QTableView*>())
        for (int c = 0; v->model() && c < v->model()->columnCount(); ++c)
            texts << v->model()->headerData(c, Qt::Horizontal).toString();
    // A sentence split between a box and the label under it reads as one.
    const QString all = texts.join(u' ');
    QStringList found;
    for (const QString& w : wrong)
        if (all.contains(w))
            found << w;
    return found;
}

// Room for a title bar above a window and thin borders around it.
constexpr QMargins kTitleBar(2, 28, 2, 2);

// Writes a rectangle for the failure messages, size first and then position, such as "704x450 at
// 48,32".
QString rect(const QRect& r)
{
    return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// Push buttons of the window that lie, wholly or partly, outside it.
QStringList buttonsCutOff(QWidget* window)
{
    QStringList cut;
    // The window's own rectangle, starting at 0,0. Buttons can sit deep inside frames and tabs, so
    // their corner is translated to the same origin before the two are compared.
    const QRect inside(QPoint(0, 0), window->size());
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        // isVisibleTo() asks whether the button would show along with the window, so buttons on a
        // tab that is not in front are passed over. The cast leaves out check boxes, radio buttons
        // and tool buttons.
        if (!b->isVisibleTo(window) || !qobject_cast<QPushButton*>(b))
            continue;
        const QRect at(b->mapTo(window, QPoint(0, 0)), b->size());
        // contains() wants the whole button: one that sticks out by a single pixel is reported.
        if (!inside.contains(at))
            cut << b->text();
    }
    return cut;
}

} // namespace

// Every window of the program as a user meets it on the screen the test runs
// on (ctest runs it on an 800x600 screen, on 1024x768, and at display scale
// 1.5 on 1280x800) and with a keyboard.
class TestScreens : public pvtest::WindowTestCase
{
    Q_OBJECT

private slots:
    void windowSuitsScreenAndKeyboard_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("chapter"); // empty: F1 shows the window itself
        // A window of grids fits by giving up rows and columns, never by scrolling.
        QTest::addColumn<bool>("gridsShrink");
        // One entry a window: the name of the row, the object name passed to windowNamed, the help
        // page expected on F1, and whether its grids must shrink. A new window needs an entry here
        // and a branch in windowNamed; "libelupdt" alone has no branch and relies on the last
        // return there.
        const struct
        {
            const char* row;
            const char* form;
            const char* chapter;
            bool gridsShrink;
        } rows[] = {
            {"main window", "princ", "fenetre.html", false},
            {"operation selection", "selec", "selection.html", false},
            {"period selection", "Affselect", "selection.html", false},
            {"receipt entry", "nouvrecette", "saisie-recettes.html", false},
            {"expense entry", "nouvdepense", "depenses.html", false},
            {"charge entry", "nouvcharges", "charges.html", false},
            {"miscellaneous entry", "nouvdivers", "elementsdivers.html", false},
            {"receipt grid", "snaprecette", "grilles.html", true},
            {"expense grid", "snapdepense", "grilles.html", true},
            {"charge grid", "snapcharge", "grilles.html", true},
            {"miscellaneous grid", "snapdivers", "grilles.html", true},
            {"receipts printing", "crxrecette", "editions.html", false},
            {"expenses printing", "crxdepense", "editions.html", false},
            {"charges printing", "crxcharge", "editions.html", false},
            {"quittances printing", "editquit", "editions.html", false},
            {"accounts printing", "editroug", "editions.html", false},
            {"tenant account", "Soldes", "comptes.html", true},
            {"rent history", "appels", "historique.html", true},
            {"forecast generation", "Appeledit", "previsions.html", false},
            {"receipt generation", "genrecet", "recettesauto.html", false},
            {"calendar", "confeche", "echeancier.html", false},
            {"accounts bar", "menucpte", "barrecomptes.html", false},
            {"fiscal bar", "Menufisc", "declarations.html", false},
            {"property-income declaration", "declarat", "declarations.html", false},
            {"lease duty declaration", "dbta", "declarations.html", false},
            {"declaration parameters", "avertfoncier", "declarations.html", false},
            {"owners", "propriet", "proprietaires.html", true},
            {"special rate", "FHono", "proprietaires.html", false},
            {"residences", "resid", "residences.html", true},
            {"tenancies", "locat", "residences.html", true},
            {"providers", "fprestat", "prestataires.html", true},
            {"label lists", "libelupdt", "libelles.html", false},
            {"parameters", "Param", "parametres.html", false},
            {"about box", "About", "apropos.html", false},
            {"calculator", "Calculatrice", "calculatrice.html", false},
            {"backup and restore", "sauvegarde", "sauvegarde.html", false},
            {"archiving", "Archiv", "archivage.html", false},
            {"explorer", "ftree", "explorateur.html", true},
            {"help", "HelpWindow", "", false},
            {"charge regularisation", "regulchg", "regularisation.html", false},
            {"bank import", "importbanque", "importbanque.html", true},
            {"CSV layout", "formatcsv", "importbanque.html", false},
            {"form 2044", "decl2044", "formulaire2044.html", false},
            {"form 2044 inputs", "donnees2044", "formulaire2044.html", false},
            {"report in progress", "impression", "impressions.html", false},
            {"arrears", "impayes", "impayes.html", true},
            {"reminder letters", "relance", "impayes.html", false},
            {"tenant's file", "fichelocataire", "fichelocataire.html", false},
            {"letterhead", "entete", "entete.html", false},
            {"dashboard", "tableaudebord", "tableaudebord.html", true},
            {"rent revision", "revision", "revisions.html", true},
            {"rent index", "indices", "revisions.html", true},
            {"owner's statement", "relevegestion", "relevegestion.html", true},
            {"mail settings", "reglagescourriel", "courriels.html", false},
            {"mail journal", "journalcourriels", "courriels.html", true},
        };
        for (const auto& r : rows)
            QTest::newRow(r.row) << QString::fromLatin1(r.form) << QString::fromLatin1(r.chapter)
                                 << r.gridsShrink;
    }
    void windowSuitsScreenAndKeyboard()
    {
        QFETCH(QString, form);
        QFETCH(QString, chapter);
        QFETCH(bool, gridsShrink);
        useData();
        // These context fields are filled before the window is built. They stand for what the user
        // would have chosen earlier in the program, a lot, an owner and a tenant, since some
        // windows open on such a choice. useData comes first because the owner is read from the
        // file it writes.
        ctx().currentLotLine = QStringLiteral("A101 3 place Bellecour");
        ctx().rateOwnerLine = ReadLines(RefFile::Owners).value(0);
        // The account and history windows open on a tenant, their grids shown.
        ctx().explorerTenant = QStringLiteral("A101 ") + etest::padded("DURAND Paul");
        // The tenancy screen with the revision terms, as the program shows it.
        ctx().tenancyPanel = &MakeRevisionTermsPanel;
        // Both are put in place before the window exists: the first is what makes F1 answer
        // further down, the second what adapts windows to the screen, which the size checks depend
        // on.
        InstallHelpKey();
        InstallWindowFit();
        std::unique_ptr<QWidget> window = windowNamed(form, ctx());
        // Makes sure that windowNamed gave the window asked for. Without this, a form name with no
        // branch would quietly run all the checks on the label lists.
        QCOMPARE(window->objectName(), form);
        QVERIFY(pvtest::activate(window.get()));
        // For a look at each window as a user sees it (not a check).
        if (const QString shots = qEnvironmentVariable("PV_SCREEN_SHOTS"); !shots.isEmpty())
            window->grab().save(QDir(shots).filePath(form + QStringLiteral(".png")));

        // The available area leaves out what the desktop keeps for itself, such as a taskbar, so
        // windows are held to less than the full screen where there is one.
        const QRect area = window->screen()->availableGeometry();
        // A maximised window always matches its screen, so its actual size would prove nothing.
        // The smallest size it asks for is measured instead, with room for the frame.
        if (form == "princ") {
            // It opens maximised: what it needs must fit the screen.
            const QSize needed = window->minimumSizeHint().grownBy(kTitleBar);
            QVERIFY2(needed.width() <= area.width() && needed.height() <= area.height(),
                     qPrintable(QString("%1x%2").arg(needed.width()).arg(needed.height())));
        } else {
            // geometry() does not count the frame, so the margins stand in for it: a window of
            // 700x420 at 50,60 becomes 704x450 at 48,32. A window touching the top of the screen
            // would fail, its title bar being out of reach.
            const QRect outer = window->geometry().marginsAdded(kTitleBar);
            QVERIFY2(area.contains(outer),
                     qPrintable(rect(outer) + QStringLiteral(" is not inside ") + rect(area)));
            const QString fault = pvtest::screenFault(window.get());
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
            const QStringList over = pvtest::overlappingWidgets(window.get());
            QVERIFY2(over.isEmpty(), qPrintable(over.join(" | ")));
            // A scroll area of this name in the window means that its content did not fit and is
            // scrolled. Windows marked gridsShrink must not have one, since their grids can give
            // up rows and columns instead.
            const bool scrolls = window->findChild<QScrollArea*>(QStringLiteral("pvDefilement"));
            if (gridsShrink)
                QVERIFY2(!scrolls, "the window scrolls instead of shrinking its grids");
            // In a window that scrolls, a button may lie outside the visible part and still be
            // reached, so buttons are only required to be inside when there is no scrolling.
            if (!scrolls) {
                const QStringList cut = buttonsCutOff(window.get());
                QVERIFY2(cut.isEmpty(), qPrintable(cut.join(" / ")));
            }
        }
        // Maps each access key to the texts that use it. Two texts under one letter would make the
        // key ambiguous, so each list must hold exactly one; the message names the texts that
        // clash.
        const QMap<QChar, QStringList> keys = pvtest::accessKeys(window.get());
        for (auto it = keys.cbegin(); it != keys.cend(); ++it)
            QVERIFY2(it.value().size() == 1, qPrintable(it.value().join(" / ")));
        const QStringList dead = deadAccessKeys(window.get());
        QVERIFY2(dead.isEmpty(), qPrintable(dead.join(" / ")));
        const QStringList wrong = misspelt(window.get());
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(" / ")));
        // Only the help window has no chapter. The checks below press F1 to open a help window and
        // would have no meaning on it.
        if (chapter.isEmpty())
            return;

        // F1 opens the chapter of the window, beside it.
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        // The key goes to the widget that has the focus, as it would from a keyboard, or to the
        // window if none has it. The widget is noted beforehand because the help window may take
        // the focus, and the second F1 must come from the same place.
        QTest::keyClick(focus, Qt::Key_F1);
        // Only direct children are searched: the help window has to belong to the window it
        // explains. The same search further down counts them, to show that a second F1 did not
        // open another.
        auto* help = window->findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(help);
        QVERIFY(help->isVisible());
        QCOMPARE(help->page(), chapter);
        // A page name can be right while the page is missing, so the text itself is searched for
        // the word that announces a missing page.
        QVERIFY(!help->text().contains("introuvable"));
        // Pressed again, the same help window shows it.
        QTest::keyClick(focus, Qt::Key_F1);
        QCOMPARE(window->findChildren<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly).size(),
                 1);
        help->close();
    }

    // The guide opened over a modal window can be used while that one stays open.
    void helpUsableOverAModalWindow()
    {
        pvtest::TempDataDir dir;
        pvtest::copyFixture("receipts", dir.path());
        InstallHelpKey();
        OwnersDialog owners(ctx());
        // Filled by the handler and read after the dialog has closed. If no help window appears it
        // stays empty, and the last comparison fails.
        QString shownAfterClick;
        // Set up before exec(), which runs its own event loop and returns only when the dialog
        // closes. Everything that happens while the dialog is open therefore has to be done in
        // this handler.
        auto ran = pvtest::whenModal("propriet", [&](QWidget* dlg) {
            QTest::keyClick(dlg->findChild<QWidget*>("txtCode"), Qt::Key_F1);
            auto* help = dlg->findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
            if (help) {
                // The click is sent only once the help window is really on screen. A modal dialog
                // blocks the other windows of the program but not its own children, and the help
                // window is looked up as a child of the dialog for that reason.
                QVERIFY(QTest::qWaitForWindowExposed(help));
                QTest::mouseClick(help->findChild<QPushButton*>("helpContents"), Qt::LeftButton);
                shownAfterClick = help->page();
            }
            // Outside the test on `help`, so that the dialog is closed even when no help window
            // came up; otherwise exec() would go on waiting.
            pvtest::clickButton(dlg, "cmdFermer");
        });
        owners.exec();
        QVERIFY(*ran);
        QCOMPARE(shownAfterClick, QString("PV.HLP"));
    }

    // The grids use the window's width: headings whole, the amounts of the
    // entries in view without scrolling on a screen as wide as a laptop's at
    // scale 1.5, the screens of owners and lots with every column in view.
    void gridsUseTheWindowsWidth_data()
    {
        // Columns are named by heading and not by number, so they can be reordered without
        // touching these rows. The headings must match the grid's text exactly.
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("inViewColumns"); // headings
        QTest::newRow("expense grid") << "snapdepense" << QStringList{"Montant", "TVA"};
        QTest::newRow("receipt grid") << "snaprecette" << QStringList{"Loyers", "TVA"};
        QTest::newRow("charge grid") << "snapcharge" << QStringList{"Libellé", "Charges"};
        QTest::newRow("account") << "Soldes"
                                 << QStringList{"Libellé", "Mt prévisionnel", "Mt réel encaissé"};
        QTest::newRow("owners") << "propriet"
                                << QStringList{"Code", "Nom & prénom", "Adresse",
                                               "Adresse complémentaire", "Code postal & ville"};
        QTest::newRow("lots") << "resid"
                              << QStringList{"Code", "Adresse", "Adresse complémentaire",
                                             "Code postal & ville", "Propriétaire"};
    }
    void gridsUseTheWindowsWidth()
    {
        QFETCH(QString, form);
        QFETCH(QStringList, inViewColumns);
        useData();
        ctx().explorerTenant = QStringLiteral("A101 ") + etest::padded("DURAND Paul");
        InstallWindowFit();
        std::unique_ptr<QWidget> window = windowNamed(form, ctx());
        QVERIFY(pvtest::activate(window.get()));
        // Lets pending layout and resize events run before widths are read, since columns may be
        // adjusted only after the window has been shown.
        QCoreApplication::processEvents();
        QTableView* view = nullptr;
        // A window can hold several table views, some of them hidden. If more than one is visible,
        // the last one found is kept.
        for (QTableView* v : window->findChildren<QTableView*>())
            if (v->isVisibleTo(window.get()))
                view = v;
        QVERIFY(view);
        // An empty grid would satisfy the width checks without showing anything, so at least one
        // row is required.
        QVERIFY(view->model()->rowCount() > 0);
        const QStringList cut = headingsCut(view);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(" / ")));
        // The limit lies just under the width of a 1280 pixel screen at scale 1.5, which is 1280 /
        // 1.5, about 853: that screen and one of 1024 are checked, one of 800 is not. The headings
        // have been checked by then, whatever the width.
        if (window->screen()->availableGeometry().width() < 850)
            return; // a small screen: the grid scrolls to them
        for (const QString& heading : inViewColumns) {
            // Stays at -1 when no heading matches, which is reported before inView() is called
            // with it. The search stops at the first match.
            int column = -1;
            for (int c = 0; c < view->model()->columnCount() && column < 0; ++c)
                if (view->model()->headerData(c, Qt::Horizontal).toString() == heading)
                    column = c;
            QVERIFY2(column >= 0, qPrintable(heading));
            QVERIFY2(inView(view, column), qPrintable(heading + QStringLiteral(" is out of view")));
        }
    }

    // The month box behaves the same in every window, on the box and on its
    // scroll bar: the arrows step, Home and End go to January and December.
    void monthBoxKeys_data()
    {
        // An empty `scroll` means that the keys go to the month box itself; otherwise it is the
        // object name of the scroll bar that receives them. With two rows for each of five
        // windows, ten runs follow the same steps.
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("scroll");
        for (const char* form : {"nouvrecette", "nouvdepense", "nouvcharges", "nouvdivers"}) {
            QTest::newRow(QByteArray(form) + " box") << form << QString();
            QTest::newRow(QByteArray(form) + " scroll bar") << form << "moisscroll";
        }
        QTest::newRow("editquit box") << "editquit" << QString();
        // The capital M is intended: object names are matched with their case, and this window's
        // scroll bar is looked up under a different spelling from that of the entry windows.
        QTest::newRow("editquit scroll bar") << "editquit"
                                             << "Moisscroll";
    }
    void monthBoxKeys()
    {
        QFETCH(QString, form);
        QFETCH(QString, scroll);
        useData();
        std::unique_ptr<QWidget> window = windowNamed(form, ctx());
        QVERIFY(pvtest::activate(window.get()));
        auto* box = window->findChild<QLineEdit*>(QStringLiteral("mois"));
        QVERIFY(box);
        QWidget* target =
            scroll.isEmpty() ? static_cast<QWidget*>(box) : window->findChild<QWidget*>(scroll);
        QVERIFY(target);
        target->setFocus();
        // Each step starts from the month the previous one left, so their order cannot be changed.
        // From 5 the box goes 6, 7, 6, 7, 6, then End gives 12 and Up stays there, Home gives 1
        // and Down stays there: the ends hold and never wrap round.
        const std::pair<Qt::Key, const char*> steps[] = {
            {Qt::Key_Up, "6"},    {Qt::Key_Up, "7"},   {Qt::Key_Down, "6"},
            {Qt::Key_Right, "7"}, {Qt::Key_Left, "6"}, {Qt::Key_End, "12"},
            {Qt::Key_Up, "12"},   {Qt::Key_Home, "1"}, {Qt::Key_Down, "1"},
        };
        // The starting month comes from the clock that useData sets at 15 May 1997. The expected
        // values of all the steps rest on it.
        QCOMPARE(box->text(), QStringLiteral("5"));
        for (const auto& [key, shown] : steps) {
            QTest::keyClick(target, key);
            QCOMPARE(box->text(), QLatin1String(shown));
        }
    }

    // On 2 January 2027 the work is still on 2026: the declarations and the
    // yearly printouts propose it; the quittances go by the month, of 2027.
    void yearlyWindowsProposeTheDeclaredYear_data()
    {
        // The lease duty has two boxes because it covers a period from October to September: for
        // the year 2026 it starts in 10/2025 and ends in 09/2026. The other windows propose a
        // single year.
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("property-income declaration") << "declarat"
                                                     << "Text1"
                                                     << "2026";
        QTest::newRow("lease duty: start") << "dbta"
                                           << "Text1"
                                           << "10/2025";
        QTest::newRow("lease duty: end") << "dbta"
                                         << "Text2"
                                         << "09/2026";
        QTest::newRow("receipts printing") << "crxrecette"
                                           << "Text1"
                                           << "2026";
        QTest::newRow("expenses printing") << "crxdepense"
                                           << "Text1"
                                           << "2026";
        QTest::newRow("charge statement") << "crxcharge"
                                          << "Text1"
                                          << "2026";
        QTest::newRow("quittances of the month") << "editquit"
                                                 << "Text1"
                                                 << "2027";
    }
    void yearlyWindowsProposeTheDeclaredYear()
    {
        QFETCH(QString, form);
        QFETCH(QString, box);
        QFETCH(QString, proposed);
        useData();
        // Comes after useData, which puts the clock back to May 1997, and before the window is
        // built, since the proposed year is read from it without the window being shown.
        ctx().clock.setFixed(QDateTime(QDate(2027, 1, 2), QTime(9, 0)));
        std::unique_ptr<QWidget> window = windowNamed(form, ctx());
        auto* year = window->findChild<QLineEdit*>(box);
        QVERIFY(year);
        QCOMPARE(year->text(), proposed);
    }

    // A grid window opens at the size the user last gave it, each its own.
    void gridWindowKeepsItsSize()
    {
        useData();
        InstallWindowFit();
        const QSize chosen(700, 420);
        {
            std::unique_ptr<QWidget> grid = windowNamed("snapdepense", ctx());
            QVERIFY(pvtest::activate(grid.get()));
            // If the window happened to open at this size by itself, finding it again later would
            // prove nothing about its being remembered.
            QVERIFY(grid->size() != chosen);
            // The user's resize, followed by closing. The block then destroys the window, so the
            // next one cannot take its size from a window still alive and must find it stored.
            grid->resize(chosen);
            grid->close();
        }
        std::unique_ptr<QWidget> again = windowNamed("snapdepense", ctx());
        QVERIFY(pvtest::activate(again.get()));
        QCOMPARE(again->size(), chosen);
        // The charge grid is the same class, EntryGridDialog, made for another kind of entry. Its
        // size must differ from the chosen one, so sizes cannot be kept by class alone.
        std::unique_ptr<QWidget> other = windowNamed("snapcharge", ctx());
        QVERIFY(pvtest::activate(other.get()));
        QVERIFY(other->size() != chosen);
        // Kept under the user's configuration, not beside the data.
        QVERIFY(QFile::exists(WindowSizesFile()));
        QVERIFY(!QDir::current().entryList().contains(QFileInfo(WindowSizesFile()).fileName()));
    }

private:
    // The landlord's year, made once (building the databases costs more than a
    // window), with the receipts selected on 15 May 1997.
    void useData()
    {
        // The databases are built only on the first call and serve the tests that follow, so what
        // a test stores in them remains for the next ones. They are filled in order: the entries
        // and reference files, the archives, then the management database.
        if (!m_data) {
            m_data = std::make_unique<etest::EntryData>(ctx(), EntryKind::Receipts);
            fillYear(*m_data);
            // The archives too, as the program's start makes them: the
            // dashboard reads them.
            m_data->createArchives();
            // GESTION.MDB as the start-up makes it, the revision's values in it.
            QVERIFY(CheckManagementDatabase(QDateTime(QDate(2025, 5, 2), QTime(9, 0)), false,
                                            RevisionStepFills())
                        .ok());
        }
        // Done again on each call, outside the block above, because tests change both: windowNamed
        // switches the selection for some windows, and one test moves the clock to 2027.
        ctx().selection = OperationSelection::of(EntryKind::Receipts, ArchiveMode::Live);
        ctx().clock.setFixed(QDateTime(QDate(1997, 5, 15), QTime(10, 30, 0)));
    }

    // Null until a test first calls useData, so a run of tests that do not need the year never
    // pays for building it. It is then kept as long as the test object itself.
    std::unique_ptr<etest::EntryData> m_data;
};

// As the class with Q_OBJECT is declared in a .cpp file, the code moc generates for it is included
// after the class, below this line.
PV_TEST_MAIN(TestScreens)
#include "tst_screens.moc"
