/*
 * Turns the choice between all tenant accounts and one lot into a report request: the constructor
 * lays out the options, selectionFormula() translates them and print() passes the result to run().
 */
#include "receipts/ui/TenantAccountsPrintDialog.h"

#include "receipts/AccountStatementSelection.h"
#include "receipts/RentCycleReports.h"
#include "store/EntryKinds.h"

#include <QRadioButton>

namespace pv {

TenantAccountsPrintDialog::TenantAccountsPrintDialog(AppContext& ctx, QWidget* parent)
    : PrintFormDialog(ctx, "editroug", QStringLiteral("Impression des comptes locataires"), parent)
{
    auto* all = new QRadioButton(QStringLiteral("Edition de &tous les comptes"));
    all->setObjectName(QStringLiteral("Option1"));
    m_oneLot = new QRadioButton(QString::fromUtf8("Edition &du lot sélectionné"));
    m_oneLot->setObjectName(QStringLiteral("Option2"));
    addEditionType(all, m_oneLot);
    addLotList();
    // Ties the lot list to the second option, the same button that chosenLotWhen() is given when
    // the formula is built, so both must name m_oneLot.
    showLotWith(m_oneLot);
    addOutputChooser(QStringLiteral("&copies"));
    addButtons();
}

QString TenantAccountsPrintDialog::selectionFormula() const
{
    return UnmatchedLinesFormula(chosenLotWhen(m_oneLot));
}

void TenantAccountsPrintDialog::print()
{
    ReportRequest request;
    request.report = AccountStatementReport();
    request.dataFile = ReceiptsDatabase();
    request.selectionFormula = selectionFormula();
    run(request);
}

} // namespace pv
