#include "tax/ui/TaxWindows.h"

#include "base/ui/OpenForm.h"
#include "tax/ui/Form2044Dialog.h"
#include "tax/ui/LeaseDutyDialog.h"
#include "tax/ui/PropertyIncomeDialog.h"
#include "tax/ui/ReturnInputsDialog.h"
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

void OpenForm2044(QWidget* parent, AppContext& ctx, int year, const QString& lotLine)
{
    OpenForm<Form2044Dialog>(parent, ctx, year, lotLine);
}

bool OpenReturnInputs(QWidget* parent, AppContext& ctx, const QString& owner, int year,
                      const QList<ReturnProperty>& properties)
{
    return OpenFormFor<ReturnInputsDialog>(&ReturnInputsDialog::saved, parent, ctx, owner, year,
                                           properties);
}

} // namespace pv
