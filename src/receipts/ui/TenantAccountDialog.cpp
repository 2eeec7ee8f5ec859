/*
 * Shows the account lines of one tenant or of a whole residence with their sums, and lets the user
 * type lines, match them with each other, undo a matching, export and print. The lists and check
 * boxes are gathered by selection(), and refresh() turns them into a load of the model, then
 * brings columns, totals and buttons into line with it; matching and undoing end in refresh() as
 * well. The account on display is held apart in m_viewLotLine and m_viewTenantLine, because the
 * lists may already show another one when a typed row is written. Database work needs
 * openDatabase() to have succeeded, and a new matching also needs the highest number already
 * given.
 */
#include "receipts/ui/TenantAccountDialog.h"

#include "base/AppContext.h"
#include "base/ui/MessageService.h"
#include "base/ui/PointerGuard.h"
#include "base/ui/WindowFit.h"
#include "browse/ui/EditableGridView.h"
#include "browse/ui/ExportButton.h"
#include "browse/ui/GridColumnFit.h"
#include "browse/ui/ReportOutput.h"
#include "receipts/RentCycleReports.h"
#include "receipts/RentHistory.h"
#include "receipts/ui/AccountWindowParts.h"
#include "receipts/ui/ReceiptWindows.h"
#include "store/EntryDatabases.h"
#include "store/ManagementDatabase.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace pv {

namespace {

// A box that only displays: it is read-only and takes no focus, so the Tab key passes it by.
QLineEdit* sumBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setAlignment(Qt::AlignRight);
    // The style hint lets Qt fall back on another fixed-width font where the named family is not
    // installed, so the digits of the amounts still line up.
    QFont fixed = box->font();
    fixed.setFamily(QStringLiteral("DejaVu Sans Mono"));
    fixed.setStyleHint(QFont::Monospace);
    box->setFont(fixed);
    // Measured after the font is set, since the width of 13 digits depends on it.
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QString(13, u'0')));
    return box;
}

// The box moves from its first parent into the frame, so that hiding or showing the frame does the
// same to the box; hideView() and refresh() handle only the frames.
QGroupBox* totalFrame(QWidget* parent, const QString& title, QLineEdit* box)
{
    auto* frame = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(6, 2, 6, 4); // the rows of the grid need the height more
    box->setParent(frame);
    layout->addWidget(box);
    return frame;
}

} // namespace

TenantAccountDialog::TenantAccountDialog(AppContext& ctx, QWidget* parent)
    : TenantGridDialog(ctx, parent)
{
    setObjectName(QStringLiteral("Soldes"));
    setWindowTitle(QStringLiteral("Visualisation des comptes locataires"));

    m_residence = new QCheckBox(QString::fromUtf8("&Résidence complète"), m_selection);
    m_residence->setObjectName(QStringLiteral("Check1"));
    selectionLayout()->addWidget(m_residence, 0, 2);
    m_allLines = new QCheckBox(
        QString::fromUtf8("&Affichage de toutes les écritures (lettrées et non lettrées)"), this);
    m_allLines->setObjectName(QStringLiteral("Check2"));

    // The columns are given m_paymentDates once, here; readPaymentDates() empties and refills that
    // same object rather than putting another in its place.
    m_model = new EditableGridModel(AccountGridColumns(m_paymentDates), AccountGridTotals(), this);
    const auto asStored = [](const QVariant& stored) { return stored.toString(); };
    m_model->setEdits({GridEdit{kAccountYearColumn, nullptr, asStored},
                       GridEdit{kAccountMonthColumn, nullptr, asStored},
                       GridEdit{kAccountLabelColumn, nullptr, asStored},
                       AmountEdit(kAccountDueColumn), AmountEdit(kAccountReceivedColumn)});
    m_model->setWriter([this](const EditedRow& row) {
        // The account the grid shows, not what the lists show now: a row
        // typed is written when the user has already chosen another account.
        const ManualLineTexts texts{row.text(kAccountYearColumn), row.text(kAccountMonthColumn),
                                    row.text(kAccountLabelColumn), row.text(kAccountDueColumn),
                                    row.text(kAccountReceivedColumn)};
        return ToGridWrite(SaveManualLine(*m_db, row.key(), m_viewLotLine, m_viewTenantLine,
                                          JournalLot::fromLotLine(m_viewLotLine), texts,
                                          m_ctx.clock.now()),
                           QString::fromUtf8("L'écriture n'a pas pu être enregistrée"));
    });
    // A line is deleted by its key alone, so the account on display does not matter here as it
    // does for the writer.
    m_model->setDeleter([this](qint64 key) {
        return ToGridWrite(DeleteAccountLine(*m_db, key),
                           QString::fromUtf8("L'écriture n'a pas pu être supprimée"));
    });

    m_detail = new QGroupBox(QString::fromUtf8("Détail des écritures"), this);
    m_grid = new EditableGridView(m_detail);
    m_grid->setObjectName(QStringLiteral("dbgrid1"));
    m_grid->setGridModel(m_model);
    // The columns share the grid's width; the label and the tenant's name
    // give up theirs first, never below their heading.
    const int widths[] = {600, 700, 500, 4600, 1500, 1600, 800, 0, 0, 3000, 1300};
    auto* fit = new GridColumnFit(m_grid);
    // Columns are told apart by number: whatever is numbered from kAccountDateColumn on is hidden,
    // so a new column meant to be seen has to come before it.
    for (int column = 0; column < kAccountColumnCount; ++column) {
        // The kinds, the date written and the copied address and owner stay hidden.
        m_grid->setColumnHidden(column, column == kAccountType1Column ||
                                            column == kAccountType2Column ||
                                            column >= kAccountDateColumn);
        // The widths are wishes in twips, by column number. A column with a width of 0, or
        // numbered past the end of the list, is not handed to the fit.
        if (column >= int(std::size(widths)) || widths[column] == 0)
            continue;
        const int heading = fit->headingWidth(column);
        // The heading is the floor: 600 twips are 40 pixels at 96 dpi, so a heading of 55 pixels
        // raises the wish to 55.
        const int wish = std::max(heading, TwipsToPixels(widths[column], m_grid->logicalDpiX()));
        const bool text = column == kAccountLabelColumn || column == kAccountTenantColumn;
        fit->setColumn(column, {wish, heading, text});
    }
    // Has to be set before showColumns() first runs, further down.
    m_fit = fit;
    // A few rows at least; the window gives the grid what it can.
    m_grid->setMinimumHeight(m_grid->horizontalHeader()->sizeHint().height() +
                             4 * m_grid->verticalHeader()->defaultSectionSize() +
                             2 * m_grid->frameWidth());
    auto* detail = new QVBoxLayout(m_detail);
    detail->addWidget(m_grid);

    m_due = sumBox(this, "ttla");
    m_received = sumBox(this, "ttlp");
    m_balance = sumBox(this, "ttlsolde");
    m_balance->setAutoFillBackground(true);
    m_dueFrame = totalFrame(this, QString::fromUtf8("Prévisionnel"), m_due);
    m_receivedFrame = totalFrame(this, QString::fromUtf8("Réel"), m_received);
    m_balanceFrame = totalFrame(this, QStringLiteral("Solde"), m_balance);

    m_matching = new QGroupBox(QString::fromUtf8("Eléments du lettrage"), this);
    m_matching->setObjectName(QStringLiteral("Frame3"));
    m_selectedDue = sumBox(m_matching, "Text1");
    m_selectedReceived = sumBox(m_matching, "Text2");
    auto* matching = new QGridLayout(m_matching);
    matching->addWidget(new QLabel(QString::fromUtf8("Prévisionnel"), m_matching), 0, 0);
    matching->addWidget(m_selectedDue, 0, 1);
    matching->addWidget(new QLabel(QString::fromUtf8("Réel"), m_matching), 1, 0);
    matching->addWidget(m_selectedReceived, 1, 1);

    m_print = new QPushButton(QStringLiteral("&Impression"), this);
    m_print->setObjectName(QStringLiteral("SSCommand1"));
    m_print->setAutoDefault(false);
    m_export = new ExportButton(
        QStringLiteral("E&xporter..."), QStringLiteral("Compte locataire"),
        [this]() -> std::optional<ExportTable> {
            // Commits the row being typed before the lines and sums are taken, so both include it;
            // a row that cannot be written stops the export.
            if (!m_grid->commitPending())
                return std::nullopt;
            ExportTable table = GridExportTable(m_model->stored(), ShownColumns(*m_grid),
                                                QStringLiteral("Compte locataire"));
            // The totals are built from the same two sums and by the same function as in
            // showTotals(), so the export and the boxes agree.
            const QList<double>& sums = m_model->stored().totals();
            table.totals = AccountExportTotals(MakeAccountTotals(sums.value(0), sums.value(1)));
            return table;
        },
        this);
    m_export->setAutoDefault(false);
    // Shown with every line, where the matched ones are.
    m_undoMatching = new QPushButton(QStringLiteral("Annuler le le&ttrage"), this);
    m_undoMatching->setObjectName(QStringLiteral("cmdDelettrer"));
    m_undoMatching->setAutoDefault(false);
    m_undoMatching->setToolTip(QString::fromUtf8(
        "Rend non lettrées toutes les écritures du lettrage de la ligne sélectionnée"));
    m_close = new QPushButton(QStringLiteral("&Fermer"), this);
    m_close->setObjectName(QStringLiteral("Command1"));
    m_close->setDefault(true);

    auto* note1 = new QLabel(QString::fromUtf8("Le lettrage des écritures vous permet de ne plus "
                                               "visualiser certaines écritures."));
    note1->setObjectName(QStringLiteral("Label6"));
    auto* note2 = new QLabel(QString::fromUtf8(
        "Pour effectuer un lettrage, veuillez cliquer et ctrl-cliquer sur le sélecteur des "
        "écritures concernées."));
    note2->setObjectName(QStringLiteral("Label7"));

    auto* top = new QHBoxLayout;
    top->addWidget(m_selection, 1);
    auto* totals = new QHBoxLayout;
    totals->addWidget(m_dueFrame);
    totals->addWidget(m_receivedFrame);
    totals->addWidget(m_balanceFrame);
    totals->addStretch();
    totals->addWidget(m_matching);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(NotePanel(this, {note1, note2}), 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_print);
    buttons->addWidget(m_export);
    buttons->addWidget(m_undoMatching);
    buttons->addWidget(m_close);
    bottom->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_allLines);
    layout->addWidget(m_detail, 1);
    layout->addLayout(totals);
    layout->addLayout(bottom);

    connect(m_code, &QComboBox::currentIndexChanged, this, &TenantAccountDialog::chooseLot);
    connect(m_tenant, &QComboBox::activated, this, &TenantAccountDialog::chooseTenant);
    // Connected to clicked and not to toggled: only the user's action reloads the account, not a
    // box ticked by code.
    connect(m_residence, &QCheckBox::clicked, this, &TenantAccountDialog::residenceClicked);
    connect(m_allLines, &QCheckBox::clicked, this, &TenantAccountDialog::allLinesClicked);
    // Rows written change the sums without a reload, so the totals are shown again from the model.
    connect(m_grid, &EditableGridView::rowsWritten, this, &TenantAccountDialog::showTotals);
    connect(m_grid, &EditableGridView::rowSelectionChanged, this,
            &TenantAccountDialog::selectionChanged);
    connect(m_print, &QPushButton::clicked, this, &TenantAccountDialog::print);
    connect(m_undoMatching, &QPushButton::clicked, this, &TenantAccountDialog::undoMatching);
    connect(m_close, &QPushButton::clicked, this, &TenantAccountDialog::accept);

    // Top to bottom, left to right: the residence box stands beside the lot.
    setTabOrder(m_code, m_residence);
    setTabOrder(m_residence, m_tenant);
    setTabOrder(m_tenant, m_allLines);
    setTabOrder(m_allLines, m_grid);
    setTabOrder(m_grid, m_print);
    setTabOrder(m_print, m_export);
    setTabOrder(m_export, m_undoMatching);
    setTabOrder(m_undoMatching, m_close);

    // These two use the model, the buttons, the frames and m_fit, so they wait until all of them
    // exist.
    hideView();
    showColumns();
    // readHighestMatch() dereferences m_db and may run only once the database is open. If it fails
    // here, offerMatching() tries again.
    if (openDatabase())
        readHighestMatch();
    applyExplorerTenant();
    // A page of rows when the screen has room for it (WindowFit keeps it inside).
    layout->activate();
    // Ten row heights are added to the size hint: with rows of 30 pixels, the window opens 300
    // pixels taller.
    resize(sizeHint().width(),
           sizeHint().height() + 10 * m_grid->verticalHeader()->defaultSectionSize());
    RememberSize(this);
}

TenantAccountDialog::~TenantAccountDialog() = default;

AccountSelection TenantAccountDialog::selection() const
{
    AccountSelection s;
    // Despite its name, lotCode receives the whole line of the lot list; refresh() keeps it as
    // m_viewLotLine, from which the writer builds its JournalLot.
    s.lotCode = m_code->currentText();
    s.wholeResidence = m_residence->isChecked();
    s.tenantLine = m_tenant->currentText();
    s.includeMatched = m_allLines->isChecked();
    return s;
}

bool TenantAccountDialog::lotChosen() const
{
    return m_code->currentIndex() >= 0;
}

// Tells print() whether the account of one tenant can be printed directly. A whole residence, a
// blank choice or a line beginning with "****" does not count as a single tenant.
bool TenantAccountDialog::singleTenantChosen() const
{
    const QString line = m_tenant->currentText();
    return lotChosen() && !m_residence->isChecked() && !line.trimmed().isEmpty() &&
           !line.startsWith(QLatin1String("****"));
}

// Takes away what belongs to a loaded account but leaves the user's choices alone. The detail
// frame must be hidden before showUndoMatching() is called, as that method tests its visibility.
void TenantAccountDialog::hideView()
{
    for (QWidget* w : {static_cast<QWidget*>(m_detail), static_cast<QWidget*>(m_dueFrame),
                       static_cast<QWidget*>(m_receivedFrame),
                       static_cast<QWidget*>(m_balanceFrame), static_cast<QWidget*>(m_matching)})
        w->hide();
    m_model->clear();
    m_export->setEnabled(false);
    showUndoMatching();
}

void TenantAccountDialog::showColumns()
{
    // Lot and tenant are the same on each line of a single account, so their columns appear only
    // for a residence; the matching number appears only when matched lines are included.
    const bool residence = m_residence->isChecked();
    m_grid->setColumnHidden(kAccountCodeColumn, !residence);
    m_grid->setColumnHidden(kAccountTenantColumn, !residence);
    m_grid->setColumnHidden(kAccountMatchColumn, !m_allLines->isChecked());
    // The columns are hidden or shown first, so that the least width and the refit are worked out
    // for those that remain.
    m_grid->setMinimumWidth(m_fit->leastViewWidth());
    m_fit->refit();
}

void TenantAccountDialog::chooseLot()
{
    // The lot list has already changed at this point, but the writer uses m_viewLotLine, so the
    // pending row still goes to the account on display.
    m_grid->commitPending();
    hideView();
    {
        // Keeps the list silent while it is refilled; the inner block ends the silence before
        // refresh() runs.
        const QSignalBlocker block(m_tenant);
        m_tenant->clear();
        if (lotChosen())
            m_tenant->addItems(AccountTenantChoices(m_tenancies, m_code->currentText().left(4)));
        m_tenant->setCurrentIndex(-1);
    }
    // A residence needs no tenant, so its lines can be loaded at once; otherwise the view stays
    // hidden until a tenant is chosen.
    if (m_residence->isChecked())
        refresh();
}

void TenantAccountDialog::chooseTenant()
{
    // A blank line names no account; the view stays as it is.
    if (m_tenant->currentText().trimmed().isEmpty())
        return;
    refresh();
}

void TenantAccountDialog::residenceClicked()
{
    const bool residence = m_residence->isChecked();
    m_tenant->setVisible(!residence);
    m_tenantLabel->setVisible(!residence);
    showColumns();
    if (!lotChosen())
        return;
    // The tenant list keeps its choice while it is hidden, so unticking the box brings that
    // tenant's account back. Without a choice there is nothing to show, and the residence's lines
    // must not stay on screen.
    if (residence || !m_tenant->currentText().trimmed().isEmpty())
        refresh();
    else
        hideView();
}

void TenantAccountDialog::allLinesClicked()
{
    // Called here as well as in refresh(), which does not run while no lot or no tenant is chosen.
    showColumns();
    if (lotChosen() && (m_residence->isChecked() || !m_tenant->currentText().trimmed().isEmpty()))
        refresh();
}

void TenantAccountDialog::refresh()
{
    // Must precede the change of m_viewLotLine and m_viewTenantLine below: the writer reads them,
    // and a row typed for the former account would be saved under the new one.
    m_grid->commitPending();
    PointerGuard pointer;
    if (!openDatabase())
        return;
    const AccountSelection s = selection();
    m_viewLotLine = s.lotCode;
    m_viewTenantLine = s.tenantLine;
    // The same test governs typing and matching, so the matching frame is shown just when lines
    // can be edited. It is set before the load; hideView() hides the frame again if the load
    // fails.
    m_model->setEditable(s.isEditable());
    m_matching->setVisible(s.isEditable());
    // These sums belonged to rows selected in the former view.
    m_selectedDue->clear();
    m_selectedReceived->clear();
    DbError error;
    // Read before the lines, so that the dates are there when the grid shows the rows.
    readPaymentDates(s);
    if (!m_model->load(*m_db, AccountViewSource(s), &error)) {
        pointer.release();
        hideView();
        MessageService::critical(
            this, QString::fromUtf8("Les écritures n'ont pas pu être lues\u00a0: ") + error.text);
        return;
    }
    showColumns();
    showTotals();
    for (QWidget* w :
         {static_cast<QWidget*>(m_detail), static_cast<QWidget*>(m_dueFrame),
          static_cast<QWidget*>(m_receivedFrame), static_cast<QWidget*>(m_balanceFrame)})
        w->show();
    m_export->setEnabled(true);
    // Comes after the detail frame is shown, as the button depends on that frame being visible.
    showUndoMatching();
}

// The payment dates of GESTION.MDB beside the lines of RECETTES.MDB: without
// a usable GESTION.MDB (the start-up check has said why) the lines show none.
void TenantAccountDialog::readPaymentDates(const AccountSelection& s)
{
    // Emptied before anything can fail, so that dates of the account shown before never stand
    // beside the new lines.
    m_paymentDates->clear();
    DbError error;
    const std::unique_ptr<Database> management = OpenManagementDatabase(&error);
    // A failed read is reported but does not stop refresh(): the lines are still loaded.
    if (management && !ReadAccountPaymentDates(*management, s, m_paymentDates.get(), &error))
        MessageService::critical(
            this, QString::fromUtf8("Les dates de paiement n'ont pas pu être lues dans %1\u00a0: ")
                          .arg(kManagementFile) +
                      DbErrorReason(error));
}

void TenantAccountDialog::showTotals()
{
    // The first sum is the amount due, the second the amount received. value() gives 0 for an
    // index the list does not have, so a model without totals is shown as zero and not read out of
    // bounds.
    const QList<double>& sums = m_model->stored().totals();
    const AccountTotals t = MakeAccountTotals(sums.value(0), sums.value(1));
    m_due->setText(t.dueText);
    m_received->setText(t.receivedText);
    m_balance->setText(t.balanceText);
    // The balance is red when negative and green otherwise. The palette is copied, changed in this
    // one colour and set back, which leaves its other colours as they were.
    QPalette palette = m_balance->palette();
    palette.setColor(QPalette::Base,
                     t.negative ? QColor(0xff, 0x60, 0x60) : QColor(0x60, 0xd0, 0x60));
    m_balance->setPalette(palette);
    // The sign is also kept as a property, readable without comparing colours.
    m_balance->setProperty("negative", t.negative);
}

// The button stands with the matched lines; it acts on one matching at a time.
void TenantAccountDialog::showUndoMatching()
{
    m_undoMatching->setVisible(m_allLines->isChecked() && m_detail->isVisible());
    const GridModel& stored = m_model->stored();
    const QList<int> rows = m_grid->selectedRows();
    // Ends as the one matching number shared by all selected rows, or 0. Rows numbered 7 and 7
    // give 7 and enable the button; 7 and 8, or 7 and an unmatched row, give 0, as does an empty
    // selection.
    int number = 0;
    for (int row : rows) {
        // A selected row past the stored ones counts as unmatched: with 5 stored rows, row 5 gives
        // 0.
        const int n =
            row < stored.rowCount() ? stored.value(row, QStringLiteral("pointage")).toInt() : 0;
        if (n == 0 || (number != 0 && n != number)) {
            number = 0;
            break;
        }
        number = n;
    }
    m_undoMatching->setEnabled(number != 0);
}

void TenantAccountDialog::undoMatching()
{
    const QList<int> rows = m_grid->selectedRows();
    // A pending row is written first, because refresh() reloads the grid afterwards; if it cannot
    // be written, the matching is left alone.
    if (rows.isEmpty() || !m_grid->commitPending())
        return;
    DbError error;
    // The stored lines decide which lines the matching holds now.
    const MatchingGroup group =
        MatchingOfLine(*m_db, m_model->stored().keyAt(rows.first()), &error);
    if (error.isSet()) {
        MessageService::critical(
            this, QString::fromUtf8("Les écritures n'ont pas pu être lues\u00a0: ") + error.text);
        return;
    }
    // The grid may be behind the database: if the line is no longer matched, nothing is undone and
    // the reload shows its present state.
    if (group.number == 0) {
        MessageService::information(this, QString::fromUtf8("Cette écriture n'est plus lettrée"));
        refresh();
        return;
    }
    // No is the default answer, so pressing Enter changes nothing. The group described in the
    // question is the one then passed on to be undone.
    if (!MessageService::confirm(this, UndoMatchingQuestion(group), QMessageBox::No))
        return;
    const MatchingResult result = UndoMatching(*m_db, group);
    if (result.ok)
        MessageService::information(this, result.message);
    else
        MessageService::critical(this, result.message);
    // Reloads after a failure too, so that the grid shows what is stored and not what was asked
    // for.
    refresh();
}

void TenantAccountDialog::selectionChanged()
{
    // Done before the early return, since the undo button also serves views that cannot be edited.
    showUndoMatching();
    if (!m_matching->isVisible() && !m_model->isEditable())
        return;
    QList<LineAmounts> amounts;
    const GridModel& stored = m_model->stored();
    const QList<int> rows = m_grid->selectedRows();
    if (rows.isEmpty()) {
        m_selectedDue->clear();
        m_selectedReceived->clear();
        return;
    }
    for (int row : rows)
        amounts.append({stored.value(row, QStringLiteral("appel")).toDouble(),
                        stored.value(row, QStringLiteral("encaissement")).toDouble()});
    const SelectionSums sums = SumSelection(amounts);
    m_selectedDue->setText(sums.dueText);
    m_selectedReceived->setText(sums.receivedText);
    // The flag allows one queued offer at a time: however many selection changes come before the
    // event loop gets to it, the question is put once.
    if (sums.proposesMatching && !m_offerQueued) {
        // Asked once the click is over, not while the row selector is held down.
        m_offerQueued = true;
        QMetaObject::invokeMethod(this, &TenantAccountDialog::offerMatching, Qt::QueuedConnection);
    }
}

void TenantAccountDialog::offerMatching()
{
    m_offerQueued = false;
    // While a mouse button is still down the call queues itself again, and the flag goes back to
    // true so that selectionChanged() does not add a second one.
    if (QApplication::mouseButtons() != Qt::NoButton) {
        m_offerQueued = true;
        QMetaObject::invokeMethod(this, &TenantAccountDialog::offerMatching, Qt::QueuedConnection);
        return;
    }
    // Time has passed since the call was queued: the view may have been reloaded or the selection
    // changed. So the test for editing and the sums are made afresh, from the rows selected now.
    if (!m_model->isEditable())
        return;
    QList<qint64> keys;
    QList<LineAmounts> amounts;
    const GridModel& stored = m_model->stored();
    for (int row : m_grid->selectedRows()) {
        keys.append(stored.keyAt(row));
        amounts.append({stored.value(row, QStringLiteral("appel")).toDouble(),
                        stored.value(row, QStringLiteral("encaissement")).toDouble()});
    }
    if (!SumSelection(amounts).proposesMatching)
        return;
    if (!MessageService::confirm(this, kMatchingQuestion, QMessageBox::Yes))
        return;
    // Makes sure m_highestMatch has a value before it is dereferenced below; on failure the user
    // has already been told why.
    if (!readHighestMatch())
        return;
    const MatchingResult result = RunMatching(*m_db, keys, *m_highestMatch);
    if (result.ok)
        MessageService::information(this, result.message);
    else
        MessageService::critical(this, result.message);
    refresh();
}

// The numbers already given, whatever PV.INI remembers of them.
bool TenantAccountDialog::readHighestMatch()
{
    // A number once read is kept and later calls leave the database alone; a failed read leaves it
    // unset, so the next call tries again. Testing for a value and not for zero lets a highest
    // number of 0 count as read.
    if (m_highestMatch)
        return true;
    DbError error;
    const int highest = HighestMatchingNumber(*m_db, &error);
    if (error.isSet()) {
        MessageService::critical(
            this, QString::fromUtf8("Les numéros de lettrage n'ont pas pu être lus\u00a0: ") +
                      error.text);
        return false;
    }
    m_highestMatch = highest;
    return true;
}

void TenantAccountDialog::print()
{
    // The statement must include the row being typed, so it is written first; if that fails,
    // nothing is printed.
    if (!m_grid->commitPending())
        return;
    // Without a single tenant there is no one statement to print, so the window for printing
    // tenant accounts opens instead.
    if (!singleTenantChosen()) {
        OpenTenantAccountsPrinting(this, m_ctx);
        return;
    }
    PointerGuard pointer;
    const ReportResult printed =
        RunReport(AccountStatementRequest(m_code->currentText().left(4),
                                          ChoiceLineTenant(m_tenant->currentText())),
                  this);
    // Ends the guard before a possible error message, as in refresh().
    pointer.release();
    if (!printed.ok)
        MessageService::critical(this, printed.error);
}

} // namespace pv
