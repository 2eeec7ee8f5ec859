#pragma once

#include "browse/ui/PrintFormDialog.h"

class QRadioButton;
class QScrollBar;

namespace pv {

// "Impression des quittances de loyer": the rent receipts of a month, of
// every lot or of one, on the printer or by e-mail.
class QuittancesPrintDialog : public PrintFormDialog
{
    Q_OBJECT

public:
    explicit QuittancesPrintDialog(AppContext& ctx, QWidget* parent = nullptr);

private:
    void print() override;
    // The quittances chosen sent by e-mail instead, each to the address the
    // user gives for its tenant.
    void sendByMail();

    QLineEdit* m_month = nullptr;
    QScrollBar* m_monthScroll = nullptr;
    QRadioButton* m_oneLot = nullptr;
    QLineEdit* m_copies = nullptr;
};

} // namespace pv
