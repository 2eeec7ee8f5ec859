#include "entries/ui/EntryWindows.h"

#include "base/ui/OpenForm.h"
#include "entries/ui/ChargeEntryDialog.h"
#include "entries/ui/ChargesPrintDialog.h"
#include "entries/ui/ExpenseEntryDialog.h"
#include "entries/ui/ExpensesPrintDialog.h"
#include "entries/ui/MiscEntryDialog.h"

namespace pv {

void OpenExpenseEntry(QWidget* parent, AppContext& ctx)
{
    OpenForm<ExpenseEntryDialog>(parent, ctx);
}

void OpenChargeEntry(QWidget* parent, AppContext& ctx)
{
    OpenForm<ChargeEntryDialog>(parent, ctx);
}

void OpenMiscEntry(QWidget* parent, AppContext& ctx)
{
    OpenForm<MiscEntryDialog>(parent, ctx);
}

void OpenExpensesPrinting(QWidget* parent, AppContext& ctx)
{
    OpenForm<ExpensesPrintDialog>(parent, ctx);
}

void OpenChargesPrinting(QWidget* parent, AppContext& ctx)
{
    OpenForm<ChargesPrintDialog>(parent, ctx);
}

} // namespace pv
