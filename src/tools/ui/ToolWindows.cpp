/*
 * Opens each tool's dialog through the shared OpenForm templates, which keeps the dialog classes
 * out of the header that callers include.
 */
#include "tools/ui/ToolWindows.h"

#include "base/ui/OpenForm.h"
#include "tools/ui/ArchivingDialog.h"
#include "tools/ui/BackupDialog.h"
#include "tools/ui/CalculatorDialog.h"
#include "tools/ui/LetterheadDialog.h"

namespace pv {

void OpenCalculator(QWidget* parent, AppContext& ctx)
{
    OpenForm<CalculatorDialog>(parent, ctx);
}

void OpenArchiving(QWidget* parent, AppContext& ctx,
                   const std::function<void(QWidget* parent, AppContext& ctx)>& review)
{
    OpenForm<ArchivingDialog>(parent, ctx, review);
}

bool OpenBackupRestore(QWidget* parent, AppContext& ctx)
{
    // The getter is passed along because the dialog is created inside the template, out of reach
    // here once it has closed.
    return OpenFormFor<BackupDialog>(&BackupDialog::restored, parent, ctx);
}

void OpenLetterhead(QWidget* parent, AppContext& ctx)
{
    OpenForm<LetterheadDialog>(parent, ctx);
}

} // namespace pv
