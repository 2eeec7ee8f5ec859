/*
 * Opens each of the three tax dialogs through the OpenForm template, so that callers pass only a
 * parent and the context and need not include the dialog classes.
 */
#include "tax/ui/TaxWindows.h"

#include "base/ui/OpenForm.h"
#include "tax/ui/LeaseDutyDialog.h"
#include "tax/ui/PropertyIncomeDialog.h"
#include "tax/ui/RubricFileNoticeDialog.h"

namespace pv {

void OpenLeaseDutyDeclaration(QWidget* parent, AppContext& ctx)
{
    OpenForm<LeaseDutyDialog>(parent, ctx);
}

void OpenPropertyIncomeDeclaration(QWidget* parent, AppContext& ctx)
{
    OpenForm<PropertyIncomeDialog>(parent, ctx);
}

void OpenRubricFileNotice(QWidget* parent, AppContext& ctx)
{
    OpenForm<RubricFileNoticeDialog>(parent, ctx);
}

} // namespace pv
