#pragma once

#include "browse/ReportProgress.h"

#include <QByteArray>
#include <QHash>
#include <QPageLayout>
#include <QPageRanges>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QPagedPaintDevice;

namespace pv {

class ReportHtmlCheck;

// The sections of a report made as they are laid out, as many times as a run
// needs (a pass to count the pages, one to paint them), so that no pass holds
// more than a few of them.
class ReportSections
{
public:
    virtual ~ReportSections() = default;
    // Gives the HTML of each section (the body between two page marks), in
    // order, to `take` until it returns false. False with a French error text
    // when the sections cannot all be made.
    virtual bool forEach(const std::function<bool(QString section)>& take,
                         QString* error) const = 0;
};

// How a report is painted, besides its device.
struct ReportPrintOptions
{
    ReportProgress* progress = nullptr; // told of each page; may stop the run
    int pageLimit = 0;                  // the first pages only (a preview); 0 for all
    // The pages the print dialog chose, numbered in the whole report (their
    // footers say so); empty for all.
    QPageRanges pages;
};

// A rendered report ready to be painted page by page: the HTML body cut into
// sections where the template put the page marker, each section laid out by
// QTextDocument and paginated on its own, with our own header and footer.
//
// Template conventions (in the rendered HTML):
//   <!--pv:page-->  starts a new page (CSS page-break-before also works);
//   <meta name="pv-header" content="...">   text at the top of every page;
//   <meta name="pv-footer" content="Page %page% / %pages%">  bottom text,
//       this one by default, content="" for none;
//   <meta name="pv-orientation" content="landscape">  default portrait.
// Table rows inside <thead> are repeated on every page of the table.
class ReportDocument
{
public:
    static constexpr const char* kPageMarker = "<!--pv:page-->";

    ReportDocument() = default;
    static ReportDocument fromHtml(const QString& title, QString html);
    // A document whose sections are made as they are laid out: `head` is the
    // HTML up to and including <body>, `tail` from </body> on.
    static ReportDocument fromSections(const QString& title, QString head, QString tail,
                                       std::shared_ptr<const ReportSections> sections);

    QString title() const { return m_title; }
    QString header() const { return m_header; }
    QString footer() const { return m_footer; }
    // Made sections are counted by making them all.
    int sectionCount() const;
    bool isEmpty() const { return !m_made && m_sections.empty(); }
    // The sections are made as they are laid out.
    bool streamed() const { return m_made != nullptr; }
    // Why the HTML cannot be laid out (elements or tables nested too deep),
    // empty when it can. Made sections are checked as they are made.
    QString fault() const { return m_fault; }
    QPageLayout pageLayout() const;

    // Paints every page (or the first `pageLimit`, or those of `pages`) on a
    // PDF writer or printer (the page layout is set on it first). Returns the
    // number of pages painted, -1 with a French error text when the device cannot be painted
    // on, the report is at fault (its HTML, an image or style sheet it may
    // not or cannot load) or the progress stopped the run. `total` receives
    // the pages of the whole report when they were counted, else -1.
    int print(QPagedPaintDevice* device, QString* error) const;
    int print(QPagedPaintDevice* device, const ReportPrintOptions& options, QString* error,
              int* total = nullptr) const;

    // Threads that lay sections out while the painter paints the previous
    // ones; -1 (the default) for as many as the machine's cores allow, 0 for
    // none. The output is the same whatever the number.
    static void setLayoutThreads(int threads);

    // A picture of the report's own, that its HTML shows as "pv:<name>".
    void addImage(const QString& name, QByteArray bytes);

private:
    // Gives each section's HTML (the body part) to `take`; false with an error.
    bool forEachSection(const std::function<bool(QString section)>& take, QString* error) const;

    QString m_title;
    QString m_header;
    QString m_footer = QStringLiteral("Page %page% / %pages%");
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    QString m_head; // everything up to and including <body>
    QString m_tail; // </body></html>
    QString m_html;
    std::vector<std::pair<qsizetype, qsizetype>> m_sections; // start and length in m_html
    std::shared_ptr<const ReportSections> m_made;            // null for sections of m_html
    std::shared_ptr<const ReportHtmlCheck> m_headCheck;      // the head read, for made sections
    QString m_fault;
    // Pages counted for a page size, kept by the copies of a document.
    struct Counted;
    std::shared_ptr<Counted> m_counted;
    std::shared_ptr<QHash<QString, QByteArray>> m_images; // null: none
};

// Writes the report as a PDF file (atomically: a failed or stopped run leaves
// no file). Returns the page count, -1 with an error text.
int WriteReportPdf(const ReportDocument& report, const QString& path, QString* error);
int WriteReportPdf(const ReportDocument& report, const QString& path,
                   const ReportPrintOptions& options, QString* error);

} // namespace pv
