#pragma once

// The windows of the other entries (expenses, rental charges, miscellaneous
// items), one entry function each: the window opens modally for `parent` on
// the context and returns when it closed. Each entry form keys new entries,
// or changes the one whose key the context's edited entry key holds.

class QWidget;

namespace pv {

struct AppContext;

// `nouvdepense`: works and maintenance expenses.
void OpenExpenseEntry(QWidget* parent, AppContext& ctx);
// `nouvcharges`: rental charges.
void OpenChargeEntry(QWidget* parent, AppContext& ctx);
// `nouvdivers`: miscellaneous items of the property-income declaration.
void OpenMiscEntry(QWidget* parent, AppContext& ctx);

// The printing forms:
// `crxdepense`, the works and maintenance expenses of a year;
void OpenExpensesPrinting(QWidget* parent, AppContext& ctx);
// `crxcharge`, the statement of a lot's charges for a year.
void OpenChargesPrinting(QWidget* parent, AppContext& ctx);

} // namespace pv
