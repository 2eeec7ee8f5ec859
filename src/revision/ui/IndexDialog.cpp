/*
 * Shows the rent index table and the law's caps and rent freezes in three grids, and adds or
 * removes their rows through RevisionStore. The constructor builds the widgets and then calls
 * load(), which reads the database into m_table and m_law and fills the grids from them. Each add
 * checks what was typed against those copies, writes through a connection opened for that one
 * action, and reads everything again once saved. A removal takes the record at the picked row, so
 * the grid rows must stay in the order of the lists in m_law. When the read fails, m_available is
 * false and adding and removing stop with the text of m_failure.
 */
#include "revision/ui/IndexDialog.h"

#include "base/AppContext.h"
#include "base/ui/EntryChecks.h"
#include "base/ui/FormParts.h"
#include "base/ui/MessageService.h"
#include "base/ui/WrappedNote.h"
#include "revision/ui/TextTableModel.h"
#include "store/EntryDatabases.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace pv {

namespace {

// Both directions are given, since Qt does not centre text vertically on a horizontal flag alone.
const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// The view belongs to `parent`, but Qt gives it no ownership of the model, which therefore needs a
// parent of its own. `rows` is how many full rows must stay visible, not a limit on what the grid
// holds.
QTableView* gridOf(QWidget* parent, const char* name, TextTableModel* model, int rows)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab then leaves the grid for the next widget instead of walking its cells; the tab order set
    // in the constructor counts on it.
    grid->setTabKeyNavigation(false);
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    // The height is fixed from the font, so the minimum height below can be worked out while the
    // model is still empty.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->horizontalHeader()->setStretchLastSection(true);
    // Heading, rows, both frame edges and 2 pixels to spare. With a heading of 24, rows of 20 and
    // a frame of 1, ten rows ask for 24 + 200 + 2 + 2 = 228 pixels.
    grid->setMinimumHeight(grid->horizontalHeader()->sizeHint().height() +
                           rows * grid->verticalHeader()->defaultSectionSize() +
                           2 * grid->frameWidth() + 2);
    return grid;
}

// A grid as wide as its columns ask, room for its scroll bar. Measured from
// what the cells and headings need, not from the widths they have: a last
// column stretched once would otherwise widen the grid at each reload.
void fitColumns(QTableView* grid)
{
    // QTableView makes sizeHintForColumn protected while its base class has it public, so it is
    // called through a base pointer.
    const QAbstractItemView* view = grid;
    // The scroll bar's size hint is used rather than its present width, so its room is counted
    // even while it is hidden.
    int width = 2 * grid->frameWidth() + grid->verticalScrollBar()->sizeHint().width() + 4;
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        // The heading counts as well, so a column with short cells, or with none, still shows its
        // title whole.
        const int column =
            std::max(view->sizeHintForColumn(c), grid->horizontalHeader()->sectionSizeHint(c));
        grid->setColumnWidth(c, column);
        width += column;
    }
    // Columns asking 60, 50 and 90, a frame of 1 and a bar of 17 give 200 + 2 + 17 + 4 = 223
    // pixels. It is only a minimum: in a wider grid the last column stretches over the rest.
    grid->setMinimumWidth(width);
}

// For the boxes of the two law pages. The boxes of the new quarter call NamedBox directly and do
// without this minimum width.
QLineEdit* lineEdit(QWidget* parent, const char* name, int length, const QString& placeholder)
{
    QLineEdit* edit = NamedBox(name, length, parent);
    edit->setPlaceholderText(placeholder);
    // Room for what is typed, a date at the most.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 16);
    return edit;
}

// The stretch comes first and pushes the buttons to the right. The row has no owner until the
// caller adds it to a layout, so it must not be dropped.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}

// Worded to follow a class inside a sentence, as in "de la classe G en métropole". The grid of
// freezes has its own capitalised words.
QString territory(bool overseas)
{
    return overseas ? QStringLiteral("outre-mer") : QString::fromUtf8("en métropole");
}

// The same day, month, year form the date boxes ask for. An invalid date gives an empty text.
QString dateText(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// The order matters at the end: load() writes to the models, the grids and m_failure, so it runs
// after all of them exist.
IndexDialog::IndexDialog(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("indices"));
    setWindowTitle(QString::fromUtf8("Indices de référence des loyers"));

    // The headings are in the order of the cells that load() puts in each row; a column added here
    // needs its cell there.
    m_index = new TextTableModel({{QStringLiteral("Trimestre")},
                                  {QStringLiteral("Valeur"), kRight},
                                  {QStringLiteral("Publication"), kRight}},
                                 this);
    m_indexGrid = gridOf(this, "grilleIndices", m_index, 10);
    // Years of quarters: the bar is always there, so the columns never give it room.
    m_indexGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* table = new QVBoxLayout;
    table->addWidget(BuddyLabel(QString::fromUtf8("&Indices (IRL, INSEE) :"), m_indexGrid, this));
    table->addWidget(m_indexGrid, 1);

    auto* entry = new QGroupBox(QStringLiteral("Nouveau trimestre"), this);
    m_quarter = NamedBox("txtTrimestre", 7, entry);
    m_quarter->setPlaceholderText(QStringLiteral("2025T4"));
    m_value = NamedBox("txtValeur", 6, entry);
    m_value->setPlaceholderText(QStringLiteral("145,47"));
    m_published = NamedBox("txtPublication", 10, entry);
    m_published->setPlaceholderText(QStringLiteral("JJ/MM/AAAA"));
    auto* add = new QPushButton(QStringLiteral("&Ajouter"), entry);
    add->setObjectName(QStringLiteral("cmdAjouter"));
    // The default button at the start; the focus handler below moves that role to the button of
    // the page being typed in.
    add->setDefault(true);
    auto* form = new QFormLayout;
    form->addRow(BuddyLabel(QStringLiteral("&Trimestre :"), m_quarter, entry), m_quarter);
    form->addRow(BuddyLabel(QStringLiteral("&Valeur :"), m_value, entry), m_value);
    form->addRow(BuddyLabel(QStringLiteral("Date de &publication :"), m_published, entry),
                 m_published);
    auto* note = new WrappedNote(entry);
    // By the rule told here, 2025T4 ends in December, so without a date it counts as published on
    // 15/01/2026.
    note->setText(QString::fromUtf8("Une valeur à deux décimales, telle que l'INSEE "
                                    "la publie. Sans date, le 15 du mois qui suit "
                                    "le trimestre."));
    auto* entryLayout = new QVBoxLayout(entry);
    entryLayout->addLayout(form);
    entryLayout->addWidget(note);
    entryLayout->addWidget(add, 0, Qt::AlignRight);
    entry->setMaximumWidth(300);

    m_caps = new TextTableModel({{QString::fromUtf8("Nouvel indice")},
                                 {QStringLiteral("Plafond"), kRight},
                                 {QStringLiteral("Outre-mer"), kRight},
                                 {QStringLiteral("Loi du")}},
                                this);
    m_bans = new TextTableModel({{QString::fromUtf8("Classe énergie")},
                                 {QStringLiteral("Territoire")},
                                 {QString::fromUtf8("Pas de hausse depuis le")}},
                                this);
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("ongLimites"));

    // Made without a parent, because addTab hands the page over to the tab widget.
    auto* capsPage = new QWidget;
    m_capsGrid = gridOf(capsPage, "grillePlafonds", m_caps, 2);
    m_capFirst = lineEdit(capsPage, "txtPremier", 7, QStringLiteral("2022T3"));
    m_capLast = lineEdit(capsPage, "txtDernier", 7, QStringLiteral("2024T1"));
    m_capRate = lineEdit(capsPage, "txtTaux", 6, QStringLiteral("3,5"));
    m_capOverseas = lineEdit(capsPage, "txtTauxOutremer", 6, QStringLiteral("2,5"));
    m_capLaw = lineEdit(capsPage, "txtLoi", 10, QStringLiteral("JJ/MM/AAAA"));
    auto* capAdd = new QPushButton(QStringLiteral("A&jouter"), capsPage);
    capAdd->setObjectName(QStringLiteral("cmdAjouterPlafond"));
    auto* capRemove = new QPushButton(QStringLiteral("&Supprimer"), capsPage);
    capRemove->setObjectName(QStringLiteral("cmdSupprimerPlafond"));
    auto* capForm = new QGridLayout;
    capForm->addWidget(BuddyLabel(QStringLiteral("Pre&mier trimestre :"), m_capFirst, capsPage), 0,
                       0);
    capForm->addWidget(m_capFirst, 0, 1);
    capForm->addWidget(BuddyLabel(QStringLiteral("Der&nier :"), m_capLast, capsPage), 0, 2);
    capForm->addWidget(m_capLast, 0, 3);
    capForm->addWidget(BuddyLabel(QString::fromUtf8("Mét&ropole (%) :"), m_capRate, capsPage), 1,
                       0);
    capForm->addWidget(m_capRate, 1, 1);
    capForm->addWidget(BuddyLabel(QStringLiteral("Outre-m&er (%) :"), m_capOverseas, capsPage), 1,
                       2);
    capForm->addWidget(m_capOverseas, 1, 3);
    capForm->addWidget(BuddyLabel(QStringLiteral("Date de la l&oi :"), m_capLaw, capsPage), 2, 0);
    capForm->addWidget(m_capLaw, 2, 1);
    auto* capsLayout = new QVBoxLayout(capsPage);
    capsLayout->addWidget(m_capsGrid, 1);
    capsLayout->addLayout(capForm);
    capsLayout->addLayout(buttonRow({capAdd, capRemove}));
    tabs->addTab(capsPage, QStringLiteral("P&lafonds de la variation"));

    auto* bansPage = new QWidget;
    // Two rows at the least: on a small screen the list shrinks, the rest scrolls.
    m_bansGrid = gridOf(bansPage, "grilleGels", m_bans, 2);
    m_banClass = new QComboBox(bansPage);
    m_banClass->setObjectName(QStringLiteral("cboClasse"));
    // Only the text is kept with each item. addBan passes that text on as the class, so it has to
    // be one that CheckBanEntry understands.
    for (const EnergyClass c : {EnergyClass::A, EnergyClass::B, EnergyClass::C, EnergyClass::D,
                                EnergyClass::E, EnergyClass::F, EnergyClass::G})
        m_banClass->addItem(EnergyClassText(c));
    m_banOverseas = new QCheckBox(QStringLiteral("O&utre-mer"), bansPage);
    m_banOverseas->setObjectName(QStringLiteral("chkOutremer"));
    m_banFrom = lineEdit(bansPage, "txtDepuis", 10, QStringLiteral("JJ/MM/AAAA"));
    auto* banAdd = new QPushButton(QStringLiteral("A&jouter"), bansPage);
    banAdd->setObjectName(QStringLiteral("cmdAjouterGel"));
    auto* banRemove = new QPushButton(QStringLiteral("&Supprimer"), bansPage);
    banRemove->setObjectName(QStringLiteral("cmdSupprimerGel"));
    auto* banForm = new QGridLayout;
    banForm->addWidget(BuddyLabel(QStringLiteral("&Classe :"), m_banClass, bansPage), 0, 0);
    banForm->addWidget(m_banClass, 0, 1);
    banForm->addWidget(m_banOverseas, 0, 2);
    banForm->addWidget(
        BuddyLabel(QStringLiteral("Pas de hausse &depuis le :"), m_banFrom, bansPage), 1, 0);
    banForm->addWidget(m_banFrom, 1, 1);
    // Column 3 is empty and takes the spare width, which keeps the boxes together on the left.
    banForm->setColumnStretch(3, 1);
    auto* bansLayout = new QVBoxLayout(bansPage);
    bansLayout->addWidget(m_bansGrid, 1);
    bansLayout->addLayout(banForm);
    bansLayout->addLayout(buttonRow({banAdd, banRemove}));
    tabs->addTab(bansPage, QString::fromUtf8("&Gels de loyer (DPE)"));

    auto* law = new QVBoxLayout;
    law->addWidget(new QLabel(QString::fromUtf8("Limites fixées par la loi :"), this));
    law->addWidget(tabs, 1);

    m_failure = new QLabel(this);
    m_failure->setObjectName(QStringLiteral("lblErreur"));
    m_failure->setWordWrap(true);
    // The text carries an error reason from the database; as plain text, a "<" in it is shown and
    // not read as markup.
    m_failure->setTextFormat(Qt::PlainText);
    m_failure->setStyleSheet(QStringLiteral("color: #a00000;"));
    m_failure->hide();

    auto* close = new QPushButton(QStringLiteral("&Fermer"), this);
    close->setObjectName(QStringLiteral("cmdFermer"));
    close->setAutoDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);

    auto* right = new QVBoxLayout;
    right->addWidget(entry);
    right->addLayout(law, 1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(table);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(m_failure);
    layout->addLayout(buttons);

    // Each call places its second widget right after its first, so the pairs are chained in the
    // order Tab should follow.
    setTabOrder(m_quarter, m_value);
    setTabOrder(m_value, m_published);
    setTabOrder(m_published, add);
    setTabOrder(add, m_indexGrid);
    setTabOrder(m_indexGrid, tabs);
    // Both pages are in one chain. Tab skips hidden widgets, so with the caps page open it goes
    // from capRemove straight to close.
    QWidget* order[] = {tabs,      m_capsGrid, m_capFirst, m_capLast,  m_capRate,  m_capOverseas,
                        m_capLaw,  capAdd,     capRemove,  m_bansGrid, m_banClass, m_banOverseas,
                        m_banFrom, banAdd,     banRemove,  close};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Enter adds what the boxes where it is typed are for.
    connect(qApp, &QApplication::focusChanged, this,
            [this, capsPage, bansPage, add, capAdd, banAdd](QWidget*, QWidget* now) {
                // The signal comes from the whole application: `now` is null when the focus leaves
                // it, and may lie in another window. A focused push button is left alone because
                // it answers Enter itself.
                if (!now || now->window() != this || qobject_cast<QPushButton*>(now))
                    return;
                // Whatever lies outside both pages falls to the new quarter, the index grid and
                // the tab bar included.
                QPushButton* target = capsPage->isAncestorOf(now)   ? capAdd
                                      : bansPage->isAncestorOf(now) ? banAdd
                                                                    : add;
                // A dialog has one default button at a time, so setting this one takes the role
                // from the one before.
                target->setDefault(true);
            });
    connect(add, &QPushButton::clicked, this, &IndexDialog::add);
    connect(capAdd, &QPushButton::clicked, this, &IndexDialog::addCap);
    connect(capRemove, &QPushButton::clicked, this, &IndexDialog::removeCap);
    connect(banAdd, &QPushButton::clicked, this, &IndexDialog::addBan);
    connect(banRemove, &QPushButton::clicked, this, &IndexDialog::removeBan);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    load();
    m_quarter->setFocus();
}

// Called at opening and after a change, so the grids, m_table and m_law always come from the same
// read. That keeps the next check of an entry, and the next picked row, in step with what is
// shown.
void IndexDialog::load()
{
    DbError error;
    IndexTable& table = m_table;
    // Emptied before the read, so that when the database does not open the grids go blank instead
    // of keeping old rows.
    table = IndexTable();
    RevisionLaw& law = m_law;
    law = RevisionLaw();
    const auto db = OpenManagementDatabase(&error);
    // The chain stops at the first failure, whose reason is then in `error`. If the index reads
    // and the law does not, the index rows still show but nothing can be added or removed.
    m_available = db && ReadIndexTable(*db, &table, &error) && ReadRevisionLaw(*db, &law, &error);
    // Besides being shown here, the label's text is what the adds and picked() say when the tables
    // are not available.
    m_failure->setVisible(!m_available);
    if (!m_available)
        m_failure->setText(QString::fromUtf8("La table des indices ne peut pas être lue : %1 : %2")
                               .arg(kManagementFile, DbErrorReason(error)));

    QList<TextTableModel::Row> rows;
    // Values are kept in hundredths: 14547 stands for an index of 145,47.
    for (const IndexValue& v : table.values())
        rows.append(TextTableModel::Row::of(
            {v.quarter.text(), IndexText(v.hundredths), dateText(v.published)}));
    m_index->setRows(rows);
    fitColumns(m_indexGrid);
    // Leaves the last rows of the table in view after each load.
    m_indexGrid->scrollToBottom();

    // One row for each cap, in the order of law.caps, because removeCap uses the row number as an
    // index into that list. Sorting or filtering the rows here would make it remove another cap.
    rows.clear();
    for (const IndexCap& c : law.caps)
        rows.append(TextTableModel::Row::of(
            {QString::fromUtf8("%1 à %2").arg(c.first.text(), c.last.text()),
             PercentText(c.basisPoints) + QStringLiteral(" %"),
             PercentText(c.overseasBasisPoints) + QStringLiteral(" %"), LongDateText(c.lawDate)}));
    m_caps->setRows(rows);
    fitColumns(m_capsGrid);
    // The list is reused, so it is emptied first or the caps would show among the freezes. The
    // order of law.bans is kept for removeBan.
    rows.clear();
    for (const EnergyBan& b : law.bans)
        rows.append(TextTableModel::Row::of(
            {EnergyClassText(b.energyClass),
             b.overseas ? QStringLiteral("Outre-mer") : QString::fromUtf8("Métropole"),
             LongDateText(b.from)}));
    m_bans->setRows(rows);
    fitColumns(m_bansGrid);
}

// Texts go to the store as typed, not as parsed by the first check. The boxes are cleared only
// after a save, so a refused or failed entry can be corrected without typing it again.
void IndexDialog::add()
{
    if (!m_available) {
        MessageService::exclamation(this, m_failure->text());
        return;
    }
    // Stops at the first box not accepted, before any text is compared with the table.
    for (QLineEdit* box : {m_quarter, m_value, m_published})
        if (!AcceptFieldText(box))
            return;
    // Checked here first to say which box is wrong; checked again as it is stored.
    const IndexEntryCheck check =
        CheckIndexEntry(m_table, m_quarter->text(), m_value->text(), m_published->text());
    if (!check.ok()) {
        MessageService::exclamation(this, check.error);
        // Any field other than the quarter or the value leads to the publication box.
        QLineEdit* box = check.field == IndexEntryField::Quarter ? m_quarter
                         : check.field == IndexEntryField::Value ? m_value
                                                                 : m_published;
        box->setFocus();
        box->selectAll();
        return;
    }
    DbError error;
    const auto db = OpenManagementDatabase(&error);
    // A database that did not open is turned into a failed outcome, so it is reported by the same
    // branch as a failed write.
    const RowOutcome outcome = db ? AddIndexValue(*db, m_quarter->text(), m_value->text(),
                                                  m_published->text(), m_ctx.clock.now())
                                  : RowOutcome::failed(error);
    // A refusal comes with its own message and is said as a warning; a failure is said as an
    // error, with its reason.
    if (outcome.status == RowOutcome::Status::Refused) {
        MessageService::exclamation(this, outcome.message);
        return;
    }
    if (outcome.status != RowOutcome::Status::Saved) {
        MessageService::critical(this, QString::fromUtf8("L'indice n'a pas été enregistré : %1")
                                           .arg(WriteFailureReason(outcome.error)));
        return;
    }
    for (QLineEdit* box : {m_quarter, m_value, m_published})
        box->clear();
    // Puts the new quarter in m_table, so typing it again is caught by the first check and not
    // only by the store.
    load();
    m_quarter->setFocus();
}

// The common end of the four changes to the law. A refusal and a save both reload; a failure
// leaves the lists as they are. Callers clear their boxes only on true.
bool IndexDialog::changed(const RowOutcome& outcome, const QString& notDone)
{
    if (outcome.status == RowOutcome::Status::Refused) {
        MessageService::exclamation(this, outcome.message);
        load(); // another window may have changed the table
        return false;
    }
    if (outcome.status != RowOutcome::Status::Saved) {
        // `notDone` has no closing punctuation, since " : " and the reason follow it.
        MessageService::critical(this, notDone + QStringLiteral(" : ") +
                                           WriteFailureReason(outcome.error));
        return false;
    }
    load();
    return true;
}

// `what` carries its article, such as "le plafond", as it goes inside the sentence. The row
// returned holds only until the next load(), so callers take their record from the list at once.
int IndexDialog::picked(QTableView* grid, const QString& what)
{
    if (!m_available) {
        MessageService::exclamation(this, m_failure->text());
        return -1;
    }
    // The grids allow a single selection, so there is one row here or none.
    const QModelIndexList rows = grid->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        MessageService::exclamation(
            this, QString::fromUtf8("Choisissez d'abord dans la liste %1 à supprimer.").arg(what));
        grid->setFocus();
        return -1;
    }
    return rows.first().row();
}

// Same path as add(), with changed() telling the outcome and reloading.
void IndexDialog::addCap()
{
    if (!m_available) {
        MessageService::exclamation(this, m_failure->text());
        return;
    }
    // The order is a rule: check.field is used below as an index into this array, so the boxes
    // must follow the order of the CapEntryField values.
    QLineEdit* const boxes[] = {m_capFirst, m_capLast, m_capRate, m_capOverseas, m_capLaw};
    for (QLineEdit* box : boxes)
        if (!AcceptFieldText(box))
            return;
    const CapEntry typed{m_capFirst->text(), m_capLast->text(), m_capRate->text(),
                         m_capOverseas->text(), m_capLaw->text()};
    // Checked here first to say which box is wrong; checked again as it is stored.
    const CapEntryCheck check = CheckCapEntry(m_law.caps, typed);
    if (!check.ok()) {
        MessageService::exclamation(this, check.error);
        QLineEdit* box = boxes[int(check.field)];
        box->setFocus();
        box->selectAll();
        return;
    }
    DbError error;
    const auto db = OpenManagementDatabase(&error);
    // The connection is tested before it is used, and the write is done before changed() runs, so
    // the reload already sees the new cap.
    if (!changed(db ? AddRevisionCap(*db, typed) : RowOutcome::failed(error),
                 QString::fromUtf8("Le plafond n'a pas été enregistré")))
        return;
    for (QLineEdit* box : boxes)
        box->clear();
    m_capFirst->setFocus();
}

void IndexDialog::removeCap()
{
    const int row = picked(m_capsGrid, QStringLiteral("le plafond"));
    // A row of -1 has already been explained by picked(), so nothing more is said.
    if (row < 0 || row >= m_law.caps.size())
        return;
    // A copy, so the cap named in the question is the one removed, and it outlives the list that
    // changed() empties on reload.
    const IndexCap cap = m_law.caps[row];
    if (!MessageService::confirm(this,
                                 QString::fromUtf8("Supprimer le plafond du %1 au %2 (%3 %, "
                                                   "outre-mer %4 %) ? Les révisions de ces "
                                                   "trimestres ne seront plus plafonnées.")
                                     .arg(cap.first.text(), cap.last.text(),
                                          PercentText(cap.basisPoints),
                                          PercentText(cap.overseasBasisPoints)),
                                 QMessageBox::No))
        return;
    DbError error;
    const auto db = OpenManagementDatabase(&error);
    // The result is not needed: a removal has no boxes to clear.
    changed(db ? RemoveRevisionCap(*db, cap) : RowOutcome::failed(error),
            QString::fromUtf8("Le plafond n'a pas été supprimé"));
}

void IndexDialog::addBan()
{
    if (!m_available) {
        MessageService::exclamation(this, m_failure->text());
        return;
    }
    if (!AcceptFieldText(m_banFrom))
        return;
    // The class can only be one of the list's texts, so the date is the one box that needs
    // AcceptFieldText.
    const QString cls = m_banClass->currentText();
    const bool overseas = m_banOverseas->isChecked();
    const BanEntryCheck check = CheckBanEntry(m_law.bans, cls, overseas, m_banFrom->text());
    if (!check.ok()) {
        MessageService::exclamation(this, check.error);
        // The list has no text to select, so it only takes the focus; any other field at fault
        // leads to the date.
        if (check.field == BanEntryField::Class) {
            m_banClass->setFocus();
        } else {
            m_banFrom->setFocus();
            m_banFrom->selectAll();
        }
        return;
    }
    DbError error;
    const auto db = OpenManagementDatabase(&error);
    if (!changed(db ? AddRevisionBan(*db, cls, overseas, m_banFrom->text())
                    : RowOutcome::failed(error),
                 QString::fromUtf8("Le gel de loyer n'a pas été enregistré")))
        return;
    // The class and the overseas box keep their state. To add the same class for the other
    // territory, only the box and the date change.
    m_banFrom->clear();
    m_banClass->setFocus();
}

void IndexDialog::removeBan()
{
    const int row = picked(m_bansGrid, QStringLiteral("le gel de loyer"));
    if (row < 0 || row >= m_law.bans.size())
        return;
    // Taken by row number from the list the grid was filled from, and copied for the same reasons
    // as the cap in removeCap.
    const EnergyBan ban = m_law.bans[row];
    if (!MessageService::confirm(
            this,
            QString::fromUtf8("Supprimer le gel de loyer de la classe %1 %2 ? Le loyer de ces "
                              "logements pourra de nouveau augmenter à la révision.")
                .arg(EnergyClassText(ban.energyClass), territory(ban.overseas)),
            QMessageBox::No))
        return;
    DbError error;
    const auto db = OpenManagementDatabase(&error);
    // The freeze is passed whole, and a refusal by the store, say for one already gone, also
    // refreshes the grid.
    changed(db ? RemoveRevisionBan(*db, ban) : RowOutcome::failed(error),
            QString::fromUtf8("Le gel de loyer n'a pas été supprimé"));
}

} // namespace pv
