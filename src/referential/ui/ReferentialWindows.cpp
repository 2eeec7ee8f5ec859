/*
 * Ties each entry function to its dialog class through OpenForm, so a caller needs
 * ReferentialWindows.h and none of the dialog headers. The owners and residences screens use these
 * functions too, to open each other and their rate and tenancy windows.
 */
#include "referential/ui/ReferentialWindows.h"

#include "base/ui/OpenForm.h"
#include "referential/ui/ExplorerDialog.h"
#include "referential/ui/LabelListsDialog.h"
#include "referential/ui/OwnersDialog.h"
#include "referential/ui/ProvidersDialog.h"
#include "referential/ui/ResidencesDialog.h"
#include "referential/ui/SpecialRateDialog.h"
#include "referential/ui/TenancyDialog.h"

namespace pv {

void OpenOwners(QWidget* parent, AppContext& ctx)
{
    OpenForm<OwnersDialog>(parent, ctx);
}

void OpenSpecialRate(QWidget* parent, AppContext& ctx)
{
    OpenForm<SpecialRateDialog>(parent, ctx);
}

void OpenResidences(QWidget* parent, AppContext& ctx)
{
    OpenForm<ResidencesDialog>(parent, ctx);
}

void OpenTenancyHistory(QWidget* parent, AppContext& ctx)
{
    OpenForm<TenancyDialog>(parent, ctx);
}

void OpenProviders(QWidget* parent, AppContext& ctx)
{
    OpenForm<ProvidersDialog>(parent, ctx);
}

void OpenLabelLists(QWidget* parent, AppContext& ctx)
{
    OpenForm<LabelListsDialog>(parent, ctx);
}

// The window set travels after the context as one more argument for the dialog, which the other
// entries do not need.
void OpenExplorer(QWidget* parent, AppContext& ctx, const ExplorerWindows& windows)
{
    OpenForm<ExplorerDialog>(parent, ctx, windows);
}

} // namespace pv
