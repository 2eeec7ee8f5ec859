/*
 * Builds the common part of a printing form and carries a request from its controls to the report
 * runner. A form derives from the class, calls the add methods in the order its controls should
 * appear, and implements print(), which "Imprimer" triggers. There it reads the year and the lot
 * through the take and chosen methods and passes a request to run(). The readers use members that
 * the add methods fill: takeYear needs addYearBox first, chosenLot and showLotWith need
 * addLotList, addSideButton needs addButtons.
 */
#include "browse/ui/PrintFormDialog.h"

#include "base/AppContext.h"
#include "base/WorkYear.h"
#include "base/ui/MessageService.h"
#include "base/ui/PointerGuard.h"
#include "browse/PrintForms.h"
#include "browse/ui/LotList.h"
#include "browse/ui/OutputChooser.h"
#include "browse/ui/ReportOutput.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace pv {

PrintFormDialog::PrintFormDialog(AppContext& ctx, const char* formName, const QString& caption,
                                 QWidget* parent)
    : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QLatin1String(formName));
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    m_body = new QVBoxLayout(this);
    // The window follows the size of its contents and cannot be resized by hand.
    m_body->setSizeConstraint(QLayout::SetFixedSize);
}

QLineEdit* PrintFormDialog::addYearBox()
{
    m_year = new QLineEdit(this);
    m_year->setObjectName(QStringLiteral("Text1"));
    m_year->setMaxLength(4);
    m_year->setFixedWidth(60);
    m_year->setText(QString::number(WorkYear(m_ctx.clock.today())));
    auto* label = new QLabel(QString::fromUtf8("&Année :"), this);
    label->setBuddy(m_year);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_year);
    row->addStretch();
    m_body->addLayout(row);
    return m_year;
}

QComboBox* PrintFormDialog::addLotList()
{
    // List and label share one widget, so that showLotWith hides both with one call.
    m_lotRow = new QWidget(this);
    m_lots = MakeLotList(m_lotRow);
    auto* label = new QLabel(QStringLiteral("&Lot :"), m_lotRow);
    label->setBuddy(m_lots);
    auto* row = new QHBoxLayout(m_lotRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(label);
    row->addWidget(m_lots, 1);
    m_body->addWidget(m_lotRow);
    return m_lots;
}

void PrintFormDialog::addOutputChooser(const QString& copiesTitle)
{
    m_output = new OutputChooser(m_ctx.settings, copiesTitle, this);
    m_body->addWidget(m_output);
}

QGroupBox* PrintFormDialog::addEditionType(QRadioButton* first, QRadioButton* second)
{
    auto* frame = new QGroupBox(QString::fromUtf8("Type d'édition"), this);
    auto* layout = new QVBoxLayout(frame);
    // Radio buttons exclude each other among siblings only, so both need the frame as their
    // parent, which then owns them.
    for (QRadioButton* option : {first, second}) {
        option->setParent(frame);
        layout->addWidget(option);
    }
    first->setChecked(true);
    m_body->addWidget(frame);
    return frame;
}

void PrintFormDialog::addButtons()
{
    m_print = new QPushButton(QStringLiteral("&Imprimer"), this);
    m_print->setObjectName(QStringLiteral("Print_Report"));
    m_print->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Annuler"), this);
    cancel->setObjectName(QStringLiteral("Command1"));
    // Without this, giving "Annuler" the focus would make it the default button in place of
    // "Imprimer".
    cancel->setAutoDefault(false);
    connect(m_print, &QPushButton::clicked, this, [this] { print(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_print);
    row->addWidget(cancel);
    m_body->addSpacing(6);
    m_body->addLayout(row);
    m_buttonRow = row;
}

void PrintFormDialog::showLotWith(QRadioButton* option)
{
    // The hidden row keeps its place in the layout; otherwise the fixed-size window would shrink
    // and grow each time the option changes.
    QSizePolicy keep = m_lotRow->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_lotRow->setSizePolicy(keep);
    const auto show = [this, option] { m_lotRow->setVisible(option->isChecked()); };
    connect(option, &QRadioButton::toggled, this, show);
    // toggled fires on changes only, so the state at opening is applied by hand.
    show();
}

int PrintFormDialog::takeYear()
{
    const int year = PrintYear(m_year->text(), m_ctx.clock.today());
    m_year->setText(QString::number(year));
    return year;
}

QString PrintFormDialog::chosenLot() const
{
    return m_lots->currentText();
}

LotCodeRange PrintFormDialog::chosenLots(bool wholeResidence) const
{
    return wholeResidence ? ResidenceLots(chosenLot()) : SingleLot(chosenLot());
}

std::optional<QString> PrintFormDialog::chosenLotWhen(const QRadioButton* option) const
{
    return option->isChecked() ? std::optional(chosenLot()) : std::nullopt;
}

void PrintFormDialog::run(ReportRequest request, ReportRunner runner)
{
    // On a form without a chooser, the request keeps the destination and copies it came with.
    if (m_output)
        request.destination = m_output->take(&request.copies);
    PointerGuard pointer;
    const ReportResult result = runner ? runner(request, this) : RunReport(request, this);
    // Released before the boxes below, so that the guard covers the run and not the reading of a
    // message.
    pointer.release();
    if (!result.ok) {
        // The print dialog closed without printing says nothing.
        if (!result.error.isEmpty())
            MessageService::exclamation(this, result.error);
    } else if (result.pages == 0)
        MessageService::information(
            this, QString::fromUtf8("Aucune écriture ne correspond à la sélection : il n'y a "
                                    "rien à imprimer."));
}

QPushButton* PrintFormDialog::addSideButton(const QString& caption, const char* name)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    // Each new button takes the index of "Imprimer" and pushes it right, so buttons stand in the
    // order of the calls. The row starts as stretch 0, "Imprimer" 1, "Annuler" 2; a first button
    // goes to 1, a second to 2, and "Imprimer" ends at 3.
    m_buttonRow->insertWidget(m_buttonRow->indexOf(m_print), button);
    // Tab reaches it just before "Imprimer", as it sits.
    setTabOrder(m_print->previousInFocusChain(), button);
    return button;
}

} // namespace pv
