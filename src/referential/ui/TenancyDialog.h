#pragma once

#include "referential/ui/MaintenanceDialog.h"

namespace pv {

// Form `locat`: the tenancy history of the lot in CurrentLotLine.
class TenancyDialog : public MaintenanceDialog
{
    Q_OBJECT

public:
    explicit TenancyDialog(QWidget* parent = nullptr);

protected:
    bool fieldsReady() const override;
    QString lineFromFields() const override;
    QStringList fileLines() const override;

private:
    QString m_lotCode;
    QStringList m_otherItems;
};

} // namespace pv
