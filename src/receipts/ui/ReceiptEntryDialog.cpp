/*
 * Keys one receipt, new or stored, and helps with it by showing what the tenant owes and proposing
 * the amounts left to pay for the month. A change of lot, year or month looks up the tenant, whose
 * name with the lot code and the month then selects the ledger to read. Loading fills the same
 * boxes from the stored record and proposes nothing. On saving, the boxes are gathered as texts
 * and handed to the receipt rules, whose refusal comes back as a column name and from there as a
 * box. The payment date and the month paid are handled only for the current receipts database, not
 * for an archive.
 */
#include "receipts/ui/ReceiptEntryDialog.h"

#include "base/AppContext.h"
#include "base/Routines.h"
#include "base/ui/MessageService.h"
#include "browse/PrintForms.h"
#include "browse/ui/ReportOutput.h"
#include "receipts/LedgerRecords.h"
#include "receipts/QuittanceReport.h"
#include "receipts/ReceiptProposal.h"
#include "receipts/ui/ReceiptDocumentPrint.h"
#include "store/EntryDatabases.h"
#include "store/EntryKinds.h"
#include "store/ManagementDatabase.h"
#include "store/ReferenceFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace pv {

ReceiptEntryDialog::ReceiptEntryDialog(AppContext& ctx, QWidget* parent)
    : EntryDialog(ctx,
                  {QStringLiteral("nouvrecette"), QStringLiteral("Saisie des recettes"),
                   QString::fromUtf8("Modification d'une écriture de recettes"),
                   EntryKind::Receipts},
                  parent)
{
    m_tenant = new QLineEdit(this);
    m_tenant->setObjectName(QStringLiteral("Text1"));
    // Filled by periodChanged() or loadStored(), and not by the user, who can neither type in it
    // nor reach it with the keyboard. showLedger() and formTexts() read the name back from here.
    m_tenant->setReadOnly(true);
    m_tenant->setFocusPolicy(Qt::NoFocus);
    periodRow()->addWidget(m_tenant, 1);
    // What the ledger says the tenant owes, every month together: shown, not typed.
    m_owed = new QLineEdit(this);
    m_owed->setObjectName(QStringLiteral("restedu"));
    m_owed->setReadOnly(true);
    m_owed->setFocusPolicy(Qt::NoFocus);
    m_owed->setAlignment(Qt::AlignRight);
    // Measured in the box's own font on a wide negative amount, with 16 pixels to spare.
    m_owed->setFixedWidth(
        m_owed->fontMetrics().horizontalAdvance(QStringLiteral("-999 999 999,99")) + 16);
    m_owed->setToolTip(QString::fromUtf8("Ce que le locataire doit encore, tous mois confondus, "
                                         "jusqu'au mois choisi"));
    periodRow()->addWidget(new QLabel(QString::fromUtf8("Reste dû :"), this));
    periodRow()->addWidget(m_owed);

    auto* takings = new QGroupBox(QStringLiteral("Encaissements"), this);
    auto* takingsGrid = new QGridLayout(takings);
    m_rent = amountBox(takings, "text4");
    m_leaseDuty = amountBox(takings, "text5");
    m_provisions = amountBox(takings, "text6");
    m_misc = amountBox(takings, "text7");
    m_comment = new QLineEdit(takings);
    m_comment->setObjectName(QStringLiteral("Text10"));
    m_comment->setMaxLength(30);
    m_comment->setMinimumWidth(260);
    const std::pair<const char*, QLineEdit*> takingRows[] = {
        {"&Loyers :", m_rent},
        {"&Droit de bail :", m_leaseDuty},
        {"&Prov. charges :", m_provisions},
        {"D&ivers :", m_misc},
        {"&Commentaires :", m_comment},
    };
    int row = 0;
    for (const auto& [text, box] : takingRows) {
        takingsGrid->addWidget(EntryDialog::label(takings, QString::fromUtf8(text), box), row, 0);
        takingsGrid->addWidget(box, row, 1, Qt::AlignLeft);
        ++row;
    }
    takingsGrid->setColumnStretch(1, 1);

    auto* costs = new QGroupBox(QStringLiteral("Frais d'encaissements"), this);
    auto* costsGrid = new QGridLayout(costs);
    m_fees = amountBox(costs, "text8");
    m_tva = amountBox(costs, "text9");
    costsGrid->addWidget(label(costs, QStringLiteral("&Honoraires :"), m_fees), 0, 0);
    costsGrid->addWidget(m_fees, 0, 1);
    costsGrid->addWidget(label(costs, QStringLiteral("&TVA :"), m_tva), 1, 0);
    costsGrid->addWidget(m_tva, 1, 1);
    costsGrid->setRowStretch(2, 1);
    costsGrid->setColumnStretch(2, 1);

    auto* frames = new QHBoxLayout;
    frames->addWidget(takings, 3);
    frames->addWidget(costs, 2);

    // The day the money came, and which month it pays: the ledger's facts.
    m_paidOn = new QLineEdit(this);
    m_paidOn->setObjectName(QStringLiteral("datepaie"));
    // Ten characters hold a full JJ/MM/AAAA date, the form in which resetFields() writes the day.
    m_paidOn->setMaxLength(10);
    m_paidOn->setFixedWidth(
        m_paidOn->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16);
    m_paidOn->setToolTip(QStringLiteral("JJ/MM/AAAA"));
    m_paysItsMonth = new QCheckBox(
        QString::fromUtf8("&Règle d'abord le mois de la recette (sinon les mois les plus anciens)"),
        this);
    m_paysItsMonth->setObjectName(QStringLiteral("moispaye"));
    auto* payment = new QHBoxLayout;
    payment->addWidget(label(this, QStringLiteral("Date du &versement :"), m_paidOn));
    payment->addWidget(m_paidOn);
    payment->addSpacing(16);
    payment->addWidget(m_paysItsMonth);
    payment->addStretch();
    auto* body = new QVBoxLayout;
    body->addLayout(frames);
    body->addLayout(payment);

    m_print = new QCheckBox(QStringLiteral("&Edition de la quittance"), this);
    m_print->setObjectName(QStringLiteral("SSCheck1"));
    m_print->setToolTip(QString::fromUtf8(
        "Une quittance si le mois est payé en totalité, un reçu pour un paiement partiel"));
    setBody(body,
            {m_rent, m_leaseDuty, m_provisions, m_misc, m_comment, m_fees, m_tva, m_paidOn,
             m_paysItsMonth},
            m_print);

    const Settings& settings = ctx.settings;
    // Each automatic setting greys the box of its amount. The text of a greyed box is still part
    // of formTexts().
    m_leaseDuty->setEnabled(!settings.droitBailAuto);
    m_fees->setEnabled(!settings.honoAuto);
    m_tva->setEnabled(!settings.tvaAuto);
    m_print->setChecked(settings.quitAuto);
    // An archive's receipts are no longer in the ledger.
    m_paidOn->setEnabled(isLive());
    m_paysItsMonth->setEnabled(isLive());
    // Comes last: the overrides of this class use the boxes without testing the pointers, so each
    // box has to exist before the base class can call them.
    start();
}

// Worked out again at each call from the context's selection. The ledger, the payment note and the
// two payment boxes depend on it.
bool ReceiptEntryDialog::isLive() const
{
    return context().selection.databaseFor(EntryKind::Receipts) == ReceiptsDatabase();
}

// Shows the balance in each case where it can be read, and fills in the amounts only when
// `propose` is true. The balance box is emptied first, so that no early return leaves the debt of
// another tenant on the screen.
void ReceiptEntryDialog::showLedger(bool propose)
{
    m_owed->clear();
    // The code is the first four characters of the lot line and the name is what the tenant box
    // holds, so that box must be up to date before the call.
    const TenancyKey tenancy = TenancyKey::of(lotLine().left(4), m_tenant->text());
    const std::optional<Period> month = Period::fromNumbers(typedPeriod());
    if (!isLive() || !month || !IsReceiptYear(yearBox()->text()) || IsVacantTenancy(tenancy)) {
        // With no ledger to show, the last proposal is forgotten: coming back to the same tenancy
        // and month proposes its amounts again.
        m_proposedFor.clear();
        return;
    }
    ReceiptProposal proposal;
    QString failure;
    if (!ReadReceiptProposal(tenancy, *month, context().clock.today(), &proposal, &failure)) {
        m_owed->setToolTip(failure); // the receipt can still be keyed
        return;
    }
    m_owed->setText(FormatGroupedAmount(proposal.owed.toDouble()));
    // Only the last key is kept. A second call in a row for March leaves alone the amounts typed
    // since the first, while going from March to April and back to March proposes each time.
    const QString proposedFor = tenancy.code + u'|' + tenancy.name + u'|' + month->key();
    if (!propose || proposedFor == m_proposedFor)
        return;
    m_proposedFor = proposedFor;
    // Zero is written as "0", the same text resetFields() puts in the amount boxes.
    const auto text = [](Money m) {
        return m.isZero() ? QStringLiteral("0") : FormatAmount(m.toDouble());
    };
    // Only the four takings are proposed; the fees, the TVA and the comment keep their texts.
    m_rent->setText(text(proposal.left.rent));
    m_leaseDuty->setText(text(proposal.left.leaseDuty));
    m_provisions->setText(text(proposal.left.provisions));
    m_misc->setText(text(proposal.left.misc));
}

// Returns false before touching any box when the receipt is not found. Once it is found, a payment
// note that cannot be read does not make the loading fail.
bool ReceiptEntryDialog::loadStored(Database& db, qint64 key)
{
    DbError error;
    const StoredReceipt stored = LoadStoredReceipt(db, table(), key, &error);
    if (!stored.found)
        return false;
    // The stored tenant stays: loading is not a change of lot, year or month.
    const ReceiptTexts& t = stored.texts;
    showStoredPeriod(stored.period.lotCode, t.year, t.month, stored.period.scrollMonth);
    // Taken from the record and not looked up as periodChanged() does, so the receipt keeps its
    // tenant even if the lot has another occupant for that month.
    m_tenant->setText(t.tenant);
    m_rent->setText(t.rent);
    m_leaseDuty->setText(t.leaseDuty);
    m_provisions->setText(t.provisions);
    m_misc->setText(t.misc);
    m_comment->setText(t.comment);
    m_tva->setText(t.tva);
    m_fees->setText(t.fees);
    // Kept from the loading to be handed to SaveReceipt() along with the edited texts.
    m_remembered = stored.remembered;
    // The payment date and the month said paid, as GESTION.MDB notes them.
    if (isLive()) {
        // Begins as a copy of the stored texts; only the payment date and the month flag are read
        // from it afterwards.
        ReceiptTexts note = t;
        // The join is made once for the form, here or in saveEntry(), and m_joined remembers it.
        // If it fails here the two payment boxes keep what they held, and saveEntry() tries again.
        if (!m_joined)
            m_joined = JoinManagementDatabase(db, &error);
        if (m_joined && LoadReceiptNote(db, key, &note, &error)) {
            m_paidOn->setText(note.paidOn);
            m_paysItsMonth->setChecked(note.paysItsMonth);
        }
    }
    // Shows the balance only: a proposal would overwrite the stored amounts that were just loaded.
    showLedger(false);
    return true;
}

// The tenant box is set first because showLedger() reads the name from it. A new receipt is
// proposed its amounts; one being modified only has its balance refreshed.
void ReceiptEntryDialog::periodChanged()
{
    m_tenant->setText(LookupTypedOccupant(lotLine().left(4), typedPeriod()));
    showLedger(!isModification());
}

// Takes the boxes as they stand, greyed ones included, without converting or checking anything:
// the refusals come from SaveReceipt().
ReceiptTexts ReceiptEntryDialog::formTexts() const
{
    ReceiptTexts t;
    t.lotLine = lotLine();
    t.year = yearBox()->text();
    t.month = monthBox()->text();
    t.tenant = m_tenant->text();
    t.rent = m_rent->text();
    t.leaseDuty = m_leaseDuty->text();
    t.provisions = m_provisions->text();
    t.misc = m_misc->text();
    t.fees = m_fees->text();
    t.tva = m_tva->text();
    t.comment = m_comment->text();
    t.paidOn = m_paidOn->text();
    t.paysItsMonth = m_paysItsMonth->isChecked();
    return t;
}

void ReceiptEntryDialog::resetFields()
{
    // The zeros go in before periodChanged() at the end, which may replace four of them with the
    // amounts left to pay. In the other order they would wipe the proposal.
    for (QLineEdit* e : {m_rent, m_leaseDuty, m_provisions, m_misc, m_fees, m_tva})
        e->setText(QStringLiteral("0"));
    m_comment->clear();
    m_paidOn->setText(context().clock.today().toString(QStringLiteral("dd/MM/yyyy")));
    m_paysItsMonth->setChecked(false);
    // The lot, year and month stay: so does the tenant they give, and the
    // next receipt of the month is proposed what is left of it.
    m_proposedFor.clear();
    // Needs m_proposedFor cleared just before: with the old key still there, the same tenancy and
    // month would count as already proposed and the amounts would stay at 0.
    periodChanged();
}

// For the current receipts the management database must be joined before anything is written, and
// a failed join refuses the save. An archive skips the join and is saved without a payment note.
EntrySaveResult ReceiptEntryDialog::saveEntry(Database& db)
{
    EntrySaveResult result;
    if (isLive() && !m_joined) {
        // The payment note goes with the receipt: no receipt without it.
        DbError error;
        m_joined = JoinManagementDatabase(db, &error);
        if (!m_joined) {
            result.outcome = SaveOutcome::refused(
                QString::fromUtf8("La recette n'est pas enregistrée : %1 ne peut pas noter son "
                                  "paiement (%2).")
                    .arg(kManagementFile, DbErrorReason(error)));
            return result;
        }
    }
    const ReceiptSaveResult saved = SaveReceipt(
        db, table(), editedKey(), formTexts(), m_remembered, ReceiptRules::from(context().settings),
        isLive() ? PaymentNoting::Noted : PaymentNoting::NotNoted);
    result.outcome = saved.outcome;
    result.key = saved.key;
    // Names the box to point at; the column is empty when no field is at fault.
    result.refusedField = columnOf(saved.field);
    return result;
}

// First half of the way from a refused field to its box: ReceiptField::Rent gives "loyer", and
// fieldOfColumn() turns "loyer" into m_rent. A name changed here must be changed there too, or the
// refusal finds no box.
QString ReceiptEntryDialog::columnOf(ReceiptField field)
{
    // With no default case, a compiler that warns of unhandled enumerators points here when
    // ReceiptField gains a value.
    switch (field) {
    case ReceiptField::None:
        return {};
    case ReceiptField::Lot:
        return QStringLiteral("code");
    case ReceiptField::Year:
        return QStringLiteral("annee");
    case ReceiptField::Rent:
        return QStringLiteral("loyer");
    case ReceiptField::LeaseDuty:
        return QStringLiteral("droit_bail");
    case ReceiptField::Provisions:
        return QStringLiteral("prov_charges");
    case ReceiptField::Misc:
        return QStringLiteral("divers");
    case ReceiptField::Fees:
        return QStringLiteral("honoraires");
    case ReceiptField::Tva:
        return QStringLiteral("tva");
    case ReceiptField::Comment:
        return QStringLiteral("comment");
    case ReceiptField::PaymentDate:
        return QStringLiteral("date_paiement");
    }
    return {};
}

QWidget* ReceiptEntryDialog::fieldOfColumn(const QString& column) const
{
    const std::pair<const char*, QWidget*> boxes[] = {
        {"code", static_cast<QWidget*>(lotList())},
        {"annee", static_cast<QWidget*>(yearBox())},
        {"loyer", m_rent},
        {"droit_bail", m_leaseDuty},
        {"prov_charges", m_provisions},
        {"divers", m_misc},
        {"honoraires", m_fees},
        {"tva", m_tva},
        {"comment", m_comment},
        {"date_paiement", m_paidOn},
    };
    // The names are compared exactly, case included. An unknown or empty column ends in nullptr,
    // so the caller must allow for no box at all.
    for (const auto& [name, box] : boxes)
        if (column == QLatin1String(name))
            return box;
    return nullptr;
}

// The receipt is already stored at this point, so a print that fails is only reported and takes
// nothing back.
void ReceiptEntryDialog::saved(const EntrySaveResult& result)
{
    if (!m_print->isChecked())
        return;
    const int copies = CopiesOf(context().settings.quitCopies);
    // The key selects this one receipt; whether a quittance or a reçu comes out is settled in
    // PrintReceiptDocuments().
    const ReportResult printed = PrintReceiptDocuments(QuittanceRequest(result.key, copies), this);
    if (!printed.ok) {
        // The no-break space keeps the colon with its word when the box wraps.
        MessageService::exclamation(
            this, QString::fromUtf8("La recette est enregistrée, mais la quittance n'a pas pu "
                                    "être imprimée\u00a0:\n") +
                      printed.error);
    }
}

} // namespace pv
