#pragma once

#include "referential/ui/MaintenanceDialog.h"

class QComboBox;

namespace pv {

// Form `resid`: the lots of RESIDENC.DTA with their owner.
class ResidencesDialog : public MaintenanceDialog
{
    Q_OBJECT

public:
    explicit ResidencesDialog(QWidget* parent = nullptr);
    ~ResidencesDialog() override;

    // A residences screen exists (the owners screen returns to it instead of opening another).
    static bool isOpen() { return s_open > 0; }

protected:
    QString lineFromFields() const override;
    void showRecord(const QString& line) override;
    void clearFields() override;

private:
    void onTenancies();
    void onOwners();

    QComboBox* m_owners = nullptr;
    static int s_open;
};

} // namespace pv
