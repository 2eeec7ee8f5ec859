#pragma once

#include "base/ui/PointerGuard.h"

class QWidget;

namespace pv {

struct AppContext;

// Opens `Form` modally: the hourglass while it reads its files, the normal
// pointer once it shows; returns when it closed.
template <typename Form> void OpenForm(QWidget* parent, AppContext& ctx)
{
    PointerGuard pointer;
    Form form(ctx, parent);
    pointer.release();
    form.exec();
}

} // namespace pv
