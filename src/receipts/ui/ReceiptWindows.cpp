#include "receipts/ui/ReceiptWindows.h"

#include "base/ui/PointerGuard.h"
#include "receipts/ui/ReceiptEntryDialog.h"
#include "receipts/ui/RentHistoryDialog.h"

namespace pv {

void OpenReceiptEntry(QWidget* parent, AppContext& ctx)
{
    PointerGuard pointer;
    ReceiptEntryDialog form(ctx, parent);
    pointer.release();
    form.exec();
}

void OpenRentHistory(QWidget* parent, AppContext& ctx)
{
    PointerGuard pointer;
    RentHistoryDialog form(ctx, parent);
    pointer.release();
    form.exec();
}

} // namespace pv
