#include "entries/JournalLot.h"

#include "store/ReferenceFiles.h"

namespace pv {

namespace {

// A lot's address with its owner's record.
template <class Lot> JournalLot withOwner(const Lot& lot)
{
    const OwnerLookup owner = LookupOwner(lot.ownerCode);
    return {lot.address, lot.complement, lot.town,         lot.ownerCode,
            owner.name,  owner.address,  owner.complement, owner.town};
}

} // namespace

JournalLot JournalLot::fromLotLine(const QString& lotLine)
{
    return withOwner(LotRecord::fromLine(lotLine));
}

JournalLot JournalLot::fromLotCode(const QString& lotCode)
{
    return withOwner(LookupLot(lotCode));
}

} // namespace pv
