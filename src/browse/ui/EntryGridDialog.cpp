/*
 * Shows the entries of one kind in a read-only grid with their totals, and lets the user add,
 * change, delete or export them. The constructor builds the window from the layout of that kind
 * and ends with `reload`, which fills the grid, the totals and the column widths. The edit and
 * delete buttons only set a mode; a double click or Enter on a row then reaches `pick`, which acts
 * by that mode. The entry form learns its entry from `editedEntryKey` in the shared context, and
 * `reload` runs again after the form returns or a deletion succeeds.
 */
#include "browse/ui/EntryGridDialog.h"

#include "browse/ui/BrowseWindows.h"

#include "base/AppContext.h"
#include "base/ui/MessageService.h"
#include "base/ui/PointerGuard.h"
#include "base/ui/SaveOutcomeMessage.h"
#include "base/ui/WindowFit.h"
#include "browse/GridModel.h"
#include "browse/ui/ExportButton.h"
#include "browse/ui/GridColumnFit.h"
#include "store/EntryDatabases.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

namespace pv {

namespace {

const QString kNothingSelected = QStringLiteral("Aucune écriture n'a été sélectionnée");

} // namespace

EntryGridDialog::EntryGridDialog(AppContext& ctx, EntryKind kind, EntryGridWindows windows,
                                 QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_layout(EntryGridLayoutOf(kind)), m_windows(std::move(windows))
{
    setObjectName(m_layout.formName);
    setWindowTitle(m_layout.caption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // Taken once, at opening: loading and deleting both use this name, whereas the filter is read
    // from the context again at each `reload`.
    m_databaseName = ctx.selection.databaseFor(kind);

    auto* detail = new QGroupBox(QStringLiteral("Détail des écritures"), this);
    detail->setObjectName(QStringLiteral("SSPanel1"));
    m_model = new GridModel(m_layout.columns, m_layout.sums, this);
    m_view = new QTableView(detail);
    m_view->setObjectName(QStringLiteral("g"));
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setTabKeyNavigation(false); // Tab goes on to the buttons
    m_view->verticalHeader()->hide();   // column 0 numbers the rows
    // Rows of one line, all of one height: scrolling never measures them.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->setWordWrap(false);
    // Enter has to be caught here, or it would go on to the dialog and could press one of its
    // buttons.
    m_view->installEventFilter(this);
    // The columns share the grid's width, never narrower than their heading;
    // the columns of no width hold row numbers and lot codes, and those of
    // numbers keep theirs. When not all fit, the amounts come into view first.
    const qreal dpi = logicalDpiX();
    m_fit = new GridColumnFit(m_view);
    for (int c : m_layout.hiddenColumns)
        m_view->setColumnHidden(c, true);
    for (int c = 0; c < m_layout.columns.size(); ++c) {
        const GridColumn& column = m_layout.columns[c];
        if (column.widthTwips == 1)
            continue; // hidden
        const bool number = bool(column.alignment & Qt::AlignRight);
        const int heading = m_fit->headingWidth(c);
        // A column without a width in the layout gets room for six digits. Otherwise the twips are
        // converted: 1440 of them at 96 dpi make 96 pixels, but a heading that needs 110 wins
        // through the `max` below.
        const int wish = column.widthTwips > 0
                             ? TwipsToPixels(column.widthTwips, dpi)
                             : m_view->fontMetrics().horizontalAdvance(QStringLiteral("000000"));
        m_fit->setColumn(c, {std::max(wish, heading), heading, column.widthTwips > 0 && !number});
        if (number)
            m_fit->setKeepInView(c);
    }
    auto* detailLayout = new QVBoxLayout(detail);
    detailLayout->addWidget(m_view);

    auto* totals = new QFrame(this);
    totals->setObjectName(m_layout.totalsPanel);
    totals->setFrameShape(QFrame::StyledPanel);
    buildTotals(totals);

    m_status = new QLabel(this);
    m_status->setObjectName(m_layout.statusPanel);
    m_status->setFrameShape(QFrame::Panel);
    m_status->setFrameShadow(QFrame::Sunken);
    m_status->setMinimumWidth(140);

    auto* buttons = new QVBoxLayout;
    m_add = addButton(m_layout.addButton, QStringLiteral("&Ajout"));
    m_edit = addButton(m_layout.editButton, QStringLiteral("&Edition"));
    m_delete = addButton(m_layout.deleteButton, QStringLiteral("&Suppression"));
    // The button needs both a name in the layout and a function to call; the loops below skip a
    // button that was not made.
    if (!m_layout.printButton.isEmpty() && m_windows.printForm) {
        m_print = addButton(m_layout.printButton, QStringLiteral("&Impression"));
        connect(m_print, &QPushButton::clicked, this, [this] { m_windows.printForm(this, m_ctx); });
    }
    // A function and not a ready table: it reads the model when called, so it gives the rows of
    // the latest `reload`.
    m_export = new ExportButton(
        QStringLiteral("E&xporter..."), m_layout.sheetTitle,
        [this] { return std::optional<ExportTable>(EntryGridExport(m_layout, *m_model)); }, this);
    m_exit = addButton(m_layout.exitButton, QStringLiteral("S&ortie"));
    for (QPushButton* b : {m_add, m_edit, m_delete, m_print, m_export, m_exit})
        if (b)
            buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(m_status);

    auto* left = new QVBoxLayout;
    left->addWidget(detail, 1);
    left->addWidget(totals);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    // The grid first: the arrows and Enter work on its rows from the start.
    QWidget* previous = m_view;
    // Each button is chained to the one before it, so a missing one leaves no gap in the Tab
    // order.
    for (QPushButton* b : {m_add, m_edit, m_delete, m_print, m_export, m_exit})
        if (b) {
            setTabOrder(previous, b);
            previous = b;
        }
    m_view->setFocus();

    connect(m_add, &QPushButton::clicked, this, &EntryGridDialog::addEntry);
    connect(m_edit, &QPushButton::clicked, this, [this] { toggle(Mode::Edit); });
    connect(m_delete, &QPushButton::clicked, this, [this] { toggle(Mode::Delete); });
    connect(m_exit, &QPushButton::clicked, this, &EntryGridDialog::accept);
    connect(m_view, &QTableView::doubleClicked, this, &EntryGridDialog::pick);

    // As wide as the columns ask, as high as a good page of rows; the screen
    // may allow less (see WindowFit), and the user's last size comes first.
    layout->activate();
    // What the window takes around the cells, right only once the layout has been activated. With
    // a window of 900 pixels and a viewport of 700 it is 200; columns asking for 850 then widen
    // the window to 1050.
    const int chrome = width() - m_view->viewport()->width();
    resize(std::max(width(), chrome + m_fit->preferredViewWidth()), std::max(height(), 640));
    m_view->setMinimumWidth(m_fit->leastViewWidth());
    RememberSize(this);
    // Comes last, because it uses the buttons, the total labels and the column fit created above.
    reload();
}

EntryGridDialog::~EntryGridDialog() = default;

QPushButton* EntryGridDialog::addButton(const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    return b;
}

void EntryGridDialog::buildTotals(QWidget* panel)
{
    auto* grid = new QGridLayout(panel);
    // Row headings, when there are any, take grid column 0 and push the totals one to the right;
    // row 0 is kept for the column headings. With row headings, the total at row 1, column 2 lands
    // in cell (2, 3).
    const int firstColumn = m_layout.totalRowHeadings.isEmpty() ? 0 : 1;
    for (int c = 0; c < m_layout.totalColumnHeadings.size(); ++c) {
        auto* heading = new QLabel(m_layout.totalColumnHeadings[c], panel);
        heading->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(heading, 0, firstColumn + c);
    }
    for (int r = 0; r < m_layout.totalRowHeadings.size(); ++r)
        grid->addWidget(new QLabel(m_layout.totalRowHeadings[r], panel), 1 + r, 0);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (const GridTotalLabel& t : m_layout.totalLabels) {
        auto* label = new QLabel(panel);
        label->setObjectName(t.name);
        label->setFont(fixed);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        // Room for twelve characters, exact because the font has a fixed pitch, so the labels do
        // not change width with ordinary amounts.
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QString(12, u'0')));
        grid->addWidget(label, 1 + t.row, firstColumn + t.column);
        // Kept in the order of `totalLabels`; `showTotals` matches labels and values by position
        // alone.
        m_totals << label;
    }
    // The totals share the panel's width, under the grid they add up.
    for (int c = firstColumn; c < grid->columnCount(); ++c)
        grid->setColumnStretch(c, 1);
}

void EntryGridDialog::reload()
{
    // Entries of an archive are only shown, so the three buttons that change them go. Their
    // visibility is set at every load because an empty result hides two of them further down.
    const bool live = !m_ctx.selection.isArchive();
    m_add->setVisible(live && m_windows.entryForm);
    m_edit->setVisible(live && m_windows.entryForm);
    m_delete->setVisible(live && m_windows.deletion);
    // Each reload disarms the mode, so a second change or deletion needs its button pressed again.
    setMode(Mode::None);

    PointerGuard pointer;
    DbError error;
    const bool loaded =
        m_model->load(m_databaseName, EntryGridSource(m_layout.kind, m_ctx.gridFilter), &error);
    if (loaded && m_model->queryRowCount() > 0) {
        fitNumberColumns();
        showTotals(true);
        return;
    }
    // Reached on a failed load as well as on an empty one, so that no earlier rows or totals stay
    // in view. Adding remains possible; editing and deleting have no row to act on.
    m_model->clear();
    showTotals(false);
    m_edit->hide();
    m_delete->hide();
    // Released before the message, which waits for the user.
    pointer.release();
    // A file that cannot be read is not an empty selection: its reason follows.
    QString message = kNothingSelected;
    if (!loaded)
        message +=
            QStringLiteral("\n\n") + m_databaseName + QStringLiteral(" : ") + DbErrorReason(error);
    MessageService::information(this, message);
}

// The widths of the layout suit amounts of a few thousands; a larger one
// widens its column rather than showing cut. The widest text of a column of
// numbers is that of its largest or of its smallest value.
void EntryGridDialog::fitNumberColumns()
{
    // The item's text margins on both sides and the grid line; the advance
    // measured to the fraction, as the painting elides.
    const int margins = 2 * (m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) + 1;
    // Fractional metrics: whole-pixel widths could come out slightly short and cut the text.
    const QFontMetricsF metrics(m_view->font());
    for (int c = 0; c < m_layout.columns.size(); ++c) {
        const GridColumn& column = m_layout.columns[c];
        if (m_view->isColumnHidden(c) || !(column.alignment & Qt::AlignRight))
            continue;
        // These are row numbers, negative when the column has no values to compare. Both ends are
        // measured because the sign counts: "-950.00" is wider than "120.00" although it is the
        // smaller value.
        const auto [lowest, highest] = m_model->extremeRows(c);
        if (lowest < 0)
            continue;
        const qreal widest = std::max(metrics.horizontalAdvance(m_model->cellText(lowest, c)),
                                      metrics.horizontalAdvance(m_model->cellText(highest, c)));
        // Rounded up, never down: a text of 63.2 pixels with margins of 7 (a style margin of 2 on
        // each side) asks for 71.
        m_fit->setPreferred(c, margins + int(std::ceil(widest)));
    }
    // Once, after all the columns have their new widths.
    m_fit->refit();
}

void EntryGridDialog::showTotals(bool loaded)
{
    // Without loaded rows the labels are blank instead of showing zeros, and the model is not
    // asked. `value(i)` gives 0 past the end of the list, so a missing value cannot break the
    // loop.
    const QList<double> values = loaded ? GridTotalValues(m_layout, *m_model) : QList<double>();
    for (int i = 0; i < m_totals.size(); ++i)
        m_totals[i]->setText(loaded ? GridTotalText(values.value(i)) : QString());
}

void EntryGridDialog::setMode(Mode mode)
{
    m_mode = mode;
    switch (mode) {
    case Mode::None:
        m_status->clear();
        break;
    case Mode::Edit:
        m_status->setText(QStringLiteral("Mode édition"));
        break;
    case Mode::Delete:
        m_status->setText(QStringLiteral("Mode suppression"));
        break;
    }
}

void EntryGridDialog::toggle(Mode mode)
{
    // Pressing the button of the current mode turns it off; pressing the other one switches
    // directly, from deletion to edition for instance.
    setMode(m_mode == mode ? Mode::None : mode);
}

bool EntryGridDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The key is consumed even when `pick` does nothing, as with no mode set, so that it
            // cannot reach a button.
            pick(m_view->currentIndex());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void EntryGridDialog::pick(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // A negative key means that the row stands for no entry that could be opened or deleted.
    const qint64 key = m_model->keyAt(index.row());
    if (key < 0)
        return;
    if (m_mode == Mode::Edit)
        changeEntry(key);
    else if (m_mode == Mode::Delete)
        deleteEntry(index.row(), key);
}

void EntryGridDialog::openEntryForm()
{
    // The key is cleared as soon as the form returns, so that it does not linger in the shared
    // context for the next one. The grid is read again whether or not anything was saved.
    m_windows.entryForm(this, m_ctx);
    m_ctx.editedEntryKey.reset();
    reload();
}

void EntryGridDialog::addEntry()
{
    // An unset key is what tells adding from changing, so a value left by other code is cleared
    // first.
    m_ctx.editedEntryKey.reset();
    openEntryForm();
}

void EntryGridDialog::changeEntry(qint64 key)
{
    m_ctx.editedEntryKey = key;
    openEntryForm();
}

void EntryGridDialog::deleteEntry(int row, qint64 key)
{
    // Named, so that the user sees which entry goes before it has gone.
    const QString question =
        QString::fromUtf8("Confirmez-vous la suppression de l'écriture « %1 » ?")
            .arg(EntryDescription(m_layout, *m_model, row));
    // With any answer but Ok nothing is touched and the mode stays on, ready for another row.
    if (MessageService::show(this, question, MessageService::Icon::Critical,
                             QMessageBox::Ok | QMessageBox::Cancel,
                             QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    SaveOutcome outcome;
    {
        // The inner block ends the guard and the use of the database before the outcome is shown.
        // `deletion` can be called without a test, since this mode is set by a button visible only
        // when that function exists.
        PointerGuard pointer;
        DbError error;
        const auto db = Database::open(m_databaseName, &error);
        // A database that does not open becomes an outcome too, so both failures are reported by
        // the same call below.
        outcome = db ? m_windows.deletion(*db, EntryTableName(m_layout.kind), key)
                     : SaveOutcome::fromEngineError(error);
    }
    // After any other failure the grid is not reloaded: its rows and the deletion mode stay, and
    // the user can try again.
    ShowSaveOutcome(this, outcome);
    // Gone meanwhile or deleted: either way the grid shows the file as it now is.
    if (outcome.ok() || outcome.kind == SaveOutcome::Kind::NotFound)
        reload();
}

} // namespace pv
