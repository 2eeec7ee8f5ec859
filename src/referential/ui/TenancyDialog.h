#pragma once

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

private:
    // "Fiche du locataire": the file of the tenant picked in the list.
    void openTenantFile();

    QString m_lotCode;
    QStringList m_otherItems;
};

} // namespace pv
