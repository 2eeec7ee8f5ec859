#pragma once

// Statements exported as CSV. Every bank lays its file out in its own way, so
// a mapping says how: separator, character set, date pattern, decimal mark,
// the header lines to skip and which columns hold what. A mapping is
// remembered under the bank's name; ProposeCsvMapping guesses one from the
// first lines of a file for the user to check.

#include "bank/BankFile.h"
#include "bank/BankStatement.h"
#include "bank/BankValues.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace pv {

struct CsvMapping
{
    QString name; // the bank it is remembered for
    char separator = ';';
    TextEncoding encoding = TextEncoding::Utf8;         // a UTF-8 byte order mark overrides it
    QString datePattern = QStringLiteral("dd/MM/yyyy"); // see ParseBankDate
    DecimalMark decimal = DecimalMark::Comma;
    int headerLines = 1; // lines of the file skipped before the first transaction
    // Columns from 0, -1 for none. The amount is either one signed column or
    // two: debit (taken as money out, whatever its sign) and credit (money
    // in), one of them empty or zero on each line.
    int dateColumn = 0;
    int labelColumn = 1;
    int amountColumn = 2;
    int debitColumn = -1;
    int creditColumn = -1;
    int memoColumn = -1;

    // What makes the mapping unusable, in French; empty when it can be used.
    QString problem() const;
    bool operator==(const CsvMapping&) const = default;
};

// The first bytes the proposal looks at.
inline constexpr qint64 kCsvProposalBytes = 64 * 1024;

// A mapping for a file whose first bytes are `head`: the separator that
// splits the lines into the same number of fields, the character set, the
// header lines before the first line with a date and an amount, the date
// pattern, the decimal mark, and the columns (by their headings when the file
// has some: "Date", "Libellé", "Débit", "Crédit", "Montant"...).
CsvMapping ProposeCsvMapping(QByteArrayView head);
// The same on the first kCsvProposalBytes of the file; false with *reason
// when it cannot be read.
bool ProposeCsvMappingFor(const QString& path, CsvMapping* mapping, QString* reason);

// `account` is the account the file belongs to (a CSV file does not say).
BankReadResult ReadCsv(const QString& path, const CsvMapping& mapping, const QString& account);
BankReadResult ReadCsvBytes(const QByteArray& bytes, const CsvMapping& mapping,
                            const QString& account);

} // namespace pv
