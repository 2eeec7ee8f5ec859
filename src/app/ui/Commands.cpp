/*
 * Holds the static tables from which the main window gets its menus, its bar buttons and the
 * windows to open for each kind of entry. A command row either calls a method of MainWindow
 * through a small lambda, or opens a window directly through one of the two templates. The entry,
 * grid and printing windows are looked up separately by kind, with null for a kind that has none.
 */
#include "app/ui/Commands.h"

#include "app/ui/AccountsBar.h"
#include "app/ui/AppWindows.h"
#include "app/ui/FiscalBar.h"
#include "app/ui/MainWindow.h"
#include "browse/ui/BrowseWindows.h"
#include "entries/ui/EntryWindows.h"
#include "receipts/ui/ReceiptWindows.h"
#include "referential/ui/ReferentialWindows.h"
#include "tax/ui/TaxWindows.h"
#include "tools/ui/ToolWindows.h"

namespace pv {

namespace {

// A command that opens a window.
template <WindowOpener Open> void opens(MainWindow& w)
{
    Open(&w, w.context());
}

// The same, then the residence and tenant checks run again.
template <WindowOpener Open> void opensThenChecks(MainWindow& w)
{
    Open(&w, w.context());
    // The checks start when the opener returns. For a modal window such as the one of
    // OpenAccountsBar that is after it closed, so they see what the user changed; an opener that
    // returned at once would make them run too early.
    w.RunDataChecks();
}

// Names the flag in the rows below, where a bare `true` among the strings would be hard to read.
constexpr bool kSeparator = true;
// Its position stays 0, which marks a command found in the menus only, such as MNU_PROPO.
constexpr BarButton kNoButton{};
// Used by the entry, list, printing and archiving rows, which depend on the selected operation.
// Rows that give no availability get the default, Always.
constexpr Availability kBySelection = Availability::BySelection;
// The rows with this value are also the ones with a null handler, so they must not be made
// available without giving them one.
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
    {"MNU_FICHIER", "MNU_QUIT", "&Quittances", kSeparator,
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
    {"MNU_FICHIER", "MNU_SAUVE", "Sauvegardes/Restaurations", kSeparator,
     {13, "Command3D9", "Label17", "Sauvegardes/Restaurations", "backup"},
     [](MainWindow& w) { w.backupCommand(); }},
    {"MNU_FICHIER", "MNU_QUITTER", "&Quitter", kSeparator,
     {1, "Command3D2", "Label3", "Sortie de Pravelle 32 bits", "exit"},
     [](MainWindow& w) { w.exitCommand(); }},

    {"MNu_ETAT", "MNU_ETAT_FONC", "Déclaration &foncière", false, kNoButton,
     &opens<&OpenPropertyIncomeDeclaration>},
    {"MNu_ETAT", "MNU_ETAT_DBTA", "Déclaration &DB et TA", false, kNoButton,
     &opens<&OpenLeaseDutyDeclaration>},
    {"MNu_ETAT", "MNU_ETAT_PARAM_FONC", "&Param. déclarat. foncière", kSeparator, kNoButton,
     &opens<&OpenRubricFileNotice>},

    {"MNU_RESID", "MNU_EXPL", "E&xplorateur Pravelle", false,
     {9, "SSCommand4", "Label10", "Explorateur Pravelle", "explorer"},
     &opensThenChecks<&OpenExplorer>},
    {"MNU_RESID", "MNU_PROP", "Mise à jour &propriétaires", kSeparator,
     {10, "SSCommand2", "Label8", "Gestion des propriétaires", "owners"},
     &opensThenChecks<&OpenOwners>},
    {"MNU_RESID", "MNU_RESID_MAJ", "Mise à jour &résidences et locataires", false,
     {11, "Command3D3", "Label1", "Gestion des résidences et des locataires", "residences"},
     &opensThenChecks<&OpenResidences>},
    {"MNU_RESID", "MNU_MAJ_DIV", "Mise à jour élèments &divers", false, kNoButton,
     &opens<&OpenLabelLists>},
    {"MNU_RESID", "MNU_PREST", "Mise à jour pr&estataires", false,
     {12, "SSCommand3", "Label14", "Gestion des prestataires de services", "providers"},
     &opens<&OpenProviders>},

    {nullptr, "MNU_DIVERS_CALC", "&Gestion des comptes", false,
     {8, "Command3D5", "Label11", "Gestion des comptes locataires", "accounts"},
     &opensThenChecks<&OpenAccountsBar>},

    {"MNU_PREF", "MNU_PARAM", "&Paramètrage", false,
     {14, "SSCommand1", "Label18", "Paramètrage de l'applicatif", "parameters"},
     &opens<&OpenParameters>},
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

struct KindWindow
{
    EntryKind kind;
    WindowOpener open;
};

// Returns the opener of the first row with that kind, so a duplicate row further down would have
// no effect. A kind without a row gives null: Miscellaneous finds a window in kEntryForms and
// kGrids but not in kPrintForms.
WindowOpener windowOf(std::span<const KindWindow> windows, EntryKind kind)
{
    for (const KindWindow& w : windows)
        if (w.kind == kind)
            return w.open;
    return nullptr;
}

// A new kind of entry needs a row here and in kGrids, or its lookups return null.
const KindWindow kEntryForms[] = {
    {EntryKind::Receipts, &OpenReceiptEntry},
    {EntryKind::Expenses, &OpenExpenseEntry},
    {EntryKind::Charges, &OpenChargeEntry},
    {EntryKind::Miscellaneous, &OpenMiscEntry},
};

const KindWindow kGrids[] = {
    {EntryKind::Receipts, &OpenReceiptGrid},
    {EntryKind::Expenses, &OpenExpenseGrid},
    {EntryKind::Charges, &OpenChargeGrid},
    {EntryKind::Miscellaneous, &OpenMiscGrid},
};

// Miscellaneous items have no printing form: the command is hidden for them.
const KindWindow kPrintForms[] = {
    {EntryKind::Receipts, &OpenReceiptsPrinting},
    {EntryKind::Expenses, &OpenExpensesPrinting},
    {EntryKind::Charges, &OpenChargesPrinting},
};

} // namespace

// The rows follow the menus, not the bar: the first row has button position 2, while position 1
// belongs to MNU_QUITTER, the eighth. Positions 1 to 15 are each used once, so a new button needs
// a free number or a renumbering. The span refers to a static array and stays valid for the whole
// run.
std::span<const Command> CommandTable()
{
    return kCommands;
}

// A command belongs to the menu whose name equals its `menu` field, so renaming a menu here means
// changing its command rows as well. MNU_DIVERS_CALC has a null menu and matches none of these.
std::span<const Menu> MenuTable()
{
    return kMenus;
}

WindowOpener EntryFormOf(EntryKind kind)
{
    return windowOf(kEntryForms, kind);
}

WindowOpener GridOf(EntryKind kind)
{
    return windowOf(kGrids, kind);
}

// Callers must test the result before calling it, since Miscellaneous gives null.
WindowOpener PrintFormOf(EntryKind kind)
{
    return windowOf(kPrintForms, kind);
}

// Archiving has one window for every kind, so no kind is passed. The function returns the opener
// without calling it.
WindowOpener ArchivingWindow()
{
    return &OpenArchiving;
}

// Has its own function type because the backup window reports through a bool whether it restored
// files, which a WindowOpener cannot do.
BackupOpener BackupWindow()
{
    return &OpenBackupRestore;
}

} // namespace pv
