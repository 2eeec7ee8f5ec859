#pragma once

#include "receipts/Generations.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace pv {

struct AppContext;

// The two monthly generations, one form each with the same controls:
// "Génération des prévisions de recettes" (`Appeledit`: the forecast lines of
// the month and the letters to the tenants) and "Génération automatique des
// recettes" (`genrecet`: the month's receipts and their quittances); the
// letters or quittances printed, sent by e-mail, or both.
class MonthlyGenerationDialog : public QDialog
{
    Q_OBJECT

public:
    MonthlyGenerationDialog(AppContext& ctx, GenerationKind kind, QWidget* parent = nullptr);

    GenerationKind kind() const { return m_kind; }

private:
    void validate();
    bool askRelaunch();
    void print(const Period& month, const GenerationResult& result);
    // The letters or quittances of the generation sent by e-mail, each to
    // the address the user gives for its tenant.
    void sendByMail(const Period& month, const GenerationResult& result);

    AppContext& m_ctx;
    GenerationKind m_kind;
    QLineEdit* m_month = nullptr;
    QLineEdit* m_year = nullptr;
    QCheckBox* m_print = nullptr;
    QCheckBox* m_mail = nullptr;
    QLineEdit* m_copies = nullptr;
    QPushButton* m_validate = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace pv
