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

void OpenEntryGrid(QWidget* parent, AppContext& ctx, EntryKind kind,
                   const EntryGridWindows& windows)
{
    OpenForm<EntryGridDialog>(parent, ctx, kind, windows);
}

} // namespace pv
