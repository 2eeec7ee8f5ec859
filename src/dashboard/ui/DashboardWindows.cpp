/*
 * Opens the dashboard window for its parent through the OpenForm template.
 */
#include "dashboard/ui/DashboardWindows.h"

#include "base/ui/OpenForm.h"
#include "dashboard/ui/DashboardWindow.h"

namespace pv {

void OpenDashboard(QWidget* parent, AppContext& ctx)
{
    OpenForm<DashboardWindow>(parent, ctx);
}

} // namespace pv
