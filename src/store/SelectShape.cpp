/*
 * Decides whether a SELECT is a plain read of one table and, if so, splits it into columns, table,
 * condition and sort terms. The text is first cut into tokens that hold positions and a
 * parenthesis depth; Parser then walks them once, left to right, and cuts the parts out of the
 * original SQL. Any surprise ends the parse with oneTable still false. The shape may then be
 * partly filled, so oneTable has to be looked at before the other members.
 */
#include "store/SelectShape.h"

#include <vector>

namespace pv::detail {

namespace {

enum class Tok { Word, QuotedName, Text, Number, Parameter, Symbol };

// Holds positions rather than text, so it means nothing without the string it was cut from.
struct Token
{
    Tok kind;
    int begin;
    int end;   // one past the last character
    int depth; // parentheses around it
};

bool isWordStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isWordChar(QChar c)
{
    // A `$` may continue a word but not start one; at the start it opens a parameter.
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Position after the quoted run opening at `i` (doubled quotes stay inside).
int skipQuoted(const QString& s, int i, QChar close)
{
    const int n = int(s.size());
    for (int j = i + 1; j < n; ++j) {
        if (s[j] != close)
            continue;
        // In 'a''b' the quotes at 2 and 3 are a pair and are stepped over, and the one at 5
        // closes, giving 6. A `]` has no doubled form, so the first one closes.
        if (j + 1 < n && s[j + 1] == close && close != u']') {
            ++j;
            continue;
        }
        return j + 1;
    }
    // A quote that is never closed takes the rest of the text.
    return n;
}

std::vector<Token> tokenize(const QString& s)
{
    std::vector<Token> out;
    const int n = int(s.size());
    int depth = 0;
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const int close = int(s.indexOf(QLatin1String("*/"), i + 2));
            i = close < 0 ? n : close + 2;
        } else if (c == u'\'') {
            const int j = skipQuoted(s, i, u'\'');
            out.push_back({Tok::Text, i, j, depth});
            i = j;
        } else if (c == u'"' || c == u'`' || c == u'[') {
            const int j = skipQuoted(s, i, c == u'[' ? QChar(u']') : c);
            out.push_back({Tok::QuotedName, i, j, depth});
            i = j;
        } else if (isWordStart(c)) {
            int j = i;
            while (j < n && isWordChar(s[j]))
                ++j;
            out.push_back({Tok::Word, i, j, depth});
            i = j;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            int j = i;
            // Letters are taken along, so that "1e5" or "0x1F" stays one token.
            while (j < n && (isWordChar(s[j]) || s[j] == u'.'))
                ++j;
            out.push_back({Tok::Number, i, j, depth});
            i = j;
        } else if (c == u'?' || c == u':' || c == u'@' || (c == u'$' && i + 1 < n)) {
            int j = i + 1;
            while (j < n && isWordChar(s[j]))
                ++j;
            out.push_back({Tok::Parameter, i, j, depth});
            i = j;
        } else {
            // Depth drops before a `)` is stored and rises after a `(` is, so both carry the depth
            // outside them: in "(a)" the depths are 0, 1, 0. A stray `)` cannot take it below
            // zero.
            if (c == u')')
                depth = std::max(0, depth - 1);
            out.push_back({Tok::Symbol, i, i + 1, depth});
            if (c == u'(')
                ++depth;
            ++i;
        }
    }
    return out;
}

class Parser
{
public:
    explicit Parser(const QString& sql) : m_sql(sql), m_tokens(tokenize(sql)) {}

    SelectShape parse()
    {
        SelectShape shape;
        if (!keyword(m_at, "SELECT"))
            return shape;
        ++m_at;
        // A FROM inside a subquery is deeper and is passed over.
        const int from = findTopLevel("FROM");
        if (from < 0 || !readColumns(from, &shape))
            return shape;
        m_at = from + 1;
        // A dot after the name means a schema prefix, which is not accepted.
        if (!isName(m_at) || (m_at + 1 < size() && symbol(m_at + 1, u'.')))
            return shape;
        shape.table = unquoted(m_at);
        ++m_at;
        if (keyword(m_at, "WHERE")) {
            const int begin = m_at + 1;
            int end = begin;
            // Runs to the ORDER of the statement itself; one inside parentheses belongs to the
            // condition.
            while (end < size() && !(topLevel(end) && keyword(end, "ORDER"))) {
                if (topLevel(end) && (stopsOneTable(end) || symbol(end, u';')))
                    return shape;
                ++end;
            }
            if (end == begin)
                return shape;
            shape.where = text(begin, end);
            m_at = end;
        }
        if (keyword(m_at, "ORDER")) {
            if (!keyword(m_at + 1, "BY") || !readOrder(m_at + 2, &shape))
                return shape;
            m_at = size();
        }
        // Catches what follows the table without being WHERE or ORDER: an alias, a comma, a JOIN.
        if (m_at != size())
            return shape;
        shape.oneTable = true;
        return shape;
    }

private:
    int size() const { return int(m_tokens.size()); }
    bool topLevel(int i) const { return m_tokens[i].depth == 0; }
    QStringView view(int i) const
    {
        return QStringView(m_sql).mid(m_tokens[i].begin, m_tokens[i].end - m_tokens[i].begin);
    }
    bool keyword(int i, const char* word) const
    {
        // The kind is tested too, so a quoted "order" is a name and not the keyword.
        return i < size() && m_tokens[i].kind == Tok::Word &&
               view(i).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool symbol(int i, QChar c) const
    {
        return i < size() && m_tokens[i].kind == Tok::Symbol && m_sql[m_tokens[i].begin] == c;
    }
    bool isName(int i) const
    {
        if (i >= size())
            return false;
        if (m_tokens[i].kind == Tok::QuotedName)
            return true;
        if (m_tokens[i].kind != Tok::Word)
            return false;
        static const char* const kReserved[] = {"SELECT", "DISTINCT", "ALL",   "FROM",
                                                "WHERE",  "ORDER",    "GROUP", "AS"};
        for (const char* k : kReserved)
            if (keyword(i, k))
                return false;
        return true;
    }
    // Words after which the rows are no longer those of one table, row for row.
    bool stopsOneTable(int i) const
    {
        // The callers look for these outside parentheses only, so a LIMIT within a subquery of the
        // condition does no harm.
        static const char* const kWords[] = {"GROUP",     "HAVING", "LIMIT",  "UNION",
                                             "INTERSECT", "EXCEPT", "WINDOW", "OFFSET"};
        for (const char* k : kWords)
            if (keyword(i, k))
                return true;
        return false;
    }
    QString text(int first, int end) const
    {
        // Needs at least one token, `end` being exclusive; each caller rules out the empty range
        // first. Spacing and comments between the tokens are kept.
        return m_sql.mid(m_tokens[first].begin, m_tokens[end - 1].end - m_tokens[first].begin)
            .trimmed();
    }
    QString unquoted(int i) const
    {
        const QString t = view(i).toString();
        if (m_tokens[i].kind != Tok::QuotedName)
            return t;
        const QChar q = t[0];
        QString inner = t.mid(1, t.size() - 2);
        if (q != u'[')
            inner.replace(QString(2, q), QString(q));
        return inner;
    }
    int findTopLevel(const char* word) const
    {
        for (int i = m_at; i < size(); ++i)
            if (topLevel(i) && keyword(i, word))
                return i;
        return -1;
    }

    // `*`, or names (optionally "table".name) separated by commas.
    bool readColumns(int end, SelectShape* shape) const
    {
        // The star is accepted only alone; "*, a" fails as a list of names.
        if (end == m_at + 1 && symbol(m_at, u'*')) {
            shape->star = true;
            return true;
        }
        int i = m_at;
        while (i < end) {
            const int first = i;
            if (!isName(i))
                return false;
            ++i;
            if (i + 1 < end && symbol(i, u'.') && isName(i + 1))
                i += 2;
            shape->columns.append(text(first, i));
            if (i == end)
                return true;
            if (!symbol(i, u','))
                return false;
            ++i;
        }
        // Reached with an empty list or after a trailing comma.
        return false;
    }

    bool readOrder(int i, SelectShape* shape) const
    {
        while (i < size()) {
            int end = i;
            // A comma in parentheses, as in max(a, b), does not end the term.
            while (end < size() && !(topLevel(end) && symbol(end, u','))) {
                if (m_tokens[end].kind == Tok::Parameter || keyword(end, "NULLS") ||
                    (topLevel(end) && (stopsOneTable(end) || symbol(end, u';'))))
                    return false;
                ++end;
            }
            SortTerm term;
            int last = end;
            if (keyword(last - 1, "DESC") || keyword(last - 1, "ASC")) {
                term.descending = keyword(last - 1, "DESC");
                --last;
            }
            // Nothing is left when the term was empty or only a direction.
            if (last <= i)
                return false;
            term.expression = text(i, last);
            // Only a lone number names a result column: "2" gives 2, "0" and "1.5" are refused,
            // and "a + 1" stays an expression.
            if (last == i + 1 && m_tokens[i].kind == Tok::Number) {
                bool ok = false;
                term.resultColumn = term.expression.toInt(&ok);
                if (!ok || term.resultColumn < 1)
                    return false;
            }
            shape->order.append(term);
            if (end == size())
                return true;
            i = end + 1;
        }
        return false;
    }

    // Refers to the caller's string, which must outlive the parser.
    const QString& m_sql;
    std::vector<Token> m_tokens;
    int m_at = 0;
};

} // namespace

SelectShape ParseSelectShape(const QString& sql)
{
    return Parser(sql).parse();
}

} // namespace pv::detail
