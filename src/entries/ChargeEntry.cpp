#include "entries/ChargeEntry.h"

#include "base/Routines.h"
#include "entries/RowWrites.h"
#include "store/ReferenceLookups.h"

namespace pv {

PreparedCharge PrepareCharge(const ChargeTexts& texts, const std::optional<ChargeLoaded>& loaded)
{
    PreparedCharge p;
    ChargeTexts& t = p.texts;
    t = texts;
    t.amount = ToCommaText(t.amount);
    t.month = MonthNumberText(t.month);
    t.comment = BlankWhenEmpty(t.comment);
    t.label = BlankWhenEmpty(t.label);
    p.lot = EntryLot::fromLotLine(t.lotLine);
    if (!loaded || loaded->lotCode != p.lot.code || loaded->month != t.month.toInt()) {
        t.occupant = LookupTypedOccupant(p.lot.code, {.year = t.year, .month = t.month});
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
                           const ChargeTexts& texts, const std::optional<ChargeLoaded>& loaded)
{
    if (auto refused = RefuseEntry(texts.lotLine, texts.year, {texts.amount},
                                   {{"libelle", texts.label}, {"comment", texts.comment}}))
        return *refused;
    const PreparedCharge p = PrepareCharge(texts, loaded);
    const ChargeTexts& t = p.texts;
    return WriteEntryRow(db, table, key, [&](Recordset& rs, DbError* error) {
        return SetEntryLotFields(rs, p.lot, error) &&
               SetFields(rs,
                         {{"libelle", t.label},
                          {"annee", t.year.trimmed().toInt()},
                          {"mois", t.month.toInt()},
                          {"montant", ParseNumber(t.amount)},
                          {"comment", t.comment},
                          {"occupant", t.occupant}},
                         error);
    });
}

} // namespace pv
