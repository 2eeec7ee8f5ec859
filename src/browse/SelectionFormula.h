#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace pv {

// A record-selection formula turned into an SQL condition. Constants of the
// formula become `?` placeholders bound to `params`, in order.
struct SelectionFilter
{
    bool ok = false;
    QString error; // French text when !ok
    QString where; // empty: every row
    QVariantList params;
    QStringList tables; // tables named by the field references, lower case
    QStringList fields; // fields referenced, lower case, each once
};

// Grammar: {table.FIELD} (any case), 'text' (quote doubled inside), whole or
// decimal numbers, True, = , in A to B, *, +, parentheses, And (any case).
// Anything else gives an error. `+` joins texts and adds numbers; texts
// compare without regard to case and to trailing blanks.
SelectionFilter ParseSelectionFormula(const QString& formula);

// A text constant of a formula: in single quotes, any quote inside doubled.
QString FormulaText(const QString& text);

// A lot code as the entries store it: four characters, a shorter code padded
// with blanks ("A1" gives "A1  "). Takes the code or a line that starts with it.
QString StoredLotCode(const QString& code);

// Lot codes from `from` to `to`, both as stored.
struct LotCodeRange
{
    QString from;
    QString to;
};
// The lot alone.
LotCodeRange SingleLot(const QString& code);
// Every lot of the residence of `code` (its first two characters, the key):
// from the key followed by blanks, so that a lot whose code is the key alone
// belongs to it, to the key followed by "99".
LotCodeRange ResidenceLots(const QString& code);

// "{table.CODE} in 'from' to 'to'", for the printing forms.
QString LotRangeFormula(const QString& table, const LotCodeRange& range);
// "{table.CODE} = 'code'", the code as stored.
QString LotCodeFormula(const QString& table, const QString& code);

} // namespace pv
