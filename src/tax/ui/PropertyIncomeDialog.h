#pragma once

#include "tax/ui/StatementFormDialog.h"

class QLineEdit;

namespace pv {

// "Génération de la déclaration foncière": the year's property-income
// declaration of a residence, by the rubrics of FONCIER.TXT.
class PropertyIncomeDialog : public StatementFormDialog
{
    Q_OBJECT

public:
    explicit PropertyIncomeDialog(AppContext& ctx, QWidget* parent = nullptr);

private:
    void print() override;

    QLineEdit* m_year = nullptr;
};

} // namespace pv
