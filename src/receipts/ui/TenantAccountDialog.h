#pragma once

#include "receipts/TenantAccount.h"

#include "receipts/ui/TenantGridDialog.h"

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pv {

class GridColumnFit;

class EditableGridModel;

// "Visualisation des comptes locataires": the journal lines of a tenant, of
// the tenants of a lot or of a residence, with their totals; in one tenant's
// unmatched lines the user types lines of his own and matches forecasts with
// the payments that settle them; with every line shown, a matching is undone.
class TenantAccountDialog : public TenantGridDialog
{
    Q_OBJECT

public:
    explicit TenantAccountDialog(AppContext& ctx, QWidget* parent = nullptr);
    ~TenantAccountDialog() override;

private:
    AccountSelection selection() const;
    bool lotChosen() const;
    bool singleTenantChosen() const;
    void chooseLot();
    void chooseTenant() override;
    void residenceClicked();
    void allLinesClicked();
    void refresh();
    void hideView();
    void readPaymentDates(const AccountSelection& s);
    void showTotals();
    void showColumns();
    void selectionChanged();
    void offerMatching();
    void showUndoMatching();
    void undoMatching();
    bool readHighestMatch();
    void print();

    bool m_offerQueued = false;
    // The highest matching number of the journal, read once the database is open.
    std::optional<int> m_highestMatch;
    QString m_viewLotLine, m_viewTenantLine; // the account the grid shows
    // Of the receipts the grid shows, read with its lines; its column reads them.
    std::shared_ptr<PaymentDates> m_paymentDates = std::make_shared<PaymentDates>();
    QCheckBox* m_residence = nullptr;
    QCheckBox* m_allLines = nullptr;
    QGroupBox* m_detail = nullptr;
    EditableGridModel* m_model = nullptr;
    QGroupBox* m_dueFrame = nullptr;
    QGroupBox* m_receivedFrame = nullptr;
    QGroupBox* m_balanceFrame = nullptr;
    QLineEdit* m_due = nullptr;
    QLineEdit* m_received = nullptr;
    QLineEdit* m_balance = nullptr;
    QGroupBox* m_matching = nullptr;
    QLineEdit* m_selectedDue = nullptr;
    QLineEdit* m_selectedReceived = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_undoMatching = nullptr;
    QPushButton* m_close = nullptr;
    GridColumnFit* m_fit = nullptr;
};

} // namespace pv
