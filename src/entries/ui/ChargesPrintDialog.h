#pragma once

#include "browse/ui/PrintFormDialog.h"

namespace pv {

// "Impression des charges locatives": the statement of a lot's charges for a
// year, the provisions received against the charges paid.
class ChargesPrintDialog : public PrintFormDialog
{
    Q_OBJECT

public:
    explicit ChargesPrintDialog(AppContext& ctx, QWidget* parent = nullptr);

private:
    void print() override;
};

} // namespace pv
