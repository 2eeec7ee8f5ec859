/*
 * Opens each tool window as a local object and blocks in exec() until the user closes it, so the
 * dialog's state can still be read before the function returns.
 */
#include "tools/ui/ToolWindows.h"

#include "base/AppContext.h"
#include "browse/ui/BrowseWindows.h"
#include "tools/ui/ArchivingDialog.h"
#include "tools/ui/BackupDialog.h"
#include "tools/ui/CalculatorDialog.h"

namespace pv {

void OpenCalculator(QWidget* parent, AppContext& ctx)
{
    CalculatorDialog dialog(ctx, parent);
    dialog.exec();
}

void OpenArchiving(QWidget* parent, AppContext& ctx)
{
    using Grid = void (*)(QWidget*, AppContext&);
    // Receipts, and any value outside the four cases, keep this grid; Charges, for example,
    // replaces it with OpenChargeGrid.
    Grid grid = &OpenReceiptGrid;
    switch (ctx.selection.kind) {
    case EntryKind::Receipts:
        break;
    case EntryKind::Expenses:
        grid = &OpenExpenseGrid;
        break;
    case EntryKind::Charges:
        grid = &OpenChargeGrid;
        break;
    case EntryKind::Miscellaneous:
        grid = &OpenMiscGrid;
        break;
    }
    ArchivingDialog dialog(ctx, parent, grid);
    dialog.exec();
}

bool OpenBackupRestore(QWidget* parent, AppContext& ctx)
{
    BackupDialog dialog(ctx, parent);
    dialog.exec();
    return dialog.restored();
}

} // namespace pv
