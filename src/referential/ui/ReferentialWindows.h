#pragma once

// The windows of the reference data, one entry function each: the window
// opens modally for `parent` on the context and returns when it closed.

class QWidget;

namespace pv {

struct AppContext;
struct ExplorerWindows;

// `propriet`: the owners.
void OpenOwners(QWidget* parent, AppContext& ctx);
// `FHono`: the special fee rate of the owner of the context's rate owner line.
void OpenSpecialRate(QWidget* parent, AppContext& ctx);
// `resid`: the residences and lots.
void OpenResidences(QWidget* parent, AppContext& ctx);
// `locat`: the tenancy history of the lot of the context's current lot line.
void OpenTenancyHistory(QWidget* parent, AppContext& ctx);
// `fprestat`: the service providers.
void OpenProviders(QWidget* parent, AppContext& ctx);
// `libelupdt`: the three label lists.
void OpenLabelLists(QWidget* parent, AppContext& ctx);
// `ftree`: the explorer, opening `windows`; the shared selection is as before
// when it returns.
void OpenExplorer(QWidget* parent, AppContext& ctx, const ExplorerWindows& windows);

} // namespace pv
