#pragma once

// The windows of the regularisation of charges, one entry function each: the
// window opens modally for `parent` on the context and returns when it closed.

class QWidget;

namespace pv {

struct AppContext;

// `regulchg`: the yearly regularisation of the rental charges of a lot or a
// residence, its distribution keys and the sharing of a building's charges.
void OpenChargeRegularisation(QWidget* parent, AppContext& ctx);

} // namespace pv
