#pragma once

#include "entries/MiscEntry.h"
#include "entries/ui/EntryDialog.h"

#include <optional>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace pv {

// "Saisie des éléments divers pour la déclaration foncière": the receipts and
// deductions of a lot that the declaration counts besides rents and expenses.
class MiscEntryDialog : public EntryDialog
{
    Q_OBJECT

public:
    explicit MiscEntryDialog(AppContext& ctx, QWidget* parent = nullptr);

private:
    void resetFields() override;
    bool loadStored(Database& db, qint64 key) override;
    EntrySaveResult saveEntry(Database& db) override;
    QWidget* fieldOfColumn(const QString& column) const override;
    // "Recettes" or "Déductions, frais et charges": the list of the other kind
    // is emptied and cannot be used.
    void chooseKind(bool receipt);

    std::optional<QString> m_loadedAmount;
    bool m_started = false; // the first reset done: later ones keep the kind and label

    QRadioButton* m_receipt = nullptr;
    QRadioButton* m_deduction = nullptr;
    QComboBox* m_receiptLabel = nullptr;
    QComboBox* m_deductionLabel = nullptr;
    QLineEdit* m_amount = nullptr;
    QLineEdit* m_comment = nullptr;
};

} // namespace pv
