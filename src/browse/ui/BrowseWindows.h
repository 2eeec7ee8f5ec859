#pragma once

// The windows of browsing, one entry function each: the window opens modally
// for `parent` on the context and returns when it closed.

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

// The grids of the entries the context's grid filter selects, in the selected
// database: `snaprecette` (receipts), `snapdepense` (expenses), `snapcharge`
// (rental charges), `snapdivers` (miscellaneous items).
void OpenReceiptGrid(QWidget* parent, AppContext& ctx);
void OpenExpenseGrid(QWidget* parent, AppContext& ctx);
void OpenChargeGrid(QWidget* parent, AppContext& ctx);
void OpenMiscGrid(QWidget* parent, AppContext& ctx);

} // namespace pv
