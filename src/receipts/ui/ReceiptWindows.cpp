/*
 * Opens the windows of the receipts and tenant accounts, so that callers need only the entry
 * functions and not the dialog classes. Nearly all of them just open their form on the context.
 * The start-up reminder first gathers the tasks due and opens its window only if there are some,
 * and the reminder letters report back whether something was recorded.
 */
#include "receipts/ui/ReceiptWindows.h"

#include "base/AppContext.h"
#include "base/ui/OpenForm.h"
#include "receipts/ui/ArrearsDialog.h"
#include "receipts/ui/CalendarDialog.h"
#include "receipts/ui/MonthlyGenerationDialog.h"
#include "receipts/ui/QuittancesPrintDialog.h"
#include "receipts/ui/ReceiptEntryDialog.h"
#include "receipts/ui/ReceiptsPrintDialog.h"
#include "receipts/ui/ReminderDialog.h"
#include "receipts/ui/RentHistoryDialog.h"
#include "receipts/ui/TenantAccountDialog.h"
#include "receipts/ui/TenantAccountsPrintDialog.h"
#include "receipts/ui/TenantFileDialog.h"

namespace pv {

void OpenReceiptEntry(QWidget* parent, AppContext& ctx)
{
    OpenForm<ReceiptEntryDialog>(parent, ctx);
}

void OpenRentHistory(QWidget* parent, AppContext& ctx)
{
    OpenForm<RentHistoryDialog>(parent, ctx);
}

void OpenForecastGeneration(QWidget* parent, AppContext& ctx)
{
    // The same dialog as in OpenReceiptGeneration(); the kind alone tells the two apart.
    OpenForm<MonthlyGenerationDialog>(parent, ctx, GenerationKind::Forecasts);
}

void OpenReceiptGeneration(QWidget* parent, AppContext& ctx)
{
    OpenForm<MonthlyGenerationDialog>(parent, ctx, GenerationKind::Receipts);
}

void RemindPendingTasks(QWidget* parent, AppContext& ctx, const OtherTasks& other)
{
    PendingTaskSlots tasks; // the 16 slots, empty
    const QDate today = ctx.clock.today();
    const GenerationMarks marks = ReceiptDatabaseMarks();
    // Both checks and the other lines fill the same slots, judged on one day and one reading of
    // the marks, so a single window lists everything.
    CheckForecastsDue(tasks, ctx.settings, today, marks);
    CheckReceiptsDue(tasks, ctx.settings, today, marks);
    AddOtherTasks(tasks, other.lines);
    if (!HasPendingTask(tasks))
        return;
    // The opener goes along only when it has lines to show; without them the calendar gets a null
    // pointer.
    OpenForm<CalendarDialog>(parent, ctx, tasks, other.lines.isEmpty() ? nullptr : other.open);
}

void OpenTenantAccounts(QWidget* parent, AppContext& ctx)
{
    OpenForm<TenantAccountDialog>(parent, ctx);
}

void OpenArrears(QWidget* parent, AppContext& ctx)
{
    OpenForm<ArrearsDialog>(parent, ctx);
}

bool OpenReminderLetters(QWidget* parent, AppContext& ctx, const QList<ArrearsLine>& lines)
{
    // The answer is read through ReminderDialog::recorded, since the form can be closed after some
    // reminders were recorded without being accepted.
    return OpenFormFor<ReminderDialog>(&ReminderDialog::recorded, parent, ctx, lines);
}

void OpenReceiptsPrinting(QWidget* parent, AppContext& ctx)
{
    OpenForm<ReceiptsPrintDialog>(parent, ctx);
}

void OpenQuittancesPrinting(QWidget* parent, AppContext& ctx)
{
    OpenForm<QuittancesPrintDialog>(parent, ctx);
}

void OpenTenantAccountsPrinting(QWidget* parent, AppContext& ctx)
{
    OpenForm<TenantAccountsPrintDialog>(parent, ctx);
}

void OpenTenantFile(QWidget* parent, AppContext& ctx)
{
    OpenForm<TenantFileDialog>(parent, ctx);
}

} // namespace pv
