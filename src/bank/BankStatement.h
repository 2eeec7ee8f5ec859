#pragma once

// What a bank statement file holds once read, whatever its format (OFX, QIF,
// CSV), and how a reading that failed says why. The readers are in
// OfxReader.h, QifReader.h and CsvReader.h; ReadBankStatement (BankReader.h)
// picks one.

#include <QDate>
#include <QList>
#include <QString>

namespace pv {

// One line of a statement as the bank wrote it.
struct BankTransaction
{
    QDate date;
    qint64 cents = 0;    // credit above zero, debit below
    QString name;        // OFX NAME, QIF P (payee), CSV label column
    QString memo;        // OFX MEMO, QIF M, CSV memo column
    QString fitid;       // the bank's own id of the line (OFX FITID); empty when none
    QString checkNumber; // OFX CHECKNUM, QIF N
    int line = 0;        // line of the file where the transaction starts, from 1
    // Stable across imports of the same file: 32 hex digits, derived from the
    // account and the FITID when there is one, else from the account, date,
    // amount, label and the rank among identical lines (AssignIdentities).
    QString identity;

    // The text to show and to match: name and memo, either alone when the
    // other is empty or holds it.
    QString label() const;
    bool operator==(const BankTransaction&) const = default;
};

struct BankStatement
{
    // As the file gives it (OFX: bank, branch and account numbers; QIF: the
    // !Account name); else the account the caller gave.
    QString accountId;
    QString currency; // ISO 4217 ("EUR"); empty when the file does not say
    // The period covered: the file's own when it says, else the first and
    // last dates of its transactions; null when neither.
    QDate from;
    QDate to;
    QList<BankTransaction> transactions; // in file order
};

// A read either gives statements (usually one; an OFX or QIF file may hold
// several accounts) or is refused as a whole, with the line and the reason:
// nothing of a refused file is to be used.
struct BankReadResult
{
    QList<BankStatement> statements;
    int line = 0;   // the line at fault, from 1; 0 when it is the file as a whole
    QString reason; // French; empty when the file was read

    bool ok() const { return reason.isEmpty(); }
    // "Ligne 12 : montant illisible « 12,3,4 »", or the reason alone, with a
    // capital, when no line: "Fichier vide".
    QString message() const;
    static BankReadResult refused(int line, const QString& reason);
    // Every transaction of every statement.
    qsizetype transactionCount() const;
};

// Gives every transaction of a file its identity. Identical lines of the same
// account (same date, amount and label) are told apart by their rank in file
// order, so that reading the same file again gives the same identities and a
// line the bank wrote twice gives two; a FITID the file repeats is ranked the
// same way.
void AssignIdentities(QList<BankStatement>& statements);

// The bounds of the period a statement does not give: its first and last dates.
void FillPeriodFromTransactions(BankStatement& statement);

} // namespace pv
