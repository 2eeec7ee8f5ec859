#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;

namespace pv {

struct AppContext;
class Database;
class EditableGridView;

// What the rent-history and account windows share: the frame "Sélection des
// écritures" with the lot list `code` and the tenant list `Combo1`, the
// context's explorer tenant that preselects them, RECETTES.MDB opened for the
// life of the window and the grid whose typed row is written before closing.
class TenantGridDialog : public QDialog
{
    Q_OBJECT

public:
    // Closing writes the row being typed first; a refused row keeps the window open.
    void done(int result) override;

protected:
    TenantGridDialog(AppContext& ctx, QWidget* parent);
    ~TenantGridDialog() override;

    // The frame's layout: the lot on row 0, the tenant on row 1, column 1.
    QGridLayout* selectionLayout() const { return m_selectionLayout; }
    // Chooses the explorer's lot and tenant, if any, and disables the frame.
    void applyExplorerTenant();
    bool openDatabase();
    virtual void chooseTenant() = 0;

    AppContext& m_ctx;
    std::unique_ptr<Database> m_db;
    QStringList m_tenancies; // LOCATAIR.DTA as the window opened
    QGroupBox* m_selection = nullptr;
    QComboBox* m_code = nullptr;
    QLabel* m_tenantLabel = nullptr;
    QComboBox* m_tenant = nullptr;
    EditableGridView* m_grid = nullptr; // set by the window

private:
    QGridLayout* m_selectionLayout = nullptr;
};

} // namespace pv
