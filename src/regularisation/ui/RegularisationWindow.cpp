/*
 * Lets the user work out a year's regularisation of charges for a lot or a residence, apply or
 * print it per tenant, keep the residence's distribution keys and share a building's charge by one
 * of them. The lot, the residence box and the year at the top serve all three tabs. compute()
 * fills m_run and showRun() draws it, with m_rows tying table rows to m_run; apply() and print()
 * work from that pair. residenceChanged() and loadKeys() fill m_residenceLots and m_keys, which
 * the key and sharing tabs read by list index. Whatever writes then reloads the keys or computes
 * again, so the tabs show what is stored.
 */
#include "regularisation/ui/RegularisationWindow.h"

#include "base/AppContext.h"
#include "base/Money.h"
#include "base/SaveOutcome.h"
#include "base/ui/FormParts.h"
#include "base/ui/MessageService.h"
#include "base/ui/PointerGuard.h"
#include "browse/PrintForms.h"
#include "browse/ReportTexts.h"
#include "browse/SelectionFormula.h"
#include "browse/ui/LotList.h"
#include "browse/ui/OutputChooser.h"
#include "browse/ui/ReportOutput.h"
#include "regularisation/RegularisationReport.h"
#include "store/EntryDatabases.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace pv {

namespace {

// The last entry of the key list, after the stored keys. Its index equals m_keys.size(), so an
// index outside m_keys means a key not yet stored.
const QString kNewKey = QStringLiteral("(nouvelle clé)");

// The order must match the headings given in makeStatementsPage(), since cells are placed by these
// numbers.
enum Column { kLot, kOccupant, kPeriod, kDays, kCharges, kProvisions, kBalance, kState };

// The table starts with no rows and takes its columns from the headings. Sorting is left off,
// which the row-to-data mappings of this window depend on: m_rows for the statements,
// m_residenceLots for the shares.
QTableWidget* makeTable(const QStringList& headings, const char* name, QWidget* parent)
{
    auto* table = new QTableWidget(0, int(headings.size()), parent);
    table->setObjectName(QLatin1String(name));
    table->setHorizontalHeaderLabels(headings);
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setAlternatingRowColors(true);
    table->horizontalHeader()->setStretchLastSection(true);
    // Tab leaves the table; the arrows move within it.
    table->setTabKeyNavigation(false);
    return table;
}

// The flags leave out Qt::ItemIsEditable, so such a cell stays read-only even in the shares table,
// where the edit triggers are on.
QTableWidgetItem* cell(const QString& text, bool right = false)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (right)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QString dayText(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// The sign is told in words: above zero the tenant owes, below zero he is refunded and the amount
// is negated to show no minus. With charges of 50000 cents and provisions of 45000, the balance
// 5000 reads as due; with the two swapped, -5000 reads as 5000 to refund.
QString balanceText(qint64 balance)
{
    if (balance > 0)
        return QStringLiteral("%1 dû").arg(EurosText(balance));
    if (balance < 0)
        return QStringLiteral("%1 à rembourser").arg(EurosText(-balance));
    return EurosText(0);
}

} // namespace

// The order matters. The lot list is filled before its signal is connected, and the three pages
// exist before the first residenceChanged() and compute(), which write to widgets of all of them:
// the status line, the key lists, the preview and the year label.
RegularisationWindow::RegularisationWindow(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("regulchg"));
    setWindowTitle(QStringLiteral("Régularisation annuelle des charges locatives"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_lots = MakeLotList(this);
    // A lot's whole line is long: the list opens wide, the box need not be.
    m_lots->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_lots->setMinimumContentsLength(40);
    // The lines are copied from the list so that residenceChanged() can pick out those of one
    // residence without reading the file again.
    m_lotLines.reserve(m_lots->count());
    for (int i = 0; i < m_lots->count(); ++i)
        m_lotLines << m_lots->itemText(i);
    auto* lotLabel = BuddyLabel(QStringLiteral("&Lot :"), m_lots, this);
    m_wholeResidence = new QCheckBox(QStringLiteral("&Résidence complète"), this);
    m_wholeResidence->setObjectName(QStringLiteral("Check1"));
    // The year proposed is the one before today's: opened in 2025, the window offers 2024.
    m_year = new QLineEdit(QString::number(m_ctx.clock.today().year() - 1), this);
    m_year->setObjectName(QStringLiteral("Text1"));
    m_year->setMaxLength(4);
    m_year->setFixedWidth(m_year->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    auto* yearLabel = BuddyLabel(QStringLiteral("A&nnée :"), m_year, this);
    auto* computeButton = new QPushButton(QStringLiteral("Calc&uler"), this);
    computeButton->setObjectName(QStringLiteral("Calculer"));
    // As the dialog's default button, it answers Enter typed in the year field.
    computeButton->setDefault(true);
    auto* top = new QGridLayout;
    top->addWidget(lotLabel, 0, 0);
    top->addWidget(m_lots, 0, 1);
    auto* choices = new QHBoxLayout;
    choices->addWidget(m_wholeResidence);
    choices->addSpacing(24);
    choices->addWidget(yearLabel);
    choices->addWidget(m_year);
    choices->addSpacing(24);
    choices->addWidget(computeButton);
    choices->addStretch();
    top->addLayout(choices, 1, 1);
    top->setColumnStretch(1, 1);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("Onglets"));
    m_tabs->addTab(makeStatementsPage(), QStringLiteral("Ré&gularisation"));
    m_tabs->addTab(makeKeysPage(), QStringLiteral("Clés de ré&partition"));
    m_tabs->addTab(makeSharingPage(), QStringLiteral("Charge de l'immeu&ble"));

    auto* close = new QPushButton(QStringLiteral("&Fermer"), this);
    close->setObjectName(QStringLiteral("Fermer"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(bottom);
    resize(900, 600);

    // Only the button asks for a message box on failure. A change of lot or of the residence box
    // also computes, but leaves the reason in the status line, so that moving through the list is
    // not interrupted. Typing a year computes nothing by itself.
    connect(computeButton, &QPushButton::clicked, this, [this] { compute(true); });
    // The residence comes first, so that the key tabs already follow the new lot when its figures
    // appear.
    connect(m_lots, &QComboBox::currentIndexChanged, this, [this] {
        residenceChanged();
        compute(false);
    });
    connect(m_wholeResidence, &QCheckBox::toggled, this, [this] { compute(false); });
    // No signal was connected while the list was being filled, so the first display is made by
    // hand.
    residenceChanged();
    compute(false);
}

// Builds the statements tab: the table filled by showRun(), the status line that also carries
// errors, and the apply and print buttons, which both act on the rows selected in the table.
QWidget* RegularisationWindow::makeStatementsPage()
{
    auto* page = new QWidget(this);
    m_table =
        makeTable({QStringLiteral("Lot"), QStringLiteral("Occupant"), QStringLiteral("Période"),
                   QStringLiteral("Jours"), QStringLiteral("Charges dues"),
                   QStringLiteral("Provisions"), QStringLiteral("Solde"), QStringLiteral("État")},
                  "Decomptes", page);
    // Several tenants can be chosen at once; chosenRows() takes no selection at all as the choice
    // of everybody.
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* label = BuddyLabel(QStringLiteral("&Décomptes par occupant :"), m_table, page);
    m_status = new QLabel(page);
    m_status->setObjectName(QStringLiteral("Etat"));
    m_status->setWordWrap(true);
    m_output = new OutputChooser(m_ctx.settings, QStringLiteral("C&opies"), page);
    auto* applyButton = new QPushButton(QStringLiteral("&Appliquer"), page);
    applyButton->setObjectName(QStringLiteral("Appliquer"));
    applyButton->setToolTip(
        QStringLiteral("Inscrit le solde des locataires choisis (tous sans choix) dans leur "
                       "compte"));
    auto* printButton = new QPushButton(QStringLiteral("&Imprimer"), page);
    printButton->setObjectName(QStringLiteral("Imprimer"));
    printButton->setToolTip(QStringLiteral("Le décompte de chaque locataire choisi, une page "
                                           "chacun"));
    connect(applyButton, &QPushButton::clicked, this, &RegularisationWindow::apply);
    connect(printButton, &QPushButton::clicked, this, &RegularisationWindow::print);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_output);
    buttons->addStretch();
    buttons->addWidget(applyButton, 0, Qt::AlignBottom);
    buttons->addWidget(printButton, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(label);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_status);
    layout->addLayout(buttons);
    return page;
}

// Builds the key tab. The list chooses what showKey() displays; the name and the shares are then
// edited in place and reach the file only through saveKey().
QWidget* RegularisationWindow::makeKeysPage()
{
    auto* page = new QWidget(this);
    m_keyList = new QComboBox(page);
    m_keyList->setObjectName(QStringLiteral("Cles"));
    m_keyList->setMinimumContentsLength(24);
    auto* keyLabel = BuddyLabel(QStringLiteral("&Clé :"), m_keyList, page);
    m_keyName = new QLineEdit(page);
    m_keyName->setObjectName(QStringLiteral("NomCle"));
    m_keyName->setMaxLength(kKeyNameLength);
    auto* nameLabel = BuddyLabel(QStringLiteral("N&om :"), m_keyName, page);
    auto* row = new QHBoxLayout;
    row->addWidget(keyLabel);
    row->addWidget(m_keyList);
    row->addSpacing(12);
    row->addWidget(nameLabel);
    row->addWidget(m_keyName, 1);

    m_shares =
        makeTable({QStringLiteral("Lot"), QStringLiteral("Adresse"), QStringLiteral("Tantièmes")},
                  "Tantiemes", page);
    // makeTable() turned editing off; it is turned on again here for the shares column. The lot
    // and address cells stay closed because cell() gives them no editable flag.
    m_shares->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_shares->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_shares->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* sharesLabel =
        BuddyLabel(QStringLiteral("&Tantièmes des lots de la résidence :"), m_shares, page);
    m_sharesTotal = new QLabel(page);
    m_sharesTotal->setObjectName(QStringLiteral("TotalTantiemes"));

    auto* save = new QPushButton(QStringLiteral("&Enregistrer la clé"), page);
    save->setObjectName(QStringLiteral("EnregistrerCle"));
    m_deleteKey = new QPushButton(QStringLiteral("&Supprimer la clé"), page);
    m_deleteKey->setObjectName(QStringLiteral("SupprimerCle"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_sharesTotal);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(m_deleteKey);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(row);
    layout->addWidget(sharesLabel);
    layout->addWidget(m_shares, 1);
    layout->addLayout(buttons);

    connect(m_keyList, &QComboBox::currentIndexChanged, this, &RegularisationWindow::showKey);
    // Each edited cell refreshes the total. setItem() sends this signal too, which is why
    // showKey() blocks it while it fills the rows.
    connect(m_shares, &QTableWidget::itemChanged, this, &RegularisationWindow::showSharesTotal);
    connect(save, &QPushButton::clicked, this, &RegularisationWindow::saveKey);
    connect(m_deleteKey, &QPushButton::clicked, this, &RegularisationWindow::deleteKey);
    return page;
}

// Builds the tab that shares one amount between the lots of a key. The preview is worked out
// without writing anything; share() does the writing.
QWidget* RegularisationWindow::makeSharingPage()
{
    auto* page = new QWidget(this);
    m_kind = new QComboBox(page);
    m_kind->setObjectName(QStringLiteral("Nature"));
    // The labels of the file are suggestions: another kind can be typed, up to the length set
    // below.
    m_kind->setEditable(true);
    QStringList kinds;
    for (const QString& line : ReadLines(RefFile::ChargeLabels))
        if (!line.trimmed().isEmpty())
            kinds << line.trimmed();
    kinds.sort(Qt::CaseInsensitive);
    m_kind->addItems(kinds);
    // addItems() would leave the first label selected; no kind is proposed, so that one is not
    // taken by oversight.
    m_kind->setCurrentIndex(-1);
    m_kind->lineEdit()->setMaxLength(30);
    m_amount = new QLineEdit(page);
    m_amount->setObjectName(QStringLiteral("Montant"));
    m_amount->setAlignment(Qt::AlignRight);
    m_month = new QSpinBox(page);
    m_month->setObjectName(QStringLiteral("Mois"));
    m_month->setRange(1, 12);
    m_month->setValue(12);
    // Left empty here: year() writes the text, first during the compute() that ends the
    // constructor.
    m_sharingYear = new QLabel(page);
    m_sharingKey = new QComboBox(page);
    m_sharingKey->setObjectName(QStringLiteral("CleCharge"));
    m_sharingKey->setMinimumContentsLength(24);

    auto* grid = new QGridLayout;
    // Puts a label, its field and an optional widget beside it on one grid row; the label is made
    // the field's buddy, so its mnemonic leads to the field.
    const auto addRow = [&](int r, const QString& text, QWidget* field, QWidget* beside = nullptr) {
        auto* label = BuddyLabel(text, field, page);
        grid->addWidget(label, r, 0);
        grid->addWidget(field, r, 1);
        if (beside)
            grid->addWidget(beside, r, 2);
    };
    addRow(0, QStringLiteral("Na&ture :"), m_kind);
    addRow(1, QStringLiteral("&Montant :"), m_amount);
    addRow(2, QStringLiteral("Moi&s :"), m_month, m_sharingYear);
    addRow(3, QStringLiteral("&Clé :"), m_sharingKey);
    grid->setColumnStretch(3, 1);

    m_preview = makeTable(
        {QStringLiteral("Lot"), QStringLiteral("Tantièmes"), QStringLiteral("Part du lot")},
        "Parts", page);
    auto* previewLabel = BuddyLabel(QStringLiteral("Parts des l&ots :"), m_preview, page);
    auto* shareButton = new QPushButton(QStringLiteral("Répartir la c&harge"), page);
    shareButton->setObjectName(QStringLiteral("Repartir"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(shareButton);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addWidget(previewLabel);
    layout->addWidget(m_preview, 1);
    layout->addLayout(buttons);

    // The parts depend on the amount and the key alone, so the kind and the month do not refresh
    // the preview.
    connect(m_amount, &QLineEdit::textChanged, this, &RegularisationWindow::showPreview);
    connect(m_sharingKey, &QComboBox::currentIndexChanged, this,
            &RegularisationWindow::showPreview);
    connect(shareButton, &QPushButton::clicked, this, &RegularisationWindow::share);
    return page;
}

QString RegularisationWindow::lotCode() const
{
    return StoredLotCode(m_lots->currentText());
}

// The residence is the first two characters of the stored lot code.
QString RegularisationWindow::residence() const
{
    return lotCode().left(2);
}

// Reading the year also settles it: the value PrintYear() makes of the text is written back into
// the field and into the label of the sharing tab. Callers use the returned number, and the three
// then agree.
int RegularisationWindow::year()
{
    const int y = PrintYear(m_year->text(), m_ctx.clock.today());
    m_year->setText(QString::number(y));
    m_sharingYear->setText(QStringLiteral("de l'année %1").arg(y));
    return y;
}

// ---- The regularisation ----

void RegularisationWindow::compute(bool told)
{
    // Read before the lot is checked, so that the year field and the sharing label are brought up
    // to date even when there is no lot.
    const int y = year();
    if (m_lots->currentIndex() < 0) {
        // The former run is dropped whole. With an error set, ok() is false, and apply() and
        // print() stop in rowsToWork().
        m_run = {};
        m_run.error = QStringLiteral("Aucun lot : créez d'abord les lots des résidences.");
    } else {
        // The guard lives in this block alone, so it is gone before the message box below. The
        // snapshot of the references is taken anew for each computation.
        PointerGuard pointer;
        const ReferenceSnapshot refs;
        m_run = ReadRegularisation(lotCode(), m_wholeResidence->isChecked(), y, refs,
                                   m_ctx.clock.today());
    }
    // Drawn on failure too: the table must not keep rows of the former run, whose indexes would no
    // longer fit m_run.
    showRun();
    if (told && !m_run.ok())
        MessageService::exclamation(this, m_run.error);
}

// Redraws the table from m_run and rebuilds m_rows with it. Entry r of m_rows holds the lot and
// occupant indexes of table row r, so the two must be filled together, and again whenever m_run is
// replaced.
void RegularisationWindow::showRun()
{
    m_table->clearContents();
    m_table->setRowCount(0);
    m_rows.clear();
    if (!m_run.ok()) {
        m_status->setText(m_run.error);
        return;
    }
    int tenants = 0, toApply = 0;
    qint64 charges = 0, provisions = 0;
    for (qsizetype l = 0; l < m_run.lots.size(); ++l) {
        const LotRegularisation& lot = m_run.lots[l];
        // The totals add up the lots' own sums and not the occupants' rows.
        charges += lot.charges;
        provisions += lot.provisions;
        for (qsizetype o = 0; o < lot.occupants.size(); ++o) {
            const OccupantResult& occupant = lot.occupants[o];
            const int row = m_table->rowCount();
            m_table->insertRow(row);
            // Vacancies get an entry as well, or the rows after them would point to the wrong
            // occupant.
            m_rows.append({l, o});
            // The state of a vacancy, kept unless the occupant is a tenant; a vacancy is counted
            // neither among the tenants nor among those to apply.
            QString state = QStringLiteral("Part du propriétaire");
            if (!occupant.isVacancy()) {
                ++tenants;
                // The lookup needs the lot code exactly as stored; it is trimmed only for display
                // below.
                const auto applied = m_run.applied.constFind({lot.lotCode, occupant.tenant});
                if (applied != m_run.applied.constEnd()) {
                    state = QStringLiteral("Appliquée le %1").arg(dayText(applied->date));
                } else {
                    state = QStringLiteral("À appliquer");
                    ++toApply;
                }
            }
            m_table->setItem(row, kLot, cell(lot.lotCode.trimmed()));
            m_table->setItem(row, kOccupant,
                             cell(occupant.isVacancy() ? QStringLiteral("Vacance (propriétaire)")
                                                       : occupant.tenant));
            // With no day of occupancy there is no period to print, so a dash stands in place of
            // the dates.
            m_table->setItem(row, kPeriod,
                             cell(occupant.days > 0
                                      ? QStringLiteral("%1 au %2")
                                            .arg(dayText(occupant.first), dayText(occupant.last))
                                      : QStringLiteral("-")));
            m_table->setItem(row, kDays, cell(QString::number(occupant.days), true));
            m_table->setItem(row, kCharges, cell(EurosText(occupant.charges), true));
            m_table->setItem(row, kProvisions, cell(EurosText(occupant.provisions), true));
            // The vacancy's part stays with the owner, so no balance is shown as due or to refund.
            m_table->setItem(
                row, kBalance,
                cell(occupant.isVacancy() ? QStringLiteral("-") : balanceText(occupant.balance()),
                     true));
            m_table->setItem(row, kState, cell(state));
        }
    }
    m_table->resizeColumnsToContents();
    // A year without charge or provision is a valid run with an empty list and not an error, so
    // compute() shows no message box for it.
    if (m_run.lots.isEmpty())
        m_status->setText(
            QStringLiteral("Aucune charge ni aucune provision en %1 pour %2.")
                .arg(m_year->text(), m_wholeResidence->isChecked()
                                         ? QStringLiteral("la résidence %1").arg(residence())
                                         : QStringLiteral("le lot %1").arg(lotCode().trimmed())));
    else
        m_status->setText(QStringLiteral("%1 lot(s), %2 locataire(s) dont %3 à appliquer ; "
                                         "charges %4, provisions reçues %5.")
                              .arg(m_run.lots.size())
                              .arg(tenants)
                              .arg(toApply)
                              .arg(EurosText(charges), EurosText(provisions)));
}

// The table rows to act on: the selection, or all rows without one, less the vacancies and, with
// `unappliedOnly`, the tenants already applied. Take row 0 applied, row 1 vacant and row 2 not
// applied, with nothing selected: applying gets row 2, printing gets rows 0 and 2.
QList<int> RegularisationWindow::chosenRows(bool unappliedOnly) const
{
    QList<int> selected;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        selected << index.row();
    // The selection model gives no promise of table order; sorting makes the statements and the
    // account lines follow the table.
    std::sort(selected.begin(), selected.end());
    // Tested before the filter: selecting just a vacancy yields no row at all, and does not fall
    // back to everybody.
    if (selected.isEmpty())
        for (int r = 0; r < m_rows.size(); ++r)
            selected << r;
    QList<int> rows;
    for (int r : std::as_const(selected)) {
        const LotRegularisation& lot = m_run.lots[m_rows[r].lot];
        const OccupantResult& o = lot.occupants[m_rows[r].occupant];
        if (!o.isVacancy() && !(unappliedOnly && m_run.isApplied(lot, o)))
            rows << r;
    }
    return rows;
}

// Joins the checks that apply() and print() share. An empty list means that the user has already
// been told why, either the run's error or the text in `none`, so the callers just return.
QList<int> RegularisationWindow::rowsToWork(bool unappliedOnly, const QString& none)
{
    if (!m_run.ok()) {
        MessageService::exclamation(this, m_run.error);
        return {};
    }
    const QList<int> rows = chosenRows(unappliedOnly);
    if (rows.isEmpty())
        MessageService::exclamation(this, none);
    return rows;
}

void RegularisationWindow::apply()
{
    const QList<int> rows =
        rowsToWork(true, QStringLiteral("Aucun locataire à régulariser : la régularisation de "
                                        "ceux choisis est déjà appliquée, ou il n'y en a pas."));
    if (rows.isEmpty())
        return;
    // The tenants are named by lot code and name, not by row, because the store looks them up that
    // way and the rows are replaced by compute() further down.
    QList<RecordKey> tenants;
    for (int r : rows)
        tenants.append({m_run.lots[m_rows[r].lot].lotCode,
                        m_run.lots[m_rows[r].lot].occupants[m_rows[r].occupant].tenant});
    // The answer proposed is No, since the action writes to the tenants' accounts and cannot be
    // repeated for them.
    if (!MessageService::confirm(
            this,
            QStringLiteral("Inscrire le solde de la régularisation %1 dans le compte de %2 "
                           "locataire(s) ? Une régularisation appliquée ne peut plus "
                           "l'être une seconde fois.")
                .arg(m_year->text())
                .arg(tenants.size()),
            QMessageBox::No))
        return;
    StoreOutcome done;
    {
        // The block ends the guard before either message below is shown.
        PointerGuard pointer;
        const ReferenceSnapshot refs;
        done = ApplyRegularisation(m_run.lots, tenants, refs, m_ctx.clock.now());
    }
    if (!done.ok) {
        MessageService::critical(this, done.message);
        return;
    }
    // Computes again so that the state column shows the date of application and a second click
    // finds these tenants applied. `tenants` is a local copy, so its size still holds for the
    // message.
    compute(false);
    MessageService::information(
        this, QStringLiteral("La régularisation a été appliquée : le solde de %1 locataire(s) "
                             "est inscrit dans son compte.")
                  .arg(tenants.size()));
}

void RegularisationWindow::print()
{
    // Tenants already applied are kept: their statement can be printed again.
    const QList<int> rows =
        rowsToWork(false, QStringLiteral("Aucun locataire à qui adresser un décompte."));
    if (rows.isEmpty())
        return;
    int copies = 1;
    const ReportDestination destination = m_output->take(&copies);
    ReportResult result;
    {
        PointerGuard pointer;
        const ReferenceSnapshot refs;
        ReportRows statements;
        // One report row per tenant, in table order.
        for (int r : rows) {
            const LotRegularisation& lot = m_run.lots[m_rows[r].lot];
            statements << StatementRow(lot, lot.occupants[m_rows[r].occupant],
                                       JournalLot::fromLotCode(lot.lotCode, &refs),
                                       m_ctx.clock.today());
        }
        const PreparedReport prepared =
            PrepareReportFromRows(RegularisationStatementReport(), std::move(statements));
        // The guard is released by hand before the output, which takes this window as its parent;
        // waiting for the end of the block would hold it throughout the sending.
        pointer.release();
        if (prepared.ok)
            result = ReportOutput::send(prepared.document, destination, copies, this);
        else
            result.error = prepared.error;
    }
    // A result that is neither ok nor explained by an error text ends without a message.
    if (!result.ok && !result.error.isEmpty())
        MessageService::critical(this, result.error);
}

// ---- The keys ----

void RegularisationWindow::residenceChanged()
{
    // Moving to another lot of the same residence keeps the key tab as it is, edits not yet saved
    // included. The empty case goes on, because m_keysResidence starts empty and the lists must
    // still be filled once, if only with the entry for a new key.
    if (residence() == m_keysResidence && !m_keysResidence.isEmpty())
        return;
    m_keysResidence = residence();
    // The residence's lots are found by comparing stored codes with the two ends of its range,
    // both included.
    const LotCodeRange range = ResidenceLots(m_keysResidence);
    m_residenceLots.clear();
    for (const QString& line : std::as_const(m_lotLines)) {
        const QString code = StoredLotCode(line);
        if (!m_keysResidence.isEmpty() && code >= range.from && code <= range.to)
            m_residenceLots << line;
    }
    loadKeys();
}

// Reads the residence's keys again and refills both lists. `select` is the id of the key to show;
// an id not found falls back to the first entry, and -2 asks for the entry of a new key. Pointers
// obtained from sharingKey() do not outlive this call, as m_keys is refilled.
void RegularisationWindow::loadKeys(qint64 select)
{
    m_keys.clear();
    if (!m_keysResidence.isEmpty()) {
        QString why;
        auto db = OpenRegularisationFile(&why);
        DbError e;
        if (!db || !ReadDistributionKeys(*db, m_keysResidence, &m_keys, &e))
            m_status->setText(db ? DbErrorReason(e) : why);
    }
    // Clearing and filling the lists would otherwise run showKey() and showPreview() on lists half
    // filled; both are called once at the end instead.
    const QSignalBlocker blockList(m_keyList);
    const QSignalBlocker blockSharing(m_sharingKey);
    m_keyList->clear();
    m_sharingKey->clear();
    int chosen = 0;
    for (int i = 0; i < m_keys.size(); ++i) {
        m_keyList->addItem(m_keys[i].name);
        m_sharingKey->addItem(m_keys[i].name);
        if (m_keys[i].id == select)
            chosen = i;
    }
    m_keyList->addItem(kNewKey);
    // With two stored keys, they hold indexes 0 and 1 and the new key 2. With none, `chosen` stays
    // 0, which is then the new key's entry.
    m_keyList->setCurrentIndex(select == -2 ? int(m_keys.size()) : chosen);
    // This list has no entry for a new key: a charge can be shared only by a stored one, so
    // without keys nothing is selected.
    m_sharingKey->setCurrentIndex(m_keys.isEmpty() ? -1 : chosen);
    showKey();
    showPreview();
}

// Shows the selected key, or an empty name and blank shares for a new one. Rows are made in the
// order of m_residenceLots, and saveKey() relies on that to find the lot of each row.
void RegularisationWindow::showKey()
{
    const int i = m_keyList->currentIndex();
    const DistributionKey* key = i >= 0 && i < m_keys.size() ? &m_keys[i] : nullptr;
    m_keyName->setText(key ? key->name : QString());
    m_deleteKey->setEnabled(key != nullptr);
    // Placing the first cell of a row would already signal a change, and showSharesTotal() would
    // then read the row's third cell before it exists.
    const QSignalBlocker block(m_shares);
    m_shares->setRowCount(0);
    for (const QString& line : std::as_const(m_residenceLots)) {
        const LotRecord lot = LotRecord::fromLine(line);
        const QString code = StoredLotCode(line);
        const int row = m_shares->rowCount();
        m_shares->insertRow(row);
        m_shares->setItem(row, 0, cell(code.trimmed()));
        m_shares->setItem(row, 1, cell(lot.address.trimmed()));
        const qint64 shares = key ? key->sharesOf(code) : 0;
        // A plain item, editable by default, unlike those made by cell(). Zero shares appear as a
        // blank, which is read back as zero.
        auto* item = new QTableWidgetItem(shares ? QString::number(shares) : QString());
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_shares->setItem(row, 2, item);
    }
    m_shares->resizeColumnsToContents();
    // Called by hand, the signal being blocked while the rows were filled.
    showSharesTotal();
}

// Adds up the shares as typed. A blank counts as zero; a text that is no whole number, or a
// negative one, replaces the total with a warning. Cells "120", "" and "80" give 200, while "12a"
// gives the warning.
void RegularisationWindow::showSharesTotal()
{
    qint64 total = 0;
    bool readable = true;
    for (int r = 0; r < m_shares->rowCount(); ++r) {
        const QString text = m_shares->item(r, 2)->text().trimmed();
        bool ok = true;
        const qint64 shares = text.isEmpty() ? 0 : text.toLongLong(&ok);
        readable = readable && ok && shares >= 0;
        total += ok ? shares : 0;
    }
    m_sharesTotal->setText(readable ? QStringLiteral("Total : %1 tantièmes").arg(total)
                                    : QStringLiteral("Des tantièmes ne sont pas des nombres "
                                                     "entiers"));
}

// Builds a key from the form and stores it. Every share is checked before the file is opened, so a
// wrong cell leaves the stored key untouched.
void RegularisationWindow::saveKey()
{
    const int i = m_keyList->currentIndex();
    DistributionKey key;
    // A stored key passes on its id and is replaced; for the new entry the id keeps its default,
    // and the key is added.
    if (i >= 0 && i < m_keys.size())
        key.id = m_keys[i].id;
    key.residence = m_keysResidence;
    key.name = m_keyName->text();
    for (int r = 0; r < m_shares->rowCount(); ++r) {
        // Row r belongs to lot r of m_residenceLots, as showKey() laid them out.
        const QString code = StoredLotCode(m_residenceLots[r]);
        const QString text = m_shares->item(r, 2)->text().trimmed();
        bool ok = true;
        const qint64 shares = text.isEmpty() ? 0 : text.toLongLong(&ok);
        // Stops at the first wrong cell and puts the cursor there; the other edits stay in the
        // table to be corrected and saved again.
        if (!ok || shares < 0) {
            MessageService::exclamation(
                this, QStringLiteral("Les tantièmes du lot %1 doivent être un nombre entier.")
                          .arg(code.trimmed()));
            m_shares->setCurrentCell(r, 2);
            m_shares->setFocus();
            return;
        }
        // Lots with no share are passed as well, with 0.
        key.shares.append({code, shares});
    }
    QString why;
    auto db = OpenRegularisationFile(&why);
    if (!db) {
        MessageService::critical(this, why);
        return;
    }
    const StoreOutcome saved = SaveDistributionKey(*db, &key, m_ctx.clock.now());
    if (!saved.ok) {
        MessageService::exclamation(this, saved.message);
        return;
    }
    // This connection is closed before loadKeys() opens the file again. key.id was set by the
    // save, so a key just added is found and stays selected.
    db.reset();
    loadKeys(key.id);
    MessageService::information(this,
                                QStringLiteral("La clé « %1 » est enregistrée.").arg(key.name));
}

void RegularisationWindow::deleteKey()
{
    const int i = m_keyList->currentIndex();
    // The entry for a new key has nothing stored to delete.
    if (i < 0 || i >= m_keys.size())
        return;
    if (!MessageService::confirm(this,
                                 QStringLiteral("Supprimer la clé « %1 » ? Les charges déjà "
                                                "réparties par elle restent telles quelles.")
                                     .arg(m_keys[i].name),
                                 QMessageBox::No))
        return;
    QString why;
    auto db = OpenRegularisationFile(&why);
    // A file that does not open becomes a refusal, so both failures take the same path below.
    // m_keys is unchanged up to loadKeys(), so index i still names the key the user confirmed.
    const StoreOutcome done =
        db ? DeleteDistributionKey(*db, m_keys[i].id) : StoreOutcome::refused(why);
    if (!done.ok) {
        MessageService::critical(this, done.message);
        return;
    }
    db.reset();
    loadKeys();
}

// ---- A building's charge ----

const DistributionKey* RegularisationWindow::sharingKey() const
{
    // The pointer leads into m_keys and holds until the keys are next loaded; null when no key is
    // selected.
    const int i = m_sharingKey->currentIndex();
    return i >= 0 && i < m_keys.size() ? &m_keys[i] : nullptr;
}

// Shows what each lot would bear, worked out by ShareAmount() on the current amount and key. An
// amount that cannot be read counts as 0, so the lots and their shares are shown while the user is
// still typing.
void RegularisationWindow::showPreview()
{
    m_preview->setRowCount(0);
    const DistributionKey* key = sharingKey();
    if (!key)
        return;
    const std::optional<Money> amount = Money::fromTyped(m_amount->text());
    const SharedAmount shared = ShareAmount(amount ? amount->cents() : 0, *key);
    const qint64 total = key->totalShares();
    for (qsizetype i = 0; i < key->shares.size(); ++i) {
        const LotShares& s = key->shares[i];
        const int row = m_preview->rowCount();
        m_preview->insertRow(row);
        m_preview->setItem(row, 0, cell(s.lotCode.trimmed()));
        // The lot's shares over the key's total: 120 shares of 1000 read "120/1000".
        m_preview->setItem(row, 1, cell(QStringLiteral("%1/%2").arg(s.shares).arg(total), true));
        // The parts are matched to the shares by position, and are read only when the sharing was
        // not refused; otherwise the column stays blank.
        m_preview->setItem(
            row, 2,
            cell(shared.refusal.isEmpty() ? EurosText(shared.lots[i].cents) : QString(), true));
    }
    m_preview->resizeColumnToContents(0);
    m_preview->resizeColumnToContents(1);
}

void RegularisationWindow::share()
{
    // Checks the key and the amount, asks, then writes one charge per lot through
    // ShareBuildingCharge(). The other checks are left to that call, whose reason is shown as it
    // comes.
    const DistributionKey* key = sharingKey();
    if (!key) {
        MessageService::exclamation(this, QStringLiteral("Créez d'abord une clé de répartition "
                                                         "de la résidence (onglet « Clés de "
                                                         "répartition »)."));
        return;
    }
    const std::optional<Money> amount = Money::fromTyped(m_amount->text());
    if (!amount) {
        MessageService::exclamation(this, kNotNumericMessage);
        m_amount->setFocus();
        return;
    }
    // The charge holds its own copy of the key. Calling year() here also settles the year field,
    // so the question, the charge and the later compute() speak of the same year.
    const BuildingCharge charge{m_kind->currentText(), amount->cents(), year(), m_month->value(),
                                *key};
    if (!MessageService::confirm(
            this, QStringLiteral("Répartir %1 de « %2 » (%3) entre les lots selon la clé « %4 » ? "
                                 "Chaque lot reçoit une charge de sa part.")
                      .arg(EurosText(charge.cents), charge.kind.trimmed(),
                           FrenchMonthText(charge.year, charge.month), key->name)))
        return;
    StoreOutcome done;
    QList<LotPart> parts;
    {
        PointerGuard pointer;
        const ReferenceSnapshot refs;
        // The lot lines are read from the file at this moment, not taken from the list filled when
        // the window opened.
        done =
            ShareBuildingCharge(charge, ReadLines(RefFile::Lots), refs, m_ctx.clock.now(), &parts);
    }
    if (!done.ok) {
        MessageService::exclamation(this, done.message);
        return;
    }
    // The parts include lots that bear nothing, which are left out of the count: parts of 6000, 0
    // and 4000 cents make 2 lots.
    const auto lots =
        std::count_if(parts.cbegin(), parts.cend(), [](const LotPart& p) { return p.cents != 0; });
    // Emptying the field also refreshes the preview through textChanged. The message below takes
    // its amount from `charge`, which is not affected.
    m_amount->clear();
    // Brings the new charges into the statements tab before the user is told.
    compute(false);
    MessageService::information(this, QStringLiteral("La charge de %1 a été répartie entre %2 "
                                                     "lot(s).")
                                          .arg(EurosText(charge.cents))
                                          .arg(lots));
}

} // namespace pv
