#pragma once

#include "base/ui/PointerGuard.h"

#include <utility>

class QWidget;

namespace pv {

struct AppContext;

// Opens `Form` modally: the hourglass while it reads its files, the normal
// pointer once it shows; returns when it closed. `args` go to the form's
// constructor between the context and the parent.
template <typename Form, typename... Args>
void OpenForm(QWidget* parent, AppContext& ctx, Args&&... args)
{
    PointerGuard pointer;
    Form form(ctx, std::forward<Args>(args)..., parent);
    pointer.release();
    form.exec();
}

} // namespace pv
