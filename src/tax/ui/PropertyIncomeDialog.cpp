/*
 * Builds the property-income declaration of the chosen lot for one year and prints it, or opens
 * the 2044 form for the same year and lot. Both paths pass the typed text through DeclarationYear
 * with today's date and write the resulting number back into the box, so the year shown is the
 * year used.
 */
#include "tax/ui/PropertyIncomeDialog.h"

#include "base/AppContext.h"
#include "base/WorkYear.h"
#include "base/ui/MessageService.h"
#include "base/ui/PointerGuard.h"
#include "tax/PropertyIncome.h"
#include "tax/ui/TaxWindows.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pv {

PropertyIncomeDialog::PropertyIncomeDialog(AppContext& ctx, QWidget* parent)
    : StatementFormDialog(ctx, "declarat",
                          QString::fromUtf8("Génération de la déclaration foncière"), parent)
{
    m_year = new QLineEdit(QString::number(WorkYear(ctx.clock.today())), this);
    m_year->setObjectName(QStringLiteral("Text1"));
    m_year->setMaxLength(4);
    m_year->setFixedWidth(60);
    auto* label = new QLabel(QString::fromUtf8("&Année :"), this);
    label->setBuddy(m_year);
    periodRows()->addWidget(label, 0, 0);
    periodRows()->addWidget(m_year, 0, 1, Qt::AlignLeft);
    periodRows()->setColumnStretch(2, 1);
    auto* form2044 = addButton(QStringLiteral("Formulaire &2044..."), "form2044");
    connect(form2044, &QPushButton::clicked, this, [this] {
        const int year = DeclarationYear(m_year->text(), m_ctx.clock.today());
        m_year->setText(QString::number(year));
        OpenForm2044(this, m_ctx, year, chosenLot());
    });
    finish();
}

void PropertyIncomeDialog::print()
{
    PointerGuard pointer;
    const int year = DeclarationYear(m_year->text(), m_ctx.clock.today());
    m_year->setText(QString::number(year));
    const PropertyIncomeDeclaration declaration =
        MakePropertyIncomeDeclaration(year, chosenLot(), AmountSigns::of(m_ctx.settings),
                                      [this](const QString& text) { panelSays(text); });
    // A declaration that is not ok skips the printing, and its error reaches the messages below
    // through the same variable as a printing failure.
    QString failure = declaration.error;
    if (declaration.ok) {
        panelSays(IncomePanel::Printing);
        printStatement(QStringLiteral("DECLFONC.RPT"), PropertyIncomeStatementLines(declaration),
                       &failure);
    }
    panelSays(QStringLiteral(" "));
    // Released by hand, because the guard would otherwise last to the end of the method and cover
    // the message boxes.
    pointer.release();
    // This one text is shown without an icon; other failures get the exclamation.
    if (failure == EmptyRubricFileMessage())
        MessageService::show(this, failure, MessageService::Icon::None);
    else if (!failure.isEmpty())
        MessageService::exclamation(this, failure);
}

} // namespace pv
