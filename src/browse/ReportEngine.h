#pragma once

#include "browse/ReportCatalog.h"
#include "browse/ReportDocument.h"

#include <QString>

namespace pv {

enum class ReportDestination { Preview = 0, Printer = 1 };

// One run of a report, as a printing form sets it up.
struct ReportRequest
{
    QString reportFile;       // bare name, "QUITTANC.RPT"
    QString dataFile;         // bare database name, "RECETTES.MDB"
    QString selectionFormula; // empty: every row of the report's table
    ReportDestination destination = ReportDestination::Preview;
    int copies = 1;           // printer only; below 1 counts as 1
};

// What a run gives back to its caller.
struct ReportResult
{
    bool ok = false;
    QString error;      // French text when !ok
    int pages = 0;
    QString outputFile; // PDF written instead of printing (no printer, tests)
};

struct PreparedReport
{
    bool ok = false;
    QString error;
    ReportDocument document;
};

// Data-fetch step: the formula made a WHERE with bound values, then
// SELECT * FROM table WHERE ... ORDER BY ... on the database file.
bool FetchReportRows(const QString& dataFile, const QString& table, const QString& formula,
                     const QString& orderBy, ReportRows* rows, QString* error);

// Shaping and rendering of rows already fetched.
PreparedReport PrepareReportFromRows(const QString& reportFile, const ReportRows& rows);

// Fetch, shape and render.
PreparedReport PrepareReport(const ReportRequest& request);

} // namespace pv
