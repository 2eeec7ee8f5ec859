#pragma once

#include "revision/RevisionStore.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QTableView;

namespace pv {

struct AppContext;
class TextTableModel;

// "Indices de référence des loyers" (`indices`): the index table of
// GESTION.MDB, a quarter added at a time, and the limits of the law that
// the revisions apply (shown only: they change with the law, in the
// delivered files).
class IndexDialog : public QDialog
{
    Q_OBJECT

public:
    explicit IndexDialog(AppContext& ctx, QWidget* parent = nullptr);

private:
    void load();
    void add();

    AppContext& m_ctx;
    IndexTable m_table;
    TextTableModel* m_index = nullptr;
    TextTableModel* m_caps = nullptr;
    TextTableModel* m_bans = nullptr;
    QTableView* m_indexGrid = nullptr;
    QTableView* m_capsGrid = nullptr;
    QTableView* m_bansGrid = nullptr;
    QLineEdit* m_quarter = nullptr;
    QLineEdit* m_value = nullptr;
    QLineEdit* m_published = nullptr;
    QLabel* m_failure = nullptr;
    bool m_available = false;
};

} // namespace pv
