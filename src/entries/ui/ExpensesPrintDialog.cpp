/*
 * Builds a print form from the inherited year box, lot list and output chooser plus two check
 * boxes of its own. When printing, print() reads those inputs and hands them to run() as a single
 * ExpenseListRequest.
 */
#include "entries/ui/ExpensesPrintDialog.h"

#include "base/AppContext.h"
#include "entries/ExpenseListReport.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace pv {

ExpensesPrintDialog::ExpensesPrintDialog(AppContext& ctx, QWidget* parent)
    : PrintFormDialog(ctx, "crxdepense",
                      QString::fromUtf8("Impression des dépenses de travaux et d'entretien"),
                      parent)
{
    addYearBox();
    addLotList();
    m_residence = new QCheckBox(QStringLiteral("Impression &complète"), this);
    m_residence->setObjectName(QStringLiteral("Check1"));
    m_deductibleOnly = new QCheckBox(QString::fromUtf8("Ecritures &déductibles seulement"), this);
    m_deductibleOnly->setObjectName(QStringLiteral("Check2"));
    body()->addWidget(m_residence);
    body()->addWidget(m_deductibleOnly);
    addOutputChooser(QStringLiteral("C&opies"));
    addButtons();
}

void ExpensesPrintDialog::print()
{
    const int year = takeYear();
    // The "complète" box decides how far the choice in the lot list reaches, while the deductible
    // box narrows the expenses inside that range, so the two combine freely.
    const LotCodeRange lots = chosenLots(m_residence->isChecked());
    run(ExpenseListRequest(m_ctx.selection.databaseFor(EntryKind::Expenses), lots, year,
                           m_deductibleOnly->isChecked()));
}

} // namespace pv
