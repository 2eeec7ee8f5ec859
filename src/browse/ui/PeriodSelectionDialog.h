#pragma once

#include "base/EntryFilter.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLineEdit;

namespace pv {

struct AppContext;

// "Affichage des écritures": the year, months and lot the grids show.
class PeriodSelectionDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PeriodSelectionDialog(AppContext& ctx, QWidget* parent = nullptr);

    // The entries chosen by "OK"; none after "Annuler" (no grid opens). Closed
    // otherwise, the window leaves the empty filter: the whole table.
    const std::optional<EntryFilter>& result() const { return m_result; }

private:
    void confirm();
    void cancel();

    QLineEdit* m_year = nullptr;
    QLineEdit* m_fromMonth = nullptr;
    QLineEdit* m_toMonth = nullptr;
    QComboBox* m_lot = nullptr;
    std::optional<EntryFilter> m_result = EntryFilter();
};

} // namespace pv
