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

ReportDocument ReportDocument::fromHtml(const QString& title, const QString& html)
{
    ReportDocument doc;
    doc.m_title = title;
    static const QRegularExpression bodyOpen(QStringLiteral("<body[^>]*>"),
                                             QRegularExpression::CaseInsensitiveOption);
    const auto open = bodyOpen.match(html);
    QString body;
    if (open.hasMatch()) {
        const int start = open.capturedEnd(0);
        int end = html.lastIndexOf(QStringLiteral("</body"), -1, Qt::CaseInsensitive);
        if (end < start)
            end = html.size();
        doc.m_head = html.left(start);
        doc.m_tail = html.mid(end);
        body = html.mid(start, end - start);
    } else {
        body = html;
    }
    bool present = false;
    doc.m_header = metaContent(doc.m_head, QStringLiteral("header"), &present);
    const QString footer = metaContent(doc.m_head, QStringLiteral("footer"), &present);
    if (present)
        doc.m_footer = footer;
    if (metaContent(doc.m_head, QStringLiteral("orientation"), &present)
            .compare(u"landscape", Qt::CaseInsensitive) == 0)
        doc.m_orientation = QPageLayout::Landscape;
    // Each section is parsed on its own, within the head and tail.
    ReportHtmlCheck head(ReportLimits::current());
    head.read(doc.m_head);
    doc.m_fault = head.fault();
    for (const QString& piece : body.split(QLatin1String(kPageMarker))) {
        if (piece.trimmed().isEmpty())
            continue;
        doc.m_sections << piece;
        if (doc.m_fault.isEmpty()) {
            ReportHtmlCheck section = head;
            if (!section.read(piece) || !section.read(doc.m_tail))
                doc.m_fault = section.fault();
        }
    }
    return doc;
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
    if (m_sections.isEmpty())
        return 0;
    device->setPageLayout(pageLayout());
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

    // Lay out every section first: the footer shows the total page count.
    ReportResources resources;
    const int tableDepth = ReportLimits::current().tableDepth;
    std::vector<std::unique_ptr<QTextDocument>> docs;
    docs.reserve(m_sections.size());
    int total = 0;
    for (const QString& section : m_sections) {
        auto doc = std::make_unique<ReportTextDocument>(&resources);
        doc->documentLayout()->setPaintDevice(layoutDevice());
        doc->setUseDesignMetrics(true);
        doc->setDocumentMargin(0);
        doc->setDefaultFont(reportFont(10));
        doc->setHtml(m_head + section + m_tail);
        if (frameDepth(doc->rootFrame()) > tableDepth) {
            *error = ReportFault(
                m_title, QString::fromUtf8("Les tableaux sont imbriqués sur plus de %1 niveaux.")
                             .arg(tableDepth));
            return -1;
        }
        doc->setPageSize(bodySize);
        const int pages = doc->pageCount();
        if (!resources.fault().isEmpty() || pages < 0) {
            *error = ReportFault(m_title, pages < 0 ? QString::fromUtf8("La mise en page a échoué.")
                                                    : resources.fault());
            return -1;
        }
        total += pages;
        docs.push_back(std::move(doc));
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
    bandFont.setPixelSize(qRound(8 * kLayoutDpi / 72.0));
    int page = 0;
    for (const auto& doc : docs) {
        const int pages = doc->pageCount();
        for (int p = 0; p < pages; ++p) {
            if (page > 0 && !device->newPage()) {
                *error = QStringLiteral("Une nouvelle page ne peut pas commencer");
                painter.end();
                return -1;
            }
            ++page;
            painter.setFont(bandFont);
            painter.setPen(Qt::black);
            if (!m_header.isEmpty()) {
                painter.drawText(QRectF(0, 0, width, kBandHeight - 6),
                                 Qt::AlignLeft | Qt::AlignVCenter, m_header);
                painter.drawLine(QPointF(0, kBandHeight - 4), QPointF(width, kBandHeight - 4));
            }
            if (!m_footer.isEmpty()) {
                painter.drawText(QRectF(0, height - kBandHeight + 6, width, kBandHeight - 6),
                                 Qt::AlignCenter, pageText(m_footer, page, total));
            }
            painter.save();
            painter.translate(0, top - p * bodySize.height());
            doc->drawContents(&painter, QRectF(QPointF(0, p * bodySize.height()), bodySize));
            painter.restore();
        }
    }
    painter.end();
    if (!resources.fault().isEmpty()) {
        *error = ReportFault(m_title, resources.fault());
        return -1;
    }
    return page;
}

int WriteReportPdf(const ReportDocument& report, const QString& path, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("Le fichier %1 ne peut pas être écrit : %2")
                     .arg(path, file.errorString());
        return -1;
    }
    int pages = 0;
    {
        QPdfWriter writer(&file);
        writer.setCreator(kProgramTitle);
        writer.setTitle(report.title());
        writer.setResolution(600);
        pages = report.print(&writer, error);
    }
    if (pages < 0) {
        file.cancelWriting();
        return -1;
    }
    if (pages == 0) {
        file.cancelWriting();
        return 0;
    }
    if (!file.commit()) {
        *error = QStringLiteral("Le fichier %1 ne peut pas être écrit : %2")
                     .arg(path, file.errorString());
        return -1;
    }
    return pages;
}

} // namespace pv
