#pragma once

#include "referential/SpecialRates.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace pv {

struct AppContext;

// Form `FHono`: the special fee rate (TAUX.DTA) of the owner of the context's
// rate owner line.
class SpecialRateDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SpecialRateDialog(AppContext& ctx, QWidget* parent = nullptr);

private:
    void onValidate();
    void onDelete();
    bool write(const QString& ownLine);

    SpecialRateFile m_file;
    QString m_ownerCode;
    QLineEdit* m_rate = nullptr;
    QCheckBox* m_rents = nullptr;
    QCheckBox* m_provisions = nullptr;
    QCheckBox* m_positiveMisc = nullptr;
    QCheckBox* m_negativeMisc = nullptr;
    QCheckBox* m_leaseDuty = nullptr;
};

} // namespace pv
