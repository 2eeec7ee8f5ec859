#pragma once

#include "receipts/Arrears.h"
#include "receipts/SecurityDeposit.h"

#include <QDate>
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QGroupBox;
class QSortFilterProxyModel;
class QTableView;
class QTableWidget;

namespace pv {

struct AppContext;
class ArrearsModel;
class ExportButton;

// "Impayés et relances": every tenancy that owes something today, with its
// oldest unpaid month, what is left by age, the last reminder sent and the
// level proposed for the next; sorted by any column, totals under it. The
// list prints and exports as shown; "Relance..." writes the letters of the
// tenancies chosen (the current one when none is) and records them. Under
// it, when there are any, the security deposits that should have been given
// back by now; "Fiche du locataire" opens the file of the one chosen.
class ArrearsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ArrearsDialog(AppContext& ctx, QWidget* parent = nullptr);

private:
    void refresh();
    void showTotals();
    void enableButtons();
    void printList();
    void remind();
    void showLateDeposits(const QList<LateDeposit>& late);
    void openTenantFile();
    // The model's rows in the order the grid shows them.
    QList<int> shownRows() const;
    // The lines chosen, in the grid's order: the selected rows, else the current one.
    QList<ArrearsLine> chosenLines() const;

    AppContext& m_ctx;
    QDate m_asOf;
    int m_preferredGridWidth = 0;
    ArrearsModel* m_model = nullptr;
    QSortFilterProxyModel* m_sorted = nullptr;
    QTableView* m_grid = nullptr;
    QLabel* m_empty = nullptr;
    QLineEdit* m_count = nullptr;
    QLineEdit* m_owed = nullptr;
    QLineEdit* m_ages[4] = {};
    QPushButton* m_printList = nullptr;
    QPushButton* m_remind = nullptr;
    ExportButton* m_export = nullptr;
    QPushButton* m_close = nullptr;
    QList<LateDeposit> m_late;
    QGroupBox* m_deposits = nullptr;
    QTableWidget* m_depositGrid = nullptr;
    QPushButton* m_tenantFile = nullptr;
};

} // namespace pv
