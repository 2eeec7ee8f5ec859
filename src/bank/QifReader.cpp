/*
 * Reads QIF text line by line and builds bank statements from it. Header lines starting with "!"
 * switch the section, and in a bank section the field lines gather in one Record until "^" ends
 * it. endRecord then converts the raw texts, using ParseQifDate for the date, and appends the
 * transaction to the current statement. An account block names the account used by the bank
 * sections after it. Periods and identities are worked out once the whole file has been read.
 */
#include "bank/QifReader.h"

#include "bank/BankFile.h"
#include "bank/BankValues.h"

namespace pv {

// Reads day, month and year in that order, whatever the separators. *date is written on success
// alone, and `reason` may be null.
bool ParseQifDate(QStringView text, QDate* date, QString* reason)
{
    const QString shown = text.trimmed().toString();
    QString t = shown;
    // Inner spaces are dropped so that padded dates pass: "5/ 3'24" becomes 5 March 2024. Messages
    // still show the text as it was, through `shown`.
    t.remove(QLatin1Char(' '));
    auto fail = [&](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    int numbers[3] = {0, 0, 0};
    int lengths[3] = {0, 0, 0};
    QChar separators[2];
    int field = 0;
    for (QChar c : t) {
        if (c.isDigit() && c.unicode() < 0x80) {
            // Four digits at most in a field, which also keeps the sum below from overflowing.
            if (lengths[field] == 4)
                return fail(IllegibleDateReason(shown));
            numbers[field] = numbers[field] * 10 + (c.unicode() - u'0');
            // A separator needs a digit before it and at most two are taken, so `field` stays
            // within the arrays.
            ++lengths[field];
        } else if (QStringView(u"/.-'").contains(c) && field < 2 && lengths[field] > 0) {
            separators[field] = c;
            ++field;
        } else {
            return fail(IllegibleDateReason(shown));
        }
    }
    // Requires both separators, a day and month of one or two digits, and a year of one, two or
    // four.
    if (field != 2 || lengths[0] > 2 || lengths[1] > 2 || lengths[2] == 0 || lengths[2] == 3)
        return fail(IllegibleDateReason(shown));
    int year = numbers[2];
    // An apostrophe before a short year means 2000 onwards, so '24 is 2024. With another separator
    // FullYear picks the century; four digits are taken as they are.
    if (lengths[2] <= 2)
        year = separators[1] == QLatin1Char('\'') ? 2000 + year : FullYear(year);
    const QDate d(year, numbers[1], numbers[0]);
    if (!d.isValid())
        return fail(IllegibleDateReason(shown));
    if (year < kFirstBankYear || year > kLastBankYear)
        return fail(DateOutOfRangeReason(shown));
    *date = d;
    return true;
}

namespace {

// None holds before the first section header; lines in Other are skipped, as their records are not
// bank transactions.
enum class Section { None, Bank, Account, Other };

bool isBankType(const QString& type)
{
    static const char* const types[] = {"bank", "cash", "ccard", "oth a", "oth l"};
    // simplified() also collapses inner runs of spaces, so "Oth  A" matches "oth a".
    const QString t = type.simplified().toLower();
    for (const char* k : types)
        if (t == QLatin1String(k))
            return true;
    return false;
}

// A field and its line; the first of a record is kept when it is repeated.
struct Field
{
    QString text;
    int line = 0; // 0: not met

    void keepFirst(const QString& value, int at)
    {
        // The test is on the line, not the text, so an empty first value still blocks a later one.
        if (line == 0) {
            text = value;
            line = at;
        }
    }
};

// One transaction record being read.
struct Record
{
    int line = 0; // 0: no field yet
    Field date;
    Field amount;
    Field otherAmount; // U
    // Unlike the Field members, these take the last value when the line is repeated.
    QString payee;
    QString memo;
    QString number;
};

} // namespace

BankReadResult ReadQifBytes(const QByteArray& bytes, const QString& account)
{
    // Checked on the raw bytes, before decoding; 0 means there is no NUL.
    if (const int nul = FirstNulLine(bytes))
        return BankReadResult::refused(nul, NulByteReason());
    QByteArrayView body(bytes);
    bool utf8 = true;
    // A byte order mark settles for UTF-8. Without one, a single invalid sequence makes the whole
    // text Windows-1252.
    if (HasUtf8Bom(body))
        body = body.sliced(3);
    else
        utf8 = FirstNonUtf8Line(body) == 0;
    const QString text =
        DecodeBankText(body, utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1252);

    BankReadResult result;
    Section section = Section::None;
    QString accountName;        // of the last !Account block
    QString pendingAccountName; // inside an !Account block
    bool sawHeader = false;
    bool sawBank = false;
    Record record;
    // An index rather than a pointer, since appending a statement may move the others. It stays -1
    // until a bank section opens.
    qsizetype current = -1; // the statement of the section read

    // Turns the gathered record into a transaction and clears it. `current` must be set, which
    // holds because records are opened in bank sections alone. On refusal the caller returns at
    // once.
    auto endRecord = [&]() -> BankReadResult {
        if (record.date.line == 0)
            return BankReadResult::refused(record.line,
                                           QString::fromUtf8("opération sans date (ligne D)"));
        // T is preferred, with U used when T was not met.
        const Field& amount = record.amount.line != 0 ? record.amount : record.otherAmount;
        if (amount.line == 0)
            return BankReadResult::refused(record.line,
                                           QString::fromUtf8("opération sans montant (ligne T)"));
        BankTransaction t;
        QString reason;
        if (!ParseQifDate(record.date.text, &t.date, &reason))
            return BankReadResult::refused(record.date.line, reason);
        if (!ParseCents(amount.text, DecimalMark::Either, &t.cents, &reason))
            return BankReadResult::refused(amount.line, reason);
        t.name = record.payee;
        t.memo = record.memo;
        t.checkNumber = record.number;
        t.line = record.line;
        result.statements[current].transactions.append(t);
        record = Record();
        return {};
    };

    int lineNumber = 0;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        // Trimming also removes the carriage return of Windows line ends.
        const QString line = QStringView(text).sliced(start, end - start).trimmed().toString();
        start = end + 1;
        ++lineNumber;
        if (line.isEmpty())
            continue;
        if (!sawHeader && !line.startsWith(QLatin1Char('!')))
            return BankReadResult::refused(
                lineNumber, QString::fromUtf8("ce fichier n'est pas un fichier QIF (il doit "
                                              "commencer par une ligne !Type:)"));
        sawHeader = true;
        if (line.startsWith(QLatin1Char('!'))) {
            // A header in the middle of a record means its "^" is missing; the line given is where
            // the record began.
            if (record.line != 0)
                return BankReadResult::refused(record.line,
                                               QString::fromUtf8("opération non terminée par ^"));
            const QString header = line.mid(1);
            if (header.startsWith(QLatin1String("type:"), Qt::CaseInsensitive)) {
                const QString type = header.mid(5);
                if (isBankType(type)) {
                    section = Section::Bank;
                    sawBank = true;
                    const QString id = accountName.isEmpty() ? account : accountName;
                    // A further bank section for the same account goes on filling the same
                    // statement. The comparison is with the latest statement, so returning to an
                    // earlier account opens a new one.
                    if (current < 0 || result.statements.at(current).accountId != id) {
                        result.statements.append(BankStatement{});
                        current = result.statements.size() - 1;
                        result.statements[current].accountId = id;
                    }
                } else {
                    section = Section::Other;
                }
            } else if (header.compare(QLatin1String("account"), Qt::CaseInsensitive) == 0) {
                section = Section::Account;
                pendingAccountName.clear();
            } else if (header.startsWith(QLatin1String("option:"), Qt::CaseInsensitive) ||
                       header.startsWith(QLatin1String("clear:"), Qt::CaseInsensitive)) {
                // switches of the program that wrote the file
            } else {
                section = Section::Other;
            }
            continue;
        }
        const QChar code = line.at(0);
        const QString value = line.mid(1).trimmed();
        if (section == Section::Account) {
            // The name takes effect at "^", so an account block that is not ended leaves the
            // previous name in force.
            if (code == QLatin1Char('N'))
                pendingAccountName = value;
            else if (code == QLatin1Char('^'))
                accountName = pendingAccountName;
            continue;
        }
        if (section != Section::Bank)
            continue;
        // Tested before a record is opened below, so stray "^" lines do not start one.
        if (code == QLatin1Char('^')) {
            if (record.line == 0)
                continue; // an empty record
            if (BankReadResult r = endRecord(); !r.ok())
                return r;
            continue;
        }
        // A field that is ignored further down opens a record too; one that holds nothing else is
        // then refused for its missing date.
        if (record.line == 0)
            record.line = lineNumber;
        switch (code.unicode()) {
        case u'D':
            record.date.keepFirst(value, lineNumber);
            break;
        case u'T':
            record.amount.keepFirst(value, lineNumber);
            break;
        case u'U':
            record.otherAmount.keepFirst(value, lineNumber);
            break;
        case u'P':
            record.payee = value;
            break;
        case u'M':
            record.memo = value;
            break;
        case u'N':
            record.number = value;
            break;
        default: // category, cleared mark, address, splits: not ours
            break;
        }
    }
    if (!sawHeader)
        return BankReadResult::refused(0, QStringLiteral("fichier vide"));
    // The file ended inside a record, which is refused rather than dropped silently.
    if (record.line != 0)
        return BankReadResult::refused(
            record.line, QString::fromUtf8("fichier tronqué : opération non terminée par ^"));
    if (!sawBank)
        return BankReadResult::refused(
            0, QString::fromUtf8("aucun compte bancaire (!Type:Bank) dans ce fichier"));
    // Left until the end because later sections can still add transactions to a statement.
    for (BankStatement& s : result.statements)
        FillPeriodFromTransactions(s);
    AssignIdentities(result.statements);
    return result;
}

BankReadResult ReadQif(const QString& path, const QString& account)
{
    QByteArray bytes;
    QString reason;
    if (!ReadBankFile(path, &bytes, &reason))
        return BankReadResult::refused(0, reason);
    return ReadQifBytes(bytes, account);
}

} // namespace pv
