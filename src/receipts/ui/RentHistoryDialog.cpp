/*
 * Lets the user pick a lot, then a tenant, and edit the rent rows stored for that pair in a grid.
 * Choosing a lot empties the grid and refills the tenant list; choosing a tenant opens the
 * database and loads the rows, after which the model's writer and deleter carry each change to the
 * database. Both choices are kept as whole list lines in m_lotLine and m_tenantLine, which the
 * writer reads at the moment it saves, so a row being typed has to be committed before either of
 * them changes.
 */
#include "receipts/ui/RentHistoryDialog.h"

#include "base/AppContext.h"
#include "base/ui/MessageService.h"
#include "base/ui/PointerGuard.h"
#include "browse/ui/EditableGridView.h"
#include "browse/ui/ExportButton.h"
#include "receipts/ReceiptSettings.h"
#include "receipts/RentHistory.h"
#include "receipts/ui/AccountWindowParts.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace pv {

RentHistoryDialog::RentHistoryDialog(AppContext& ctx, QWidget* parent)
    : TenantGridDialog(ctx, parent)
{
    setObjectName(QStringLiteral("appels"));
    setWindowTitle(QString::fromUtf8("Gestion de l'historique des recettes prévisionnelles et "
                                     "réelles"));

    m_model = new EditableGridModel(RentHistoryColumns(), {}, this);
    const auto text = [](const QVariant& stored) { return stored.toString().trimmed(); };
    m_model->setEdits({GridEdit{kRentMonthColumn, nullptr, text},
                       GridEdit{kRentYearColumn, nullptr, text}, AmountEdit(kRentRentColumn),
                       AmountEdit(kRentLeaseDutyColumn), AmountEdit(kRentProvisionsColumn),
                       AmountEdit(kRentMiscColumn)});
    m_model->setEditable(true);
    // The lot, the tenant, the fee settings and the clock are read at each write, not when the
    // rows were loaded, so a changed setting counts from the next row written. m_db is
    // dereferenced without a test: rows can be written only once openDatabase() has succeeded.
    m_model->setWriter([this](const EditedRow& row) {
        const RentRowTexts texts{.month = row.text(kRentMonthColumn),
                                 .year = row.text(kRentYearColumn),
                                 .rent = row.text(kRentRentColumn),
                                 .leaseDuty = row.text(kRentLeaseDutyColumn),
                                 .provisions = row.text(kRentProvisionsColumn),
                                 .misc = row.text(kRentMiscColumn)};
        return ToGridWrite(SaveRentRow(*m_db, row.key(), m_lotLine, m_tenantLine, texts,
                                       FeeSettingsFrom(m_ctx.settings), m_ctx.clock.now()),
                           QString::fromUtf8("La ligne n'a pas pu être enregistrée"));
    });
    m_model->setDeleter([this](qint64 key) {
        return ToGridWrite(DeleteRentRow(*m_db, key),
                           QString::fromUtf8("La ligne n'a pas pu être supprimée"));
    });

    m_detail = new QGroupBox(QString::fromUtf8("Détail de l'historique"), this);
    m_grid = new EditableGridView(m_detail);
    m_grid->setObjectName(QStringLiteral("dbgrid1"));
    m_grid->setGridModel(m_model);
    // The program fills the lot, the tenant and both dates: the selection shows the first two.
    for (int column : {kRentCodeColumn, kRentTenantColumn, kRentUpdatedColumn, kRentPeriodColumn})
        m_grid->setColumnHidden(column, true);
    // A twip is 1/1440 inch: at 96 dpi, 1500 twips come to 100 pixels.
    SetColumnTwips(m_grid, kRentMonthColumn, 1500);
    SetColumnTwips(m_grid, kRentYearColumn, 1600);
    for (int column = kRentRentColumn; column <= kRentMiscColumn; ++column)
        SetColumnTwips(m_grid, column, 1500);
    // Adds up the column widths just set, so it has to follow them; the 24 pixels are spare room
    // beside the row header.
    int width = m_grid->verticalHeader()->sizeHint().width() + 24;
    for (int column = kRentMonthColumn; column <= kRentMiscColumn; ++column)
        width += m_grid->columnWidth(column);
    m_grid->setMinimumSize(width, 220);
    auto* detail = new QVBoxLayout(m_detail);
    detail->addWidget(m_grid);
    m_detail->hide();

    auto* note = new QLabel(QString::fromUtf8("Le montant du droit de bail pourra être calculé "
                                              "automatiquement en fonction du paramétrage."));
    note->setObjectName(QStringLiteral("Label6"));
    m_export = new ExportButton(
        QStringLiteral("E&xporter..."), QStringLiteral("Historique des loyers"),
        [this]() -> std::optional<ExportTable> {
            // The row being typed is committed first so that the exported table holds it; if that
            // fails, no table is returned.
            if (!m_grid->commitPending())
                return std::nullopt;
            return GridExportTable(m_model->stored(), ShownColumns(*m_grid),
                                   QStringLiteral("Historique des loyers"));
        },
        this);
    // A push button in a dialog otherwise becomes the default one while it has the focus, and
    // Enter would start the export.
    m_export->setAutoDefault(false);
    m_export->setEnabled(false);
    m_close = new QPushButton(QStringLiteral("Fermer"), this);
    m_close->setObjectName(QStringLiteral("Command1"));
    m_close->setDefault(true);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(NotePanel(this, {note}), 1);
    bottom->addWidget(m_export, 0, Qt::AlignBottom);
    bottom->addWidget(m_close, 0, Qt::AlignBottom);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_selection);
    layout->addWidget(m_detail, 1);
    layout->addLayout(bottom);

    // The lot answers to index changes made by code as well as by the user, the tenant only to the
    // user's own choice.
    connect(m_code, &QComboBox::currentIndexChanged, this, &RentHistoryDialog::chooseLot);
    connect(m_tenant, &QComboBox::activated, this, &RentHistoryDialog::chooseTenant);
    connect(m_close, &QPushButton::clicked, this, &RentHistoryDialog::accept);

    openDatabase();
    applyExplorerTenant();
}

void RentHistoryDialog::chooseLot()
{
    // Must come first: the writer still needs the former lot and tenant lines, which are replaced
    // below.
    m_grid->commitPending();
    m_detail->hide();
    m_export->setEnabled(false);
    m_model->clear();
    m_tenantLine.clear();
    m_lotLine = m_code->currentText();
    const QSignalBlocker block(m_tenant);
    m_tenant->clear();
    // The first four characters of the lot line are the lot's code, by which the tenancies are
    // filtered.
    if (m_code->currentIndex() >= 0)
        m_tenant->addItems(TenancyChoiceLines(m_tenancies, m_lotLine.left(4)));
    // Filling an empty combo box can make its first item current; no tenant may look chosen while
    // m_tenantLine is empty.
    m_tenant->setCurrentIndex(-1);
}

void RentHistoryDialog::chooseTenant()
{
    const QString line = m_tenant->currentText();
    if (line.trimmed().isEmpty())
        return;
    // Written while m_tenantLine still names the tenant whose rows are in the grid.
    m_grid->commitPending();
    PointerGuard pointer;
    m_tenantLine = line;
    if (!openDatabase())
        return;
    DbError error;
    if (!m_model->load(*m_db, RentHistorySource(m_lotLine, m_tenantLine), &error)) {
        // Released here rather than at the end of the function, so that the guard no longer holds
        // while the message is up.
        pointer.release();
        MessageService::critical(
            this, QString::fromUtf8("L'historique n'a pas pu être lu\u00a0: ") + error.text);
        return;
    }
    // Read again at each load: when the lease duty is computed from the settings, its column
    // cannot be typed in.
    const bool leaseDutyComputed = m_ctx.settings.droitBailAuto;
    m_model->setLocked(kRentLeaseDutyColumn, leaseDutyComputed);
    m_detail->show();
    m_export->setEnabled(true);
}

} // namespace pv
