/*
 * Lists the rent revisions planned for one month and lets the user apply them, print their letters
 * or send these by e-mail. showMonth reads the facts, has a plan made from them and calls fill,
 * which gives the grid one row per plan line in the same order. That shared order lets ticked and
 * showDetail go from a row number back to a plan line, so the model and m_plan must change
 * together. Applying revisions and closing the index window both run showMonth again, so that the
 * list follows what was written.
 */
#include "revision/ui/RevisionDialog.h"

#include "base/AppContext.h"
#include "base/ui/FormParts.h"
#include "base/ui/MessageService.h"
#include "base/ui/PointerGuard.h"
#include "base/ui/WrappedNote.h"
#include "browse/ui/OutputChooser.h"
#include "browse/ui/ReportOutput.h"
#include "mail/ui/MailSending.h"
#include "receipts/ReceiptMails.h"
#include "receipts/ReceiptSettings.h"
#include "revision/RevisionApply.h"
#include "revision/RevisionLetterReport.h"
#include "revision/ui/RevisionWindows.h"
#include "revision/ui/TextTableModel.h"
#include "store/EntryDatabases.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace pv {

namespace {

enum Column { kTick, kTenant, kLot, kCurrent, kProposed, kChange, kRule };

// The headings stand in the order in which fill puts the cells of a row; a column added here needs
// its cell at the same place there. The first has no heading because it holds the tick box.
QList<TextTableModel::Column> columns()
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    return {{QString(), Qt::AlignCenter},
            {QStringLiteral("Locataire")},
            {QStringLiteral("Lot")},
            {QStringLiteral("Loyer actuel"), right},
            {QString::fromUtf8("Loyer proposé"), right},
            {QStringLiteral("Variation"), right},
            {QString::fromUtf8("Règle appliquée ou refus")}};
}

// What the detail under the list says of a line: its notes and deadline.
QString detailOf(const RevisionLine& l)
{
    QStringList parts;
    // A revision already made is told from its record, so the figures are those written then; only
    // otherwise does the line speak of a rent to come.
    if (l.done)
        parts << QString::fromUtf8("Révision faite le %1 : nouveau loyer %2 à partir de %3.")
                     .arg(l.done->madeOn.toString(QStringLiteral("dd/MM/yyyy")),
                          CentsText(l.done->newRentCents), ShownMonth(l.done->effectiveMonth));
    else if (l.applicable())
        parts << QString::fromUtf8("Nouveau loyer à partir de %1.")
                     .arg(ShownMonth(l.result.effectiveMonth));
    // A line with nothing to apply, even one already made, gets its rule text here; an applicable
    // one gets it only when it carries a refusal.
    if (!l.refusal.isEmpty() || !l.applicable())
        parts << l.ruleText();
    // Compared before the full stops are added below, so a note equal to the rule text is not said
    // twice.
    for (const QString& note : l.result.notes)
        if (!parts.contains(note))
            parts << note;
    // The limit is the first day of the revision month one year later: for a revision of March
    // 2024 the text names 1 March 2025.
    if (l.aboutToBeLost)
        parts << QString::fromUtf8("À faire avant le %1, sinon la révision est perdue.")
                     .arg(LongDateText(l.revisionMonth.firstDay().addYears(1)));
    if (!l.termsTyped && l.state == DueState::Due)
        parts << QString::fromUtf8("Conditions du bail par défaut (entrée %1) : à vérifier "
                                   "dans l'historique des locataires.")
                     .arg(l.periods ? l.periods->entry.text() : QString());
    for (QString& part : parts)
        if (!part.endsWith(u'.'))
            part += u'.';
    return parts.join(u' ');
}

} // namespace

RevisionDialog::RevisionDialog(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("revision"));
    setWindowTitle(QString::fromUtf8("Révision des loyers"));

    m_month = new QLineEdit(ShownMonth(Period::of(ctx.clock.today())), this);
    m_month->setObjectName(QStringLiteral("txtMois"));
    m_month->setMaxLength(7);
    m_month->setFixedWidth(m_month->fontMetrics().horizontalAdvance(QStringLiteral("00/00000")) +
                           12);
    auto* monthLabel = BuddyLabel(QStringLiteral("&Mois :"), m_month, this);
    auto* show = new QPushButton(QStringLiteral("&Afficher"), this);
    show->setObjectName(QStringLiteral("cmdAfficher"));
    // Enter in the month box then presses this button, so a month can be typed and listed from the
    // keyboard.
    show->setDefault(true);
    auto* top = new QHBoxLayout;
    top->addWidget(monthLabel);
    top->addWidget(m_month);
    top->addWidget(show);
    top->addStretch(1);

    m_model = new TextTableModel(columns(), this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grille"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setTabKeyNavigation(false);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setMinimumSize(560, 160);
    auto* listLabel =
        BuddyLabel(QString::fromUtf8("&Révisions du mois et révisions en retard :"), m_grid, this);

    m_detail = new WrappedNote(this);
    m_detail->setObjectName(QStringLiteral("lblDetail"));
    m_detail->setLeastLines(2);
    m_skipped = new WrappedNote(this);
    m_skipped->setObjectName(QStringLiteral("lblIgnores"));
    m_skipped->setStyleSheet(QStringLiteral("color: #a00000;"));

    m_output = new OutputChooser(ctx.settings, QStringLiteral("&Copies"), this);

    m_apply = new QPushButton(QStringLiteral("A&ppliquer"), this);
    m_apply->setObjectName(QStringLiteral("cmdAppliquer"));
    m_print = new QPushButton(QStringLiteral("&Imprimer les lettres"), this);
    m_print->setObjectName(QStringLiteral("cmdImprimer"));
    m_send = new QPushButton(QStringLiteral("Co&urriel..."), this);
    m_send->setObjectName(QStringLiteral("cmdEnvoyer"));
    m_send->setToolTip(QString::fromUtf8("Envoyer les lettres par courriel"));
    auto* index = new QPushButton(QStringLiteral("I&ndices..."), this);
    index->setObjectName(QStringLiteral("cmdIndices"));
    auto* close = new QPushButton(QStringLiteral("&Fermer"), this);
    close->setObjectName(QStringLiteral("cmdFermer"));
    for (QPushButton* b : {m_apply, m_print, m_send, index, close})
        b->setAutoDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_output);
    buttons->addStretch(1);
    buttons->addWidget(m_apply, 0, Qt::AlignBottom);
    buttons->addWidget(m_print, 0, Qt::AlignBottom);
    buttons->addWidget(m_send, 0, Qt::AlignBottom);
    buttons->addWidget(index, 0, Qt::AlignBottom);
    buttons->addWidget(close, 0, Qt::AlignBottom);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(listLabel);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_detail);
    layout->addWidget(m_skipped);
    layout->addLayout(buttons);

    setTabOrder(m_month, show);
    setTabOrder(show, m_grid);
    setTabOrder(m_grid, m_output);
    setTabOrder(m_output, m_apply);
    setTabOrder(m_apply, m_print);
    setTabOrder(m_print, m_send);
    setTabOrder(m_send, index);
    setTabOrder(index, close);

    connect(show, &QPushButton::clicked, this, [this] { showMonth(); });
    connect(m_apply, &QPushButton::clicked, this, &RevisionDialog::apply);
    connect(m_print, &QPushButton::clicked, this, &RevisionDialog::printLetters);
    connect(m_send, &QPushButton::clicked, this, &RevisionDialog::sendLetters);
    connect(index, &QPushButton::clicked, this, &RevisionDialog::openIndex);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Made after setModel, which gives the view a new selection model, and before the first
    // showMonth, whose selection of row 0 fills the detail.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &RevisionDialog::showDetail);

    showMonth();
    m_month->setFocus();
    // Room for the rules written out, as the screen allows.
    const QRect room = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    // The width wanted is 900 and the height 60 above the hint, both held inside the screen less a
    // margin: 1024 by 768 available allows 900 by at most 688. The minimum size hint wins when the
    // screen is smaller still.
    resize(std::max(minimumSizeHint().width(), std::min(900, room.width() - 40)),
           std::max(minimumSizeHint().height(),
                    std::min(sizeHint().height() + 60, room.height() - 80)));
}

bool RevisionDialog::showMonth()
{
    QString error;
    // A month that cannot be read leaves the former plan and grid as they were, and the box
    // selected ready for typing again.
    const std::optional<Period> month = ParseRevisionPeriod(m_month->text(), &error);
    if (!month) {
        MessageService::exclamation(this, error);
        m_month->setFocus();
        m_month->selectAll();
        return false;
    }
    m_month->setText(month->text());
    PointerGuard pointer;
    m_facts = RevisionFacts();
    m_failure.clear();
    // What was read before a failure is thrown away, so no plan is made from part of the facts.
    // The plan is still made, from empty facts, and replaces the one listed before.
    if (!ReadRevisionFacts(&m_facts, &m_failure))
        m_facts = RevisionFacts();
    m_plan = PlanRevisions(m_facts, *month, m_ctx.clock.today());
    fill();
    return true;
}

void RevisionDialog::fill()
{
    QList<TextTableModel::Row> rows;
    for (const RevisionLine& l : std::as_const(m_plan.lines)) {
        TextTableModel::Row row;
        // A revision made that left the rent unchanged has no letter, so there is nothing left to
        // do with its line.
        const bool letter = l.done && l.done->newRentCents != l.done->oldRentCents;
        row.tickable = l.applicable() || letter;
        // Lines to apply start ticked; those already made start unticked and are ticked by hand to
        // have their letter again.
        row.ticked = l.applicable();
        row.stressed = l.aboutToBeLost;
        row.cells =
            QStringList{QString(),
                        l.tenancy.name,
                        l.tenancy.code,
                        l.acting || l.done ? CentsText(l.currentRentCents()) : QString(),
                        l.applicable() || l.done ? CentsText(l.proposedRentCents()) : QString(),
                        l.changeText(),
                        l.ruleText()};
        row.toolTip = detailOf(l);
        rows << row;
    }
    m_model->setRows(rows);
    m_grid->resizeColumnsToContents();
    QStringList notes;
    if (!m_failure.isEmpty())
        notes
            << QString::fromUtf8("Les révisions ne peuvent pas être calculées : %1").arg(m_failure);
    else if (m_plan.lines.isEmpty())
        notes << QString::fromUtf8("Aucune révision à faire en %1.").arg(m_plan.month.text());
    if (!m_plan.skipped.isEmpty())
        notes << QString::fromUtf8("Non listés :\n") + m_plan.skipped.join(u'\n');
    m_skipped->setText(notes.join(u'\n'));
    m_skipped->setVisible(!notes.isEmpty());
    // setRows resets the model, and a reset drops the current row without a signal. Clearing here
    // removes the former detail when the new list is empty; otherwise selecting row 0 fills it
    // through showDetail.
    m_detail->clear();
    if (!rows.isEmpty())
        m_grid->selectRow(0);
    m_apply->setEnabled(m_failure.isEmpty());
    m_print->setEnabled(m_failure.isEmpty());
    m_send->setEnabled(m_failure.isEmpty());
}

void RevisionDialog::showDetail()
{
    const int row = m_grid->currentIndex().row();
    m_detail->setText(row >= 0 && row < m_plan.lines.size() ? detailOf(m_plan.lines[row])
                                                            : QString());
}

QList<RevisionLine> RevisionDialog::ticked() const
{
    QList<RevisionLine> lines;
    for (int row : m_model->tickedRows())
        lines << m_plan.lines[row];
    return lines;
}

// Collects the ticked revisions still to be made, asks once for them all, writes them, then prints
// the letters of those made. It works on m_plan.month, the month listed, even if the month box has
// been edited since.
void RevisionDialog::apply()
{
    QList<TenancyKey> keys;
    QStringList falls; // said before writing: the tenant pays less from then on
    // A ticked line may be one already made, ticked for its letter; it is passed over here.
    for (const RevisionLine& l : ticked())
        if (l.applicable()) {
            keys << l.tenancy;
            // For example 50000 cents going to 49500 adds the tenant to the list shown in the
            // question; an unchanged rent does not.
            if (l.proposedRentCents() < l.currentRentCents())
                falls << QString::fromUtf8("%1 (lot %2) : %3 au lieu de %4")
                             .arg(l.tenancy.name, l.tenancy.code, CentsText(l.proposedRentCents()),
                                  CentsText(l.currentRentCents()));
        }
    if (keys.isEmpty()) {
        MessageService::exclamation(
            this, QString::fromUtf8("Cochez les révisions à appliquer : aucune révision cochée "
                                    "n'est à faire."));
        return;
    }
    QString question =
        QString::fromUtf8("Appliquer %1 de %2 ?\n\nLe nouveau loyer est écrit dans l'historique "
                          "des recettes prévisionnelles à partir du mois où il prend effet, "
                          "puis les lettres aux locataires sont imprimées.")
            .arg(keys.size() == 1 ? QString::fromUtf8("la révision cochée")
                                  : QString::fromUtf8("les %1 révisions cochées").arg(keys.size()),
                 m_plan.month.text());
    if (!falls.isEmpty())
        question += QString::fromUtf8("\n\nL'indice a baissé : le loyer diminue pour\n") +
                    falls.join(u'\n');
    if (!MessageService::confirm(this, question, QMessageBox::No))
        return;
    RevisionApplyOutcome outcome;
    {
        PointerGuard pointer;
        outcome =
            ApplyRevisions(keys, m_plan.month, FeeSettingsFrom(m_ctx.settings), m_ctx.clock.now());
    }
    if (!outcome.ok) {
        MessageService::critical(this, outcome.message);
        return;
    }
    // The letters of what was made, as it was made.
    QList<RevisionLine> made;
    // The lines come from the plan returned with the outcome, not from m_plan, and each takes its
    // new record, so the letters are built from what was written. A record without a line in that
    // plan gets no letter.
    for (const RevisionRecord& record : std::as_const(outcome.made))
        if (const RevisionLine* l = outcome.plan.line(record.tenancy)) {
            made << *l;
            made.last().done = record;
        }
    const ReportRows rows = RevisionLetterRows(made, m_facts, m_ctx.clock.today());
    QString message = RevisionApplyMessage(outcome);
    // A failed print only adds a sentence to the message: the revisions are written by then, and
    // the letters can be printed apart. No rows means no letter was due, and print is not called.
    if (!rows.isEmpty() && !print(rows))
        message += QString::fromUtf8("\n\nLes lettres n'ont pas été imprimées : utilisez "
                                     "« Imprimer les lettres ».");
    MessageService::information(this, message);
    showMonth();
}

void RevisionDialog::printLetters()
{
    // Takes the ticked lines whether applied or not, so a letter can be printed before its
    // revision is written.
    const ReportRows rows = RevisionLetterRows(ticked(), m_facts, m_ctx.clock.today());
    if (rows.isEmpty()) {
        MessageService::exclamation(this, QString::fromUtf8("Aucune lettre à imprimer : cochez "
                                                            "des révisions qui changent le "
                                                            "loyer."));
        return;
    }
    print(rows);
}

// Makes one document per letter, because each tenant has his own address, where printLetters puts
// all the rows in one report.
void RevisionDialog::sendLetters()
{
    const QDate today = m_ctx.clock.today();
    QList<MailDocument> documents;
    QList<TenancyKey> tenancies;
    for (const RevisionLine& line : ticked()) {
        const ReportRows rows = RevisionLetterRows({line}, m_facts, today);
        if (rows.isEmpty())
            continue; // no change of rent: no letter
        MailDocument d;
        d.kind = MailKind::RevisionLetter;
        d.title = QString::fromUtf8("Révision du loyer %1 %2")
                      .arg(line.tenancy.code, line.revisionMonth.text());
        d.documentKey = QStringLiteral("revision:%1:%2")
                            .arg(line.tenancy.code, line.revisionMonth.recordText());
        d.recipient = line.tenancy.name;
        d.values = {{QStringLiteral("lot"), line.tenancy.code},
                    {QStringLiteral("periode"), line.revisionMonth.text()}};
        // The rows are copied into the function, which can run after this loop has ended; the
        // report is prepared only when it is called.
        d.prepare = [rows] { return PrepareReportFromRows(RevisionLetterReport(), rows); };
        documents << d;
        // Added only together with its document, so both lists keep the same length and order for
        // ProposeTenantAddresses.
        tenancies << line.tenancy;
    }
    if (documents.isEmpty()) {
        MessageService::exclamation(this, QString::fromUtf8("Aucune lettre à envoyer : cochez "
                                                            "des révisions qui changent le "
                                                            "loyer."));
        return;
    }
    ProposeTenantAddresses(&documents, tenancies);
    // The order matters: the addresses are asked for only once sending is ready, and a no from
    // either ends here with nothing sent.
    if (!MailSendingReady(this) ||
        !AskMailAddresses(this, QString::fromUtf8("Envoi des lettres de révision"), &documents))
        return;
    SendDocumentsByMail(this, m_ctx, documents);
}

bool RevisionDialog::print(const ReportRows& rows)
{
    int copies = 1;
    const ReportDestination destination = m_output->take(&copies);
    PreparedReport prepared;
    {
        PointerGuard pointer;
        prepared = PrepareReportFromRows(RevisionLetterReport(), rows);
    }
    ReportResult result;
    // A report that could not be prepared is not sent; its error takes the same path to the
    // message as a failed sending.
    if (prepared.ok)
        result = ReportOutput::send(prepared.document, destination, copies, this);
    else
        result.error = prepared.error;
    if (!result.ok)
        MessageService::critical(this, QString::fromUtf8("Les lettres n'ont pas pu être "
                                                         "imprimées : %1")
                                           .arg(result.error));
    return result.ok;
}

void RevisionDialog::openIndex()
{
    OpenRentIndex(this, m_ctx);
    // The proposed rents rest on the index table, which may have gained a quarter in that window.
    showMonth();
}

} // namespace pv
