#pragma once

#include "owners/OwnerStatement.h"
#include "owners/OwnerStatementReport.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace pv {

struct AppContext;
class ExportButton;

// "Relevé de gestion": for an owner and months, lot by lot, what was
// received, the fees and their TVA, the expenses, the miscellaneous items
// and the net; the balance carried, what changed since in the months
// already stated, the payments to the owner (typed here) and the balance
// due. Printing keeps the statement as printed: it is then shown as kept,
// never computed again; sending by e-mail prints it into the mail. A
// statement kept can be printed, sent and exported again, as it was.
class OwnerStatementDialog : public QDialog
{
    Q_OBJECT

public:
    explicit OwnerStatementDialog(AppContext& ctx, QWidget* parent = nullptr);

    // What is shown: the statement computed, or the one kept.
    const OwnerStatement& statement() const { return m_statement; }

private:
    void loadOwner();
    void compute();
    void showStatement();
    void showKept(int index);
    void addPayment();
    void deletePayment();
    void print();
    void sendByMail();
    // Keeps the statement computed as printed today; false when it cannot
    // be (said).
    bool keep();
    bool isKept() const { return m_statement.printed.has_value(); }
    StatementAddressee addressee() const;
    void saveMailAddress();

    AppContext& m_ctx;
    QStringList m_ownerLines;
    QList<PrintedStatement> m_printed;
    QList<OwnerPayment> m_payments;
    OwnerStatement m_statement;

    QComboBox* m_owner = nullptr;
    QComboBox* m_kept = nullptr;
    QLineEdit* m_from = nullptr;
    QLineEdit* m_to = nullptr;
    QPushButton* m_compute = nullptr;
    QTableWidget* m_lots = nullptr;
    QTableWidget* m_balance = nullptr;
    QLineEdit* m_payDate = nullptr;
    QLineEdit* m_payAmount = nullptr;
    QLineEdit* m_payReference = nullptr;
    QPushButton* m_addPayment = nullptr;
    QPushButton* m_deletePayment = nullptr;
    QLineEdit* m_mail = nullptr;
    QLabel* m_state = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_send = nullptr;
    ExportButton* m_export = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace pv
