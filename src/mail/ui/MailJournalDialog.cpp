/*
 * Shows the mail journal in a table and sends again the chosen mails that did not leave. load()
 * fills m_mails from the management database and the table from m_mails, row r showing m_mails[r];
 * the selection is turned back into journal keys by that same index, so the table must keep the
 * list's order. The resend button follows the selection, and the journal is read again after each
 * resend.
 */
#include "mail/ui/MailJournalDialog.h"

#include "base/AppContext.h"
#include "base/ui/FormParts.h"
#include "base/ui/WindowFit.h"
#include "browse/ui/GridColumnFit.h"
#include "mail/ui/MailSending.h"
#include "store/EntryDatabases.h"
#include "store/ManagementDatabase.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace pv {

namespace {

// The order is that of the heading labels set in the constructor; kColumns, kept last, is the
// number of columns.
enum Column { kDate, kRecipient, kAddress, kDocument, kResult, kError, kColumns };

QTableWidgetItem* cell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    // Leaves out ItemIsEditable: a cell can be chosen but not typed in.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

MailJournalDialog::MailJournalDialog(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("journalcourriels"));
    setWindowTitle(QStringLiteral("Journal des courriels"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);

    m_table = new QTableWidget(0, kColumns, this);
    m_table->setObjectName(QStringLiteral("Courriels"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Date"), QStringLiteral("Destinataire"),
                                        QStringLiteral("Adresse"), QStringLiteral("Document"),
                                        QString::fromUtf8("Résultat"), QStringLiteral("Motif")});
    m_table->verticalHeader()->hide();
    // chosenToResend reads selectedRows(), which reports only rows selected over their whole
    // width.
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    m_table->setTabKeyNavigation(false);
    m_table->setWordWrap(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    auto* label = BuddyLabel(QStringLiteral("&Courriels :"), m_table, this);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Etat"));
    m_status->setWordWrap(true);

    m_resend = new QPushButton(QStringLiteral("&Renvoyer"), this);
    m_resend->setObjectName(QStringLiteral("Renvoyer"));
    m_resend->setToolTip(QStringLiteral("Envoie à nouveau les courriels choisis qui ne sont pas "
                                        "partis, tels qu'ils avaient été faits"));
    auto* close = new QPushButton(QStringLiteral("&Fermer"), this);
    close->setObjectName(QStringLiteral("Fermer"));
    // Enter closes the window unless another button has the focus, so it does not send mails by
    // surprise.
    close->setDefault(true);
    connect(m_resend, &QPushButton::clicked, this, &MailJournalDialog::resend);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &MailJournalDialog::chosenChanged);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(m_resend);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
    m_fit = new GridColumnFit(m_table);
    resize(900, 480);
    RememberSize(this);
    // Comes last because load() uses the status label, the resend button and m_fit.
    load();
}

void MailJournalDialog::load()
{
    DbError e;
    auto management = OpenManagementDatabase(&e);
    if (!management || !ReadMailJournal(*management, &m_mails, &e)) {
        // Drops whatever was read before the failure; the empty list also keeps the message set
        // here from being replaced at the end.
        m_mails.clear();
        m_status->setText(
            QStringLiteral("Le journal ne peut pas être lu : %1.").arg(DbErrorReason(e)));
    }
    // Going through 0 rows removes the old cells and their selection before the new ones are made.
    m_table->setRowCount(0);
    m_table->setRowCount(int(m_mails.size()));
    int waiting = 0;
    for (int r = 0; r < m_mails.size(); ++r) {
        const JournalMail& m = m_mails[r];
        m_table->setItem(r, kDate, cell(m.date.toString(QStringLiteral("dd/MM/yyyy HH:mm"))));
        m_table->setItem(r, kRecipient, cell(m.recipient));
        m_table->setItem(r, kAddress, cell(m.address));
        m_table->setItem(r, kDocument, cell(m.document));
        m_table->setItem(r, kResult, cell(MailStateText(m.state)));
        m_table->setItem(r, kError, cell(m.error));
        // canResend() adds 1 for each mail that can be sent again, so the status line counts the
        // same mails the button accepts.
        waiting += m.canResend();
    }
    // Each column as wide as what it shows, never below its heading; the
    // texts give up their width first when the window is narrower.
    m_table->resizeColumnsToContents();
    for (int c = 0; c < kColumns; ++c) {
        // With a heading of 60, contents 520 wide ask for min(520, 400) = 400 and contents 30 wide
        // for 60. The heading is also the least width, and the date and result columns are marked
        // as not giving way.
        const int heading = m_fit->headingWidth(c);
        m_fit->setColumn(c, {std::max(heading, std::min(m_table->columnWidth(c), 400)), heading,
                             c != kDate && c != kResult});
    }
    m_fit->refit();
    // After a failed read the status has a text and the list is empty, so the failure stays on
    // view. Otherwise the count is shown, or nothing when no mail is waiting.
    if (m_status->text().isEmpty() || !m_mails.isEmpty())
        m_status->setText(waiting == 0 ? QString()
                          : waiting == 1
                              ? QString::fromUtf8("1 courriel n'est pas parti.")
                              : QString::fromUtf8("%1 courriels ne sont pas partis.").arg(waiting));
    chosenChanged();
}

QList<qint64> MailJournalDialog::chosenToResend() const
{
    QList<int> rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        rows << index.row();
    // selectedRows() gives no promise of row order; sorting makes the keys follow the table from
    // top to bottom.
    std::sort(rows.begin(), rows.end());
    QList<qint64> keys;
    // m_mails is replaced before the table is emptied, so a selection signal in between may name a
    // row beyond the new list.
    for (int r : rows)
        if (r < m_mails.size() && m_mails[r].canResend())
            keys << m_mails[r].key;
    return keys;
}

// Enabled as soon as one chosen mail can be sent again; the other chosen rows are passed over.
void MailJournalDialog::chosenChanged()
{
    m_resend->setEnabled(!chosenToResend().isEmpty());
}

void MailJournalDialog::resend()
{
    const QList<qint64> keys = chosenToResend();
    if (keys.isEmpty())
        return;
    ResendJournalMails(this, m_ctx, keys);
    // Read again whatever the outcome, so that states and reasons come from the journal; the
    // selection is lost and the button follows.
    load();
}

} // namespace pv
