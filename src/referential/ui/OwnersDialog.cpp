/*
 * Gives the common maintenance screen its owner columns, entry fields and two more buttons, while
 * adding, modifying, deleting and saving stay in MaintenanceDialog. The constructor creates the
 * fields and buttons first and loads the owners' lines last; lineFromFields later turns the fields
 * back into one line. The special rate button passes the selected line through the context, and
 * the residences button saves the file before it leaves the screen.
 */
#include "referential/ui/OwnersDialog.h"

#include "base/AppContext.h"
#include "referential/MaintenanceRecords.h"
#include "referential/ui/ReferentialWindows.h"
#include "referential/ui/ResidencesDialog.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QLineEdit>
#include <QPushButton>

namespace pv {

namespace {

MaintenanceDialog::Setup ownersSetup()
{
    MaintenanceDialog::Setup s;
    s.formName = OwnersDialog::kFormName;
    s.title = QStringLiteral("Mise à jour des propriétaires");
    s.fileName = RefFile::Owners;
    s.headers = {QStringLiteral("Code"), QStringLiteral("Nom & prénom"), QStringLiteral("Adresse"),
                 QStringLiteral("Adresse complémentaire"), QStringLiteral("Code postal & ville")};
    s.helpLines = {
        QStringLiteral("Pour ajouter un propriétaire, saisissez les renseignements, puis cliquez "
                       "sur AJOUTER."),
        QStringLiteral("Le bouton Taux spécial (si visible) vous permet d'introduire un taux "
                       "d'honoraires différent du taux général.")};
    s.duplicateMessage = QStringLiteral("Le code propriétaire est déjà existant");
    s.key = &OwnerLines::key;
    s.cell = &OwnerLines::cell;
    return s;
}

} // namespace

OwnersDialog::OwnersDialog(AppContext& ctx, QWidget* parent)
    : MaintenanceDialog(ctx, parent, ownersSetup())
{
    // The order of these calls fixes the indexes that lineFromFields uses. Here index and grid
    // column are the same, so f[4] is the town field and shows column 4.
    addField(QStringLiteral("&Code :"), QStringLiteral("txtCode"), 2, 0);
    addField(QStringLiteral("&Nom, Prénom :"), QStringLiteral("txtNom"), 30, 1);
    addField(QStringLiteral("A&dresse :"), QStringLiteral("txtAdresse"), 30, 2);
    addField(QString(), QStringLiteral("txtComplement"), 30, 3);
    addField(QStringLiteral("&Ville :"), QStringLiteral("txtVille"), 30, 4);

    m_rateButton = addButton(QStringLiteral("cmdTauxSpecial"), QStringLiteral("&Taux spécial"));
    m_rateButton->setEnabled(ctx.settings.honoAuto);
    connect(m_rateButton, &QPushButton::clicked, this, &OwnersDialog::onSpecialRate);
    connect(addButton(QStringLiteral("cmdMajResidences"), QStringLiteral("MAJ &résidences")),
            &QPushButton::clicked, this, &OwnersDialog::onResidences);
    finishButtons();

    loadLines(ReadLines(RefFile::Owners));
}

QString OwnersDialog::lineFromFields() const
{
    const auto& f = fields();
    return OwnerRecord{f[0]->text(), f[1]->text(), f[2]->text(), f[3]->text(), f[4]->text()}
        .toLine();
}

void OwnersDialog::onSpecialRate()
{
    if (!records().isValidIndex(currentRecord()) || !m_rateButton->isEnabled())
        return;
    // SpecialRateDialog takes its owner from this context line when it is built, so the line has
    // to be set before the window opens.
    context().rateOwnerLine = records().at(currentRecord());
    OpenSpecialRate(this, context());
}

void OwnersDialog::onResidences()
{
    // The residences screen fills its owner box from the file, so what was typed here must be on
    // disk first. If writing fails, writeNow has shown the reason and the user stays here.
    if (!writeNow())
        return;
    if (context().openScreens.isOpen(ResidencesDialog::kFormName)) {
        // Opened from the residences screen: go back to it.
        accept();
        return;
    }
    OpenResidences(this, context());
}

} // namespace pv
