#pragma once

#include "referential/ui/MaintenanceDialog.h"

class QComboBox;

namespace pv {

// Form `resid`: the lots of RESIDENC.DTA with their owner.
class ResidencesDialog : public MaintenanceDialog
{
    Q_OBJECT

public:
    // A residences screen that is open makes the owners screen go back to it
    // instead of opening another.
    static inline const QString kFormName = QStringLiteral("resid");

    explicit ResidencesDialog(AppContext& ctx, QWidget* parent = nullptr);

protected:
    QString lineFromFields() const override;
    void showRecord(const QString& line) override;
    void clearFields() override;
    void recordStored(const QString& line) override;

private:
    void onTenancies();
    void onOwners();

    QComboBox* m_owners = nullptr;
};

} // namespace pv
