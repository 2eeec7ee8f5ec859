/*
 * Groups one owner's lots into the columns of the form and decides which column, if any, an entry
 * counts for. The constructor reads the lot records and fills the lookups: who owns each listed
 * lot, which residences this owner has lots in, and whether a residence has a single owner.
 * propertyOf answers from them entry by entry and may append a property, so the list can grow
 * while entries are read. Indexes already given out stay valid, because properties are only
 * appended and order() sorts a separate list of indexes. LetLots and LetLotCount stand apart and
 * work on tenancies.
 */
#include "tax/ReturnProperties.h"

#include "browse/SelectionFormula.h"
#include "store/ReferenceFiles.h"

#include <algorithm>

namespace pv {

QString ReturnProperty::title() const
{
    return (residence ? QStringLiteral("Résidence ") : QStringLiteral("Lot ")) + key.trimmed();
}

// The bounds are compared as text: "AB05" falls before "AB99", while "ABCD" sorts after it because
// letters follow digits.
bool InResidence(const QString& code)
{
    const QString stored = StoredLotCode(code);
    const LotCodeRange range = ResidenceLots(stored);
    return stored >= range.from && stored <= range.to;
}

QString PropertyKeyOf(const QString& code)
{
    const QString stored = StoredLotCode(code);
    return InResidence(stored) ? stored.left(2) : stored;
}

OwnerProperties::OwnerProperties(const QString& ownerCode, const QStringList& lotLines)
    : m_owner(Pad(ownerCode, 2))
{
    QHash<QString, QSet<QString>> ownersOf; // residence key -> owners of its lot records
    QList<LotRecord> ours;
    for (const QString& line : lotLines) {
        LotRecord lot = LotRecord::fromLine(line);
        lot.code = StoredLotCode(lot.code);
        // Done before the duplicate test below, so a second record of a code under another owner
        // still makes the residence shared.
        if (InResidence(lot.code))
            ownersOf[lot.code.left(2)].insert(lot.ownerCode);
        // The first record of a code is the one every lot list finds.
        if (m_ownerOfLot.contains(lot.code))
            continue;
        m_ownerOfLot.insert(lot.code, lot.ownerCode);
        if (lot.ownerCode == m_owner)
            ours << lot;
    }
    std::stable_sort(ours.begin(), ours.end(),
                     [](const LotRecord& a, const LotRecord& b) { return a.code < b.code; });
    for (const LotRecord& lot : ours) {
        const bool residence = InResidence(lot.code);
        const QString key = residence ? lot.code.left(2) : lot.code;
        const int index = add(key, residence);
        ReturnProperty& p = m_properties[index];
        // The lots arrive sorted by code, so the address and town are those of the lowest code.
        if (p.lots.isEmpty()) {
            p.address = lot.address.trimmed();
            p.town = lot.town.trimmed();
        }
        p.lots << lot.code;
        if (residence && !m_declared.contains(key)) {
            DeclaredLots d;
            d.residenceKey = key;
            d.ownerCode = m_owner;
            d.shared = ownersOf.value(key).size() > 1;
            m_declared.insert(key, d);
        }
    }
    // The lots of our residences, whoever owns them, for their statements.
    for (auto it = m_ownerOfLot.cbegin(); it != m_ownerOfLot.cend(); ++it) {
        if (!InResidence(it.key()))
            continue;
        // Only residences where this owner has a lot are found here; the others are passed over.
        const auto d = m_declared.find(it.key().left(2));
        if (d != m_declared.end())
            d->ownerOfLot.insert(it.key(), it.value());
    }
    // Keys of residences whose listed lots all have one owner, for entries
    // of lots no longer listed.
    for (auto it = ownersOf.cbegin(); it != ownersOf.cend(); ++it) {
        if (it->size() == 1)
            m_soleOwner.insert(it.key(), *it->cbegin());
        else
            m_soleOwner.insert(it.key(), QString());
    }
}

int OwnerProperties::add(const QString& key, bool residence)
{
    // The residence flag counts only when the key is new; an existing property keeps its own.
    const auto it = m_index.constFind(key);
    if (it != m_index.cend())
        return *it;
    ReturnProperty p;
    p.key = key;
    p.residence = residence;
    m_properties << p;
    m_index.insert(key, int(m_properties.size()) - 1);
    return int(m_properties.size()) - 1;
}

int OwnerProperties::propertyOf(const QString& code, const QVariant& entryOwner)
{
    const QString stored = StoredLotCode(code);
    const bool residence = InResidence(stored);
    const QString key = residence ? stored.left(2) : stored;
    const auto listed = m_ownerOfLot.constFind(stored);
    // For a listed lot the record decides and the entry's owner is ignored. indexOf is enough, as
    // the constructor made a property for each lot of this owner.
    if (listed != m_ownerOfLot.cend())
        return *listed == m_owner ? indexOf(key) : -1;
    if (residence) {
        const auto sole = m_soleOwner.constFind(key);
        if (sole != m_soleOwner.cend() && !sole->isEmpty())
            return *sole == m_owner ? add(key, true) : -1;
    }
    // Reached for an unlisted lot outside any residence, or in a residence with several owners or
    // no listed lot.
    return Pad(entryOwner.toString(), 2) == m_owner ? add(key, residence) : -1;
}

EntrySorter OwnerProperties::sorter()
{
    // The sorter holds a pointer to this object, which must stay in place while it is used, and
    // calling it may add properties.
    return [this](const QString& code, const QVariant& owner) { return propertyOf(code, owner); };
}

const DeclaredLots* OwnerProperties::declaredLots(int property) const
{
    // The index is not checked, so a -1 from propertyOf must be filtered out first.
    const ReturnProperty& p = m_properties[property];
    if (!p.residence)
        return nullptr;
    const auto it = m_declared.constFind(p.key);
    return it == m_declared.cend() ? nullptr : &*it;
}

QList<int> OwnerProperties::order() const
{
    QList<int> order;
    for (int i = 0; i < m_properties.size(); ++i)
        order << i;
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return m_properties[a].key < m_properties[b].key; });
    return order;
}

QSet<QString> LetLots(int year, const QStringList& tenancyLines)
{
    // Four digits keep the text comparison in date order.
    const QString y = QString::number(year).rightJustified(4, u'0');
    const QString first = y + QStringLiteral("/01");
    const QString last = y + QStringLiteral("/12");
    QSet<QString> let;
    for (const QString& line : tenancyLines) {
        const TenancyRecord t = TenancyRecord::fromLine(line);
        const QString name = t.name.trimmed();
        if (name.isEmpty() || name.compare(QLatin1String("VACANT"), Qt::CaseInsensitive) == 0)
            continue;
        // For 2023, a tenancy from "2022/11" to "2023/01" counts, since it reaches the first
        // month.
        if (t.entry <= last && t.exit >= first)
            let.insert(StoredLotCode(t.lotCode));
    }
    return let;
}

int LetLotCount(const QStringList& lots, const QSet<QString>& let)
{
    // A set, so a code given twice counts once.
    QSet<QString> counted;
    for (const QString& code : lots) {
        if (let.contains(StoredLotCode(code)))
            counted.insert(StoredLotCode(code));
    }
    return int(counted.size());
}

} // namespace pv
