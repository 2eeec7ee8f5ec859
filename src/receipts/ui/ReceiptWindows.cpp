#include "receipts/ui/ReceiptWindows.h"

#include "base/ui/PointerGuard.h"
#include "receipts/ui/MonthlyGenerationDialog.h"
#include "receipts/ui/ReceiptEntryDialog.h"
#include "receipts/ui/RentHistoryDialog.h"
#include "receipts/ui/TenantAccountDialog.h"

namespace pv {

namespace {

// The hourglass while the window reads what it shows, then the window, modal.
template <class Form, class... Args> void openModal(QWidget* parent, AppContext& ctx, Args... args)
{
    PointerGuard pointer;
    Form form(ctx, args..., parent);
    pointer.release();
    form.exec();
}

} // namespace

void OpenReceiptEntry(QWidget* parent, AppContext& ctx)
{
    openModal<ReceiptEntryDialog>(parent, ctx);
}

void OpenRentHistory(QWidget* parent, AppContext& ctx)
{
    openModal<RentHistoryDialog>(parent, ctx);
}

void OpenForecastGeneration(QWidget* parent, AppContext& ctx)
{
    openModal<MonthlyGenerationDialog>(parent, ctx, GenerationKind::Forecasts);
}

void OpenReceiptGeneration(QWidget* parent, AppContext& ctx)
{
    openModal<MonthlyGenerationDialog>(parent, ctx, GenerationKind::Receipts);
}

void OpenTenantAccounts(QWidget* parent, AppContext& ctx)
{
    openModal<TenantAccountDialog>(parent, ctx);
}

} // namespace pv
