/*
 * Builds a declaration's header by joining a lot record with the owner record whose code it
 * carries, and supplies the lot lines padded to the full record length.
 */
#include "tax/DeclarationHeader.h"

#include "browse/SelectionFormula.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

namespace pv {

DeclarationHeader MakeDeclarationHeader(const QString& lotLine, const QStringList& ownerLines)
{
    const LotRecord lot = LotRecord::fromLine(lotLine);
    DeclarationHeader h;
    h.lotAddress = lot.address.trimmed();
    h.lotTown = lot.town.trimmed();
    for (const QString& line : ownerLines) {
        // An owner line starts with its two-character code. The loop goes on after a match, so the
        // last of several owners with the same code wins; without a match the owner fields stay
        // empty.
        if (Pad(line, 2) != lot.ownerCode)
            continue;
        const OwnerRecord owner = OwnerRecord::fromLine(line);
        h.ownerName = owner.name.trimmed();
        h.ownerAddress = owner.address.trimmed();
        h.ownerComplement = owner.complement.trimmed();
        h.ownerTown = owner.town.trimmed();
    }
    return h;
}

DeclarationHeader ReadDeclarationHeader(const QString& lotLine)
{
    return MakeDeclarationHeader(lotLine, ReadLines(RefFile::Owners));
}

QStringList DeclarationLotLines()
{
    QStringList lines = ReadLines(RefFile::Lots);
    for (QString& line : lines)
        line = Pad(line, LotRecord::kLength);
    return lines;
}

QString ResidenceKeyOf(const QString& lotLine)
{
    return StoredLotCode(lotLine).left(2);
}

} // namespace pv
