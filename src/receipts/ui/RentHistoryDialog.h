#pragma once

#include <QDialog>

#include <memory>

class QComboBox;
class QGroupBox;
class QPushButton;

namespace pv {

struct AppContext;
class Database;
class EditableGridModel;
class EditableGridView;

// "Gestion de l'historique des recettes prévisionnelles et réelles": the rent
// history of one lot and tenant, typed in a grid; each row is written through
// the rent-history rules when the user leaves it.
class RentHistoryDialog : public QDialog
{
    Q_OBJECT

public:
    explicit RentHistoryDialog(AppContext& ctx, QWidget* parent = nullptr);
    ~RentHistoryDialog() override;

    // Closing writes the row being typed first; a refused row keeps the window open.
    void done(int result) override;

private:
    void chooseLot();
    void chooseTenant();
    bool openDatabase();

    AppContext& m_ctx;
    std::unique_ptr<Database> m_db;
    QStringList m_tenancies;
    QString m_lotLine, m_tenantLine;

    QGroupBox* m_selection = nullptr;
    QComboBox* m_code = nullptr;
    QComboBox* m_tenant = nullptr;
    QGroupBox* m_detail = nullptr;
    EditableGridModel* m_model = nullptr;
    EditableGridView* m_grid = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace pv
