#pragma once

#include <QString>
#include <QStringList>

namespace pv {

// TAUX.DTA split around one owner: the other owners' lines in file order and
// the owner's own record (the last matching line).
struct SpecialRateFile
{
    QStringList others;
    QString own;
    bool hasOwn = false;

    static SpecialRateFile split(const QStringList& lines, const QString& ownerCode);
    // The lines to write: the others, then `ownLine` last when not empty.
    QStringList linesWith(const QString& ownLine) const;
};

struct SpecialRateFlags
{
    bool rents = false, provisions = false, positiveMisc = false, negativeMisc = false,
         leaseDuty = false;
};

// The 12-character record of `ownerCode` from the rate typed (comma or point;
// empty reads 0). A text that is not a number, or a rate that does not fit the
// field (negative, 100 or more), gives an empty text and a French message in *error.
QString BuildSpecialRateLine(const QString& ownerCode, const QString& rateText,
                             const SpecialRateFlags& flags, QString* error = nullptr);

} // namespace pv
