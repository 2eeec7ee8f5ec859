/*
 * Ties the entry function to RegularisationWindow, so callers need not include the dialog's class.
 */
#include "regularisation/ui/RegularisationWindows.h"

#include "base/ui/OpenForm.h"
#include "regularisation/ui/RegularisationWindow.h"

namespace pv {

void OpenChargeRegularisation(QWidget* parent, AppContext& ctx)
{
    OpenForm<RegularisationWindow>(parent, ctx);
}

} // namespace pv
