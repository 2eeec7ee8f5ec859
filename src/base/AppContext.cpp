/*
 * Resets the context in place, so references to it stay valid; both handed-down function pointers
 * become null.
 */
#include "base/AppContext.h"

namespace pv {

void AppContext::reset()
{
    settings = Settings();
    selection = OperationSelection();
    gridFilter = EntryFilter();
    editedEntryKey.reset();
    currentLotLine.clear();
    rateOwnerLine.clear();
    explorerTenant.clear();
    tenancyPanel = nullptr;
    Clock::reset();
    openScreens.clear();
    tenantFileWindow = nullptr;
}

} // namespace pv
