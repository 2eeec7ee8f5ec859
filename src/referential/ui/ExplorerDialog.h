#pragma once

#include "base/EntryFilter.h"
#include "base/OperationSelection.h"
#include "referential/ExplorerTree.h"

#include <QDialog>
#include <QHash>

#include <functional>

class QAction;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QToolBar;
class QTreeView;

namespace pv {

struct AppContext;
class ExplorerTreeModel;

// The windows the explorer opens, handed by the command table; an empty one
// is not built yet and its button stays disabled.
struct ExplorerWindows
{
    using Opener = std::function<void(QWidget* parent, AppContext& ctx)>;
    Opener grids[4]; // by EntryKind
    Opener owners, residences, tenancies;
    Opener rentHistory, tenantAccount, tenantFile;
};

// "Explorateur Pravelle": owners, residences, lots and tenants as one tree;
// from a node, the entry grids, the maintenance screens and the tenant's
// history, account and file.
class ExplorerDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ExplorerDialog(AppContext& ctx, ExplorerWindows windows = {},
                            QWidget* parent = nullptr);

    ExplorerTreeModel* model() const { return m_model; }
    // The key of the node last clicked; empty when none.
    QString selectedKey() const { return m_selected < 0 ? QString() : m_selectedKey; }

    // Builds the tree again from the three files.
    void rebuild();
    // "Argument" and the search button.
    void search();

protected:
    void done(int result) override;

private:
    QAction* addAction(const char* key, const char* tip, const QString& picture);
    void resetToolbar();
    void nodeChosen(const QModelIndex& index);
    void openGrid(EntryKind kind);
    void openTenantScreen(const ExplorerWindows::Opener& open);
    void openThenRebuild(const ExplorerWindows::Opener& open);
    ExplorerKind searchKind() const;

    AppContext& m_ctx;
    ExplorerWindows m_windows;
    // What the explorer changes of the shared state, put back as it closes.
    OperationSelection m_savedSelection;
    EntryFilter m_savedFilter;

    ExplorerTreeModel* m_model = nullptr;
    QTreeView* m_tree = nullptr;
    QToolBar* m_toolbar = nullptr;
    QHash<QString, QAction*> m_actions; // by key
    QGroupBox* m_entries = nullptr;
    QCheckBox* m_currentYear = nullptr;
    QCheckBox* m_grouping = nullptr;
    QRadioButton* m_types[4] = {};
    QLineEdit* m_argument = nullptr;
    int m_selected = -1;
    QString m_selectedKey;
};

} // namespace pv
