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
    // The receipts of RECETTES.MDB, which the ledger reads and GESTION.MDB notes.
    bool isLive() const;
    // The ledger of the occupant: what the tenant owes in all, and for a new
    // receipt the month's amounts left to pay, proposed once per tenancy and month.
    void showLedger(bool propose);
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
    bool m_joined = false; // GESTION.MDB joined to the form's database
    QString m_proposedFor; // the tenancy and month last proposed

    QLineEdit* m_tenant = nullptr;
    QLineEdit* m_rent = nullptr;
    QLineEdit* m_leaseDuty = nullptr;
    QLineEdit* m_provisions = nullptr;
    QLineEdit* m_misc = nullptr;
    QLineEdit* m_comment = nullptr;
    QLineEdit* m_fees = nullptr;
    QLineEdit* m_tva = nullptr;
    QLineEdit* m_owed = nullptr;
    QLineEdit* m_paidOn = nullptr;
    QCheckBox* m_paysItsMonth = nullptr;
    QCheckBox* m_print = nullptr;
};

} // namespace pv
