/*
 * Shows and edits the revision terms of one tenancy of a lot, keeping them in memory until the
 * screen saves. The terms of the lot are read once into m_stored and copied to m_terms, the
 * working set. A change passes through acceptRecord, which checks the boxes and leaves a Pending,
 * then recordStored, which moves it into m_terms and notes a change of name; save writes the set
 * and makes it the new m_stored. m_edited tells terms the user typed from defaults merely shown,
 * and only the former are kept.
 */
#include "revision/ui/RevisionTermsPanel.h"

#include "base/AppContext.h"
#include "base/ui/FormParts.h"
#include "base/ui/MessageService.h"
#include "referential/MaintenanceRecords.h"
#include "store/EntryDatabases.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace pv {

namespace {

QLineEdit* shortBox(QWidget* parent, const char* name, int length, const QString& placeholder)
{
    QLineEdit* box = NamedBox(name, length, parent);
    box->setPlaceholderText(placeholder);
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(placeholder + QStringLiteral("00")));
    return box;
}

// The key under which m_terms holds the terms; lookups and renames both build it here, so that the
// same item gives the same key.
TenancyKey keyOf(const QString& item)
{
    return TenancyKey::of(item.left(4), TenancyItems::key(item));
}

QString entryOf(const QString& item)
{
    return TenancyItems::cell(item, 0);
}

} // namespace

RevisionTermsPanel::RevisionTermsPanel(AppContext& ctx, QWidget* parent)
    : RecordPanel(QString::fromUtf8("Révision du loyer"), parent), m_ctx(ctx),
      m_lotCode(ctx.currentLotLine.left(4))
{
    setObjectName(QStringLiteral("fraRevision"));
    m_month = shortBox(this, "txtMoisRevision", 2, QStringLiteral("1 à 12"));
    m_quarter = shortBox(this, "txtTrimestre", 7, QStringLiteral("AAAAT1"));
    m_clause = new QCheckBox(QString::fromUtf8("Bail avec &clause de révision"), this);
    m_clause->setObjectName(QStringLiteral("chkClause"));
    m_energy = new QComboBox(this);
    m_energy->setObjectName(QStringLiteral("cboClasse"));
    // The items follow the values of EnergyClass, Unknown at 0 and A to G after it: showTerms uses
    // the value as the index and typedTerms turns the index back into a value.
    m_energy->addItem(EnergyClassText(EnergyClass::Unknown));
    for (int c = int(EnergyClass::A); c <= int(EnergyClass::G); ++c)
        m_energy->addItem(EnergyClassText(EnergyClass(c)));
    m_overseas = new QCheckBox(QStringLiteral("Ou&tre-mer"), this);
    m_overseas->setObjectName(QStringLiteral("chkOutreMer"));
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("lblRevision"));
    m_note->setWordWrap(true);
    m_note->setTextFormat(Qt::PlainText);

    auto* grid = new QGridLayout(this);
    grid->addWidget(BuddyLabel(QString::fromUtf8("Mois de révis&ion :"), m_month, this), 0, 0);
    grid->addWidget(m_month, 0, 1);
    grid->addWidget(BuddyLabel(QString::fromUtf8("Trimestre de &référence :"), m_quarter, this), 0,
                    2);
    grid->addWidget(m_quarter, 0, 3);
    grid->addWidget(m_clause, 1, 0, 1, 2);
    grid->addWidget(BuddyLabel(QString::fromUtf8("Classe énergie (D&PE) :"), m_energy, this), 1, 2);
    grid->addWidget(m_energy, 1, 3);
    grid->addWidget(m_overseas, 1, 4);
    grid->addWidget(m_note, 2, 0, 1, 5);
    grid->setColumnStretch(5, 1);

    // These signals come from the user's actions only, not from setText, setChecked or
    // setCurrentIndex, so showing a record does not count as an edit.
    for (QLineEdit* box : {m_month, m_quarter})
        connect(box, &QLineEdit::textEdited, this, [this] { m_edited = true; });
    for (QCheckBox* box : {m_clause, m_overseas})
        connect(box, &QCheckBox::clicked, this, [this] { m_edited = true; });
    connect(m_energy, &QComboBox::activated, this, [this] { m_edited = true; });

    DbError error;
    const auto db = OpenManagementDatabase(&error);
    // The first step that fails stops the others and leaves its reason in error. The boxes are
    // then disabled, and acceptRecord and save return true so that the rest of the screen goes on
    // without them.
    m_available = db && ReadIndexTable(*db, &m_index, &error) &&
                  ReadRevisionTerms(*db, m_lotCode, &m_stored, &error);
    m_terms = m_stored;
    m_month->setToolTip(QString::fromUtf8("Laissé vide : le mois d'entrée du locataire"));
    m_quarter->setToolTip(QString::fromUtf8("Laissé vide : le dernier trimestre publié à "
                                            "l'entrée du locataire"));
    m_note->setVisible(!m_available);
    if (!m_available) {
        m_note->setText(QString::fromUtf8("Les conditions de révision ne peuvent pas être lues "
                                          "ni enregistrées : %1 : %2")
                            .arg(kManagementFile, DbErrorReason(error)));
        for (QWidget* w : entryWidgets())
            w->setEnabled(false);
    }
    showTerms(std::nullopt);
}

QList<QWidget*> RevisionTermsPanel::entryWidgets() const
{
    return {m_month, m_quarter, m_clause, m_energy, m_overseas};
}

void RevisionTermsPanel::showTerms(const std::optional<RevisionTerms>& terms)
{
    // No terms gives blank text boxes, and the other three show the values of a new RevisionTerms.
    m_month->setText(terms ? QString::number(terms->revisionMonth) : QString());
    m_quarter->setText(terms && terms->referenceQuarter.isValid() ? terms->referenceQuarter.code()
                                                                  : QString());
    const RevisionTerms shown = terms.value_or(RevisionTerms());
    m_clause->setChecked(shown.revisionClause);
    m_energy->setCurrentIndex(int(shown.energyClass));
    m_overseas->setChecked(shown.overseas);
    m_edited = false;
}

void RevisionTermsPanel::showRecord(const QString& line)
{
    if (line.isEmpty()) {
        showTerms(std::nullopt);
        return;
    }
    // Terms typed earlier come before the defaults, which are worked out again from the entry
    // period each time and are not stored by being shown. An entry that is not a period leaves the
    // boxes blank.
    const auto typed = m_terms.constFind(keyOf(line));
    if (typed != m_terms.constEnd()) {
        showTerms(*typed);
        return;
    }
    const std::optional<Period> entry = ParseRevisionPeriod(entryOf(line), nullptr);
    showTerms(entry ? std::optional(DefaultRevisionTerms(m_index, *entry)) : std::nullopt);
}

std::optional<RevisionTerms> RevisionTermsPanel::typedTerms(const QString& entryText)
{
    const std::optional<Period> entry = ParseRevisionPeriod(entryText, nullptr);
    // Starts from the defaults of the entry, so a blank box keeps its default: with a readable
    // entry, 7 in the month box and no quarter, the month becomes 7 and the quarter stays the
    // default one. Without a readable entry there is no default to fall back on, and both boxes
    // must be filled.
    RevisionTerms terms = entry ? DefaultRevisionTerms(m_index, *entry) : RevisionTerms();
    const auto refuse = [this](QLineEdit* box, const QString& why) {
        MessageService::exclamation(this, why);
        box->setFocus();
        box->selectAll();
        return std::nullopt;
    };
    QString error;
    if (!m_month->text().trimmed().isEmpty()) {
        const std::optional<int> month = ParseRevisionMonth(m_month->text(), &error);
        if (!month)
            return refuse(m_month, error);
        terms.revisionMonth = *month;
    } else if (!entry) {
        return refuse(m_month, QString::fromUtf8("Le mois de révision doit être un nombre entier "
                                                 "de 1 à 12 : l'entrée du locataire ne le donne "
                                                 "pas"));
    }
    if (!m_quarter->text().trimmed().isEmpty()) {
        const std::optional<Quarter> quarter = ParseQuarter(m_quarter->text(), &error);
        if (!quarter)
            return refuse(m_quarter, error);
        terms.referenceQuarter = *quarter;
    } else if (!entry) {
        return refuse(m_quarter, QString::fromUtf8("Le trimestre de référence doit être saisi "
                                                   "(par exemple 2024T1) : l'entrée du "
                                                   "locataire ne le donne pas"));
    }
    terms.revisionClause = m_clause->isChecked();
    terms.energyClass = EnergyClass(m_energy->currentIndex());
    terms.overseas = m_overseas->isChecked();
    return terms;
}

bool RevisionTermsPanel::acceptRecord(const QString& line, const QString& replaced)
{
    // Dropped first, so that a refusal leaves no earlier change for recordStored to take.
    m_pending.reset();
    if (!m_available)
        return true;
    Pending pending{keyOf(line), std::nullopt, std::nullopt};
    if (!replaced.isEmpty())
        pending.replaced = keyOf(replaced);
    // Boxes left untouched give no terms, and recordStored then leaves those of the tenancy as
    // they were.
    if (m_edited) {
        pending.terms = typedTerms(entryOf(line));
        if (!pending.terms)
            return false;
    }
    m_pending = pending;
    return true;
}

void RevisionTermsPanel::recordStored(const QString& line)
{
    // Acts only on the record acceptRecord let through last; the pending change serves once.
    if (!m_pending || !(m_pending->key == keyOf(line)))
        return;
    const Pending p = *m_pending;
    m_pending.reset();
    // A renamed tenant keeps the terms typed for him, and his revisions made.
    if (p.replaced && !(*p.replaced == p.key)) {
        if (m_terms.contains(*p.replaced))
            m_terms.insert(p.key, m_terms.take(*p.replaced));
        // Successive renames are kept as one: after A to B, then B to C, the entry becomes A to C,
        // so that it still starts from the name last saved.
        bool chained = false;
        for (TenancyRenamed& r : m_renamed)
            if (r.to == *p.replaced) {
                r.to = p.key;
                chained = true;
            }
        if (!chained)
            m_renamed.append({*p.replaced, p.key});
    }
    // Comes after the rename, so that terms typed now replace those carried over from the former
    // name.
    if (p.terms)
        m_terms.insert(p.key, *p.terms);
}

bool RevisionTermsPanel::save(const QStringList& lines, QString* error)
{
    if (!m_available)
        return true;
    // The terms of the tenancies the screen still holds.
    QHash<TenancyKey, RevisionTerms> kept;
    // Terms of a tenancy missing from lines are left out, which drops them from the set that is
    // written.
    for (const QString& line : lines) {
        const TenancyKey key = keyOf(line);
        if (const auto it = m_terms.constFind(key); it != m_terms.constEnd())
            kept.insert(key, *it);
    }
    // A renamed tenant without typed terms leaves kept equal to m_stored, but his rename has still
    // to be written.
    if (kept == m_stored && m_renamed.isEmpty())
        return true;
    DbError e;
    const auto db = OpenManagementDatabase(&e);
    if (!db) {
        *error = kManagementFile + QStringLiteral(" : ") + DbErrorReason(e);
        return false;
    }
    const RowOutcome outcome =
        SaveLotRevisionTerms(*db, m_lotCode, kept, m_ctx.clock.now(), m_renamed);
    if (outcome.status != RowOutcome::Status::Saved) {
        *error = QString::fromUtf8("Les conditions de révision n'ont pas été enregistrées : %1")
                     .arg(outcome.status == RowOutcome::Status::Refused
                              ? outcome.message
                              : WriteFailureReason(outcome.error));
        return false;
    }
    // Only after a successful write, so that a failed one leaves the differences and the renames
    // for the next call.
    m_stored = kept;
    m_renamed.clear();
    return true;
}

} // namespace pv
