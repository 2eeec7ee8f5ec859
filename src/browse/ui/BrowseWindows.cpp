#include "browse/ui/BrowseWindows.h"

#include "base/ui/OpenForm.h"
#include "base/ui/PointerGuard.h"
#include "browse/ui/ChargesPrintDialog.h"
#include "browse/ui/EntryGridDialog.h"
#include "browse/ui/ExpensesPrintDialog.h"
#include "browse/ui/OperationSelectionDialog.h"
#include "browse/ui/PeriodSelectionDialog.h"
#include "browse/ui/QuittancesPrintDialog.h"
#include "browse/ui/ReceiptsPrintDialog.h"
#include "browse/ui/TenantAccountsPrintDialog.h"

namespace pv {

void OpenOperationSelection(QWidget* parent, AppContext& ctx)
{
    OperationSelectionDialog dialog(ctx, parent);
    dialog.exec();
}

std::optional<EntryFilter> ChoosePeriod(QWidget* parent, AppContext& ctx)
{
    PeriodSelectionDialog dialog(ctx, parent);
    dialog.exec();
    return dialog.result();
}

namespace {

// The hourglass while the grid reads its rows, not while it is shown.
void openGrid(EntryKind kind, QWidget* parent, AppContext& ctx)
{
    PointerGuard pointer;
    EntryGridDialog grid(ctx, kind, parent);
    pointer.release();
    grid.exec();
}

} // namespace

void OpenReceiptGrid(QWidget* parent, AppContext& ctx)
{
    openGrid(EntryKind::Receipts, parent, ctx);
}

void OpenExpenseGrid(QWidget* parent, AppContext& ctx)
{
    openGrid(EntryKind::Expenses, parent, ctx);
}

void OpenChargeGrid(QWidget* parent, AppContext& ctx)
{
    openGrid(EntryKind::Charges, parent, ctx);
}

void OpenMiscGrid(QWidget* parent, AppContext& ctx)
{
    openGrid(EntryKind::Miscellaneous, parent, ctx);
}

void OpenReceiptsPrinting(QWidget* parent, AppContext& ctx)
{
    OpenForm<ReceiptsPrintDialog>(parent, ctx);
}

void OpenExpensesPrinting(QWidget* parent, AppContext& ctx)
{
    OpenForm<ExpensesPrintDialog>(parent, ctx);
}

void OpenChargesPrinting(QWidget* parent, AppContext& ctx)
{
    OpenForm<ChargesPrintDialog>(parent, ctx);
}

void OpenQuittancesPrinting(QWidget* parent, AppContext& ctx)
{
    OpenForm<QuittancesPrintDialog>(parent, ctx);
}

void OpenTenantAccountsPrinting(QWidget* parent, AppContext& ctx)
{
    OpenForm<TenantAccountsPrintDialog>(parent, ctx);
}

} // namespace pv
