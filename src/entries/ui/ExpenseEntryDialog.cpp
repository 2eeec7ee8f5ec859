#include "entries/ui/ExpenseEntryDialog.h"

#include "base/AppContext.h"
#include "base/ui/MessageService.h"
#include "referential/ui/ReferentialWindows.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace pv {

ExpenseEntryDialog::ExpenseEntryDialog(AppContext& ctx, QWidget* parent)
    : EntryDialog(ctx,
                  {QStringLiteral("nouvdepense"), QStringLiteral("Saisie des dépenses"),
                   QStringLiteral("Modification d'une écriture de dépense"), EntryKind::Expenses},
                  parent),
      m_openedOn(ctx.clock.today())
{
    m_deductible = new QCheckBox(QStringLiteral("Déducti&ble sur foncier"), this);
    m_deductible->setObjectName(QStringLiteral("deductible"));

    auto* provider = new QGroupBox(QStringLiteral("Pre&stataire"), this);
    m_providerName = textBox(provider, "pnom", 30);
    m_providerAddress = textBox(provider, "padr1", 30);
    m_providerComplement = textBox(provider, "padr2", 30);
    m_providerTown = textBox(provider, "pville", 30);
    m_providerScroll = new QScrollBar(Qt::Vertical, provider);
    m_providerScroll->setObjectName(QStringLiteral("frsscroll"));
    m_providerScroll->setPageStep(1);
    m_providerScroll->setFocusPolicy(Qt::StrongFocus);
    m_update = new QPushButton(QStringLiteral("Mise à &jour"), provider);
    m_update->setObjectName(QStringLiteral("majprest"));
    m_erase = new QPushButton(QStringLiteral("E&ffacement"), provider);
    m_erase->setObjectName(QStringLiteral("effprest"));
    auto* providerGrid = new QGridLayout(provider);
    providerGrid->addWidget(label(provider, QStringLiteral("Nom"), m_providerName), 0, 0);
    providerGrid->addWidget(m_providerName, 0, 1);
    providerGrid->addWidget(label(provider, QStringLiteral("A&dresse"), m_providerAddress), 1, 0);
    providerGrid->addWidget(m_providerAddress, 1, 1);
    providerGrid->addWidget(m_providerComplement, 2, 1);
    providerGrid->addWidget(label(provider, QStringLiteral("Vi&lle"), m_providerTown), 3, 0);
    providerGrid->addWidget(m_providerTown, 3, 1);
    providerGrid->addWidget(m_providerScroll, 0, 2, 4, 1);
    auto* providerButtons = new QVBoxLayout;
    providerButtons->addWidget(m_update);
    providerButtons->addWidget(m_erase);
    providerButtons->addStretch();
    providerGrid->addLayout(providerButtons, 0, 3, 4, 1);
    int row = 4;
    for (const char* help :
         {"Le bouton Mise à jour vous permet de mettre à jour les prestataires.",
          "Le bouton Effacement vous permet de saisir un prestataire occasionnel."}) {
        auto* line = new QLabel(QString::fromUtf8(help), provider);
        line->setWordWrap(true);
        providerGrid->addWidget(line, row++, 0, 1, 4);
    }

    auto* payment = new QGroupBox(QStringLiteral("&Paiement"), this);
    m_payment = typedList(payment, "paiement", 30);
    m_payment->addItems(ExpensePaymentModes());
    m_reference = textBox(payment, "reference", 10);
    m_amount = amountBox(payment, "montant");
    m_tva = amountBox(payment, "tva");
    m_tva->setEnabled(!ctx.settings.depensesTvaAuto);
    auto* paymentGrid = new QGridLayout(payment);
    paymentGrid->addWidget(m_payment, 0, 0, 1, 2);
    paymentGrid->addWidget(label(payment, QStringLiteral("&Référence"), m_reference), 1, 0);
    paymentGrid->addWidget(m_reference, 1, 1, Qt::AlignLeft);
    paymentGrid->addWidget(label(payment, QStringLiteral("Mon&tant"), m_amount), 2, 0);
    paymentGrid->addWidget(m_amount, 2, 1, Qt::AlignLeft);
    paymentGrid->addWidget(label(payment, QStringLiteral("T&VA"), m_tva), 3, 0);
    paymentGrid->addWidget(m_tva, 3, 1, Qt::AlignLeft);
    paymentGrid->setRowStretch(4, 1);

    auto* frames = new QHBoxLayout;
    frames->addWidget(provider, 3);
    frames->addWidget(payment, 2);

    m_invoiceNumber = textBox(this, "factnum", 20);
    m_invoiceDate = textBox(this, "datefact", 10);
    m_comment = textBox(this, "comment", 60);
    auto* invoice = new QGridLayout;
    invoice->addWidget(label(this, QStringLiteral("N&uméro de facture :"), m_invoiceNumber), 0, 0);
    invoice->addWidget(m_invoiceNumber, 0, 1, Qt::AlignLeft);
    invoice->addWidget(label(this, QStringLiteral("Dat&e de facture"), m_invoiceDate), 0, 2);
    invoice->addWidget(m_invoiceDate, 0, 3, Qt::AlignLeft);
    invoice->addWidget(label(this, QStringLiteral("&Commentaire"), m_comment), 1, 0);
    invoice->addWidget(m_comment, 1, 1, 1, 3, Qt::AlignLeft);
    invoice->setColumnStretch(4, 1);

    auto* body = new QVBoxLayout;
    body->addWidget(m_deductible);
    body->addLayout(frames);
    body->addLayout(invoice);
    setBody(body, {m_deductible, m_providerName, m_providerAddress, m_providerComplement,
                   m_providerTown, m_providerScroll, m_update, m_erase, m_payment, m_reference,
                   m_amount, m_tva, m_invoiceNumber, m_invoiceDate, m_comment});

    connect(m_providerScroll, &QScrollBar::valueChanged, this, &ExpenseEntryDialog::showProvider);
    connect(m_erase, &QPushButton::clicked, this, [this] {
        clearProvider();
        m_providerName->setFocus();
    });
    connect(m_update, &QPushButton::clicked, this, &ExpenseEntryDialog::updateProviders);
    start();
}

void ExpenseEntryDialog::loadProviders()
{
    // With an empty file the bar is hidden and the provider fields keep their text, so a caller
    // that wants them blank clears them beforehand.
    m_providers.clear();
    // Each line is brought to the record length before the sort and before showProvider takes its
    // fields from it.
    for (const QString& line : ReadLines(RefFile::Providers))
        m_providers.append(Pad(line, ProviderRecord::kLength));
    SortLines(m_providers);
    {
        // Changing the range or the value may emit valueChanged and run showProvider in
        // mid-update. Nor could the signal be relied on here, since a bar already at 0 emits
        // nothing; the explicit call at the end shows the first provider in both cases.
        const QSignalBlocker block(m_providerScroll);
        // Twelve providers give positions 0 to 11; an empty list gives 0 to 0 instead of a maximum
        // of -1.
        m_providerScroll->setRange(0, std::max<qsizetype>(0, m_providers.size() - 1));
        m_providerScroll->setValue(0);
    }
    m_providerScroll->setVisible(!m_providers.isEmpty());
    if (!m_providers.isEmpty())
        showProvider(0);
}

void ExpenseEntryDialog::showProvider(int position)
{
    // The check is needed even for the bar's own values: with no provider its range still holds 0,
    // which is no index of the empty list.
    if (position < 0 || position >= m_providers.size())
        return;
    const ProviderRecord p = ProviderRecord::fromLine(m_providers[position]);
    m_providerName->setText(p.company);
    m_providerAddress->setText(p.address);
    m_providerComplement->setText(p.complement);
    m_providerTown->setText(p.town);
}

void ExpenseEntryDialog::clearProvider()
{
    for (QLineEdit* e : {m_providerName, m_providerAddress, m_providerComplement, m_providerTown})
        e->clear();
}

void ExpenseEntryDialog::updateProviders()
{
    // Cleared before the reload, which leaves the fields alone when the list comes back empty; the
    // former provider would otherwise stay on screen. When the list has entries, its first one
    // replaces whatever was typed.
    clearProvider();
    OpenProviders(this, context());
    loadProviders();
}

// The new entry starts on the first provider of the list, since loadProviders runs after
// clearProvider; the provider fields stay blank only when the list is empty.
void ExpenseEntryDialog::resetFields()
{
    m_amount->setText(QStringLiteral("0"));
    m_tva->setText(QStringLiteral("0"));
    clearProvider();
    for (QLineEdit* e : {m_reference, m_invoiceDate, m_comment, m_invoiceNumber})
        e->clear();
    m_deductible->setChecked(true);
    // Proposes the mode that saved() stored after an earlier expense.
    m_payment->setEditText(RememberedPaymentMode());
    loadProviders();
}

bool ExpenseEntryDialog::loadStored(Database& db, qint64 key)
{
    DbError error;
    const StoredExpense stored = LoadStoredExpense(db, table(), key, &error);
    // Returns before any widget is touched, so the form keeps its content when the key has no row.
    if (!stored.found)
        return false;
    // Must come before the stored provider is set: it puts the first provider of the list into the
    // same four fields and would overwrite the entry's own.
    loadProviders();
    const ExpenseTexts& t = stored.texts;
    showStoredPeriod(stored.period.lotCode, t.year, t.month, stored.period.scrollMonth);
    m_providerName->setText(t.providerName);
    m_providerAddress->setText(t.providerAddress);
    m_providerComplement->setText(t.providerComplement);
    m_providerTown->setText(t.providerTown);
    m_reference->setText(t.reference);
    m_amount->setText(t.amount);
    m_tva->setText(t.tva);
    m_comment->setText(t.comment);
    m_invoiceNumber->setText(t.invoiceNumber);
    m_invoiceDate->setText(t.invoiceDate);
    m_deductible->setChecked(t.deductible);
    m_payment->setEditText(t.paymentMode);
    // The text as loaded, before the user can edit it; SaveExpense receives it beside the current
    // amount. It has no value in a window that loaded no entry.
    m_loadedAmount = t.amount;
    return true;
}

// Takes the texts as typed, without converting or checking them; numbers and dates are still plain
// text when they reach SaveExpense.
ExpenseTexts ExpenseEntryDialog::formTexts() const
{
    ExpenseTexts t;
    t.lotLine = lotLine();
    t.year = yearBox()->text();
    t.month = monthBox()->text();
    t.deductible = m_deductible->isChecked();
    t.providerName = m_providerName->text();
    t.providerAddress = m_providerAddress->text();
    t.providerComplement = m_providerComplement->text();
    t.providerTown = m_providerTown->text();
    t.paymentMode = m_payment->currentText();
    t.reference = m_reference->text();
    t.amount = m_amount->text();
    t.tva = m_tva->text();
    t.invoiceNumber = m_invoiceNumber->text();
    t.invoiceDate = m_invoiceDate->text();
    t.comment = m_comment->text();
    return t;
}

EntrySaveResult ExpenseEntryDialog::saveEntry(Database& db)
{
    // The rules are built anew at each save from the current settings, but with the day the window
    // was opened.
    return SaveExpense(db, table(), editedKey(), formTexts(), m_loadedAmount,
                       ExpenseRules::from(context().settings, m_openedOn));
}

void ExpenseEntryDialog::saved(const EntrySaveResult& result)
{
    Q_UNUSED(result);
    // The expense is already stored at this point, so a failure to remember the mode only brings a
    // message and undoes nothing.
    if (!RememberPaymentMode(m_payment->currentText()))
        MessageService::exclamation(
            this,
            QStringLiteral("La dépense est enregistrée, mais son mode de règlement n'a pas pu "
                           "être retenu pour la suivante : PV.INI n'a pas pu être écrit."));
}

QWidget* ExpenseEntryDialog::fieldOfColumn(const QString& column) const
{
    const std::pair<const char*, QWidget*> fields[] = {
        {"pnom", m_providerName},     {"padr1", m_providerAddress}, {"padr2", m_providerComplement},
        {"pville", m_providerTown},   {"paiement", m_payment},      {"reference", m_reference},
        {"factnum", m_invoiceNumber}, {"datefact", m_invoiceDate},  {"comment", m_comment},
        {"montant", m_amount},
    };
    for (const auto& [name, field] : fields)
        if (column == QLatin1String(name))
            return field;
    return nullptr;
}

} // namespace pv
