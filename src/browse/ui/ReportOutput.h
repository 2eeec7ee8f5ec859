#pragma once

#include "browse/ReportEngine.h"

#include <QList>
#include <QString>

class QWidget;

namespace pv {

// The one place where reports leave the program: preview window, printer, or
// a PDF file of the data directory's "Impressions" folder when no printer is
// installed. A printer gets its job once the whole report is written: a run
// that fails or is stopped sends it nothing. Tests redirect every run to
// numbered PDF files.
class ReportOutput
{
public:
    static constexpr const char* kPrintFolder = "Impressions";

    // Preview: a modal QPrintPreviewDialog from which the user can print (the
    // system's print dialog) or save a PDF. Printer: the default printer with
    // `copies` copies; without one, a PDF in "Impressions" and a message
    // saying where. PrintDialog: the system's print dialog (`choiximprimante`),
    // then its printer or PDF file, copies and pages; closed, it returns
    // `cancelled` with no error text. The print dialog's pages are painted
    // numbered as in the whole report, and the job holds them only.
    static ReportResult send(const ReportDocument& report, ReportDestination destination,
                             int copies, QWidget* parent);

    // --- test control ---
    struct Run
    {
        QString report;                // bare report name
        ReportDestination destination; // as asked
        int copies = 1;                // as asked (after the at-least-1 rule)
        QString filePath;              // empty when the report had no page
        int pages = 0;
        QString formula; // selection formula, for runs made by RunReport
    };
    // Every later run writes <dir>/NNN-<report>.pdf instead of showing or printing.
    static void redirectToPdf(const QString& dir);
    static void endRedirect();
    static const QList<Run>& runs();
    static void clearRuns();
    // Behave as if no printer were installed (the "Impressions" fallback).
    static void simulateNoPrinter(bool on);
    // Behave as if a printer were installed: the jobs it would be sent are
    // noted instead.
    struct Job
    {
        QString printer;
        QString title;
        int copies = 1;
        int pages = 0;
    };
    static void simulatePrinter(bool on);
    static const QList<Job>& jobs();
};

// Runs a report for a printing form: fetch, shape, render and output.
ReportResult RunReport(const ReportRequest& request, QWidget* parent = nullptr);

} // namespace pv
