#pragma once

#include "referential/ui/MaintenanceDialog.h"

class QPushButton;

namespace pv {

// Form `propriet`: the owners of PROPRIET.DTA.
class OwnersDialog : public MaintenanceDialog
{
    Q_OBJECT

public:
    // An owners screen that is open makes the residences screen go back to it
    // instead of opening another.
    static inline const QString kFormName = QStringLiteral("propriet");

    explicit OwnersDialog(AppContext& ctx, QWidget* parent = nullptr);

protected:
    QString lineFromFields() const override;

private:
    void onSpecialRate();
    void onResidences();

    QPushButton* m_rateButton = nullptr;
};

} // namespace pv
