/*
 * Asks for a start and an end month, builds the lease duty statement of the chosen lot over them
 * and prints it. Only once that print succeeds does storeAndDetail store the amounts and run the
 * detail of the receipts. Failure texts travel back to print(), which shows a single message at
 * the end.
 */
#include "tax/ui/LeaseDutyDialog.h"

#include "base/AppContext.h"
#include "base/ui/MessageService.h"
#include "base/ui/PointerGuard.h"
#include "tax/LeaseDuty.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace pv {

LeaseDutyDialog::LeaseDutyDialog(AppContext& ctx, QWidget* parent)
    : StatementFormDialog(
          ctx, "dbta",
          QString::fromUtf8("Calcul de la déclaration Droit de Bail et Taxe additionnelle"), parent)
{
    const LeaseDutyDefaults defaults = DefaultLeaseDutyPeriod(ctx.clock.today());
    // Puts one captioned box on the given row of the period grid and returns it, so that print()
    // can read its text later. Seven characters are just enough for MM/AAAA.
    const auto box = [this](const char* name, const QString& label, const QString& text, int row) {
        auto* edit = new QLineEdit(text, this);
        edit->setObjectName(QLatin1String(name));
        edit->setMaxLength(7);
        edit->setFixedWidth(80);
        auto* caption = new QLabel(label, this);
        caption->setBuddy(edit);
        periodRows()->addWidget(caption, row, 0);
        periodRows()->addWidget(edit, row, 1, Qt::AlignLeft);
        return edit;
    };
    m_start = box("Text1", QString::fromUtf8("&Début :"), defaults.debut, 0);
    m_end = box("Text2", QStringLiteral("&Fin :"), defaults.fin, 1);
    periodRows()->setColumnStretch(2, 1);
    finish();
}

void LeaseDutyDialog::print()
{
    QString failure;
    bool invalidPeriod = false;
    {
        // The inner block ends the guard before a message box can open below.
        PointerGuard pointer;
        const LeaseDutyStatement statement = MakeLeaseDutyStatement(
            m_start->text(), m_end->text(), chosenLot(), LeaseDutyRatesOf(m_ctx.settings),
            [this](const QString& text) { panelSays(text); });
        failure = statement.error;
        if (statement.ok) {
            panelSays(LeaseDutyPanel::Printing);
            if (printStatement(QStringLiteral("DECLDBTA.RPT"), LeaseDutyStatementLines(statement),
                               &failure))
                failure = storeAndDetail(statement, &invalidPeriod);
        }
        // Reached on success and on failure alike, so no progress text stays behind.
        panelSays(QStringLiteral(" "));
    }
    if (invalidPeriod)
        MessageService::show(this, InvalidSelectionMessage(), MessageService::Icon::None);
    else if (!failure.isEmpty())
        MessageService::exclamation(this, failure);
}

QString LeaseDutyDialog::storeAndDetail(const LeaseDutyStatement& statement, bool* invalidPeriod)
{
    // A period not written MM/AAAA stores nothing and its detail cannot be
    // selected: that message says why.
    if (!statement.period.isWhole()) {
        *invalidPeriod = true;
        return QString();
    }
    QString failure;
    // A failed store does not stop the detail: both reasons are collected, with a blank line
    // between them when there are two.
    StoreLeaseDutyAmounts(statement, &failure);
    panelSays(LeaseDutyPanel::Detail);
    QString detailFailure;
    printDocument(PrepareLeaseDutyDetail(statement), &detailFailure);
    if (!detailFailure.isEmpty())
        failure += (failure.isEmpty() ? QString() : QStringLiteral("\n\n")) + detailFailure;
    return failure;
}

} // namespace pv
