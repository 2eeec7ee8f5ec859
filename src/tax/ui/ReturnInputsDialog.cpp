/*
 * Edits one owner's inputs for one year in three tables: loans, co-ownership charges and earlier
 * deficits. The constructor builds the pages and then calls load(), which fills them from the
 * stored inputs; save() has typed() read the tables back and stores the result in one call. Rows
 * are matched to their data by position, so the property list and the list of deficit years must
 * keep the same order between load() and typed(). Nothing is written before save(), and closing by
 * "Annuler" drops the edits.
 */
#include "tax/ui/ReturnInputsDialog.h"

#include "base/AppContext.h"
#include "base/ui/MessageService.h"
#include "base/ui/PointerGuard.h"
#include "base/ui/SaveOutcomeMessage.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace pv {

namespace {

// Columns of the loans table, in the order of the headings given to makeTable in the constructor;
// moving one means moving the other.
enum LoanColumn { LoanProperty, LoanLender, LoanInterest, LoanInsurance };

// Starts with no rows. Editing opens on any trigger, so a cell that must not change has to come
// from fixed(). No column stretches by default: the caller picks the one that takes the spare
// width.
QTableWidget* makeTable(const QString& name, const QStringList& headings, QWidget* parent)
{
    auto* t = new QTableWidget(0, int(headings.size()), parent);
    t->setObjectName(name);
    t->setHorizontalHeaderLabels(headings);
    t->verticalHeader()->setVisible(false);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::AllEditTriggers);
    t->horizontalHeader()->setStretchLastSection(false);
    return t;
}

// Clears only the editable flag, so the cell can still be selected and become the current one.
QTableWidgetItem* fixed(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// Written with InputCellText and read back with TypedInput in typed(): the two must agree on the
// format, or an untouched cell would be refused on saving.
QTableWidgetItem* amount(Money value)
{
    auto* item = new QTableWidgetItem(InputCellText(value));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// A table cell that was never given an item returns null, which reads here as an empty text.
QString cell(const QTableWidget* t, int row, int column)
{
    const QTableWidgetItem* item = t->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

ReturnInputsDialog::ReturnInputsDialog(AppContext& ctx, const QString& owner, int year,
                                       const QList<ReturnProperty>& properties, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_owner(owner), m_year(year), m_properties(properties)
{
    setObjectName(QStringLiteral("donnees2044"));
    setWindowTitle(QStringLiteral("Données du formulaire 2044 de %1").arg(year));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("onglets"));

    auto* loansPage = new QWidget(tabs);
    m_loans =
        makeTable(QStringLiteral("emprunts"),
                  {QStringLiteral("Bien"), QStringLiteral("Prêteur"),
                   QStringLiteral("Intérêts de l'année"), QStringLiteral("Assurance emprunteur")},
                  loansPage);
    m_loans->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* add = new QPushButton(QStringLiteral("&Ajouter"), loansPage);
    add->setObjectName(QStringLiteral("ajouter"));
    auto* remove = new QPushButton(QStringLiteral("&Supprimer"), loansPage);
    remove->setObjectName(QStringLiteral("supprimer"));
    auto* lastYear =
        new QPushButton(QStringLiteral("&Reprendre les emprunts de %1").arg(year - 1), loansPage);
    lastYear->setObjectName(QStringLiteral("reprendre"));
    connect(add, &QPushButton::clicked, this, [this] {
        // value(0) gives a default property, with an empty key, when the list is empty, where an
        // index would fail. The new row is the last one, so rowCount() - 1 finds it, and the
        // cursor goes to the lender because the property is already chosen.
        addLoan(Loan{m_properties.value(0).key, QString(), {}, {}});
        m_loans->setCurrentCell(m_loans->rowCount() - 1, LoanLender);
        m_loans->setFocus();
    });
    connect(remove, &QPushButton::clicked, this, &ReturnInputsDialog::removeLoan);
    connect(lastYear, &QPushButton::clicked, this, &ReturnInputsDialog::takeLastYear);
    auto* loanButtons = new QHBoxLayout;
    loanButtons->addWidget(add);
    loanButtons->addWidget(remove);
    loanButtons->addStretch();
    loanButtons->addWidget(lastYear);
    auto* loansLayout = new QVBoxLayout(loansPage);
    auto* loansNote = new QLabel(
        QStringLiteral("Les intérêts et l'assurance payés dans l'année, d'après le relevé annuel "
                       "de chaque prêteur (ligne 250)."),
        loansPage);
    loansNote->setWordWrap(true);
    loansLayout->addWidget(loansNote);
    loansLayout->addWidget(m_loans, 1);
    loansLayout->addLayout(loanButtons);
    tabs->addTab(loansPage, QStringLiteral("&Emprunts"));

    auto* coownershipPage = new QWidget(tabs);
    m_coownership = makeTable(QStringLiteral("copropriete"),
                              {QStringLiteral("Bien"), QStringLiteral("Provisions payées (229)"),
                               QStringLiteral("Régularisation de %1 (230)").arg(year - 1)},
                              coownershipPage);
    m_coownership->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    auto* coownershipNote = new QLabel(
        QStringLiteral("D'après les comptes du syndic : les provisions pour charges payées en %1, "
                       "et la part non déductible des provisions déduites en %2.")
            .arg(year)
            .arg(year - 1),
        coownershipPage);
    coownershipNote->setWordWrap(true);
    auto* coownershipLayout = new QVBoxLayout(coownershipPage);
    coownershipLayout->addWidget(coownershipNote);
    coownershipLayout->addWidget(m_coownership, 1);
    tabs->addTab(coownershipPage, QStringLiteral("C&opropriété"));

    auto* deficitsPage = new QWidget(tabs);
    m_deficits = makeTable(QStringLiteral("deficits"),
                           {QStringLiteral("Déficit de"), QStringLiteral("Imputable jusqu'en"),
                            QStringLiteral("Reste au 1er janvier %1").arg(year)},
                           deficitsPage);
    // The amount column takes the spare width; the two year columns before it are read-only and
    // short.
    m_deficits->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_deficitsSource = new QLabel(deficitsPage);
    m_deficitsSource->setObjectName(QStringLiteral("origine"));
    m_deficitsSource->setWordWrap(true);
    auto* deficitsLayout = new QVBoxLayout(deficitsPage);
    deficitsLayout->addWidget(m_deficitsSource);
    deficitsLayout->addWidget(m_deficits, 1);
    tabs->addTab(deficitsPage, QStringLiteral("&Déficits antérieurs"));

    auto* save = new QPushButton(QStringLiteral("E&nregistrer"), this);
    save->setObjectName(QStringLiteral("enregistrer"));
    save->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Annuler"), this);
    cancel->setObjectName(QStringLiteral("annuler"));
    for (QPushButton* b : {add, remove, lastYear, cancel})
        b->setAutoDefault(true);
    connect(save, &QPushButton::clicked, this, &ReturnInputsDialog::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs, 1);
    layout->addLayout(buttons);
    const QRect screen =
        this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    // Keeps the window within the usable screen. On 1024 x 768 it opens at 720 x 460; on 640 x 480
    // it shrinks to 616 x 432.
    resize(std::min(720, screen.width() - 24), std::min(460, screen.height() - 48));
    load();
    // Connected after load(), so that filling the table is not taken for typing. Once raised, the
    // flag stays up, even if the user types the old amount back.
    connect(m_deficits, &QTableWidget::itemChanged, this, [this] { m_deficitsTyped = true; });
}

void ReturnInputsDialog::load()
{
    QString error;
    if (!LoadReturnInputs(m_owner, m_year, &m_stored, &error)) {
        MessageService::exclamation(this, error);
        m_stored = ReturnInputs();
    }
    // A property the stored figures name stays offered, listed or not.
    for (const Loan& l : m_stored.loans)
        offer(l.property);
    // Both offer loops must run before the tables are filled: the loan lists copy m_properties as
    // they are built, and the co-ownership table takes its number of rows from it.
    for (const CoownershipCharges& c : m_stored.coownership)
        offer(c.property);

    m_loans->setRowCount(0);
    for (const Loan& l : m_stored.loans)
        addLoan(l);

    m_coownership->setRowCount(int(m_properties.size()));
    for (int r = 0; r < m_properties.size(); ++r) {
        CoownershipCharges c;
        // The stored charges are searched by property key, since their order need not be that of
        // the rows. A property without any shows default amounts; if a key came twice, the last
        // would win.
        for (const CoownershipCharges& s : m_stored.coownership) {
            if (s.property == m_properties[r].key)
                c = s;
        }
        m_coownership->setItem(r, 0, fixed(m_properties[r].title()));
        m_coownership->setItem(r, 1, amount(c.provisions));
        m_coownership->setItem(r, 2, amount(c.regularisation));
    }

    // One row for each year the function returns for m_year, whether or not a deficit is stored
    // for it. typed() calls it again with the same year and relies on getting the same order, as
    // the row number is its only link to the year.
    const QList<int> origins = CarryForwardOrigins(m_year);
    m_deficits->setRowCount(int(origins.size()));
    for (int r = 0; r < origins.size(); ++r) {
        const int origin = origins[r];
        Money left;
        for (const CarryForward& c : m_stored.carryForwards) {
            if (c.origin == origin)
                left = c.amount;
        }
        m_deficits->setItem(r, 0, fixed(QString::number(origin)));
        m_deficits->setItem(r, 1, fixed(QString::number(LastYearOfDeficit(origin))));
        m_deficits->setItem(r, 2, amount(left));
    }
    m_deficitsSource->setText(CarryForwardsSourceText(m_stored, m_year));
    m_deficitsTyped = false;
    for (QTableWidget* t : {m_loans, m_coownership, m_deficits})
        t->resizeColumnsToContents();
    // Set after the columns were fitted to their contents, so the lender column takes what the
    // others leave.
    m_loans->horizontalHeader()->setSectionResizeMode(LoanLender, QHeaderView::Stretch);
}

// Does nothing when the key is already listed. A new property goes at the end, never in between,
// because row r of the co-ownership table stands for m_properties[r]; an insertion would shift
// amounts onto another property. The entry has only its key and the residence flag, so title() has
// no more than these to work from.
void ReturnInputsDialog::offer(const QString& key)
{
    for (const ReturnProperty& p : m_properties) {
        if (p.key == key)
            return;
    }
    ReturnProperty p;
    p.key = key;
    p.residence = IsResidenceKey(key);
    m_properties << p;
}

void ReturnInputsDialog::addLoan(const Loan& loan)
{
    const int row = m_loans->rowCount();
    m_loans->insertRow(row);
    auto* property = new QComboBox(m_loans);
    for (const ReturnProperty& p : m_properties)
        property->addItem(p.title(), p.key);
    // findData gives -1 for a key that is not in the list, and max turns that into the first
    // entry. A caller with a key that may be missing must therefore call offer() first, or the
    // loan would silently move to another property.
    property->setCurrentIndex(std::max(0, property->findData(loan.property)));
    // The property column holds a widget and no item: typed() reads the key from the list's
    // current data, not from a cell text. The table owns the widget and deletes it with the row.
    m_loans->setCellWidget(row, LoanProperty, property);
    m_loans->setItem(row, LoanLender, new QTableWidgetItem(loan.lender));
    m_loans->setItem(row, LoanInterest, amount(loan.interest));
    m_loans->setItem(row, LoanInsurance, amount(loan.insurance));
}

void ReturnInputsDialog::removeLoan()
{
    // The current row is -1 when no cell is current, for instance in an empty table.
    const int row = m_loans->currentRow();
    if (row >= 0)
        m_loans->removeRow(row);
}

// Adds last year's loans below those already in the table, which stay as typed. They are only rows
// on screen until "Enregistrer" is pressed.
void ReturnInputsDialog::takeLastYear()
{
    ReturnInputs last;
    QString error;
    if (!LoadReturnInputs(m_owner, m_year - 1, &last, &error)) {
        MessageService::exclamation(this, error);
        return;
    }
    if (last.loans.isEmpty()) {
        MessageService::information(
            this, QStringLiteral("Aucun emprunt n'est enregistré pour %1.").arg(m_year - 1));
        return;
    }
    for (const Loan& l : LoansOfNextYear(last.loans)) {
        // Offered before the row is built, so that its list contains the property and selects it.
        // Last year's loan may name one that this year's list lacks.
        offer(l.property);
        addLoan(l);
    }
}

// Reads the tables from the first page to the last and stops at the first bad amount, so the user
// corrects one cell at a time. After a false return *in is only partly filled and must not be
// saved.
bool ReturnInputsDialog::typed(ReturnInputs* in)
{
    // Brings the faulty cell into view before the message: each table's parent is its tab page,
    // which is what the tab widget needs to switch to. It returns false so that callers can return
    // its result directly.
    const auto refuse = [this](QTableWidget* t, int row, int column, const QString& what) {
        QWidget* page = t->parentWidget();
        if (auto* tabs = findChild<QTabWidget*>(QStringLiteral("onglets")))
            tabs->setCurrentWidget(page);
        t->setCurrentCell(row, column);
        t->setFocus();
        MessageService::exclamation(
            this, QStringLiteral("%1 : « %2 » n'est pas un montant (nombre positif, virgule pour "
                                 "les centimes).")
                      .arg(what, cell(t, row, column)));
        return false;
    };
    // The cell's amount into `into`; false when it holds none.
    const auto read = [](const QString& typed, Money* into) {
        // On a refused text the target keeps its value.
        const std::optional<Money> amount = TypedInput(typed);
        if (amount)
            *into = *amount;
        return amount.has_value();
    };
    *in = ReturnInputs();
    for (int r = 0; r < m_loans->rowCount(); ++r) {
        Loan l;
        const auto* property = qobject_cast<QComboBox*>(m_loans->cellWidget(r, LoanProperty));
        l.property = property ? property->currentData().toString() : QString();
        l.lender = cell(m_loans, r, LoanLender).trimmed();
        // Loans are numbered from 1 for the user: row 0 is "Emprunt 1".
        const QString of = QStringLiteral("Emprunt %1").arg(r + 1);
        if (!read(cell(m_loans, r, LoanInterest), &l.interest))
            return refuse(m_loans, r, LoanInterest, of + QStringLiteral(", intérêts"));
        if (!read(cell(m_loans, r, LoanInsurance), &l.insurance))
            return refuse(m_loans, r, LoanInsurance, of + QStringLiteral(", assurance"));
        in->loans << l;
    }
    for (int r = 0; r < m_coownership->rowCount(); ++r) {
        CoownershipCharges c;
        // Valid even after takeLastYear() has lengthened m_properties, since the additions come
        // after the rows this table was built with.
        c.property = m_properties[r].key;
        if (!read(cell(m_coownership, r, 1), &c.provisions))
            return refuse(m_coownership, r, 1,
                          m_properties[r].title() + QStringLiteral(", provisions"));
        if (!read(cell(m_coownership, r, 2), &c.regularisation))
            return refuse(m_coownership, r, 2,
                          m_properties[r].title() + QStringLiteral(", régularisation"));
        in->coownership << c;
    }
    const QList<int> origins = CarryForwardOrigins(m_year);
    for (int r = 0; r < m_deficits->rowCount(); ++r) {
        CarryForward c{origins.value(r), {}};
        if (!read(cell(m_deficits, r, 2), &c.amount))
            return refuse(m_deficits, r, 2, QStringLiteral("Déficit de %1").arg(c.origin));
        // Rows at zero are left out. With amounts of 0, 1200 and 0, only the second is kept, and
        // load() shows a default amount again for the other two years.
        if (!c.amount.isZero())
            in->carryForwards << c;
    }
    // Touching the deficits marks them as stored and as typed by the user, even when all of them
    // are now zero. Untouched, they keep the mark and the source they were loaded with, so saving
    // only a loan does not turn carried figures into typed ones.
    in->carryForwardsStored = m_stored.carryForwardsStored || m_deficitsTyped;
    in->carryForwardSource =
        m_deficitsTyped ? CarryForwardSource::Typed : m_stored.carryForwardSource;
    return true;
}

void ReturnInputsDialog::save()
{
    ReturnInputs in;
    if (!typed(&in))
        return;
    PointerGuard pointer;
    const SaveOutcome outcome = SaveReturnInputs(m_owner, m_year, in, m_ctx.clock.now());
    pointer.release();
    // A failed save leaves the dialog open with everything typed still in the tables.
    if (!outcome.ok()) {
        ShowSaveOutcome(this, outcome);
        return;
    }
    // Set only here, so saved() stays false after a cancel or a failed save.
    m_saved = true;
    accept();
}

} // namespace pv
