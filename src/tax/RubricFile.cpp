/*
 * Turns the bytes of FONCIER.TXT into rubrics and evaluates the formulas that refer from one
 * rubric to another. ReadRubricFile checks and reads the file, then hands its bytes to
 * ParseRubricFile, which decodes them, splits them into lines and checks the fixed columns before
 * cutting each line up. Any failure comes back as a French error with no rubrics. A RubricTable
 * built from the rubrics indexes them by number; EvaluateFormula reads their current values
 * through it, so a rubric must have its value before a formula that names it is evaluated.
 */
#include "tax/RubricFile.h"

#include "base/Routines.h"
#include "store/Cp1252.h"
#include "store/DataDir.h"
#include "store/DiskFiles.h"
#include "store/ReferenceFiles.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pv {

namespace {

// Counted from 1, as the messages show it; code that indexes a line subtracts 1.
constexpr int kLabelColumn = 28;

// Names are in capitals and unpadded, because KeywordOf capitalises the element and pads both
// sides before comparing.
struct KeywordName
{
    const char* name;
    RubricKeyword keyword;
};
const KeywordName kKeywords[] = {
    {"LOYER", RubricKeyword::Loyer},           {"DB", RubricKeyword::DroitBail},
    {"TA", RubricKeyword::TaxeAdditionnelle},  {"HONO", RubricKeyword::Honoraires},
    {"HONOTTC", RubricKeyword::HonorairesTtc}, {"DEPENSE", RubricKeyword::Depense},
    {"DEPENSETTC", RubricKeyword::DepenseTtc},
};

// A tab is a control character here too, so callers that treat it differently test for it first.
bool isControl(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

// A strict UTF-8 decoding, or nothing when the bytes are not UTF-8.
bool decodeUtf8(const QByteArray& bytes, QString* text)
{
    // Stateless makes a sequence cut off at the end of the bytes an error, instead of keeping it
    // for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() converts only when its result is assigned to a QString, so hasError() means
    // something only after this line.
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    *text = decoded;
    return true;
}

// The text an editor showed for these bytes.
QString decodeText(const QByteArray& bytes)
{
    // The mark is removed before decoding, otherwise it would take up column 1 and shift the first
    // line. If the rest is not valid UTF-8 after all, it is read as Windows-1252.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        QString text;
        if (decodeUtf8(bytes.mid(3), &text))
            return text;
        return Cp1252::decode(bytes.mid(3));
    }
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
    // Windows-1252 text with accents is almost never valid UTF-8, while text
    // an editor saved in UTF-8 always is.
    const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                   [](char b) { return static_cast<unsigned char>(b) < 0x80; });
    QString text;
    // Plain ASCII reads the same either way and skips the attempt. An "é" stored as C3 A9 becomes
    // one character here; a lone E9 followed by a letter fails and is read as Windows-1252.
    if (!ascii && decodeUtf8(bytes, &text))
        return text;
    return Cp1252::decode(bytes);
}

QString refusal(int line, const QString& what)
{
    return QStringLiteral("FONCIER.TXT, ligne %1 : %2. La déclaration ne peut être éditée.")
        .arg(line)
        .arg(what);
}

// Why the columns read by position cannot be trusted, or empty.
QString positionFault(const QString& line, int lineNumber)
{
    // Covers columns 1 to 27 at most; a shorter line is checked to its end.
    const int end = std::min<int>(line.size(), kLabelColumn - 1);
    for (int i = 0; i < end; ++i) {
        const QChar c = line[i];
        if (c == u'\t')
            return refusal(lineNumber,
                           QStringLiteral("une tabulation avant la colonne %1 décale le colonnage "
                                          "; remplacez-la par des espaces")
                               .arg(kLabelColumn));
        if (isControl(c))
            return refusal(lineNumber, QStringLiteral("colonne %1, un caractère non imprimable "
                                                      "(code %2) ; supprimez-le")
                                           .arg(i + 1)
                                           .arg(unsigned(c.unicode())));
    }
    return QString();
}

// The label as it can be printed.
QString printableLabel(QString label)
{
    for (QChar& c : label) {
        if (c == u'\t')
            c = u' ';
        else if (isControl(c))
            c = u'?';
    }
    return label;
}

} // namespace

Rubric ParseRubricLine(const QString& line)
{
    Rubric r;
    // Columns 3 and 27 are read by nothing. mid() below gives an empty label when the line stops
    // before column 28.
    r.number = ValueOf(Columns(line, 1, 2));
    r.element = Columns(line, 4, kRubricElementWidth);
    r.label = line.mid(kLabelColumn - 1);
    return r;
}

QString RubricReference(double number)
{
    // Written as a negated range so that a NaN is refused too; the upper bound keeps the cast to
    // qint64 within range. 7 gives "7", 7.5 gives an empty text.
    if (!(number >= 0 && number < 1e15) || number != std::floor(number))
        return QString();
    return QString::number(static_cast<qint64>(number));
}

QString RubricNumberText(double number)
{
    return number == 0 ? QStringLiteral("  ") : DoubleToText(number);
}

RubricKeyword KeywordOf(const QString& element)
{
    // Whole padded texts are compared, so "HONO" does not match "HONOTTC", and a keyword preceded
    // by a blank or followed by other text matches nothing.
    const QString padded = element.leftJustified(kRubricElementWidth, u' ').toUpper();
    for (const KeywordName& k : kKeywords) {
        if (padded == QString::fromLatin1(k.name).leftJustified(kRubricElementWidth, u' '))
            return k.keyword;
    }
    return RubricKeyword::None;
}

QString EmptyRubricFileMessage()
{
    return QStringLiteral("Le fichier FONCIER.TXT est vide : la déclaration ne peut être éditée");
}

RubricFile ParseRubricFile(const QByteArray& bytes)
{
    RubricFile out;
    QString text = decodeText(bytes);
    // What an old DOS editor put after the last line.
    while (text.endsWith(QChar(0x1A)))
        text.chop(1);
    // The pairs go first; replacing lone CRs first would turn each CR LF into two line ends and
    // throw off the line numbers in the messages.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    if (text.isEmpty()) {
        out.error = EmptyRubricFileMessage();
        return out;
    }
    // Only the final line end is dropped, so that it adds no rubric. Blank lines elsewhere stay as
    // rubrics numbered 0.
    if (text.endsWith(u'\n'))
        text.chop(1);
    const QStringList lines = text.split(u'\n');
    out.rubrics.reserve(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        // Checked on the raw line, since the columns cut from it mean nothing once a tab has
        // shifted them.
        const QString fault = positionFault(lines[i], i + 1);
        if (!fault.isEmpty()) {
            // Lines already parsed are discarded, so a refused file never yields part of its
            // rubrics.
            out.rubrics.clear();
            out.error = fault;
            return out;
        }
        Rubric r = ParseRubricLine(lines[i]);
        r.label = printableLabel(r.label);
        out.rubrics.append(r);
    }
    return out;
}

namespace {

RubricFile unreadable(const QString& reason)
{
    RubricFile out;
    out.error = QStringLiteral("Le fichier FONCIER.TXT ne peut pas être lu (%1) : la "
                               "déclaration ne peut être éditée")
                    .arg(reason);
    return out;
}

// Why a file of this kind and size is not read, or empty.
QString refusalOf(const struct stat& st)
{
    // The kind is tested before the size, which is meaningful only for a regular file. A file of
    // exactly the limit is accepted.
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("c'est un dossier, pas un fichier");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("ce n'est pas un fichier ordinaire");
    if (st.st_size > kRubricFileLimit)
        return QStringLiteral("il dépasse %1 Mo").arg(kRubricFileLimit / (1024 * 1024));
    return QString();
}

} // namespace

RubricFile ReadRubricFile()
{
    const QByteArray path = QFile::encodeName(DataDir::file(RefFile::Declaration));
    // Only a regular file is opened: a pipe would block the open, a device
    // or a huge file never end the read.
    struct stat st;
    if (::stat(path.constData(), &st) != 0) {
        // Copied at once, because later calls may change errno.
        const int errnum = errno;
        return unreadable(errnum == ENOENT ? QStringLiteral("fichier absent")
                                           : DiskErrorReason(errnum));
    }
    if (const QString refusal = refusalOf(st); !refusal.isEmpty())
        return unreadable(refusal);
    // If the name has become a pipe since the check, O_NONBLOCK makes the open return instead of
    // waiting for a writer.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return unreadable(DiskErrorReason(errno));
    // The name may have been given to something else since.
    QString refusal = ::fstat(fd, &st) != 0 ? DiskErrorReason(errno) : refusalOf(st);
    QByteArray bytes;
    // From here on errors are kept in refusal rather than returned, so that every path reaches the
    // close below.
    if (refusal.isEmpty()) {
        // The spare byte lets the end of file show without growing the buffer: for 100 bytes the
        // buffer holds 101, the first read may give 100 and the next gives 0.
        bytes.resize(qsizetype(st.st_size) + 1);
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                refusal = DiskErrorReason(errno);
                break;
            }
            if (n == 0)
                break;
            done += n;
            // Grown while read: never beyond the limit.
            if (done == bytes.size() && done <= kRubricFileLimit)
                bytes.resize(std::min<qsizetype>(done * 2, kRubricFileLimit + 1));
        }
        // Drops the part of the buffer that no read filled, including the spare byte.
        bytes.truncate(done);
        if (refusal.isEmpty() && done > kRubricFileLimit)
            refusal = QStringLiteral("il dépasse %1 Mo").arg(kRubricFileLimit / (1024 * 1024));
    }
    ::close(fd);
    if (!refusal.isEmpty())
        return unreadable(refusal);
    return ParseRubricFile(bytes);
}

RubricTable::RubricTable(QList<Rubric> rubrics) : m_rubrics(std::move(rubrics))
{
    // Lines are appended in file order, which is what makes the last entry of a list the last line
    // of that number. Lines whose number has no reference text stay in the table but cannot be
    // named.
    for (int i = 0; i < size(); ++i) {
        const QString ref = RubricReference(m_rubrics[i].number);
        if (!ref.isEmpty())
            m_lines[ref].append(i);
    }
}

int RubricTable::lastReferred(const QString& text) const
{
    // last() needs a non-empty list; this holds because the constructor creates an entry only by
    // appending to it.
    const auto it = m_lines.constFind(text);
    return it == m_lines.cend() ? -1 : it->last();
}

namespace {

bool isOperator(QChar c)
{
    return c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'^';
}

// The operands of a formula, trimmed, and the operator before each but the
// first, in order. An operator in the first position belongs to the first
// operand.
struct Operands
{
    QStringList texts;
    QList<QChar> operators;
};

Operands operandsOf(const QString& text)
{
    Operands out;
    qsizetype start = 0;
    // Starts at 1 so that a leading sign stays with its operand: "-1+2" gives "-1" and "2" with
    // one "+". There is always one more operand than operators, and an empty text gives one empty
    // operand.
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (!isOperator(text[i]))
            continue;
        out.texts << text.mid(start, i - start).trimmed();
        out.operators << text[i];
        start = i + 1;
    }
    out.texts << text.mid(start).trimmed();
    return out;
}

// A reference operand: its rubric's text and its sign (a sign may lead the
// first operand).
struct OperandReference
{
    QString reference; // empty: the operand refers to no rubric
    double sign = 1;
};

OperandReference referenceOf(const QString& operand)
{
    // A decimal constant names no rubric, so it must be set aside before the digits are looked at.
    if (operand.contains(u'.'))
        return {};
    // "-07" gives reference "7" with sign -1. Only the first operand can begin with a sign, as
    // operandsOf splits at every later one.
    if (operand.startsWith(u'-') || operand.startsWith(u'+'))
        return {ReferenceIn(operand.mid(1).trimmed()), operand.startsWith(u'-') ? -1.0 : 1.0};
    return {ReferenceIn(operand)};
}

double operandValue(const QString& operand, const RubricTable& table)
{
    if (operand.contains(u'.'))
        return ValueOf(operand.toUpper());
    const OperandReference ref = referenceOf(operand);
    // Takes the value the rubric has at this moment, from the last line with that number.
    const int line = ref.reference.isEmpty() ? -1 : table.lastReferred(ref.reference);
    return line < 0 ? 0 : ref.sign * table.at(line).value;
}

double combine(double left, QChar op, double right)
{
    // The operator comes from isOperator's list, so the default case is "^".
    switch (op.unicode()) {
    case u'+':
        return left + right;
    case u'-':
        return left - right;
    case u'*':
        return left * right;
    case u'/':
        return std::fabs(right) > 0.00001 ? left / right : right;
    default:
        return std::pow(left, right);
    }
}

} // namespace

QString ReferenceIn(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() ||
        !std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return QString();
    qsizetype zeros = 0;
    // Stops before the last digit so that a zero survives: "007" gives "7" and "00" gives "0".
    while (zeros + 1 < t.size() && t[zeros] == u'0')
        ++zeros;
    return t.mid(zeros);
}

double EvaluateFormula(const QString& text, const RubricTable& table)
{
    const Operands operands = operandsOf(text);
    // first() is always there, even for an empty element. With rubrics 1, 2 and 3 worth 10, 20 and
    // 30, "1+2*3" gives (10+20)*30 = 900.
    double result = operandValue(operands.texts.first(), table);
    for (qsizetype k = 0; k < operands.operators.size(); ++k)
        result = combine(result, operands.operators[k], operandValue(operands.texts[k + 1], table));
    return result;
}

QString UnknownReference(const QString& element, const RubricTable& table)
{
    if (KeywordOf(element) != RubricKeyword::None)
        return QString();
    for (const QString& operand : operandsOf(element).texts) {
        const OperandReference ref = referenceOf(operand);
        if (!ref.reference.isEmpty() && table.lastReferred(ref.reference) < 0)
            return operand;
    }
    return QString();
}

} // namespace pv
