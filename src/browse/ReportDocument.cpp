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
#include <QThread>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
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

int g_layoutThreads = -1;

// Threads that lay sections out: while the painter paints (past four, it is
// the one that waits), or to count the pages (as many as the machine has).
int layoutThreads(bool painting)
{
    if (g_layoutThreads >= 0)
        return g_layoutThreads;
    return qBound(0, QThread::idealThreadCount() - 1, painting ? 4 : 8);
}

// What every section of a run is laid out with.
struct LayoutSettings
{
    ReportResources* resources;
    QSizeF bodySize;
    int tableDepth;
    QString title;
    QString head, tail;
};

struct LaidOut
{
    std::unique_ptr<QTextDocument> doc; // null once counted only
    int pages = 0;
    QString error; // the report's fault, when not empty
};

// One section laid out, in the calling thread: at the page size, once.
LaidOut layOut(const LayoutSettings& s, const QString& section)
{
    LaidOut out;
    auto doc = std::make_unique<ReportTextDocument>(s.resources);
    doc->setUndoRedoEnabled(false);
    doc->documentLayout()->setPaintDevice(layoutDevice());
    doc->setUseDesignMetrics(true);
    doc->setDocumentMargin(0);
    doc->setDefaultFont(reportFont(10));
    doc->setPageSize(s.bodySize);
    {
        QString html;
        html.reserve(s.head.size() + section.size() + s.tail.size());
        html.append(s.head).append(section).append(s.tail);
        doc->setHtml(html);
    }
    if (frameDepth(doc->rootFrame()) > s.tableDepth) {
        out.error = ReportFault(
            s.title, QString::fromUtf8("Les tableaux sont imbriqués sur plus de %1 niveaux.")
                         .arg(s.tableDepth));
        return out;
    }
    out.pages = doc->pageCount();
    const QString fault = s.resources->fault();
    if (!fault.isEmpty() || out.pages < 0) {
        out.error = ReportFault(
            s.title, out.pages < 0 ? QString::fromUtf8("La mise en page a échoué.") : fault);
        return out;
    }
    out.doc = std::move(doc);
    return out;
}

// Sections laid out by threads of their own while the caller takes the
// previous ones in order. A text document stays with the thread that made it:
// when kept for painting, that thread waits while the caller paints it, then
// deletes it, so that no two threads ever use its fonts at once.
class LayoutPipeline
{
public:
    LayoutPipeline(const LayoutSettings& settings, int threads, bool keep)
        : m_settings(settings), m_keep(keep)
    {
        // Threads of Qt's, as the text layer starts timers in them.
        for (int i = 0; i < threads; ++i) {
            m_threads.emplace_back(QThread::create([this] { work(); }));
            m_threads.back()->start();
        }
    }

    ~LayoutPipeline()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        for (const std::unique_ptr<QThread>& t : m_threads)
            t->wait();
    }

    void submit(QString section)
    {
        auto job = std::make_shared<Job>();
        job->html = std::move(section);
        {
            const std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_changed.notify_all();
    }

    qsizetype waiting() const
    {
        const std::lock_guard lock(m_mutex);
        return qsizetype(m_jobs.size());
    }

    // The first section not yet taken, once laid out.
    LaidOut& next()
    {
        std::unique_lock lock(m_mutex);
        const std::shared_ptr<Job> job = m_jobs.front();
        if (m_threads.empty()) {
            lock.unlock();
            job->done = layOut(m_settings, job->html);
            if (!m_keep)
                job->done.doc.reset();
            job->ready = true;
            return job->done;
        }
        m_changed.wait(lock, [&] { return job->ready; });
        return job->done;
    }

    // The section next() gave is done with: its thread may delete it.
    void release()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_jobs.front()->released = true;
            m_jobs.pop_front();
            if (!m_threads.empty())
                --m_started;
        }
        m_changed.notify_all();
    }

private:
    struct Job
    {
        QString html;
        LaidOut done;
        bool ready = false;
        bool released = false;
    };

    void work()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [&] { return m_stop || m_started < m_jobs.size(); });
            if (m_stop)
                return;
            const std::shared_ptr<Job> job = m_jobs[m_started++];
            lock.unlock();
            LaidOut done = layOut(m_settings, job->html);
            job->html.clear();
            if (!m_keep)
                done.doc.reset();
            lock.lock();
            job->done = std::move(done);
            job->ready = true;
            m_changed.notify_all();
            if (job->done.doc) {
                m_changed.wait(lock, [&] { return job->released || m_stop; });
                std::unique_ptr<QTextDocument> doc = std::move(job->done.doc);
                lock.unlock();
                doc.reset();
                lock.lock();
            }
        }
    }

    const LayoutSettings& m_settings;
    const bool m_keep;
    std::vector<std::unique_ptr<QThread>> m_threads;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::shared_ptr<Job>> m_jobs; // submitted and not released, in order
    std::size_t m_started = 0;               // of m_jobs, those a thread took
    bool m_stop = false;
};

} // namespace

QString ReportCancelledText()
{
    return QString::fromUtf8("L'impression a été annulée.");
}

struct ReportDocument::Counted
{
    QSizeF bodySize;
    int pages = -1;
};

void ReportDocument::setLayoutThreads(int threads)
{
    g_layoutThreads = threads;
}

void ReportDocument::addImage(const QString& name, QByteArray bytes)
{
    // Copies of the document share their pictures; one added is the copy's own.
    auto images = m_images ? std::make_shared<QHash<QString, QByteArray>>(*m_images)
                           : std::make_shared<QHash<QString, QByteArray>>();
    images->insert(name, std::move(bytes));
    m_images = std::move(images);
}

ReportDocument ReportDocument::fromHtml(const QString& title, QString html)
{
    ReportDocument doc;
    doc.m_title = title;
    doc.m_counted = std::make_shared<Counted>();
    static const QRegularExpression bodyOpen(QStringLiteral("<body[^>]*>"),
                                             QRegularExpression::CaseInsensitiveOption);
    const auto open = bodyOpen.match(html);
    qsizetype bodyStart = 0, bodyEnd = html.size();
    if (open.hasMatch()) {
        bodyStart = open.capturedEnd(0);
        bodyEnd = html.lastIndexOf(QStringLiteral("</body"), -1, Qt::CaseInsensitive);
        if (bodyEnd < bodyStart)
            bodyEnd = html.size();
        doc.m_head = html.left(bodyStart);
        doc.m_tail = html.mid(bodyEnd);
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
    // The body is kept once, its sections as places in it: a run of 10,000
    // pages holds no second copy.
    const QStringView body = QStringView(html).sliced(bodyStart, bodyEnd - bodyStart);
    const QLatin1StringView marker(kPageMarker);
    for (qsizetype from = 0; from <= body.size();) {
        qsizetype to = body.indexOf(marker, from);
        if (to < 0)
            to = body.size();
        const QStringView piece = body.sliced(from, to - from);
        if (!piece.trimmed().isEmpty()) {
            doc.m_sections.push_back({bodyStart + from, piece.size()});
            if (doc.m_fault.isEmpty()) {
                ReportHtmlCheck section = head;
                if (!section.read(piece) || !section.read(doc.m_tail))
                    doc.m_fault = section.fault();
            }
        }
        from = to + marker.size();
    }
    doc.m_html = std::move(html);
    return doc;
}

ReportDocument ReportDocument::fromSections(const QString& title, QString head, QString tail,
                                            std::shared_ptr<const ReportSections> sections)
{
    ReportDocument doc = fromHtml(title, head + tail);
    doc.m_head = std::move(head);
    doc.m_tail = std::move(tail);
    doc.m_sections.clear();
    doc.m_html.clear();
    auto check = std::make_shared<ReportHtmlCheck>(ReportLimits::current());
    check->read(doc.m_head);
    doc.m_headCheck = std::move(check);
    doc.m_made = std::move(sections);
    return doc;
}

bool ReportDocument::forEachSection(const std::function<bool(QString section)>& take,
                                    QString* error) const
{
    if (!m_made) {
        for (const auto& [start, length] : m_sections)
            if (!take(m_html.sliced(start, length)))
                break;
        return true;
    }
    QString fault;
    const bool made = m_made->forEach(
        [&](QString section) {
            // Each section read within the head and tail, as the text layer will.
            ReportHtmlCheck check = *m_headCheck;
            if (!check.read(section) || !check.read(m_tail)) {
                fault = ReportFault(m_title, check.fault());
                return false;
            }
            return take(std::move(section));
        },
        error);
    if (!fault.isEmpty()) {
        *error = fault;
        return false;
    }
    return made;
}

int ReportDocument::sectionCount() const
{
    if (!m_made)
        return int(m_sections.size());
    int count = 0;
    QString error;
    const bool made = forEachSection(
        [&](const QString&) {
            ++count;
            return true;
        },
        &error);
    return made ? count : -1;
}

QPageLayout ReportDocument::pageLayout() const
{
    return QPageLayout(QPageSize(QPageSize::A4), m_orientation, QMarginsF(15, 12, 15, 12),
                       QPageLayout::Millimeter);
}

int ReportDocument::print(QPagedPaintDevice* device, QString* error) const
{
    return print(device, ReportPrintOptions(), error);
}

int ReportDocument::print(QPagedPaintDevice* device, const ReportPrintOptions& options,
                          QString* error, int* total) const
{
    if (total)
        *total = -1;
    if (!m_fault.isEmpty()) {
        *error = ReportFault(m_title, m_fault);
        return -1;
    }
    if (isEmpty()) {
        if (total)
            *total = 0;
        return 0;
    }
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

    // A section at a time: laid out, painted, let go, so that memory stays
    // that of a few sections whatever the length of the run.
    ReportResources resources(m_images.get());
    const LayoutSettings settings{&resources, bodySize, ReportLimits::current().tableDepth,
                                  m_title,    m_head,   m_tail};
    // Sections waiting to be taken, laid out or being laid out.
    const auto ahead = [](int threads) { return qsizetype(threads) + 1; };
    bool cancelled = false;
    const auto goOn = [&](ReportStage stage, qint64 done, qint64 of) {
        if (!cancelled && options.progress && !options.progress->step(stage, done, of))
            cancelled = true;
        return !cancelled;
    };
    const auto stopped = [&] {
        *error = ReportCancelledText();
        return -1;
    };

    // A footer that shows the page count needs it before the first page:
    // the sections are then laid out once to count their pages.
    const bool countFirst =
        m_footer.contains(QLatin1String("%pages%")) && (m_made || m_sections.size() > 1);
    int pageCount = 0;
    if (countFirst && m_counted->pages >= 0 && m_counted->bodySize == bodySize) {
        pageCount = m_counted->pages;
    } else if (countFirst) {
        const int threads = layoutThreads(false);
        LayoutPipeline pipeline(settings, threads, false);
        QString fault;
        const auto take = [&] {
            const LaidOut& done = pipeline.next();
            if (!done.error.isEmpty()) {
                fault = done.error;
            } else {
                pageCount += done.pages;
                goOn(ReportStage::Counting, pageCount, 0);
            }
            pipeline.release();
            return fault.isEmpty() && !cancelled;
        };
        const bool made = forEachSection(
            [&](QString section) {
                pipeline.submit(std::move(section));
                while (pipeline.waiting() >= ahead(threads))
                    if (!take())
                        return false;
                return true;
            },
            error);
        while (made && fault.isEmpty() && !cancelled && pipeline.waiting() > 0)
            take();
        if (!made)
            return -1;
        if (!fault.isEmpty()) {
            *error = fault;
            return -1;
        }
        if (cancelled)
            return stopped();
        *m_counted = Counted{bodySize, pageCount};
    }
    if (total && countFirst)
        *total = pageCount;

    // The threads live on until the painter has ended: the fonts they laid
    // the text out with are those the device embeds at the end.
    const int threads = layoutThreads(true);
    LayoutPipeline pipeline(settings, threads, true);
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
    int page = 0;    // the report's page number
    int painted = 0; // the pages the device got
    QString fault;
    bool full = false; // pages left past the limit or the chosen pages
    const auto paint = [&] {
        const LaidOut& done = pipeline.next();
        if (!done.error.isEmpty()) {
            fault = done.error;
            pipeline.release();
            return false;
        }
        if (!countFirst)
            pageCount += done.pages;
        for (int p = 0; p < done.pages; ++p) {
            // A page past the limit: the first ones only were painted.
            if (painted == options.pageLimit && painted > 0) {
                full = true;
                break;
            }
            ++page;
            if (!options.pages.isEmpty() && !options.pages.contains(page)) {
                // Laid out all the same: the next chosen page starts where it ends.
                if (page >= options.pages.lastPage()) {
                    full = true;
                    break;
                }
                continue;
            }
            if (painted > 0 && !device->newPage()) {
                fault = QStringLiteral("Une nouvelle page ne peut pas commencer");
                break;
            }
            ++painted;
            painter.setFont(bandFont);
            painter.setPen(Qt::black);
            if (!m_header.isEmpty()) {
                painter.drawText(QRectF(0, 0, width, kBandHeight - 6),
                                 Qt::AlignLeft | Qt::AlignVCenter, m_header);
                painter.drawLine(QPointF(0, kBandHeight - 4), QPointF(width, kBandHeight - 4));
            }
            if (!m_footer.isEmpty()) {
                painter.drawText(QRectF(0, height - kBandHeight + 6, width, kBandHeight - 6),
                                 Qt::AlignCenter, pageText(m_footer, page, pageCount));
            }
            painter.save();
            painter.translate(0, top - p * bodySize.height());
            done.doc->drawContents(&painter, QRectF(QPointF(0, p * bodySize.height()), bodySize));
            painter.restore();
            if (!goOn(ReportStage::Printing, page, countFirst ? pageCount : 0))
                break;
        }
        pipeline.release();
        return fault.isEmpty() && !cancelled && !full;
    };
    QString made;
    const bool madeAll = forEachSection(
        [&](QString section) {
            pipeline.submit(std::move(section));
            while (pipeline.waiting() >= ahead(threads))
                if (!paint())
                    return false;
            return true;
        },
        &made);
    while (madeAll && fault.isEmpty() && !cancelled && !full && pipeline.waiting() > 0)
        paint();
    if (!madeAll)
        fault = made;
    if (fault.isEmpty() && !cancelled && !resources.fault().isEmpty())
        fault = ReportFault(m_title, resources.fault());
    painter.end();
    if (!fault.isEmpty()) {
        *error = fault;
        return -1;
    }
    if (cancelled)
        return stopped();
    if (total && !full)
        *total = page;
    return painted;
}

int WriteReportPdf(const ReportDocument& report, const QString& path, QString* error)
{
    return WriteReportPdf(report, path, ReportPrintOptions(), error);
}

int WriteReportPdf(const ReportDocument& report, const QString& path,
                   const ReportPrintOptions& options, QString* error)
{
    QSaveFile file(path);
    const auto unwritable = [&] {
        *error = QStringLiteral("Le fichier %1 ne peut pas être écrit : %2")
                     .arg(path, file.errorString());
        return -1;
    };
    if (!file.open(QIODevice::WriteOnly))
        return unwritable();
    int pages = 0;
    {
        QPdfWriter writer(&file);
        writer.setCreator(kProgramTitle);
        writer.setTitle(report.title());
        writer.setResolution(600);
        pages = report.print(&writer, options, error);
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
