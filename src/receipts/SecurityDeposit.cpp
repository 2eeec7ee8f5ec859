/*
 * Computes how much of a security deposit goes back, by when, and what a late return costs, then
 * words the result in French. ComputeDepositReturn works from the facts alone, and
 * DepositReturnLines needs the same facts again beside that result. LateDepositOf runs the same
 * computation and keeps only deposits not yet given back. The ceiling check stands apart and uses
 * only the lease kind, the deposit and the rent.
 */
#include "receipts/SecurityDeposit.h"

#include "base/Routines.h"

#include <algorithm>

namespace pv {

namespace {

struct KindNames
{
    LeaseKind kind;
    const char* key;
    const char* text;
};

// Unknown has to stay first, since namesOf falls back on the first entry. Changing a key would
// make texts already stored under it read as Unknown.
const KindNames kKinds[] = {
    {LeaseKind::Unknown, "", ""},
    {LeaseKind::Unfurnished, "vide", "Logement vide"},
    {LeaseKind::Furnished, "meuble", "Logement meublé"},
    {LeaseKind::Commercial, "commercial", "Bail commercial"},
    {LeaseKind::Other, "autre", "Autre"},
};

const KindNames& namesOf(LeaseKind kind)
{
    for (const KindNames& k : kKinds)
        if (k.kind == kind)
            return k;
    return kKinds[0];
}

QString euros(Money m)
{
    return CentsText(m.cents());
}

} // namespace

QString LeaseKindKey(LeaseKind kind)
{
    return QLatin1String(namesOf(kind).key);
}

LeaseKind LeaseKindOfKey(const QString& key)
{
    for (const KindNames& k : kKinds)
        if (key == QLatin1String(k.key))
            return k.kind;
    return LeaseKind::Unknown;
}

QString LeaseKindText(LeaseKind kind)
{
    return QString::fromUtf8(namesOf(kind).text);
}

QDate DepositDueDate(const QDate& keysReturned, bool inventoryMatches)
{
    // addMonths stops at the end of a shorter month: keys returned on 31 January with a matching
    // inventory give 28 February, or 29 in a leap year.
    return keysReturned.addMonths(inventoryMatches ? 1 : 2);
}

int MonthsStartedAfter(const QDate& dueBy, const QDate& end)
{
    if (!dueBy.isValid() || !end.isValid() || end <= dueBy)
        return 0;
    // The n-th month late starts the day after dueBy + (n - 1) months.
    int months = std::max(0, (end.year() - dueBy.year()) * 12 + end.month() - dueBy.month() - 1);
    // The start value is one below the calendar month difference and cannot overshoot. From 15
    // March to 16 April it is 0; 15 March and 15 April both lie before the end, so the count
    // reaches 2, while an end on 15 April gives 1. Each step counts from dueBy itself, so a short
    // month does not shift the later ones.
    while (dueBy.addMonths(months) < end)
        ++months;
    return months;
}

DepositReturn ComputeDepositReturn(const DepositFacts& f)
{
    DepositReturn r;
    const Money zero;
    const Money deposit = std::max(f.deposit, zero);
    const Money owed = std::max(f.owed, zero);
    // The debt is served first and the landlord's part comes out of what is left. With a deposit
    // of 800, 300 owed and 600 kept, 300 pays the debt and the remaining 500 is kept, so nothing
    // goes back; the excess of 100 is not added to stillOwed.
    r.setAgainstDebt = std::min(deposit, owed);
    r.stillOwed = owed - r.setAgainstDebt;
    const Money left = deposit - r.setAgainstDebt;
    r.toReturn = left - std::min(left, std::max(f.kept, zero));
    if (f.keysReturned)
        r.dueBy = DepositDueDate(*f.keysReturned, f.inventoryMatches);
    // The count stops at the return date or, without one, at asOf.
    if (r.dueBy && !r.toReturn.isZero())
        r.lateMonths = MonthsStartedAfter(*r.dueBy, f.returnedOn.value_or(f.asOf));
    // A tenth of the rent per month, to the cent, halves up.
    const qint64 tenths = std::max<qint64>(0, f.monthlyRent.cents()) * r.lateMonths;
    // Rounded once on the total, not month by month: a rent of 650,05 over three months gives
    // 19502 cents, where three rounded months would give 19503.
    r.penalty = Money::fromCents((tenths + 5) / 10);
    return r;
}

QStringList DepositReturnLines(const DepositFacts& f, const DepositReturn& r)
{
    QStringList lines;
    if (f.deposit.isZero())
        return {QString::fromUtf8("Aucun dépôt de garantie n'a été reçu.")};
    if (!f.owed.isZero() && f.owed.cents() > 0)
        lines << QString::fromUtf8("Dû par le locataire selon son compte : %1, pris sur le dépôt.")
                     .arg(euros(f.owed));
    if (!r.stillOwed.isZero())
        lines << QString::fromUtf8("Le dépôt n'y suffit pas : %1 reste dû par le locataire.")
                     .arg(euros(r.stillOwed));
    if (!f.kept.isZero())
        lines << QString::fromUtf8("Retenue : %1.").arg(euros(f.kept));
    lines << QString::fromUtf8("À restituer : %1.").arg(euros(r.toReturn));
    // Without returned keys there is no date to count from, so the text ends before any lateness.
    if (!r.dueBy) {
        lines << QString::fromUtf8("Le délai de restitution court à partir de la remise des clés.");
        return lines;
    }
    lines << QString::fromUtf8("À restituer au plus tard le %1 (%2 après la remise des clés, "
                               "l'état des lieux de sortie %3 celui d'entrée).")
                 .arg(r.dueBy->toString(QStringLiteral("dd/MM/yyyy")),
                      f.inventoryMatches ? QString::fromUtf8("un mois")
                                         : QString::fromUtf8("deux mois"),
                      f.inventoryMatches ? QString::fromUtf8("étant conforme à")
                                         : QString::fromUtf8("différant de"));
    if (r.late()) {
        const QString late =
            QString::fromUtf8("%1 en retard de %2 mois commencé%3 : majoration de 10 % du loyer "
                              "hors charges par mois")
                .arg(f.returnedOn ? QString::fromUtf8("Restitué")
                                  : QString::fromUtf8("Restitution"),
                     QString::number(r.lateMonths),
                     r.lateMonths > 1 ? QStringLiteral("s") : QString());
        // Without the rent of the month, no figure rather than a wrong one.
        if (f.monthlyRent.cents() > 0)
            lines << late + QString::fromUtf8(" (%1), soit %2 dus au locataire.")
                                .arg(euros(f.monthlyRent), euros(r.penalty));
        else
            lines << late + QString::fromUtf8(", à calculer : l'historique des recettes ne donne "
                                              "pas le loyer de ce mois.");
    }
    return lines;
}

std::optional<int> DepositCeilingMonths(LeaseKind kind)
{
    switch (kind) {
    case LeaseKind::Unfurnished:
        return 1;
    case LeaseKind::Furnished:
        return 2;
    default:
        return std::nullopt;
    }
}

QString DepositCeilingWarning(LeaseKind kind, Money deposit, Money monthlyRent)
{
    const std::optional<int> months = DepositCeilingMonths(kind);
    if (!months || monthlyRent.cents() <= 0)
        return QString();
    const Money ceiling = Money::fromCents(monthlyRent.cents() * *months);
    // Reaching the ceiling is allowed: at a rent of 650, a furnished dwelling warns from 1300,01,
    // not at 1300.
    if (deposit <= ceiling)
        return QString();
    return QString::fromUtf8("Le dépôt de garantie (%1) dépasse %2 de loyer hors charges (%3), "
                             "le plafond de la loi pour un %4.")
        .arg(euros(deposit),
             *months == 1 ? QString::fromUtf8("un mois") : QString::fromUtf8("deux mois"),
             euros(ceiling),
             kind == LeaseKind::Furnished ? QString::fromUtf8("logement meublé")
                                          : QString::fromUtf8("logement vide"));
}

std::optional<LateDeposit> LateDepositOf(const TenancyKey& tenancy, const DepositFacts& facts)
{
    if (facts.returnedOn)
        return std::nullopt;
    const DepositReturn r = ComputeDepositReturn(facts);
    if (!r.late())
        return std::nullopt;
    // A positive lateMonths implies that dueBy was set, which is why it is dereferenced without a
    // test.
    return LateDeposit{tenancy, *r.dueBy, r.lateMonths, r.toReturn, r.penalty, facts.monthlyRent};
}

} // namespace pv
