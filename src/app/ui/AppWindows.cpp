/*
 * Opens the parameter screen through OpenForm, and the about box as one modeless child per parent,
 * searched for on each call.
 */
#include "app/ui/AppWindows.h"

#include "app/ui/AboutDialog.h"
#include "app/ui/ParameterDialog.h"
#include "base/ui/OpenForm.h"

namespace pv {

void OpenParameters(QWidget* parent, AppContext& ctx)
{
    OpenForm<ParameterDialog>(parent, ctx);
}

void OpenAbout(QWidget* parent, AppContext& ctx)
{
    if (parent) {
        if (auto* open = parent->findChild<AboutDialog*>(QString(), Qt::FindDirectChildrenOnly)) {
            open->raise();
            open->activateWindow();
            return;
        }
    }
    auto* about =
        new AboutDialog(ctx, CurrentSystemDescription(parent ? parent->screen() : nullptr), parent);
    // Nothing waits for this box, so it deletes itself; a later findChild then finds none.
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->show();
}

} // namespace pv
