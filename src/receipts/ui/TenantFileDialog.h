#pragma once

#include "receipts/TenantFile.h"
#include "receipts/TenantFileStore.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace pv {

struct AppContext;

// Form `fichelocataire`: the tenant's file of the context's explorer tenant
// (lot code, blank, 30-character name): how to reach him after he left, the
// lease, the guarantor, the security deposit and what goes back of it, by
// when. "Enregistrer" stores it in GESTION.MDB.
class TenantFileDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TenantFileDialog(AppContext& ctx, QWidget* parent = nullptr);

    // What the boxes hold now.
    TenantFileTexts texts() const;
    // The deposit's return as the boxes give it (the last one that could be read).
    const DepositReturn& proposal() const { return m_proposal; }

private:
    QWidget* contactPage();
    QWidget* leasePage();
    QWidget* guarantorPage();
    QWidget* depositPage();
    QLineEdit* box(QWidget* page, const char* name, int length);
    // A box on its own row of the form, with its caption.
    QLineEdit* captionedBox(QFormLayout* form, const char* text, const char* name, int length);
    // An address of three boxes, the caption on the first.
    void addressRows(QFormLayout* form, const char* text, const char* const (&names)[3]);
    void load();
    void showTexts(const TenantFileTexts& t);
    // The proposal computed again from the deposit's boxes.
    void updateProposal();
    void takeProposal();
    void save();
    void focusBox(TenantFileBox box);

    AppContext& m_ctx;
    TenancyKey m_tenancy;
    TenancyDepositFacts m_facts;
    QString m_factsFailure; // why the ledger could not be read; empty when it was
    bool m_usable = false;  // GESTION.MDB can be written
    DepositReturn m_proposal;

    QTabWidget* m_tabs = nullptr;
    QHash<QString, QLineEdit*> m_boxes; // by object name
    QComboBox* m_kind = nullptr;
    QCheckBox* m_matches = nullptr;
    QLabel* m_summary = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace pv
