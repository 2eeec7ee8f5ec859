#pragma once

// The windows of browsing and printing, one entry function each: the window
// opens modally for `parent` on the context and returns when it closed.

#include "base/EntryFilter.h"

#include <optional>

class QWidget;

namespace pv {

struct AppContext;

// `selec`: the operation selection, left in the context.
void OpenOperationSelection(QWidget* parent, AppContext& ctx);

// `Affselect`: the year, months and lot of the entries a grid shows; nothing
// when the user cancelled.
std::optional<EntryFilter> ChoosePeriod(QWidget* parent, AppContext& ctx);

} // namespace pv
