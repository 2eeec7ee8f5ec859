/*
 * Shows a window of picture buttons that lead to the program's account windows. One table,
 * kButtons, drives it: a row joins a key and a French text to the function that opens the window.
 * The constructor builds the bar from this table and dispatch() hands the same table on with a
 * key, so a new row serves both.
 */
#include "app/ui/AccountsBar.h"

#include "app/ui/ButtonBar.h"
#include "bank/ui/BankWindows.h"
#include "base/ui/OpenForm.h"
#include "dashboard/ui/DashboardWindows.h"
#include "mail/ui/MailWindows.h"
#include "owners/ui/OwnerWindows.h"
#include "receipts/ui/ReceiptWindows.h"
#include "referential/ui/ReferentialWindows.h"
#include "regularisation/ui/RegularisationWindows.h"
#include "revision/ui/RevisionWindows.h"
#include "tools/ui/ToolWindows.h"

#include <QToolBar>

#include <algorithm>

namespace pv {

namespace {

// clang-format off
const PictureButton kButtons[] = {
    {"sortie", "Sortie de la gestion des comptes", "exit", false, nullptr},
    {"histo", "Gestion de l'historique des recettes ", "history", true, &OpenRentHistory},
    {"edition", "Génération des prévisions de recettes et édition", "letters", true,
     &OpenForecastGeneration},
    {"grecauto", "Génération automatique des recettes", "autoreceipts", false,
     &OpenReceiptGeneration},
    {"gestion", "Gestion des comptes locataires", "accounts", false, &OpenTenantAccounts},
    {"rouge", "Impression des comptes locataires", "print", false, &OpenTenantAccountsPrinting},
    {"impayes", "Impayés et relances", "arrears", false, &OpenArrears},
    {"regul", "Régularisation annuelle des charges locatives", "regularisation", false,
     &OpenChargeRegularisation},
    {"tableau", "Tableau de bord de l'année", "dashboard", false, &OpenDashboard},
    {"banque", "Import d'un relevé bancaire", "bankimport", false, &OpenBankImport},
    {"releve", "Relevé de gestion des propriétaires", "ownerstatement", true,
     &OpenOwnerStatement},
    {"courriels", "Journal des courriels", "mailjournal", false, &OpenMailJournal},
    {"reglcourriel", "Réglages des courriels", "mailsettings", false, &OpenMailSettings},
    {"calcul", "Calculatrice", "calculator", true, &OpenCalculator},
    {"proprio", "Gestion des propriétaires", "owners", true, &OpenOwners},
    {"resid", "Gestion des résidences et des locataires", "residences", false, &OpenResidences},
    {"editquit", "Impression des quittances", "quittances", true, &OpenQuittancesPrinting},
    {"revision", "Révision des loyers", "revision", true, &OpenRentRevision},
    {"indices", "Indices de référence des loyers", "index", false, &OpenRentIndex},
};
// clang-format on

} // namespace

// CustomizeWindowHint drops the default window decorations, which leaves the title and the close
// button asked for here.
AccountsBar::AccountsBar(AppContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint),
      m_ctx(ctx)
{
    setObjectName(QStringLiteral("menucpte"));
    setWindowTitle(QStringLiteral("Gestion des comptes locataires"));
    // The buttons must be in place before the toolbar is measured. The width then only grows: a
    // window 600 wide with a hint of 900 becomes 900, with a hint of 500 it stays 600.
    const QToolBar* bar = AddButtonBar(*this, ctx, kButtons, 28);
    // Every button shows, none behind the toolbar's overflow arrow.
    resize(std::max(width(), bar->sizeHint().width()), height());
}

// No key is tested here; DispatchBarKey does the lookup. The row "sortie" has a null opener, so
// code that walks the table must not call that field unchecked.
void AccountsBar::dispatch(const QString& key)
{
    DispatchBarKey(*this, m_ctx, kButtons, key);
}

// Parent comes first here, the reverse of the constructor's order.
void OpenAccountsBar(QWidget* parent, AppContext& ctx)
{
    OpenForm<AccountsBar>(parent, ctx);
}

} // namespace pv
