#pragma once

#include "browse/ui/PrintFormDialog.h"

class QCheckBox;
class QRadioButton;

namespace pv {

// "Impression des recettes": the receipts of a year, of a lot or of its whole
// residence, listed by month or by lot.
class ReceiptsPrintDialog : public PrintFormDialog
{
    Q_OBJECT

public:
    explicit ReceiptsPrintDialog(AppContext& ctx, QWidget* parent = nullptr);

private:
    void print() override;

    QCheckBox* m_residence = nullptr;
    QRadioButton* m_byLot = nullptr;
};

} // namespace pv
