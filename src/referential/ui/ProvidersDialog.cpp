/*
 * Edits the service providers file with the shared maintenance frame, supplying only the texts,
 * the key and cell functions and four entry fields. It has no buttons of its own beyond the common
 * ones, so finishButtons follows the fields directly.
 */
#include "referential/ui/ProvidersDialog.h"

#include "base/ui/PointerGuard.h"
#include "referential/MaintenanceRecords.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QLineEdit>

namespace pv {

namespace {

MaintenanceDialog::Setup providersSetup()
{
    MaintenanceDialog::Setup s;
    s.formName = QStringLiteral("fprestat");
    s.title = QStringLiteral("Mise à jour des prestataires de service");
    s.fileName = RefFile::Providers;
    s.headers = {QStringLiteral("Société"), QStringLiteral("Adresse"),
                 QStringLiteral("Adresse complémentaire"), QStringLiteral("Code postal et ville")};
    s.helpLines = {
        QStringLiteral("Pour supprimer ou modifier un prestataire, veuillez d'abord sélectionner "
                       "celui-ci."),
        QStringLiteral("Pour ajouter un prestataire, saisissez les renseignements, puis cliquez "
                       "sur AJOUTER.")};
    s.duplicateMessage = QStringLiteral("Le prestataire est déjà existant");
    // The key function decides which entries count as duplicates; the cell function feeds both the
    // grid and the fields.
    s.key = &ProviderLines::key;
    s.cell = &ProviderLines::cell;
    return s;
}

} // namespace

ProvidersDialog::ProvidersDialog(AppContext& ctx, QWidget* parent)
    : MaintenanceDialog(ctx, parent, providersSetup())
{
    // The company comes first, which makes it the field that must be filled before adding or
    // modifying.
    addField(QStringLiteral("S&ociété :"), QStringLiteral("txtSociete"), 30, 0);
    addField(QStringLiteral("A&dresse :"), QStringLiteral("txtAdresse"), 30, 1);
    addField(QString(), QStringLiteral("txtComplement"), 30, 2);
    addField(QStringLiteral("&Ville :"), QStringLiteral("txtVille"), 30, 3);
    finishButtons();
    loadLines(ReadLines(RefFile::Providers));
}

// The field order set in the constructor must match the order of the record's members.
QString ProvidersDialog::lineFromFields() const
{
    const auto& f = fields();
    return ProviderRecord{f[0]->text(), f[1]->text(), f[2]->text(), f[3]->text()}.toLine();
}

void ProvidersDialog::done(int result)
{
    // Lives until the function returns, so it spans the write and, if that fails, the question
    // about closing without saving.
    PointerGuard hourglass;
    MaintenanceDialog::done(result);
}

} // namespace pv
