/*
 * Builds the explorer's tree from the lines of the reference files and turns its nodes into
 * searches, entry filters and selection texts. Nodes lie in one list and refer to each other by
 * index, while a hash leads from key to index. Parents must be added before children, so the build
 * goes through owners, residences, lots and tenants in that order. The keys have fixed widths, and
 * the functions after the build cut codes and names out of them by position.
 */
#include "referential/ExplorerTree.h"

#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QSet>

namespace pv {

void ExplorerTree::add(ExplorerKind kind, const QString& key, const QString& text,
                       const QString& parentKey)
{
    // The first node of a key wins. BuildExplorerTree() relies on this when it adds a residence
    // again for each of its lots.
    if (m_byKey.contains(key))
        return;
    int parent = -1;
    if (!parentKey.isEmpty()) {
        parent = find(parentKey);
        if (parent < 0)
            return;
    }
    const int index = int(m_nodes.size());
    QList<int>& siblings = parent < 0 ? m_top : m_nodes[parent].children;
    ExplorerNode node;
    node.key = key;
    node.text = text;
    node.kind = kind;
    node.parent = parent;
    node.row = int(siblings.size());
    // Must come before the append to m_nodes: siblings may refer to a list inside one of its
    // elements, and growing m_nodes can move them.
    siblings.append(index);
    m_nodes.append(std::move(node));
    m_byKey.insert(key, index);
}

// The argument is the index of an existing node, as find() returns it, and is not checked here.
void ExplorerTree::addLotCode(int residence, const QString& code)
{
    m_nodes[residence].lotCodes.append(code);
}

namespace {

// The code is brought to two characters so that owner and lot lines give the same key and
// ExplorerEntryFilter() can take the last two back.
QString ownerKey(const QString& code)
{
    return QStringLiteral("P") + Pad(code, 2);
}

} // namespace

ExplorerTree BuildExplorerTree(const QStringList& owners, const QStringList& lots,
                               const QStringList& tenancies, bool grouping)
{
    // A line without a code (blank lines of a hand-edited file) makes no node:
    // a lot whose owner was never chosen must not hang under it.
    const auto blankCode = [](const QString& line, int width) {
        return line.left(width).trimmed().isEmpty();
    };
    ExplorerTree tree;
    for (const QString& line : owners)
        if (!blankCode(line, 2))
            tree.add(ExplorerKind::Owner, ownerKey(line.left(2)), line.mid(3));

    // Lot lines read as every list of lots reads them: 100 characters, the
    // owner code last.
    QStringList padded;
    // Padding comes before any use of right(2), which finds the owner code only in a line of full
    // length.
    padded.reserve(lots.size());
    for (const QString& line : lots)
        if (!blankCode(line, 4))
            padded.append(Pad(line, LotRecord::kLength));
    // A residence whose lots belong to several owners gets a node under each
    // of them, holding that owner's lots: each lot stays under its own owner.
    QHash<QString, QString> firstOwner;
    // The two-character residence codes met with more than one owner. If lots of "04" belong to
    // owners "01" and "02", "04" enters the set, and its nodes get the keys "I0401" and "I0402"
    // instead of "I04".
    QSet<QString> shared;
    for (const QString& line : padded) {
        const auto it = firstOwner.constFind(line.left(2));
        if (it == firstOwner.cend())
            firstOwner.insert(line.left(2), line.right(2));
        else if (*it != line.right(2))
            shared.insert(line.left(2));
    }
    const auto residenceKey = [&](const QString& line) {
        return QStringLiteral("I") + line.left(2) +
               (shared.contains(line.left(2)) ? line.right(2) : QString());
    };
    if (grouping) {
        for (const QString& line : padded)
            tree.add(ExplorerKind::Residence, residenceKey(line),
                     Columns(line, 6, 30) + u' ' + Columns(line, 68, 30), ownerKey(line.right(2)));
    }
    for (const QString& line : padded) {
        const QString parent = grouping ? residenceKey(line) : ownerKey(line.right(2));
        const QString key = QStringLiteral("A") + line.left(4);
        // Looked up before the add, so that a repeated lot line does not put its code in the list
        // twice. The second find() below confirms that the lot was really added, which also proves
        // that its parent exists.
        const bool known = tree.find(key) >= 0;
        // The text leaves out the first 5 characters and the last 3, which end in the owner code:
        // 92 of the 100 remain.
        tree.add(ExplorerKind::Lot, key, line.mid(5, LotRecord::kLength - 5 - 3), parent);
        if (grouping && !known && shared.contains(line.left(2)) && tree.find(key) >= 0)
            tree.addLotCode(tree.find(parent), line.left(4));
    }

    for (const QString& raw : tenancies) {
        const QString line = Pad(raw, TenancyRecord::kLength);
        const QString name = Columns(line, 6, 30);
        if (name.trimmed().toUpper() == QLatin1String("VACANT"))
            continue;
        // Each date has its four-character year before its month in the file, and they are swapped
        // for display: 2021 and 03 become "03/2021".
        const QString text = QStringLiteral("du ") + Columns(line, 42, 2) + u'/' +
                             Columns(line, 37, 4) + QStringLiteral(" au ") + Columns(line, 50, 2) +
                             u'/' + Columns(line, 45, 4) + u' ' + name;
        // Code and name alone make the key, so a second tenancy of the same name in the same lot
        // adds no node and the first line's dates stay.
        tree.add(ExplorerKind::Tenant, QStringLiteral("L") + line.left(35), text,
                 QStringLiteral("A") + line.left(4));
    }
    return tree;
}

ExplorerTree ReadExplorerTree(bool grouping)
{
    return BuildExplorerTree(ReadLines(RefFile::Owners), ReadLines(RefFile::Lots),
                             ReadLines(RefFile::Tenancies), grouping);
}

// A tenant leaves the switch and takes the final return, so every path gives a letter.
QChar ExplorerKindLetter(ExplorerKind kind)
{
    switch (kind) {
    case ExplorerKind::Owner:
        return u'P';
    case ExplorerKind::Residence:
        return u'I';
    case ExplorerKind::Lot:
        return u'A';
    case ExplorerKind::Tenant:
        break;
    }
    return u'L';
}

// Only the displayed text is searched. Owner and lot codes are cut from it when the tree is built,
// so typing a code does not find its node by key.
std::optional<int> SearchExplorer(const ExplorerTree& tree, ExplorerKind kind,
                                  const QString& argument)
{
    const QString wanted = argument.trimmed();
    if (wanted.isEmpty())
        return std::nullopt;
    const QList<ExplorerNode>& nodes = tree.nodes();
    for (int i = 0; i < nodes.size(); ++i)
        if (nodes[i].kind == kind && nodes[i].text.contains(wanted, Qt::CaseInsensitive))
            return i;
    return std::nullopt;
}

EntryFilter ExplorerEntryFilter(const ExplorerNode& node, EntryKind entryKind,
                                std::optional<int> currentYear)
{
    EntryFilter f;
    f.year = currentYear;
    switch (node.kind) {
    case ExplorerKind::Owner:
        f.ownerCode = node.key.right(2);
        break;
    case ExplorerKind::Residence: {
        // One owner's part of a shared residence: the lots shown under it.
        if (!node.lotCodes.isEmpty()) {
            f.lotCodeList = node.lotCodes;
            break;
        }
        // The residence's lots as every residence-wide selection takes them:
        // the key alone (stored with blanks) up to the key followed by "99".
        const QString key = node.key.mid(1, 2);
        // For "I04" the range runs from "04" with two blanks to "0499".
        f.lotCodes = EntryFilter::CodeRange{key + QStringLiteral("  "), key + QStringLiteral("99")};
        break;
    }
    case ExplorerKind::Lot:
        f.lotCode = node.key.right(4);
        break;
    case ExplorerKind::Tenant:
        // Returns a filter of its own, so the year set above plays no part.
        if (entryKind == EntryKind::Expenses || entryKind == EntryKind::Miscellaneous)
            return EntryFilter::nothing();
        f.lotCode = node.key.mid(1, 4);
        // Skips the letter, the 4-character lot code and the blank, 6 characters in all.
        f.occupant = node.key.mid(6, 30);
        break;
    }
    return f;
}

// Rebuilds the start of the lot line, up to 97 characters; the owner code at its end is not
// restored.
QString ExplorerLotLine(const ExplorerNode& lot)
{
    return lot.key.right(4) + u' ' + lot.text;
}

// Drops the leading "L" and keeps the 35 characters that the tenant windows cut up again by
// position.
QString ExplorerTenantOf(const ExplorerNode& tenant)
{
    return tenant.key.right(35);
}

} // namespace pv
