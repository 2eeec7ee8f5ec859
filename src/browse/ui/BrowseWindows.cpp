#include "browse/ui/BrowseWindows.h"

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

} // namespace pv
