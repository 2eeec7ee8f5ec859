#pragma once

#include "entries/ChargeEntry.h"
#include "entries/ui/EntryDialog.h"

#include <optional>

class QComboBox;
class QLineEdit;

namespace pv {

// "Saisie des charges": the rental charges of a lot with the tenant who
// occupied it, one after the other, or the change of a stored one.
class ChargeEntryDialog : public EntryDialog
{
    Q_OBJECT

public:
    explicit ChargeEntryDialog(AppContext& ctx, QWidget* parent = nullptr);

private:
    void resetFields() override;
    bool loadStored(Database& db, qint64 key) override;
    EntrySaveResult saveEntry(Database& db) override;
    void periodChanged() override;
    void lotListLeft() override;
    QWidget* fieldOfColumn(const QString& column) const override;

    std::optional<ChargeLoaded> m_loaded;

    QLineEdit* m_occupant = nullptr;
    QComboBox* m_label = nullptr;
    QLineEdit* m_amount = nullptr;
    QLineEdit* m_comment = nullptr;
};

} // namespace pv
