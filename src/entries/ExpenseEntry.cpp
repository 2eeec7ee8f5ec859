#include "entries/ExpenseEntry.h"

#include "base/Routines.h"
#include "base/Settings.h"
#include "entries/RowWrites.h"
#include "store/ReferenceFiles.h"

namespace pv {

namespace {

constexpr int kCommentLength = 60;
constexpr int kCommentColumn = 30;

std::optional<EntrySaveResult> refuse(const ExpenseTexts& t)
{
    return RefuseEntry(t.lotLine, t.year, {t.amount, t.tva},
                       {{"pnom", t.providerName},
                        {"padr1", t.providerAddress},
                        {"padr2", t.providerComplement},
                        {"pville", t.providerTown},
                        {"paiement", t.paymentMode},
                        {"reference", t.reference},
                        {"factnum", t.invoiceNumber},
                        {"datefact", t.invoiceDate},
                        {"comment", t.comment}});
}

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
                                                             {"montant", ParseNumber(t.amount)},
                                                             {"tva", ParseNumber(t.tva)},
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
    return ReadSetting(QStringLiteral("Pravelle"), QStringLiteral("Moderegl"), QString());
}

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

QString ExpenseTvaText(const QString& amount, double ratePercent)
{
    return ToCommaText(FormatAmount(ValueOf(ToPointText(amount)) * ratePercent / 100));
}

ExpenseComment SplitExpenseComment(const QString& comment)
{
    const QString padded = comment.leftJustified(kCommentLength, u' ', true);
    return {padded.left(kCommentColumn), padded.mid(kCommentColumn)};
}

QString JoinExpenseComment(const QVariant& comment, const QVariant& comment2)
{
    const QString first = comment.isNull() ? QString() : comment.toString();
    return first + (comment2.isNull() ? QStringLiteral(" ") : comment2.toString());
}

PreparedExpense PrepareExpense(const ExpenseTexts& texts,
                               const std::optional<QString>& loadedAmount,
                               const ExpenseRules& rules)
{
    PreparedExpense p;
    ExpenseTexts& t = p.texts;
    t = texts;
    t.amount = ToCommaText(t.amount);
    t.tva = ToCommaText(t.tva);
    t.month = MonthNumberText(t.month);
    for (QString* text :
         {&t.providerName, &t.providerAddress, &t.providerComplement, &t.providerTown, &t.comment,
          &t.invoiceNumber, &t.reference, &t.paymentMode})
        *text = BlankWhenEmpty(*text);
    p.lot = EntryLot::fromLotLine(t.lotLine);
    if (t.invoiceDate.isEmpty())
        t.invoiceDate = rules.today;
    if (rules.tvaAuto && (!loadedAmount || !SameAmount(t.amount, *loadedAmount))) {
        t.tva = ExpenseTvaText(t.amount, rules.tvaRate);
        p.tvaComputed = true;
    }
    p.comment = SplitExpenseComment(t.comment);
    return p;
}

StoredExpense LoadStoredExpense(Database& db, const QString& table, qint64 key, DbError* error)
{
    StoredExpense s;
    const auto rs = OpenStoredEntry(db, table, key, &s.period, error);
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
    const QVariant invoiceNumber = rs->value(QStringLiteral("factnum"));
    t.invoiceNumber = invoiceNumber.isNull() ? QStringLiteral(" ") : invoiceNumber.toString();
    t.invoiceDate = StoredText(*rs, "datefact");
    t.deductible = rs->value(QStringLiteral("deductible")).toBool();
    t.paymentMode = StoredText(*rs, "paiement");
    return s;
}

EntrySaveResult SaveExpense(Database& db, const QString& table, std::optional<qint64> key,
                            const ExpenseTexts& texts, const std::optional<QString>& loadedAmount,
                            const ExpenseRules& rules)
{
    if (auto refused = refuse(texts))
        return *refused;
    const PreparedExpense p = PrepareExpense(texts, loadedAmount, rules);
    // A computed TVA may be out of reach too (an extreme rate): refused like a typed one.
    if (!IsAmountText(p.texts.tva)) {
        EntrySaveResult r;
        r.outcome = SaveOutcome::notNumeric();
        return r;
    }
    return WriteEntryRow(db, table, key,
                         [&p](Recordset& rs, DbError* error) { return fill(rs, p, error); });
}

} // namespace pv
