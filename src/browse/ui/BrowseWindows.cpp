/*
 * Each function names the dialog class to open and passes the parent and context to the shared
 * form helpers; the period choice alone returns a value, read through the dialog's `result`
 * member.
 */
#include "browse/ui/BrowseWindows.h"

#include "base/ui/OpenForm.h"
#include "browse/ui/EntryGridDialog.h"
#include "browse/ui/OperationSelectionDialog.h"
#include "browse/ui/PeriodSelectionDialog.h"

namespace pv {

void OpenOperationSelection(QWidget* parent, AppContext& ctx)
{
    OpenForm<OperationSelectionDialog>(parent, ctx);
}

std::optional<EntryFilter> ChoosePeriod(QWidget* parent, AppContext& ctx)
{
    return OpenFormFor<PeriodSelectionDialog>(&PeriodSelectionDialog::result, parent, ctx);
}

void OpenEntryGrid(QWidget* parent, AppContext& ctx, EntryKind kind,
                   const EntryGridWindows& windows)
{
    OpenForm<EntryGridDialog>(parent, ctx, kind, windows);
}

} // namespace pv
