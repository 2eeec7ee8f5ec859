/*
 * Runs the owner statement dialog through OpenForm, handing it the caller's parent and context.
 */
#include "owners/ui/OwnerWindows.h"

#include "base/ui/OpenForm.h"
#include "owners/ui/OwnerStatementDialog.h"

namespace pv {

void OpenOwnerStatement(QWidget* parent, AppContext& ctx)
{
    OpenForm<OwnerStatementDialog>(parent, ctx);
}

} // namespace pv
