#pragma once

#include "referential/ui/MaintenanceDialog.h"

class QPushButton;

namespace pv {

// Form `propriet`: the owners of PROPRIET.DTA.
class OwnersDialog : public MaintenanceDialog
{
    Q_OBJECT

public:
    explicit OwnersDialog(QWidget* parent = nullptr);
    ~OwnersDialog() override;

    // An owners screen exists (the residences screen returns to it instead of opening another).
    static bool isOpen() { return s_open > 0; }

protected:
    QString lineFromFields() const override;

private:
    void onSpecialRate();
    void onResidences();

    QPushButton* m_rateButton = nullptr;
    static int s_open;
};

} // namespace pv
