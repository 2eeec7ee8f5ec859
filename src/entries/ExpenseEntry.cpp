/*
 * Turns the texts of an expense form into a stored row, and a stored row back into texts.
 * SaveExpense first calls refuse, which checks the texts and reads the amounts, then
 * PrepareExpense, which normalises them and may replace the TVA by a computed one, and last
 * WriteEntryRow with fill as its callback. The order matters: the preparation needs the amounts
 * read by the checks, and it fills in blanks and a default date that the checks must not take for
 * typed text.
 */
#include "entries/ExpenseEntry.h"

#include "base/EntryYear.h"
#include "base/Routines.h"
#include "base/Settings.h"
#include "entries/RowWrites.h"
#include "store/ReferenceFiles.h"

namespace pv {

namespace {

// Must stay twice kCommentColumn: the second column receives whatever follows the first 30
// characters, so a longer total would overfill it.
constexpr int kCommentLength = 60;
constexpr int kCommentColumn = 30;

// Stops at the first refusal. The emptiness check has to come after RefuseEntry, which is what
// reads the amounts into `read`; these can be relied on only when nothing is returned.
std::optional<EntrySaveResult> refuse(const ExpenseTexts& t, ExpenseAmounts* read)
{
    auto refused = RefuseEntry(t.lotLine, t.year, {{t.amount, &read->amount}, {t.tva, &read->tva}},
                               {{"pnom", t.providerName},
                                {"padr1", t.providerAddress},
                                {"padr2", t.providerComplement},
                                {"pville", t.providerTown},
                                {"paiement", t.paymentMode},
                                {"reference", t.reference},
                                {"factnum", t.invoiceNumber},
                                {"datefact", t.invoiceDate},
                                {"comment", t.comment}});
    if (!refused)
        refused = RefuseBadDate(t.invoiceDate, "datefact", QStringLiteral("La date de facture"));
    // The provider shown is the form's proposal, not something typed.
    if (!refused)
        refused =
            RefuseEmptyEntry({read->amount, read->tva},
                             {t.reference, t.invoiceNumber, t.invoiceDate, t.comment}, "montant");
    return refused;
}

// `p.tva` must hold a value, since it is dereferenced here; SaveExpense returns before the write
// when it is empty. The year is trimmed because PrepareExpense leaves it as typed.
bool fill(Recordset& rs, const PreparedExpense& p, DbError* error)
{
    const ExpenseTexts& t = p.texts;
    return SetEntryLotFields(rs, p.lot, error) && SetFields(rs,
                                                            {{"annee", t.year.trimmed().toInt()},
                                                             {"mois", t.month.toInt()},
                                                             {"comment", p.comment.first},
                                                             {"comment2", p.comment.second},
                                                             {"factnum", t.invoiceNumber},
                                                             {"paiement", t.paymentMode},
                                                             {"reference", t.reference},
                                                             {"montant", p.amount.toDouble()},
                                                             {"tva", p.tva->toDouble()},
                                                             {"datefact", t.invoiceDate},
                                                             {"pnom", t.providerName},
                                                             {"padr1", t.providerAddress},
                                                             {"padr2", t.providerComplement},
                                                             {"pville", t.providerTown},
                                                             {"deductible", t.deductible}},
                                                            error);
}

} // namespace

QStringList ExpensePaymentModes()
{
    QStringList modes{
        QStringLiteral("Chèque bancaire"),
        QStringLiteral("Chèque postal"),
        QStringLiteral("Carte bancaire"),
        QStringLiteral("Virement compte"),
        QStringLiteral("Réglé par gérant"),
        QStringLiteral("Prélèvement bancaire"),
        QStringLiteral("Prélèvement C.C.P."),
        QStringLiteral("Paiement mensualisé"),
        QStringLiteral("Espèces"),
    };
    SortLines(modes);
    return modes;
}

QString RememberedPaymentMode()
{
    // Section and key must be the same as in RememberPaymentMode, or the mode written there would
    // not be found again.
    return ReadSetting(QStringLiteral("Pravelle"), QStringLiteral("Moderegl"), QString());
}

// SaveExpense does not call this: the caller has to do it once the save has succeeded.
bool RememberPaymentMode(const QString& mode)
{
    return WriteSetting(QStringLiteral("Pravelle"), QStringLiteral("Moderegl"), mode);
}

ExpenseRules ExpenseRules::from(const Settings& settings, const QDate& today)
{
    ExpenseRules r;
    r.tvaAuto = settings.depensesTvaAuto;
    // The rate as PV.INI writes it, so that 20.6 is 20.6 and not its float.
    r.tvaRate = ValueOf(ToPointText(SingleToText(settings.depensesTaux)));
    r.today = today.toString(QStringLiteral("dd/MM/yyyy"));
    return r;
}

std::optional<Money> ExpenseTva(Money amount, double ratePercent)
{
    return Money::fromDouble(amount.toDouble() * ratePercent / 100);
}

ExpenseComment SplitExpenseComment(const QString& comment)
{
    // The last argument cuts a text longer than 60 characters. A comment of 40 characters gives 30
    // to the first column, then 10 followed by 20 blanks to the second.
    const QString padded = comment.leftJustified(kCommentLength, u' ', true);
    return {padded.left(kCommentColumn), padded.mid(kCommentColumn)};
}

QString JoinExpenseComment(const QVariant& comment, const QVariant& comment2)
{
    // Nothing is trimmed, because the second part must start at character 31: without the padding
    // of a short first part, the two would run together. Splitting a joined text of 60 characters
    // gives the same two columns again.
    const QString first = comment.isNull() ? QString() : comment.toString();
    return first + (comment2.isNull() ? QStringLiteral(" ") : comment2.toString());
}

PreparedExpense PrepareExpense(const ExpenseTexts& texts, const ExpenseAmounts& typed,
                               const std::optional<QString>& loadedAmount,
                               const ExpenseRules& rules, const ReferenceSnapshot* refs)
{
    PreparedExpense p;
    ExpenseTexts& t = p.texts;
    // The work is done on a copy, reached through `t`, so the caller's texts stay as typed.
    t = texts;
    p.amount = typed.amount;
    p.tva = typed.tva;
    t.month = MonthNumberText(t.month);
    // The invoice date is left out of this list because an empty one becomes the current date
    // below, not a blank.
    for (QString* text :
         {&t.providerName, &t.providerAddress, &t.providerComplement, &t.providerTown, &t.comment,
          &t.invoiceNumber, &t.reference, &t.paymentMode})
        *text = BlankWhenEmpty(*text);
    p.lot = EntryLot::fromLotLine(t.lotLine, refs);
    // The default date is set here and not before the checks: RefuseEmptyEntry counts the invoice
    // date as typed text, so a date filled in earlier would make an empty entry look filled. A
    // text that is not a date would pass through unchanged, but refuse has already stopped it.
    if (t.invoiceDate.trimmed().isEmpty())
        t.invoiceDate = rules.today;
    else if (const QDate date = EntryDate(t.invoiceDate); date.isValid())
        t.invoiceDate = date.toString(QStringLiteral("dd/MM/yyyy")); // "5/3/2024" as 05/03/2024
    // When a stored expense is modified, a TVA corrected by hand survives as long as the amount
    // stays the same. If 100 was loaded and 200 is typed at a rate of 20.6, the TVA becomes 41.20
    // whatever its box holds.
    if (rules.tvaAuto && AmountChanged(p.amount, loadedAmount)) {
        p.tva = ExpenseTva(p.amount, rules.tvaRate);
        p.tvaComputed = true;
    }
    p.comment = SplitExpenseComment(t.comment);
    return p;
}

StoredExpense LoadStoredExpense(Database& db, const QString& table, qint64 key, DbError* error)
{
    StoredExpense s;
    const auto rs = OpenStoredEntry(db, table, key, &s.period, error);
    // `found` stays false both for a missing row and for a failed read; `error` tells them apart.
    if (!rs)
        return s;
    s.found = true;
    ExpenseTexts& t = s.texts;
    t.year = s.period.year;
    t.month = s.period.month;
    t.providerName = StoredText(*rs, "pnom");
    t.providerAddress = StoredText(*rs, "padr1");
    t.providerComplement = StoredText(*rs, "padr2");
    t.providerTown = StoredText(*rs, "pville");
    t.reference = StoredText(*rs, "reference");
    t.amount = StoredAmountText(*rs, "montant");
    t.tva = StoredAmountText(*rs, "tva");
    t.comment = JoinExpenseComment(rs->value(QStringLiteral("comment")),
                                   rs->value(QStringLiteral("comment2")));
    // A null number becomes one blank, as BlankWhenEmpty would store it, whereas the other null
    // texts are shown empty.
    const QVariant invoiceNumber = rs->value(QStringLiteral("factnum"));
    t.invoiceNumber = invoiceNumber.isNull() ? QStringLiteral(" ") : invoiceNumber.toString();
    t.invoiceDate = StoredText(*rs, "datefact");
    t.deductible = rs->value(QStringLiteral("deductible")).toBool();
    t.paymentMode = StoredText(*rs, "paiement");
    return s;
}

EntrySaveResult SaveExpense(Database& db, const QString& table, std::optional<qint64> key,
                            const ExpenseTexts& texts, const std::optional<QString>& loadedAmount,
                            const ExpenseRules& rules, const ReferenceSnapshot* refs)
{
    ExpenseAmounts typed;
    if (auto refused = refuse(texts, &typed))
        return *refused;
    const PreparedExpense p = PrepareExpense(texts, typed, loadedAmount, rules, refs);
    // A computed TVA may be out of reach too (an extreme rate): refused like a typed one.
    if (!p.tva) {
        EntrySaveResult r;
        r.outcome = SaveOutcome::notNumeric();
        return r;
    }
    // The callback borrows `p`, which lives until this function returns.
    return WriteEntryRow(db, table, key,
                         [&p](Recordset& rs, DbError* error) { return fill(rs, p, error); });
}

} // namespace pv
