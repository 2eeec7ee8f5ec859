#pragma once

#include "browse/ui/PrintFormDialog.h"
#include "receipts/Arrears.h"

class QRadioButton;

namespace pv {

// "Lettre de relance": the level of the letters to the tenancies chosen in
// the arrears list (for one, its proposed level is chosen and marked; for
// several, each its own unless one level is chosen for all), the output and
// the copies. The letters are read from the files when printed; those that
// went out are recorded in GESTION.MDB, once.
class ReminderDialog : public PrintFormDialog
{
    Q_OBJECT

public:
    ReminderDialog(AppContext& ctx, QList<ArrearsLine> lines, QWidget* parent = nullptr);

    // Reminders were recorded: the list has changed.
    bool recorded() const { return m_recorded; }

protected:
    void print() override;

private:
    // 0: each tenancy's proposed level.
    int chosenLevel() const;

    QList<ArrearsLine> m_lines;
    QRadioButton* m_proposed = nullptr; // several tenancies only
    QRadioButton* m_levels[3] = {};
    bool m_recorded = false;
};

} // namespace pv
