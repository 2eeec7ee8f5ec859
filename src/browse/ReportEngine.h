#pragma once

// The report engine, generic: the caller hands it the definition of its
// report (each subsystem keeps those of the reports on its data) and, for a
// run from a database, the file and the selection formula.

#include "browse/ReportDocument.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace pv {

using ReportRows = QList<QVariantMap>;

// Shapes the rows of a run as they come, in the report's order, for a report
// whose template lays out each item of one list of its data on its own (a
// receipt, a tenant's statement): a long run then holds one item at a time.
class ReportShaper
{
public:
    virtual ~ReportShaper() = default;
    // One row; the items of the list it completes are appended to `items`.
    virtual void add(const QVariantMap& row, QVariantList* items) = 0;
    // After the last row: the items still open.
    virtual void finish(QVariantList* items) = 0;
    // The data beside the list, once finished.
    virtual QVariantMap values() const = 0;
    // Once finished, the rows left out and why; empty when none is.
    virtual QString notice() const { return QString(); }
};

// The shaping of all the rows at once: the items in `list`, beside the values.
QVariantMap ShapeAllRows(ReportShaper& shaper, const QString& list, const ReportRows& rows);
QString NoticeOfAllRows(ReportShaper& shaper, const ReportRows& rows);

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
    // Functions, so that a definition made for one run may hold what its
    // shaping needs beyond the rows (the documents decided for receipts).
    std::function<QVariantMap(const ReportRows& rows)> shape = nullptr;
    std::function<QString(const ReportRows& rows)> notice = nullptr; // null: every row is laid out
    // A report laid out item by item names the list of its items and the
    // maker of its row-by-row shaper, whose items, values and notice are
    // those of `shape` and `notice`.
    QString itemList{};
    std::function<std::unique_ptr<ReportShaper>()> shaper = nullptr;
};

// Printer: the default one, with the form's copies. PrintDialog: the printer,
// copies and pages chosen in the system's print dialog.
enum class ReportDestination { Preview, Printer, PrintDialog };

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
    QString outputFile;     // PDF written instead of printing (no printer, tests)
    QString notice;         // the rows left out and why, as told to the user
    bool cancelled = false; // stopped by the user: nothing printed, no file left (!ok)
};

struct PreparedReport
{
    bool ok = false;
    QString error;
    ReportDocument document;
    QString notice; // the definition's notice on the rows; empty when none is left out
};

// Shaping and rendering of rows already fetched (move them in for a long run).
PreparedReport PrepareReportFromRows(const ReportDefinition& report, ReportRows rows,
                                     const QVariantMap& chosen = {},
                                     ReportProgress* progress = nullptr);

// Fetch, shape and render. A report laid out item by item reads its rows
// once here, for its notice and the data beside its items, then again each
// time its sections are laid out: memory stays that of one item however many
// rows the run reads.
PreparedReport PrepareReport(const ReportRequest& request, ReportProgress* progress = nullptr);

} // namespace pv
