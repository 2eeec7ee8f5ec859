/*
 * Turns a Mustache template and a tree of QVariant values into HTML, within limits on nesting,
 * output size, section runs and time. A template's tags are scanned first, then the library parses
 * it, the data is converted, and a context answers each lookup of the render while it charges the
 * cost and notes unknown names. A template can also be cut around one list: cut() builds the
 * parts, bind() stores the shared data and renders what surrounds the list, and renderItem() then
 * reads that stored data, so bind() has to come first.
 */
#include "browse/ReportTemplate.h"

#include "base/Resources.h"
#include "browse/Letterhead.h"
#include "browse/ReportLimits.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <kainjow/mustache.hpp>

#include <algorithm>
#include <set>
#include <unordered_map>

namespace pv {

namespace mus = kainjow::mustache;

QString FindReportFile(const QString& bareName)
{
    return DeliveredFile(QStringLiteral("reports"), bareName);
}

bool LoadReportTemplate(const QString& bareName, QString* text, QString* error)
{
    const QString path = FindReportFile(bareName);
    if (path.isEmpty()) {
        *error = QStringLiteral("Le fichier d'état %1 est introuvable").arg(bareName);
        return false;
    }
    const qint64 limit = ReportLimits::current().templateBytes;
    const QString tooBig =
        QString::fromUtf8("Le fichier dépasse la taille admise de %1.").arg(ReportSizeText(limit));
    // Compared before the file is opened, so that an oversized file is refused without reading any
    // of it.
    if (QFileInfo(path).size() > limit) {
        *error = ReportFault(bareName, tooBig);
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Le fichier d'état %1 ne peut pas être lu : %2")
                     .arg(path, f.errorString());
        return false;
    }
    // The file may have grown since its size was read.
    const QByteArray bytes = f.read(limit + 1);
    // One byte more than the limit was asked for: a file of exactly `limit` bytes passes, and
    // getting limit + 1 bytes proves that it is longer.
    if (bytes.size() > limit) {
        *error = ReportFault(bareName, tooBig);
        return false;
    }
    *text = QString::fromUtf8(bytes);
    return true;
}

namespace {

// Longest body of the sections of each name, in template bytes.
using SectionBodies = std::unordered_map<std::string, qint64>;

// A tag as the parser will read it: where it starts and ends in the
// template, its kind ('#', '^', '/', '=' for other delimiters, ' ' for a
// value or a comment), its name and how many sections hold it.
struct ScannedTag
{
    // Byte offsets in the UTF-8 text; `end` is just past the closing delimiter, so [at, end) is
    // the complete tag.
    std::size_t at, end;
    char kind;
    std::string name;
    // An opening tag and its closing tag carry the same depth, 0 at the top level. A closing tag
    // without a section open gets -1.
    int depth;
};

// Reads a trimmed tag such as "=<% %>=" into "<%" and "%>". On false the caller's delimiters are
// left as they were.
bool setDelimiters(const std::string& tag, std::string* begin, std::string* end)
{
    // The shortest valid form is "=a b=", five characters.
    if (tag.size() < 5 || tag.back() != '=')
        return false;
    const std::string inner = mus::trim(tag.substr(1, tag.size() - 2));
    const auto space = inner.find(' ');
    if (space == std::string::npos)
        return false;
    const auto next = inner.find_first_not_of(' ', space + 1);
    if (next == std::string::npos)
        return false;
    const std::string b = inner.substr(0, space);
    const std::string e = inner.substr(next);
    // `e` runs to the end of the inner text, so a third word lands in it, and the blank it brings
    // makes it invalid: "=<% %> x=" is refused.
    const auto valid = [](const std::string& d) {
        return std::none_of(d.begin(), d.end(), [](char c) { return c == '=' || std::isspace(c); });
    };
    if (!valid(b) || !valid(e))
        return false;
    *begin = b;
    *end = e;
    return true;
}

// Reads the tags as the Mustache parser will, before it builds its tree:
// that tree is walked, rendered and freed recursively, so deep nesting
// would overflow the stack, and a partial would take a data value for a
// template. Syntax errors are left to the parser, which names them.
bool scanTemplate(const std::string& in, int maxDepth, SectionBodies* bodies, QString* reason,
                  std::vector<ScannedTag>* tags = nullptr)
{
    std::string begin = "{{", end = "}}";
    // The "{{{name}}}" form exists only while the delimiters are the default ones; this is worked
    // out again after each change of delimiters.
    bool braces = true;
    struct Open
    {
        std::string name;
        std::size_t start;
    };
    std::vector<Open> open;
    const std::size_t n = in.size();
    std::size_t pos = 0;
    while (pos < n) {
        const std::size_t at = in.find(begin, pos);
        // Leaving the loop still returns true: what has been gathered so far stands, and the
        // parser will report the fault.
        if (at == std::string::npos)
            break;
        std::size_t contents = at + begin.size();
        // With the default delimiters `begin` has two characters, so at == n - 2 means that the
        // text ends right after "{{" and has no third brace to look at.
        const bool triple = braces && at != n - 2 && in[contents] == '{';
        if (triple)
            ++contents;
        const std::string close = triple ? std::string("}}}") : end;
        const std::size_t stop = in.find(close, contents);
        if (stop == std::string::npos)
            break;
        const std::string tag = mus::trim(in.substr(contents, stop - contents));
        pos = stop + close.size();
        // Taken before this tag opens or closes anything: it is the number of sections around the
        // tag.
        const int depth = int(open.size());
        if (!tag.empty() && tag[0] == '=') {
            if (tags)
                tags->push_back({at, pos, '=', std::string(), depth});
            if (!setDelimiters(tag, &begin, &end))
                break;
            braces = begin == "{{" && end == "}}";
            continue;
        }
        const bool section =
            !triple && !tag.empty() && (tag[0] == '#' || tag[0] == '^' || tag[0] == '/');
        if (tags) {
            // "{{&nom}}" loses its "&" here and "{{{nom}}}" has already lost its braces, so both
            // are recorded as a value named "nom". A comment tag keeps its "!" in the name.
            const bool named = section || (!triple && !tag.empty() && tag[0] == '&');
            tags->push_back({at, pos, section ? tag[0] : ' ',
                             named ? mus::trim(tag.substr(1)) : tag,
                             section && tag[0] == '/' ? depth - 1 : depth});
        }
        // What stands in triple braces is a plain name even if it begins with "#" or ">", so it
        // must not reach the tests below.
        if (triple || tag.empty())
            continue;
        if (tag[0] == '>') {
            *reason = QString::fromUtf8("L'inclusion d'un autre modèle (%1) n'est pas admise.")
                          .arg(QString::fromStdString(in.substr(at, pos - at)));
            return false;
        }
        if (tag[0] == '#' || tag[0] == '^') {
            // Tested before the push: with a maximum of 3, three nested sections pass and the
            // fourth is refused.
            if (int(open.size()) >= maxDepth) {
                *reason = QString::fromUtf8("Les sections sont imbriquées sur plus de %1 niveaux.")
                              .arg(maxDepth);
                return false;
            }
            open.push_back({mus::trim(tag.substr(1)), pos});
        } else if (tag[0] == '/') {
            // A closing tag with nothing open: going on would read the back of an empty vector.
            if (open.empty())
                break;
            // The length is charged to the name that opened the section; the closing tag's own
            // name is not compared here. In "{{#a}}xy{{/a}}" the body starts at 6 and the closing
            // tag at 8, which gives 2.
            qint64& body = (*bodies)[open.back().name];
            // Sections of the same name share one entry, and the longest is kept because a lookup
            // knows the name but not which of them asked.
            body = std::max(body, qint64(at - open.back().start));
            open.pop_back();
        }
    }
    return true;
}

// The parser's messages, in French, with a line number for the offset.
QString syntaxError(const std::string& message, const std::string& text)
{
    static const QRegularExpression re(
        QStringLiteral("^(Unclosed tag|Invalid set delimiter tag|Unopened section|Unclosed section)"
                       "(?: \"(.*)\")? at (\\d+)$"));
    const QString raw = QString::fromStdString(message);
    const auto m = re.match(raw);
    // A message of another shape is shown as the library wrote it rather than lost.
    if (!m.hasMatch())
        return raw;
    // Clamped to the text, so that the iterator built from it on the next step cannot run past the
    // end.
    const std::size_t offset = std::min<std::size_t>(m.captured(3).toULongLong(), text.size());
    // Lines count from 1: in "a\nb{{c" the tag is at offset 3, one line break precedes it, and the
    // result is 2.
    const qint64 line = 1 + std::count(text.begin(), text.begin() + qint64(offset), '\n');
    const QString kind = m.captured(1);
    const QString name = m.captured(2);
    if (kind == u"Unclosed tag")
        return QString::fromUtf8("Balise non fermée, ligne %1.").arg(line);
    if (kind == u"Invalid set delimiter tag")
        return QString::fromUtf8("Changement de délimiteurs incorrect, ligne %1.").arg(line);
    if (kind == u"Unopened section")
        return QString::fromUtf8("Fin de la section « %1 » sans son début, ligne %2.")
            .arg(name)
            .arg(line);
    return QString::fromUtf8("La section « %1 » n'est pas fermée, ligne %2.").arg(name).arg(line);
}

// Converts recursively and adds the length of each list, nested ones included, to `*items`, which
// the caller must have set: a list of 3 whose entries each hold a list of 2 adds 9. Only a
// QVariantList becomes a Mustache list. Numbers, dates and a QStringList go through toString(), so
// the shaping code has to pass a QVariantList for whatever a section repeats.
mus::data toMustache(const QVariant& value, qint64* items)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        mus::data object{mus::data::type::object};
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object.set(it.key().toStdString(), toMustache(it.value(), items));
        return object;
    }
    case QMetaType::QVariantList: {
        mus::data list{mus::data::type::list};
        const QVariantList values = value.toList();
        *items += values.size();
        for (const QVariant& item : values)
            list.push_back(toMustache(item, items));
        return list;
    }
    case QMetaType::Bool:
        return mus::data{value.toBool()};
    default:
        return mus::data{value.toString().toStdString()};
    }
}

// Lookups of the render: remembers the names that no level of the data
// holds, and charges each section with what it will produce before it runs.
// Past a limit every lookup fails, so the render winds down at once.
class ReportContext : public mus::context<std::string>
{
public:
    // Keeps a pointer to the data and a reference to the bodies, so both must outlive the context.
    // The output count starts at the template's own size, for the text that is printed once.
    ReportContext(const mus::data* data, const SectionBodies& bodies, qint64 templateBytes,
                  qint64 items)
        : mus::context<std::string>(data), m_bodies(bodies), m_output(templateBytes)
    {
        const ReportLimits& limits = ReportLimits::current();
        // The ceilings grow with the data: a run of 10 items may produce outputBytes + 10 *
        // outputBytesPerItem, so that a long but ordinary report is not refused.
        m_maxOutput = limits.outputBytes + limits.outputBytesPerItem * items;
        m_maxRuns = limits.sectionRuns + limits.sectionRunsPerItem * items;
        m_maxMs = limits.renderMs;
        m_timer.start();
    }

    // The library declares this const, hence the mutable counters. It receives a name without the
    // kind of tag, so a value or an inverted tag that shares a section's name is charged as that
    // section too.
    const mus::data* get(const std::string& name) const override
    {
        if (!m_fault.isEmpty())
            return nullptr;
        const mus::data* found = mus::context<std::string>::get(name);
        if (!found) {
            // The render goes on after an unknown name, so that one pass can collect several of
            // them for the message.
            m_missing.insert(name);
            return nullptr;
        }
        // A text of 10 bytes is charged 60, whether or not the tag escapes it: the count is an
        // upper estimate, not the real length.
        if (found->is_string())
            m_output += 6 * qint64(found->string_value().size()); // "&quot;" at worst
        const auto body = m_bodies.find(name);
        if (body != m_bodies.end()) {
            // An empty list and a value that is no list count as one run. A list of 200 items with
            // a body of 500 bytes is charged 200 runs and 100000 bytes before its first item is
            // rendered.
            const qint64 runs =
                found->is_list() ? std::max<qint64>(1, found->list_value().size()) : 1;
            m_runs += runs;
            m_output += runs * std::max<qint64>(1, body->second);
        }
        if (m_output > m_maxOutput) {
            m_fault = QString::fromUtf8("L'état produit dépasserait la taille admise de %1.")
                          .arg(ReportSizeText(m_maxOutput));
        } else if (m_runs > m_maxRuns) {
            m_fault =
                QString::fromUtf8("Les sections seraient répétées plus de %1 fois.").arg(m_maxRuns);
        } else if ((++m_lookups & 63) == 0 && m_timer.hasExpired(m_maxMs)) {
            // The clock is read on one lookup in 64, and only while size and runs are within
            // bounds, to keep lookups cheap. The message uses a decimal comma: 2500 ms reads
            // "2,5".
            m_fault = QString::fromUtf8("La mise en forme dépasse la durée admise de %1 secondes.")
                          .arg(QString::number(m_maxMs / 1000.0).replace(u'.', u','));
        }
        // The lookup that crosses a limit already fails itself, so the section it was charged for
        // does not run.
        return m_fault.isEmpty() ? found : nullptr;
    }

    // Partials are refused before rendering; none is ever looked up.
    const mus::data* get_partial(const std::string&) const override { return nullptr; }

    const std::set<std::string>& missing() const { return m_missing; }
    const QString& fault() const { return m_fault; }

private:
    const SectionBodies& m_bodies;
    qint64 m_maxOutput = 0;
    qint64 m_maxRuns = 0;
    int m_maxMs = 0;
    QElapsedTimer m_timer;
    // These counters belong to one render: a context used again would go on from the earlier
    // totals.
    mutable qint64 m_output = 0;
    mutable qint64 m_runs = 0;
    mutable quint64 m_lookups = 0;
    mutable QString m_fault;
    mutable std::set<std::string> m_missing;
};

// Renders `part` within `ctx`, then says what the render found at fault.
bool renderPart(const QString& name, mus::mustache& part, ReportContext& ctx, std::string* out,
                QString* error)
{
    *out = part.render(ctx);
    // A limit is reported before unknown names, since the list of names is incomplete when the
    // render was cut short.
    if (!ctx.fault().isEmpty()) {
        *error = ReportFault(name, ctx.fault());
        return false;
    }
    // `*out` is filled by now, with nothing printed for the unknown names, so callers must go by
    // the return value.
    if (!ctx.missing().empty()) {
        QStringList names;
        for (const std::string& n : ctx.missing())
            names << QString::fromStdString(n);
        *error = ReportFault(
            name, QString::fromUtf8("Champs inconnus : %1.").arg(names.join(QStringLiteral(", "))));
        return false;
    }
    return true;
}

bool renderPart(const QString& name, mus::mustache& part, ReportContext& ctx, QString* html,
                QString* error)
{
    std::string out;
    if (!renderPart(name, part, ctx, &out, error))
        return false;
    *html = QString::fromStdString(out);
    return true;
}

} // namespace

namespace {

// Every template may print the letterhead: a run without one says so.
void addNoLetterhead(QVariantMap* data)
{
    // With the key present and false, a letterhead section finds a value and prints nothing; with
    // the key absent, the lookup would count as an unknown field and the report would fail.
    if (!data->contains(kLetterheadKey))
        data->insert(kLetterheadKey, false);
}

} // namespace

bool RenderReportHtml(const QString& name, const QString& templateText, QVariantMap data,
                      QString* html, QString* error)
{
    addNoLetterhead(&data);
    const std::string text = templateText.toStdString();
    SectionBodies bodies;
    QString reason;
    if (!scanTemplate(text, ReportLimits::current().sectionDepth, &bodies, &reason)) {
        *error = ReportFault(name, reason);
        return false;
    }
    // Built only once the scan has bounded the nesting, because parsing already creates the
    // recursive tree.
    mus::mustache tmpl{text};
    if (!tmpl.is_valid()) {
        *error = ReportFault(name, syntaxError(tmpl.error_message(), text));
        return false;
    }
    // Each form of the data is let go once the next is made: a long run
    // holds one of them at a time besides the output.
    std::string out;
    {
        qint64 items = 0;
        const mus::data root = toMustache(data, &items);
        // Maps are shared between copies, so this frees the values only if the caller did not keep
        // its own copy.
        data = QVariantMap();
        // Declared after `root`, so it is destroyed before the data it points to.
        ReportContext ctx(&root, bodies, qint64(text.size()), items);
        if (!renderPart(name, tmpl, ctx, &out, error))
            return false;
    }
    *html = QString::fromStdString(out);
    return true;
}

namespace {

// Where the line that holds [at, end) begins and where the next one does,
// when nothing but blanks stands beside the tag on it; false otherwise.
bool aloneOnItsLine(const std::string& in, std::size_t at, std::size_t end, std::size_t* lineStart,
                    std::size_t* nextLine)
{
    // In "a\n  {{#l}} \nb" the tag covers [4, 10): the line starts at 2 and the next one at 12. A
    // tag that ends the text without a line break also qualifies, and the next line is then the
    // end of the text.
    std::size_t start = at;
    while (start > 0 && (in[start - 1] == ' ' || in[start - 1] == '\t'))
        --start;
    if (start > 0 && in[start - 1] != '\n' && in[start - 1] != '\r')
        return false;
    std::size_t after = end;
    while (after < in.size() && (in[after] == ' ' || in[after] == '\t'))
        ++after;
    if (after < in.size()) {
        // Tested first, so that a Windows line break is skipped as one and no "\n" is left at the
        // head of the next part.
        if (in.compare(after, 2, "\r\n") == 0)
            after += 2;
        else if (in[after] == '\n' || in[after] == '\r')
            ++after;
        else
            return false;
    }
    *lineStart = start;
    *nextLine = after;
    return true;
}

} // namespace

struct ReportItemTemplate::Parts
{
    QString name;
    // Scanned from the whole template, so the same lengths serve the contexts of all three parts.
    SectionBodies bodies;
    std::string beforeText, bodyText, afterText;
    std::unique_ptr<mus::mustache> before, body, after;
    // Set by bind() and read by each renderItem(), together with the number of list items found in
    // it.
    mus::data root;
    qint64 rootItems = 0;
};

// Defined here, where Parts is complete: unique_ptr cannot destroy a type that is only declared.
ReportItemTemplate::ReportItemTemplate() = default;
ReportItemTemplate::~ReportItemTemplate() = default;

std::unique_ptr<ReportItemTemplate> ReportItemTemplate::cut(const QString& name,
                                                            const QString& templateText,
                                                            const QString& list, QString* error)
{
    auto parts = std::make_unique<Parts>();
    parts->name = name;
    const std::string text = templateText.toStdString();
    QString reason;
    std::vector<ScannedTag> tags;
    if (!scanTemplate(text, ReportLimits::current().sectionDepth, &parts->bodies, &reason, &tags)) {
        *error = ReportFault(name, reason);
        return nullptr;
    }
    {
        // Parsed only for its errors, so that the line numbers in messages are those of the full
        // template and not of a part.
        const mus::mustache whole{text};
        if (!whole.is_valid()) {
            *error = ReportFault(name, syntaxError(whole.error_message(), text));
            return nullptr;
        }
    }
    // The parts render as the whole does when the list's section stands
    // alone on its lines at the top level, the list is read nowhere else but
    // by inverted sections (which only ask whether it is empty), and the
    // delimiters never change.
    const std::string wanted = list.toStdString();
    // Both point into `tags`, which must not change from here on.
    const ScannedTag* open = nullptr;
    const ScannedTag* close = nullptr;
    for (const ScannedTag& tag : tags) {
        if (tag.kind == '=')
            return nullptr;
        if (tag.kind != '#' || tag.name != wanted)
            continue;
        if (open || tag.depth != 0)
            return nullptr;
        open = &tag;
    }
    if (!open)
        return nullptr;
    for (const ScannedTag& tag : tags) {
        // The wanted section is at the top level, so the first closing tag of depth 0 after it is
        // the one that ends it; deeper ones belong to sections inside it.
        if (tag.at > open->at && tag.kind == '/' && tag.depth == 0) {
            close = &tag;
            break;
        }
    }
    // Tags that share a line fail the test below, so bodyEnd cannot come before bodyStart and the
    // subtraction for the body's length cannot wrap.
    std::size_t openLine = 0, bodyStart = 0, bodyEnd = 0, afterStart = 0;
    if (!close || close->name != wanted ||
        !aloneOnItsLine(text, open->at, open->end, &openLine, &bodyStart) ||
        !aloneOnItsLine(text, close->at, close->end, &bodyEnd, &afterStart))
        return nullptr;
    // The lines of the two tags go to no part: "A\n{{#l}}\nB\n{{/l}}\nC" gives "A\n", "B\n" and
    // "C".
    parts->beforeText = text.substr(0, openLine);
    parts->bodyText = text.substr(bodyStart, bodyEnd - bodyStart);
    parts->afterText = text.substr(afterStart);
    parts->before = std::make_unique<mus::mustache>(parts->beforeText);
    parts->body = std::make_unique<mus::mustache>(parts->bodyText);
    parts->after = std::make_unique<mus::mustache>(parts->afterText);
    if (!parts->before->is_valid() || !parts->body->is_valid() || !parts->after->is_valid())
        return nullptr;
    // The constructor is private, which make_unique cannot reach.
    std::unique_ptr<ReportItemTemplate> out(new ReportItemTemplate);
    out->d = std::move(parts);
    return out;
}

bool ReportItemTemplate::bind(QVariantMap values, const QString& list, qsizetype items,
                              QString* before, QString* after, QString* error)
{
    // An inverted section of the list only asks whether it is empty.
    values.insert(list, items > 0 ? QVariantList{QVariantMap()} : QVariantList());
    addNoLetterhead(&values);
    // Reset because toMustache() only adds to it; bind() can thus be called again with other
    // values.
    d->rootItems = 0;
    d->root = toMustache(values, &d->rootItems);
    {
        // Each part has its own context, and so its own time and size allowance and its own list
        // of unknown names.
        ReportContext ctx(&d->root, d->bodies, qint64(d->beforeText.size()), d->rootItems);
        if (!renderPart(d->name, *d->before, ctx, before, error))
            return false;
    }
    ReportContext ctx(&d->root, d->bodies, qint64(d->afterText.size()), d->rootItems);
    return renderPart(d->name, *d->after, ctx, after, error);
}

bool ReportItemTemplate::renderItem(const QVariantMap& item, QString* html, QString* error)
{
    // A copy, so that the items of one entry do not raise the limits of the next.
    qint64 items = d->rootItems;
    const mus::data data = toMustache(item, &items);
    ReportContext ctx(&d->root, d->bodies, qint64(d->bodyText.size()), items);
    // The entry goes on top of the shared data: a name is sought in the entry first, then in what
    // bind() stored.
    ctx.push(&data);
    return renderPart(d->name, *d->body, ctx, html, error);
}

} // namespace pv
