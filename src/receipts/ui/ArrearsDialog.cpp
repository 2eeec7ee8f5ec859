/*
 * Shows who owes rent at a fixed date, with totals by age and, when there are any, the deposits
 * returned late. refresh() is the one path by which data enters: it reads the files, fills the
 * model and the deposit table, then brings totals and buttons up to date, and it runs again after
 * a reminder or a visit to the tenant's file. The grid shows the model through a sorting proxy, so
 * printing, exporting and reminding turn screen rows into model rows first. The deposit table has
 * no proxy: its rows match m_late one for one.
 */
#include "receipts/ui/ArrearsDialog.h"

#include "base/AppContext.h"
#include "base/Routines.h"
#include "base/Settings.h"
#include "base/ui/FormParts.h"
#include "base/ui/MessageService.h"
#include "base/ui/PointerGuard.h"
#include "base/ui/WindowFit.h"
#include "browse/ReportTexts.h"
#include "browse/ui/ExportButton.h"
#include "browse/ui/GridColumnFit.h"
#include "browse/ui/ReportOutput.h"
#include "receipts/ArrearsModel.h"
#include "receipts/ArrearsReports.h"
#include "receipts/TenantFileStore.h"
#include "receipts/ui/ReceiptWindows.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace pv {

namespace {

// Without focus the box stays out of the Tab order and cannot be clicked into.
QLineEdit* totalBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setAlignment(Qt::AlignRight);
    box->setMinimumWidth(70);
    return box;
}

// Whole cents become a decimal only for display: 123456 is formatted from 1234.56. Sums are made
// in cents beforehand.
QString amountText(qint64 cents)
{
    return FormatGroupedAmount(double(cents) / 100.0);
}

} // namespace

// The date is taken once, when the window is made: later refreshes and the printed list use the
// same day as the title, even past midnight.
ArrearsDialog::ArrearsDialog(AppContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMaximizeButtonHint),
      m_ctx(ctx), m_asOf(ctx.clock.today())
{
    setObjectName(QStringLiteral("impayes"));
    setWindowTitle(QString::fromUtf8("Impayés et relances"));

    m_model = new ArrearsModel(this);
    m_sorted = new QSortFilterProxyModel(this);
    m_sorted->setSourceModel(m_model);
    // Sorting compares what the model gives under this role, not the text of the cell; as text, "1
    // 000,00" would come before "200,00".
    m_sorted->setSortRole(ArrearsModel::kSortRole);
    m_sorted->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_sorted->setSortLocaleAware(true);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grille"));
    m_grid->setModel(m_sorted);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setTabKeyNavigation(false); // Tab goes on to the buttons
    m_grid->setAlternatingRowColors(true);
    m_grid->setSortingEnabled(true);
    // The largest debts come first on opening, and refresh() then selects the first of them.
    m_grid->sortByColumn(kArrearsOwed, Qt::DescendingOrder);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionsMovable(true);
    // The columns share the grid's width: the tenant and the last reminder give
    // up theirs first, never below their heading; the amounts come into view first.
    const QFontMetrics fm(m_grid->font());
    const std::pair<int, const char*> samples[] = {
        {kArrearsLot, "A000"},
        {kArrearsTenant, "MONTMORENCY-LAVAL Jean"},
        {kArrearsOwed, "00 000,00"},
        {kArrearsOldest, "00/0000"},
        {kArrearsUpTo30, "0 000,00"},
        {kArrearsUpTo60, "0 000,00"},
        {kArrearsUpTo90, "0 000,00"},
        {kArrearsOver90, "00 000,00"},
        {kArrearsLastReminder, "00/00/0000 (mise en demeure)"},
        {kArrearsProposed, "Mise en demeure"},
    };
    auto* fit = new GridColumnFit(m_grid);
    for (const auto& [column, sample] : samples) {
        const int heading = fit->headingWidth(column);
        // The wished width is the wider of heading and sample text. The heading alone is the least
        // width, and the flag marks the two columns that yield first.
        const int wish = std::max(heading, fm.horizontalAdvance(QString::fromUtf8(sample)) + 14);
        const bool text = column == kArrearsTenant || column == kArrearsLastReminder;
        fit->setColumn(column, {wish, heading, text});
    }
    fit->setKeepInView(kArrearsOver90);
    m_grid->setMinimumWidth(fit->leastViewWidth());
    // A few rows at least; the window gives the grid what it can.
    m_grid->setMinimumHeight(m_grid->horizontalHeader()->sizeHint().height() +
                             4 * m_grid->verticalHeader()->defaultSectionSize() +
                             2 * m_grid->frameWidth());
    // Kept for the end of the constructor, where the window's first width is worked out.
    m_preferredGridWidth = fit->preferredViewWidth();

    auto* title = new QLabel(
        QString::fromUtf8("&Impayés au %1 :").arg(m_asOf.toString(QStringLiteral("dd/MM/yyyy"))),
        this);
    title->setObjectName(QStringLiteral("Label1"));
    // The letter after & in the title then moves the focus to the grid, as a label takes none
    // itself.
    title->setBuddy(m_grid);
    m_empty = new QLabel(this);
    m_empty->setObjectName(QStringLiteral("aucun"));
    m_empty->setText(
        QString::fromUtf8("Aucun locataire ne doit de somme au %1.").arg(FrenchDateText(m_asOf)));

    auto* totals = new QGroupBox(QStringLiteral("Totaux"), this);
    totals->setObjectName(QStringLiteral("totaux"));
    auto* totalsLayout = new QGridLayout(totals);
    m_count = totalBox(totals, "totlocataires");
    m_owed = totalBox(totals, "totdu");
    const char* ageNames[4] = {"tot30", "tot60", "tot90", "totplus90"};
    for (int i = 0; i < 4; ++i)
        m_ages[i] = totalBox(totals, ageNames[i]);
    // The four age labels are read from the model's headings, so a total and its column keep the
    // same wording.
    const QList<std::pair<QString, QLineEdit*>> boxes = {
        {QStringLiteral("Locataires"), m_count},
        {QString::fromUtf8("Reste dû"), m_owed},
        {m_model->headerData(kArrearsUpTo30, Qt::Horizontal).toString(), m_ages[0]},
        {m_model->headerData(kArrearsUpTo60, Qt::Horizontal).toString(), m_ages[1]},
        {m_model->headerData(kArrearsUpTo90, Qt::Horizontal).toString(), m_ages[2]},
        {m_model->headerData(kArrearsOver90, Qt::Horizontal).toString(), m_ages[3]},
    };
    for (int i = 0; i < int(boxes.size()); ++i) {
        auto* label = BuddyLabel(boxes[i].first, boxes[i].second, totals);
        totalsLayout->addWidget(label, 0, i);
        totalsLayout->addWidget(boxes[i].second, 1, i);
    }

    m_printList = new QPushButton(QStringLiteral("Imprimer la &liste"), this);
    m_printList->setObjectName(QStringLiteral("imprimer"));
    m_remind = new QPushButton(QStringLiteral("&Relance..."), this);
    m_remind->setObjectName(QStringLiteral("relancer"));
    // The table is built when the export is asked for, so it follows the sort and the columns of
    // that moment rather than those at opening.
    m_export = new ExportButton(
        QStringLiteral("E&xporter..."), QString::fromUtf8("Impayés"),
        [this]() -> std::optional<ExportTable> {
            return m_model->exportTable(shownRows(), ShownColumns(*m_grid),
                                        QString::fromUtf8("Impayés"));
        },
        this);
    m_close = new QPushButton(QStringLiteral("&Fermer"), this);
    m_close->setObjectName(QStringLiteral("fermer"));
    m_close->setDefault(true);
    // Enter presses whichever of these has the focus; elsewhere it falls to the default button,
    // Fermer.
    for (QPushButton* b :
         {static_cast<QPushButton*>(m_printList), m_remind, static_cast<QPushButton*>(m_export)})
        b->setAutoDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_printList);
    buttons->addWidget(m_remind);
    buttons->addWidget(m_export);
    buttons->addStretch();
    buttons->addWidget(m_close);

    // The deposits kept past their date: shown only when there are any.
    m_deposits =
        new QGroupBox(QString::fromUtf8("&Dépôts de garantie non restitués à temps"), this);
    m_deposits->setObjectName(QStringLiteral("depots"));
    m_depositGrid = new QTableWidget(0, 6, m_deposits);
    m_depositGrid->setObjectName(QStringLiteral("grilledepots"));
    m_depositGrid->setHorizontalHeaderLabels(
        {QStringLiteral("Lot"), QStringLiteral("Locataire"), QString::fromUtf8("À restituer"),
         QStringLiteral("Au plus tard le"), QStringLiteral("Mois de retard"),
         QStringLiteral("Majoration")});
    m_depositGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_depositGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_depositGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_depositGrid->setTabKeyNavigation(false);
    m_depositGrid->verticalHeader()->hide();
    m_depositGrid->horizontalHeader()->setStretchLastSection(true);
    // Room for the heading and three rows; a longer list scrolls, so the deposits do not take the
    // height from the arrears grid.
    m_depositGrid->setFixedHeight(m_depositGrid->horizontalHeader()->sizeHint().height() +
                                  3 * m_depositGrid->verticalHeader()->defaultSectionSize() +
                                  2 * m_depositGrid->frameWidth());
    m_tenantFile = new QPushButton(QStringLiteral("Fic&he du locataire"), m_deposits);
    m_tenantFile->setObjectName(QStringLiteral("fiche"));
    m_tenantFile->setAutoDefault(true);
    auto* depositsLayout = new QHBoxLayout(m_deposits);
    depositsLayout->addWidget(m_depositGrid, 1);
    depositsLayout->addWidget(m_tenantFile, 0, Qt::AlignTop);
    // Hidden until showLateDeposits() has rows to show.
    m_deposits->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_empty);
    layout->addWidget(totals);
    layout->addWidget(m_deposits);
    layout->addLayout(buttons);

    // Tab would otherwise follow the order of creation, which puts the deposits after the buttons.
    // The chain is set once all the widgets exist; while the deposits are hidden, Tab passes over
    // them.
    setTabOrder(m_grid, m_depositGrid);
    setTabOrder(m_depositGrid, m_tenantFile);
    setTabOrder(m_tenantFile, m_printList);
    setTabOrder(m_printList, m_remind);
    setTabOrder(m_remind, m_export);
    setTabOrder(m_export, m_close);
    connect(m_tenantFile, &QPushButton::clicked, this, &ArrearsDialog::openTenantFile);
    // The row and column of the signal are dropped: a double click has already made its row
    // current, and openTenantFile() reads that.
    connect(m_depositGrid, &QTableWidget::cellDoubleClicked, this, &ArrearsDialog::openTenantFile);

    connect(m_printList, &QPushButton::clicked, this, &ArrearsDialog::printList);
    connect(m_remind, &QPushButton::clicked, this, &ArrearsDialog::remind);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_grid, &QTableView::doubleClicked, this, &ArrearsDialog::remind);
    // The selection model comes with setModel(), so these connections must follow it; giving the
    // grid another model would leave them on the old one.
    connect(m_grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ArrearsDialog::enableButtons);
    // Needed beside the selection because chosenLines() falls back on the current row when nothing
    // is selected.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &ArrearsDialog::enableButtons);

    // Run before the sizing below, so that the size hint counts the deposits if they are shown.
    refresh();
    resize(std::max(sizeHint().width(), m_preferredGridWidth + 24), 560);
    RememberSize(this);
}

// Reads both lists again and redraws everything from them. A failure does not stop the filling:
// the window shows what was handed back, then the reason is told. An earlier selection is not
// restored.
void ArrearsDialog::refresh()
{
    PointerGuard pointer;
    QList<ArrearsLine> lines;
    QString failure;
    bool read = ReadArrears(m_asOf, &lines, &failure);
    m_model->setLines(std::move(lines));
    // Row 0 is the first on screen, in the sort of the moment, not the first in the model.
    if (m_sorted->rowCount() > 0)
        m_grid->selectRow(0);
    QList<LateDeposit> late;
    // The files that could not be read are told once.
    if (read)
        read = ReadLateDeposits(m_asOf, &late, &failure);
    // When the arrears could not be read, this list is still empty, so the deposits of an earlier
    // reading are cleared and their panel is hidden.
    showLateDeposits(late);
    showTotals();
    enableButtons();
    // Done before the message, which waits for the user, rather than at the end of the function.
    pointer.release();
    if (!read)
        MessageService::critical(this, failure);
}

// Copies the list to m_late and writes row r of the table from entry r. openTenantFile() relies on
// that match, so the table must not be sorted on its own.
void ArrearsDialog::showLateDeposits(const QList<LateDeposit>& late)
{
    m_late = late;
    // Going through zero rows drops the old cells and the current row before the new ones are
    // made.
    m_depositGrid->setRowCount(0);
    m_depositGrid->setRowCount(int(late.size()));
    for (int r = 0; r < int(late.size()); ++r) {
        const LateDeposit& d = late[r];
        // Without a known rent the penalty cannot be worked out, so the last cell says so instead
        // of showing an amount.
        const QStringList cells = {d.tenancy.code,
                                   d.tenancy.name.trimmed(),
                                   amountText(d.toReturn.cents()),
                                   d.dueBy.toString(QStringLiteral("dd/MM/yyyy")),
                                   QString::number(d.lateMonths),
                                   d.monthlyRent.cents() > 0 ? amountText(d.penalty.cents())
                                                             : QString::fromUtf8("loyer inconnu")};
        for (int c = 0; c < int(cells.size()); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Columns 2, 4 and 5 hold the sum, the months late and the penalty, which line up on
            // the right; the date in column 3 stays on the left.
            if (c == 2 || c >= 4)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_depositGrid->setItem(r, c, item);
        }
    }
    m_depositGrid->resizeColumnsToContents();
    if (!late.isEmpty())
        m_depositGrid->selectRow(0);
    m_deposits->setVisible(!late.isEmpty());
}

// Does nothing when no row is current.
void ArrearsDialog::openTenantFile()
{
    const int row = m_depositGrid->currentRow();
    if (row < 0 || row >= int(m_late.size()))
        return;
    // A reference into m_late, which refresh() replaces: it must not be used after that call.
    const TenancyKey& t = m_late[row].tenancy;
    // The tenancy goes to OpenTenantFile through the shared context as code, space, name. It is
    // cleared on return so that the choice does not outlast this call.
    m_ctx.explorerTenant = t.code + u' ' + t.name;
    OpenTenantFile(this, m_ctx);
    m_ctx.explorerTenant.clear();
    // The deposit may have been changed in the tenant's file, and its row may no longer belong
    // here.
    refresh();
}

// Adds up all the model's lines, whatever is selected. The sentence saying that nobody owes
// anything shows only at zero tenancies.
void ArrearsDialog::showTotals()
{
    const ArrearsTotals t = TotalsOf(m_model->lines());
    m_count->setText(QString::number(t.tenancies));
    m_owed->setText(amountText(t.owed));
    const qint64 ages[4] = {t.ageing.upTo30, t.ageing.upTo60, t.ageing.upTo90, t.ageing.over90};
    for (int i = 0; i < 4; ++i)
        m_ages[i]->setText(amountText(ages[i]));
    m_empty->setVisible(t.tenancies == 0);
}

// Printing and exporting take the whole list, so one line is enough for them; a reminder also
// needs a chosen line.
void ArrearsDialog::enableButtons()
{
    const bool any = m_model->rowCount() > 0;
    m_printList->setEnabled(any);
    m_export->setEnabled(any);
    m_remind->setEnabled(any && !chosenLines().isEmpty());
}

// Model row numbers in screen order: if the sort puts model row 5 on top, the list starts with 5.
QList<int> ArrearsDialog::shownRows() const
{
    QList<int> rows;
    rows.reserve(m_sorted->rowCount());
    for (int r = 0; r < m_sorted->rowCount(); ++r)
        rows.append(m_sorted->mapToSource(m_sorted->index(r, 0)).row());
    return rows;
}

// The selected lines from the top of the screen down, or the current line when none is selected;
// empty when there is neither.
QList<ArrearsLine> ArrearsDialog::chosenLines() const
{
    QList<int> shown;
    for (const QModelIndex& i : m_grid->selectionModel()->selectedRows())
        shown.append(i.row());
    if (shown.isEmpty() && m_grid->currentIndex().isValid())
        shown.append(m_grid->currentIndex().row());
    // The selection comes in the order it was made. Sorting is done on screen rows, before they
    // are turned into model rows, so the letters follow the list as seen.
    std::sort(shown.begin(), shown.end());
    QList<ArrearsLine> lines;
    for (int r : shown)
        lines.append(m_model->lines().at(m_sorted->mapToSource(m_sorted->index(r, 0)).row()));
    return lines;
}

// Prints the whole list in its present sort, not just the selected lines.
void ArrearsDialog::printList()
{
    QList<ArrearsLine> lines;
    for (int r : shownRows())
        lines.append(m_model->lines().at(r));
    PointerGuard pointer;
    const PreparedReport prepared =
        PrepareReportFromRows(ArrearsListReport(), ArrearsListRows(lines, m_asOf));
    ReportResult result;
    if (prepared.ok) {
        // "E" in the settings sends the report to the preview; any other value sends it to the
        // printer.
        const bool screen = m_ctx.settings.supportSortie == u"E";
        result = ReportOutput::send(
            prepared.document, screen ? ReportDestination::Preview : ReportDestination::Printer, 1,
            this);
    } else {
        // The reason for a failed preparation travels in `result`, so that one message at the end
        // serves both steps.
        result.error = prepared.error;
    }
    pointer.release();
    if (!result.ok)
        MessageService::critical(this, result.error);
}

// Serves the button and a double click on a line. The files are read again only when
// OpenReminderLetters returns true, so otherwise the selection stays as it was.
void ArrearsDialog::remind()
{
    const QList<ArrearsLine> lines = chosenLines();
    if (lines.isEmpty())
        return;
    if (OpenReminderLetters(this, m_ctx, lines))
        refresh();
}

} // namespace pv
