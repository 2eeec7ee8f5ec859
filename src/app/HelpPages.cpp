/*
 * Reads the pages of the user guide and finds the chapter for a given window. The contents page
 * supplies the list of chapters through its links, and each chapter's meta tag supplies its window
 * names. Nothing read is kept between calls, so an edited page counts at the next lookup.
 */
#include "app/HelpPages.h"

#include "base/Resources.h"

#include <QFile>
#include <QRegularExpression>

namespace pv {

std::optional<QString> HelpPageText(const QString& page)
{
    const QString path = DeliveredFile(QStringLiteral("help"), page);
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(f.readAll());
}

QStringList HelpChapters()
{
    // Excluding "#" and ":" leaves out anchors and full web addresses: "lots.html" is taken,
    // "lots.html#top" is not.
    static const QRegularExpression link(QStringLiteral(R"(<a\s+href="([^"#:]+\.html)\")"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList chapters;
    const std::optional<QString> contents = HelpPageText(kHelpContents);
    if (!contents)
        return chapters;
    for (auto it = link.globalMatch(*contents); it.hasNext();) {
        const QString page = it.next().captured(1);
        if (!chapters.contains(page))
            chapters << page;
    }
    return chapters;
}

QStringList HelpPageForms(const QString& html)
{
    static const QRegularExpression meta(
        QStringLiteral(R"(<meta\s+name="pv-forms"\s+content="([^"]*)\")"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = meta.match(html);
    return m.hasMatch() ? m.captured(1).split(u' ', Qt::SkipEmptyParts) : QStringList();
}

QString HelpChapterOf(const QString& formName)
{
    // When two chapters name the same form, the first in the contents wins. The comparison is
    // case-sensitive.
    for (const QString& chapter : HelpChapters()) {
        const std::optional<QString> text = HelpPageText(chapter);
        if (text && HelpPageForms(*text).contains(formName))
            return chapter;
    }
    return kHelpContents;
}

} // namespace pv
