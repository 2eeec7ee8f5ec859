#pragma once

// The windows of browsing, one entry function each: the window opens modally
// for `parent` on the context and returns when it closed.

#include "base/EntryFilter.h"
#include "base/OperationSelection.h"

#include <optional>

class QWidget;

namespace pv {

struct AppContext;
struct EntryGridWindows;

// `selec`: the operation selection, left in the context.
void OpenOperationSelection(QWidget* parent, AppContext& ctx);

// `Affselect`: the year, months and lot of the entries a grid shows; nothing
// when the user cancelled.
std::optional<EntryFilter> ChoosePeriod(QWidget* parent, AppContext& ctx);

// The grid of the entries of `kind` the context's grid filter selects, in the
// selected database: `snaprecette` (receipts), `snapdepense` (expenses),
// `snapcharge` (rental charges), `snapdivers` (miscellaneous items). The
// windows it opens are the command table's.
void OpenEntryGrid(QWidget* parent, AppContext& ctx, EntryKind kind,
                   const EntryGridWindows& windows);

} // namespace pv
