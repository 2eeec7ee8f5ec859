#include "revision/ui/IndexDialog.h"

#include "base/AppContext.h"
#include "base/ui/EntryChecks.h"
#include "base/ui/MessageService.h"
#include "base/ui/WrappedNote.h"
#include "revision/ui/TextTableModel.h"
#include "store/EntryDatabases.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace pv {

namespace {

const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

QTableView* gridOf(QWidget* parent, const char* name, TextTableModel* model, int rows)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setTabKeyNavigation(false);
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->horizontalHeader()->setStretchLastSection(true);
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
    const QAbstractItemView* view = grid;
    int width = 2 * grid->frameWidth() + grid->verticalScrollBar()->sizeHint().width() + 4;
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        const int column =
            std::max(view->sizeHintForColumn(c), grid->horizontalHeader()->sectionSizeHint(c));
        grid->setColumnWidth(c, column);
        width += column;
    }
    grid->setMinimumWidth(width);
}

QLabel* labelFor(QWidget* parent, const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

QString dateText(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

IndexDialog::IndexDialog(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("indices"));
    setWindowTitle(QString::fromUtf8("Indices de référence des loyers"));

    m_index = new TextTableModel({{QStringLiteral("Trimestre")},
                                  {QStringLiteral("Valeur"), kRight},
                                  {QStringLiteral("Publication"), kRight}},
                                 this);
    m_indexGrid = gridOf(this, "grilleIndices", m_index, 10);
    // Years of quarters: the bar is always there, so the columns never give it room.
    m_indexGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* table = new QVBoxLayout;
    table->addWidget(labelFor(this, QString::fromUtf8("&Indices (IRL, INSEE) :"), m_indexGrid));
    table->addWidget(m_indexGrid, 1);

    auto* entry = new QGroupBox(QStringLiteral("Nouveau trimestre"), this);
    m_quarter = new QLineEdit(entry);
    m_quarter->setObjectName(QStringLiteral("txtTrimestre"));
    m_quarter->setMaxLength(7);
    m_quarter->setPlaceholderText(QStringLiteral("2025T4"));
    m_value = new QLineEdit(entry);
    m_value->setObjectName(QStringLiteral("txtValeur"));
    m_value->setMaxLength(6);
    m_value->setPlaceholderText(QStringLiteral("145,47"));
    m_published = new QLineEdit(entry);
    m_published->setObjectName(QStringLiteral("txtPublication"));
    m_published->setMaxLength(10);
    m_published->setPlaceholderText(QStringLiteral("JJ/MM/AAAA"));
    auto* add = new QPushButton(QStringLiteral("&Ajouter"), entry);
    add->setObjectName(QStringLiteral("cmdAjouter"));
    add->setDefault(true);
    auto* form = new QFormLayout;
    form->addRow(labelFor(entry, QStringLiteral("&Trimestre :"), m_quarter), m_quarter);
    form->addRow(labelFor(entry, QStringLiteral("&Valeur :"), m_value), m_value);
    form->addRow(labelFor(entry, QStringLiteral("Date de &publication :"), m_published),
                 m_published);
    auto* note = new WrappedNote(entry);
    note->setText(QString::fromUtf8("Une valeur à deux décimales, telle que l'INSEE "
                                    "la publie. Sans date, le 15 du mois qui suit "
                                    "le trimestre."));
    auto* entryLayout = new QVBoxLayout(entry);
    entryLayout->addLayout(form);
    entryLayout->addWidget(note);
    entryLayout->addWidget(add, 0, Qt::AlignRight);
    entry->setMaximumWidth(300);

    auto* law = new QGroupBox(QString::fromUtf8("Limites fixées par la loi"), this);
    m_caps = new TextTableModel({{QString::fromUtf8("Nouvel indice")},
                                 {QStringLiteral("Plafond"), kRight},
                                 {QStringLiteral("Outre-mer"), kRight},
                                 {QStringLiteral("Loi du")}},
                                this);
    m_bans = new TextTableModel({{QString::fromUtf8("Classe énergie")},
                                 {QStringLiteral("Territoire")},
                                 {QString::fromUtf8("Pas de hausse depuis le")}},
                                this);
    m_capsGrid = gridOf(law, "grillePlafonds", m_caps, 1);
    // Two rows at the least: on a small screen the list shrinks, the rest scrolls.
    m_bansGrid = gridOf(law, "grilleGels", m_bans, 2);
    auto* source = new WrappedNote(law);
    source->setText(QString::fromUtf8("Ces limites sont livrées avec Pravelle "
                                      "(fichiers plafonds.csv et gels.csv du dossier "
                                      "revision) : elles changent avec la loi."));
    auto* lawLayout = new QVBoxLayout(law);
    lawLayout->addWidget(labelFor(law, QStringLiteral("P&lafonds de la variation :"), m_capsGrid));
    lawLayout->addWidget(m_capsGrid);
    lawLayout->addWidget(labelFor(law, QString::fromUtf8("&Gels de loyer (DPE) :"), m_bansGrid));
    lawLayout->addWidget(m_bansGrid, 1);
    lawLayout->addWidget(source);

    m_failure = new QLabel(this);
    m_failure->setObjectName(QStringLiteral("lblErreur"));
    m_failure->setWordWrap(true);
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
    right->addWidget(law, 1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(table);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(m_failure);
    layout->addLayout(buttons);

    setTabOrder(m_quarter, m_value);
    setTabOrder(m_value, m_published);
    setTabOrder(m_published, add);
    setTabOrder(add, m_indexGrid);
    setTabOrder(m_indexGrid, m_capsGrid);
    setTabOrder(m_capsGrid, m_bansGrid);
    setTabOrder(m_bansGrid, close);

    connect(add, &QPushButton::clicked, this, &IndexDialog::add);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    load();
    m_quarter->setFocus();
}

void IndexDialog::load()
{
    DbError error;
    IndexTable& table = m_table;
    table = IndexTable();
    RevisionLaw law;
    const auto db = OpenManagementDatabase(&error);
    m_available = db && ReadIndexTable(*db, &table, &error) && ReadRevisionLaw(*db, &law, &error);
    m_failure->setVisible(!m_available);
    if (!m_available)
        m_failure->setText(QString::fromUtf8("La table des indices ne peut pas être lue : %1 : %2")
                               .arg(kManagementFile, DbErrorReason(error)));

    QList<TextTableModel::Row> rows;
    for (const IndexValue& v : table.values())
        rows.append(TextTableModel::Row::of(
            {v.quarter.text(), IndexText(v.hundredths), dateText(v.published)}));
    m_index->setRows(rows);
    fitColumns(m_indexGrid);
    m_indexGrid->scrollToBottom();

    rows.clear();
    for (const IndexCap& c : law.caps)
        rows.append(TextTableModel::Row::of(
            {QString::fromUtf8("%1 à %2").arg(c.first.text(), c.last.text()),
             PercentText(c.basisPoints) + QStringLiteral(" %"),
             PercentText(c.overseasBasisPoints) + QStringLiteral(" %"), LongDateText(c.lawDate)}));
    m_caps->setRows(rows);
    fitColumns(m_capsGrid);
    rows.clear();
    for (const EnergyBan& b : law.bans)
        rows.append(TextTableModel::Row::of(
            {EnergyClassText(b.energyClass),
             b.overseas ? QStringLiteral("Outre-mer") : QString::fromUtf8("Métropole"),
             LongDateText(b.from)}));
    m_bans->setRows(rows);
    fitColumns(m_bansGrid);
}

void IndexDialog::add()
{
    if (!m_available) {
        MessageService::exclamation(this, m_failure->text());
        return;
    }
    for (QLineEdit* box : {m_quarter, m_value, m_published})
        if (!AcceptFieldText(box))
            return;
    // Checked here first to say which box is wrong; checked again as it is stored.
    const IndexEntryCheck check =
        CheckIndexEntry(m_table, m_quarter->text(), m_value->text(), m_published->text());
    if (!check.ok()) {
        MessageService::exclamation(this, check.error);
        QLineEdit* box = check.field == IndexEntryField::Quarter ? m_quarter
                         : check.field == IndexEntryField::Value ? m_value
                                                                 : m_published;
        box->setFocus();
        box->selectAll();
        return;
    }
    DbError error;
    const auto db = OpenManagementDatabase(&error);
    const RowOutcome outcome = db ? AddIndexValue(*db, m_quarter->text(), m_value->text(),
                                                  m_published->text(), m_ctx.clock.now())
                                  : RowOutcome::failed(error);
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
    load();
    m_quarter->setFocus();
}

} // namespace pv
