#pragma once

#include "referential/ExplorerTree.h"

#include <QAbstractItemModel>
#include <QIcon>

namespace pv {

// The explorer's tree for a tree view: one column, the node's text, the
// picture of its kind; KeyRole gives its key.
class ExplorerTreeModel : public QAbstractItemModel
{
public:
    static constexpr int KeyRole = Qt::UserRole + 1;

    explicit ExplorerTreeModel(QObject* parent = nullptr);

    void setTree(ExplorerTree tree);
    const ExplorerTree& tree() const { return m_tree; }
    // The node of an index; -1 for the root.
    int nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(int node) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const QList<int>& childrenOf(const QModelIndex& parent) const;

    ExplorerTree m_tree;
    QIcon m_pictures[4]; // by kind
};

} // namespace pv
