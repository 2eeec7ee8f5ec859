#pragma once

#include "tax/ui/StatementFormDialog.h"

class QLineEdit;

namespace pv {

struct LeaseDutyStatement;

// "Calcul de la déclaration Droit de Bail et Taxe additionnelle": the
// statement of a residence over a period of months, the amounts it stores for
// the property-income declaration, and the detail of its receipts.
class LeaseDutyDialog : public StatementFormDialog
{
    Q_OBJECT

public:
    explicit LeaseDutyDialog(AppContext& ctx, QWidget* parent = nullptr);

private:
    void print() override;
    // Steps after the statement printed: its amounts stored, its detail run.
    // The reasons of what failed; *invalidPeriod when the detail cannot be
    // selected.
    QString storeAndDetail(const LeaseDutyStatement& statement, bool* invalidPeriod);

    QLineEdit* m_start = nullptr;
    QLineEdit* m_end = nullptr;
};

} // namespace pv
