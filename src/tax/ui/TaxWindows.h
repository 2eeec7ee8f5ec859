#pragma once

// The windows of the tax declarations, one entry function each, declared
// like those of receipts/ui/ReceiptWindows.h:
//     void OpenXxx(QWidget* parent, AppContext& ctx);
// The window opens modally for `parent` on the context and returns when it
// closed. None is built yet.

class QWidget;

namespace pv {

struct AppContext;

} // namespace pv
