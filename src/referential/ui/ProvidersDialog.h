#pragma once

#include "referential/ui/MaintenanceDialog.h"

namespace pv {

// Form `fprestat`: the service providers of FRS.DTA.
class ProvidersDialog : public MaintenanceDialog
{
    Q_OBJECT

public:
    explicit ProvidersDialog(AppContext& ctx, QWidget* parent = nullptr);

protected:
    QString lineFromFields() const override;
    void done(int result) override;
};

} // namespace pv
