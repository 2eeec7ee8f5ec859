#pragma once

#include "browse/ui/PrintFormDialog.h"

class QCheckBox;

namespace pv {

// "Impression des dépenses de travaux et d'entretien": the expenses of a
// year, of a lot or of its whole residence, the deductible ones only if asked.
class ExpensesPrintDialog : public PrintFormDialog
{
    Q_OBJECT

public:
    explicit ExpensesPrintDialog(AppContext& ctx, QWidget* parent = nullptr);

private:
    void print() override;

    QCheckBox* m_residence = nullptr;
    QCheckBox* m_deductibleOnly = nullptr;
};

} // namespace pv
