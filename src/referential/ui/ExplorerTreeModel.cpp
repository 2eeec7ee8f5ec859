/*
 * Presents a flat list of nodes as a Qt item model. Each index carries its node's position in that
 * list as internal id, so going from index to node and back needs no search, and a parent is found
 * through the node's own field. Positions lose their meaning at setTree(), so numbers kept from
 * before must be dropped.
 */
#include "referential/ui/ExplorerTreeModel.h"

#include "base/Resources.h"

namespace pv {

ExplorerTreeModel::ExplorerTreeModel(QObject* parent) : QAbstractItemModel(parent)
{
    InitResources();
    // In the order of the ExplorerKind values, since data() picks the picture by kind.
    const char* const names[] = {"propriet", "immeuble", "appart", "locat"};
    for (int i = 0; i < 4; ++i)
        m_pictures[i] =
            QIcon(QStringLiteral(":/pictures/tree/%1.svg").arg(QLatin1String(names[i])));
}

void ExplorerTreeModel::setTree(ExplorerTree tree)
{
    beginResetModel();
    m_tree = std::move(tree);
    endResetModel();
}

int ExplorerTreeModel::nodeOf(const QModelIndex& index) const
{
    return index.isValid() ? int(index.internalId()) : -1;
}

QModelIndex ExplorerTreeModel::indexOf(int node) const
{
    if (node < 0 || node >= m_tree.nodes().size())
        return {};
    // The stored row must match the node's place among its siblings, or this index would differ
    // from the one index() builds for the same node.
    return createIndex(m_tree.nodes()[node].row, 0, quintptr(node));
}

const QList<int>& ExplorerTreeModel::childrenOf(const QModelIndex& parent) const
{
    return parent.isValid() ? m_tree.nodes()[nodeOf(parent)].children : m_tree.topLevel();
}

QModelIndex ExplorerTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const QList<int>& children = childrenOf(parent);
    if (column != 0 || row < 0 || row >= children.size())
        return {};
    return createIndex(row, 0, quintptr(children[row]));
}

QModelIndex ExplorerTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    return indexOf(m_tree.nodes()[nodeOf(child)].parent);
}

int ExplorerTreeModel::rowCount(const QModelIndex& parent) const
{
    // Only column 0 has children.
    if (parent.column() > 0)
        return 0;
    return int(childrenOf(parent).size());
}

int ExplorerTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant ExplorerTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const ExplorerNode& node = m_tree.nodes()[nodeOf(index)];
    switch (role) {
    case Qt::DisplayRole:
        return node.text;
    case Qt::DecorationRole:
        return m_pictures[int(node.kind)];
    case KeyRole:
        return node.key;
    default:
        return {};
    }
}

} // namespace pv
