/*
 * Builds the form that prints the receipts of a year, and turns its choices into one report
 * request. The lots, the year and the listing order are read when printing starts.
 */
#include "receipts/ui/ReceiptsPrintDialog.h"

#include "base/AppContext.h"
#include "receipts/ReceiptListReports.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace pv {

ReceiptsPrintDialog::ReceiptsPrintDialog(AppContext& ctx, QWidget* parent)
    : PrintFormDialog(ctx, "crxrecette", QStringLiteral("Impression des recettes"), parent)
{
    addYearBox();
    addLotList();
    m_residence = new QCheckBox(QString::fromUtf8("Impression &résidence complète"), this);
    m_residence->setObjectName(QStringLiteral("Check1"));
    body()->addWidget(m_residence);
    // Kept in a local because print() asks only m_byLot: when that one is not checked, the list
    // goes by month.
    auto* byMonth = new QRadioButton(QStringLiteral("Edition par &mois"));
    byMonth->setObjectName(QStringLiteral("Option1"));
    m_byLot = new QRadioButton(QStringLiteral("Edition par l&ot"));
    m_byLot->setObjectName(QStringLiteral("Option2"));
    addEditionType(byMonth, m_byLot);
    addOutputChooser(QStringLiteral("&Copies"));
    addButtons();
}

void ReceiptsPrintDialog::print()
{
    const int year = takeYear();
    // The residence box is passed on so that the range can cover more than the lot picked in the
    // list.
    const LotCodeRange lots = chosenLots(m_residence->isChecked());
    run(ReceiptListRequest(m_ctx.selection.databaseFor(EntryKind::Receipts), lots, year,
                           m_byLot->isChecked()));
}

} // namespace pv
