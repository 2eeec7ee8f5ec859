/*
 * Turns the texts of a charge form into a table row, and a stored row back into such texts.
 * SaveCharge checks the texts, has PrepareCharge normalise them and settle the occupant, then
 * writes the row. The lot and month that LoadStoredCharge puts in `loaded` are meant to come back
 * to SaveCharge, where they decide whether the occupant is kept.
 */
#include "entries/ChargeEntry.h"

#include "entries/RowWrites.h"
#include "store/ReferenceLookups.h"

namespace pv {

PreparedCharge PrepareCharge(const ChargeTexts& texts, Money amount,
                             const std::optional<ChargeLoaded>& loaded,
                             const ReferenceSnapshot* refs)
{
    PreparedCharge p;
    ChargeTexts& t = p.texts;
    t = texts;
    p.amount = amount;
    t.month = MonthNumberText(t.month);
    t.comment = BlankWhenEmpty(t.comment);
    t.label = BlankWhenEmpty(t.label);
    p.lot = EntryLot::fromLotLine(t.lotLine, refs);
    // The month was normalised above, so it compares as a number. A charge loaded for month 3 and
    // saved for month 3 of the same lot keeps the occupant shown in the form; moved to month 4, it
    // gets a new lookup.
    if (!loaded || loaded->lotCode != p.lot.code || loaded->month != t.month.toInt()) {
        const PeriodTexts typed{.year = t.year, .month = t.month};
        if (refs) {
            const std::optional<Period> period = Period::fromNumbers(typed);
            // Year and month texts that form no period give thirty blanks, with no lookup.
            t.occupant = period ? refs->occupant(p.lot.code, *period) : QString(30, u' ');
        } else {
            t.occupant = LookupTypedOccupant(p.lot.code, typed);
        }
        p.occupantLookedUp = true;
    }
    t.occupant = BlankWhenEmpty(t.occupant);
    return p;
}

StoredCharge LoadStoredCharge(Database& db, const QString& table, qint64 key, DbError* error)
{
    StoredCharge s;
    const auto rs = OpenStoredEntry(db, table, key, &s.period, error);
    if (!rs)
        return s;
    s.found = true;
    s.texts.year = s.period.year;
    s.texts.month = s.period.month;
    s.texts.amount = StoredAmountText(*rs, "montant");
    s.texts.comment = StoredText(*rs, "comment");
    s.texts.occupant = StoredText(*rs, "occupant");
    s.texts.label = StoredText(*rs, "libelle");
    s.loaded = {s.period.lotCode, s.period.storedMonth};
    return s;
}

EntrySaveResult SaveCharge(Database& db, const QString& table, std::optional<qint64> key,
                           const ChargeTexts& texts, const std::optional<ChargeLoaded>& loaded,
                           const ReferenceSnapshot* refs)
{
    Money amount;
    // RefuseEntry also fills `amount` from its text, so it must run before the steps below that
    // use the amount.
    if (auto refused = RefuseEntry(texts.lotLine, texts.year, {{texts.amount, &amount}},
                                   {{"libelle", texts.label}, {"comment", texts.comment}}))
        return *refused;
    if (auto empty = RefuseEmptyEntry({amount}, {texts.label, texts.comment}, "montant"))
        return *empty;
    const PreparedCharge p = PrepareCharge(texts, amount, loaded, refs);
    const ChargeTexts& t = p.texts;
    return WriteEntryRow(db, table, key, [&](Recordset& rs, DbError* error) {
        // The lot's fields are set first; if that fails, the others are not tried and the lambda
        // returns false.
        return SetEntryLotFields(rs, p.lot, error) &&
               SetFields(rs,
                         {{"libelle", t.label},
                          {"annee", t.year.trimmed().toInt()},
                          {"mois", t.month.toInt()},
                          {"montant", p.amount.toDouble()},
                          {"comment", t.comment},
                          {"occupant", t.occupant}},
                         error);
    });
}

} // namespace pv
