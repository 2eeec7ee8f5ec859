#pragma once

#include "referential/TenantRename.h"
#include "referential/ui/MaintenanceDialog.h"
#include "store/TenancyKey.h"

#include <QHash>

class QCheckBox;

namespace pv {

class RecordPanel;

// Form `locat`: the tenancy history of the lot of the context's current lot line.
class TenancyDialog : public MaintenanceDialog
{
    Q_OBJECT

public:
    explicit TenancyDialog(AppContext& ctx, QWidget* parent = nullptr);

protected:
    bool fieldsReady() const override;
    QString lineFromFields() const override;
    QStringList fileLines() const override;
    // The way of paying and the box of the context's panel show with the
    // tenancy, and are noted with it.
    void showRecord(const QString& line) override;
    void clearFields() override;
    bool acceptRecord(const QString& line, const QString& replaced) override;
    void recordStored(const QString& line) override;
    // A tenant renamed whose rows of RECETTES.MDB carry the old name: asks
    // whether to carry the new one over when the screen writes its file.
    void recordChanged(const QString& before, const QString& after) override;
    // LOCATAIR.DTA, the renames carried over and the ways of paying
    // changed, together (SaveTenancies); then the panel's terms.
    bool writeFile(QString* error) override;

private:
    // "Fiche du locataire": the file of the tenant picked in the list.
    void openTenantFile();
    bool paysByStandingOrder(const TenancyKey& tenancy) const;

    QString m_lotCode;
    QStringList m_otherItems;
    QStringList m_readLines; // LOCATAIR.DTA as it was read, or last written
    QList<TenantRename> m_renames;
    RecordPanel* m_panel = nullptr; // what a higher subsystem keeps of a tenancy
    QCheckBox* m_standingOrder = nullptr;
    QHash<TenancyKey, bool> m_orders;  // as GESTION.MDB holds them
    QHash<TenancyKey, bool> m_changed; // set on this screen, written with the file
    mutable bool m_typedOrder = true;  // the box when the fields were last stored
};

} // namespace pv
