/*
 * Edits the tenancies of one lot while keeping those of the other lots, since all share one file.
 * The constructor splits the file by the context's current lot line, and fileLines joins the parts
 * again for writing. Storing a record notes its way of paying in m_changed and a confirmed new
 * tenant name in m_renames. Both wait there until writeFile saves them with the file. An optional
 * panel from the context follows the record through the same steps and is saved last.
 */
#include "referential/ui/TenancyDialog.h"

#include "base/AppContext.h"
#include "base/ui/MessageService.h"
#include "base/ui/RecordPanel.h"
#include "referential/MaintenanceRecords.h"
#include "referential/StandingOrders.h"
#include "store/ManagementDatabase.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pv {

namespace {

MaintenanceDialog::Setup tenancySetup()
{
    MaintenanceDialog::Setup s;
    s.formName = QStringLiteral("locat");
    s.title = QStringLiteral("Mise à jour de l'historique des locataires");
    s.fileName = RefFile::Tenancies;
    s.headers = {QStringLiteral("Entrée"), QStringLiteral("Sortie"), QStringLiteral("Locataire")};
    s.helpLines = {
        QStringLiteral("Les dates d'entrée et de sortie sont à saisir sous forme AAAA/MM."),
        QStringLiteral("Pour un locataire dont la date de départ est inconnue, renseignez sa date "
                       "de sortie avec 9999/99."),
        QStringLiteral("S'il n'y a pas de locataire, saisissez VACANT dans le nom.")};
    s.duplicateMessage = QStringLiteral("Le locataire est déjà existant");
    s.key = &TenancyItems::key;
    s.cell = &TenancyItems::cell;
    return s;
}

} // namespace

TenancyDialog::TenancyDialog(AppContext& ctx, QWidget* parent)
    : MaintenanceDialog(ctx, parent, tenancySetup())
{
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("fraLot"));
    auto* frameLayout = new QVBoxLayout(frame);
    auto* lot = new QLabel(ctx.currentLotLine, frame);
    lot->setObjectName(QStringLiteral("lblLot"));
    lot->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    lot->setTextFormat(Qt::PlainText);
    frameLayout->addWidget(lot);
    // Position 0 pushes the entry fields down to position 1. The later inserts at 2 and 3 count on
    // this.
    leftColumn()->insertWidget(0, frame);

    // The name comes first on screen but is grid column 2, so field index and column differ here:
    // f[0] is the name, f[1] the entry and f[2] the departure.
    addField(QStringLiteral("&Nom :"), QStringLiteral("txtNom"), 30, 2);
    addField(QStringLiteral("&Entrée :"), QStringLiteral("txtEntree"), 7, 0);
    addField(QStringLiteral("S&ortie :"), QStringLiteral("txtSortie"), 7, 1);
    // Whether the automatic receipts are written for the tenancy.
    m_standingOrder = new QCheckBox(QStringLiteral("Paie par &virement permanent"), this);
    m_standingOrder->setObjectName(QStringLiteral("chkVirement"));
    m_standingOrder->setChecked(true);
    m_standingOrder->setToolTip(QString::fromUtf8(
        "La génération automatique des recettes n'écrit une recette que pour les locataires qui "
        "paient par virement permanent ; pour les autres, la recette est saisie à réception du "
        "paiement."));
    leftColumn()->insertWidget(2, m_standingOrder); // under the fields, above the grid
    addEntryWidget(m_standingOrder);
    QPushButton* file =
        addButton(QStringLiteral("cmdFiche"), QStringLiteral("Fiche du &locataire"));
    file->setEnabled(ctx.tenantFileWindow != nullptr);
    connect(file, &QPushButton::clicked, this, &TenancyDialog::openTenantFile);
    // The context may have no panel to offer. m_panel then stays null, which is why the methods
    // below test it before use.
    if (ctx.tenancyPanel) {
        m_panel = ctx.tenancyPanel(ctx, this);
        // Under the fields it goes with.
        leftColumn()->insertWidget(3, m_panel);
        for (QWidget* w : m_panel->entryWidgets())
            addEntryWidget(w);
    }
    // Must follow the check box and the panel's controls, because the Tab chain is set here.
    finishButtons();
    // No GESTION.MDB yet, or unreadable: every tenancy as by standing order,
    // as the generation counts them; what is set here is written at closing.
    if (const std::unique_ptr<Database> management = OpenManagementDatabase(nullptr))
        ReadStandingOrders(*management, &m_orders, nullptr);

    // The lines are kept as read, because SaveTenancies is given them beside the new ones when the
    // file is written.
    m_readLines = ReadLines(RefFile::Tenancies);
    TenancySplit split = SplitTenancies(m_readLines, ctx.currentLotLine);
    m_lotCode = split.lotCode;
    // Items of the other lots are not shown, but fileLines puts them back. Without them, saving
    // this lot would drop the rest of the file.
    m_otherItems = std::move(split.otherItems);
    loadLines(std::move(split.lotItems));
}

// Stricter than the base, which asks for the key field alone: a tenancy needs its name and both
// dates.
bool TenancyDialog::fieldsReady() const
{
    for (const QLineEdit* field : fields()) {
        // Spaces only are no name and no period.
        if (field->text().trimmed().isEmpty())
            return false;
    }
    return true;
}

QString TenancyDialog::lineFromFields() const
{
    // The box is not part of the line, so its state is noted whenever the line is built;
    // recordStored reads it afterwards. This is why the member is mutable in a const method.
    m_typedOrder = m_standingOrder->isChecked();
    const auto& f = fields();
    return TenancyItems::make(m_lotCode, f[0]->text(), f[1]->text(), f[2]->text());
}

QStringList TenancyDialog::fileLines() const
{
    return TenancyFileLines(records().lines(), m_otherItems);
}

void TenancyDialog::openTenantFile()
{
    AppContext& ctx = context();
    if (!ctx.tenantFileWindow)
        return;
    // Tested before writing, so that a click without a picked tenant shows the hint and leaves the
    // file alone.
    if (!records().isValidIndex(currentRecord())) {
        MessageService::information(
            this, QString::fromUtf8("Choisissez dans la liste le locataire dont vous voulez la "
                                    "fiche."));
        return;
    }
    // The file is written first: the tenant's file reads his tenancy there.
    if (!writeNow())
        return;
    const QString name = TenancyItems::cell(records().at(currentRecord()), 2);
    // The tenant is passed as lot code, one space and the name filled up to 30 characters: a
    // six-letter name gets 24 spaces. The value is there for the length of the call and cleared
    // when the window returns.
    ctx.explorerTenant = m_lotCode + u' ' + Pad(name, 30);
    ctx.tenantFileWindow(this, ctx);
    ctx.explorerTenant.clear();
}

void TenancyDialog::showRecord(const QString& line)
{
    MaintenanceDialog::showRecord(line);
    // The box is looked up by lot and tenant, with a choice made on this screen going before the
    // one read from the database.
    m_standingOrder->setChecked(
        paysByStandingOrder(TenancyKey::of(m_lotCode, TenancyItems::key(line))));
    if (m_panel)
        m_panel->showRecord(line);
}

void TenancyDialog::clearFields()
{
    MaintenanceDialog::clearFields();
    m_standingOrder->setChecked(true); // a new tenancy pays by standing order unless told
    // An empty line tells the panel that no record is current.
    if (m_panel)
        m_panel->showRecord(QString());
}

bool TenancyDialog::acceptRecord(const QString& line, const QString& replaced)
{
    // Without a panel nothing can object; with one, its refusal leaves the list unchanged.
    return !m_panel || m_panel->acceptRecord(line, replaced);
}

void TenancyDialog::recordStored(const QString& line)
{
    // Only what differs from what is known: no row is by standing order.
    const TenancyKey tenancy = TenancyKey::of(m_lotCode, TenancyItems::key(line));
    // Suppose the database says yes. Storing with the box off notes false; storing again with it
    // on differs from that false and notes true, so the last choice counts.
    if (m_typedOrder != paysByStandingOrder(tenancy) || m_changed.contains(tenancy))
        m_changed.insert(tenancy, m_typedOrder);
    if (m_panel)
        m_panel->recordStored(line);
}

void TenancyDialog::recordChanged(const QString& before, const QString& after)
{
    const TenantRename rename{m_lotCode, TenancyItems::key(before), TenancyItems::key(after)};
    // A change of dates, or of spaces around the name, is no rename and must not raise the
    // question.
    if (rename.oldName.trimmed() == rename.newName.trimmed())
        return;
    // Renamed once already with its rows: the rows follow this name too.
    for (const TenantRename& earlier : m_renames)
        if (earlier.lotCode == m_lotCode && earlier.newName.trimmed() == rename.oldName.trimmed()) {
            // The database rows change when the file is written. After A became B, they still
            // carry A, so a count under B would miss them when B becomes C. The second rename is
            // therefore added without counting or asking again.
            AddTenantRename(m_renames, rename);
            return;
        }
    TenantRows rows;
    DbError error;
    if (!CountTenantRows(m_lotCode, rename.oldName, &rows, &error) || rows.total() == 0)
        return; // no receipts file yet, or nothing under the old name
    // On a refusal nothing is noted: the tenancy keeps its new name and the rows their old one.
    if (MessageService::confirm(this, TenantRenameQuestion(rename, rows), QMessageBox::Yes))
        AddTenantRename(m_renames, rename);
}

bool TenancyDialog::writeFile(QString* error)
{
    const QStringList lines = fileLines();
    // On failure the method returns before touching the noted renames and payment changes, so the
    // next attempt still has them all.
    if (!SaveTenancies(lines, m_readLines, m_renames, error, m_changed, context().clock.now()))
        return false;
    // The screen can write several times, for example before opening the tenant's file and again
    // on closing. What was just saved becomes the new starting point, and the cleared renames are
    // not applied twice.
    m_readLines = lines;
    m_renames.clear();
    // Copied over before m_changed is cleared; otherwise paysByStandingOrder would fall back to
    // the values read at opening.
    for (auto it = m_changed.cbegin(); it != m_changed.cend(); ++it)
        m_orders.insert(it.key(), it.value());
    m_changed.clear();
    // The box's terms with the file: the screen stays open while they are not saved.
    return !m_panel || m_panel->save(records().lines(), error);
}

bool TenancyDialog::paysByStandingOrder(const TenancyKey& tenancy) const
{
    // A choice noted here wins; without one, the answer comes from the rows read from the
    // database.
    return m_changed.value(tenancy, PaysByStandingOrder(m_orders, tenancy));
}

} // namespace pv
