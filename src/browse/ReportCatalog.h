#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace pv {

using ReportRows = QList<QVariantMap>;

// What the program knows of a report besides its template: the table it reads,
// the order of its rows and the function that shapes the rows into the data
// the template lays out (texts already formatted the French way).
struct ReportDefinition
{
    QString fileName; // bare name, upper case
    QString table;
    QString orderBy;  // field list, empty for the table's order
    QVariantMap (*shape)(const ReportRows& rows) = nullptr;
};

// Null when the program has no report of that name (letter case ignored).
const ReportDefinition* FindReportDefinition(const QString& bareName);
QStringList KnownReports();

// QUITTANC.RPT: one rent receipt per `recettes` row.
QVariantMap ShapeQuittances(const ReportRows& rows);

// "du 1er au 31 mai 1997"; a month outside 1 to 12 gives "du mois 13/1997".
QString FrenchPeriodText(int year, int month);
// "1er mars 2024", "12 mars 2024".
QString FrenchDateText(const QDate& date);

} // namespace pv
