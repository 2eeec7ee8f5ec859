#pragma once

// Saving a miscellaneous item of the property-income declaration (a receipt
// or a deduction) keyed in its entry form: checks, normalisation, negative
// deductions, and the `divers` row in one transaction.

#include "entries/EntryRows.h"

#include <QString>

#include <optional>

namespace pv {

struct Settings;

// The fields of the form, as text.
struct MiscTexts
{
    QString lotLine;
    QString year, month;
    bool receipt = true;    // "Recettes" chosen, else "Déductions, frais et charges"
    QString receiptLabel;   // the text of the receipt label list
    QString deductionLabel; // the text of the deduction label list
    QString amount, comment;
};

struct MiscRules
{
    bool negativeDeductions = false; // [Divers] DéductNeg
    static MiscRules from(const Settings& settings);
};

// "Déductions, frais et charges négatifs": a deduction whose amount was typed
// or changed is stored negative when it is above 0. A receipt keeps its sign:
// counted negative, it would take its amount off the receipts of the
// declaration and of the grid. Gives the amount to store.
Money NegativeDeduction(Money amount, bool receipt, bool changed, const MiscRules& rules);

struct PreparedMisc
{
    MiscTexts texts;
    EntryLot lot;
    QString label; // the chosen kind's label, padded or cut to 60 characters
    Money amount;  // to store
};
// `amount`: as its box was read (RefuseEntry). `loadedAmount`: the amount as
// the modification form loaded it; none for a new item, whose amount always
// counts as changed.
PreparedMisc PrepareMisc(const MiscTexts& texts, Money amount,
                         const std::optional<QString>& loadedAmount, const MiscRules& rules);

struct StoredMisc
{
    bool found = false;
    StoredPeriod period;
    MiscTexts texts; // the stored label in the list of its kind, the other one empty
};
StoredMisc LoadStoredMisc(Database& db, const QString& table, qint64 key, DbError* error);

EntrySaveResult SaveMisc(Database& db, const QString& table, std::optional<qint64> key,
                         const MiscTexts& texts, const std::optional<QString>& loadedAmount,
                         const MiscRules& rules);

} // namespace pv
