#pragma once

#include <QDialog>

class QCheckBox;
class QRadioButton;

namespace pv {

struct AppContext;

// "Sélection des opérations": the kind of entry, live or archive, left in the
// context's selection.
class OperationSelectionDialog : public QDialog
{
    Q_OBJECT

public:
    explicit OperationSelectionDialog(AppContext& ctx, QWidget* parent = nullptr);

public slots:
    // "Annuler", Escape and the close box alike: no selection.
    void reject() override;

private:
    void choose();

    AppContext& m_ctx;
    QRadioButton* m_receipts = nullptr;
    QRadioButton* m_expenses = nullptr;
    QRadioButton* m_misc = nullptr;
    QRadioButton* m_charges = nullptr;
    QCheckBox* m_archive = nullptr;
};

} // namespace pv
