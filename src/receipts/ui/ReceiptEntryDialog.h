#pragma once

#include "receipts/ReceiptEntry.h"

#include <QDialog>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace pv {

struct AppContext;
class Database;

// "Saisie des recettes": one receipt keyed by hand, or the change of a stored
// one when the context's edited entry key holds its key.
class ReceiptEntryDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ReceiptEntryDialog(AppContext& ctx, QWidget* parent = nullptr);
    ~ReceiptEntryDialog() override;

    // A modification whose receipt is missing says so and closes at once.
    int exec() override;

    bool isModification() const { return m_editedKey.has_value(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString databaseName() const;
    void load();
    void loadStored();
    void lookupTenant();
    void monthScrolled(int value);
    void save();
    ReceiptTexts formTexts() const;
    void clearAmounts();
    // The box a refusal points at; null for none.
    QWidget* boxOf(ReceiptField field) const;

    AppContext& m_ctx;
    std::unique_ptr<Database> m_db;
    QString m_table;
    std::optional<qint64> m_editedKey;
    bool m_missing = false;
    RememberedTexts m_remembered;

    QComboBox* m_code = nullptr;
    QLineEdit* m_year = nullptr;
    QLineEdit* m_month = nullptr;
    QScrollBar* m_monthScroll = nullptr;
    QLineEdit* m_tenant = nullptr;
    QLineEdit* m_rent = nullptr;
    QLineEdit* m_leaseDuty = nullptr;
    QLineEdit* m_provisions = nullptr;
    QLineEdit* m_misc = nullptr;
    QLineEdit* m_comment = nullptr;
    QLineEdit* m_fees = nullptr;
    QLineEdit* m_tva = nullptr;
    QCheckBox* m_print = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace pv
