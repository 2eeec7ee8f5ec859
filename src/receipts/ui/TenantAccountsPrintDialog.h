#pragma once

#include "browse/ui/PrintFormDialog.h"

class QRadioButton;

namespace pv {

// "Impression des comptes locataires": the unmatched lines of every tenant
// account, or of the accounts of one lot, one tenant a page.
class TenantAccountsPrintDialog : public PrintFormDialog
{
    Q_OBJECT

public:
    explicit TenantAccountsPrintDialog(AppContext& ctx, QWidget* parent = nullptr);

    // The selection formula of the options chosen.
    QString selectionFormula() const;

private:
    void print() override;

    QRadioButton* m_oneLot = nullptr;
};

} // namespace pv
