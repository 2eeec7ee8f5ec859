#pragma once

// The windows of the bank statements, one entry function each: the window
// opens modally for `parent` on the context and returns when it closed.

class QWidget;

namespace pv {

struct AppContext;

// `importbanque`: a statement file matched to tenants and providers, its
// lines confirmed into receipts and expenses.
void OpenBankImport(QWidget* parent, AppContext& ctx);

} // namespace pv
