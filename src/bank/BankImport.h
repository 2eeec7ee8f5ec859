#pragma once

// A statement file brought in: read, each line matched (BankMatching.h), the
// user's changes, then the lines ticked written as if keyed — a credit by the
// receipt save, a debit by the expense save — with the record of each line
// imported and the texts it teaches, all in one transaction.
//
// The one transaction: RECETTES.MDB is opened and DEPENSES.MDB and
// GESTION.MDB are joined to its connection (Database::attach); the receipt
// and expense saves write through that connection, their own transactions
// becoming savepoints of the import's. Every file keeps a rollback journal,
// so the commit is atomic across the three: all the lines or none.

#include "bank/BankImportStore.h"
#include "bank/BankMatching.h"
#include "bank/BankReader.h"
#include "bank/CreditSplit.h"
#include "entries/ExpenseEntry.h"
#include "receipts/ReceiptEntry.h"
#include "store/Period.h"
#include "store/ReferenceFiles.h"
#include "store/ReferenceLookups.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace pv {

// What the lists of the window offer and the confirmation checks.
struct ImportReferences
{
    QStringList lotLines;            // RESIDENC.DTA, as the lot lists sort them
    QList<TenancyRecord> tenancies;  // LOCATAIR.DTA, those with a tenant, in file order
    QList<ProviderRecord> providers; // FRS.DTA, sorted
    // The lot line of a code; empty when the lot has no record.
    QString lotLine(const QString& lotCode) const;
    // A provider by company name (trimmed); null when none.
    const ProviderRecord* provider(const QString& company) const;
};

struct ImportLine
{
    BankTransaction transaction;
    LineMatch match;
    bool ticked = false;
    std::optional<ImportedLine> imported; // when imported before
    // A debit's expense: the provider (company name), lot and kind of work;
    // from the rule that matched, or chosen.
    QString provider;
    QString lotCode;
    QString kind;
    bool deductible = true;

    bool isCredit() const { return transaction.cents > 0; }
    // A tenancy or a provider with a lot, and a month: it may be ticked.
    bool canImport() const;
};

struct ImportSession
{
    QString path;
    QString account;  // the file's accounts, or the one given
    QString currency; // when the file says
    QDate from, to;   // the period covered
    QList<ImportLine> lines;
    MatchInputs inputs; // rules, dues, identities imported, tenancies and providers known
    ImportReferences refs;
    QString error; // French: the file or the data could not be read; nothing else is set
    bool ok() const { return error.isEmpty(); }
};

// Reads the statement at `path`, the lines imported and the texts learnt
// (GESTION.MDB), every tenancy's ledger as of `today`, LOCATAIR.DTA, FRS.DTA
// and RESIDENC.DTA, each once; then matches every line. The lines matched by
// text or amount are ticked; ties, doubts and lines without a proposal are not.
ImportSession OpenStatement(const QString& path, BankFormat format, const QString& account,
                            const CsvMapping& mapping, const QDate& today);
// The same on a statement already read (the bench, the tests): `read` as
// ReadBankStatement gives it; the rest is read from the data directory.
ImportSession MatchRead(const QString& path, const BankReadResult& read, const QDate& today);

// The user's changes. Each proposes again the months of the credits (the
// months chosen stay) and ticks the line when it can be imported.
void ChooseTenancy(ImportSession& session, qsizetype line, const TenancyKey& tenancy);
void ChooseMonth(ImportSession& session, qsizetype line, const Period& month);
// The provider, with the lot and kind of his rule when he has one: in place
// of another provider's, or when the line has none yet.
void ChooseProvider(ImportSession& session, qsizetype line, const QString& company);
// A debit's lot (its code), kind of work (the expense's comment) and whether
// it is deductible.
void SetExpenseDetails(ImportSession& session, qsizetype line, const QString& lotCode,
                       const QString& kind, bool deductible);
void ClearProposal(ImportSession& session, qsizetype line);

// A credit's receipt or a debit's expense as it will be written.
struct ConfirmedLine
{
    BankTransaction transaction;
    bool credit = true;
    QString lotLine;
    Period month = *Period::of(2000, 1);
    // credit
    TenancyKey tenancy;
    ReceiptParts split;
    // debit
    ProviderRecord provider;
    QString kind;
    bool deductible = true;
    QString paymentMode;
};

// The modes of payment of a debit: "Prélèvement bancaire" for a direct
// debit, "Carte bancaire", "Chèque bancaire" for a cheque, else "Virement compte".
QString DebitPaymentMode(const BankTransaction& debit);
// "Relevé bancaire du 05/01/2024": the comment of a receipt written from a credit.
QString CreditComment(const BankTransaction& credit);

// The receipts' four sums of the credits ticked (the month's call by the
// rent history, ProposeCreditSplit) and everything else the saves take; the
// lines ticked only, in file order. Reads RECETTES.MDB's rent history once.
// False with the French reason when it could not be read.
bool PrepareConfirmation(const ImportSession& session, const FeeSettings& fees,
                         QList<ConfirmedLine>* lines, QString* failure);

// Why a line cannot be written, in French; empty when it can: a lot unknown,
// a month outside 1980 to 2100, a credit whose sums do not make its amount or
// whose tenant does not occupy the lot in the month, a debit without provider.
QString ConfirmationRefusal(const ConfirmedLine& line, const ReferenceSnapshot& lookups);

struct ImportOutcome
{
    bool ok = false;
    QString message;           // French, when not ok: nothing was written
    qsizetype failedLine = -1; // the line at fault, in the lines given
    QList<qint64> receiptKeys; // in the order of the lines
    QList<qint64> expenseKeys;
};

// Writes every line: each credit through SaveReceipt (journal lines, fees and
// duty as for a keyed receipt), each debit through SaveExpense, the record of
// each line imported, and the texts each teaches (LearntText of its label).
// One transaction across RECETTES.MDB, DEPENSES.MDB and GESTION.MDB: refused
// as a whole, nothing written, when one line is refused, was imported
// meanwhile, or the engine fails.
ImportOutcome ConfirmBankImport(const QString& fileName, const QString& account,
                                const QList<ConfirmedLine>& lines, const ReceiptRules& receiptRules,
                                const ExpenseRules& expenseRules, const QDateTime& now);

} // namespace pv
