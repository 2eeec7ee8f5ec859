#pragma once

// Reading the entries of a residence for the yearly statements.

#include "browse/SelectionFormula.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

namespace pv {

class Recordset;

// An entry amount as the statements count it: its text read as a number,
// taken as its absolute value (a correction of -1500 counts 1500). Null is 0.
double EntryAmount(const QVariant& value);
// The same in cents, for sums that stay exact.
qint64 EntryCents(const QVariant& value);

// Lot codes of the residence, as stored: from the key followed by blanks
// (a lot coded with the key alone) to the key followed by "99".
LotCodeRange ResidenceCodes(const QString& residenceKey);

// Runs `select` (with `?` parameters) on an entry database of the data
// directory and hands every row to `row`. No row is no error; a database or
// query that cannot be read gives false and a French reason in *error.
bool ForEachEntry(const QString& database, const QString& select, const QVariantList& params,
                  const std::function<void(const Recordset& row)>& row, QString* error);

} // namespace pv
