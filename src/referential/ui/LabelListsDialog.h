#pragma once

#include "referential/RecordList.h"

#include <QDialog>

#include <array>

class QLineEdit;
class QListView;
class QStringListModel;
class QTabWidget;

namespace pv {

struct AppContext;

// Form `libelupdt`: the three label lists CHARGES.TXT, FONCRECE.TXT, FONCDEDU.TXT.
class LabelListsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit LabelListsDialog(AppContext& ctx, QWidget* parent = nullptr);

protected:
    // Every way of closing rewrites the three files.
    void done(int result) override;

private:
    struct Tab
    {
        QString fileName;
        QString promptTitle;
        int limit = 0; // the width of the column the entries store the label in
        RecordList labels;
        QLineEdit* field = nullptr;
        QListView* list = nullptr;
        QStringListModel* model = nullptr;
    };

    Tab& shownTab();
    int selectedLabel(const Tab& tab) const;
    void refresh(Tab& tab);
    void onAdd();
    void onDelete();
    void onModify();

    QTabWidget* m_tabs = nullptr;
    std::array<Tab, 3> m_lists;
};

} // namespace pv
