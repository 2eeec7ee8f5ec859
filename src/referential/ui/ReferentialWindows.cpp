#include "referential/ui/ReferentialWindows.h"

#include "referential/ui/ExplorerDialog.h"
#include "referential/ui/LabelListsDialog.h"
#include "referential/ui/OwnersDialog.h"
#include "referential/ui/ProvidersDialog.h"
#include "referential/ui/ResidencesDialog.h"
#include "referential/ui/SpecialRateDialog.h"
#include "referential/ui/TenancyDialog.h"

namespace pv {

namespace {

template <class Window> void openModal(QWidget* parent, AppContext& ctx)
{
    Window window(ctx, parent);
    window.exec();
}

} // namespace

void OpenOwners(QWidget* parent, AppContext& ctx)
{
    openModal<OwnersDialog>(parent, ctx);
}

void OpenSpecialRate(QWidget* parent, AppContext& ctx)
{
    openModal<SpecialRateDialog>(parent, ctx);
}

void OpenResidences(QWidget* parent, AppContext& ctx)
{
    openModal<ResidencesDialog>(parent, ctx);
}

void OpenTenancyHistory(QWidget* parent, AppContext& ctx)
{
    openModal<TenancyDialog>(parent, ctx);
}

void OpenProviders(QWidget* parent, AppContext& ctx)
{
    openModal<ProvidersDialog>(parent, ctx);
}

void OpenLabelLists(QWidget* parent, AppContext& ctx)
{
    openModal<LabelListsDialog>(parent, ctx);
}

void OpenExplorer(QWidget* parent, AppContext& ctx, const ExplorerWindows& windows)
{
    ExplorerDialog window(ctx, parent, windows);
    window.exec();
}

} // namespace pv
