#include "receipts/ui/ReceiptWindows.h"

#include "base/ui/PointerGuard.h"
#include "receipts/ui/ReceiptEntryDialog.h"

namespace pv {

void OpenReceiptEntry(QWidget* parent, AppContext& ctx)
{
    PointerGuard pointer;
    ReceiptEntryDialog form(ctx, parent);
    pointer.release();
    form.exec();
}

} // namespace pv
