/*
 * Turns the form of a receipt or deduction into a stored row and back. SaveMisc checks the texts
 * and reads the amount, has PrepareMisc normalise them and settle the sign, then writes the row
 * through WriteEntryRow. The receipt flag runs through it all: it picks which of the two labels
 * counts and whether the amount may be made negative.
 */
#include "entries/MiscEntry.h"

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

Money NegativeDeduction(Money amount, bool receipt, bool changed, const MiscRules& rules)
{
    // With the rule on, a new deduction of 50 is stored as -50. One typed as -50 stays -50, so the
    // sign is never turned twice, and a stored 50 left unchanged stays 50.
    if (receipt || !changed || !rules.negativeDeductions || amount <= Money())
        return amount;
    return -amount;
}

PreparedMisc PrepareMisc(const MiscTexts& texts, Money amount,
                         const std::optional<QString>& loadedAmount, const MiscRules& rules)
{
    PreparedMisc p;
    MiscTexts& t = p.texts;
    t = texts;
    // Cut first, then blanked: a comment over 30 characters loses its end, and an empty one
    // becomes a single blank.
    t.comment = BlankWhenEmpty(t.comment.left(kCommentLength));
    p.label =
        (t.receipt ? t.receiptLabel : t.deductionLabel).leftJustified(kLabelLength, u' ', true);
    t.month = MonthNumberText(t.month);
    p.lot = EntryLot::fromLotLine(t.lotLine);
    // The change is judged on the amount as typed, before its sign is turned: -50 loaded and 50
    // typed is a change, and gives -50 again.
    p.amount = NegativeDeduction(amount, t.receipt, AmountChanged(amount, loadedAmount), rules);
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
    // The same choice as in PrepareMisc, so that the label checked is the one stored.
    const QString& label = texts.receipt ? texts.receiptLabel : texts.deductionLabel;
    Money amount;
    if (auto refused = RefuseEntry(texts.lotLine, texts.year, {{texts.amount, &amount}},
                                   {{"libelle", label}, {"comment", texts.comment}}))
        return *refused;
    // The label is the list's proposal: an amount of 0 with no comment says nothing.
    if (auto empty = RefuseEmptyEntry({amount}, {texts.comment}, "montant"))
        return *empty;
    const PreparedMisc p = PrepareMisc(texts, amount, loadedAmount, rules);
    const MiscTexts& t = p.texts;
    return WriteEntryRow(db, table, key, [&](Recordset& rs, DbError* error) {
        return SetEntryLotFields(rs, p.lot, error) &&
               SetFields(rs,
                         {{"recette", t.receipt},
                          {"libelle", p.label},
                          {"annee", t.year.trimmed().toInt()},
                          {"mois", t.month.toInt()},
                          {"montant", p.amount.toDouble()},
                          {"comment", t.comment}},
                         error);
    });
}

} // namespace pv
