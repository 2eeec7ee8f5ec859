#pragma once

// What GESTION.MDB keeps of the bank imports (its step "import-bancaire"):
// the lines imported (identity, file, the receipt or expense written), the
// texts learnt from confirmed lines, and the CSV layouts by bank name. Texts
// are stored as NormalisedText gives them, tenancies as their TenancyKey,
// dates "AAAA-MM-JJ", amounts in whole cents. Each write that stands alone
// is one transaction; those of an import go with its receipts and expenses
// (BankImport.h).

#include "bank/BankMatching.h"
#include "bank/CsvReader.h"
#include "entries/RowWrites.h"
#include "store/Database.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

namespace pv {

// ---- Lines imported (table `releves_importes`) ----

enum class ImportedAs { Receipt, Expense };

struct ImportedLine
{
    QString identity;
    QString account;
    QString file; // the statement's file name, without its folder
    QDate date;   // of the line
    qint64 cents = 0;
    QString label;
    ImportedAs as = ImportedAs::Receipt;
    qint64 entryKey = 0; // cleunik of the receipt or the expense written
    QDateTime importedOn;
};

// Every line imported, by identity.
bool ReadImportedLines(Database& management, QHash<QString, ImportedLine>* lines, DbError* error);
// The accounts lines were imported from, the last used first.
bool ReadImportAccounts(Database& management, QStringList* accounts, DbError* error);
// Adds the record of one line: within the caller's transaction. False on an
// engine error (an identity recorded already is one: its index is unique).
bool RecordImportedLine(Database& management, const ImportedLine& line, DbError* error);

// ---- Learnt texts (tables `regles_payeurs`, `regles_prestataires`) ----

bool ReadMatchRules(Database& management, QList<PayerRule>* payers, QList<ProviderRule>* providers,
                    DbError* error);
// The text for the tenancy, or the provider's with his lot and kind (those of
// a text already learnt for him are replaced). Within the caller's transaction.
bool LearnPayerText(Database& management, const QString& text, const TenancyKey& tenancy,
                    const QDateTime& now, DbError* error);
bool LearnProviderText(Database& management, const ProviderRule& rule, const QDateTime& now,
                       DbError* error);
// Forgets one rule, in one transaction.
RowOutcome ForgetPayerRule(Database& management, qint64 key);
RowOutcome ForgetProviderRule(Database& management, qint64 key);

// ---- CSV layouts (table `formats_csv`) ----

// By name, in alphabetical order.
bool ReadCsvMappings(Database& management, QList<CsvMapping>* mappings, DbError* error);
// Adds the mapping under its name or replaces the one of that name (compared
// without regard to case), in one transaction; refused without a name or
// with a CsvMapping::problem().
RowOutcome SaveCsvMapping(Database& management, const CsvMapping& mapping, const QDateTime& now);

} // namespace pv
