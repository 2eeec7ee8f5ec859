/*
 * Takes a bank statement from the choice of a file to saved receipts and expenses, and lists the
 * learned texts on a second page. The file, type and account lead to read(), which builds a new
 * session, hands it to the model and refills the fields through showSession. An edit of the chosen
 * line changes the session through editSession() and then goes through lineEdited, which tells the
 * model and shows the line again. validate() prepares the ticked lines, asks, saves them, prints
 * if wanted and reads the file anew. m_loading is set while code fills the fields, so that their
 * handlers do not take this for the user's edits.
 */
#include "bank/ui/BankImportWindow.h"

#include "bank/StatementModel.h"
#include "bank/ui/CsvMappingDialog.h"
#include "base/AppContext.h"
#include "base/Routines.h"
#include "base/Settings.h"
#include "base/ui/FormParts.h"
#include "base/ui/MessageService.h"
#include "base/ui/PointerGuard.h"
#include "base/ui/TableCells.h"
#include "browse/PrintForms.h"
#include "browse/ui/ReportOutput.h"
#include "receipts/QuittanceReport.h"
#include "receipts/ui/ReceiptDocumentPrint.h"
#include "store/EntryDatabases.h"
#include "store/ManagementDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pv {

namespace {

// In the order of BankFormat.
const char* const kFormats[] = {"OFX ou QFX", "QIF", "CSV"};

QString dayText(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// Consecutive keys as ranges, so that one run prints each range.
QList<QPair<qint64, qint64>> ranges(QList<qint64> keys)
{
    // Sorting comes first, because only a key one above the end of the last range extends it: 7,
    // 3, 5, 4 gives 3 to 5 and 7 to 7. The keys are expected to be distinct, since a repeated one
    // would open a range of its own.
    std::sort(keys.begin(), keys.end());
    QList<QPair<qint64, qint64>> out;
    for (const qint64 k : keys) {
        if (!out.isEmpty() && out.last().second + 1 == k)
            out.last().second = k;
        else
            out.append({k, k});
    }
    return out;
}

// Columns of m_rules. The kRuleKind cell also carries the key of the rule in Qt::UserRole and, for
// a provider rule, true in Qt::UserRole + 1; forgetRule reads both back.
enum RuleColumn { kRuleKind, kRuleText, kRuleFor };

} // namespace

// Builds the header, the two pages and the buttons, then fills them. makeStatementPage has to run
// before showSession, which uses the model, the filter and the view made there, and makeRulesPage
// before loadRules, which fills its table.
BankImportWindow::BankImportWindow(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("importbanque"));
    setWindowTitle(QStringLiteral("Import d'un relevé bancaire"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    // The file dialog sits behind a function object, so chooseFile needs only a path from it. An
    // empty path means that the dialog was cancelled.
    m_choose = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(
            parent, QStringLiteral("Relevé bancaire à importer"), QString(),
            QStringLiteral("Relevés bancaires (*.ofx *.qfx *.qif *.csv *.OFX *.QFX *.QIF *.CSV);;"
                           "Tous les fichiers (*)"));
    };

    m_file = new QLabel(QStringLiteral("(aucun)"), this);
    m_file->setObjectName(QStringLiteral("Fichier"));
    m_file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* open = new QPushButton(QStringLiteral("&Ouvrir un relevé..."), this);
    open->setObjectName(QStringLiteral("Ouvrir"));
    m_format = new QComboBox(this);
    m_format->setObjectName(QStringLiteral("Format"));
    // The index of an item is cast to BankFormat and back, so the position in this list is the
    // value.
    for (const char* f : kFormats)
        m_format->addItem(QString::fromUtf8(f));
    m_account = new QComboBox(this);
    m_account->setObjectName(QStringLiteral("Compte"));
    m_account->setEditable(true);
    // An account typed by hand is read from the edit text; it does not join the list.
    m_account->setInsertPolicy(QComboBox::NoInsert);
    m_account->setMinimumContentsLength(20);
    m_account->lineEdit()->setMaxLength(60);
    m_csvButton = new QPushButton(QStringLiteral("Forma&t CSV..."), this);
    m_csvButton->setObjectName(QStringLiteral("FormatCSV"));
    m_period = new QLabel(this);
    m_period->setObjectName(QStringLiteral("Periode"));

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Fichier :"), this), 0, 0);
    top->addWidget(m_file, 0, 1, 1, 4);
    top->addWidget(open, 0, 5);
    top->addWidget(BuddyLabel(QStringLiteral("T&ype :"), m_format), 1, 0);
    top->addWidget(m_format, 1, 1);
    top->addWidget(BuddyLabel(QStringLiteral("&Compte :"), m_account), 1, 2);
    top->addWidget(m_account, 1, 3);
    top->addWidget(m_csvButton, 1, 5);
    top->addWidget(m_period, 2, 0, 1, 6);
    top->setColumnStretch(4, 1);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("Onglets"));
    m_tabs->addTab(makeStatementPage(), QStringLiteral("&Relevé"));
    m_tabs->addTab(makeRulesPage(), QStringLiteral("Règles a&pprises"));

    m_print = new QCheckBox(QStringLiteral("Imprimer les &quittances et reçus"), this);
    m_print->setObjectName(QStringLiteral("Quittances"));
    m_print->setChecked(ctx.settings.quitAuto);
    auto* validateButton = new QPushButton(QStringLiteral("&Valider"), this);
    validateButton->setObjectName(QStringLiteral("Valider"));
    validateButton->setDefault(true);
    validateButton->setToolTip(
        QStringLiteral("Enregistre les lignes cochées : recettes et dépenses, toutes ou aucune"));
    auto* close = new QPushButton(QStringLiteral("&Fermer"), this);
    close->setObjectName(QStringLiteral("Fermer"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_print);
    bottom->addStretch();
    bottom->addWidget(validateButton);
    bottom->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(bottom);
    resize(1000, 650);

    // Fields before their buttons, top to bottom.
    setTabOrder(open, m_format);
    setTabOrder(m_format, m_account);
    setTabOrder(m_account, m_csvButton);
    setTabOrder(m_csvButton, m_tabs);

    connect(open, &QPushButton::clicked, this, &BankImportWindow::chooseFile);
    // activated comes from the user alone, not from setCurrentIndex, so openFile can set the type
    // without causing a second reading. When the CSV mapping is cancelled, the session on screen
    // stays.
    connect(m_format, &QComboBox::activated, this, [this] {
        if (m_format->currentIndex() == int(BankFormat::Csv) && !chooseCsvMapping())
            return;
        read();
    });
    // editingFinished also comes when the field merely loses the focus. The comparison with the
    // session's account avoids a needless reading, which would replace the session and the choices
    // made in it.
    connect(m_account->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // The account makes the identities of a file that does not name it.
        if (!m_loading && m_format->currentIndex() != int(BankFormat::Ofx) &&
            m_account->currentText().trimmed() != m_model->session().account)
            read();
    });
    connect(m_csvButton, &QPushButton::clicked, this, [this] {
        if (chooseCsvMapping()) {
            // Setting the type from code does not emit activated, hence the explicit read() after
            // it.
            m_format->setCurrentIndex(int(BankFormat::Csv));
            read();
        }
    });
    connect(validateButton, &QPushButton::clicked, this, &BankImportWindow::validate);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    DbError e;
    // The known accounts are only a convenience: if the database cannot be opened or read, the
    // list stays empty and the window works with a typed name.
    if (auto management = OpenManagementDatabase(&e)) {
        QStringList accounts;
        if (ReadImportAccounts(*management, &accounts, &e))
            m_account->addItems(accounts);
    }
    m_account->setEditText(m_account->count() ? m_account->itemText(0) : QString());
    loadRules();
    // Run on the empty session, this shows the hint to open a statement and disables the fields of
    // the chosen line.
    showSession();
}

BankImportWindow::~BankImportWindow() = default;

QWidget* BankImportWindow::makeStatementPage()
{
    auto* page = new QWidget(this);
    m_show = new QComboBox(page);
    m_show->setObjectName(QStringLiteral("Filtre"));
    // In the order of LineFilter.
    m_show->addItems({QStringLiteral("Toutes les lignes"), QStringLiteral("À rapprocher"),
                      QStringLiteral("Rapprochées"), QStringLiteral("Déjà importées")});
    m_model = new StatementModel(this);
    m_filter = new StatementFilter(m_model, this);
    m_view = new QTableView(page);
    m_view->setObjectName(QStringLiteral("Lignes"));
    // The view works on the filter, so its row numbers are not those of the session; currentLine()
    // translates them.
    m_view->setModel(m_filter);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    // This bars cell editors only. A click on a tick box still reaches setData, because the
    // delegate handles it before the triggers count.
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the next field instead of going from cell to cell.
    m_view->setTabKeyNavigation(false);
    m_view->setAlternatingRowColors(true);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    QHeaderView* header = m_view->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(StatementModel::Label, QHeaderView::Stretch);
    for (const int c : {StatementModel::Ticked, StatementModel::Date, StatementModel::Amount,
                        StatementModel::Lot, StatementModel::Month})
        header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    header->resizeSection(StatementModel::Proposed, 170);
    header->resizeSection(StatementModel::State, 190);
    auto* linesLabel = BuddyLabel(QStringLiteral("Li&gnes du relevé :"), m_view, page);

    auto* line = new QGroupBox(QStringLiteral("Ligne choisie"), page);
    m_tenancy = new QComboBox(line);
    m_tenancy->setObjectName(QStringLiteral("Locataire"));
    m_tenancy->setMinimumContentsLength(28);
    m_month = new QDateEdit(line);
    m_month->setObjectName(QStringLiteral("Mois"));
    m_month->setDisplayFormat(QStringLiteral("MM/yyyy"));
    m_month->setDateRange(QDate(1980, 1, 1), QDate(2100, 12, 31));
    m_provider = new QComboBox(line);
    m_provider->setObjectName(QStringLiteral("Prestataire"));
    m_provider->setMinimumContentsLength(24);
    m_lot = new QComboBox(line);
    m_lot->setObjectName(QStringLiteral("Lot"));
    m_lot->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_lot->setMinimumContentsLength(36);
    m_kind = new QLineEdit(line);
    m_kind->setObjectName(QStringLiteral("Nature"));
    m_kind->setMaxLength(60);
    m_deductible = new QCheckBox(QStringLiteral("&Déductible"), line);
    m_deductible->setObjectName(QStringLiteral("Deductible"));
    m_clear = new QPushButton(QStringLiteral("Sa&ns proposition"), line);
    m_clear->setObjectName(QStringLiteral("Effacer"));
    m_clear->setToolTip(QStringLiteral("Retire le locataire ou le prestataire proposé"));
    auto* grid = new QGridLayout(line);
    grid->addWidget(BuddyLabel(QStringLiteral("Locata&ire :"), m_tenancy), 0, 0);
    grid->addWidget(m_tenancy, 0, 1);
    grid->addWidget(BuddyLabel(QStringLiteral("Moi&s :"), m_month), 0, 2);
    grid->addWidget(m_month, 0, 3);
    grid->addWidget(m_clear, 0, 5);
    grid->addWidget(BuddyLabel(QStringLiteral("Prest&ataire :"), m_provider), 1, 0);
    grid->addWidget(m_provider, 1, 1);
    grid->addWidget(BuddyLabel(QStringLiteral("&Lot :"), m_lot), 1, 2);
    grid->addWidget(m_lot, 1, 3, 1, 3);
    grid->addWidget(BuddyLabel(QStringLiteral("Nat&ure :"), m_kind), 2, 0);
    grid->addWidget(m_kind, 2, 1, 1, 3);
    grid->addWidget(m_deductible, 2, 4, 1, 2);
    grid->setColumnStretch(4, 1);

    m_totals = new QLabel(page);
    m_totals->setObjectName(QStringLiteral("Totaux"));
    m_totals->setWordWrap(true);

    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(linesLabel);
    filterRow->addStretch();
    filterRow->addWidget(BuddyLabel(QStringLiteral("Affic&her :"), m_show));
    filterRow->addWidget(m_show);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(filterRow);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_totals);
    layout->addWidget(line);
    setTabOrder(m_show, m_view);
    setTabOrder(m_view, m_tenancy);
    setTabOrder(m_tenancy, m_month);
    setTabOrder(m_month, m_clear);
    setTabOrder(m_clear, m_provider);
    setTabOrder(m_provider, m_lot);
    setTabOrder(m_lot, m_kind);
    setTabOrder(m_kind, m_deductible);

    m_view->installEventFilter(this);
    // The index is cast to LineFilter. currentIndexChanged is used rather than activated because
    // validate() also sets this list from code, and the filter must follow it there.
    connect(m_show, &QComboBox::currentIndexChanged, this,
            [this](int i) { m_filter->setFilter(LineFilter(i)); });
    // The selection model exists only once setModel has been called, and a later setModel would
    // put another in its place, without this connection.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &BankImportWindow::showLine);
    connect(m_model, &StatementModel::ticksChanged, this, &BankImportWindow::showTotals);
    // The fields of the line report through signals meant for the user's actions (activated,
    // editingFinished, clicked), so filling them from code does not normally come back here as an
    // edit. m_loading covers the remaining cases.
    connect(m_tenancy, &QComboBox::activated, this, &BankImportWindow::tenancyChosen);
    connect(m_month, &QDateEdit::editingFinished, this, &BankImportWindow::monthChosen);
    connect(m_provider, &QComboBox::activated, this, &BankImportWindow::providerChosen);
    connect(m_lot, &QComboBox::activated, this, &BankImportWindow::expenseEdited);
    connect(m_kind, &QLineEdit::editingFinished, this, &BankImportWindow::expenseEdited);
    connect(m_deductible, &QCheckBox::clicked, this, &BankImportWindow::expenseEdited);
    connect(m_clear, &QPushButton::clicked, this, &BankImportWindow::clearProposal);
    return page;
}

QWidget* BankImportWindow::makeRulesPage()
{
    auto* page = new QWidget(this);
    // The three columns follow RuleColumn, whose values serve as column numbers in loadRules and
    // forgetRule.
    m_rules = new QTableWidget(0, 3, page);
    m_rules->setObjectName(QStringLiteral("Regles"));
    m_rules->setHorizontalHeaderLabels(
        {QStringLiteral("Appris de"), QStringLiteral("Texte"), QStringLiteral("Pour")});
    m_rules->verticalHeader()->hide();
    m_rules->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_rules->setSelectionMode(QAbstractItemView::SingleSelection);
    m_rules->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_rules->setTabKeyNavigation(false);
    m_rules->setAlternatingRowColors(true);
    m_rules->horizontalHeader()->setSectionResizeMode(kRuleFor, QHeaderView::Stretch);
    m_rules->horizontalHeader()->resizeSection(kRuleText, 260);
    auto* label = BuddyLabel(QStringLiteral("Te&xtes appris des lignes validées :"), m_rules, page);
    auto* help = new QLabel(
        QStringLiteral("Une ligne dont le libellé contient un de ces textes est proposée pour "
                       "le locataire ou le prestataire indiqué. Oublier un texte vaut pour les "
                       "relevés ouverts ensuite."),
        page);
    help->setWordWrap(true);
    m_rulesStatus = new QLabel(page);
    m_rulesStatus->setObjectName(QStringLiteral("EtatRegles"));
    m_forget = new QPushButton(QStringLiteral("Ou&blier ce texte"), page);
    m_forget->setObjectName(QStringLiteral("Oublier"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_rulesStatus, 1);
    buttons->addWidget(m_forget);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(label);
    layout->addWidget(m_rules, 1);
    layout->addWidget(help);
    layout->addLayout(buttons);
    connect(m_forget, &QPushButton::clicked, this, &BankImportWindow::forgetRule);
    return page;
}

// Lets Space tick the current line whichever column the current cell is in; by itself the view
// would toggle only from the cell that holds the box. setData refuses a line that is not
// checkable, so an imported or unmatched line stays as it is.
bool BankImportWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        const qsizetype row = currentLine();
        if (row >= 0) {
            const QModelIndex tick = m_model->index(int(row), StatementModel::Ticked);
            m_model->setData(tick,
                             m_model->session().lines.at(row).ticked ? Qt::Unchecked : Qt::Checked,
                             Qt::CheckStateRole);
        }
        // The key is consumed even without a line. Passed on, it would reach the view, which could
        // toggle the same box back.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void BankImportWindow::chooseFile()
{
    const QString path = m_choose(this);
    if (!path.isEmpty())
        openFile(path);
}

void BankImportWindow::openFile(const QString& path)
{
    // A name that tells no format leaves the type already chosen in the list.
    const std::optional<BankFormat> format = FormatOfFileName(path);
    // Set before the mapping dialog, because chooseCsvMapping gives up while the path is empty.
    m_path = path;
    m_file->setText(QDir::toNativeSeparators(path));
    if (format)
        m_format->setCurrentIndex(int(*format));
    if (m_format->currentIndex() == int(BankFormat::Csv) && !chooseCsvMapping())
        return;
    read();
}

// Returns false both without a file and when the dialog is cancelled, and the callers then skip
// the reading. m_csvMapping changes only on acceptance, so a later read(), after a change of
// account for instance, uses the last accepted mapping.
bool BankImportWindow::chooseCsvMapping()
{
    if (m_path.isEmpty())
        return false;
    CsvMappingDialog dialog(m_ctx, m_path, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    m_csvMapping = dialog.mapping();
    // A CSV file does not name its account: the bank's name stands for it.
    if (m_account->currentText().trimmed().isEmpty())
        m_account->setEditText(m_csvMapping.name);
    return true;
}

// Reads the current file with the current type, account and mapping, and replaces the whole
// session. Ticks and choices of the former session go with it, so callers run it only when one of
// these inputs changed or after a successful import.
void BankImportWindow::read()
{
    if (m_path.isEmpty())
        return;
    const BankFormat format = BankFormat(m_format->currentIndex());
    const QString account = m_account->currentText().trimmed();
    // An empty account stops the reading before the session is touched. OFX may go on with an
    // empty field: showSession fills it from the session when that names an account.
    if (format != BankFormat::Ofx && account.isEmpty()) {
        MessageService::exclamation(this,
                                    QStringLiteral("Indiquez le compte bancaire de ce relevé : "
                                                   "ce fichier ne le dit pas."));
        m_account->setFocus();
        return;
    }
    ImportSession session;
    {
        // The guard lives in this block only, so it is gone before a message box can open.
        PointerGuard pointer;
        session = OpenStatement(m_path, format, account, m_csvMapping, m_ctx.clock.today());
    }
    if (!session.ok())
        MessageService::exclamation(this, session.error);
    // A failed session is set too, so that the list does not keep the lines of the former file
    // under the new file's name.
    m_model->setSession(std::move(session));
    showSession();
}

// Refills all that depends on the session: the choice lists, the period, the current row, the
// fields and the totals. Tenancies are added in the order of refs.tenancies, and tenancyChosen
// relies on this to use the list index as an index there.
void BankImportWindow::showSession()
{
    m_loading = true;
    const ImportSession& s = m_model->session();
    {
        const QSignalBlocker blockTenancy(m_tenancy), blockProvider(m_provider), blockLot(m_lot);
        m_tenancy->clear();
        for (const TenancyRecord& t : s.refs.tenancies)
            m_tenancy->addItem(t.lotCode.trimmed() + u' ' + t.name.trimmed());
        m_provider->clear();
        for (const ProviderRecord& p : s.refs.providers)
            m_provider->addItem(p.company.trimmed());
        m_lot->clear();
        // The first 40 characters are shown, and the first 4, trimmed, are kept as the code of the
        // lot: "A101 ..." gives "A101", and "B1   ..." gives "B1". showLine looks this code up and
        // expenseEdited writes it to the line.
        for (const QString& l : s.refs.lotLines)
            m_lot->addItem(l.left(40).trimmed(), l.left(4).trimmed());
    }
    if (s.ok() && !s.lines.isEmpty()) {
        // Only an OFX reading sends its account back to the field; for the other types the field
        // was the source of the name.
        if (!s.account.isEmpty() && BankFormat(m_format->currentIndex()) == BankFormat::Ofx)
            m_account->setEditText(s.account);
        QString period = QStringLiteral("%1 ligne(s)").arg(s.lines.size());
        // The text is built from its end: the count first, then the dates put before it, then the
        // account before both.
        if (s.from.isValid())
            period = QStringLiteral("du %1 au %2 — ").arg(dayText(s.from), dayText(s.to)) + period;
        if (!s.account.isEmpty())
            period = QStringLiteral("Compte : %1 — ").arg(s.account) + period;
        else
            period[0] = period[0].toUpper();
        m_period->setText(period);
    } else {
        m_period->setText(m_path.isEmpty()
                              ? QStringLiteral("Ouvrez le relevé téléchargé du site de la banque.")
                              : QStringLiteral("Aucune ligne lue."));
    }
    m_csvButton->setEnabled(!m_path.isEmpty());
    // Cleared before a row is chosen, since that can call showLine, which sets and clears the same
    // flag itself.
    m_loading = false;
    if (m_filter->rowCount() > 0)
        m_view->setCurrentIndex(m_filter->index(0, StatementModel::Ticked));
    // Called in any case: when the filter shows no row, no change of current row comes to empty
    // and disable the fields.
    showLine();
    showTotals();
}

void BankImportWindow::showTotals()
{
    // The totals cover the whole session, whatever the filter hides.
    const ImportSession& s = m_model->session();
    if (s.lines.isEmpty()) {
        m_totals->clear();
        return;
    }
    const StatementTotals t = TotalsOf(s);
    QString text = QStringLiteral("Crédits : %1 ligne(s), %2 — Débits : %3 ligne(s), %4")
                       .arg(t.credits)
                       .arg(CentsText(t.creditCents))
                       .arg(t.debits)
                       .arg(CentsText(t.debitCents));
    if (t.imported)
        text += QStringLiteral(" — Déjà importées : %1").arg(t.imported);
    text += QStringLiteral("\nCochées : %1 ligne(s), %2 reçus et %3 payés")
                .arg(t.ticked)
                .arg(CentsText(t.tickedCredits))
                .arg(CentsText(t.tickedDebits));
    m_totals->setText(text);
}

qsizetype BankImportWindow::currentLine() const
{
    const QModelIndex index = m_filter->mapToSource(m_view->currentIndex());
    return index.isValid() ? index.row() : -1;
}

// Shows the chosen line in the fields and enables those that apply: the tenancy for a credit; the
// provider, lot, nature and deductible box for a debit; the month and the clear button for both.
// An imported line, or no line, disables them all.
void BankImportWindow::showLine()
{
    const qsizetype row = currentLine();
    const ImportSession& s = m_model->session();
    const ImportLine* l = row >= 0 ? &s.lines.at(row) : nullptr;
    const bool editable = l && !l->imported;
    const bool credit = editable && l->isCredit();
    const bool debit = editable && !l->isCredit();
    // Disabling the field that has the focus can make it emit editingFinished. Without the flag,
    // expenseEdited or monthChosen would then write the value of the former line into the one now
    // chosen.
    m_loading = true;
    const QSignalBlocker blockTenancy(m_tenancy), blockProvider(m_provider), blockLot(m_lot),
        blockMonth(m_month);
    m_tenancy->setEnabled(credit);
    m_month->setEnabled(editable);
    m_clear->setEnabled(editable);
    for (QWidget* w : std::initializer_list<QWidget*>{m_provider, m_lot, m_kind, m_deductible})
        w->setEnabled(debit);
    // Starts from no selection, so a tenancy that is not among the references leaves the list
    // blank instead of showing the former line's.
    m_tenancy->setCurrentIndex(-1);
    if (credit && l->match.tenancy)
        for (qsizetype i = 0; i < s.refs.tenancies.size(); ++i)
            if (TenancyKey::of(s.refs.tenancies.at(i).lotCode, s.refs.tenancies.at(i).name) ==
                *l->match.tenancy)
                m_tenancy->setCurrentIndex(int(i));
    // findText gives -1 for a provider that is not in the list, which leaves it blank.
    m_provider->setCurrentIndex(debit ? m_provider->findText(l->provider) : -1);
    m_lot->setCurrentIndex(debit ? m_lot->findData(l->lotCode) : -1);
    m_kind->setText(debit ? l->kind : QString());
    m_deductible->setChecked(debit ? l->deductible : false);
    // A date field cannot be empty, so a line without a month shows the current one; showing it
    // does not change the line.
    const std::optional<Period> month =
        l && l->match.month ? l->match.month : Period::of(m_ctx.clock.today());
    if (month)
        m_month->setDate(month->firstDay());
    m_loading = false;
}

// Closes each edit of the session: tells the model, keeps the edited line current if it is still
// shown, and refreshes the fields, since the edit may have changed more than the field that was
// used.
void BankImportWindow::lineEdited()
{
    // Taken before sessionChanged(), which can make the filter drop the line and the view move to
    // another.
    const qsizetype row = currentLine();
    m_model->sessionChanged();
    // The filter may have hidden the line: the current one is then another.
    if (row >= 0) {
        // An invalid index means that the filter now hides the line; the row to which the view has
        // moved then stays current.
        const QModelIndex shown = m_filter->mapFromSource(m_model->index(int(row), 0));
        if (shown.isValid() && m_view->currentIndex().row() != shown.row())
            m_view->setCurrentIndex(shown);
    }
    showLine();
}

void BankImportWindow::tenancyChosen()
{
    const qsizetype row = currentLine();
    const int i = m_tenancy->currentIndex();
    const ImportSession& s = m_model->session();
    // showLine sets the list to -1 for a line without a tenancy, and that is not a choice.
    if (m_loading || row < 0 || i < 0 || i >= s.refs.tenancies.size())
        return;
    const TenancyRecord& t = s.refs.tenancies.at(i);
    ChooseTenancy(m_model->editSession(), row, TenancyKey::of(t.lotCode, t.name));
    lineEdited();
}

void BankImportWindow::monthChosen()
{
    const qsizetype row = currentLine();
    if (m_loading || row < 0 || m_model->session().lines.at(row).imported)
        return;
    const std::optional<Period> month = Period::of(m_month->date());
    // editingFinished also comes when the field is left untouched; a month equal to the line's is
    // therefore not passed on as a choice.
    if (!month || m_model->session().lines.at(row).match.month == month)
        return;
    ChooseMonth(m_model->editSession(), row, *month);
    lineEdited();
}

void BankImportWindow::providerChosen()
{
    const qsizetype row = currentLine();
    // Index -1 means that no provider is selected, so there is nothing to apply.
    if (m_loading || row < 0 || m_provider->currentIndex() < 0)
        return;
    ChooseProvider(m_model->editSession(), row, m_provider->currentText());
    lineEdited();
}

// Serves the lot, the nature and the deductible box alike, and writes the three together from what
// the fields hold.
void BankImportWindow::expenseEdited()
{
    const qsizetype row = currentLine();
    if (m_loading || row < 0)
        return;
    const ImportLine& l = m_model->session().lines.at(row);
    const QString lot = m_lot->currentIndex() >= 0 ? m_lot->currentData().toString() : QString();
    // The nature is compared trimmed, so leaving the field untouched, or adding only spaces around
    // the text, does not count as an edit.
    if (l.lotCode == lot && l.kind == m_kind->text().trimmed() &&
        l.deductible == m_deductible->isChecked())
        return;
    SetExpenseDetails(m_model->editSession(), row, lot, m_kind->text(), m_deductible->isChecked());
    lineEdited();
}

// Does not test for an imported line: showLine disables the button on those.
void BankImportWindow::clearProposal()
{
    const qsizetype row = currentLine();
    if (row < 0)
        return;
    ClearProposal(m_model->editSession(), row);
    lineEdited();
}

// Goes through preparation, confirmation, saving, printing and a new reading, in that order. Until
// the saving has succeeded, each failure or refusal returns with the session and its ticks as they
// were, so the user can correct a line and try again. The reference to the session holds until
// read() replaces its content, so nothing after that call uses it.
void BankImportWindow::validate()
{
    const ImportSession& s = m_model->session();
    QList<ConfirmedLine> lines;
    QString failure;
    bool prepared = false;
    {
        PointerGuard pointer;
        // Fills the list of lines to save, or the reason why it cannot be made; the session is
        // only read.
        prepared =
            PrepareConfirmation(s, ReceiptRules::from(m_ctx.settings).fees, &lines, &failure);
    }
    if (!prepared) {
        MessageService::exclamation(this, failure);
        return;
    }
    // Preparation can succeed with nothing to save, and this case has its own message.
    if (lines.isEmpty()) {
        MessageService::exclamation(this, QStringLiteral("Aucune ligne n'est cochée."));
        return;
    }
    int receipts = 0, expenses = 0;
    qint64 received = 0, paid = 0;
    for (const ConfirmedLine& c : std::as_const(lines)) {
        if (c.credit) {
            ++receipts;
            received += c.transaction.cents;
        } else {
            ++expenses;
            // Debits are negative cents, so -8000 adds 8000 and the question shows a positive sum.
            paid -= c.transaction.cents;
        }
    }
    if (!MessageService::confirm(
            this, QStringLiteral("Enregistrer %1 recette(s) pour %2 et %3 dépense(s) pour %4 ?")
                      .arg(receipts)
                      .arg(CentsText(received))
                      .arg(expenses)
                      .arg(CentsText(paid))))
        return;
    ImportOutcome done;
    {
        PointerGuard pointer;
        done = ConfirmBankImport(
            QFileInfo(s.path).fileName(), s.account, lines, ReceiptRules::from(m_ctx.settings),
            ExpenseRules::from(m_ctx.settings, m_ctx.clock.today()), m_ctx.clock.now());
    }
    if (!done.ok) {
        // failedLine is an index in the prepared lines, which are not the session's. The identity
        // of the transaction links the two; a negative value means that no single line is at
        // fault.
        if (done.failedLine >= 0) {
            // Show the line at fault.
            for (qsizetype i = 0; i < s.lines.size(); ++i)
                if (s.lines.at(i).transaction.identity ==
                    lines.at(done.failedLine).transaction.identity) {
                    // All lines are shown first: mapFromSource gives an invalid index for a line
                    // that the filter hides, and the line at fault could not be selected.
                    m_show->setCurrentIndex(int(LineFilter::All));
                    m_view->setCurrentIndex(m_filter->mapFromSource(m_model->index(int(i), 0)));
                }
        }
        MessageService::exclamation(this, done.message);
        return;
    }
    // The receipts are saved by now, so a failure to print is reported inside printQuittances and
    // does not stop what follows.
    if (m_print->isChecked())
        printQuittances(done.receiptKeys);
    MessageService::information(this, QStringLiteral("Import terminé : %1 recette(s) et %2 "
                                                     "dépense(s) enregistrées.")
                                          .arg(done.receiptKeys.size())
                                          .arg(done.expenseKeys.size()));
    // Builds the session again from the file now that the lines are saved, and reloads the rules,
    // since texts are learned from validated lines.
    read();
    loadRules();
}

// Prints one run for each range of consecutive keys: 12, 13, 14 and 20 give "in 12 to 14" and "in
// 20 to 20". An empty list prints nothing.
void BankImportWindow::printQuittances(const QList<qint64>& receiptKeys)
{
    const int copies = CopiesOf(m_ctx.settings.quitCopies);
    for (const auto& [from, to] : ranges(receiptKeys)) {
        // Quittance or reçu, by what each payment leaves of its month.
        const ReportResult printed = PrintReceiptDocuments(
            ReceiptsPrinterRequest(
                QuittanceReport(),
                QStringLiteral("{recettes.CLEUNIK} in %1 to %2").arg(from).arg(to), copies),
            this);
        // A failure ends the loop, so the user gets one message and not one for each range. A
        // cancelled run is not reported, and the next range follows.
        if (!printed.ok && !printed.cancelled) {
            MessageService::exclamation(
                this, QString::fromUtf8("Les recettes sont enregistrées, mais les quittances n'ont "
                                        "pas pu être imprimées\u00a0:\n") +
                          printed.error);
            return;
        }
    }
}

// Rebuilds the table from the database, payer rules first and provider rules after them. The table
// is emptied before the reading, so a failure leaves no stale rule that could be picked.
void BankImportWindow::loadRules()
{
    m_rules->setRowCount(0);
    DbError e;
    auto management = OpenManagementDatabase(&e);
    QList<PayerRule> payers;
    QList<ProviderRule> providers;
    // Either failure fills the same error, and the forget button stays disabled until a later load
    // finds rules.
    if (!management || !ReadMatchRules(*management, &payers, &providers, &e)) {
        m_rulesStatus->setText(kManagementFile + QStringLiteral(" : ") + DbErrorReason(e));
        m_forget->setEnabled(false);
        return;
    }
    // The rows must exist before the cells are set: setItem does not create them.
    m_rules->setRowCount(int(payers.size() + providers.size()));
    int r = 0;
    for (const PayerRule& p : std::as_const(payers)) {
        m_rules->setItem(r, kRuleKind, ReadOnlyCell(QStringLiteral("Crédit")));
        m_rules->item(r, kRuleKind)->setData(Qt::UserRole, p.key);
        m_rules->setItem(r, kRuleText, ReadOnlyCell(p.text));
        m_rules->setItem(r, kRuleFor, ReadOnlyCell(p.tenancy.code + u' ' + p.tenancy.name));
        ++r;
    }
    for (const ProviderRule& p : std::as_const(providers)) {
        m_rules->setItem(r, kRuleKind, ReadOnlyCell(QString::fromUtf8("Débit")));
        m_rules->item(r, kRuleKind)->setData(Qt::UserRole, p.key);
        // Payer and provider rules come from two lists, so the key alone does not tell which kind
        // it belongs to. Payer rows leave this role unset, which reads back as false.
        m_rules->item(r, kRuleKind)->setData(Qt::UserRole + 1, true);
        m_rules->setItem(r, kRuleText, ReadOnlyCell(p.text));
        // The lot and the nature are added only when the rule has them: "Plombier, lot A101,
        // Entretien", or just "Plombier".
        QString target = p.provider;
        if (!p.lotCode.isEmpty())
            target += QStringLiteral(", lot ") + p.lotCode;
        if (!p.kind.isEmpty())
            target += QStringLiteral(", ") + p.kind;
        m_rules->setItem(r, kRuleFor, ReadOnlyCell(target));
        ++r;
    }
    m_rulesStatus->setText(QStringLiteral("%1 texte(s) de payeurs, %2 de prestataires")
                               .arg(payers.size())
                               .arg(providers.size()));
    m_forget->setEnabled(r > 0);
}

// Deletes the selected rule after confirmation. The session on screen is not matched again: as the
// help text says, this applies to statements opened afterwards.
void BankImportWindow::forgetRule()
{
    const int r = m_rules->currentRow();
    if (r < 0 || !m_rules->item(r, kRuleKind)) {
        MessageService::exclamation(this, QStringLiteral("Choisissez d'abord le texte à oublier."));
        return;
    }
    const QTableWidgetItem* item = m_rules->item(r, kRuleKind);
    // Key and kind are copied out of the cell now, because loadRules replaces the cells.
    const qint64 key = item->data(Qt::UserRole).toLongLong();
    const bool provider = item->data(Qt::UserRole + 1).toBool();
    if (!MessageService::confirm(this, QStringLiteral("Oublier le texte « %1 » (%2) ?")
                                           .arg(m_rules->item(r, kRuleText)->text(),
                                                m_rules->item(r, kRuleFor)->text())))
        return;
    DbError e;
    auto management = OpenManagementDatabase(&e);
    // A database that did not open is turned into a failed outcome as well, so one test below
    // reports both cases, and the pointer is used only when it is set.
    const RowOutcome forgotten = !management ? RowOutcome::failed(e)
                                 : provider  ? ForgetProviderRule(*management, key)
                                             : ForgetPayerRule(*management, key);
    if (forgotten.status != RowOutcome::Status::Saved)
        MessageService::exclamation(this, QStringLiteral("Le texte n'a pas pu être oublié : ") +
                                              forgotten.message);
    // Reloaded after a failure too, so that the table shows what the database now holds.
    loadRules();
}

} // namespace pv
