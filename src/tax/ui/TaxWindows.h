#pragma once

// The windows of the tax declarations, one entry function each: the window
// opens modally for `parent` on the context and returns when it closed.

#include "tax/ReturnProperties.h"

#include <QList>
#include <QString>

class QWidget;

namespace pv {

struct AppContext;

// `dbta`: the lease duty and additional tax statement of a residence.
void OpenLeaseDutyDeclaration(QWidget* parent, AppContext& ctx);
// `declarat`: the property-income declaration of a residence.
void OpenPropertyIncomeDeclaration(QWidget* parent, AppContext& ctx);
// `avertfoncier`: the notice that opens FONCIER.TXT in the text editor.
void OpenRubricFileNotice(QWidget* parent, AppContext& ctx);
// `decl2044`: the return of form 2044 of the owner of the lot record
// `lotLine`, for `year`, property by property.
void OpenForm2044(QWidget* parent, AppContext& ctx, int year, const QString& lotLine);
// `donnees2044`: the inputs of that return that no entry holds, for the
// owner's `properties`; true when they were saved.
bool OpenReturnInputs(QWidget* parent, AppContext& ctx, const QString& owner, int year,
                      const QList<ReturnProperty>& properties);

} // namespace pv
