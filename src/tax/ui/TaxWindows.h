#pragma once

// The windows of the tax declarations, one entry function each: the window
// opens modally for `parent` on the context and returns when it closed.

class QWidget;

namespace pv {

struct AppContext;

// `dbta`: the lease duty and additional tax statement of a residence.
void OpenLeaseDutyDeclaration(QWidget* parent, AppContext& ctx);
// `declarat`: the property-income declaration of a residence.
void OpenPropertyIncomeDeclaration(QWidget* parent, AppContext& ctx);
// `avertfoncier`: the notice that opens FONCIER.TXT in the text editor.
void OpenRubricFileNotice(QWidget* parent, AppContext& ctx);

} // namespace pv
