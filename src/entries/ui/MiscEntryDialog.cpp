/*
 * Enters or changes one receipt or deduction, each kind having a radio button and its own editable
 * label list. chooseKind() keeps the two sides exclusive and is used by the buttons, the first
 * reset and the loading of a stored entry. saveEntry() gathers the raw texts for SaveMisc(), with
 * the amount text remembered by loadStored(), and fieldOfColumn() leads from a column name back to
 * its box.
 */
#include "entries/ui/MiscEntryDialog.h"

#include "base/AppContext.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace pv {

MiscEntryDialog::MiscEntryDialog(AppContext& ctx, QWidget* parent)
    : EntryDialog(ctx,
                  {QStringLiteral("nouvdivers"),
                   QStringLiteral("Saisie des éléments divers pour la déclaration foncière"),
                   QStringLiteral("Modification d'un élément divers pour la déclaration foncière"),
                   EntryKind::Miscellaneous},
                  parent)
{
    auto* items = new QGroupBox(QStringLiteral("Eléments divers"), this);
    auto* nature = new QGroupBox(QStringLiteral("Nature des éléments divers"), items);
    m_receipt = new QRadioButton(QStringLiteral("&Recettes"), nature);
    m_receipt->setObjectName(QStringLiteral("recette"));
    m_deduction = new QRadioButton(QStringLiteral("&Déductions, frais et charges"), nature);
    m_deduction->setObjectName(QStringLiteral("deduction"));
    // The labels in the order of their files: the order of the declaration's lines.
    m_receiptLabel = typedList(nature, "librecette", 60);
    m_receiptLabel->addItems(ReadLines(RefFile::IncomeLabels));
    m_deductionLabel = typedList(nature, "libdeduction", 60);
    m_deductionLabel->addItems(ReadLines(RefFile::DeductionLabels));
    auto* natureLayout = new QVBoxLayout(nature);
    natureLayout->addWidget(m_receipt, 0, Qt::AlignLeft);
    natureLayout->addWidget(m_receiptLabel);
    natureLayout->addWidget(longLabelNote(nature, m_receiptLabel, 60));
    natureLayout->addWidget(m_deduction, 0, Qt::AlignLeft);
    natureLayout->addWidget(m_deductionLabel);
    natureLayout->addWidget(longLabelNote(nature, m_deductionLabel, 60));

    m_amount = amountBox(items, "montant");
    m_comment = textBox(items, "comment", 30);
    auto* grid = new QGridLayout(items);
    grid->addWidget(nature, 0, 0, 1, 2);
    grid->addWidget(label(items, QStringLiteral("Mon&tant :"), m_amount), 1, 0);
    grid->addWidget(m_amount, 1, 1, Qt::AlignLeft);
    grid->addWidget(label(items, QStringLiteral("&Commentaires :"), m_comment), 2, 0);
    grid->addWidget(m_comment, 2, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);

    auto* body = new QHBoxLayout;
    body->addWidget(items);
    setBody(body, {m_receipt, m_receiptLabel, m_deduction, m_deductionLabel, m_amount, m_comment});

    // Only the button going on acts. The two toggle in pairs, and without the test the one going
    // off would call chooseKind() for its own kind and check itself again.
    connect(m_receipt, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            chooseKind(true);
    });
    connect(m_deduction, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            chooseKind(false);
    });
    // Comes last, once all the widgets exist: resetFields() and loadStored() use them without a
    // null check, and a virtual call made from the EntryDialog constructor would not reach these
    // overrides.
    start();
}

// Checking a button emits toggled, which calls this method again for the same kind. The nested
// call finds both buttons already as wanted, so it emits nothing more and the recursion ends
// there.
void MiscEntryDialog::chooseKind(bool receipt)
{
    m_receipt->setChecked(receipt);
    // For a deduction, Qt ignores the unchecking of the receipt button while it is the checked one
    // of its exclusive group. It is the checking of m_deduction here that releases it.
    m_deduction->setChecked(!receipt);
    QComboBox* other = receipt ? m_deductionLabel : m_receiptLabel;
    // saveEntry() reads both lists whatever the kind, so the list not in use must hold no text
    // left from an earlier choice.
    other->setEditText(QString());
    other->setEnabled(false);
    (receipt ? m_receiptLabel : m_deductionLabel)->setEnabled(true);
}

void MiscEntryDialog::resetFields()
{
    m_amount->setText(QStringLiteral("0"));
    m_comment->clear();
    // After a save the kind and label stay: the next item is often of the
    // same kind, and a deduction must not land on the receipts' side.
    if (m_started)
        return;
    m_started = true;
    // Reached by the first reset only. It gives the form a definite kind, as neither button is
    // checked when created, and disables the deduction list.
    chooseKind(true);
    if (m_receiptLabel->count() > 0)
        m_receiptLabel->setCurrentIndex(0);
    else
        m_receiptLabel->setEditText(QString());
}

// When no stored entry is found, returns false before any field has changed.
bool MiscEntryDialog::loadStored(Database& db, qint64 key)
{
    DbError error;
    const StoredMisc stored = LoadStoredMisc(db, table(), key, &error);
    if (!stored.found)
        return false;
    const MiscTexts& t = stored.texts;
    showStoredPeriod(stored.period.lotCode, t.year, t.month, stored.period.scrollMonth);
    // Choosing the kind empties and disables the other list, so only the label of the stored kind
    // remains to be filled in.
    chooseKind(t.receipt);
    (t.receipt ? m_receiptLabel : m_deductionLabel)
        ->setEditText(t.receipt ? t.receiptLabel : t.deductionLabel);
    m_amount->setText(t.amount);
    m_comment->setText(t.comment);
    // Kept as text, exactly as put in the box, so that SaveMisc() receives both the loaded amount
    // and the present one. It has no value until an entry has been loaded.
    m_loadedAmount = t.amount;
    return true;
}

// Nothing is checked or converted here: the texts go to SaveMisc() as typed, with both labels, and
// t.receipt tells which of them counts.
EntrySaveResult MiscEntryDialog::saveEntry(Database& db)
{
    MiscTexts t;
    t.lotLine = lotLine();
    t.year = yearBox()->text();
    t.month = monthBox()->text();
    t.receipt = m_receipt->isChecked();
    t.receiptLabel = m_receiptLabel->currentText();
    t.deductionLabel = m_deductionLabel->currentText();
    t.amount = m_amount->text();
    t.comment = m_comment->text();
    return SaveMisc(db, table(), editedKey(), t, m_loadedAmount,
                    MiscRules::from(context().settings));
}

QWidget* MiscEntryDialog::fieldOfColumn(const QString& column) const
{
    // Both kinds share the column "libelle", so the checked button decides which list stands for
    // it. A column without a box here gives null.
    if (column == QLatin1String("libelle"))
        return m_receipt->isChecked() ? m_receiptLabel : m_deductionLabel;
    if (column == QLatin1String("montant"))
        return m_amount;
    return column == QLatin1String("comment") ? m_comment : nullptr;
}

} // namespace pv
