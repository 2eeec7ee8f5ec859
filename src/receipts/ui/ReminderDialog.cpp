#include "receipts/ui/ReminderDialog.h"

#include "base/AppContext.h"
#include "base/ui/MessageService.h"
#include "base/ui/PointerGuard.h"
#include "base/ui/WindowFit.h"
#include "browse/ReportTexts.h"
#include "browse/ui/OutputChooser.h"
#include "browse/ui/ReportOutput.h"
#include "receipts/ArrearsModel.h"
#include "receipts/ArrearsReports.h"
#include "store/EntryDatabases.h"
#include "store/ManagementDatabase.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace pv {

namespace {

const char* const kLevelTexts[3] = {
    "&1 - Rappel amiable",
    "&2 - Mise en demeure, à envoyer en recommandé avec avis de réception",
    "&3 - Relevé du compte pour l'huissier",
};

QString situation(const QList<ArrearsLine>& lines)
{
    if (lines.size() == 1) {
        const ArrearsLine& l = lines.first();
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
    if (m_lines.size() > 1) {
        m_proposed =
            new QRadioButton(QString::fromUtf8("Le niveau &proposé pour chaque locataire"), frame);
        m_proposed->setObjectName(QStringLiteral("propose"));
        levels->addWidget(m_proposed);
        m_proposed->setChecked(true);
    }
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
    KeepTitleWhole(this);
}

int ReminderDialog::chosenLevel() const
{
    for (int i = 0; i < 3; ++i)
        if (m_levels[i]->isChecked())
            return i + 1;
    return 0;
}

void ReminderDialog::print()
{
    int copies = 1;
    const ReportDestination destination = m_output->take(&copies);
    const QDate today = m_ctx.clock.today();

    PointerGuard pointer;
    // Opened first: a letter whose sending could not be recorded is not printed.
    DbError e;
    const auto management = OpenManagementDatabase(&e);
    if (!management) {
        pointer.release();
        MessageService::critical(
            this, kManagementFile + QStringLiteral(" : ") + DbErrorReason(e) +
                      QString::fromUtf8("\nLes lettres ne sont pas imprimées : leur envoi ne "
                                        "pourrait pas être enregistré."));
        return;
    }
    QList<ReminderChoice> choices;
    for (const ArrearsLine& l : m_lines)
        choices.append({l.tenancy, chosenLevel()});
    QList<ReminderLetter> letters;
    QString failure;
    if (!ReadReminderLetters(choices, today, *management, &letters, &failure)) {
        pointer.release();
        MessageService::critical(this, failure);
        return;
    }
    pointer.release();

    // One run a level: each has its template.
    QList<ReminderSent> sent;
    bool previewed = false;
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
        preparing.release();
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
        if (result.pages == 0)
            continue;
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
    int added = 0;
    if (!RecordReminders(*management, sent, &added, &failure)) {
        MessageService::critical(this, failure);
        return;
    }
    m_recorded = true;
    accept();
}

} // namespace pv
