#pragma once

#include "base/ui/PointerGuard.h"

#include <functional>
#include <utility>

class QWidget;

namespace pv {

struct AppContext;

// Opens `Form` modally: the hourglass while it reads its files, the normal
// pointer once it shows; returns, when it closed, what `answer` reads from it
// (what the user chose). `args` go to the form's constructor between the
// context and the parent.
template <typename Form, typename Answer, typename... Args>
auto OpenFormFor(Answer answer, QWidget* parent, AppContext& ctx, Args&&... args)
{
    PointerGuard pointer;
    Form form(ctx, std::forward<Args>(args)..., parent);
    pointer.release();
    form.exec();
    return std::invoke(answer, std::as_const(form));
}

// The same for a form that answers nothing: every window's entry function.
template <typename Form, typename... Args>
void OpenForm(QWidget* parent, AppContext& ctx, Args&&... args)
{
    OpenFormFor<Form>([](const Form&) {}, parent, ctx, std::forward<Args>(args)...);
}

} // namespace pv
