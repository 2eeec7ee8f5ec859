#include "browse/ui/BrowseWindows.h"

#include "base/ui/PointerGuard.h"
#include "browse/ui/ChargesPrintDialog.h"
#include "browse/ui/ExpensesPrintDialog.h"
#include "browse/ui/OperationSelectionDialog.h"
#include "browse/ui/PeriodSelectionDialog.h"
#include "browse/ui/QuittancesPrintDialog.h"
#include "browse/ui/ReceiptsPrintDialog.h"
#include "browse/ui/TenantAccountsPrintDialog.h"

namespace pv {

namespace {

// Hourglass while the form reads its files, the normal pointer once it shows.
template <typename Form> void openPrintForm(QWidget* parent, AppContext& ctx)
{
    PointerGuard pointer;
    Form form(ctx, parent);
    pointer.release();
    form.exec();
}

} // namespace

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

void OpenReceiptsPrinting(QWidget* parent, AppContext& ctx)
{
    openPrintForm<ReceiptsPrintDialog>(parent, ctx);
}

void OpenExpensesPrinting(QWidget* parent, AppContext& ctx)
{
    openPrintForm<ExpensesPrintDialog>(parent, ctx);
}

void OpenChargesPrinting(QWidget* parent, AppContext& ctx)
{
    openPrintForm<ChargesPrintDialog>(parent, ctx);
}

void OpenQuittancesPrinting(QWidget* parent, AppContext& ctx)
{
    openPrintForm<QuittancesPrintDialog>(parent, ctx);
}

void OpenTenantAccountsPrinting(QWidget* parent, AppContext& ctx)
{
    openPrintForm<TenantAccountsPrintDialog>(parent, ctx);
}

} // namespace pv
