#include "entries/ui/EntryWindows.h"

#include "base/ui/PointerGuard.h"
#include "entries/ui/ChargeEntryDialog.h"
#include "entries/ui/ExpenseEntryDialog.h"
#include "entries/ui/MiscEntryDialog.h"

namespace pv {

namespace {

// The hourglass while the form reads its files, not while it waits for the user.
template <class Form> void openForm(QWidget* parent, AppContext& ctx)
{
    PointerGuard pointer;
    Form form(ctx, parent);
    pointer.release();
    form.exec();
}

} // namespace

void OpenExpenseEntry(QWidget* parent, AppContext& ctx)
{
    openForm<ExpenseEntryDialog>(parent, ctx);
}

void OpenChargeEntry(QWidget* parent, AppContext& ctx)
{
    openForm<ChargeEntryDialog>(parent, ctx);
}

void OpenMiscEntry(QWidget* parent, AppContext& ctx)
{
    openForm<MiscEntryDialog>(parent, ctx);
}

} // namespace pv
