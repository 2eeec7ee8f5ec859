#pragma once

// Saving a works or maintenance expense keyed in its entry form: checks,
// normalisation, the TVA on expenses, the comment over two columns, and the
// `depenses` row in one transaction.

#include "entries/EntryRows.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace pv {

struct Settings;

// The fields of the form, as text.
struct ExpenseTexts
{
    QString lotLine; // chosen line of the lot list
    QString year, month;
    bool deductible = true;
    QString providerName, providerAddress, providerComplement, providerTown;
    QString paymentMode, reference;
    QString amount, tva;
    QString invoiceNumber, invoiceDate;
    QString comment; // up to 60 characters
};

struct ExpenseRules
{
    bool tvaAuto = false; // [Dépenses] TVAAuto
    double tvaRate = 0;   // [Dépenses] Taux, in percent
    QString today;        // "DD/MM/YYYY", the date of an invoice left empty
    static ExpenseRules from(const Settings& settings, const QDate& today);
};

// The nine payment modes offered, in alphabetical order; any other may be typed.
QStringList ExpensePaymentModes();
// The payment mode of the last expense saved (`Moderegl` of PV.INI), empty
// when none was; and its memory after a save (false when PV.INI could not be
// written).
QString RememberedPaymentMode();
bool RememberPaymentMode(const QString& mode);

// The TVA on expenses: the amount times the rate divided by 100, to the cent
// (20,60 for 100 at 20.6 %); nothing when that is beyond an amount field.
std::optional<Money> ExpenseTva(Money amount, double ratePercent);

// The comment padded to 60 characters: its first 30 go to `comment`, its last
// 30 to `comment2`.
struct ExpenseComment
{
    QString first, second;
};
ExpenseComment SplitExpenseComment(const QString& comment);
// The comment as the form shows it again: `comment` followed by `comment2`,
// or by one blank when `comment2` holds no value.
QString JoinExpenseComment(const QVariant& comment, const QVariant& comment2);

// The amount and the TVA as their boxes were read (RefuseEntry).
struct ExpenseAmounts
{
    Money amount, tva;
};

// The texts and amounts as they are stored.
struct PreparedExpense
{
    ExpenseTexts texts;
    EntryLot lot;
    ExpenseComment comment;
    Money amount;
    std::optional<Money> tva; // none: computed beyond what the field holds
    bool tvaComputed = false;
};
// `loadedAmount`: the amount as the modification form loaded it; none for a
// new expense, whose TVA is then always computed when TVAAuto is on. The lot's
// owner is looked up in `refs` when given (a run of saves), else in the file.
PreparedExpense PrepareExpense(const ExpenseTexts& texts, const ExpenseAmounts& typed,
                               const std::optional<QString>& loadedAmount,
                               const ExpenseRules& rules, const ReferenceSnapshot* refs = nullptr);

// A stored expense as the modification form shows it.
struct StoredExpense
{
    bool found = false;
    StoredPeriod period;
    ExpenseTexts texts; // lotLine empty: the form picks the line of period.lotCode
};
StoredExpense LoadStoredExpense(Database& db, const QString& table, qint64 key, DbError* error);

// Saves a new expense (no `key`) or changes the stored one. Nothing is written
// unless the outcome is a save.
EntrySaveResult SaveExpense(Database& db, const QString& table, std::optional<qint64> key,
                            const ExpenseTexts& texts, const std::optional<QString>& loadedAmount,
                            const ExpenseRules& rules, const ReferenceSnapshot* refs = nullptr);

} // namespace pv
