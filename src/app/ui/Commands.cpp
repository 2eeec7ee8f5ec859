/*
 * Holds the static tables from which the main window builds its menus and button bar, and binds
 * the rows to the functions that open the windows. Small templates turn an opener into a plain
 * function pointer, so a row needs no captured state. Commands that depend on the selected kind go
 * through MainWindow methods, which come back here through EntryFormOf, GridOf and PrintFormOf to
 * read kKinds. The last functions give openers to other screens, either in returned structures or
 * written into the AppContext.
 */
#include "app/ui/Commands.h"

#include "app/ui/AccountsBar.h"
#include "app/ui/AppWindows.h"
#include "app/ui/FiscalBar.h"
#include "app/ui/MainWindow.h"
#include "bank/ui/BankWindows.h"
#include "base/Version.h"
#include "browse/ui/BrowseWindows.h"
#include "dashboard/ui/DashboardWindows.h"
#include "entries/EntryDeletion.h"
#include "entries/ui/EntryWindows.h"
#include "mail/ui/MailWindows.h"
#include "owners/ui/OwnerWindows.h"
#include "receipts/ReceiptEntry.h"
#include "receipts/ui/ReceiptWindows.h"
#include "referential/ui/ReferentialWindows.h"
#include "regularisation/ui/RegularisationWindows.h"
#include "revision/ui/RevisionWindows.h"
#include "tax/ui/TaxWindows.h"
#include "tools/ui/ToolWindows.h"

namespace pv {

namespace {

// A command that opens a window.
template <WindowOpener Open> void opens(MainWindow& w)
{
    // The opener is a template argument, so each instance is a separate function with the
    // CommandHandler signature and fits in the constant table.
    Open(&w, w.context());
}

// The same, then the residence and tenant checks run again.
template <WindowOpener Open> void opensThenChecks(MainWindow& w)
{
    // The checks run once the opener has returned, because they reread files that the window may
    // have changed: after a first residence is saved, its warning goes and MNU_OUV becomes
    // enabled.
    Open(&w, w.context());
    w.RunDataChecks();
}

// The grid of a kind, opening the windows of that kind's row.
template <EntryKind Kind> void openGrid(QWidget* parent, AppContext& ctx)
{
    // ProgramGridWindows reads kKinds, which itself holds the address of this function. The lookup
    // is made when the grid opens, not when the table is built, so the circular reference causes
    // no ordering problem.
    OpenEntryGrid(parent, ctx, Kind, ProgramGridWindows(Kind));
}

void openExplorer(QWidget* parent, AppContext& ctx)
{
    // Adds the table of windows that the WindowOpener signature has no room for.
    OpenExplorer(parent, ctx, ProgramExplorerWindows());
}

// The review of the entries to archive: the grid of the selected kind.
void openArchiving(QWidget* parent, AppContext& ctx)
{
    // GridOf is asked when the command runs, so the grid follows the kind selected at that moment.
    OpenArchiving(parent, ctx, GridOf(ctx.selection.kind));
}

constexpr bool kSeparator = true;
constexpr const char* kExitCaption =
    kBuildBits == 32 ? "Sortie de Pravelle 32 bits" : "Sortie de Pravelle 64 bits";
// Its position stays 0, which buildButtonBar skips: the command gets a menu item only.
constexpr BarButton kNoButton{};
// Such a command starts with its button hidden and its item disabled;
// MainWindow::showSelectionCommands sets both once a selection is made.
constexpr Availability kBySelection = Availability::BySelection;
// The item still gets an action, found by its name, but an invisible one.
constexpr Availability kHidden = Availability::Never;

// clang-format off
const Menu kMenus[] = {
    {"MNU_FICHIER", "&Fichier"},
    {"MNu_ETAT", "&Editions"},
    {"MNU_RESID", "&Divers"},
    {"MNU_PREF", "&Préférences"},
    {"MNU_INFO", "&?"},
};

// One row a command, in menu order: menu, item, caption, separator before it,
// bar button (position, name, hover label, hover caption, picture), handler.
// A null handler marks a window not built yet; the comment names it.
const Command kCommands[] = {
    {"MNU_FICHIER", "MNU_OUV", "&Ouvrir", false,
     {2, "Command3D1", "Label2", "Sélection des opérations", "selection"},
     [](MainWindow& w) { w.selectionCommand(); }},
    {"MNU_FICHIER", "MNU_QUIT", "Etats &fiscaux", kSeparator,
     {7, "quittance", "Label16", "Etats fiscaux", "fiscal"},
     &opens<&OpenFiscalBar>},
    {"MNU_FICHIER", "MNU_SAISIE", "&Saisie", kSeparator,
     {3, "saisie", "Label4", "Saisie des écritures", "entry"},
     [](MainWindow& w) { w.entryCommand(); }, kBySelection},
    {"MNU_FICHIER", "MNU_LIST", "&Liste", false,
     {4, "affiche", "Label5", "Grille d'écritures", "grid"},
     [](MainWindow& w) { w.gridCommand(); }, kBySelection},
    {"MNU_FICHIER", "MNU_EDIT", "&Impression", false,
     {5, "impr", "Label6", "Impression des écritures", "print"},
     [](MainWindow& w) { w.printCommand(); }, kBySelection},
    {"MNU_FICHIER", "MNU_ARCHIV", "&Archivage", false,
     {6, "archive", "Label7", "Archivage", "archive"},
     [](MainWindow& w) { w.archiveCommand(); }, kBySelection},
    {"MNU_FICHIER", "MNU_BANQUE", "Import de relevé &bancaire", kSeparator, kNoButton,
     &opens<&OpenBankImport>},
    {"MNU_FICHIER", "MNU_SAUVE", "Sauvegardes/&Restaurations", kSeparator,
     {13, "Command3D9", "Label17", "Sauvegardes/Restaurations", "backup"},
     [](MainWindow& w) { w.backupCommand(); }},
    {"MNU_FICHIER", "MNU_QUITTER", "&Quitter", kSeparator,
     {1, "Command3D2", "Label3", kExitCaption, "exit"},
     [](MainWindow& w) { w.exitCommand(); }},

    {"MNu_ETAT", "MNU_ETAT_FONC", "Déclaration &foncière", false, kNoButton,
     &opens<&OpenPropertyIncomeDeclaration>},
    {"MNu_ETAT", "MNU_ETAT_DBTA", "Déclaration &DB et TA", false, kNoButton,
     &opens<&OpenLeaseDutyDeclaration>},
    {"MNu_ETAT", "MNU_ETAT_PARAM_FONC", "&Param. déclarat. foncière", kSeparator, kNoButton,
     &opens<&OpenRubricFileNotice>},
    {"MNu_ETAT", "MNU_ETAT_REGUL", "&Régularisation des charges", kSeparator, kNoButton,
     &opens<&OpenChargeRegularisation>},
    {"MNu_ETAT", "MNU_IMPAYES", "&Impayés et relances", false, kNoButton,
     &opens<&OpenArrears>},
    {"MNu_ETAT", "MNU_ETAT_TABLEAU", "&Tableau de bord", kSeparator, kNoButton,
     &opens<&OpenDashboard>},
    {"MNu_ETAT", "MNU_RELEVE_GESTION", "Relevé de &gestion", kSeparator, kNoButton,
     &opens<&OpenOwnerStatement>},
    {"MNu_ETAT", "MNU_JOURNAL_COURRIELS", "&Journal des courriels", false, kNoButton,
     &opens<&OpenMailJournal>},

    {"MNU_RESID", "MNU_EXPL", "E&xplorateur Pravelle", false,
     {9, "SSCommand4", "Label10", "Explorateur Pravelle", "explorer"},
     &opensThenChecks<&openExplorer>},
    {"MNU_RESID", "MNU_PROP", "Mise à jour &propriétaires", kSeparator,
     {10, "SSCommand2", "Label8", "Gestion des propriétaires", "owners"},
     &opensThenChecks<&OpenOwners>},
    {"MNU_RESID", "MNU_RESID_MAJ", "Mise à jour &résidences et locataires", false,
     {11, "Command3D3", "Label1", "Gestion des résidences et des locataires", "residences"},
     &opensThenChecks<&OpenResidences>},
    {"MNU_RESID", "MNU_MAJ_DIV", "Mise à jour éléments &divers", false, kNoButton,
     &opens<&OpenLabelLists>},
    {"MNU_RESID", "MNU_PREST", "Mise à jour pr&estataires", false,
     {12, "SSCommand3", "Label14", "Gestion des prestataires de services", "providers"},
     &opens<&OpenProviders>},
    {"MNU_RESID", "MNU_REVISION", "Révision des &loyers", kSeparator, kNoButton,
     &opens<&OpenRentRevision>},
    {"MNU_RESID", "MNU_INDICES", "&Indices de référence des loyers", false, kNoButton,
     &opens<&OpenRentIndex>},

    {nullptr, "MNU_DIVERS_CALC", "&Gestion des comptes", false,
     {8, "Command3D5", "Label11", "Gestion des comptes locataires", "accounts"},
     &opensThenChecks<&OpenAccountsBar>},

    {"MNU_PREF", "MNU_PARAM", "&Paramétrage", false,
     {14, "SSCommand1", "Label18", "Paramétrage de l'applicatif", "parameters"},
     &opens<&OpenParameters>},
    {"MNU_PREF", "MNU_REGLAGES_COURRIEL", "Réglages des &courriels", false, kNoButton,
     &opens<&OpenMailSettings>},
    // Named settings are edited on the parameter screen; these stay hidden.
    {"MNU_PREF", "MNU_BAIL", "Droit de bail", false, kNoButton, nullptr, kHidden},
    {"MNU_PREF", "MNU_DBT", "Droit de bail", false, kNoButton, nullptr, kHidden},
    {"MNU_PREF", "MNU_TA", "Taxe additionnelle", false, kNoButton, nullptr, kHidden},
    {"MNU_PREF", "MNU_NEG", "Annulations négatives", false, kNoButton, nullptr, kHidden},
    {"MNU_PREF", "MNU_HONO", "Honoraires", false, kNoButton, nullptr, kHidden},
    {"MNU_PREF", "MNU_TVA", "TVA", false, kNoButton, nullptr, kHidden},
    {"MNU_PREF", "MNU_TVA_DEPENSES", "TVA dépenses", false, kNoButton, nullptr, kHidden},
    {"MNU_PREF", "MNU_DEDUCT_NEG", "Déductions négatives", false, kNoButton, nullptr, kHidden},
    {"MNU_PREF", "MNU_METHODE_SAUVE", "Méthode de sauvegarde", false, kNoButton, nullptr, kHidden},

    {"MNU_INFO", "MNU_AIDE", "&Aide", false,
     {15, "Aide", "Label9", "Aide", "help"},
     [](MainWindow& w) { w.helpCommand(); }},
    {"MNU_INFO", "MNU_PROPO", "A &propos de ...", kSeparator, kNoButton,
     &opens<&OpenAbout>}, // not modal
};
// clang-format on

// The windows of each kind of entry, and what its grid deletes an entry with.
// A null window is not built yet.
struct KindWindows
{
    EntryKind kind;
    WindowOpener entryForm;
    WindowOpener grid;
    WindowOpener printForm;
    // Receipts have a deletion function of their own; the three other kinds share DeleteEntry.
    SaveOutcome (*deletion)(Database& db, const QString& table, qint64 key);
};

// The receipts row must stay first, since rowOf falls back on it.
const KindWindows kKinds[] = {
    {EntryKind::Receipts, &OpenReceiptEntry, &openGrid<EntryKind::Receipts>, &OpenReceiptsPrinting,
     &DeleteReceipt},
    {EntryKind::Expenses, &OpenExpenseEntry, &openGrid<EntryKind::Expenses>, &OpenExpensesPrinting,
     &DeleteEntry},
    {EntryKind::Charges, &OpenChargeEntry, &openGrid<EntryKind::Charges>, &OpenChargesPrinting,
     &DeleteEntry},
    // Miscellaneous items have no printing form: the command is hidden for them.
    {EntryKind::Miscellaneous, &OpenMiscEntry, &openGrid<EntryKind::Miscellaneous>, nullptr,
     &DeleteEntry},
};

// The reference points into the static table, so it stays valid for the whole run. A kind without
// a row gets the first one, receipts, so callers need to test the pointers in the row but not the
// row itself.
const KindWindows& rowOf(EntryKind kind)
{
    for (const KindWindows& k : kKinds)
        if (k.kind == kind)
            return k;
    return kKinds[0];
}

} // namespace

std::span<const Command> CommandTable()
{
    // A view of the static array, not a copy: the rows keep their addresses, which buildButtonBar
    // relies on when it collects and sorts pointers to them.
    return kCommands;
}

std::span<const Menu> MenuTable()
{
    return kMenus;
}

WindowOpener EntryFormOf(EntryKind kind)
{
    return rowOf(kind).entryForm;
}

WindowOpener GridOf(EntryKind kind)
{
    return rowOf(kind).grid;
}

WindowOpener PrintFormOf(EntryKind kind)
{
    // Null for miscellaneous items, so the result has to be tested before it is called.
    return rowOf(kind).printForm;
}

// Starts from the defaults of EntryGridWindows and replaces an opener only when the row has one:
// for miscellaneous items printForm keeps its default.
EntryGridWindows ProgramGridWindows(EntryKind kind)
{
    const KindWindows& row = rowOf(kind);
    EntryGridWindows w;
    if (row.entryForm)
        w.entryForm = row.entryForm;
    if (row.printForm)
        w.printForm = row.printForm;
    // Assigned without a test, since each row of kKinds names a deletion function.
    w.deletion = row.deletion;
    return w;
}

ExplorerWindows ProgramExplorerWindows()
{
    ExplorerWindows w;
    // The number of the kind selects the place in grids, so the order of the rows in kKinds does
    // not matter here.
    for (const KindWindows& k : kKinds)
        if (k.grid)
            w.grids[int(k.kind)] = k.grid;
    w.owners = &OpenOwners;
    w.residences = &OpenResidences;
    w.tenancies = &OpenTenancyHistory;
    w.rentHistory = &OpenRentHistory;
    w.tenantAccount = &OpenTenantAccounts;
    w.tenantFile = &OpenTenantFile;
    return w;
}

void HandScreenWindows(AppContext& ctx)
{
    // The MainWindow constructor calls this before any command can open a screen that uses the
    // pointer.
    ctx.tenantFileWindow = &OpenTenantFile;
}

void HandScreenPanels(AppContext& ctx)
{
    ctx.tenancyPanel = &MakeRevisionTermsPanel;
}

OtherTasks ProgramOtherTasks(const AppContext& ctx)
{
    // StartUp asks for this after LoadSettings, so the context already holds the loaded settings
    // when the reminder is worked out.
    return {RevisionReminder(ctx), &OpenRentRevision};
}

WindowOpener ArchivingWindow()
{
    // The wrapper is returned, not OpenArchiving itself, whose extra grid argument does not fit a
    // WindowOpener.
    return &openArchiving;
}

BackupOpener BackupWindow()
{
    // Has its own pointer type because of the bool it returns: backupCommand checks the files
    // again when it is true.
    return &OpenBackupRestore;
}

} // namespace pv
