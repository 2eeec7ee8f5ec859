/*
 * Opens the dialogs of the tax declarations for callers that know only these entry functions.
 * Three of them open their window straight away. The two that concern the 2044 return first ask
 * LawReadable(), which shows the law file's error and makes them give up before a dialog is built.
 */
#include "tax/ui/TaxWindows.h"

#include "base/ui/MessageService.h"
#include "base/ui/OpenForm.h"
#include "tax/PropertyIncomeLaw.h"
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

namespace {

// The return is not computed on figures of the law that could not be read.
bool LawReadable(QWidget* parent)
{
    const PropertyIncomeLawFile& law = DeliveredPropertyIncomeLaw();
    if (!law.ok())
        MessageService::exclamation(parent, law.error);
    return law.ok();
}

} // namespace

void OpenForm2044(QWidget* parent, AppContext& ctx, int year, const QString& lotLine)
{
    if (!LawReadable(parent))
        return;
    OpenForm<Form2044Dialog>(parent, ctx, year, lotLine);
}

bool OpenReturnInputs(QWidget* parent, AppContext& ctx, const QString& owner, int year,
                      const QList<ReturnProperty>& properties)
{
    // To the caller, false here looks the same as a window closed without saving: there are no new
    // inputs to take up.
    if (!LawReadable(parent))
        return false;
    return OpenFormFor<ReturnInputsDialog>(&ReturnInputsDialog::saved, parent, ctx, owner, year,
                                           properties);
}

} // namespace pv
