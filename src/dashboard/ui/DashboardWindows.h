#pragma once

// The dashboard's window, opened modally for `parent` on the context; returns
// when it closed.

class QWidget;

namespace pv {

struct AppContext;

// `tableaudebord`: the figures of a year in charts and tables.
void OpenDashboard(QWidget* parent, AppContext& ctx);

} // namespace pv
