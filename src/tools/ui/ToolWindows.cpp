#include "tools/ui/ToolWindows.h"

#include "tools/ui/BackupDialog.h"
#include "tools/ui/CalculatorDialog.h"

namespace pv {

void OpenCalculator(QWidget* parent, AppContext& ctx)
{
    CalculatorDialog dialog(ctx, parent);
    dialog.exec();
}

bool OpenBackupRestore(QWidget* parent, AppContext& ctx)
{
    BackupDialog dialog(ctx, parent);
    dialog.exec();
    return dialog.restored();
}

} // namespace pv
