/*
 * Lets the user choose a year, a month and either one lot or the whole set, then prints the
 * month's quittances or sends them by e-mail. The form is assembled from the pieces of
 * PrintFormDialog, to which it adds the month, the copies and the mail button. print() and
 * sendByMail() read the same controls and check the month the same way; they part after that, one
 * going through run() and the other through the mail functions.
 */
#include "receipts/ui/QuittancesPrintDialog.h"

#include "base/AppContext.h"
#include "base/ui/MessageService.h"
#include "base/ui/MonthBox.h"
#include "browse/PrintForms.h"
#include "mail/ui/MailSending.h"
#include "receipts/QuittanceReport.h"
#include "receipts/ReceiptEntry.h"
#include "receipts/ReceiptMails.h"
#include "receipts/ui/ReceiptDocumentPrint.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace pv {

// Rows appear in the order they are added to body(), so moving a block here moves it on screen.
QuittancesPrintDialog::QuittancesPrintDialog(AppContext& ctx, QWidget* parent)
    : PrintFormDialog(ctx, "editquit", QStringLiteral("Impression des quittances de loyer"), parent)
{
    QLineEdit* year = addYearBox();
    // The month box of every form: the box and its bar take the same keys.
    const MonthBox monthBox = MakeMonthBox(this, "mois", "Moisscroll");
    m_month = monthBox.box;
    m_monthScroll = monthBox.scroll;
    auto* monthLabel = new QLabel(QStringLiteral("&Mois :"), this);
    monthLabel->setBuddy(m_month);
    auto* monthRow = new QHBoxLayout;
    monthRow->addWidget(monthLabel);
    monthRow->addWidget(m_month);
    monthRow->addWidget(m_monthScroll);
    monthRow->addStretch();
    body()->addLayout(monthRow);

    auto* all = new QRadioButton(QStringLiteral(" Edition de &toutes les quittances"));
    all->setObjectName(QStringLiteral("Option1"));
    m_oneLot = new QRadioButton(QString::fromUtf8("Edition &du lot sélectionné"));
    m_oneLot->setObjectName(QStringLiteral("Option2"));
    addEditionType(all, m_oneLot);
    addLotList();

    auto* copiesFrame = new QGroupBox(QStringLiteral("Nombre de &copies"), this);
    m_copies = new QLineEdit(copiesFrame);
    m_copies->setObjectName(QStringLiteral("tecopie"));
    m_copies->setMaxLength(3);
    m_copies->setFixedWidth(50);
    m_copies->setAlignment(Qt::AlignRight);
    auto* copiesLayout = new QHBoxLayout(copiesFrame);
    copiesLayout->addWidget(m_copies);
    copiesLayout->addStretch();
    body()->addWidget(copiesFrame);
    addButtons();
    QPushButton* send = addSideButton(QStringLiteral("Envoyer par co&urriel"), "envoyer");
    connect(send, &QPushButton::clicked, this, [this] { sendByMail(); });

    // Ties the lot list to the one-lot option, the same button that chosenLotWhen() is given
    // later.
    showLotWith(m_oneLot);

    // Quittances go by the month: the month's own year, not the declared one.
    year->setText(QString::number(ctx.clock.today().year()));
    const int month = ctx.clock.today().month();
    // The bar is set as well as the box because print() and sendByMail() take the month from the
    // bar: in March it holds 3 and the box shows "3".
    m_monthScroll->setValue(month);
    m_month->setText(QString::number(month));
    m_copies->setText(QString::number(CopiesOf(ctx.settings.quitCopies)));
}

void QuittancesPrintDialog::print()
{
    const int year = takeYear();
    // Below 1, the copies of the settings.
    const int copies = PrintCopies(m_copies->text(), CopiesOf(m_ctx.settings.quitCopies));
    // Writes back the number really used: with "0" typed and 2 copies in the settings, the box
    // changes to 2.
    m_copies->setText(QString::number(copies));
    // A year below 1 (a minus typed) is no month to print.
    const std::optional<Period> month = Period::of(year, m_monthScroll->value());
    if (!month) {
        MessageService::critical(this, kBadReceiptYear);
        return;
    }
    // The lot is optional in the request: chosenLotWhen() depends on the one-lot option, so the
    // other option asks for the whole month. PrintReceiptDocuments is handed over as the function
    // that does the printing.
    run(MonthQuittancesRequest(*month, chosenLotWhen(m_oneLot), copies), &PrintReceiptDocuments);
}

// Sends what the form selects; the number of copies plays no part.
void QuittancesPrintDialog::sendByMail()
{
    const int year = takeYear();
    const std::optional<Period> month = Period::of(year, m_monthScroll->value());
    if (!month) {
        MessageService::critical(this, kBadReceiptYear);
        return;
    }
    // Checked after the month but before the quittances are collected, so no collecting is done
    // when mail cannot be sent.
    if (!MailSendingReady(this))
        return;
    ReceiptMails mails;
    QString why;
    // This function takes a plain string, so an absent lot is turned into an empty QString. On
    // failure `why` holds the text to show and nothing is sent.
    if (!MonthReceiptMails(*month, chosenLotWhen(m_oneLot).value_or(QString()), m_ctx.clock.today(),
                           &mails, &why)) {
        MessageService::critical(this, why);
        return;
    }
    SendReceiptMails(this, m_ctx, QStringLiteral("Envoi des quittances"), mails);
}

} // namespace pv
