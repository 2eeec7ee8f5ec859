#include "entries/MiscEntry.h"

#include "base/Routines.h"
#include "base/Settings.h"
#include "entries/RowWrites.h"

namespace pv {

namespace {

constexpr int kLabelLength = 60;
constexpr int kCommentLength = 30;

} // namespace

MiscRules MiscRules::from(const Settings& settings)
{
    return {settings.deductNeg};
}

QString NegativeDeductionText(const QString& amount, bool receipt, bool changed,
                              const MiscRules& rules)
{
    if (receipt || !changed || !rules.negativeDeductions)
        return amount;
    const double value = ValueOf(ToPointText(amount));
    if (value <= 0)
        return amount;
    return ToCommaText(DoubleToText(-value));
}

PreparedMisc PrepareMisc(const MiscTexts& texts, const std::optional<QString>& loadedAmount,
                         const MiscRules& rules)
{
    PreparedMisc p;
    MiscTexts& t = p.texts;
    t = texts;
    t.comment = BlankWhenEmpty(t.comment.left(kCommentLength));
    p.label =
        (t.receipt ? t.receiptLabel : t.deductionLabel).leftJustified(kLabelLength, u' ', true);
    t.amount = ToCommaText(t.amount);
    t.month = MonthNumberText(t.month);
    p.lot = EntryLot::fromLotLine(t.lotLine);
    const bool changed = !loadedAmount || !SameAmount(t.amount, *loadedAmount);
    t.amount = NegativeDeductionText(t.amount, t.receipt, changed, rules);
    return p;
}

StoredMisc LoadStoredMisc(Database& db, const QString& table, qint64 key, DbError* error)
{
    StoredMisc s;
    const auto rs = OpenStoredEntry(db, table, key, &s.period, error);
    if (!rs)
        return s;
    s.found = true;
    MiscTexts& t = s.texts;
    t.year = s.period.year;
    t.month = s.period.month;
    t.amount = StoredAmountText(*rs, "montant");
    t.comment = StoredText(*rs, "comment");
    t.receipt = rs->value(QStringLiteral("recette")).toBool();
    const QString label = StoredText(*rs, "libelle");
    (t.receipt ? t.receiptLabel : t.deductionLabel) = label;
    return s;
}

EntrySaveResult SaveMisc(Database& db, const QString& table, std::optional<qint64> key,
                         const MiscTexts& texts, const std::optional<QString>& loadedAmount,
                         const MiscRules& rules)
{
    const QString& label = texts.receipt ? texts.receiptLabel : texts.deductionLabel;
    if (auto refused = RefuseEntry(texts.lotLine, texts.year, {texts.amount},
                                   {{"libelle", label}, {"comment", texts.comment}}))
        return *refused;
    const PreparedMisc p = PrepareMisc(texts, loadedAmount, rules);
    const MiscTexts& t = p.texts;
    return WriteEntryRow(db, table, key, [&](Recordset& rs, DbError* error) {
        return SetEntryLotFields(rs, p.lot, error) &&
               SetFields(rs,
                         {{"recette", t.receipt},
                          {"libelle", p.label},
                          {"annee", t.year.trimmed().toInt()},
                          {"mois", t.month.toInt()},
                          {"montant", ParseNumber(t.amount)},
                          {"comment", t.comment}},
                         error);
    });
}

} // namespace pv
