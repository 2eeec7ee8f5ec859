#include "receipts/ui/ReceiptEntryDialog.h"

#include "base/AppContext.h"
#include "base/ui/MessageService.h"
#include "browse/PrintForms.h"
#include "browse/ui/ReportOutput.h"
#include "receipts/QuittanceReport.h"
#include "store/ReferenceFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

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
    m_tenant->setReadOnly(true);
    m_tenant->setFocusPolicy(Qt::NoFocus);
    periodRow()->addWidget(m_tenant, 1);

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

    m_print = new QCheckBox(QStringLiteral("&Edition de la quittance"), this);
    m_print->setObjectName(QStringLiteral("SSCheck1"));
    setBody(frames, {m_rent, m_leaseDuty, m_provisions, m_misc, m_comment, m_fees, m_tva}, m_print);

    const Settings& settings = ctx.settings;
    m_leaseDuty->setEnabled(!settings.droitBailAuto);
    m_fees->setEnabled(!settings.honoAuto);
    m_tva->setEnabled(!settings.tvaAuto);
    m_print->setChecked(settings.quitAuto);
    start();
}

bool ReceiptEntryDialog::loadStored(Database& db, qint64 key)
{
    DbError error;
    const StoredReceipt stored = LoadStoredReceipt(db, table(), key, &error);
    if (!stored.found)
        return false;
    // The stored tenant stays: loading is not a change of lot, year or month.
    const ReceiptTexts& t = stored.texts;
    showStoredPeriod(stored.period.lotCode, t.year, t.month, stored.period.scrollMonth);
    m_tenant->setText(t.tenant);
    m_rent->setText(t.rent);
    m_leaseDuty->setText(t.leaseDuty);
    m_provisions->setText(t.provisions);
    m_misc->setText(t.misc);
    m_comment->setText(t.comment);
    m_tva->setText(t.tva);
    m_fees->setText(t.fees);
    m_remembered = stored.remembered;
    return true;
}

void ReceiptEntryDialog::periodChanged()
{
    m_tenant->setText(LookupTypedOccupant(lotLine().left(4), typedPeriod()));
}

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
    return t;
}

void ReceiptEntryDialog::resetFields()
{
    for (QLineEdit* e : {m_rent, m_leaseDuty, m_provisions, m_misc, m_fees, m_tva})
        e->setText(QStringLiteral("0"));
    m_comment->clear();
    // The lot, year and month stay: so does the tenant they give.
    periodChanged();
}

EntrySaveResult ReceiptEntryDialog::saveEntry(Database& db)
{
    const ReceiptSaveResult saved = SaveReceipt(db, table(), editedKey(), formTexts(), m_remembered,
                                                ReceiptRules::from(context().settings));
    EntrySaveResult result;
    result.outcome = saved.outcome;
    result.key = saved.key;
    result.refusedField = columnOf(saved.field);
    return result;
}

QString ReceiptEntryDialog::columnOf(ReceiptField field)
{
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
    };
    for (const auto& [name, box] : boxes)
        if (column == QLatin1String(name))
            return box;
    return nullptr;
}

void ReceiptEntryDialog::saved(const EntrySaveResult& result)
{
    if (!m_print->isChecked())
        return;
    const int copies = CopiesOf(context().settings.quitCopies);
    const ReportResult printed = RunReport(QuittanceRequest(result.key, copies), this);
    if (!printed.ok) {
        // The no-break space keeps the colon with its word when the box wraps.
        MessageService::exclamation(
            this, QString::fromUtf8("La recette est enregistrée, mais la quittance n'a pas pu "
                                    "être imprimée\u00a0:\n") +
                      printed.error);
    }
}

} // namespace pv
