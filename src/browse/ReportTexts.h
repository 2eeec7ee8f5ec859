#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace pv {

// What the shaping functions of the reports share: values of a fetched row
// and the texts the reports print the French way.

// A text field of a row, blanks trimmed.
QString RowText(const QVariantMap& row, const char* field);
// An amount field of a row in cents, rounded from its shortest text; null is 0.
qint64 RowCents(const QVariantMap& row, const char* field);
// "3 275,00 €", "-20,00 €".
QString EurosText(qint64 cents);
// The non-blank lines of an address, as a list of {"ligne": text} a template
// runs through.
QVariantList NonBlankLines(const QStringList& texts);

// "du 1er au 31 mai 1997"; a month outside 1 to 12 gives "du mois 13/1997".
QString FrenchPeriodText(int year, int month);
// "mai 1997"; a month outside 1 to 12 gives "mois 13/1997".
QString FrenchMonthText(int year, int month);
// "mars"; empty outside 1 to 12.
QString FrenchMonthName(int month);
// "Mars 1997"; a month outside 1 to 12 gives "Mois 13/1997".
QString FrenchMonthTitle(int year, int month);
// "03/1997".
QString MonthYearText(int year, int month);
// "1er mars 2024", "12 mars 2024".
QString FrenchDateText(const QDate& date);

} // namespace pv
