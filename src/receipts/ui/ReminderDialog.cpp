/*
 * Prepares reminder letters for one or more tenancies in arrears, prints or mails them, and
 * records those that went out. Both ways open the management database and read the letters first,
 * so nothing goes out when the record could not be kept. Printing works level by level, mailing
 * letter by letter, and each collects what was really given before recording it. The form closes
 * itself once the record is made, except after a mailing in which some letters were not sent.
 */
#include "receipts/ui/ReminderDialog.h"

#include "base/AppContext.h"
#include "base/ui/MessageService.h"
#include "base/ui/PointerGuard.h"
#include "base/ui/WindowFit.h"
#include "browse/ReportTexts.h"
#include "browse/ui/OutputChooser.h"
#include "browse/ui/ReportOutput.h"
#include "mail/ui/MailSending.h"
#include "receipts/ArrearsModel.h"
#include "receipts/ArrearsReports.h"
#include "receipts/ReceiptMails.h"
#include "store/EntryDatabases.h"
#include "store/ManagementDatabase.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace pv {

namespace {

// The letter of each level as a mail names it.
const char* const kLevelTitles[3] = {"Rappel de loyer", "Mise en demeure",
                                     "Relevé de compte locataire"};

// In the same order as kLevelTitles: index 0 is level 1, and the constructor and chosenLevel()
// count on it.
const char* const kLevelTexts[3] = {
    "&1 - Rappel amiable",
    "&2 - Mise en demeure, à envoyer en recommandé avec avis de réception",
    "&3 - Relevé du compte pour l'huissier",
};

// One tenancy is described in detail, with its oldest unpaid month and last reminder; several are
// summed up by their number and total debt.
QString situation(const QList<ArrearsLine>& lines)
{
    if (lines.size() == 1) {
        const ArrearsLine& l = lines.first();
        // The four texts are replaced in one pass, so a percent sign followed by a digit in a
        // tenant's name is not taken for a place to fill.
        QString text = QString::fromUtf8("%1, lot %2 : %3 restant dû depuis %4.")
                           .arg(l.tenancy.name, l.tenancy.code, EurosText(l.owed),
                                l.oldestUnpaid ? FrenchMonthText(l.oldestUnpaid->year(),
                                                                 l.oldestUnpaid->month())
                                               : QString());
        text += u'\n';
        text += l.lastReminder ? QString::fromUtf8("Dernière relance : ") +
                                     ArrearsCellText(l, kArrearsLastReminder) + u'.'
                               : QString::fromUtf8("Aucune relance n'a été envoyée.");
        return text;
    }
    return QString::fromUtf8("%1 choisis : %2 restant dû.")
        .arg(TenanciesText(int(lines.size())), EurosText(TotalsOf(lines).owed));
}

} // namespace

ReminderDialog::ReminderDialog(AppContext& ctx, QList<ArrearsLine> lines, QWidget* parent)
    : PrintFormDialog(ctx, "relance", QStringLiteral("Lettre de relance"), parent),
      m_lines(std::move(lines))
{
    auto* about = new QLabel(situation(m_lines), this);
    about->setObjectName(QStringLiteral("situation"));
    body()->addWidget(about);

    auto* frame = new QGroupBox(QStringLiteral("Niveau de la lettre"), this);
    frame->setObjectName(QStringLiteral("niveau"));
    auto* levels = new QVBoxLayout(frame);
    // The button for each tenant's own level exists only when there are several; m_proposed stays
    // null for a single tenancy. The buttons share the frame as parent, which makes them
    // exclusive.
    if (m_lines.size() > 1) {
        m_proposed =
            new QRadioButton(QString::fromUtf8("Le niveau &proposé pour chaque locataire"), frame);
        m_proposed->setObjectName(QStringLiteral("propose"));
        levels->addWidget(m_proposed);
        m_proposed->setChecked(true);
    }
    // 0 matches no level, so nothing is marked when there are several tenancies. For one tenancy
    // with proposed level 2, the button at i = 1 is both marked and checked.
    const int proposed = m_lines.size() == 1 ? m_lines.first().proposedLevel : 0;
    for (int i = 0; i < 3; ++i) {
        QString text = QString::fromUtf8(kLevelTexts[i]);
        if (proposed == i + 1)
            text += QString::fromUtf8(" (proposé)");
        m_levels[i] = new QRadioButton(text, frame);
        m_levels[i]->setObjectName(QStringLiteral("niveau%1").arg(i + 1));
        m_levels[i]->setChecked(proposed == i + 1);
        levels->addWidget(m_levels[i]);
    }
    body()->addWidget(frame);
    addOutputChooser(QStringLiteral("&Copies"));
    addButtons();
    QPushButton* send = addSideButton(QStringLiteral("Envoyer par co&urriel"), "envoyer");
    connect(send, &QPushButton::clicked, this, [this] { sendByMail(); });
    KeepTitleWhole(this);
}

// 0 means that no numbered level is checked, which is how the choice of the proposed level for
// each tenant reaches readLetters().
int ReminderDialog::chosenLevel() const
{
    for (int i = 0; i < 3; ++i)
        if (m_levels[i]->isChecked())
            return i + 1;
    return 0;
}

// Shared by print() and sendByMail(). `notDone` is the French participle that completes the
// message, and `e` is read only when `management` is null. On false the user has already been told
// why, so the callers just return.
bool ReminderDialog::readLetters(Database* management, const DbError& e, const QString& notDone,
                                 QList<ReminderLetter>* letters)
{
    if (!management) {
        MessageService::critical(
            this, kManagementFile + QStringLiteral(" : ") + DbErrorReason(e) +
                      QString::fromUtf8("\nLes lettres ne sont pas %1 : leur envoi ne "
                                        "pourrait pas être enregistré.")
                          .arg(notDone));
        return false;
    }
    QList<ReminderChoice> choices;
    // The same choice goes to each tenancy; 0 is passed on as it is.
    for (const ArrearsLine& l : m_lines)
        choices.append({l.tenancy, chosenLevel()});
    QString failure;
    bool read = false;
    {
        // The braces end the guard before a failure message opens.
        PointerGuard pointer;
        read = ReadReminderLetters(choices, m_ctx.clock.today(), *management, letters, &failure);
    }
    if (!read)
        MessageService::critical(this, failure);
    return read;
}

bool ReminderDialog::record(Database& management, const QList<ReminderSent>& sent)
{
    int added = 0;
    QString failure;
    if (!RecordReminders(management, sent, &added, &failure)) {
        MessageService::critical(this, failure);
        return false;
    }
    // Set only after a successful write and not taken back, so it stays true if the form remains
    // open or is then closed by hand.
    m_recorded = true;
    return true;
}

void ReminderDialog::print()
{
    int copies = 1;
    // Taken once, so that the letters of each level go to the same destination in the same number
    // of copies.
    const ReportDestination destination = m_output->take(&copies);

    // Opened first: a letter whose sending could not be recorded is not printed.
    DbError e;
    const auto management = OpenManagementDatabase(&e);
    QList<ReminderLetter> letters;
    if (!readLetters(management.get(), e, QString::fromUtf8("imprimées"), &letters))
        return;

    // One run a level: each has its template.
    QList<ReminderSent> sent;
    bool previewed = false;
    // Goes through the levels in order and skips those without letters: with letters of levels 1
    // and 3 only, two reports are made.
    for (int level = kFriendlyReminder; level <= kBailiffSummary; ++level) {
        QList<ReminderLetter> ofLevel;
        for (const ReminderLetter& l : letters)
            if (l.level == level)
                ofLevel.append(l);
        if (ofLevel.isEmpty())
            continue;
        PointerGuard preparing;
        const PreparedReport prepared =
            PrepareReportFromRows(ReminderLetterReport(level), ReminderLetterRows(ofLevel));
        // Released as soon as the report is ready, before any message or output window can open.
        preparing.release();
        // Stops the remaining levels but not the method: the letters of the levels already output
        // are still recorded below.
        if (!prepared.ok) {
            MessageService::critical(this, prepared.error);
            break;
        }
        if (!prepared.notice.isEmpty())
            MessageService::exclamation(this, prepared.notice);
        if (prepared.document.isEmpty())
            continue;
        const ReportResult result =
            ReportOutput::send(prepared.document, destination, copies, this);
        if (!result.ok) {
            MessageService::critical(this, result.error);
            break;
        }
        // No page came out, so these letters are not counted as sent.
        if (result.pages == 0)
            continue;
        // Letters with a gap were among the rows of the report, but only the complete ones count
        // as reminders.
        for (const ReminderLetter& l : ofLevel)
            if (l.gap() == LetterGap::None)
                sent.append(l.reminder());
        previewed = previewed || destination == ReportDestination::Preview;
    }
    if (sent.isEmpty())
        return;
    // On screen, the user may or may not have printed them.
    if (previewed &&
        !MessageService::confirm(this,
                                 QString::fromUtf8("Les lettres affichées ont-elles été imprimées "
                                                   "pour être envoyées ?\nOui : elles sont "
                                                   "enregistrées comme relances envoyées."),
                                 QMessageBox::No))
        return;
    // If the record fails, the form stays open after the message.
    if (record(*management, sent))
        accept();
}

void ReminderDialog::sendByMail()
{
    if (!MailSendingReady(this))
        return;
    DbError e;
    const auto management = OpenManagementDatabase(&e);
    QList<ReminderLetter> letters;
    if (!readLetters(management.get(), e, QString::fromUtf8("envoyées"), &letters))
        return;
    // Told for the whole list, before the loop below drops the letters that have a gap.
    const QString notice = ReminderLettersNotice(ReminderLetterRows(letters));
    if (!notice.isEmpty())
        MessageService::exclamation(this, notice);
    // These two lists grow together, so that an index in one is the same letter in the other. The
    // tally is read back through that index, so an entry added to or removed from one alone would
    // record the wrong tenant.
    QList<ReminderLetter> kept;
    QList<MailDocument> documents;
    for (const ReminderLetter& l : letters) {
        if (l.gap() != LetterGap::None)
            continue;
        MailDocument d;
        d.kind = MailKind::Reminder;
        // For level 2, lot A001 and 5 March 2024 this gives "Mise en demeure A001 05/03/2024"; the
        // title index is the level less one.
        d.title = QStringLiteral("%1 %2 %3")
                      .arg(QString::fromUtf8(kLevelTitles[l.level - 1]), l.ledger.tenancy.code,
                           l.date.toString(QStringLiteral("dd/MM/yyyy")));
        // Made of the lot and the level, as in "relance:A001:2"; the date is not part of it.
        d.documentKey = QStringLiteral("relance:%1:%2").arg(l.ledger.tenancy.code).arg(l.level);
        d.recipient = l.ledger.tenancy.name;
        d.values = {{QStringLiteral("lot"), l.ledger.tenancy.code},
                    {QStringLiteral("periode"), FrenchDateText(l.date)}};
        // The letter is captured by value, because the function is stored in the document and can
        // be called after the loop has moved on.
        d.prepare = [l] {
            return PrepareReportFromRows(ReminderLetterReport(l.level), ReminderLetterRows({l}));
        };
        kept << l;
        documents << d;
    }
    QList<TenancyKey> tenancies;
    for (const ReminderLetter& l : kept)
        tenancies << l.ledger.tenancy;
    // The tenancies are listed in the order of the documents, to match each address with its mail.
    ProposeTenantAddresses(&documents, tenancies);
    if (documents.isEmpty() ||
        !AskMailAddresses(this, QStringLiteral("Envoi des lettres de relance"), &documents))
        return;
    const MailRunTally tally = SendDocumentsByMail(this, m_ctx, documents);
    QList<ReminderSent> sent;
    // The indexes count within `documents` and are used on `kept`, which has the same order.
    for (int index : tally.sentDocuments)
        sent << kept[index].reminder();
    // With 2 letters sent out of 3, both are recorded and the form stays open; with 3 out of 3 it
    // closes once they are recorded.
    if (sent.isEmpty())
        return;
    // A letter not sent keeps the form open, to print it instead.
    if (record(*management, sent) && tally.sentDocuments.size() == documents.size())
        accept();
}

} // namespace pv
