#pragma once

// The properties of one owner's property-income return (form 2044), each a
// column of the form: a residence, or a lot outside any residence.

#include "tax/TaxEntries.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace pv {

// A residence is the lots whose codes run from its key followed by blanks to
// its key followed by "99" (AB, AB00 to AB99), as every residence-wide
// statement reads them. A lot whose code falls outside the range of its own
// key (ABCD, MAIS) belongs to no residence: it is a property by itself.
struct ReturnProperty
{
    QString key;            // residence key "AB" ("7 " padded), or the lot code as stored "ABCD"
    bool residence = false; // false: a lot outside any residence
    QString address, town;  // of the property's first lot listed
    QStringList lots;       // the owner's lots listed in RESIDENC.DTA, codes as stored, sorted
    // "Résidence AB" or "Lot ABCD".
    QString title() const;
};

// A property by its key: a residence key of two characters ("AB", "7 ") or
// the code of a lot outside any residence ("ABCD").
inline bool IsResidenceKey(const QString& key)
{
    return key.size() <= 2;
}

// Whether a lot code (as stored) lies in the residence of its first two
// characters.
bool InResidence(const QString& code);
// The key of the property a lot code belongs to: its residence key, or the
// code itself for a lot outside any residence.
QString PropertyKeyOf(const QString& code);

// The owner's properties and the property each entry counts for, as the
// residence declarations count it: a lot listed in RESIDENC.DTA counts for
// its owner; in a residence whose listed lots all have one owner every entry
// of its codes counts for that owner; otherwise an entry of a lot no longer
// listed counts for the owner it was entered for (`prop_num`). A property
// that only such entries name is added when one is read.
class OwnerProperties
{
public:
    OwnerProperties() = default;
    // From the owner's code and the lot records of RESIDENC.DTA.
    OwnerProperties(const QString& ownerCode, const QStringList& lotLines);

    const QString& ownerCode() const { return m_owner; }
    const QList<ReturnProperty>& properties() const { return m_properties; }
    // -1 when none has that key.
    int indexOf(const QString& key) const { return m_index.value(key, -1); }

    // The property of that key, added when missing.
    int addProperty(const QString& key) { return add(key, IsResidenceKey(key)); }
    // The property an entry counts for, -1 when it counts for another owner.
    int propertyOf(const QString& code, const QVariant& entryOwner);
    // The sorter of ForEachSortedEntry over this owner's entries.
    EntrySorter sorter();
    // The lots of a residence property as its statements count them; for a
    // residence that no lot of RESIDENC.DTA lists, or a lot outside a
    // residence, none (their lease duty was never stored).
    const DeclaredLots* declaredLots(int property) const;

    // The properties in the order of the form: by key.
    QList<int> order() const;

private:
    int add(const QString& key, bool residence);

    QString m_owner;
    QList<ReturnProperty> m_properties;
    QHash<QString, int> m_index;
    QHash<QString, QString> m_ownerOfLot;    // listed lots: code -> owner (first record)
    QHash<QString, DeclaredLots> m_declared; // our residences with listed lots, by key
    QHash<QString, QString> m_soleOwner;     // residences listed: their one owner, empty if several
};

// The lots let during `year`, codes as stored: those with a tenancy of
// LOCATAIR.DTA that has a tenant's name (neither blank nor "VACANT") and
// covers a month of the year (entry period up to "AAAA/12", exit from
// "AAAA/01", compared as text as every tenancy is).
QSet<QString> LetLots(int year, const QStringList& tenancyLines);
// How many of `lots` are among `let`.
int LetLotCount(const QStringList& lots, const QSet<QString>& let);

} // namespace pv
