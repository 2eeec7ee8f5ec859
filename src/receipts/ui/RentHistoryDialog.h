#pragma once

#include "receipts/ui/TenantGridDialog.h"

class QGroupBox;
class QPushButton;

namespace pv {

class EditableGridModel;

// "Gestion de l'historique des recettes prévisionnelles et réelles": the rent
// history of one lot and tenant, typed in a grid; each row is written through
// the rent-history rules when the user leaves it.
class RentHistoryDialog : public TenantGridDialog
{
    Q_OBJECT

public:
    explicit RentHistoryDialog(AppContext& ctx, QWidget* parent = nullptr);

private:
    void chooseLot();
    void chooseTenant() override;

    QString m_lotLine, m_tenantLine;
    QGroupBox* m_detail = nullptr;
    EditableGridModel* m_model = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace pv
