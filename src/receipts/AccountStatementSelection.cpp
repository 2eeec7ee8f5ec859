/*
 * Puts the LotCodeFormula condition before the unmatched test when a code is given; only an absent
 * code, not an empty one, means every account.
 */
#include "receipts/AccountStatementSelection.h"

#include "browse/SelectionFormula.h"

namespace pv {

QString UnmatchedLinesFormula(const std::optional<QString>& lotCode)
{
    const QString unmatched = QStringLiteral("{journal.POINTAGE} = 0");
    if (!lotCode)
        return unmatched;
    return LotCodeFormula(QStringLiteral("journal"), *lotCode) + QStringLiteral(" And ") +
           unmatched;
}

} // namespace pv
