#pragma once

#include "tax/ReturnInputs.h"
#include "tax/ReturnProperties.h"

#include <QDialog>

class QLabel;
class QTableWidget;

namespace pv {

struct AppContext;

// "Données du formulaire 2044": what the return needs and no entry holds,
// for one owner and one year: the loans (lender, interest, insurance, the
// property they financed), each property's co-ownership provisions and last
// year's regularisation, the deficits carried forward on 1 January. Saved
// together, in GESTION.MDB.
class ReturnInputsDialog : public QDialog
{
    Q_OBJECT

public:
    ReturnInputsDialog(AppContext& ctx, const QString& owner, int year,
                       const QList<ReturnProperty>& properties, QWidget* parent = nullptr);

    // Whether "Enregistrer" stored the inputs.
    bool saved() const { return m_saved; }

private:
    void load();
    // A property offered in the lists, added when missing.
    void offer(const QString& key);
    void addLoan(const Loan& loan);
    void removeLoan();
    void takeLastYear();
    void save();
    // The inputs as typed; false, with the cell shown, when one is no amount.
    bool typed(ReturnInputs* inputs);

    AppContext& m_ctx;
    QString m_owner;
    int m_year = 0;
    QList<ReturnProperty> m_properties;
    ReturnInputs m_stored;
    bool m_deficitsTyped = false;
    bool m_saved = false;

    QTableWidget* m_loans = nullptr;
    QTableWidget* m_coownership = nullptr;
    QTableWidget* m_deficits = nullptr;
    QLabel* m_deficitsSource = nullptr;
};

} // namespace pv
