/*
 * Asks for a month, generates its forecasts or its receipts, then prints or mails the resulting
 * documents on request. One form serves both kinds: m_kind selects the texts, the settings and the
 * generation function. validate() drives the whole path: it checks the month, opens the database,
 * runs the generation and, once that is done, hands the result to print() and sendByMail(). Those
 * two come after the records are stored, so a failure there is reported without undoing the
 * generation or keeping the form open.
 */
#include "receipts/ui/MonthlyGenerationDialog.h"

#include "base/AppContext.h"
#include "base/Routines.h"
#include "base/ui/MessageService.h"
#include "base/ui/PointerGuard.h"
#include "browse/ui/ReportOutput.h"
#include "mail/ui/MailSending.h"
#include "receipts/LedgerRecords.h"
#include "receipts/ReceiptMails.h"
#include "receipts/ReceiptSettings.h"
#include "receipts/ui/ReceiptDocumentPrint.h"
#include "store/Database.h"
#include "store/EntryDatabases.h"
#include "store/EntryKinds.h"
#include "store/ManagementDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pv {

namespace {

// The wording that differs between the two kinds. Accented texts are UTF-8 and must be read with
// QString::fromUtf8.
struct FormTexts
{
    // Object name of the dialog, read as Latin-1, so it should stay plain ASCII.
    const char* name;
    const char* title;
    const char* instruction;
    const char* printFrame;
    const char* printCaption;
    const char* stored;  // what was stored, for the message of a failed print
    const char* printed; // what could not be printed
};

const FormTexts kForecasts{"Appeledit",
                           "Génération des prévisions de recettes",
                           "Saisissez les paramètres relatifs à la prévision de recettes à "
                           "lancer, puis validez",
                           "Lettres aux locataires",
                           "&Impression des lettres en",
                           "Les prévisions de recettes sont enregistrées",
                           "les lettres aux locataires n'ont pas pu être imprimées"};
const FormTexts kReceipts{"genrecet",
                          "Génération automatique des recettes",
                          "Saisissez les paramètres relatifs aux recettes à lancer, puis validez",
                          "Edition des quittances",
                          "&Impression des quittances en",
                          "Les recettes sont enregistrées",
                          "les quittances n'ont pas pu être imprimées"};

// Makes a right-aligned box that refuses more than `length` characters. The object name is passed
// as Latin-1.
QLineEdit* shortBox(QWidget* parent, const char* name, int length)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setMaxLength(length);
    // Room for two digits more than the limit, in the box's own font: the two-digit month box is
    // as wide as "0000" and its frame still leaves the text visible.
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QString(length + 2, u'0')));
    box->setAlignment(Qt::AlignRight);
    return box;
}

} // namespace

// Builds the form for one kind, which stays fixed for the life of the dialog. The context is held
// by reference and must outlive it.
MonthlyGenerationDialog::MonthlyGenerationDialog(AppContext& ctx, GenerationKind kind,
                                                 QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_kind(kind)
{
    const FormTexts& t = kind == GenerationKind::Forecasts ? kForecasts : kReceipts;
    setObjectName(QLatin1String(t.name));
    setWindowTitle(QString::fromUtf8(t.title));

    auto* instruction = new QLabel(QString::fromUtf8(t.instruction), this);
    instruction->setObjectName(QStringLiteral("Label1"));
    instruction->setWordWrap(true);
    instruction->setStyleSheet(QStringLiteral("color: #0000c0; font-size: 12pt;"));

    auto* period = new QGroupBox(QString::fromUtf8("Détermination du mois et de l'année"), this);
    m_month = shortBox(period, "Text1", 2);
    m_year = shortBox(period, "Text2", 4);
    auto* periodLabel = new QLabel(QString::fromUtf8("&Mois et année :"), period);
    // The mnemonic in the label, Alt+M, moves the focus to the month box.
    periodLabel->setBuddy(m_month);
    auto* slash = new QLabel(QStringLiteral("/"), period);
    slash->setObjectName(QStringLiteral("Label2"));
    auto* periodRow = new QHBoxLayout(period);
    periodRow->addWidget(periodLabel);
    periodRow->addWidget(m_month);
    periodRow->addWidget(slash);
    periodRow->addWidget(m_year);
    periodRow->addStretch();

    auto* printing = new QGroupBox(QString::fromUtf8(t.printFrame), this);
    m_print = new QCheckBox(QString::fromUtf8(t.printCaption), printing);
    m_print->setObjectName(QStringLiteral("SSCheck1"));
    m_copies = shortBox(printing, "tecopie", 4);
    auto* printRow = new QHBoxLayout(printing);
    printRow->addWidget(m_print);
    printRow->addWidget(m_copies);
    printRow->addWidget(new QLabel(QStringLiteral("exemplaire(s)"), printing));
    printRow->addStretch();
    m_mail = new QCheckBox(QStringLiteral("Envoi par &courriel"), printing);
    m_mail->setObjectName(QStringLiteral("courriel"));
    printRow->addWidget(m_mail);

    m_validate = new QPushButton(QStringLiteral("&Valider"), this);
    m_validate->setObjectName(QStringLiteral("Command1"));
    m_validate->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("&Annuler"), this);
    m_cancel->setObjectName(QStringLiteral("Command2"));
    m_cancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_validate);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instruction);
    layout->addWidget(period);
    layout->addWidget(printing);
    layout->addLayout(buttons);
    // Half the instruction's width in the dialog's font, plus 80 pixels: a 600-pixel text gives a
    // minimum of 380, and the label wraps the rest.
    setMinimumWidth(fontMetrics().horizontalAdvance(QString::fromUtf8(t.instruction)) / 2 + 80);

    const QDate today = m_ctx.clock.today();
    // The form opens on the current month, padded to two digits: March shows as "03".
    m_month->setText(QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0')));
    m_year->setText(QString::number(today.year()));
    const Settings& s = m_ctx.settings;
    const bool forecasts = kind == GenerationKind::Forecasts;
    // Printing starts as the settings say for this kind; the e-mail box has no such setting here
    // and starts unchecked.
    m_print->setChecked((forecasts ? s.appelAuto : s.quitAuto));
    m_copies->setText(ToCommaText(SingleToText(forecasts ? s.appelCopies : s.quitCopies)));

    connect(m_validate, &QPushButton::clicked, this, &MonthlyGenerationDialog::validate);
    connect(m_cancel, &QPushButton::clicked, this, &MonthlyGenerationDialog::reject);
}

// Runs in the middle of a generation, while validate() holds its PointerGuard. The override cursor
// is removed for the question and put back afterwards, so the cursor stack is as deep on return as
// it was on entry.
bool MonthlyGenerationDialog::askRelaunch()
{
    // The question waits for the user with the normal pointer.
    QApplication::restoreOverrideCursor();
    // No is the default button, and any answer other than Yes counts as a refusal.
    const bool yes = MessageService::show(
                         this, RelaunchQuestion(m_kind), MessageService::Icon::Question,
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return yes;
}

void MonthlyGenerationDialog::validate()
{
    QString refusal;
    // An unusable month or year gives no value and fills `refusal`; the form then stays open with
    // the text as typed, before any database is opened.
    const std::optional<GenerationMonth> month =
        GenerationMonth::check({.year = m_year->text(), .month = m_month->text()}, &refusal);
    if (!month) {
        MessageService::critical(this, refusal);
        return;
    }
    // Declared outside the block below because the status, the keys and the message are needed
    // after the database is closed.
    GenerationResult result;
    {
        // The block limits how long the pointer guard and the database live: both are gone before
        // the result is reported and before printing or mailing starts.
        PointerGuard pointer;
        DbError error;
        const std::unique_ptr<Database> db = Database::open(ReceiptsDatabase(), &error);
        // Reports a failure met before the generation starts, which is why it can say that nothing
        // was stored; do not use it after a Generate call. The guard is released first so that the
        // message does not appear under the wait pointer.
        const auto notGenerated = [this, &pointer](const QString& reason) {
            pointer.release();
            MessageService::critical(
                this, QString::fromUtf8("La génération n'a pas pu être effectuée\u00a0: %1.\nRien "
                                        "n'a été enregistré.")
                          .arg(reason));
        };
        if (!db) {
            notGenerated((ReceiptsDatabase() + QStringLiteral(" n'a pas pu être ouvert (%1)"))
                             .arg(error.text));
            return;
        }
        QString unreadable;
        const ReferenceFileLookups lookups = ReferenceFileLookups::read(&unreadable);
        // A non-empty name is the sign of failure here: it tells which reference file could not be
        // read, and the generation is not attempted without the lookups.
        if (!unreadable.isEmpty()) {
            notGenerated(QString::fromUtf8("le fichier %1 n'a pas pu être lu").arg(unreadable));
            return;
        }
        // Passed to both generations so that they can put the relaunch question through this
        // dialog without knowing about its widgets.
        const auto confirm = [this] { return askRelaunch(); };
        if (m_kind == GenerationKind::Forecasts) {
            result = GenerateForecasts(*db, *month, lookups, m_ctx.clock.now(), confirm);
        } else {
            // Who pays by standing order, and the notes written with the receipts.
            QHash<TenancyKey, bool> orders;
            // The join comes first, and if it fails the standing orders are not read; `error` then
            // describes the step that failed. This concerns receipts alone: forecasts do not go
            // through the management database here.
            if (!JoinManagementDatabase(*db, &error) || !ReadStandingOrders(*db, &orders, &error)) {
                notGenerated(kManagementFile + QStringLiteral(" : ") + DbErrorReason(error));
                return;
            }
            result = GenerateReceipts(*db, *month, lookups, FeeSettingsFrom(m_ctx.settings), orders,
                                      m_ctx.clock.now(), confirm);
        }
    }
    // Declined and Failed both leave the form open for another try, the first without a message.
    // Done alone goes on to printing, mailing and closing.
    switch (result.status) {
    case GenerationResult::Status::Declined:
        return;
    case GenerationResult::Status::Failed:
        MessageService::critical(this, result.message);
        return;
    case GenerationResult::Status::Done:
        break;
    }
    // Printing and mailing are independent: a failed print shows its own message, then the mail
    // and the end message still follow.
    if (m_print->isChecked())
        print(month->period(), result);
    if (m_mail->isChecked())
        sendByMail(month->period(), result);
    MessageService::information(this, GenerationEndMessage(result));
    accept();
}

// Prints the documents of a finished generation. Forecast letters are requested for the whole
// month, quittances by the keys of the receipts just written.
void MonthlyGenerationDialog::print(const Period& month, const GenerationResult& result)
{
    const bool forecasts = m_kind == GenerationKind::Forecasts;
    // The typed text and the setting of this kind both go in; the helper settles the number of
    // copies.
    const int copies = GenerationCopies(m_copies->text(), forecasts ? m_ctx.settings.appelCopies
                                                                    : m_ctx.settings.quitCopies);
    if (!forecasts && result.receiptKeys.isEmpty())
        return; // no receipt written, none to print
    ReportResult printed;
    {
        // The guard ends with this block, so the failure message below is shown after it is gone.
        PointerGuard pointer;
        printed = forecasts
                      ? RunReport(ForecastLettersRequest(month, copies), this)
                      : PrintReceiptDocuments(
                            GeneratedQuittancesRequest(month, result.receiptKeys, copies), this);
    }
    // The message says first what is stored, so that the user does not take a print failure for a
    // lost generation: "Les recettes sont enregistrées, mais les quittances n'ont pas pu être
    // imprimées", then the reason.
    if (!printed.ok) {
        const FormTexts& t = forecasts ? kForecasts : kReceipts;
        MessageService::exclamation(this, QString::fromUtf8(t.stored) +
                                              QString::fromUtf8(", mais ") +
                                              QString::fromUtf8(t.printed) +
                                              QString::fromUtf8("\u00a0:\n") + printed.error);
    }
}

// Takes one of two routes: receipts are collected for the month, then narrowed to this generation,
// while rent calls are collected and given their addresses before sending. Each early return
// leaves the stored records as they are.
void MonthlyGenerationDialog::sendByMail(const Period& month, const GenerationResult& result)
{
    const bool forecasts = m_kind == GenerationKind::Forecasts;
    if (!forecasts && result.receiptKeys.isEmpty())
        return; // no receipt written, none to send
    if (!MailSendingReady(this))
        return;
    QString why;
    if (!forecasts) {
        ReceiptMails mails;
        if (!MonthReceiptMails(month, QString(), m_ctx.clock.today(), &mails, &why)) {
            MessageService::exclamation(this, why);
            return;
        }
        // Must come before the sending: the collection above was asked for by month, not by the
        // keys of this run.
        KeepReceiptMails(&mails, result.receiptKeys); // those of this generation
        SendReceiptMails(this, m_ctx, QString::fromUtf8(kReceipts.printFrame), mails);
        return;
    }
    QList<MailDocument> documents;
    if (!MonthRentCallMails(month, &documents, &why)) {
        MessageService::exclamation(this, why);
        return;
    }
    // The emptiness test comes first, so no addresses are asked for when there is no letter. A
    // false answer from the address step stops the sending.
    if (documents.isEmpty() ||
        !AskMailAddresses(this, QString::fromUtf8(kForecasts.printFrame), &documents))
        return;
    SendDocumentsByMail(this, m_ctx, documents);
}

} // namespace pv
