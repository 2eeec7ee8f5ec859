#include "browse/ui/BrowseWindows.h"

#include "base/ui/OpenForm.h"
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

void OpenReceiptGrid(QWidget* parent, AppContext& ctx)
{
    OpenForm<EntryGridDialog>(parent, ctx, EntryKind::Receipts);
}

void OpenExpenseGrid(QWidget* parent, AppContext& ctx)
{
    OpenForm<EntryGridDialog>(parent, ctx, EntryKind::Expenses);
}

void OpenChargeGrid(QWidget* parent, AppContext& ctx)
{
    OpenForm<EntryGridDialog>(parent, ctx, EntryKind::Charges);
}

void OpenMiscGrid(QWidget* parent, AppContext& ctx)
{
    OpenForm<EntryGridDialog>(parent, ctx, EntryKind::Miscellaneous);
}

} // namespace pv
