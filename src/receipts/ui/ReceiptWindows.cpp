#include "receipts/ui/ReceiptWindows.h"

#include "base/AppContext.h"
#include "base/ui/PointerGuard.h"
#include "receipts/ui/CalendarDialog.h"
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

void RemindPendingTasks(QWidget* parent, AppContext& ctx)
{
    PendingTaskSlots tasks; // the 16 slots, empty
    const QDate today = ctx.clock.today();
    const GenerationMarks marks = ReceiptDatabaseMarks();
    CheckForecastsDue(tasks, ctx.settings, today, marks);
    CheckReceiptsDue(tasks, ctx.settings, today, marks);
    if (!HasPendingTask(tasks))
        return;
    CalendarDialog calendar(ctx, tasks, parent);
    calendar.exec();
}

void OpenTenantAccounts(QWidget* parent, AppContext& ctx)
{
    openModal<TenantAccountDialog>(parent, ctx);
}

} // namespace pv
