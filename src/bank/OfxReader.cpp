/*
 * Turns OFX bytes into bank statements in two passes over the same content. Scanner walks the
 * tags, refuses malformed input at its line, and keeps dates, cents and line numbers in a Scan.
 * libofx then parses a temporary copy, and its callbacks fill an OfxOutput with accounts,
 * currencies and texts. ReadOfxBytes pairs the two results by position, so both passes must list
 * statements and transactions in the same order. The scan has to run first, since libofxFault
 * needs its line numbers to place libofx's messages. libofx's switches and std::cerr are global,
 * so a mutex is held while it runs.
 */
#include "bank/OfxReader.h"

#include "bank/BankFile.h"
#include "bank/BankValues.h"
#include "store/Cp1252.h"

#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <libofx/libofx.h>

#include <cmath>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>

namespace pv {

namespace {

const QString kNotOfx = QString::fromUtf8("ce fichier n'est pas un relevé OFX");
// The general refusal: tags wrongly nested, a libofx error that fits no pattern in libofxFault, or
// two passes that disagree.
const QString kInvalid = QStringLiteral("structure OFX invalide");

struct ScannedValue
{
    // Bytes as they stand in the file, trimmed. Entities are left undecoded, which matters when
    // the FITID is compared with libofx's.
    QByteArray text;
    int line = 0;
};

struct ScannedTransaction
{
    // Line of the opening STMTTRN; refusals about a missing amount, date or closing tag point
    // here.
    int line = 0;
    ScannedValue amount;
    ScannedValue posted;
    ScannedValue fitid;
    // Filled together with date when the closing STMTTRN is reached; before that both hold their
    // defaults.
    qint64 cents = 0;
    QDate date;
};

struct ScannedStatement
{
    int line = 0;
    ScannedValue start;
    ScannedValue end;
    QList<ScannedTransaction> transactions;
};

struct Scan
{
    // Tells libofxFault how to shift libofx's line numbers.
    bool xml = false;
    // An XML file in a one-byte character set: libofx hands its texts on
    // undecoded. (It turns SGML files into UTF-8 itself.)
    bool singleByteXml = false;
    // Line of the first opening OFX tag, 0 until it is met. While it is 0, body refuses other
    // elements; later it is the offset for SGML line numbers.
    int ofxLine = 0;
    // Upper bound for a line number taken from libofx, and the line named when the file is cut
    // short.
    int lastLine = 1;
    QList<ScannedStatement> statements;
};

// Latin-1 gives a character for each byte, so a character set name can be shown in a refusal
// whatever bytes it holds.
QString quoted(const QByteArray& text)
{
    return QString::fromUtf8("« %1 »").arg(QString::fromLatin1(text));
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0';
}

// The character sets libofx turns into UTF-8 correctly: it reads every SGML
// file that is not UTF-8 as Windows-1252.
bool knownSgmlCharset(const QByteArray& value)
{
    // Compared whole and case-sensitively: the caller passes a trimmed value in upper case. One
    // list serves both the ENCODING and the CHARSET keys.
    static const char* const known[] = {
        "1252", "WINDOWS-1252", "CP1252",   "ISO-8859-1", "8859-1", "ISO8859-1", "LATIN1",
        "NONE", "USASCII",      "US-ASCII", "UTF-8",      "UTF8",   "UNICODE"};
    for (const char* k : known)
        if (value == k)
            return true;
    return false;
}

// The date of a DTPOSTED, DTSTART or DTEND: its first eight digits; the
// time and time zone after them are the bank's clock, not the day it means.
BankReadResult ofxDate(const ScannedValue& value, QDate* date)
{
    const QString text = QString::fromLatin1(value.text);
    // The size test keeps text.at(i) within the text; a value under eight characters ends as an
    // invalid date and is refused.
    bool digits = text.size() >= 8;
    for (qsizetype i = 0; digits && i < 8; ++i)
        digits = text.at(i).isDigit();
    // 20240315120000 gives 2024, 3 and 15, so 15 March 2024. 20240231 passes the digit test but
    // makes an invalid QDate, refused just below.
    const QDate d =
        digits ? QDate(text.left(4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt())
               : QDate();
    if (!d.isValid())
        return BankReadResult::refused(value.line, IllegibleDateReason(text));
    if (d.year() < kFirstBankYear || d.year() > kLastBankYear)
        return BankReadResult::refused(value.line, DateOutOfRangeReason(text));
    *date = d;
    return {};
}

// The first pass: the header, the nesting of statements and transactions, and
// the amounts and dates of each line, refused at their line when unreadable.
class Scanner
{
public:
    explicit Scanner(const QByteArray& bytes) : m_bytes(bytes) {}

    BankReadResult run(Scan* scan);

private:
    BankReadResult header(Scan* scan);
    BankReadResult body(Scan* scan);
    // Moves to `to`, counting the lines passed.
    void moveTo(qsizetype to)
    {
        // The header loop passes the position after a line break, which is one past the end when
        // the last line has none; without this bound sliced() would reach beyond the array. `to`
        // must not lie before m_pos, as lines are counted forwards.
        to = std::min(to, m_bytes.size());
        m_line += int(QByteArrayView(m_bytes).sliced(m_pos, to - m_pos).count('\n'));
        m_pos = to;
    }
    void skipBlanks()
    {
        qsizetype p = m_pos;
        while (p < m_bytes.size() && isBlank(m_bytes.at(p)))
            ++p;
        moveTo(p);
    }
    bool at(const char* text) const
    {
        // When fewer bytes are left than `text` has, the shorter piece compares unequal, so a cut
        // file simply does not match.
        const qsizetype n = qsizetype(std::strlen(text));
        return QByteArrayView(m_bytes)
                   .sliced(m_pos)
                   .first(std::min(n, m_bytes.size() - m_pos))
                   .compare(QByteArrayView(text, n), Qt::CaseInsensitive) == 0;
    }
    int lastLine() const
    {
        // A final line break ends the last line rather than opening one.
        int lines = int(m_bytes.count('\n')) + 1;
        // For example "a\nb\n" holds two breaks, which makes 3, then 2 after this step.
        if (m_bytes.endsWith('\n'))
            --lines;
        return std::max(lines, 1);
    }

    // A reference, not a copy: the array must outlive the Scanner.
    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
    // The line m_pos stands on, from 1. It stays right because moves go through moveTo, except
    // over the byte order mark, which holds no line break.
    int m_line = 1;
};

BankReadResult Scanner::run(Scan* scan)
{
    scan->lastLine = lastLine();
    if (HasUtf8Bom(m_bytes))
        m_pos = 3;
    skipBlanks();
    if (m_pos >= m_bytes.size())
        return BankReadResult::refused(0, QStringLiteral("fichier vide"));
    BankReadResult r = header(scan);
    if (!r.ok())
        return r;
    return body(scan);
}

// Accepts three openings: an XML declaration, an OFXHEADER block, or the OFX tag itself. It
// settles the character set and leaves m_pos where body can search forward for the next tag.
BankReadResult Scanner::header(Scan* scan)
{
    if (at("<?xml")) {
        scan->xml = true;
        const qsizetype end = m_bytes.indexOf("?>", m_pos);
        if (end < 0)
            return BankReadResult::refused(m_line, kNotOfx);
        const QString declaration = QString::fromLatin1(m_bytes.mid(m_pos, end - m_pos));
        static const QRegularExpression encodingRe(
            QStringLiteral("encoding\\s*=\\s*[\"']([^\"']*)[\"']"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = encodingRe.match(declaration);
        // XML without an encoding attribute is UTF-8 by default. The upper-casing lets the
        // comparisons below ignore case.
        const QByteArray encoding = m.hasMatch() ? m.captured(1).toUpper().toLatin1() : "UTF-8";
        if (encoding == "UTF-8" || encoding == "UTF8" || encoding == "US-ASCII" ||
            encoding == "ASCII") {
            scan->singleByteXml = false;
        } else if (encoding == "WINDOWS-1252" || encoding == "CP1252" || encoding == "ISO-8859-1" ||
                   encoding == "LATIN1") {
            scan->singleByteXml = true;
        } else {
            return BankReadResult::refused(m_line, QStringLiteral("codage inconnu ") +
                                                       quoted(m.captured(1).toLatin1()));
        }
        if (!scan->singleByteXml) {
            // FirstNonUtf8Line gives 0 when there is nothing to report. Files in a one-byte
            // character set skip this check, since their accented letters need not form valid
            // UTF-8.
            if (const int bad = FirstNonUtf8Line(m_bytes))
                return BankReadResult::refused(bad, NotUtf8Reason());
        }
        moveTo(end + 2);
        return {};
    }
    if (at("OFXHEADER")) {
        bool utf8 = false;
        // KEY:VALUE lines up to the first blank line or tag.
        while (m_pos < m_bytes.size() && m_bytes.at(m_pos) != '<') {
            qsizetype end = m_bytes.indexOf('\n', m_pos);
            if (end < 0)
                end = m_bytes.size();
            const QByteArray line = m_bytes.mid(m_pos, end - m_pos).trimmed();
            const qsizetype colon = line.indexOf(':');
            // Must come before the colon test: a blank line has no colon either and would be
            // refused as not being OFX.
            if (line.isEmpty())
                break;
            if (colon < 0)
                return BankReadResult::refused(m_line, kNotOfx);
            const QByteArray key = line.left(colon).trimmed().toUpper();
            const QByteArray value = line.mid(colon + 1).trimmed().toUpper();
            // The lookup uses the upper-cased value, while the refusal quotes the spelling found
            // in the file.
            if ((key == "ENCODING" || key == "CHARSET") && !knownSgmlCharset(value))
                return BankReadResult::refused(m_line, QStringLiteral("codage inconnu ") +
                                                           quoted(line.mid(colon + 1).trimmed()));
            if (key == "ENCODING" && (value == "UTF-8" || value == "UNICODE"))
                utf8 = true;
            moveTo(end + 1);
        }
        if (utf8) {
            if (const int bad = FirstNonUtf8Line(m_bytes))
                return BankReadResult::refused(bad, NotUtf8Reason());
        }
        return {};
    }
    // libofx also reads a bare body without its header.
    if (at("<OFX>"))
        return {};
    return BankReadResult::refused(m_line, kNotOfx);
}

// Goes from tag to tag in one loop. Three flags hold the nesting, and leaves of interest are
// remembered in `pending` until their text has been reached. Breaking out of the loop leads to the
// checks after it, which tell a complete file from a truncated one.
BankReadResult Scanner::body(Scan* scan)
{
    bool inStatement = false;
    bool inTransaction = false;
    bool closed = false;
    // Points into scan->statements. It stays valid because the next turn of the loop uses and
    // clears it before a list can grow.
    ScannedValue* pending = nullptr; // the leaf whose text comes next
    const QByteArray& b = m_bytes;
    while (true) {
        const qsizetype open = b.indexOf('<', m_pos);
        if (pending) {
            // The text runs up to the next tag, whichever it is, so an SGML leaf without a closing
            // tag reads like an XML one: TRNAMT followed by -12.50, a line break and FITID gives
            // "-12.50".
            const qsizetype end = open < 0 ? b.size() : open;
            pending->text = b.mid(m_pos, end - m_pos).trimmed();
            pending->line = m_line;
            pending = nullptr;
        }
        if (open < 0)
            break;
        moveTo(open);
        if (closed) // anything but blanks after </OFX>
            return BankReadResult::refused(
                m_line, QString::fromUtf8("texte après la fin du relevé (</OFX>)"));
        // Handled before ordinary tags because a comment may itself contain angle brackets. One
        // that is not ended breaks out and is reported as truncation.
        if (at("<!--")) {
            const qsizetype end = b.indexOf("-->", m_pos);
            if (end < 0)
                break;
            moveTo(end + 3);
            continue;
        }
        const qsizetype close = b.indexOf('>', m_pos);
        if (close < 0)
            break; // cut inside a tag
        // Another opening bracket before the closing one means this tag was left unfinished.
        const qsizetype nextOpen = b.indexOf('<', m_pos + 1);
        if (nextOpen >= 0 && nextOpen < close)
            return BankReadResult::refused(m_line, kInvalid);
        QByteArray tag = b.mid(m_pos + 1, close - m_pos - 1).trimmed().toUpper();
        // Kept before moving on, since a tag can span lines and refusals should name the one where
        // it opens.
        const int tagLine = m_line;
        moveTo(close + 1);
        // Processing instructions and declarations may stand before the OFX tag, so they are
        // passed over before the test on ofxLine.
        if (tag.startsWith('?') || tag.startsWith('!'))
            continue;
        const bool end = tag.startsWith('/');
        if (end)
            tag.remove(0, 1);
        // A tag with attributes (XML) is named by its first word.
        if (const qsizetype space = tag.indexOf(' '); space >= 0)
            tag.truncate(space);

        // The closing tag arms the check for trailing content; for opening tags, the first one met
        // sets the line.
        if (tag == "OFX") {
            if (end) {
                closed = true;
            } else if (scan->ofxLine == 0) {
                scan->ofxLine = tagLine;
            }
            continue;
        }
        if (scan->ofxLine == 0)
            return BankReadResult::refused(tagLine, kNotOfx);
        if (tag == "INVSTMTRS")
            return BankReadResult::refused(
                tagLine, QString::fromUtf8("relevé de titres : seuls les relevés de comptes "
                                           "bancaires et de cartes sont lus"));
        if (tag == "STMTRS" || tag == "CCSTMTRS") {
            if (!end) {
                scan->statements.append(ScannedStatement{tagLine, {}, {}, {}});
                inStatement = true;
                continue;
            }
            // A statement that closes over an open transaction is reported at that transaction's
            // opening line, where the missing end tag belongs.
            if (inTransaction)
                return BankReadResult::refused(
                    scan->statements.last().transactions.last().line,
                    QString::fromUtf8("opération sans balise de fin </STMTTRN>"));
            inStatement = false;
            continue;
        }
        if (tag == "STMTTRN") {
            if (!inStatement)
                return BankReadResult::refused(tagLine, kInvalid);
            QList<ScannedTransaction>& list = scan->statements.last().transactions;
            if (!end) {
                // A second opening tag means the previous transaction was not closed, so the line
                // given is that of the earlier one.
                if (inTransaction)
                    return BankReadResult::refused(
                        list.last().line,
                        QString::fromUtf8("opération sans balise de fin </STMTTRN>"));
                list.append(ScannedTransaction{});
                list.last().line = tagLine;
                inTransaction = true;
                continue;
            }
            if (!inTransaction)
                return BankReadResult::refused(tagLine, kInvalid);
            inTransaction = false;
            ScannedTransaction& t = list.last();
            // Checked at the closing tag because the leaves may come in any order inside the
            // transaction.
            if (t.amount.line == 0)
                return BankReadResult::refused(
                    t.line, QString::fromUtf8("opération sans montant (TRNAMT)"));
            if (t.posted.line == 0)
                return BankReadResult::refused(t.line,
                                               QString::fromUtf8("opération sans date (DTPOSTED)"));
            QString reason;
            // DecimalMark::Either is passed because the scan has no setting that says which mark
            // the bank uses. The amount is read from its text, so no rounding through a double
            // takes place.
            if (!ParseCents(QString::fromLatin1(t.amount.text), DecimalMark::Either, &t.cents,
                            &reason))
                return BankReadResult::refused(t.amount.line, reason);
            if (BankReadResult r = ofxDate(t.posted, &t.date); !r.ok())
                return r;
            continue;
        }
        // Other closing tags carry nothing to record, and elements outside a statement, such as
        // the sign-on block, are left to libofx.
        if (end || !inStatement)
            continue;
        // Inside a transaction three leaves are kept; names and memos come from libofx. A leaf
        // that is repeated overwrites the earlier one.
        if (inTransaction) {
            ScannedTransaction& t = scan->statements.last().transactions.last();
            if (tag == "TRNAMT")
                pending = &t.amount;
            else if (tag == "DTPOSTED")
                pending = &t.posted;
            else if (tag == "FITID")
                pending = &t.fitid;
        } else if (tag == "DTSTART") {
            // Reached outside transactions alone, so a date range is taken from the statement
            // level. The value is parsed later, in ReadOfxBytes.
            pending = &scan->statements.last().start;
        } else if (tag == "DTEND") {
            pending = &scan->statements.last().end;
        }
    }
    if (scan->ofxLine == 0)
        return BankReadResult::refused(1, kNotOfx);
    // An open transaction counts as truncation even when the closing OFX tag was seen.
    if (!closed || inTransaction)
        return BankReadResult::refused(
            scan->lastLine, QString::fromUtf8("fichier tronqué : la balise de fin </OFX> manque"));
    if (scan->statements.isEmpty())
        return BankReadResult::refused(0,
                                       QString::fromUtf8("aucun relevé de compte dans ce fichier"));
    return {};
}

// What libofx gives, as it gives it.
struct OfxTransaction
{
    QByteArray account;
    // Serves to cross-check the scanned cents; it does not reach the BankTransaction.
    double amount = 0;
    bool amountValid = false;
    QByteArray fitid;
    QByteArray name;
    QByteArray memo;
    QByteArray checkNumber;
};

struct OfxStatement
{
    QByteArray account;
    QByteArray currency;
};

// Filled through the void pointer given to both callbacks, in the order libofx calls them.
struct OfxOutput
{
    QList<OfxTransaction> transactions;
    QList<OfxStatement> statements;
    std::string messages;
};

// Called by libofx for a transaction. The texts are copied into QByteArrays, which therefore
// outlive `data`, and a field is read only when its valid flag is set; otherwise it stays empty.
int onTransaction(const OfxTransactionData data, void* out)
{
    OfxTransaction t;
    if (data.account_id_valid)
        t.account = QByteArray(data.account_id).trimmed();
    t.amount = data.amount;
    t.amountValid = data.amount_valid;
    if (data.fi_id_valid)
        t.fitid = QByteArray(data.fi_id).trimmed();
    if (data.name_valid)
        t.name = QByteArray(data.name);
    if (data.memo_valid)
        t.memo = QByteArray(data.memo);
    if (data.check_number_valid)
        t.checkNumber = QByteArray(data.check_number).trimmed();
    static_cast<OfxOutput*>(out)->transactions.append(t);
    return 0;
}

int onStatement(const OfxStatementData data, void* out)
{
    OfxStatement s;
    if (data.account_id_valid)
        s.account = QByteArray(data.account_id).trimmed();
    if (data.currency_valid)
        s.currency = QByteArray(data.currency).trimmed();
    static_cast<OfxOutput*>(out)->statements.append(s);
    return 0;
}

// libofx keeps its settings in globals and writes its messages to std::cerr:
// one parse at a time, the messages kept for the refusal instead of the console.
QMutex& libofxLock()
{
    static QMutex lock;
    return lock;
}

// Redirects std::cerr for the lifetime of the object. The stream is global to the process, so this
// must be used under libofxLock.
class CerrCapture
{
public:
    // rdbuf with an argument installs the new buffer and returns the former one, which the
    // destructor puts back.
    CerrCapture() : m_previous(std::cerr.rdbuf(m_buffer.rdbuf())) {}
    ~CerrCapture() { std::cerr.rdbuf(m_previous); }
    CerrCapture(const CerrCapture&) = delete;
    CerrCapture& operator=(const CerrCapture&) = delete;
    std::string text() const { return m_buffer.str(); }

private:
    // Must be declared before m_previous, whose initialiser already uses this buffer.
    std::ostringstream m_buffer;
    std::streambuf* m_previous;
};

bool runLibofx(const QString& path, OfxOutput* out)
{
    // Taken before CerrCapture is built, so on leaving the function std::cerr is restored before
    // another parse can start.
    QMutexLocker locker(&libofxLock());
    for (int* chatter :
         {&ofx_PARSER_msg, &ofx_DEBUG_msg, &ofx_DEBUG1_msg, &ofx_DEBUG2_msg, &ofx_DEBUG3_msg,
          &ofx_DEBUG4_msg, &ofx_DEBUG5_msg, &ofx_STATUS_msg, &ofx_INFO_msg, &ofx_WARNING_msg})
        *chatter = 0;
    ofx_ERROR_msg = 1;
    // Adds the "Above message occurred on Line" text from which libofxFault takes its line number.
    ofx_show_position = 1;
    CerrCapture capture;
    LibofxContextPtr context = libofx_get_new_context();
    if (!context)
        return false;
    ofx_set_transaction_cb(context, onTransaction, out);
    ofx_set_statement_cb(context, onStatement, out);
    // The returned status is not used; the caller judges by the messages and by the counts of what
    // the callbacks received.
    libofx_proc_file(context, QFile::encodeName(path).constData(), OFX);
    libofx_free_context(context);
    out->messages = capture.text();
    return true;
}

// libofx reports as errors, and fails the parse on, elements the format
// requires and the bank left out (a FITID, a transaction type, a currency):
// what is there is read all the same. These are harmless; so are its
// complaints about dates, which we read ourselves.
bool harmless(const QString& message)
{
    // The alternatives are searched for anywhere in the message, because libofx surrounds them
    // with its own wording.
    static const QRegularExpression absent(QStringLiteral(
        "start tag for \"[^\"]+\" omitted|no start tag specified for implied empty element|"
        "end tag for \"[^\"]+\" which is not finished|ofxdate_to_time_t"));
    return message.contains(absent);
}

// The first of libofx's errors that is not harmless, with its line and a
// French reason; nothing when there is none. libofx numbers the lines of the
// body it parses: for SGML that body starts at <OFX>, for XML at the top.
std::optional<BankReadResult> libofxFault(const Scan& scan, const std::string& messages)
{
    // The messages form one long text. It is cut at each marker, so a piece runs up to the next
    // error and includes the position that follows its own message.
    const QString text = QString::fromUtf8(messages.data(), qsizetype(messages.size()));
    static const QString marker = QStringLiteral("LibOFX ERROR:");
    static const QRegularExpression positionRe(
        QStringLiteral("\\(Above message occurred on Line (\\d+)"));
    static const QRegularExpression undefinedRe(QStringLiteral("element \"([^\"]+)\" undefined"));
    static const QRegularExpression omittedRe(QStringLiteral("end tag for \"([^\"]+)\" omitted"));
    for (qsizetype at = text.indexOf(marker); at >= 0;) {
        const qsizetype next = text.indexOf(marker, at + marker.size());
        const QString message = text.mid(at, next < 0 ? -1 : next - at);
        // Advanced before the `continue` below; otherwise a harmless message would be examined
        // forever.
        at = next;
        if (harmless(message))
            continue;
        int line = 0;
        if (const auto position = positionRe.match(message); position.hasMatch()) {
            line = position.captured(1).toInt() + (scan.xml ? 0 : scan.ofxLine - 1);
            // A number outside the file would mislead, so the refusal then names no line.
            if (line < 1 || line > scan.lastLine)
                line = 0;
        }
        QString reason = kInvalid;
        if (const auto m = undefinedRe.match(message); m.hasMatch())
            reason = QString::fromUtf8("balise inconnue « %1 »").arg(m.captured(1));
        else if (const auto o = omittedRe.match(message); o.hasMatch())
            reason = QString::fromUtf8("balise de fin </%1> manquante").arg(o.captured(1));
        else if (message.contains(QLatin1String("document ended")))
            reason = QString::fromUtf8("fichier tronqué");
        return BankReadResult::refused(line, reason);
    }
    return std::nullopt;
}

// Without singleByteXml, the bytes are taken as UTF-8 when they are valid UTF-8 and as
// Windows-1252 otherwise: a lone E9 byte is not valid UTF-8 and becomes "é". With it, the UTF-8
// attempt is skipped, as one-byte text can happen to look valid.
QString ofxText(const QByteArray& bytes, const Scan& scan)
{
    if (scan.singleByteXml)
        return Cp1252::decode(bytes).trimmed();
    return (FirstNonUtf8Line(bytes) == 0 ? QString::fromUtf8(bytes) : Cp1252::decode(bytes))
        .trimmed();
}

} // namespace

BankReadResult ReadOfxBytes(const QByteArray& bytes)
{
    Scan scan;
    BankReadResult result = Scanner(bytes).run(&scan);
    if (!result.ok())
        return result;

    // libofx reads a path: it gets a private copy, so that it parses the very
    // bytes checked above.
    QTemporaryFile copy(QDir::temp().filePath(QStringLiteral("pravelle-ofx-XXXXXX")));
    // A short write, as on a full disk, must stop here: libofx would otherwise parse less than
    // what was scanned.
    if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush())
        return BankReadResult::refused(
            0, QString::fromUtf8("lecture impossible : le dossier temporaire est plein ou "
                                 "interdit en écriture"));
    // Closing writes everything out but keeps the file; it is removed when `copy` is destroyed,
    // after libofx has read it.
    copy.close();
    OfxOutput out;
    if (!runLibofx(copy.fileName(), &out))
        return BankReadResult::refused(0, kInvalid);
    // Its status fails on harmless errors too; the messages tell them apart.
    // An unknown tag, for one, makes libofx drop the texts around it.
    if (std::optional<BankReadResult> fault = libofxFault(scan, out.messages))
        return *fault;

    qsizetype expected = 0;
    for (const ScannedStatement& s : scan.statements)
        expected += s.transactions.size();
    // The loops below pair entries by index, so unequal counts would read past a list or match the
    // wrong transactions.
    if (out.transactions.size() != expected || out.statements.size() != scan.statements.size())
        return BankReadResult::refused(0, kInvalid);

    // Runs on across statements, as libofx gives one flat list: with 2 and 3 transactions, the
    // second statement takes entries 2 to 4.
    qsizetype next = 0;
    for (qsizetype k = 0; k < scan.statements.size(); ++k) {
        const ScannedStatement& scanned = scan.statements.at(k);
        BankStatement statement;
        statement.accountId = ofxText(out.statements.at(k).account, scan);
        statement.currency = ofxText(out.statements.at(k).currency, scan).toUpper();
        // A bound that is not in the file stays unset until FillPeriodFromTransactions is called
        // below.
        if (scanned.start.line != 0)
            if (BankReadResult r = ofxDate(scanned.start, &statement.from); !r.ok())
                return r;
        if (scanned.end.line != 0)
            if (BankReadResult r = ofxDate(scanned.end, &statement.to); !r.ok())
                return r;
        for (const ScannedTransaction& s : scanned.transactions) {
            const OfxTransaction& o = out.transactions.at(next++);
            // The two passes must agree line for line: same account, amount and FITID.
            const bool sameFitid = o.fitid == s.fitid.text || s.fitid.text.contains('&');
            // A FITID with an ampersand is exempt from comparison, because the scan keeps entities
            // undecoded. The half-cent margin absorbs binary rounding: 0.29 * 100.0 falls just
            // under 29 and passes, while one cent of difference does not.
            if (o.account != out.statements.at(k).account || !o.amountValid || !sameFitid ||
                std::fabs(o.amount * 100.0 - double(s.cents)) > 0.5)
                return BankReadResult::refused(s.line, kInvalid);
            BankTransaction t;
            t.date = s.date;
            t.cents = s.cents;
            t.name = ofxText(o.name, scan);
            t.memo = ofxText(o.memo, scan);
            t.fitid = ofxText(o.fitid, scan);
            t.checkNumber = ofxText(o.checkNumber, scan);
            t.line = s.line;
            statement.transactions.append(t);
        }
        FillPeriodFromTransactions(statement);
        result.statements.append(statement);
    }
    // Called once over the complete list, after all the statements have been assembled.
    AssignIdentities(result.statements);
    return result;
}

BankReadResult ReadOfx(const QString& path)
{
    QByteArray bytes;
    QString reason;
    if (!ReadBankFile(path, &bytes, &reason))
        return BankReadResult::refused(0, reason);
    return ReadOfxBytes(bytes);
}

} // namespace pv
