#include "browse/ui/BrowseWindows.h"

#include "base/ui/PointerGuard.h"
#include "browse/ui/EntryGridDialog.h"
#include "browse/ui/OperationSelectionDialog.h"
#include "browse/ui/PeriodSelectionDialog.h"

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

} // namespace pv
