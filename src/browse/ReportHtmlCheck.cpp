/*
 * Walks HTML text tag by tag and keeps a stack of the elements still open, refusing the markup
 * once its depth, its nested tables or the images of one block pass a limit. read finds the tags
 * and hands end tags to close and start tags to open. The stack, the counters and the fault live
 * on between calls, so a document may be given in successive pieces, but each tag has to be whole
 * within one piece, as a half-read one is not carried over. The first fault is final: later calls
 * return false at once.
 */
#include "browse/ReportHtmlCheck.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace pv {

namespace {

// How the parser treats an element, as far as nesting goes.
enum Kind { Other, Table, Column, Cell, Row, RowGroup, Item, Term, Paragraph };

struct TagInfo
{
    const char* name;
    Kind kind = Other;
    bool isVoid = false; // never given content (the parser nests col, input, link...)
    bool block = false;  // starts a new block of text, its end tag too
    bool raw = false;    // no tag is read in it up to the next "</"
};

// An entry's position is its tag index. Names have to be in lower case, or tagIndex does not find
// them; fields left out keep their defaults, so "b" is a plain inline element.
const TagInfo kTags[] = {
    {"table", Table, false, true},
    {"col", Column},
    {"colgroup", Column},
    {"td", Cell, false, true},
    {"th", Cell, false, true},
    {"tr", Row, false, true},
    {"thead", RowGroup},
    {"tbody", RowGroup},
    {"tfoot", RowGroup},
    {"li", Item, false, true},
    {"dt", Term, false, true},
    {"dd", Term, false, true},
    {"p", Paragraph, false, true},
    {"br", Other, true},
    {"hr", Other, true, true},
    {"img", Other, true},
    {"meta", Other, true},
    {"div", Other, false, true},
    {"ul", Other, false, true},
    {"ol", Other, false, true},
    {"dl", Other, false, true},
    {"h1", Other, false, true},
    {"h2", Other, false, true},
    {"h3", Other, false, true},
    {"h4", Other, false, true},
    {"h5", Other, false, true},
    {"h6", Other, false, true},
    {"blockquote", Other, false, true},
    {"pre", Other, false, true},
    {"style", Other, false, false, true},
    {"script", Other, false, false, true},
    {"title", Other, false, false, true},
    {"html"},
    {"head"},
    {"body"},
    {"b"},
    {"i"},
    {"u"},
    {"s"},
    {"em"},
    {"strong"},
    {"span"},
    {"font"},
    {"a"},
    {"small"},
    {"big"},
    {"sub"},
    {"sup"},
    {"code"},
    {"tt"},
    {"center"},
    {"caption"},
};

// Index of a known tag, -1 for another.
int tagIndex(QStringView name)
{
    // A local static, so that the map exists by the time kImg calls this function during start-up.
    static const std::unordered_map<std::string, int> index = [] {
        std::unordered_map<std::string, int> map;
        for (int i = 0; i < int(std::size(kTags)); ++i)
            map.emplace(kTags[i].name, i);
        return map;
    }();
    // Ten is the length of "blockquote", the longest name in kTags; a longer entry needs a higher
    // bound.
    if (name.size() > 10)
        return -1;
    std::string lower;
    for (QChar c : name) {
        // Known names are plain ASCII, so past this test the cast to char loses nothing.
        if (c.unicode() >= 0x80)
            return -1;
        lower += char(QChar::toLower(c.unicode()));
    }
    const auto it = index.find(lower);
    return it == index.end() ? -1 : it->second;
}

const int kImg = tagIndex(u"img");

Kind kindOf(int tag)
{
    // An unknown tag counts as Other: no sibling closes it, and close does not look past it.
    return tag < 0 ? Other : kTags[tag].kind;
}

} // namespace

ReportHtmlCheck::ReportHtmlCheck(const ReportLimits& limits)
    : m_maxDepth(limits.elementDepth), m_maxTables(limits.tableDepth),
      m_maxImages(limits.imagesPerBlock)
{
}

// The one place where an element leaves the stack, so that m_tables stays equal to the tables on
// it. The stack must not be empty.
void ReportHtmlCheck::pop()
{
    if (kindOf(m_open.back().tag) == Table)
        --m_tables;
    m_open.pop_back();
}

bool ReportHtmlCheck::topIs(std::initializer_list<int> kinds) const
{
    return !m_open.empty() &&
           std::find(kinds.begin(), kinds.end(), kindOf(m_open.back().tag)) != kinds.end();
}

// Looks down the stack for the element that the end tag names and pops it with all that lies
// above. With table, tr, td open, the end of table pops three elements; with table, td, b open,
// the end of td meets b first and pops nothing.
void ReportHtmlCheck::close(int tag, QStringView name)
{
    const QString lower = tag < 0 ? name.toString().toLower() : QString();
    // Through cells, rows, items and paragraphs only: an element the parser
    // closed earlier on its own may still be open here.
    for (auto it = m_open.rbegin(); it != m_open.rend(); ++it) {
        // Unknown tags share the index -1, so their names have to match as well.
        if (it->tag == tag && (tag >= 0 || it->name == lower)) {
            // Counted before the first pop, which makes the iterator invalid.
            const auto count = it - m_open.rbegin() + 1;
            for (qsizetype k = 0; k < count; ++k)
                pop();
            return;
        }
        const Kind kind = kindOf(it->tag);
        if (kind == Other || kind == Table || kind == Column)
            return;
    }
}

// Pops the siblings that the new element ends, then pushes it and tests the limits. With table,
// tr, td open, a new tr pops td and tr and leaves table, tr. Only the top counts: with li, ul
// open, a new li finds ul there and nests.
bool ReportHtmlCheck::open(int tag, QStringView name)
{
    const Kind kind = kindOf(tag);
    switch (kind) {
    case Cell:
        while (topIs({Column}))
            pop();
        if (topIs({Cell}))
            pop();
        break;
    case Row:
        while (topIs({Cell, Column}))
            pop();
        if (topIs({Row}))
            pop();
        break;
    case RowGroup:
        while (topIs({Cell, Row, Column}))
            pop();
        if (topIs({RowGroup}))
            pop();
        break;
    case Item:
    case Term:
    case Paragraph:
        if (topIs({kind}))
            pop();
        break;
    default:
        break;
    }
    m_open.push_back({tag, tag < 0 ? name.toString().toLower() : QString()});
    // The count includes the table just pushed: with a limit of 8, the ninth nested table is
    // refused.
    if (kind == Table && ++m_tables > m_maxTables) {
        m_fault = QString::fromUtf8("Les tableaux sont imbriqués sur plus de %1 niveaux.")
                      .arg(m_maxTables);
        return false;
    }
    if (int(m_open.size()) > m_maxDepth) {
        m_fault = QString::fromUtf8("Les balises HTML sont imbriquées sur plus de %1 niveaux "
                                    "(une balise n'est peut-être pas fermée).")
                      .arg(m_maxDepth);
        return false;
    }
    return true;
}

bool ReportHtmlCheck::read(QStringView html)
{
    if (!m_fault.isEmpty())
        return false;
    const qsizetype n = html.size();
    // End of a tag: its '>', quoted attribute values skipped.
    const auto tagEnd = [&](qsizetype j) {
        while (j < n && html[j] != u'>') {
            // A quote matters only after '='. With alt="a>b" the scan jumps from the first quote
            // past the second, so the '>' between them does not end the tag.
            if (html[j] == u'=') {
                ++j;
                while (j < n && html[j].isSpace())
                    ++j;
                if (j < n && (html[j] == u'"' || html[j] == u'\'')) {
                    const qsizetype q = html.indexOf(html[j], j + 1);
                    if (q < 0)
                        return n;
                    j = q + 1;
                }
                // No step forward here: j may already stand on the closing '>', which the loop
                // condition has to see.
                continue;
            }
            ++j;
        }
        return j < n ? j + 1 : n;
    };
    qsizetype i = 0;
    while (i < n) {
        const qsizetype lt = html.indexOf(u'<', i);
        if (lt < 0)
            break;
        qsizetype j = lt + 1;
        if (html.mid(j).startsWith(u"!--")) {
            const qsizetype end = html.indexOf(u"-->", j + 3);
            i = end < 0 ? n : end + 3;
            continue;
        }
        if (j < n && html[j] == u'!') {
            const qsizetype end = html.indexOf(u'>', j);
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (j < n && html[j] == u'?') {
            i = tagEnd(j);
            continue;
        }
        const bool closing = j < n && html[j] == u'/';
        if (closing) {
            ++j;
        } else {
            while (j < n && html[j].isSpace())
                ++j;
        }
        const qsizetype nameStart = j;
        while (j < n && !html[j].isSpace() && html[j] != u'>' && html[j] != u'/' && html[j] != u'<')
            ++j;
        const QStringView name = html.mid(nameStart, j - nameStart);
        // In "<<p" the name is empty at the second '<'; going on just past the first lets the
        // second open a tag of its own.
        if (name.isEmpty()) {
            i = lt + 1;
            continue;
        }
        i = tagEnd(j);
        const int tag = tagIndex(name);
        // Start and end tags of a block both reset the count, so only images with no block
        // boundary between them add up, even across calls.
        if (tag >= 0 && kTags[tag].block) {
            m_images = 0;
        } else if (tag == kImg && !closing && ++m_images > m_maxImages) {
            m_fault = QString::fromUtf8("Plus de %1 images se suivent dans un même paragraphe.")
                          .arg(m_maxImages);
            return false;
        }
        if (closing) {
            close(tag, name);
            continue;
        }
        // When the text ends inside the tag, i is n and the last character need not be '>', hence
        // the test on both characters.
        const bool selfClosed = i >= 2 && html[i - 1] == u'>' && html[i - 2] == u'/';
        if ((tag >= 0 && kTags[tag].isVoid) || selfClosed)
            continue;
        if (!open(tag, name))
            return false;
        // Jumps to the next end tag, so that a '<' in the raw text is not read as a start tag. The
        // element is already on the stack and its own end tag pops it.
        if (tag >= 0 && kTags[tag].raw) {
            const qsizetype end = html.indexOf(u"</", i);
            i = end < 0 ? n : end;
        }
    }
    return true;
}

} // namespace pv
