/*
 * Turns a CSV bank statement into transactions by a column mapping, and guesses a mapping from the
 * start of a file. ReadCsvBytes checks the mapping, then feeds the text to libcsv one physical
 * line at a time; onField gathers raw bytes and onRow parses them into a transaction, both through
 * one shared CsvRun. The first fault refuses the whole file, so no partial statement comes out.
 * ProposeCsvMapping does without libcsv: it settles encoding, separator, first data line, date,
 * decimal mark, amounts and label in that order, later steps relying on earlier ones.
 */
#include "bank/CsvReader.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>

#include <csv.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace pv {

// Returns the first fault found, or an empty string when the mapping can be used. onRow and
// rowAmount depend on this check: they index the date and label columns, and debit and credit when
// there is no amount column, without testing for -1.
QString CsvMapping::problem() const
{
    // Quotes and line breaks already have a meaning for the parser, and a byte from 0x80 up may be
    // one piece of a UTF-8 character, so none of them can separate fields.
    if (separator == '"' || separator == '\n' || separator == '\r' || separator == '\0' ||
        static_cast<unsigned char>(separator) >= 0x80)
        return QString::fromUtf8("séparateur impossible");
    if (!IsDatePattern(datePattern))
        return QString::fromUtf8("format de date invalide « %1 »").arg(datePattern);
    if (headerLines < 0)
        return QString::fromUtf8("nombre de lignes d'en-tête invalide");
    // Exactly one layout must be set. An amount in column 2 with debit and credit at -1 passes; a
    // debit in column 2 without a credit fails, as does an amount given beside either of them.
    const bool single = amountColumn >= 0;
    const bool anySplit = debitColumn >= 0 || creditColumn >= 0;
    if (single ? anySplit : !(debitColumn >= 0 && creditColumn >= 0))
        return QString::fromUtf8(
            "il faut soit une colonne de montant, soit une colonne de débit et une de crédit");
    if (dateColumn < 0)
        return QString::fromUtf8("la colonne de la date manque");
    if (labelColumn < 0)
        return QString::fromUtf8("la colonne du libellé manque");
    // A column at -1 is unused and left out, and a lower number is refused. Sorting brings equal
    // numbers together, so comparing neighbours is enough to find a column used twice.
    QList<int> used = {dateColumn, labelColumn};
    for (int c : {amountColumn, debitColumn, creditColumn, memoColumn})
        if (c >= 0)
            used << c;
        else if (c < -1)
            return QString::fromUtf8("numéro de colonne invalide");
    std::sort(used.begin(), used.end());
    if (std::adjacent_find(used.begin(), used.end()) != used.end())
        return QString::fromUtf8("une colonne sert à deux choses");
    return {};
}

namespace {

// libcsv's spaces around unquoted fields: a tab is one unless it separates.
int isSpaceOnly(unsigned char c)
{
    return c == ' ';
}
int isSpaceOrTab(unsigned char c)
{
    return c == ' ' || c == '\t';
}

// libcsv's parser state before a row begins (csv.h leaves it unnamed).
constexpr int kRowNotBegun = 0;

// The state that the feeding loop and the two libcsv callbacks share, handed to them as a void
// pointer. The mapping is borrowed and must outlive the run. The fields belong to the row in
// progress and may build up over several physical lines when a quoted field holds line breaks.
struct CsvRun
{
    const CsvMapping* mapping = nullptr;
    TextEncoding encoding = TextEncoding::Utf8;
    int lastColumn = 0;
    int line = 0;     // the physical line being fed
    int rowStart = 0; // the line of the row being read
    QList<QByteArray> fields;
    BankStatement statement;
    BankReadResult refusal; // the first fault; rows after it are not looked at
};

void onField(void* data, size_t length, void* run)
{
    // The bytes are copied because libcsv reuses its buffer for the next field. They stay
    // undecoded until onRow.
    CsvRun* r = static_cast<CsvRun*>(run);
    r->fields.append(QByteArray(static_cast<const char*>(data), qsizetype(length)));
}

// The amount of a row: its one column, or its debit or credit.
bool rowAmount(const QList<QString>& fields, const CsvMapping& m, qint64* cents, QString* reason)
{
    if (m.amountColumn >= 0)
        return ParseCents(fields.at(m.amountColumn), m.decimal, cents, reason);
    const QString& debit = fields.at(m.debitColumn);
    const QString& credit = fields.at(m.creditColumn);
    // The column alone decides the sign, whatever sign the bank wrote: "45,00" and "-45,00" under
    // debit both give -4500 cents. A zero in the other column is accepted, so a debit of "45,00"
    // beside a credit of "0,00" is still a debit.
    qint64 out = 0, in = 0;
    if (!debit.isEmpty() && !ParseCents(debit, m.decimal, &out, reason))
        return false;
    if (!credit.isEmpty() && !ParseCents(credit, m.decimal, &in, reason))
        return false;
    if (debit.isEmpty() && credit.isEmpty()) {
        *reason = QString::fromUtf8("ni débit ni crédit");
        return false;
    }
    if (out != 0 && in != 0) {
        *reason = QString::fromUtf8("débit et crédit sur la même ligne");
        return false;
    }
    *cents = out != 0 ? -std::abs(out) : std::abs(in);
    return true;
}

// Called by libcsv at the end of each row. It either appends one transaction, skips a blank row or
// records the refusal that makes the loop in ReadCsvBytes stop.
void onRow(int, void* run)
{
    CsvRun* r = static_cast<CsvRun*>(run);
    // Emptied before any early return, or the fields of a skipped row would be put in front of
    // those of the next one.
    const QList<QByteArray> raw = std::exchange(r->fields, {});
    const int line = r->rowStart;
    if (!r->refusal.ok())
        return;
    QList<QString> fields;
    fields.reserve(raw.size());
    bool blank = true;
    for (const QByteArray& f : raw) {
        fields.append(DecodeBankText(f, r->encoding).trimmed());
        blank = blank && fields.last().isEmpty();
    }
    // Rows made only of separators, such as ";;;", are passed over and not refused for want of a
    // date.
    if (blank)
        return;
    const CsvMapping& m = *r->mapping;
    // Guards the indexing below: when the highest mapped column is 4, a row needs at least 5
    // fields. Extra fields are ignored.
    if (fields.size() <= r->lastColumn) {
        r->refusal =
            BankReadResult::refused(line, QString::fromUtf8("%1 colonne(s) au lieu d'au moins %2")
                                              .arg(fields.size())
                                              .arg(r->lastColumn + 1));
        return;
    }
    BankTransaction t;
    QString reason;
    // The date is read first, so a row with both a bad date and a bad amount is refused for its
    // date.
    if (!ParseBankDate(fields.at(m.dateColumn), m.datePattern, &t.date, &reason) ||
        !rowAmount(fields, m, &t.cents, &reason)) {
        r->refusal = BankReadResult::refused(line, reason);
        return;
    }
    // Besides trimming, this turns inner runs of whitespace into one space, including a line break
    // inside a quoted label.
    t.name = fields.at(m.labelColumn).simplified();
    if (m.memoColumn >= 0)
        t.memo = fields.at(m.memoColumn).simplified();
    t.line = line;
    r->statement.transactions.append(t);
}

// The bytes after the byte order mark, and the encoding they are read in.
QByteArrayView textOf(QByteArrayView bytes, TextEncoding* encoding)
{
    // A byte order mark overrides the encoding of the mapping. The result is a view into the
    // caller's bytes, which must stay alive while it is read.
    if (HasUtf8Bom(bytes)) {
        *encoding = TextEncoding::Utf8;
        return bytes.sliced(3);
    }
    return bytes;
}

} // namespace

BankReadResult ReadCsvBytes(const QByteArray& bytes, const CsvMapping& mapping,
                            const QString& account)
{
    if (const QString problem = mapping.problem(); !problem.isEmpty())
        return BankReadResult::refused(0, QString::fromUtf8("réglage CSV : ") + problem);
    if (const int nul = FirstNulLine(bytes))
        return BankReadResult::refused(nul, NulByteReason());
    CsvRun run;
    run.mapping = &mapping;
    run.encoding = mapping.encoding;
    const QByteArrayView text = textOf(bytes, &run.encoding);
    if (text.trimmed().isEmpty())
        return BankReadResult::refused(0, QStringLiteral("fichier vide"));
    run.lastColumn = std::max({mapping.dateColumn, mapping.labelColumn, mapping.amountColumn,
                               mapping.debitColumn, mapping.creditColumn, mapping.memoColumn});

    csv_parser parser;
    // CSV_STRICT makes a misplaced quote an error where libcsv would otherwise accept it, and
    // CSV_STRICT_FINI does the same for a quote still open at the end of the file.
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0)
        return BankReadResult::refused(0, QString::fromUtf8("mémoire insuffisante"));
    csv_set_delim(&parser, static_cast<unsigned char>(mapping.separator));
    csv_set_space_func(&parser, mapping.separator == '\t' ? isSpaceOnly : isSpaceOrTab);

    qsizetype start = 0;
    while (start < text.size() && run.refusal.ok()) {
        qsizetype end = text.indexOf('\n', start);
        // The chunk keeps its line break, which the parser needs to end the row. A last line
        // without one runs to the end of the text.
        end = end < 0 ? text.size() : end + 1;
        ++run.line;
        if (run.line > mapping.headerLines) {
            if (parser.pstate == kRowNotBegun)
                run.rowStart = run.line;
            // Cutting at line breaks cannot split a character, since the byte of '\n' never occurs
            // inside a multi-byte UTF-8 sequence.
            const QByteArrayView chunk = text.sliced(start, end - start);
            // Checked line by line, so that the first fault of the file is the one told.
            if (run.encoding == TextEncoding::Utf8 && FirstNonUtf8Line(chunk) != 0)
                run.refusal = BankReadResult::refused(run.line, NotUtf8Reason());
            else if (csv_parse(&parser, chunk.data(), size_t(chunk.size()), onField, onRow, &run) !=
                     size_t(chunk.size())) {
                run.refusal =
                    BankReadResult::refused(run.line, QString::fromUtf8("guillemets mal placés"));
            }
        }
        start = end;
    }
    // This also delivers a last row that has no line break after it, so onRow may still add a
    // transaction or a refusal here. The refusal therefore has to be tested again afterwards.
    if (run.refusal.ok() && csv_fini(&parser, onField, onRow, &run) != 0)
        run.refusal = BankReadResult::refused(
            run.rowStart, QString::fromUtf8("fichier tronqué : guillemet ouvert jamais fermé"));
    // Reached after a refusal as well as after a full reading, so the parser's buffer is released
    // on both paths.
    csv_free(&parser);
    if (!run.refusal.ok())
        return run.refusal;

    BankReadResult result;
    run.statement.accountId = account;
    // The period is drawn from the transactions, so it is filled once they are all read and before
    // the statement is moved into the result.
    FillPeriodFromTransactions(run.statement);
    result.statements.append(std::move(run.statement));
    AssignIdentities(result.statements);
    return result;
}

BankReadResult ReadCsv(const QString& path, const CsvMapping& mapping, const QString& account)
{
    QByteArray bytes;
    QString reason;
    if (!ReadBankFile(path, &bytes, &reason))
        return BankReadResult::refused(0, reason);
    return ReadCsvBytes(bytes, mapping, account);
}

// The proposal.

namespace {

// Splits one line at `separator` outside double quotes; quotes are removed.
QList<QString> splitLine(const QString& line, QChar separator)
{
    // A doubled quote inside quotes stands for one quote: a;"b;c";"d ""e""" gives a, then b;c,
    // then d "e". The result has at least one field, empty for an empty line. Each line is cut on
    // its own, so a quoted field does not carry over to the next.
    QList<QString> fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('"')) {
            if (quoted && i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                field.append(c);
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == separator && !quoted) {
            fields.append(field.trimmed());
            field.clear();
        } else {
            field.append(c);
        }
    }
    fields.append(field.trimmed());
    return fields;
}

const char16_t* const kDatePatterns[] = {u"dd/MM/yyyy", u"dd/MM/yy",   u"yyyy-MM-dd",
                                         u"dd.MM.yyyy", u"dd-MM-yyyy", u"yyyyMMdd"};

// The first pattern that reads `text`, or null.
const char16_t* datePatternOf(const QString& text)
{
    // The order of kDatePatterns decides when several patterns could read the same text.
    QDate d;
    for (const char16_t* p : kDatePatterns)
        if (ParseBankDate(text, p, &d))
            return p;
    return nullptr;
}

bool isAmount(const QString& text)
{
    // The decimal mark is not known yet when data lines are looked for, so either one will do.
    qint64 cents;
    return ParseCents(text, DecimalMark::Comma, &cents) ||
           ParseCents(text, DecimalMark::Dot, &cents);
}

// A heading without accents and case, to be compared with our words.
QString plainHeading(const QString& heading)
{
    QString decomposed = heading.normalized(QString::NormalizationForm_D).toLower();
    decomposed.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    return decomposed;
}

// Goes from left to right and returns the first free column whose heading contains one of the
// words, or -1. The position of the column counts, not the order of the words. Headings must have
// been through plainHeading: "Libellé" is found as "libelle".
int headingColumn(const QList<QString>& headings, std::initializer_list<const char*> words,
                  const QList<int>& taken)
{
    for (int c = 0; c < headings.size(); ++c) {
        if (taken.contains(c))
            continue;
        for (const char* w : words)
            if (headings.at(c).contains(QLatin1String(w)))
                return c;
    }
    return -1;
}

} // namespace

CsvMapping ProposeCsvMapping(QByteArrayView head)
{
    CsvMapping mapping;
    TextEncoding encoding = TextEncoding::Utf8;
    QByteArrayView bytes = head;
    const bool bom = HasUtf8Bom(bytes);
    if (bom)
        bytes = bytes.sliced(3);
    // The head may end inside a line, even inside a character: its whole lines only.
    if (const qsizetype lastBreak = bytes.lastIndexOf('\n'); lastBreak >= 0)
        bytes = bytes.first(lastBreak + 1);
    // A single line that is not valid UTF-8 is enough to choose Windows-1252. A character cut at
    // the end of the head would have the same effect, hence the trimming to whole lines above.
    if (!bom && FirstNonUtf8Line(bytes) != 0)
        encoding = TextEncoding::Windows1252;
    mapping.encoding = encoding;

    QList<QString> lines = DecodeBankText(bytes, encoding).split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    if (lines.size() > 60)
        lines.resize(60);

    // The separator: the one that cuts the most lines into the same number of fields.
    const char separators[] = {';', '\t', ',', '|'};
    int bestScore = -1;
    int bestFields = 0;
    // On equal line counts the separator giving more fields wins, and on a full tie the earlier in
    // the list. Ten lines like "05/01/2024;EDF;-12,50" give 3 fields with ';' and 2 with ',', both
    // ten times, so ';' is kept. Counts below 2 mean the separator does not cut the line.
    for (char s : separators) {
        QHash<int, int> counts;
        for (const QString& l : lines)
            if (!l.trimmed().isEmpty())
                ++counts[int(splitLine(l, QLatin1Char(s)).size())];
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.key() < 2)
                continue;
            if (it.value() > bestScore || (it.value() == bestScore && it.key() > bestFields)) {
                bestScore = it.value();
                bestFields = it.key();
                mapping.separator = s;
            }
        }
    }
    QList<QList<QString>> rows;
    for (const QString& l : lines)
        rows.append(splitLine(l, QLatin1Char(mapping.separator)));

    // The first line with a date and an amount in other fields starts the data.
    auto isData = [](const QList<QString>& fields) {
        for (int d = 0; d < fields.size(); ++d) {
            if (!datePatternOf(fields.at(d)))
                continue;
            // A digit must follow a mark, so that a bare whole number such as a reference is not
            // taken for an amount: "12,50" counts, "1250" does not.
            for (int a = 0; a < fields.size(); ++a)
                if (a != d && !fields.at(a).isEmpty() && isAmount(fields.at(a)) &&
                    fields.at(a).contains(QRegularExpression(QStringLiteral("[.,]\\d"))))
                    return true;
        }
        return false;
    };
    int first = -1;
    for (int i = 0; i < rows.size() && first < 0; ++i)
        if (isData(rows.at(i)))
            first = i;
    // Without a data line only the encoding and the separator are proposed; the rest keeps the
    // defaults of CsvMapping.
    if (first < 0)
        return mapping;
    mapping.headerLines = first;
    QList<QList<QString>> data;
    // Lines with a single field, like the empty one left after the last line break, would make the
    // tests on every data line fail. The list is never empty, as the first data line has a date
    // and an amount in two fields.
    for (int i = first; i < rows.size(); ++i)
        if (rows.at(i).size() >= 2)
            data.append(rows.at(i));
    int columns = 0;
    for (const QList<QString>& r : data)
        columns = std::max(columns, int(r.size()));
    auto cell = [&](const QList<QString>& r, int c) { return c < r.size() ? r.at(c) : QString(); };

    // The date: the first column that one pattern reads on every data line.
    mapping.dateColumn = -1;
    for (int c = 0; c < columns && mapping.dateColumn < 0; ++c) {
        for (const char16_t* p : kDatePatterns) {
            bool all = true;
            QDate d;
            for (const QList<QString>& r : data)
                all = all && ParseBankDate(cell(r, c), p, &d);
            if (all) {
                mapping.dateColumn = c;
                mapping.datePattern = QStringView(p).toString();
                break;
            }
        }
    }
    // No column has dates throughout: column 0 is proposed and the pattern keeps its default.
    if (mapping.dateColumn < 0)
        mapping.dateColumn = 0;

    // The decimal mark: the one before the last one or two digits of numbers.
    static const QRegularExpression commaRe(QStringLiteral("\\d,\\d{1,2}\\s*(€)?$"));
    static const QRegularExpression dotRe(QStringLiteral("\\d\\.\\d{1,2}\\s*(€)?$"));
    // Only the end of a value counts, so "1.234,56" is a vote for the comma and "1,234.56" one for
    // the dot. The date column is left out because "05.01.24" would vote too. A tie goes to the
    // comma.
    int commas = 0, dots = 0;
    for (const QList<QString>& r : data)
        for (int c = 0; c < r.size(); ++c)
            if (c != mapping.dateColumn) {
                commas += r.at(c).contains(commaRe);
                dots += r.at(c).contains(dotRe);
            }
    mapping.decimal = dots > commas ? DecimalMark::Dot : DecimalMark::Comma;

    // The columns of numbers: every value read as an amount, some with decimals.
    QList<int> amounts;
    QList<int> alwaysFilled;
    for (int c = 0; c < columns; ++c) {
        if (c == mapping.dateColumn)
            continue;
        // Requiring a decimal mark somewhere keeps out columns of whole numbers such as
        // references, and wholly empty ones. A blank does not disqualify a column, it only keeps
        // it off alwaysFilled, which is how separate debit and credit columns are told from a
        // single amount.
        bool all = true, some = false, filled = true;
        for (const QList<QString>& r : data) {
            const QString v = cell(r, c);
            qint64 cents;
            if (v.isEmpty()) {
                filled = false;
                continue;
            }
            all = all && ParseCents(v, mapping.decimal, &cents);
            some = some || v.contains(mapping.decimal == DecimalMark::Comma ? QLatin1Char(',')
                                                                            : QLatin1Char('.'));
        }
        if (all && some) {
            amounts << c;
            if (filled)
                alwaysFilled << c;
        }
    }

    QList<QString> headings;
    if (first > 0)
        for (const QString& h : rows.at(first - 1))
            headings.append(plainHeading(h));
    QList<int> taken = {mapping.dateColumn};
    // The balance is looked for first and set aside, since a heading like "Solde débiteur" would
    // also match "debit", and a balance column otherwise looks just like an amount.
    const int balance = headingColumn(headings, {"solde", "balance"}, taken);
    if (balance >= 0)
        taken << balance;
    const int debit = headingColumn(headings, {"debit"}, taken);
    const int credit = headingColumn(headings, {"credit"}, taken);
    const int amount = headingColumn(headings, {"montant", "amount", "somme"}, taken);
    amounts.removeAll(balance);
    alwaysFilled.removeAll(balance);
    mapping.amountColumn = mapping.debitColumn = mapping.creditColumn = -1;
    // Headings win over contents. One heading naming both, such as "Débit/Crédit", is found by
    // both searches, so the two must differ to count as a split layout.
    if (debit >= 0 && credit >= 0 && debit != credit) {
        mapping.debitColumn = debit;
        mapping.creditColumn = credit;
    } else if (amount >= 0) {
        mapping.amountColumn = amount;
    } else if (!alwaysFilled.isEmpty()) {
        mapping.amountColumn = alwaysFilled.first();
    } else if (amounts.size() >= 2) {
        // Two columns never filled on the same line: debit then credit, as
        // banks lay them out.
        mapping.debitColumn = amounts.at(0);
        mapping.creditColumn = amounts.at(1);
    } else if (!amounts.isEmpty()) {
        mapping.amountColumn = amounts.first();
    } else {
        // A last resort when no column reads as amounts: the third column, or the second when
        // there are only two.
        mapping.amountColumn = std::min(columns - 1, 2);
    }
    for (int c : {mapping.amountColumn, mapping.debitColumn, mapping.creditColumn})
        if (c >= 0)
            taken << c;

    // The label: by its heading, else the column of the longest texts.
    mapping.labelColumn = headingColumn(
        headings, {"libelle", "label", "intitule", "description", "operation", "nature", "motif"},
        taken);
    if (mapping.labelColumn < 0) {
        // Starting from -1 lets even an empty column be chosen. When no column is free the label
        // stays at -1, which CsvMapping::problem refuses.
        qsizetype longest = -1;
        for (int c = 0; c < columns; ++c) {
            if (taken.contains(c) || amounts.contains(c))
                continue;
            qsizetype length = 0;
            for (const QList<QString>& r : data)
                length += cell(r, c).size();
            if (length > longest) {
                longest = length;
                mapping.labelColumn = c;
            }
        }
    }
    if (mapping.labelColumn >= 0)
        taken << mapping.labelColumn;
    // Found by its heading only; -1 is a valid result and means the statement has no memo.
    mapping.memoColumn = headingColumn(
        headings, {"detail", "complement", "commentaire", "memo", "information"}, taken);
    return mapping;
}

bool ProposeCsvMappingFor(const QString& path, CsvMapping* mapping, QString* reason)
{
    // On failure the caller's mapping is left untouched.
    QByteArray head;
    if (!ReadBankFileHead(path, kCsvProposalBytes, &head, reason))
        return false;
    *mapping = ProposeCsvMapping(head);
    return true;
}

} // namespace pv
