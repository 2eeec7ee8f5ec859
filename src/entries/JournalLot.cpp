/*
 * Builds the lot and owner fields that a row copies: the lot is parsed from a list line or looked
 * up by its code, then its ownerCode leads to the owner.
 */
#include "entries/JournalLot.h"

#include "store/ReferenceFiles.h"

namespace pv {

namespace {

// A lot's address with its owner's record.
template <class Lot> JournalLot withOwner(const Lot& lot, const ReferenceSnapshot* refs = nullptr)
{
    const OwnerLookup owner = refs ? refs->owner(lot.ownerCode) : LookupOwner(lot.ownerCode);
    // Filled by position: the members are all QString, so the compiler would not notice two
    // swapped values.
    return {lot.address, lot.complement, lot.town,         lot.ownerCode,
            owner.name,  owner.address,  owner.complement, owner.town};
}

} // namespace

JournalLot JournalLot::fromLotLine(const QString& lotLine, const ReferenceSnapshot* refs)
{
    return withOwner(LotRecord::fromLine(lotLine), refs);
}

JournalLot JournalLot::fromLotCode(const QString& lotCode, const ReferenceSnapshot* refs)
{
    return withOwner(refs ? refs->lot(lotCode) : LookupLot(lotCode), refs);
}

} // namespace pv
