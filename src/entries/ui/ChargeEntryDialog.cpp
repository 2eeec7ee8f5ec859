#include "entries/ui/ChargeEntryDialog.h"

#include "base/AppContext.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace pv {

ChargeEntryDialog::ChargeEntryDialog(AppContext& ctx, QWidget* parent)
    : EntryDialog(ctx,
                  {QStringLiteral("nouvcharges"), QStringLiteral("Saisie des charges"),
                   QStringLiteral("Modification d'une écriture de charges"), EntryKind::Charges},
                  parent)
{
    m_occupant = new QLineEdit(this);
    m_occupant->setObjectName(QStringLiteral("occupant"));
    m_occupant->setReadOnly(true);
    m_occupant->setFocusPolicy(Qt::NoFocus);
    m_occupant->setMaxLength(30);
    periodRow()->addWidget(m_occupant, 1);

    auto* frame = new QGroupBox(QStringLiteral("Charges"), this);
    m_label = typedList(frame, "libelle", 30);
    QStringList labels = ReadLines(RefFile::ChargeLabels);
    SortLines(labels);
    m_label->addItems(labels);
    m_amount = amountBox(frame, "montant");
    m_comment = textBox(frame, "comment", 30);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(label(frame, QStringLiteral("&Libellé :"), m_label), 0, 0);
    grid->addWidget(m_label, 0, 1, Qt::AlignLeft);
    grid->addWidget(label(frame, QStringLiteral("Mon&tant :"), m_amount), 1, 0);
    grid->addWidget(m_amount, 1, 1, Qt::AlignLeft);
    grid->addWidget(label(frame, QStringLiteral("&Commentaires :"), m_comment), 2, 0);
    grid->addWidget(m_comment, 2, 1, Qt::AlignLeft);
    grid->addWidget(longLabelNote(frame, m_label, 30), 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    auto* body = new QHBoxLayout;
    body->addWidget(frame);
    setBody(body, {m_label, m_amount, m_comment});
    start();
}

void ChargeEntryDialog::periodChanged()
{
    m_occupant->setText(LookupTypedOccupant(lotLine().left(4), typedPeriod()));
}

void ChargeEntryDialog::lotListLeft()
{
    // A change keeps its stored occupant until the lot, year or month is
    // changed, which looks it up at once; passing through the list is none.
    if (!isModification())
        periodChanged();
}

void ChargeEntryDialog::resetFields()
{
    m_amount->setText(QStringLiteral("0"));
    // An empty label is stored as one blank; left empty here, typing starts
    // with the first letter.
    m_label->setEditText(QString());
    m_comment->clear();
    // No lookup is needed here. At opening, start() calls periodChanged() next; after a save the
    // focus goes to the lot list, and leaving it looks the occupant up again even if the lot is
    // the same.
    m_occupant->clear();
}

bool ChargeEntryDialog::loadStored(Database& db, qint64 key)
{
    DbError error;
    const StoredCharge stored = LoadStoredCharge(db, table(), key, &error);
    if (!stored.found)
        return false;
    const ChargeTexts& t = stored.texts;
    // The stored occupant stays until the user changes the lot, year or month.
    showStoredPeriod(stored.period.lotCode, t.year, t.month, stored.period.scrollMonth);
    // Set after the period, whose signals are blocked, so no lookup replaces the stored name.
    m_occupant->setText(t.occupant);
    m_label->setEditText(t.label);
    m_amount->setText(t.amount);
    m_comment->setText(t.comment);
    // Handed back to SaveCharge by saveEntry(); it stays empty for a new entry.
    m_loaded = stored.loaded;
    return true;
}

EntrySaveResult ChargeEntryDialog::saveEntry(Database& db)
{
    ChargeTexts t;
    t.lotLine = lotLine();
    t.year = yearBox()->text();
    t.month = monthBox()->text();
    // The occupant is saved as displayed, not looked up again, which is how a change keeps its
    // stored name.
    t.occupant = m_occupant->text();
    t.label = m_label->currentText();
    t.amount = m_amount->text();
    t.comment = m_comment->text();
    return SaveCharge(db, table(), editedKey(), t, m_loaded);
}

QWidget* ChargeEntryDialog::fieldOfColumn(const QString& column) const
{
    if (column == QLatin1String("libelle"))
        return m_label;
    if (column == QLatin1String("montant"))
        return m_amount;
    return column == QLatin1String("comment") ? m_comment : nullptr;
}

} // namespace pv
