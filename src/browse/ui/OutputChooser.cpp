/*
 * Offers screen, printer or the system's print dialog, with a number of copies that is shown for
 * the direct printer only. The owning form asks for the result once, when it prints, and gets both
 * the destination and the copies.
 */
#include "browse/ui/OutputChooser.h"

#include "base/Settings.h"
#include "browse/PrintForms.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace pv {

namespace {

// These captions also identify the choice: the code below compares the list's current text with
// them.
const QString kScreen = QStringLiteral("Ecran");
const QString kPrinter = QStringLiteral("Imprimante");
// The system's print dialog: printer, copies and pages.
const QString kChosenPrinter = QStringLiteral("Choisir l'imprimante...");

} // namespace

OutputChooser::OutputChooser(const Settings& settings, const QString& copiesTitle, QWidget* parent)
    : QWidget(parent)
{
    auto* support = new QGroupBox(QStringLiteral("&Support de sortie"), this);
    m_list = new QComboBox(support);
    m_list->setObjectName(QStringLiteral("OutputList"));
    m_list->addItems({kScreen, kPrinter, kChosenPrinter});
    auto* supportLayout = new QVBoxLayout(support);
    supportLayout->addWidget(m_list);

    m_copiesFrame = new QGroupBox(copiesTitle, this);
    m_copiesFrame->setObjectName(QStringLiteral("frcopie"));
    // Kept in the layout while hidden, so that the form does not change size.
    QSizePolicy keep = m_copiesFrame->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_copiesFrame->setSizePolicy(keep);
    m_copies = new QLineEdit(QStringLiteral("1"), m_copiesFrame);
    m_copies->setObjectName(QStringLiteral("tecopie"));
    m_copies->setMaxLength(3);
    m_copies->setFixedWidth(50);
    m_copies->setAlignment(Qt::AlignRight);
    auto* copiesLayout = new QVBoxLayout(m_copiesFrame);
    copiesLayout->addWidget(m_copies);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(support);
    row->addWidget(m_copiesFrame);
    row->addStretch();

    // The setting picks only between the first two entries: "E" gives the screen, any other value
    // the printer.
    m_list->setCurrentIndex(settings.supportSortie == u"E" ? 0 : 1);
    // Called by hand because the signal is connected only afterwards; the copies frame would
    // otherwise start out visible for the screen too.
    chosen();
    connect(m_list, &QComboBox::currentIndexChanged, this, &OutputChooser::chosen);
}

void OutputChooser::chosen()
{
    m_copiesFrame->setVisible(m_list->currentText() == kPrinter);
}

// The pointer is written on every path, so it must not be null; screen and print dialog both
// report one copy.
ReportDestination OutputChooser::take(int* copies)
{
    *copies = 1;
    if (m_list->currentText() == kChosenPrinter)
        return ReportDestination::PrintDialog;
    if (m_list->currentText() != kPrinter)
        return ReportDestination::Preview;
    *copies = PrintCopies(m_copies->text());
    // Shows the user the number really used, in place of what was typed.
    m_copies->setText(QString::number(*copies));
    return ReportDestination::Printer;
}

} // namespace pv
