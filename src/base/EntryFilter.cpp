/*
 * Turns the conditions set in a filter into one SQL condition text and the list of values bound to
 * it. Text and value are appended together, condition by condition, because the placeholders are
 * matched to the values by position alone. The typed values go into the list and not into the
 * text.
 */
#include "base/EntryFilter.h"

#include "store/ReferenceFiles.h"

#include <QStringList>

namespace pv {

EntryFilter EntryFilter::nothing()
{
    EntryFilter f;
    f.selectsNothing = true;
    return f;
}

EntryFilter::Where EntryFilter::where() const
{
    Where w;
    if (selectsNothing) {
        w.text = QStringLiteral("0 = 1");
        return w;
    }
    QStringList conditions;
    auto add = [&](const char* condition, std::initializer_list<QVariant> values) {
        conditions << QLatin1String(condition);
        w.params << QVariantList(values);
    };
    if (year)
        add("[annee] = ?", {*year});
    if (months)
        add("[mois] BETWEEN ? AND ?", {months->first, months->last});
    // Lot codes are stored on four characters, blanks included.
    if (lotCode)
        add("[code] = ?", {Pad(*lotCode, 4)});
    if (lotCodes)
        add("[code] BETWEEN ? AND ?", {Pad(lotCodes->first, 4), Pad(lotCodes->last, 4)});
    if (lotCodeList) {
        QStringList marks;
        for (const QString& code : *lotCodeList) {
            marks << QStringLiteral("?");
            w.params << Pad(code, 4);
        }
        // An empty list has to select nothing; left out, it would widen the filter to all lots.
        // Two codes give "[code] IN (?,?)".
        conditions << (marks.isEmpty() ? QStringLiteral("0 = 1")
                                       : QStringLiteral("[code] IN (%1)").arg(marks.join(u',')));
    }
    if (ownerCode)
        add("[prop_num] = ?", {*ownerCode});
    if (occupant)
        add("[occupant] = ?", {*occupant});
    w.text = conditions.join(QStringLiteral(" AND "));
    return w;
}

} // namespace pv
