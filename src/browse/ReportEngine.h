#pragma once

// The report engine, generic: the caller hands it the definition of its
// report (each subsystem keeps those of the reports on its data) and, for a
// run from a database, the file and the selection formula.

#include "browse/ReportDocument.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace pv {

using ReportRows = QList<QVariantMap>;

// What the program knows of a report besides its template: the table it reads,
// the order of its rows and the function that shapes the rows into the data
// the template lays out (texts already formatted the French way). A report
// whose shaping leaves rows out says which and why through `notice`: the text
// is told to the user before the output, whoever asked for the run.
struct ReportDefinition
{
    QString fileName; // bare name of the template, upper case
    QString table;
    QString orderBy; // field list, empty for the table's order
    QVariantMap (*shape)(const ReportRows& rows) = nullptr;
    QString (*notice)(const ReportRows& rows) = nullptr; // null: every row is laid out
};

enum class ReportDestination { Preview, Printer };

// One run of a report, as a printing form sets it up.
struct ReportRequest
{
    ReportDefinition report;
    QString dataFile;         // bare database name, "RECETTES.MDB"
    QString selectionFormula; // empty: every row of the report's table
    ReportDestination destination = ReportDestination::Preview;
    int copies = 1; // printer only; below 1 counts as 1
    // What the form chose (a lot, a year), for the template's values that the
    // shaped rows leave empty: a report without rows still names them.
    QVariantMap chosen;
};

// What a run gives back to its caller.
struct ReportResult
{
    bool ok = false;
    QString error; // French text when !ok
    int pages = 0;
    QString outputFile; // PDF written instead of printing (no printer, tests)
    QString notice;     // the rows left out and why, as told to the user
};

struct PreparedReport
{
    bool ok = false;
    QString error;
    ReportDocument document;
    QString notice; // the definition's notice on the rows; empty when none is left out
};

// Shaping and rendering of rows already fetched; the rows are let go once
// shaped (move them in for a long run).
PreparedReport PrepareReportFromRows(const ReportDefinition& report, ReportRows rows,
                                     const QVariantMap& chosen = {});

// Fetch, shape and render.
PreparedReport PrepareReport(const ReportRequest& request);

} // namespace pv
