#pragma once

#include "entries/ExpenseEntry.h"
#include "entries/ui/EntryDialog.h"

#include <QDate>
#include <QStringList>

#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace pv {

// "Saisie des dépenses": works and maintenance expenses of a lot, one after
// the other, or the change of a stored one.
class ExpenseEntryDialog : public EntryDialog
{
    Q_OBJECT

public:
    explicit ExpenseEntryDialog(AppContext& ctx, QWidget* parent = nullptr);

private:
    void resetFields() override;
    bool loadStored(Database& db, qint64 key) override;
    EntrySaveResult saveEntry(Database& db) override;
    void saved(const EntrySaveResult& result) override;
    QWidget* fieldOfColumn(const QString& column) const override;

    // FRS.DTA read again; the first provider shown, the scroll bar on it.
    void loadProviders();
    void showProvider(int position);
    void clearProvider();
    void updateProviders();
    ExpenseTexts formTexts() const;

    QDate m_openedOn;
    std::optional<QString> m_loadedAmount;
    QStringList m_providers;

    QCheckBox* m_deductible = nullptr;
    QLineEdit* m_providerName = nullptr;
    QLineEdit* m_providerAddress = nullptr;
    QLineEdit* m_providerComplement = nullptr;
    QLineEdit* m_providerTown = nullptr;
    QScrollBar* m_providerScroll = nullptr;
    QPushButton* m_update = nullptr;
    QPushButton* m_erase = nullptr;
    QComboBox* m_payment = nullptr;
    QLineEdit* m_reference = nullptr;
    QLineEdit* m_amount = nullptr;
    QLineEdit* m_tva = nullptr;
    QLineEdit* m_invoiceNumber = nullptr;
    QLineEdit* m_invoiceDate = nullptr;
    QLineEdit* m_comment = nullptr;
};

} // namespace pv
