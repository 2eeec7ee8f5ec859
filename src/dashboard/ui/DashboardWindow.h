#pragma once

#include "dashboard/DashboardFigures.h"

#include <QDialog>

#include <functional>

class QLabel;
class QSpinBox;
class QTabWidget;

namespace pv {

struct AppContext;
class FigureTableModel;

// "Tableau de bord" (`tableaudebord`): for a year, the rents called against
// those received month by month, the arrears by age, each lot's occupancy,
// and the income, expenses and charges not recovered per residence and lot;
// a chart a tab, its figures in a table under it; printed to a PDF file.
class DashboardWindow : public QDialog
{
    Q_OBJECT

public:
    explicit DashboardWindow(AppContext& ctx, QWidget* parent = nullptr);
    ~DashboardWindow() override;

    const DashboardFigures& figures() const { return m_figures; }

    // Tests choose the PDF file without a dialog; empty: nothing written.
    using FileChooser = std::function<QString(QWidget* parent, const QString& suggested)>;
    void setFileChooser(FileChooser chooser) { m_choose = std::move(chooser); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Part;
    QWidget* makePart(int index);
    // Reads the year's figures again and shows them; a file that cannot be
    // read is said, and the window shows nothing.
    void load();
    void showPart(int index);
    void print();

    AppContext& m_ctx;
    QSpinBox* m_year = nullptr;
    QLabel* m_status = nullptr;
    QTabWidget* m_tabs = nullptr;
    std::vector<std::unique_ptr<Part>> m_parts;
    DashboardFigures m_figures;
    bool m_loaded = false;
    FileChooser m_choose;
};

} // namespace pv
