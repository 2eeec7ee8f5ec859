/*
 * Computes the yearly regularisation of one lot from facts already read, without touching a
 * database. RegulariseLot groups the charges by kind, builds the list of occupants from their days
 * and provisions, then shares each kind by days. The list must be complete before the sharing
 * starts, because the weights and the parts follow its order. The two year functions tell which
 * years may be treated.
 */
#include "regularisation/Regularisation.h"

#include "regularisation/ChargeSharing.h"

namespace pv {

int FirstRegularisableYear(const QDate& today)
{
    // On any day of 2025 the first year is 2022, and 2021 is refused.
    return today.year() - 3;
}

QString RegularisationYearRefusal(int year, const QDate& today)
{
    const int first = FirstRegularisableYear(today);
    if (year > today.year())
        return QStringLiteral("L'année %1 n'est pas encore commencée : ses charges ne peuvent "
                              "être régularisées.")
            .arg(year);
    if (year < first)
        return QStringLiteral("Les charges de %1 ne peuvent plus être régularisées : elles se "
                              "prescrivent par trois ans (loi du 6 juillet 1989, article 7-1). "
                              "Les années %2 à %3 peuvent l'être.")
            .arg(year)
            .arg(first)
            .arg(today.year());
    return QString();
}

// The match is exact, so the caller passes a trimmed name; an empty one finds the vacancy. The
// pointer leads into `occupants` and holds only while that list is unchanged.
const OccupantResult* LotRegularisation::occupant(const QString& tenant) const
{
    for (const OccupantResult& o : occupants)
        if (o.tenant == tenant)
            return &o;
    return nullptr;
}

LotRegularisation RegulariseLot(const LotYearFacts& facts, const SharingNotes& notes)
{
    LotRegularisation r;
    r.lotCode = facts.lotCode;
    r.year = facts.year;
    const QDate first(facts.year, 1, 1), last(facts.year, 12, 31);
    r.daysInYear = int(first.daysTo(last)) + 1;

    // The kinds, in the order first met, with how each charge was shared.
    QHash<QString, qsizetype> kindIndex;
    for (const LotCharge& c : facts.charges) {
        auto it = kindIndex.constFind(c.kind);
        if (it == kindIndex.constEnd()) {
            it = kindIndex.insert(c.kind, r.kinds.size());
            r.kinds.append({c.kind, 0, 0, {}});
        }
        ChargeKind& kind = r.kinds[*it];
        kind.lotCents += c.cents;
        const auto note = notes.constFind(c.key);
        QString key;
        // Without a note the charge is the lot's own, and its amount counts as the building's too.
        // An own charge of 5000 and a part of 10000 out of 100000, of the same kind, give 15000
        // for the lot and 105000 for the building.
        if (note == notes.constEnd()) {
            kind.buildingCents += c.cents;
            key = kOwnLotCharge;
        } else {
            kind.buildingCents += note->buildingCents;
            key = QStringLiteral("%1 : %2/%3")
                      .arg(note->keyName)
                      .arg(note->shares)
                      .arg(note->totalShares);
        }
        // Several charges shared by the same key with the same shares show it once.
        if (!kind.keys.contains(key))
            kind.keys.append(key);
        r.charges += c.cents;
    }

    // The occupants: tenants by their days, those who paid without a day,
    // then the vacancy.
    const QList<OccupantDays> days = SplitDays(facts.occupancies, first, last);
    // Held aside because tenants without a day are still to be appended, and the vacancy must come
    // last.
    OccupantResult vacancy;
    bool hasVacancy = false;
    for (const OccupantDays& d : days) {
        if (d.isVacancy()) {
            vacancy.days = d.days;
            vacancy.first = d.first;
            vacancy.last = d.last;
            hasVacancy = true;
        } else {
            r.occupants.append({d.tenant, d.days, d.first, d.last, {}, 0, 0});
        }
    }
    for (const ReceivedProvision& p : facts.provisions) {
        r.provisions += p.cents;
        // Creates the vacancy's line even when no day of the year is vacant, so that the
        // provisions of the lines add up to the lot's.
        if (IsVacantName(p.tenant)) {
            vacancy.provisions += p.cents;
            hasVacancy = true;
            continue;
        }
        OccupantResult* line = nullptr;
        for (OccupantResult& o : r.occupants)
            if (o.tenant == p.tenant)
                line = &o;
        // Paid without a day in the year: the line has 0 days, hence no charges, and its balance
        // is the opposite of the provisions.
        if (!line) {
            r.occupants.append({p.tenant, 0, {}, {}, {}, 0, 0});
            line = &r.occupants.last();
        }
        line->provisions += p.cents;
    }
    if (hasVacancy)
        r.occupants.append(vacancy);

    // Each kind by days; the vacancy's days keep its part with the owner.
    QList<qint64> weights;
    // 36500 cents over 73 days of a tenant and 292 days of vacancy give 7300 and 29200. The
    // vacancy has to weigh in, or the tenants would bear the owner's part.
    for (const OccupantResult& o : std::as_const(r.occupants))
        weights.append(o.days);
    for (const ChargeKind& kind : std::as_const(r.kinds)) {
        const QList<qint64> parts = ShareByLargestRemainder(kind.lotCents, weights);
        for (qsizetype i = 0; i < r.occupants.size(); ++i) {
            r.occupants[i].kindCents.append(parts[i]);
            r.occupants[i].charges += parts[i];
        }
    }
    return r;
}

} // namespace pv
