#pragma once

// What the printing forms read from their boxes, and the part of their
// selection formulas that several reports share.

#include "browse/ReportEngine.h"
#include "browse/SelectionFormula.h"

#include <QDate>
#include <QString>

namespace pv {

// The year a form prints or declares: the number typed, the current year for
// 0 (an empty box or letters give 0).
int PrintYear(const QString& typed, const QDate& today);

// The one rule of the copies of every print: a count below 1 (or not a
// number) gives `fallback`, itself at least 1; at most 999, what the boxes
// hold, whatever a settings file says.
int CopiesOf(double count, int fallback = 1);
// The copies typed in a copies box (letters or empty read as 0).
int PrintCopies(const QString& typed, int fallback = 1);

// "{table.CODE} in 'FROM' to 'TO' And {table.ANNEE} = Y".
QString LotYearFormula(const QString& table, const LotCodeRange& lots, int year);

} // namespace pv
