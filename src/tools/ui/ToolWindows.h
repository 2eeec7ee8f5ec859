#pragma once

// The windows of the maintenance tools and the desk calculator, one entry
// function each: the window opens modally for `parent` on the context and
// returns when it closed.

class QWidget;

namespace pv {

struct AppContext;

// `Calculatrice`: the desk calculator.
void OpenCalculator(QWidget* parent, AppContext& ctx);

} // namespace pv
