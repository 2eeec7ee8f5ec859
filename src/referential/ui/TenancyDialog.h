#pragma once

#include "referential/ui/MaintenanceDialog.h"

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
    void showRecord(const QString& line) override;
    void clearFields() override;
    bool acceptRecord(const QString& line, const QString& replaced) override;
    void recordStored(const QString& line) override;
    void done(int result) override;

private:
    QString m_lotCode;
    QStringList m_otherItems;
    RecordPanel* m_panel = nullptr; // what a higher subsystem keeps of a tenancy
};

} // namespace pv
