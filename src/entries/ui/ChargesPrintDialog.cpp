#include "entries/ui/ChargesPrintDialog.h"

#include "base/ui/MessageService.h"
#include "base/ui/PointerGuard.h"
#include "entries/ChargeStatement.h"

namespace pv {

ChargesPrintDialog::ChargesPrintDialog(AppContext& ctx, QWidget* parent)
    : PrintFormDialog(ctx, "crxcharge", QStringLiteral("Impression des charges locatives"), parent)
{
    addYearBox();
    addLotList();
    addOutputChooser(QStringLiteral("&Copies"));
    addButtons();
}

void ChargesPrintDialog::print()
{
    const int year = takeYear();
    // Live files always: the statement is of what the tenant owes now.
    PointerGuard pointer;
    const ChargeStatementFill fill = FillChargeStatement(chosenLot(), year);
    pointer.release();
    if (!fill.ok) {
        MessageService::exclamation(this, fill.error);
        return;
    }
    run(ChargeStatementRequest(chosenLot(), year));
}

} // namespace pv
