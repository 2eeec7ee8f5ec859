#include "tools/ui/ToolWindows.h"

#include "tools/ui/ArchivingDialog.h"
#include "tools/ui/BackupDialog.h"
#include "tools/ui/CalculatorDialog.h"

namespace pv {

void OpenCalculator(QWidget* parent, AppContext& ctx)
{
    CalculatorDialog dialog(ctx, parent);
    dialog.exec();
}

void OpenArchiving(QWidget* parent, AppContext& ctx,
                   const std::function<void(QWidget* parent, AppContext& ctx)>& review)
{
    ArchivingDialog dialog(ctx, parent, review);
    dialog.exec();
}

bool OpenBackupRestore(QWidget* parent, AppContext& ctx)
{
    BackupDialog dialog(ctx, parent);
    dialog.exec();
    return dialog.restored();
}

} // namespace pv
