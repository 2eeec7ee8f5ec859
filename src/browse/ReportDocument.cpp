/*
 * Cuts rendered report HTML into sections and paints them page by page on a printer or into a PDF
 * file. fromHtml must come first: it separates head, body and tail, reads the header, footer and
 * orientation from the head, and records any fault found in the HTML. print refuses a document at
 * fault, then lays out each section with the shared head and tail around it and adds the bands at
 * the top and bottom of the pages. WriteReportPdf runs print on a file that is kept only if at
 * least one page came out.
 */
#include "browse/ReportDocument.h"

#include "base/Version.h"
#include "browse/ReportHtmlCheck.h"
#include "browse/ReportLimits.h"
#include "browse/ReportResources.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>

#include <memory>
#include <vector>

namespace pv {

namespace {

// Layout happens at 96 units per inch whatever the output, so that sizes in
// the templates mean what they mean in a browser; painting scales to the device.
constexpr double kLayoutDpi = 96.0;
constexpr double kBandHeight = 22.0; // header and footer bands, layout units

// A one-pixel image that lends its resolution to the layout: 96 / 0.0254 rounds to 3780 dots per
// meter. It is static because the layouts keep a pointer to it.
QPaintDevice* layoutDevice()
{
    static QImage image = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(kLayoutDpi / 0.0254);
        img.setDotsPerMeterX(dotsPerMeter);
        img.setDotsPerMeterY(dotsPerMeter);
        return img;
    }();
    return &image;
}

QFont reportFont(double pointSize)
{
    QFont font;
    font.setFamilies(
        {QStringLiteral("DejaVu Sans"), QStringLiteral("Arial"), QStringLiteral("Helvetica")});
    font.setPointSizeF(pointSize);
    return font;
}

// `present` tells a missing tag from one with empty content, which both return an empty string.
// The pattern wants the name before the content, both in double quotes.
QString metaContent(const QString& head, const QString& name, bool* present)
{
    const QRegularExpression re(
        QStringLiteral("<meta\\s+name\\s*=\\s*\"pv-%1\"\\s+content\\s*=\\s*\"([^\"]*)\"\\s*/?>")
            .arg(name),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(head);
    *present = m.hasMatch();
    if (!m.hasMatch())
        return QString();
    // The content went through the template's HTML escaping.
    return QTextDocumentFragment::fromHtml(m.captured(1)).toPlainText().trimmed();
}

QString pageText(QString pattern, int page, int pages)
{
    pattern.replace(QStringLiteral("%pages%"), QString::number(pages));
    pattern.replace(QStringLiteral("%page%"), QString::number(page));
    return pattern;
}

// Tables in one another, as laid out: the last word on what the layout will meet.
int frameDepth(QTextFrame* root)
{
    int deepest = 0;
    // The root counts 0, a table directly in the body 1, a table in one of its cells 2. The list
    // of pending frames replaces recursion, so deep nesting does not use up the call stack.
    std::vector<std::pair<QTextFrame*, int>> pending{{root, 0}};
    while (!pending.empty()) {
        const auto [frame, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        for (QTextFrame* child : frame->childFrames())
            pending.emplace_back(child, depth + 1);
    }
    return deepest;
}

} // namespace

ReportDocument ReportDocument::fromHtml(const QString& title, QString html)
{
    ReportDocument doc;
    doc.m_title = title;
    static const QRegularExpression bodyOpen(QStringLiteral("<body[^>]*>"),
                                             QRegularExpression::CaseInsensitiveOption);
    const auto open = bodyOpen.match(html);
    // Without a body tag the whole text is the body, and head and tail stay empty, so the default
    // footer and portrait apply.
    qsizetype bodyStart = 0, bodyEnd = html.size();
    if (open.hasMatch()) {
        bodyStart = open.capturedEnd(0);
        bodyEnd = html.lastIndexOf(QStringLiteral("</body"), -1, Qt::CaseInsensitive);
        // No closing tag was found after the opening one: the body then runs to the end and the
        // tail is empty.
        if (bodyEnd < bodyStart)
            bodyEnd = html.size();
        doc.m_head = html.left(bodyStart);
        doc.m_tail = html.mid(bodyEnd);
    }
    bool present = false;
    doc.m_header = metaContent(doc.m_head, QStringLiteral("header"), &present);
    const QString footer = metaContent(doc.m_head, QStringLiteral("footer"), &present);
    // Content left empty on purpose removes the footer; only a missing tag keeps the default one.
    if (present)
        doc.m_footer = footer;
    if (metaContent(doc.m_head, QStringLiteral("orientation"), &present)
            .compare(u"landscape", Qt::CaseInsensitive) == 0)
        doc.m_orientation = QPageLayout::Landscape;
    // Each section is parsed on its own, within the head and tail.
    ReportHtmlCheck head(ReportLimits::current());
    head.read(doc.m_head);
    doc.m_fault = head.fault();
    // The body is kept once, its sections as places in it: a run of 10,000
    // pages holds no second copy.
    const QStringView body = QStringView(html).sliced(bodyStart, bodyEnd - bodyStart);
    const QLatin1StringView marker(kPageMarker);
    // With "A", the 14-character marker and "B", the body has 16 characters: the sections start at
    // 0 and 15, then `from` becomes 30 and the loop ends. Blank pieces are skipped, so a marker at
    // the very end adds no empty page.
    for (qsizetype from = 0; from <= body.size();) {
        qsizetype to = body.indexOf(marker, from);
        if (to < 0)
            to = body.size();
        const QStringView piece = body.sliced(from, to - from);
        if (!piece.trimmed().isEmpty()) {
            // The start is counted from the beginning of html, not of the body, because
            // sectionHtml cuts from m_html.
            doc.m_sections.push_back({bodyStart + from, piece.size()});
            if (doc.m_fault.isEmpty()) {
                // The copy carries the state reached after the head, so one section's elements do
                // not count toward the next. After a first fault no more sections are checked, but
                // they are still recorded.
                ReportHtmlCheck section = head;
                if (!section.read(piece) || !section.read(doc.m_tail))
                    doc.m_fault = section.fault();
            }
        }
        from = to + marker.size();
    }
    // `body` is a view into html, so the move has to wait until the loop is done with it.
    doc.m_html = std::move(html);
    return doc;
}

// The index must lie between 0 and sectionCount() - 1; it is not checked.
QString ReportDocument::sectionHtml(int index) const
{
    const auto [start, length] = m_sections[index];
    QString html;
    html.reserve(m_head.size() + length + m_tail.size());
    html.append(m_head).append(QStringView(m_html).sliced(start, length)).append(m_tail);
    return html;
}

QPageLayout ReportDocument::pageLayout() const
{
    return QPageLayout(QPageSize(QPageSize::A4), m_orientation, QMarginsF(15, 12, 15, 12),
                       QPageLayout::Millimeter);
}

int ReportDocument::print(QPagedPaintDevice* device, QString* error) const
{
    if (!m_fault.isEmpty()) {
        *error = ReportFault(m_title, m_fault);
        return -1;
    }
    if (m_sections.empty())
        return 0;
    // Set before the sizes are read, since width() and height() depend on the page and its
    // margins.
    device->setPageLayout(pageLayout());
    // Device dots per layout unit: 600 dpi gives 6.25. Dividing the device size by it gives the
    // page in layout units.
    const double scale = device->logicalDpiY() / kLayoutDpi;
    const double width = device->width() / scale;
    const double height = device->height() / scale;
    const double top = m_header.isEmpty() ? 0 : kBandHeight;
    const double bottom = m_footer.isEmpty() ? 0 : kBandHeight;
    const QSizeF bodySize(width, height - top - bottom);
    if (bodySize.height() <= 0 || width <= 0) {
        *error = QStringLiteral("La page est trop petite pour l'impression");
        return -1;
    }

    // A section at a time: laid out, painted, let go, so that memory stays
    // that of one section whatever the length of the run.
    ReportResources resources;
    const int tableDepth = ReportLimits::current().tableDepth;
    // Returns null with *error set when the section cannot be laid out. The resources are shared
    // by the sections, and the document holds a pointer to them.
    const auto layOut = [&](int section) -> std::unique_ptr<QTextDocument> {
        auto doc = std::make_unique<ReportTextDocument>(&resources);
        doc->documentLayout()->setPaintDevice(layoutDevice());
        doc->setUseDesignMetrics(true);
        doc->setDocumentMargin(0);
        doc->setDefaultFont(reportFont(10));
        // The layout runs as the HTML goes in: at the page size, once.
        doc->setPageSize(bodySize);
        doc->setHtml(sectionHtml(section));
        if (frameDepth(doc->rootFrame()) > tableDepth) {
            *error = ReportFault(
                m_title, QString::fromUtf8("Les tableaux sont imbriqués sur plus de %1 niveaux.")
                             .arg(tableDepth));
            return nullptr;
        }
        // Asking for the page count completes the layout, so the images and style sheets it needed
        // have been requested by the time the resource fault is read.
        const int pages = doc->pageCount();
        if (!resources.fault().isEmpty() || pages < 0) {
            *error = ReportFault(m_title, pages < 0 ? QString::fromUtf8("La mise en page a échoué.")
                                                    : resources.fault());
            return nullptr;
        }
        return doc;
    };
    // A footer that shows the page count needs it before the first page:
    // the sections are then laid out once to count their pages.
    const bool countFirst = m_footer.contains(QLatin1String("%pages%")) && m_sections.size() > 1;
    int total = 0;
    // Sections of 2 and 3 pages give a total of 5 before painting, so the first footer can read
    // "Page 1 / 5". A single section needs no such pass: its own count is known before its first
    // page is painted.
    if (countFirst) {
        for (int section = 0; section < sectionCount(); ++section) {
            const std::unique_ptr<QTextDocument> doc = layOut(section);
            if (!doc)
                return -1;
            total += doc->pageCount();
        }
    }

    QPainter painter;
    if (!painter.begin(device)) {
        *error = QStringLiteral("L'impression ne peut pas commencer");
        return -1;
    }
    painter.scale(scale, scale);
    // Pixel size in layout units: a point size would be resolved for the device
    // and scaled a second time.
    QFont bandFont = reportFont(8);
    // 8 points make 10.67 units, rounded to 11 pixels.
    bandFont.setPixelSize(qRound(8 * kLayoutDpi / 72.0));
    int page = 0;
    for (int section = 0; section < sectionCount(); ++section) {
        const std::unique_ptr<QTextDocument> doc = layOut(section);
        if (!doc) {
            painter.end();
            return -1;
        }
        const int pages = doc->pageCount();
        if (!countFirst)
            total += pages;
        for (int p = 0; p < pages; ++p) {
            // begin() already opened the first page, so a new one is requested only from the
            // second on.
            if (page > 0 && !device->newPage()) {
                *error = QStringLiteral("Une nouvelle page ne peut pas commencer");
                painter.end();
                return -1;
            }
            ++page;
            painter.setFont(bandFont);
            painter.setPen(Qt::black);
            if (!m_header.isEmpty()) {
                // Of the 22 units of the band, the text takes the top 16 and the rule lies at 18,
                // which leaves 4 before the body.
                painter.drawText(QRectF(0, 0, width, kBandHeight - 6),
                                 Qt::AlignLeft | Qt::AlignVCenter, m_header);
                painter.drawLine(QPointF(0, kBandHeight - 4), QPointF(width, kBandHeight - 4));
            }
            if (!m_footer.isEmpty()) {
                painter.drawText(QRectF(0, height - kBandHeight + 6, width, kBandHeight - 6),
                                 Qt::AlignCenter, pageText(m_footer, page, total));
            }
            painter.save();
            // The laid-out section is one tall strip, with page p starting at p times the body
            // height. With a body height of 900 and a header, page index 2 shifts by 22 - 1800, so
            // the strip's 1800 lands at 22, just under the band. save and restore keep the shift
            // and the clipping away from the next page's bands.
            painter.translate(0, top - p * bodySize.height());
            doc->drawContents(&painter, QRectF(QPointF(0, p * bodySize.height()), bodySize));
            painter.restore();
        }
    }
    painter.end();
    // Checked again after painting, in case a resource was requested only while the contents were
    // drawn.
    if (!resources.fault().isEmpty()) {
        *error = ReportFault(m_title, resources.fault());
        return -1;
    }
    return page;
}

int WriteReportPdf(const ReportDocument& report, const QString& path, QString* error)
{
    QSaveFile file(path);
    const auto unwritable = [&] {
        *error = QStringLiteral("Le fichier %1 ne peut pas être écrit : %2")
                     .arg(path, file.errorString());
        return -1;
    };
    if (!file.open(QIODevice::WriteOnly))
        return unwritable();
    // The inner block ends the writer's life before the file is committed or cancelled, as the
    // writer holds a pointer to it.
    int pages = 0;
    {
        QPdfWriter writer(&file);
        writer.setCreator(kProgramTitle);
        writer.setTitle(report.title());
        // Set before print, which derives its scale from the device's resolution.
        writer.setResolution(600);
        pages = report.print(&writer, error);
    }
    // A failed run or one without pages leaves no file.
    if (pages <= 0) {
        file.cancelWriting();
        return pages;
    }
    if (!file.commit())
        return unwritable();
    return pages;
}

} // namespace pv
