#pragma once

// The windows of the owners' statements, one entry function each: the window
// opens modally for `parent` on the context and returns when it closed.

class QWidget;

namespace pv {

struct AppContext;

// `relevegestion`: an owner's statement of account, the payments made to
// him, printed (and then kept as printed), sent by e-mail or exported.
void OpenOwnerStatement(QWidget* parent, AppContext& ctx);

} // namespace pv
