#pragma once

#include "referential/TenantRename.h"
#include "referential/ui/MaintenanceDialog.h"

namespace pv {

// Form `locat`: the tenancy history of the lot of the context's current lot line.
class TenancyDialog : public MaintenanceDialog
{
    Q_OBJECT

public:
    explicit TenancyDialog(AppContext& ctx, QWidget* parent = nullptr);

protected:
    bool fieldsReady() const override;
    QString lineFromFields() const override;
    QStringList fileLines() const override;
    // A tenant renamed whose rows of RECETTES.MDB carry the old name: asks
    // whether to carry the new one over when the screen writes its file.
    void recordChanged(const QString& before, const QString& after) override;
    // LOCATAIR.DTA and the renames carried over, together (SaveTenancies).
    bool writeFile(QString* error) override;

private:
    // "Fiche du locataire": the file of the tenant picked in the list.
    void openTenantFile();

    QString m_lotCode;
    QStringList m_otherItems;
    QStringList m_readLines; // LOCATAIR.DTA as it was read, or last written
    QList<TenantRename> m_renames;
};

} // namespace pv
