#pragma once

// The explorer's picture of the reference files: owners, their residences
// and lots, the tenants of each lot, as one tree.

#include "base/EntryFilter.h"
#include "base/OperationSelection.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace pv {

enum class ExplorerKind { Owner, Residence, Lot, Tenant };

struct ExplorerNode
{
    // "P" + owner code, "I" + residence key (followed by the owner code when
    // the residence's lots belong to several owners), "A" + lot code, "L" +
    // the first 35 characters of the tenancy (lot code, blank, 30-character
    // name).
    QString key;
    QString text;
    ExplorerKind kind = ExplorerKind::Owner;
    int parent = -1; // index of the parent node; -1 at the top level
    int row = 0;     // place among the parent's children (or among the top level)
    QList<int> children;
    // An owner's part of a shared residence: the codes of its lots, in order.
    QStringList lotCodes;
};

// The nodes in the order they were added: each after its parent.
class ExplorerTree
{
public:
    const QList<ExplorerNode>& nodes() const { return m_nodes; }
    const QList<int>& topLevel() const { return m_top; }
    // The node of that key; -1 when none.
    int find(const QString& key) const { return m_byKey.value(key, -1); }

    // Adds a node under the node of `parentKey` (top level when empty). Left
    // out, without a word, when the key exists already or the parent does not.
    void add(ExplorerKind kind, const QString& key, const QString& text,
             const QString& parentKey = QString());
    void addLotCode(int residence, const QString& code);

private:
    QList<ExplorerNode> m_nodes;
    QList<int> m_top;
    QHash<QString, int> m_byKey;
};

// The tree of these lines of PROPRIET.DTA, RESIDENC.DTA and LOCATAIR.DTA, in
// file order; with `grouping`, the lots under their residence. A residence
// takes its text and its owner from its first lot; one whose lots belong to
// several owners is shown under each of them with that owner's lots, its
// text from the first of them. Tenancies named "VACANT" and nodes whose
// parent is missing are left out.
ExplorerTree BuildExplorerTree(const QStringList& owners, const QStringList& lots,
                               const QStringList& tenancies, bool grouping);
// The same from the three files of the data directory, each read once.
ExplorerTree ReadExplorerTree(bool grouping);

// The kind letter of a search type: 'P', 'I', 'A' or 'L'.
QChar ExplorerKindLetter(ExplorerKind kind);

// The first node, in the order added, of that kind whose text holds
// `argument` (trimmed, letter case ignored). None for an empty argument.
std::optional<int> SearchExplorer(const ExplorerTree& tree, ExplorerKind kind,
                                  const QString& argument);

// The entries of a node that the grids of `entryKind` show: those of the
// owner, of the lots of the residence (the owner's lots of a shared one), of
// the lot, or of the tenant in the lot; only of `currentYear` unless it is
// empty. Expenses and miscellaneous
// items have no occupant: for a tenant they select nothing.
EntryFilter ExplorerEntryFilter(const ExplorerNode& node, EntryKind entryKind,
                                std::optional<int> currentYear);

// `CurrentLotLine` for the tenancy screen of a lot node: its code, a blank, its text.
QString ExplorerLotLine(const ExplorerNode& lot);
// `ExplorerTenant` of a tenant node: lot code, blank, 30-character name.
QString ExplorerTenantOf(const ExplorerNode& tenant);

} // namespace pv
