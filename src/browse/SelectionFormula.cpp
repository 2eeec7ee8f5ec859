/*
 * Compiles a record-selection formula into an SQLite condition with bound values, and builds such
 * formulas for lot codes. The parser first cuts the text into tokens, then descends from condition
 * to comparison, sum, product and primary, each level returning an SQL piece with the kind of
 * value it yields. The kinds decide which operators are allowed and how they are written.
 * Constants leave the text as `?` and their values are collected in reading order, so the SQL
 * pieces must keep their operands in that order. The first error met stops the work.
 */
#include "browse/SelectionFormula.h"

#include <QRegularExpression>

#include <optional>
#include <vector>

namespace pv {

namespace {

enum class Tok { Field, Text, Number, True, And, In, To, Equal, Times, Plus, Open, Close, End };

struct Token
{
    Tok kind = Tok::End;
    QString text;   // field name, text constant or number text
    QVariant value; // constants
    // Zero-based index in the formula; error() adds 1 for the user.
    int pos = 0;
};

// What an expression yields, to refuse `'a' * 2` or `2 and 3`.
enum class Kind { Text, Number, Condition, Field, True };

struct Expr
{
    QString sql;
    Kind kind;
    // A field or a sum of fields: the field references, in order. Whether
    // such a sum joins texts or adds numbers depends on what the fields hold.
    QStringList fields = {};
};

// Fields added with `+`: texts joined when any of them holds a text, numbers
// added otherwise.
QString fieldSum(const QStringList& fields)
{
    // typeof is evaluated row by row, as a field's type is not known here. [a] and [b] give (CASE
    // WHEN typeof([a]) = 'text' OR typeof([b]) = 'text' THEN [a] || [b] ELSE [a] + [b] END).
    // Operands are repeated, so they must be field references: a `?` repeated here would need its
    // value bound several times.
    QStringList holdsText;
    for (const QString& f : fields)
        holdsText << QStringLiteral("typeof(%1) = 'text'").arg(f);
    return QStringLiteral("(CASE WHEN %1 THEN %2 ELSE %3 END)")
        .arg(holdsText.join(QStringLiteral(" OR ")), fields.join(QStringLiteral(" || ")),
             fields.join(QStringLiteral(" + ")));
}

// Texts compare as the old engine compared them: without regard to case (as
// the text columns do) and to trailing blanks, so that a code or a name
// stored padded to its width equals the same text without the blanks.
QString comparedText(const Expr& e)
{
    return QStringLiteral("rtrim(%1)").arg(e.sql);
}

// Serves for one formula: tokens, position, bound values and names build up in the members and are
// not reset. A level that fails has already recorded its error and returns nullopt, which its
// callers pass up without reading more tokens.
class Parser
{
public:
    explicit Parser(const QString& text) : m_text(text) {}

    SelectionFilter run()
    {
        SelectionFilter result;
        if (!tokenize())
            return fail(result);
        if (m_tokens.size() == 1) { // only End: no selection
            result.ok = true;
            return result;
        }
        std::optional<Expr> e = condition();
        if (!e)
            return fail(result);
        // A comparison does not chain, so `{t.A} = 1 = 1` stops after the first 1 and is refused
        // here at the second `=`.
        if (peek().kind != Tok::End) {
            error(peek().pos, QStringLiteral("élément inattendu"));
            return fail(result);
        }
        // A lone field or True goes through, since asCondition can turn it into a test; a lone
        // constant or a product is refused.
        if (e->kind == Kind::Text || e->kind == Kind::Number) {
            error(0, QStringLiteral("la sélection n'est pas une condition"));
            return fail(result);
        }
        result.ok = true;
        result.where = asCondition(*e);
        result.params = m_params;
        result.tables = m_tables;
        result.fields = m_fields;
        return result;
    }

private:
    // The names and values gathered so far stay out of the result, which receives them on success.
    SelectionFilter fail(SelectionFilter& r)
    {
        r.ok = false;
        r.error = m_error;
        return r;
    }

    void error(int pos, const QString& what)
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("Formule de sélection incorrecte (position %1) : %2")
                          .arg(pos + 1)
                          .arg(what);
    }

    bool tokenize()
    {
        static const QRegularExpression fieldRef(
            QStringLiteral("^\\{\\s*([A-Za-z_][A-Za-z0-9_]*)\\.([A-Za-z_][A-Za-z0-9_]*)\\s*\\}"));
        const int n = m_text.size();
        int i = 0;
        while (i < n) {
            const QChar c = m_text.at(i);
            if (c.isSpace()) {
                ++i;
                continue;
            }
            Token t;
            t.pos = i;
            if (c == u'{') {
                // The match runs on a slice starting at the brace, so that ^ anchors there; a
                // reference must close within 200 characters.
                const auto m = fieldRef.match(m_text.mid(i, 200));
                if (!m.hasMatch()) {
                    error(i, QStringLiteral("référence de champ incorrecte"));
                    return false;
                }
                t.kind = Tok::Field;
                // Just the field name goes on into the SQL, while the table name is listed in
                // m_tables. `{A.CODE}` and `{B.CODE}` thus both become [code].
                t.text = m.captured(2).toLower();
                const QString table = m.captured(1).toLower();
                if (!m_tables.contains(table))
                    m_tables << table;
                if (!m_fields.contains(t.text))
                    m_fields << t.text;
                i += m.capturedLength(0);
            } else if (c == u'\'') {
                QString value;
                int j = i + 1;
                bool closed = false;
                while (j < n) {
                    if (m_text.at(j) == u'\'') {
                        // Looks one character ahead to tell a doubled quote from the closing one:
                        // 'l''an' gives l'an.
                        if (j + 1 < n && m_text.at(j + 1) == u'\'') {
                            value += u'\'';
                            j += 2;
                            continue;
                        }
                        closed = true;
                        ++j;
                        break;
                    }
                    value += m_text.at(j++);
                }
                if (!closed) {
                    error(i, QStringLiteral("texte sans apostrophe finale"));
                    return false;
                }
                t.kind = Tok::Text;
                t.value = value;
                i = j;
            } else if (c.isDigit()) {
                int j = i;
                while (j < n && m_text.at(j).isDigit())
                    ++j;
                bool decimal = false;
                // The dot is taken only when a digit follows, so `12.5` is a decimal. `12.` leaves
                // the dot to the check below, which refuses it, as it does `1.2.3` and `12a`.
                if (j + 1 < n && m_text.at(j) == u'.' && m_text.at(j + 1).isDigit()) {
                    decimal = true;
                    ++j;
                    while (j < n && m_text.at(j).isDigit())
                        ++j;
                }
                if (j < n && (m_text.at(j).isLetterOrNumber() || m_text.at(j) == u'_' ||
                              m_text.at(j) == u'.')) {
                    error(i, QStringLiteral("nombre incorrect"));
                    return false;
                }
                const QString digits = m_text.mid(i, j - i);
                bool ok = false;
                t.kind = Tok::Number;
                // Whole numbers are kept as 64-bit integers, not doubles; one too large for that
                // fails the conversion and gives an error.
                t.value =
                    decimal ? QVariant(digits.toDouble(&ok)) : QVariant(digits.toLongLong(&ok));
                if (!ok) {
                    error(i, QStringLiteral("nombre trop grand"));
                    return false;
                }
                i = j;
            } else if (c.isLetter()) {
                int j = i;
                while (j < n && (m_text.at(j).isLetterOrNumber() || m_text.at(j) == u'_'))
                    ++j;
                const QString word = m_text.mid(i, j - i).toLower();
                if (word == u"and")
                    t.kind = Tok::And;
                else if (word == u"in")
                    t.kind = Tok::In;
                else if (word == u"to")
                    t.kind = Tok::To;
                else if (word == u"true")
                    t.kind = Tok::True;
                else {
                    error(i, QStringLiteral("mot inconnu « %1 »").arg(m_text.mid(i, j - i)));
                    return false;
                }
                i = j;
            } else {
                switch (c.unicode()) {
                case '=':
                    t.kind = Tok::Equal;
                    break;
                case '*':
                    t.kind = Tok::Times;
                    break;
                case '+':
                    t.kind = Tok::Plus;
                    break;
                case '(':
                    t.kind = Tok::Open;
                    break;
                case ')':
                    t.kind = Tok::Close;
                    break;
                default:
                    error(i, QStringLiteral("caractère inattendu « %1 »").arg(c));
                    return false;
                }
                ++i;
            }
            m_tokens.push_back(t);
        }
        // The closing End token lets the parser peek after the last real token without a bounds
        // check.
        Token end;
        end.pos = n;
        m_tokens.push_back(end);
        return true;
    }

    const Token& peek() const { return m_tokens[m_pos]; }
    // The list no longer grows once parsing starts, so a reference kept across deeper calls, such
    // as `op`, stays valid. Taking End moves past the last token; primary() does so only on its
    // way to an error, after which nothing peeks.
    const Token& take() { return m_tokens[m_pos++]; }

    static bool isValue(Kind k) { return k == Kind::Text || k == Kind::Number || k == Kind::Field; }

    // A bare field or True used as a condition: boolean fields hold 0 or not 0.
    static QString asCondition(const Expr& e)
    {
        if (e.kind == Kind::True)
            return QStringLiteral("1");
        // Tests for not 0 rather than for 1, so a true value stored as -1 counts too.
        if (e.kind == Kind::Field)
            return QStringLiteral("(%1 <> 0)").arg(e.sql);
        return e.sql;
    }

    std::optional<Expr> condition()
    {
        std::optional<Expr> left = comparison();
        if (!left)
            return std::nullopt;
        while (peek().kind == Tok::And) {
            const Token& op = take();
            std::optional<Expr> right = comparison();
            if (!right)
                return std::nullopt;
            for (const Expr* side : {&*left, &*right}) {
                if (side->kind == Kind::Text || side->kind == Kind::Number) {
                    error(op.pos, QStringLiteral(
                                      "« And » entre des valeurs qui ne sont pas des conditions"));
                    return std::nullopt;
                }
            }
            left = Expr{QStringLiteral("(%1 AND %2)").arg(asCondition(*left), asCondition(*right)),
                        Kind::Condition};
        }
        return left;
    }

    std::optional<Expr> comparison()
    {
        std::optional<Expr> left = sum();
        if (!left)
            return std::nullopt;
        if (peek().kind == Tok::Equal) {
            const Token& op = take();
            std::optional<Expr> right = sum();
            if (!right)
                return std::nullopt;
            if (left->kind == Kind::True || right->kind == Kind::True) {
                // True has no SQL of its own, so the other side becomes the condition: `{t.PAID} =
                // True` gives ([paid] <> 0), and `({t.A} = 1) = True` keeps the inner test. With
                // True on both sides the result is 1.
                const Expr& other = left->kind == Kind::True ? *right : *left;
                if (other.kind != Kind::Field && other.kind != Kind::Condition &&
                    other.kind != Kind::True) {
                    error(op.pos,
                          QStringLiteral("« True » comparé à une valeur qui n'est pas logique"));
                    return std::nullopt;
                }
                return Expr{asCondition(other), Kind::Condition};
            }
            if (!isValue(left->kind) || !isValue(right->kind) ||
                !compatible(left->kind, right->kind)) {
                error(op.pos, QStringLiteral("comparaison de valeurs incompatibles"));
                return std::nullopt;
            }
            // One known text is enough to compare as texts. The explicit COLLATE is needed because
            // the result of rtrim() does not carry the column's collation. Two fields, or a field
            // and a number, take the plain form below, without rtrim.
            if (left->kind == Kind::Text || right->kind == Kind::Text)
                return Expr{QStringLiteral("(%1 COLLATE NOCASE = %2)")
                                .arg(comparedText(*left), comparedText(*right)),
                            Kind::Condition};
            return Expr{QStringLiteral("(%1 = %2)").arg(left->sql, right->sql), Kind::Condition};
        }
        if (peek().kind == Tok::In) {
            const Token& op = take();
            std::optional<Expr> low = sum();
            if (!low)
                return std::nullopt;
            if (peek().kind != Tok::To) {
                error(peek().pos, QStringLiteral("« to » attendu"));
                return std::nullopt;
            }
            take();
            std::optional<Expr> high = sum();
            if (!high)
                return std::nullopt;
            // All three pairs are checked, because a field goes with any value: in `{t.A} in 'x'
            // to 2` the field agrees with both bounds, and just the last test sees that text and
            // number do not match.
            if (!isValue(left->kind) || !isValue(low->kind) || !isValue(high->kind) ||
                !compatible(left->kind, low->kind) || !compatible(left->kind, high->kind) ||
                !compatible(low->kind, high->kind)) {
                error(op.pos, QStringLiteral("intervalle de valeurs incompatibles"));
                return std::nullopt;
            }
            // BETWEEN takes in both bounds, and left, low and high are written in the order their
            // values were collected.
            if (left->kind == Kind::Text || low->kind == Kind::Text || high->kind == Kind::Text)
                return Expr{QStringLiteral("(%1 COLLATE NOCASE BETWEEN %2 AND %3)")
                                .arg(comparedText(*left), comparedText(*low), comparedText(*high)),
                            Kind::Condition};
            return Expr{
                QStringLiteral("(%1 BETWEEN %2 AND %3)").arg(left->sql, low->sql, high->sql),
                Kind::Condition};
        }
        return left;
    }

    static bool compatible(Kind a, Kind b)
    {
        return a == Kind::Field || b == Kind::Field || a == b;
    }

    std::optional<Expr> sum()
    {
        std::optional<Expr> left = product();
        if (!left)
            return std::nullopt;
        while (peek().kind == Tok::Plus) {
            const Token& op = take();
            std::optional<Expr> right = product();
            if (!right)
                return std::nullopt;
            if (!isValue(left->kind) || !isValue(right->kind) ||
                !compatible(left->kind, right->kind)) {
                error(op.pos, QStringLiteral("« + » entre des valeurs incompatibles"));
                return std::nullopt;
            }
            // Field sums are flattened, not nested: `{t.A} + {t.B} + {t.C}` becomes one CASE over
            // the three. If just C holds a text, all three are joined, where a nested sum would
            // first have added A and B.
            if (left->kind == Kind::Field && right->kind == Kind::Field) {
                const QStringList fields = left->fields + right->fields;
                left = Expr{fieldSum(fields), Kind::Field, fields};
                continue;
            }
            // Texts are joined, numbers added.
            const bool text = left->kind == Kind::Text || right->kind == Kind::Text;
            left =
                Expr{QStringLiteral("(%1 %2 %3)").arg(left->sql, text ? u"||" : u"+", right->sql),
                     text ? Kind::Text : Kind::Number};
        }
        return left;
    }

    std::optional<Expr> product()
    {
        std::optional<Expr> left = primary();
        if (!left)
            return std::nullopt;
        while (peek().kind == Tok::Times) {
            const Token& op = take();
            std::optional<Expr> right = primary();
            if (!right)
                return std::nullopt;
            // A field is let in without knowing what it holds, but the product counts as a Number,
            // so sum() refuses to add a text constant to it.
            const auto numeric = [](Kind k) { return k == Kind::Number || k == Kind::Field; };
            if (!numeric(left->kind) || !numeric(right->kind)) {
                error(op.pos, QStringLiteral("« * » demande des nombres"));
                return std::nullopt;
            }
            left = Expr{QStringLiteral("(%1 * %2)").arg(left->sql, right->sql), Kind::Number};
        }
        return left;
    }

    std::optional<Expr> primary()
    {
        const Token& t = take();
        switch (t.kind) {
        case Tok::Field: {
            // After tokenize() a field name holds just letters, digits and underscores, so no
            // bracket can end the quoting early.
            const QString ref = u'[' + t.text + u']';
            return Expr{ref, Kind::Field, {ref}};
        }
        case Tok::Text:
            m_params << t.value;
            return Expr{QStringLiteral("?"), Kind::Text};
        case Tok::Number:
            m_params << t.value;
            return Expr{QStringLiteral("?"), Kind::Number};
        case Tok::True:
            return Expr{QString(), Kind::True};
        case Tok::Open: {
            std::optional<Expr> inner = condition();
            if (!inner)
                return std::nullopt;
            if (peek().kind != Tok::Close) {
                error(peek().pos, QStringLiteral("parenthèse fermante attendue"));
                return std::nullopt;
            }
            take();
            // A field keeps its `fields` list, so `({t.A} + {t.B}) + {t.C}` still flattens in
            // sum(). True has empty SQL, and wrapping it would give ().
            if (inner->kind == Kind::Field || inner->kind == Kind::True)
                return inner;
            return Expr{QStringLiteral("(%1)").arg(inner->sql), inner->kind};
        }
        case Tok::End:
            error(t.pos, QStringLiteral("formule incomplète"));
            return std::nullopt;
        default:
            error(t.pos, QStringLiteral("valeur attendue"));
            return std::nullopt;
        }
    }

    QString m_text;
    std::vector<Token> m_tokens;
    size_t m_pos = 0;
    QString m_error;
    QVariantList m_params;
    QStringList m_tables;
    QStringList m_fields;
};

} // namespace

SelectionFilter ParseSelectionFormula(const QString& formula)
{
    return Parser(formula).run();
}

QString FormulaText(const QString& text)
{
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

QString StoredLotCode(const QString& code)
{
    // Cuts first, then pads, so the result has four characters whatever the length of the input;
    // an empty code gives four blanks.
    return code.left(4).leftJustified(4, u' ');
}

LotCodeRange SingleLot(const QString& code)
{
    const QString stored = StoredLotCode(code);
    return {stored, stored};
}

LotCodeRange ResidenceLots(const QString& code)
{
    // For the code "A123" the key is "A1", giving "A1  " to "A199". Padding before the cut keeps
    // the key at two characters even for a one-letter code, so "99" lands in the third and fourth
    // places.
    const QString key = StoredLotCode(code).left(2);
    return {StoredLotCode(key), key + QStringLiteral("99")};
}

QString LotRangeFormula(const QString& table, const LotCodeRange& range)
{
    // arg() with several texts fills the places in one pass, so a % sign in a code is not taken
    // for a place marker.
    return QStringLiteral("{%1.CODE} in %2 to %3")
        .arg(table, FormulaText(range.from), FormulaText(range.to));
}

QString LotCodeFormula(const QString& table, const QString& code)
{
    return QStringLiteral("{%1.CODE} = %2").arg(table, FormulaText(StoredLotCode(code)));
}

} // namespace pv
