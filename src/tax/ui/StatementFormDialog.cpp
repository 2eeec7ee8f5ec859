/*
 * Builds the window that the tax statement forms have in common and sends their reports to the
 * chosen output. A subclass fills the period grid and adds its own buttons, then calls finish(),
 * which creates the remaining controls and lays everything out. "Imprimer" runs the subclass's
 * print(), which can read the lot with chosenLot() and print with printStatement(). That call
 * stores the destination and the copy count, and printDocument() reuses them for a report that
 * follows.
 */
#include "tax/ui/StatementFormDialog.h"

#include "base/AppContext.h"
#include "browse/ui/LotList.h"
#include "browse/ui/OutputChooser.h"
#include "browse/ui/ReportOutput.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pv {

StatementFormDialog::StatementFormDialog(AppContext& ctx, const char* formName,
                                         const QString& caption, QWidget* parent)
    : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QLatin1String(formName));
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // The grid has no parent until finish() puts it in the window's layout; the subclass fills it
    // in between.
    m_period = new QGridLayout;
}

QPushButton* StatementFormDialog::addButton(const QString& caption, const char* name)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(QLatin1String(name));
    // Left auto-default, a focused button would take Enter away from "Imprimer".
    button->setAutoDefault(false);
    m_buttons << button;
    return button;
}

// Must run before chosenLot(), panelSays() or a print: the list, the output and the panel are null
// until then.
void StatementFormDialog::finish()
{
    m_lots = MakeLotList(this);
    auto* lotLabel = new QLabel(QStringLiteral("&Lot :"), this);
    lotLabel->setBuddy(m_lots);
    auto* lotRow = new QHBoxLayout;
    lotRow->addWidget(lotLabel);
    lotRow->addWidget(m_lots, 1);

    m_output = new OutputChooser(m_ctx.settings, QStringLiteral("&Copies"), this);

    auto* printButton = new QPushButton(QStringLiteral("&Imprimer"), this);
    printButton->setObjectName(QStringLiteral("Impression"));
    printButton->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Annuler"), this);
    cancel->setObjectName(QStringLiteral("Command3D1"));
    cancel->setAutoDefault(false);
    connect(printButton, &QPushButton::clicked, this, [this] { print(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* own : m_buttons)
        buttons->addWidget(own);
    buttons->addWidget(printButton);
    buttons->addWidget(cancel);

    m_panel = new QLabel(QStringLiteral(" "), this);
    m_panel->setObjectName(QStringLiteral("Panel3D1"));
    m_panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_panel->setMinimumHeight(m_panel->fontMetrics().height() + 8);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_period);
    layout->addLayout(lotRow);
    layout->addWidget(m_output);
    layout->addLayout(buttons);
    layout->addWidget(m_panel);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The form's own buttons come after the output, before "Imprimer".
    QWidget* before = m_output;
    // The form's own buttons were created before the chooser, so they would come first in the Tab
    // chain. They are moved behind its last child that accepts Tab.
    for (QWidget* child : m_output->findChildren<QWidget*>()) {
        if (child->focusPolicy() & Qt::TabFocus)
            before = child;
    }
    for (QPushButton* own : m_buttons) {
        setTabOrder(before, own);
        before = own;
    }
    if (!m_buttons.isEmpty())
        setTabOrder(before, printButton);
}

QString StatementFormDialog::chosenLot() const
{
    return m_lots->currentText();
}

void StatementFormDialog::panelSays(const QString& text)
{
    m_panel->setText(text);
    // Paints now, since a plain update would wait until the click handler has finished its work.
    m_panel->repaint();
}

bool StatementFormDialog::printStatement(const QString& reportFile,
                                         const QList<StatementLine>& lines, QString* error)
{
    // One reading of the chooser fills both members, so a later printDocument() goes to the same
    // place in as many copies.
    m_destination = m_output->take(&m_copies);
    return printDocument(
        PrepareReportFromRows(*FindTaxReportDefinition(reportFile), StatementRows(lines)), error);
}

bool StatementFormDialog::printDocument(const PreparedReport& prepared, QString* error)
{
    // A report that could not be prepared is not sent, and its own error is passed on. The error
    // text is written on success too, so the pointer must not be null.
    ReportResult result;
    if (prepared.ok)
        result = ReportOutput::send(prepared.document, m_destination, m_copies, this);
    else
        result.error = prepared.error;
    *error = result.error;
    return result.ok;
}

} // namespace pv
