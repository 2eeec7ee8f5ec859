#pragma once

// The lot and owner fields every kind of entry and every tenant account line
// copies, so that a row still says where and whose it was when the reference
// files change.

#include <QString>

namespace pv {

class ReferenceSnapshot;

// The lot record's address lines, town and owner number, and the owner
// lookup of that number (blanks when unknown).
struct JournalLot
{
    QString address, complement, town, ownerCode;
    QString ownerName, ownerAddress, ownerComplement, ownerTown;

    // From a line of the lot list (padded or cut to 100 characters); the
    // owner from `refs` when given (an action writing for many lots), else
    // from the owner lookup.
    static JournalLot fromLotLine(const QString& lotLine, const ReferenceSnapshot* refs = nullptr);
    // From the lot lookup of RESIDENC.DTA (in `refs` when given); blanks when
    // the lot has no record.
    static JournalLot fromLotCode(const QString& lotCode, const ReferenceSnapshot* refs = nullptr);
};

} // namespace pv
