#include "browse/ReportEngine.h"

#include "browse/Letterhead.h"
#include "browse/ReportFetch.h"
#include "browse/ReportLimits.h"
#include "browse/ReportTemplate.h"

#include <QRegularExpression>

#include <algorithm>

namespace pv {

namespace {

// Rows read between two words to the progress.
constexpr int kRowsPerStep = 512;

// Cuts the body of a run into sections at the page marks as its HTML comes,
// as ReportDocument::fromHtml cuts a whole body.
class SectionCutter
{
public:
    explicit SectionCutter(const std::function<bool(QString)>& take) : m_take(take) {}

    // False once the taker asked to stop.
    bool add(const QString& html)
    {
        if (m_stopped)
            return false;
        const QLatin1StringView marker(ReportDocument::kPageMarker);
        // A mark may straddle the previous text and this one.
        qsizetype search = std::max<qsizetype>(0, m_text.size() - marker.size() + 1);
        m_text.append(html);
        qsizetype from = 0;
        for (qsizetype at; (at = m_text.indexOf(marker, search)) >= 0; search = from) {
            if (!give(QStringView(m_text).sliced(from, at - from)))
                return false;
            from = at + marker.size();
        }
        m_text.remove(0, from);
        return true;
    }

    bool finish()
    {
        const bool given = !m_stopped && give(m_text);
        m_text.clear();
        return given;
    }

    bool stopped() const { return m_stopped; }

private:
    bool give(QStringView piece)
    {
        if (piece.trimmed().isEmpty())
            return true;
        m_stopped = !m_take(piece.toString());
        return !m_stopped;
    }

    const std::function<bool(QString)>& m_take;
    QString m_text;
    bool m_stopped = false;
};

// The sections of a report laid out item by item, made again at each pass
// from the rows: the part of the body before the list, each item, the part
// after it.
class ItemSections : public ReportSections
{
public:
    ItemSections(ReportDefinition report, std::shared_ptr<const ReportRowSource> rows,
                 std::shared_ptr<ReportItemTemplate> tmpl, QString before, QString after,
                 qsizetype items)
        : m_report(std::move(report)), m_rows(std::move(rows)), m_template(std::move(tmpl)),
          m_before(std::move(before)), m_after(std::move(after)), m_items(items)
    {
    }

    bool forEach(const std::function<bool(QString section)>& take, QString* error) const override
    {
        SectionCutter cutter(take);
        if (!cutter.add(m_before))
            return true;
        const std::unique_ptr<ReportShaper> shaper = m_report.shaper();
        QVariantList items;
        qsizetype count = 0;
        QString fault;
        const auto lay = [&] {
            for (const QVariant& item : std::as_const(items)) {
                ++count;
                QString html;
                if (!m_template->renderItem(item.toMap(), &html, &fault) || !cutter.add(html))
                    return false;
            }
            items.clear();
            return true;
        };
        const bool read = m_rows->forEach(
            [&](const QVariantMap& row) {
                shaper->add(row, &items);
                return items.isEmpty() || lay();
            },
            error);
        if (!read)
            return false;
        if (cutter.stopped())
            return true;
        if (fault.isEmpty()) {
            shaper->finish(&items);
            lay();
        }
        if (!fault.isEmpty()) {
            *error = fault;
            return false;
        }
        if (cutter.stopped())
            return true;
        // The rows read when the run was prepared are no longer these.
        if (count != m_items) {
            *error =
                QString::fromUtf8(
                    "Les données ont changé pendant l'impression de l'état %1 : recommencez-la.")
                    .arg(m_report.fileName);
            return false;
        }
        if (cutter.add(m_after))
            cutter.finish();
        return true;
    }

private:
    const ReportDefinition m_report;
    const std::shared_ptr<const ReportRowSource> m_rows;
    const std::shared_ptr<ReportItemTemplate> m_template;
    const QString m_before, m_after;
    const qsizetype m_items;
};

// Reads the rows through `take`, telling the progress; false with an error
// text when they cannot be read or the progress stopped the run.
bool readRows(const ReportRowSource& rows, ReportProgress* progress,
              const std::function<void(const QVariantMap&)>& take, QString* error)
{
    qint64 read = 0;
    bool cancelled = false;
    const bool all = rows.forEach(
        [&](const QVariantMap& row) {
            take(row);
            if (++read % kRowsPerStep == 0 && progress &&
                !progress->step(ReportStage::Reading, read, 0))
                cancelled = true;
            return !cancelled;
        },
        error);
    if (cancelled)
        *error = ReportCancelledText();
    return all && !cancelled;
}

// What the form chose fills the values the rows leave empty.
void addChosen(QVariantMap* shaped, const QVariantMap& chosen)
{
    for (auto it = chosen.begin(); it != chosen.end(); ++it) {
        const QVariant& value = shaped->value(it.key());
        if (value.toString().isEmpty() && value.toList().isEmpty())
            shaped->insert(it.key(), it.value());
    }
}

// The whole HTML at once, cut into its sections.
PreparedReport renderWhole(const ReportDefinition& report, const QString& templateText,
                           QVariantMap shaped, PreparedReport out)
{
    QString html;
    if (!RenderReportHtml(report.fileName, templateText, std::move(shaped), &html, &out.error))
        return out;
    out.document = ReportDocument::fromHtml(report.fileName, std::move(html));
    if (!out.document.fault().isEmpty()) {
        out.error = ReportFault(report.fileName, out.document.fault());
        return out;
    }
    out.ok = true;
    return out;
}

// Every row read, then shaped at once.
PreparedReport prepareWhole(const ReportDefinition& report, const ReportRowSource& source,
                            const QString& templateText, const QVariantMap& chosen,
                            const QVariant& letterhead, ReportProgress* progress)
{
    PreparedReport out;
    ReportRows rows;
    if (!readRows(
            source, progress, [&](const QVariantMap& row) { rows.append(row); }, &out.error))
        return out;
    if (report.notice)
        out.notice = report.notice(rows);
    QVariantMap shaped = report.shape(rows);
    rows.clear(); // shaped, the rows are no longer needed
    addChosen(&shaped, chosen);
    shaped.insert(kLetterheadKey, letterhead);
    return renderWhole(report, templateText, std::move(shaped), std::move(out));
}

PreparedReport prepareWith(const ReportDefinition& report,
                           const std::shared_ptr<const ReportRowSource>& source,
                           const QVariantMap& chosen, const QVariant& letterhead,
                           ReportProgress* progress)
{
    PreparedReport out;
    QString templateText;
    if (!LoadReportTemplate(report.fileName, &templateText, &out.error))
        return out;
    std::shared_ptr<ReportItemTemplate> items;
    if (report.shaper && !report.itemList.isEmpty()) {
        items = ReportItemTemplate::cut(report.fileName, templateText, report.itemList, &out.error);
        if (!out.error.isEmpty())
            return out;
    }
    if (!items)
        return prepareWhole(report, *source, templateText, chosen, letterhead, progress);

    // A first reading for the notice, the data beside the items and their
    // number; the items themselves are let go, the first one aside.
    const std::unique_ptr<ReportShaper> shaper = report.shaper();
    QVariantList pending, first;
    qsizetype count = 0;
    const auto keep = [&] {
        count += pending.size();
        if (first.isEmpty() && !pending.isEmpty())
            first.append(pending.takeFirst());
        pending.clear();
    };
    if (!readRows(
            *source, progress,
            [&](const QVariantMap& row) {
                shaper->add(row, &pending);
                keep();
            },
            &out.error))
        return out;
    shaper->finish(&pending);
    keep();
    out.notice = shaper->notice();
    QVariantMap values = shaper->values();
    addChosen(&values, chosen);
    values.insert(kLetterheadKey, letterhead);
    const auto whole = [&](QVariantList all) {
        values.insert(report.itemList, all);
        return renderWhole(report, templateText, values, std::move(out));
    };
    if (count < 2)
        return whole(first);

    // The first item too, so that a template at fault is told before any output.
    QString before, after, item;
    if (!items->bind(values, report.itemList, count, &before, &after, &out.error) ||
        !items->renderItem(first.first().toMap(), &item, &out.error))
        return out;
    static const QRegularExpression bodyOpen(QStringLiteral("<body[^>]*>"),
                                             QRegularExpression::CaseInsensitiveOption);
    const auto open = bodyOpen.match(before);
    const qsizetype close = after.lastIndexOf(QStringLiteral("</body"), -1, Qt::CaseInsensitive);
    if (!open.hasMatch() || close < 0) {
        // Where the body starts or ends depends on all of it: read whole.
        QVariantList all;
        const auto again = report.shaper();
        if (!readRows(
                *source, progress, [&](const QVariantMap& row) { again->add(row, &all); },
                &out.error))
            return out;
        again->finish(&all);
        return whole(all);
    }
    const qsizetype bodyStart = open.capturedEnd(0);
    auto sections = std::make_shared<ItemSections>(report, source, items, before.mid(bodyStart),
                                                   after.left(close), count);
    out.document = ReportDocument::fromSections(report.fileName, before.left(bodyStart),
                                                after.mid(close), std::move(sections));
    if (!out.document.fault().isEmpty()) {
        out.error = ReportFault(report.fileName, out.document.fault());
        return out;
    }
    out.ok = true;
    return out;
}

// Every run prints the letterhead of the day (none: the report as before).
PreparedReport prepare(const ReportDefinition& report,
                       const std::shared_ptr<const ReportRowSource>& source,
                       const QVariantMap& chosen, ReportProgress* progress)
{
    const ReportLetterhead letterhead = ShapeLetterhead(CurrentLetterhead());
    PreparedReport out = prepareWith(report, source, chosen, letterhead.value, progress);
    if (out.ok && !letterhead.logoPng.isEmpty())
        out.document.addImage(kLetterheadLogo, letterhead.logoPng);
    return out;
}

} // namespace

QVariantMap ShapeAllRows(ReportShaper& shaper, const QString& list, const ReportRows& rows)
{
    QVariantList items;
    for (const QVariantMap& row : rows)
        shaper.add(row, &items);
    shaper.finish(&items);
    QVariantMap shaped = shaper.values();
    shaped.insert(list, items);
    return shaped;
}

QString NoticeOfAllRows(ReportShaper& shaper, const ReportRows& rows)
{
    QVariantList items;
    for (const QVariantMap& row : rows) {
        shaper.add(row, &items);
        items.clear();
    }
    shaper.finish(&items);
    return shaper.notice();
}

PreparedReport PrepareReportFromRows(const ReportDefinition& report, ReportRows rows,
                                     const QVariantMap& chosen, ReportProgress* progress)
{
    return prepare(report, ReportRowsInMemory(std::move(rows)), chosen, progress);
}

PreparedReport PrepareReport(const ReportRequest& request, ReportProgress* progress)
{
    const ReportDefinition& report = request.report;
    PreparedReport out;
    const auto source = OpenReportRows(request.dataFile, report.table, request.selectionFormula,
                                       report.orderBy, &out.error);
    if (!source)
        return out;
    return prepare(report, source, request.chosen, progress);
}

} // namespace pv
