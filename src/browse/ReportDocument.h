#pragma once

#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class QPagedPaintDevice;

namespace pv {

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

    QString title() const { return m_title; }
    QString header() const { return m_header; }
    QString footer() const { return m_footer; }
    int sectionCount() const { return static_cast<int>(m_sections.size()); }
    bool isEmpty() const { return m_sections.empty(); }
    // Why the HTML cannot be laid out (elements or tables nested too deep),
    // empty when it can.
    QString fault() const { return m_fault; }
    QPageLayout pageLayout() const;

    // Paints every page on a PDF writer or printer (the page layout is set on
    // it first). Returns the number of pages, -1 with a French error text when
    // the device cannot be painted on or the report is at fault (its HTML, an
    // image or style sheet it may not or cannot load).
    int print(QPagedPaintDevice* device, QString* error) const;

private:
    // The HTML laid out for one section: the head, the section, the tail.
    QString sectionHtml(int index) const;

    QString m_title;
    QString m_header;
    QString m_footer = QStringLiteral("Page %page% / %pages%");
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    QString m_head; // everything up to and including <body>
    QString m_tail; // </body></html>
    QString m_html;
    std::vector<std::pair<qsizetype, qsizetype>> m_sections; // start and length in m_html
    QString m_fault;
};

// Writes the report as a PDF file (atomically). Returns the page count, -1
// with an error text.
int WriteReportPdf(const ReportDocument& report, const QString& path, QString* error);

} // namespace pv
