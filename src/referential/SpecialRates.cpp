/*
 * Takes one owner's rate line out of the file's lines, builds its replacement from typed text and
 * puts the lines together again: split, BuildSpecialRateLine and linesWith are the three steps, in
 * that order.
 */
#include "referential/SpecialRates.h"

#include "base/Routines.h"
#include "store/ReferenceFiles.h"

namespace pv {

SpecialRateFile SpecialRateFile::split(const QStringList& lines, const QString& ownerCode)
{
    SpecialRateFile f;
    const QString code = Pad(ownerCode, 2);
    for (const QString& line : lines) {
        if (Pad(line.left(2), 2) == code) {
            // If several lines carry the code, own holds the last one and the earlier ones are not
            // in others either.
            f.own = line;
            f.hasOwn = true;
        } else {
            f.others.append(line);
        }
    }
    return f;
}

QStringList SpecialRateFile::linesWith(const QString& ownLine) const
{
    QStringList out = others;
    // An empty line leaves the owner out; otherwise his line goes last, wherever it stood before.
    if (!ownLine.isEmpty())
        out.append(ownLine);
    return out;
}

QString BuildSpecialRateLine(const QString& ownerCode, const QString& rateText,
                             const SpecialRateFlags& flags, QString* error)
{
    const double rate = ParseNumber(rateText);
    // Empty reads as 0; any other text must be a number, not its leading digits.
    if (!IsAmountText(rateText) || !SpecialRateRecord::rateFits(rate)) {
        if (error)
            *error = QStringLiteral("Le taux spécial doit être compris entre 0 et 99,99 %.");
        // Empty here means refused, but linesWith takes an empty line as no rate for the owner, so
        // the caller must test for it first.
        return QString();
    }
    SpecialRateRecord r;
    r.ownerCode = ownerCode.left(2);
    r.rate = rate;
    r.rents = flags.rents;
    r.provisions = flags.provisions;
    r.positiveMisc = flags.positiveMisc;
    r.negativeMisc = flags.negativeMisc;
    r.leaseDuty = flags.leaseDuty;
    return r.toLine();
}

} // namespace pv
