#include "tools/ui/ToolWindows.h"

#include "tools/ui/CalculatorDialog.h"

namespace pv {

void OpenCalculator(QWidget* parent, AppContext& ctx)
{
    CalculatorDialog dialog(ctx, parent);
    dialog.exec();
}

} // namespace pv
