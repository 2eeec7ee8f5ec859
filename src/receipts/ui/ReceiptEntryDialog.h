#pragma once

#include "entries/ui/EntryDialog.h"
#include "receipts/ReceiptEntry.h"

class QCheckBox;
class QLineEdit;

namespace pv {

// "Saisie des recettes": one receipt keyed by hand, or the change of a stored
// one when the context's edited entry key holds its key.
class ReceiptEntryDialog : public EntryDialog
{
    Q_OBJECT

public:
    explicit ReceiptEntryDialog(AppContext& ctx, QWidget* parent = nullptr);

private:
    void resetFields() override;
    bool loadStored(Database& db, qint64 key) override;
    EntrySaveResult saveEntry(Database& db) override;
    void periodChanged() override;
    void saved(const EntrySaveResult& result) override;
    QWidget* fieldOfColumn(const QString& column) const override;
    // The column whose box a refusal points at; empty for none.
    static QString columnOf(ReceiptField field);
    ReceiptTexts formTexts() const;

    RememberedTexts m_remembered;

    QLineEdit* m_tenant = nullptr;
    QLineEdit* m_rent = nullptr;
    QLineEdit* m_leaseDuty = nullptr;
    QLineEdit* m_provisions = nullptr;
    QLineEdit* m_misc = nullptr;
    QLineEdit* m_comment = nullptr;
    QLineEdit* m_fees = nullptr;
    QLineEdit* m_tva = nullptr;
    QCheckBox* m_print = nullptr;
};

} // namespace pv
