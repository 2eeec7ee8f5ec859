/*
 * Stands between an older SQL dialect with its field types and SQLite. TranslateSelect rewrites
 * the text of a query, ParseSelectShape tells whether the result reads one table row for row, and
 * NothingAfterStatement checks what follows a statement. Values go in through convertForField,
 * which applies the rules of the field, and then a bind function; readColumn brings them back by
 * field type, while readRaw and bindRaw carry them unconverted. A bound truth value is -1 or 0,
 * and amounts are rounded to the cent on the way in and on the way out.
 */
#include "store/SqlDialect.h"

#include "store/AsciiRuns.h"
#include "store/Cents.h"

#include <sqlite3.h>

#include <cmath>
#include <vector>

namespace pv {

// Goes through the text once and copies whatever it does not have to change. Run it once only:
// names come out in double quotes, and a second pass would take those for text constants.
QString TranslateSelect(const QString& select)
{
    QString out;
    out.reserve(select.size() + 16);
    const int n = int(select.size());
    int i = 0;
    auto isWordStart = [](QChar c) { return c.isLetter() || c == QLatin1Char('_'); };
    // Words are taken whole, so that True is replaced as a word but not inside a longer name such
    // as TrueCopy.
    auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    while (i < n) {
        const QChar c = select[i];
        if (c == QLatin1Char('\'')) { // constant, copied as it stands
            int j = i + 1;
            while (j < n) {
                if (select[j] == QLatin1Char('\'')) {
                    // A doubled quote stands for one quote in the text and does not end it.
                    if (j + 1 < n && select[j + 1] == QLatin1Char('\'')) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // `j` is at the closing quote, or at `n` when there is none; the minimum then makes
            // the copy stop at the last character.
            out += select.mid(i, std::min(j, n - 1) - i + 1);
            i = j + 1;
        } else if (c == QLatin1Char('"')) { // the old dialect's other text quote
            QString text;
            int j = i + 1;
            while (j < n) {
                if (select[j] == QLatin1Char('"')) {
                    if (j + 1 < n && select[j + 1] == QLatin1Char('"')) {
                        text += QLatin1Char('"');
                        j += 2;
                        continue;
                    }
                    break;
                }
                text += select[j];
                ++j;
            }
            // Done once the doubled double quotes are undone, as the text moves to single quotes:
            // "O'Neil" becomes 'O''Neil'.
            text.replace(QLatin1Char('\''), QLatin1String("''"));
            out += QLatin1Char('\'') + text + QLatin1Char('\'');
            i = j + 1;
        } else if (c == QLatin1Char('[')) {
            // Brackets hold a name, which may contain spaces: [Lot no] becomes "Lot no". Without a
            // closing bracket the rest of the text is the name.
            const int j = select.indexOf(QLatin1Char(']'), i + 1);
            const int end = j < 0 ? n : j;
            out += detail::quoteIdentifier(select.mid(i + 1, end - i - 1));
            i = end + 1;
        } else if (isWordStart(c)) {
            int j = i;
            while (j < n && isWordChar(select[j]))
                ++j;
            const QString word = select.mid(i, j - i);
            // The number has to be the one bindValue stores for a true value, or comparing a field
            // with True would find nothing. A name in brackets or a text in quotes never gets
            // here.
            if (word.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                out += QLatin1String("-1");
            else if (word.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                out += QLatin1String("0");
            else
                out += word;
            i = j;
        } else if (c.isDigit()) {
            int j = i;
            // Letters after the digits belong to the number, so that they are not taken for a word
            // of their own.
            while (j < n && (isWordChar(select[j]) || select[j] == QLatin1Char('.')))
                ++j;
            out += select.mid(i, j - i);
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

namespace detail {

namespace {

enum class Tok { Word, QuotedName, Text, Number, Parameter, Symbol };

// The positions refer to the string given to tokenize; the quotes of a quoted token lie inside its
// range.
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
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Position after the quoted run opening at `i` (doubled quotes stay inside).
int skipQuoted(const QString& s, int i, QChar close)
{
    // Takes `i` at the opening quote, so the search starts one further. For "x""y" it steps over
    // the inner pair and returns the position after the last quote.
    const int n = int(s.size());
    for (int j = i + 1; j < n; ++j) {
        if (s[j] != close)
            continue;
        if (j + 1 < n && s[j + 1] == close && close != u']') {
            ++j;
            continue;
        }
        return j + 1;
    }
    // Without a closing quote the run ends with the text, so the tokenizer still moves on.
    return n;
}

// Spaces and comments leave no token. Every branch moves `i` forward, which is what ends the loop.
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
            // Stops at the line break, which the next turn skips as a space.
            while (i < n && s[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const int close = int(s.indexOf(QLatin1String("*/"), i + 2));
            // With no closing mark, everything that follows is comment.
            i = close < 0 ? n : close + 2;
        } else if (c == u'\'') {
            const int j = skipQuoted(s, i, u'\'');
            out.push_back({Tok::Text, i, j, depth});
            i = j;
        } else if (c == u'"' || c == u'`' || c == u'[') {
            // SQLite takes all three forms as quoted names; only the bracket closes with another
            // character than it opens with.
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
            while (j < n && (isWordChar(s[j]) || s[j] == u'.'))
                ++j;
            out.push_back({Tok::Number, i, j, depth});
            i = j;
        } else if (c == u'?' || c == u':' || c == u'@' || (c == u'$' && i + 1 < n)) {
            // The mark and the word characters after it form one token, as in "?1" or ":name". A
            // lone "?" is a token of one character.
            int j = i + 1;
            while (j < n && isWordChar(s[j]))
                ++j;
            out.push_back({Tok::Parameter, i, j, depth});
            i = j;
        } else {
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

// One pass with one position, m_at; the helpers take indexes and leave it alone, and parse() alone
// moves it.
class Parser
{
public:
    explicit Parser(const QString& sql) : m_sql(sql), m_tokens(tokenize(sql)) {}

    // For "SELECT a, b FROM t WHERE x > 1 ORDER BY 2 DESC" this gives the columns a and b, the
    // table t, the condition "x > 1" and one descending term with resultColumn 2. oneTable is set
    // last, when every token has been accounted for.
    SelectShape parse()
    {
        SelectShape shape;
        if (!keyword(m_at, "SELECT"))
            return shape;
        ++m_at;
        const int from = findTopLevel("FROM");
        // DISTINCT fails here, being reserved, and so does any column that is an expression or has
        // an alias.
        if (from < 0 || !readColumns(from, &shape))
            return shape;
        m_at = from + 1;
        if (!isName(m_at) || (m_at + 1 < size() && symbol(m_at + 1, u'.')))
            return shape;
        shape.table = unquoted(m_at);
        ++m_at;
        if (keyword(m_at, "WHERE")) {
            const int begin = m_at + 1;
            int end = begin;
            while (end < size() && !(topLevel(end) && keyword(end, "ORDER"))) {
                // Grouping, a limit, a compound part or a semicolon at this level ends the parse
                // as not one table. The same words in parentheses are part of the condition.
                if (topLevel(end) && (stopsOneTable(end) || symbol(end, u';')))
                    return shape;
                ++end;
            }
            // WHERE with nothing behind it; text() could not be called on an empty range.
            if (end == begin)
                return shape;
            shape.where = text(begin, end);
            m_at = end;
        }
        if (keyword(m_at, "ORDER")) {
            if (!keyword(m_at + 1, "BY") || !readOrder(m_at + 2, &shape))
                return shape;
            // readOrder succeeds only when it has used all the tokens.
            m_at = size();
        }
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
        // An index past the end is simply no match, so parse() can look ahead without testing the
        // size. The same holds for symbol() and isName().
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
        // Quoting lifts the ban on reserved words: "Order" in quotes is a valid name.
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
        static const char* const kWords[] = {"GROUP",     "HAVING", "LIMIT",  "UNION",
                                             "INTERSECT", "EXCEPT", "WINDOW", "OFFSET"};
        for (const char* k : kWords)
            if (keyword(i, k))
                return true;
        return false;
    }
    QString text(int first, int end) const
    {
        // Runs from the start of the first token to the end of the last, `end` not included.
        return m_sql.mid(m_tokens[first].begin, m_tokens[end - 1].end - m_tokens[first].begin)
            .trimmed();
    }
    QString unquoted(int i) const
    {
        const QString t = view(i).toString();
        if (m_tokens[i].kind != Tok::QuotedName)
            return t;
        const QChar q = t[0];
        // Takes off the outer quotes, then turns each doubled quote into one. Bracketed names have
        // no doubling to undo.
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
            // The qualifier stays in the column's text, as in "t".name. Both the dot and the name
            // have to lie before FROM.
            if (i + 1 < end && symbol(i, u'.') && isName(i + 1))
                i += 2;
            shape->columns.append(text(first, i));
            if (i == end)
                return true;
            if (!symbol(i, u','))
                return false;
            ++i;
        }
        return false;
    }

    bool readOrder(int i, SelectShape* shape) const
    {
        while (i < size()) {
            int end = i;
            while (end < size() && !(topLevel(end) && symbol(end, u','))) {
                // A parameter or NULLS is refused at any depth, the other words only outside
                // parentheses.
                if (m_tokens[end].kind == Tok::Parameter || keyword(end, "NULLS") ||
                    (topLevel(end) && (stopsOneTable(end) || symbol(end, u';'))))
                    return false;
                ++end;
            }
            SortTerm term;
            int last = end;
            // The direction is taken off before the expression is cut, so "name DESC" gives the
            // expression "name". Without one the term keeps its default, ascending.
            if (keyword(last - 1, "DESC") || keyword(last - 1, "ASC")) {
                term.descending = keyword(last - 1, "DESC");
                --last;
            }
            if (last <= i)
                return false;
            term.expression = text(i, last);
            if (last == i + 1 && m_tokens[i].kind == Tok::Number) {
                bool ok = false;
                term.resultColumn = term.expression.toInt(&ok);
                // Result columns count from 1. A number that is not an integer fails the
                // conversion.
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

    const QString& m_sql;
    std::vector<Token> m_tokens;
    int m_at = 0;
};

} // namespace

SelectShape ParseSelectShape(const QString& sql)
{
    return Parser(sql).parse();
}

// Doubles the quotes inside the name, so that they cannot end it: a"b becomes "a""b".
QString quoteIdentifier(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// True when the tail holds only spaces, semicolons and comments. SQLite itself finds the comments:
// it compiles them without error and gives no statement. Whatever is compiled here is never run.
bool NothingAfterStatement(sqlite3* db, const QString& tail)
{
    QByteArray rest = tail.toUtf8();
    while (true) {
        rest = rest.trimmed();
        while (rest.startsWith(';'))
            rest = rest.mid(1).trimmed();
        if (rest.isEmpty())
            return true;
        sqlite3_stmt* s = nullptr;
        const char* next = nullptr;
        const int rc = sqlite3_prepare_v2(db, rest.constData(), int(rest.size()), &s, &next);
        // Finalized before the result is tested, so no path leaks it; a null statement is
        // accepted. Below, `s` serves only as a sign that there was one.
        sqlite3_finalize(s);
        // An error counts as something after the statement, just as a second statement does.
        if (rc != SQLITE_OK || s)
            return false;
        // Measured while `rest` is unchanged, since `next` points into its bytes.
        const qsizetype used = next ? next - rest.constData() : rest.size();
        // Without progress the loop would never end.
        if (used <= 0)
            return false;
        rest = rest.mid(used);
    }
}

// The general binding: SQLite copies texts and blobs, so `v` may go away right after the call.
// Types without a case of their own are bound as their text.
bool bindValue(sqlite3_stmt* stmt, int index, const QVariant& v)
{
    // Comes before the type, as a null variant can still have one and would bind as 0 or an empty
    // text.
    if (!v.isValid() || v.isNull())
        return sqlite3_bind_null(stmt, index) == SQLITE_OK;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return sqlite3_bind_int(stmt, index, v.toBool() ? -1 : 0) == SQLITE_OK;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(stmt, index, v.toLongLong()) == SQLITE_OK;
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, index, double(v.toFloat())) == SQLITE_OK;
    case QMetaType::Double:
        return sqlite3_bind_double(stmt, index, v.toDouble()) == SQLITE_OK;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // The bytes are in a local, so SQLite must take its copy before this returns.
        return sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT) ==
               SQLITE_OK;
    }
    default: {
        const QByteArray utf8 = v.toString().toUtf8();
        return sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()),
                                 SQLITE_TRANSIENT) == SQLITE_OK;
    }
    }
}

// Starts a new round of bindings. Everything utf8() returned before is void from here on: the
// array may move and the other texts are dropped. The array only grows, so later rounds reuse its
// memory.
void BindRoom::reset(qsizetype asciiBytes)
{
    if (qsizetype(m_ascii.size()) < asciiBytes)
        m_ascii.resize(size_t(asciiBytes));
    m_used = 0;
    m_other.clear();
}

// The view lasts until the next reset(), as nothing else resizes the array. After reset(10) on a
// new room, a first ASCII text of 6 takes bytes 0 to 5; a second of 6 no longer fits and goes to
// m_other, as any text with other characters does.
QByteArrayView BindRoom::utf8(const QString& text)
{
    const qsizetype n = text.size();
    char* to = m_ascii.data() + m_used;
    // One byte for each character is enough for ASCII. If narrowing fails, m_used has not moved
    // and the next text writes over the attempt.
    if (m_used + n <= qsizetype(m_ascii.size()) &&
        NarrowAscii(reinterpret_cast<const char16_t*>(text.constData()), n, to)) {
        m_used += n;
        return {to, n};
    }
    // Moving the array keeps its bytes where they are.
    m_other.push_back(text.toUtf8());
    return m_other.back();
}

// The quick binding for statements run many times. Texts are not copied by SQLite, so `room` must
// not be reset or destroyed while the statement can still read them. Only an invalid variant is
// bound as NULL in the cases below: a null variant of type int would bind 0. convertForField gives
// an invalid variant for null, which fits.
bool bindForStep(sqlite3_stmt* stmt, int index, const QVariant& v, BindRoom* room)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return sqlite3_bind_null(stmt, index) == SQLITE_OK;
    case QMetaType::QString: {
        const QByteArrayView text = room->utf8(*static_cast<const QString*>(v.constData()));
        // Never a null pointer, which would bind NULL rather than an empty text.
        return sqlite3_bind_text(stmt, index, text.isNull() ? "" : text.data(), int(text.size()),
                                 SQLITE_STATIC) == SQLITE_OK;
    }
    case QMetaType::Double:
        return sqlite3_bind_double(stmt, index, *static_cast<const double*>(v.constData())) ==
               SQLITE_OK;
    case QMetaType::Int:
        return sqlite3_bind_int64(stmt, index, *static_cast<const int*>(v.constData())) ==
               SQLITE_OK;
    default:
        // Truth values come this way too, and so keep their -1.
        return bindValue(stmt, index, v);
    }
}

namespace {

// The cast is right only when the variant holds exactly a T; isNullValue picks T by the type id.
template <class T> bool holdsDefault(const QVariant& v)
{
    return *static_cast<const T*>(v.constData()) == T();
}

// As QVariant::isNull(). A null variant holds its type's default value: only
// a value equal to it leaves the question to the variant.
bool isNullValue(const QVariant& v, int typeId)
{
    // An int of 5 is settled by the comparison alone. A 0 may be a real zero or a null, and only
    // then is isNull() called.
    switch (typeId) {
    case QMetaType::UnknownType:
        return true;
    case QMetaType::QString:
        return static_cast<const QString*>(v.constData())->isNull() && v.isNull();
    case QMetaType::Int:
        return holdsDefault<int>(v) && v.isNull();
    case QMetaType::Double:
        return holdsDefault<double>(v) && v.isNull();
    case QMetaType::LongLong:
        return holdsDefault<qlonglong>(v) && v.isNull();
    case QMetaType::Bool:
        return holdsDefault<bool>(v) && v.isNull();
    default:
        return v.isNull();
    }
}

} // namespace

// Turns a value into what the field stores, or sets `error` and returns false. `out` is written
// only on success. Null is accepted for every field; whether one is required is not tested here.
bool convertForField(const QString& table, const FieldDef& f, const QVariant& in, QVariant* out,
                     DbError* error)
{
    const int typeId = in.typeId();
    if (isNullValue(in, typeId)) {
        *out = QVariant();
        return true;
    }
    if (f.type == FieldType::Text) {
        // A text is kept as it is, the others as their text.
        QString other;
        // Spelled out here, because toString() would give the words in lower case.
        if (typeId == QMetaType::Bool)
            other = in.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        else if (typeId != QMetaType::QString)
            other = in.toString();
        const QString& s =
            typeId == QMetaType::QString ? *static_cast<const QString*>(in.constData()) : other;
        // An empty text is refused unless the field's size is negative.
        if (s.isEmpty() && f.size >= 0) {
            setError(error, dbError(DbErr::ZeroLength, table + QLatin1Char('.') + f.name));
            return false;
        }
        // A longer text is an error and is never cut: size 2 refuses "ABC". With a size of zero or
        // less there is no limit.
        if (f.size > 0 && s.size() > f.size) {
            setError(error, dbError(DbErr::FieldTooSmall));
            return false;
        }
        *out = QVariant(s);
        return true;
    }
    double d = 0;
    bool ok = true;
    switch (typeId) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
        // Spaces around the number are allowed, and the decimal sign is a point whatever the
        // locale: " 1.5 " is read, while "1,5" and an empty text are type mismatches.
        d = in.toString().trimmed().toDouble(&ok);
        break;
    case QMetaType::Bool:
        d = in.toBool() ? -1 : 0;
        break;
    // The common numbers read directly, without the variant's conversions.
    case QMetaType::Double:
        d = *static_cast<const double*>(in.constData());
        break;
    case QMetaType::Int:
        d = *static_cast<const int*>(in.constData());
        break;
    case QMetaType::LongLong:
        d = double(*static_cast<const qlonglong*>(in.constData()));
        break;
    default:
        d = in.toDouble(&ok);
        break;
    }
    if (!ok) {
        setError(error, dbError(DbErr::TypeMismatch));
        return false;
    }
    switch (f.type) {
    case FieldType::Boolean:
        *out = (d != 0);
        return true;
    case FieldType::Integer:
    case FieldType::Long: {
        // 2.5 gives 2 and 3.5 gives 4. As the range is tested after rounding, 32767.4 still fits
        // an Integer and 32767.5 overflows.
        const double r = std::nearbyint(d); // halves to even, as the old engine rounded
        const double lo = f.type == FieldType::Integer ? -32768.0 : -2147483648.0;
        const double hi = f.type == FieldType::Integer ? 32767.0 : 2147483647.0;
        // Written as a negation so that NaN, which fails both comparisons, is refused as well.
        if (!(r >= lo && r <= hi)) {
            setError(error, dbError(DbErr::Overflow));
            return false;
        }
        *out = int(r);
        return true;
    }
    case FieldType::Single: {
        // Amounts: kept exactly to the cent in the REAL column, not in single precision.
        const double cents = RoundToCent(d);
        // An amount beyond the limit is reported as a type mismatch, not as an overflow; NaN ends
        // here too.
        if (!(std::fabs(cents) <= kMaxAmount)) {
            setError(error, dbError(DbErr::TypeMismatch));
            return false;
        }
        *out = cents;
        return true;
    }
    // Texts have returned above.
    case FieldType::Text:
        break;
    }
    return false;
}

// The field's type decides the result, not the type SQLite has stored, since a column can hold
// values of several types.
QVariant readColumn(sqlite3_stmt* stmt, int column, const FieldDef& f)
{
    // The column's value read once, not looked up again by each accessor.
    sqlite3_value* value = sqlite3_column_value(stmt, column);
    // Asked before any accessor, because reading a value as text can change the type it reports.
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_NULL)
        return QVariant();
    switch (f.type) {
    case FieldType::Boolean:
        return QVariant(sqlite3_value_int64(value) != 0);
    case FieldType::Integer:
    case FieldType::Long:
        return QVariant(int(sqlite3_value_int64(value)));
    case FieldType::Single:
        // Older files hold single-precision values: read back to the cent.
        return QVariant(RoundToCent(sqlite3_value_double(value)));
    case FieldType::Text:
        // A text field of negative size gives back a stored number as a number; with any other
        // size it becomes text.
        if (f.size >= 0 || type == SQLITE_TEXT)
            break;
        if (type == SQLITE_INTEGER)
            return QVariant(qint64(sqlite3_value_int64(value)));
        if (type == SQLITE_FLOAT)
            return QVariant(sqlite3_value_double(value));
        break;
    }
    const char* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    // Has to follow sqlite3_value_text: the length is that of the UTF-8 form, which the call above
    // produces.
    const qsizetype size = sqlite3_value_bytes(value);
    // Most texts are ASCII: widened as they are, the others decoded.
    if (size > 0) {
        QString s(size, Qt::Uninitialized);
        // A count below `size` means a byte outside ASCII; `s` is then dropped and the whole text
        // decoded.
        if (WidenAscii(text, size, reinterpret_cast<char16_t*>(s.data())) == size)
            return s;
    }
    return QString::fromUtf8(text, size);
}

// readRaw puts SQLite's type codes straight into RawValue, so its constant for null has to be the
// same number.
static_assert(RawValue::kNull == SQLITE_NULL);

// Takes the value in the type it is stored in. With bindRaw this copies a value from one statement
// to another without the conversions of the field types.
RawValue readRaw(sqlite3_stmt* s, int column)
{
    RawValue v;
    v.type = sqlite3_column_type(s, column);
    switch (v.type) {
    case SQLITE_INTEGER:
        v.integer = sqlite3_column_int64(s, column);
        break;
    case SQLITE_FLOAT:
        v.real = sqlite3_column_double(s, column);
        break;
    case SQLITE_TEXT:
        // QByteArray copies the bytes here; SQLite's own pointer is good only until the statement
        // moves on.
        v.bytes = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, column)),
                             sqlite3_column_bytes(s, column));
        break;
    case SQLITE_BLOB:
        v.bytes = QByteArray(static_cast<const char*>(sqlite3_column_blob(s, column)),
                             sqlite3_column_bytes(s, column));
        break;
    // NULL: the type says it all.
    default:
        break;
    }
    return v;
}

// The counterpart of readRaw. The results of the bind calls are not passed on, so a failure has to
// be noticed by the caller's own means.
void bindRaw(sqlite3_stmt* s, int index, const RawValue& v)
{
    switch (v.type) {
    case SQLITE_INTEGER:
        sqlite3_bind_int64(s, index, v.integer);
        break;
    case SQLITE_FLOAT:
        sqlite3_bind_double(s, index, v.real);
        break;
    case SQLITE_TEXT:
        // Copied by SQLite, so `v` may change or go before the statement is run. The size is in
        // bytes.
        sqlite3_bind_text(s, index, v.bytes.constData(), int(v.bytes.size()), SQLITE_TRANSIENT);
        break;
    case SQLITE_BLOB:
        sqlite3_bind_blob(s, index, v.bytes.constData(), int(v.bytes.size()), SQLITE_TRANSIENT);
        break;
    default:
        sqlite3_bind_null(s, index);
        break;
    }
}

} // namespace detail
} // namespace pv
