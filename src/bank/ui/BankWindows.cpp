/*
 * Hands the caller's parent and shared context to OpenForm for the import window.
 */
#include "bank/ui/BankWindows.h"

#include "bank/ui/BankImportWindow.h"
#include "base/ui/OpenForm.h"

namespace pv {

void OpenBankImport(QWidget* parent, AppContext& ctx)
{
    OpenForm<BankImportWindow>(parent, ctx);
}

} // namespace pv
