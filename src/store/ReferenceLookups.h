#pragma once

// The four lookups of one record in the reference files, and a snapshot of
// the files for an action that looks up many keys.

#include "store/Period.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace pv {

// Owner lookup result: the code asked for and the four texts, 30 spaces each when not found.
struct OwnerLookup
{
    QString code, name, address, complement, town;
    bool found = false;
};

struct LotLookup
{
    QString code, address, complement, town, ownerCode;
    bool found = false;
};

// Each lookup reads its file from the top and stops at the first match,
// comparing the bytes of the key and decoding only the line found.

// First owner of that code (padded to 2) whose name is not blank.
OwnerLookup LookupOwner(const QString& ownerCode);
// The result of the last owner lookup, kept until the next one.
const OwnerLookup& LastOwnerLookup();

// First lot of that code (padded to 4) whose address is not blank.
LotLookup LookupLot(const QString& lotCode);
// The result of the last lot lookup, kept until the next one.
const LotLookup& LastLotLookup();

// Occupant of a lot in a month: the 30-character name of the first tenancy
// in file order that covers it and has a name ("VACANT" included), or 30
// spaces. A tenancy covers the months from its entry to its exit, compared
// as "AAAA/MM" texts.
QString LookupOccupant(const QString& lotCode, const Period& period);
// The same for the year and month a form's boxes hold as they are typed:
// 30 spaces while they make no month (Period::fromNumbers).
QString LookupTypedOccupant(const QString& lotCode, const PeriodTexts& typed);

// The whole 12-character special-rate record of an owner, or "" when none.
QString LookupSpecialRate(const QString& ownerCode);

// The reference files read once each (at the first lookup of their kind)
// and indexed by key, for an action that looks up many keys: a generation, a
// grid, the explorer. The answers are those of the lookups above on the
// files as they were read; the last results of LookupOwner and LookupLot
// are left alone.
class ReferenceSnapshot
{
public:
    OwnerLookup owner(const QString& ownerCode) const;
    LotLookup lot(const QString& lotCode) const;
    QString occupant(const QString& lotCode, const Period& period) const;
    QString typedOccupant(const QString& lotCode, const PeriodTexts& typed) const;
    QString specialRate(const QString& ownerCode) const;

private:
    // Lines by key: the first that can match (owners, lots, rates), or every
    // named tenancy of a lot in file order.
    using Index = QHash<QByteArray, QList<QByteArray>>;
    const Index& index(int file) const;
    // The decoded first line that answers for that code.
    std::optional<QString> answer(int file, const QString& code) const;
    mutable std::optional<Index> m_indexes[4];
};

} // namespace pv
