#pragma once

#include "revision/RevisionStore.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace pv {

struct AppContext;
class TextTableModel;

// "Indices de référence des loyers" (`indices`): the index table of
// GESTION.MDB, a quarter added at a time, and the limits of the law that
// the revisions apply, a cap or a freeze added or removed at a time as the
// law changes.
class IndexDialog : public QDialog
{
    Q_OBJECT

public:
    explicit IndexDialog(AppContext& ctx, QWidget* parent = nullptr);

private:
    void load();
    void add();
    void addCap();
    void removeCap();
    void addBan();
    void removeBan();
    // A law change's outcome said (`notDone` opening a failure's message);
    // true when saved, the tables then read again.
    bool changed(const RowOutcome& outcome, const QString& notDone);
    // The row picked in a grid of the law; -1 when none or the tables were
    // not read, and said so.
    int picked(QTableView* grid, const QString& what);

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
    RevisionLaw m_law;
    QLineEdit* m_capFirst = nullptr;
    QLineEdit* m_capLast = nullptr;
    QLineEdit* m_capRate = nullptr;
    QLineEdit* m_capOverseas = nullptr;
    QLineEdit* m_capLaw = nullptr;
    QComboBox* m_banClass = nullptr;
    QCheckBox* m_banOverseas = nullptr;
    QLineEdit* m_banFrom = nullptr;
    QLabel* m_failure = nullptr;
    bool m_available = false;
};

} // namespace pv
