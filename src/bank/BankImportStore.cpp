/*
 * Keeps four tables of the management database: the bank lines already imported, the texts learnt
 * for payers and for providers, and the CSV layouts. Each read empties the caller's container,
 * then fills it row by row from a scan, so the result counts only when the function returns true.
 * Imported lines are appended, while learnt texts and layouts go through one find-or-add helper
 * that edits the matching row or adds one. Recording a line and learning a text open no
 * transaction here, so the caller can group them with its other writes; saving a layout opens its
 * own.
 */
#include "bank/BankImportStore.h"

#include "bank/BankWords.h"
#include "store/ManagementDatabase.h"

#include <algorithm>

namespace pv {

namespace {

const QString kImported = QStringLiteral("releves_importes");
const QString kPayers = QStringLiteral("regles_payeurs");
const QString kProviders = QStringLiteral("regles_prestataires");
const QString kMappings = QStringLiteral("formats_csv");

// A text that does not fit the pattern, an empty one included, gives an invalid QDateTime and no
// error.
QDateTime readStamp(const QString& text)
{
    return QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The engine refuses an empty text and one longer than its field: an empty
// one is left null, a long one cut.
QVariant textValue(const QString& text, int width)
{
    // The cut comes first and nothing is trimmed, so a text of spaces stays as it is; callers that
    // want it to become null trim it beforehand.
    const QString t = text.left(width);
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// The first row of `select` that `same` accepts, edited, or a new row; `fill`
// sets its fields. Within the caller's transaction.
bool upsert(Database& db, const QString& table, const QString& where, const QVariantList& params,
            const std::function<bool(const Recordset&)>& same, const RowFill& fill, DbError* error)
{
    // Table and condition are joined into the SQL as they stand, so they must be constants of this
    // file; values go through `params`.
    auto rs =
        db.openQuery(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") + where,
                     params, error);
    if (!rs)
        return false;
    bool found = false;
    // On a match the loop stops without moving on, because the edit below applies to the row the
    // recordset stands on.
    while (!found && !rs->eof()) {
        found = same(*rs);
        if (!found)
            rs->moveNext();
    }
    // A read that fails could pass for the end of the rows; without this check a row that exists
    // but was not reached would be added a second time.
    if (rs->readFailed(error))
        return false;
    if (!(found ? rs->edit(error) : rs->addNew(error)))
        return false;
    // Whether a field is refused or the update itself fails, the row begun by edit or addNew is
    // abandoned before returning.
    if (!fill(*rs, error) || !rs->update(error)) {
        rs->cancelUpdate();
        return false;
    }
    return true;
}

RowOutcome deleteByKey(Database& db, const QString& table, qint64 key)
{
    return DeleteRow(db, table, key, nullptr);
}

} // namespace

// ---- Lines imported ----

bool ReadImportedLines(Database& management, QHash<QString, ImportedLine>* lines, DbError* error)
{
    lines->clear();
    return management.scan(
        QStringLiteral("SELECT identite, compte, fichier, date_operation, montant, libelle, "
                       "nature, cle, date_import FROM releves_importes"),
        {},
        [lines](const ScanRow& row) {
            ImportedLine l;
            l.identity = row.text(0);
            l.account = row.text(1);
            l.file = row.text(2);
            l.date = QDate::fromString(row.text(3), Qt::ISODate);
            l.cents = row.integer(4);
            l.label = row.text(5);
            // Any text other than "depense" reads as a receipt.
            l.as =
                row.text(6) == QLatin1String("depense") ? ImportedAs::Expense : ImportedAs::Receipt;
            l.entryKey = row.integer(7);
            l.importedOn = readStamp(row.text(8));
            // The identity is the key of the hash: should two rows carry the same one, the row
            // scanned last replaces the other, and the query sets no order.
            lines->insert(l.identity, l);
            return true;
        },
        error);
}

bool ReadImportAccounts(Database& management, QStringList* accounts, DbError* error)
{
    accounts->clear();
    // Accounts come by their highest row key, largest first: with keys 3 and 9 for account A and 7
    // for B, the list is A, B. Lines recorded with an empty account were stored as null and are
    // left out.
    return management.scan(
        QStringLiteral("SELECT compte, MAX(cleunik) AS dernier FROM releves_importes "
                       "WHERE compte IS NOT NULL GROUP BY compte ORDER BY dernier DESC"),
        {},
        [accounts](const ScanRow& row) {
            accounts->append(row.text(0));
            return true;
        },
        error);
}

// Adds a row without first looking for one with the same identity, unlike the learnt texts.
bool RecordImportedLine(Database& management, const ImportedLine& line, DbError* error)
{
    auto rs = management.openTable(kImported, error);
    if (!rs || !rs->addNew(error))
        return false;
    // The identity is stored whole, since ReadImportedLines finds lines by it and a cut would
    // change the key. Account, file and label may be shortened, so a label read back can be
    // shorter than the statement's. The update is not tried when a field is refused.
    const bool ok =
        SetFields(*rs,
                  {{"identite", line.identity},
                   {"compte", textValue(line.account, 60)},
                   {"fichier", textValue(line.file, 255)},
                   {"date_operation", line.date.toString(Qt::ISODate)},
                   {"montant", line.cents},
                   {"libelle", textValue(line.label, 120)},
                   {"nature", line.as == ImportedAs::Expense ? QStringLiteral("depense")
                                                             : QStringLiteral("recette")},
                   {"cle", line.entryKey},
                   {"date_import", StampText(line.importedOn)}},
                  error) &&
        rs->update(error);
    if (!ok)
        rs->cancelUpdate();
    return ok;
}

// ---- Learnt texts ----

bool ReadMatchRules(Database& management, QList<PayerRule>* payers, QList<ProviderRule>* providers,
                    DbError* error)
{
    // Both lists are emptied before either scan: if the payers' scan fails, the second does not
    // run and the providers stay empty.
    payers->clear();
    providers->clear();
    return management.scan(
               QStringLiteral("SELECT cleunik, texte, code, nomlocat FROM regles_payeurs "
                              "ORDER BY texte, code, nomlocat"),
               {},
               [payers](const ScanRow& row) {
                   // The text is normalised again on reading, so a row stored in another form is
                   // still compared like the others.
                   payers->append({row.integer(0), NormalisedText(row.text(1)),
                                   TenancyKey::of(row.text(2), row.text(3))});
                   return true;
               },
               error) &&
           management.scan(
               QStringLiteral("SELECT cleunik, texte, prestataire, code, nature, deductible "
                              "FROM regles_prestataires ORDER BY texte, prestataire"),
               {},
               [providers](const ScanRow& row) {
                   // A null `deductible` counts as deductible; a stored 0 alone turns it off.
                   providers->append({row.integer(0), NormalisedText(row.text(1)),
                                      row.text(2).trimmed(), row.text(3).trimmed(),
                                      row.text(4).trimmed(), row.isNull(5) || row.integer(5) != 0});
                   return true;
               },
               error);
}

bool LearnPayerText(Database& management, const QString& text, const TenancyKey& tenancy,
                    const QDateTime& now, DbError* error)
{
    // Normalised first, then cut, and the same value serves for the search and the storing. Two
    // long texts alike up to kLearntTextLength therefore share one rule for a tenancy. A text with
    // nothing left teaches nothing yet returns true, so it does not make the caller's import fail.
    const QString t = NormalisedText(text).left(kLearntTextLength);
    if (t.isEmpty())
        return true;
    return upsert(
        management, kPayers, QStringLiteral("texte = ? AND code = ? AND nomlocat = ?"),
        {t, tenancy.code, tenancy.name},
        [&](const Recordset& rs) {
            // The query compares as the engine does; TenancyKey's own equality has the last word
            // on whether the row is this tenancy's.
            return TenancyKey::of(rs.value(QLatin1String("code")).toString(),
                                  rs.value(QLatin1String("nomlocat")).toString()) == tenancy;
        },
        [&](Recordset& rs, DbError* e) {
            return SetFields(rs,
                             {{"texte", t},
                              {"code", tenancy.code},
                              {"nomlocat", tenancy.name},
                              {"datemaj", StampText(now)}},
                             e);
        },
        error);
}

bool LearnProviderText(Database& management, const ProviderRule& rule, const QDateTime& now,
                       DbError* error)
{
    const QString t = NormalisedText(rule.text).left(kLearntTextLength);
    // Cut before the search as well as the storing; otherwise a name over 30 characters would
    // never equal its stored form and would add a row each time.
    const QString provider = rule.provider.trimmed().left(30);
    if (t.isEmpty() || provider.isEmpty())
        return true;
    return upsert(
        management, kProviders, QStringLiteral("texte = ? AND prestataire = ?"), {t, provider},
        [&](const Recordset& rs) {
            return rs.value(QLatin1String("prestataire")).toString().trimmed() == provider;
        },
        [&](Recordset& rs, DbError* e) {
            // Learning the same text again for the same provider replaces the lot, kind and
            // deductible flag, and an empty lot or kind erases the earlier one. The same text with
            // another provider makes a separate row.
            return SetFields(rs,
                             {{"texte", t},
                              {"prestataire", provider},
                              {"code", textValue(rule.lotCode.trimmed(), 4)},
                              {"nature", textValue(rule.kind.trimmed(), 60)},
                              {"deductible", rule.deductible},
                              {"datemaj", StampText(now)}},
                             e);
        },
        error);
}

RowOutcome ForgetPayerRule(Database& management, qint64 key)
{
    return deleteByKey(management, kPayers, key);
}

RowOutcome ForgetProviderRule(Database& management, qint64 key)
{
    return deleteByKey(management, kProviders, key);
}

// ---- CSV layouts ----

bool ReadCsvMappings(Database& management, QList<CsvMapping>* mappings, DbError* error)
{
    mappings->clear();
    const bool ok = management.scan(
        QStringLiteral("SELECT nom, separateur, encodage, format_date, decimale, entete, "
                       "col_date, col_libelle, col_montant, col_debit, col_credit, col_memo "
                       "FROM formats_csv"),
        {},
        [mappings](const ScanRow& row) {
            CsvMapping m;
            m.name = row.text(0).trimmed();
            // The separator is kept as its character code: 59 gives back a semicolon.
            m.separator = char(row.integer(1));
            // An unknown encoding number falls back to UTF-8, and below an unknown decimal mark
            // falls back to the comma.
            m.encoding = row.integer(2) == int(TextEncoding::Windows1252)
                             ? TextEncoding::Windows1252
                             : TextEncoding::Utf8;
            m.datePattern = row.text(3).trimmed();
            const qint64 mark = row.integer(4);
            m.decimal = mark == int(DecimalMark::Dot)      ? DecimalMark::Dot
                        : mark == int(DecimalMark::Either) ? DecimalMark::Either
                                                           : DecimalMark::Comma;
            m.headerLines = int(row.integer(5));
            m.dateColumn = int(row.integer(6));
            m.labelColumn = int(row.integer(7));
            m.amountColumn = int(row.integer(8));
            m.debitColumn = int(row.integer(9));
            m.creditColumn = int(row.integer(10));
            m.memoColumn = int(row.integer(11));
            mappings->append(m);
            return true;
        },
        error);
    // Sorted here without regard to case, the same comparison SaveCsvMapping uses to recognise a
    // name.
    std::sort(mappings->begin(), mappings->end(), [](const CsvMapping& a, const CsvMapping& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return ok;
}

RowOutcome SaveCsvMapping(Database& management, const CsvMapping& m, const QDateTime& now)
{
    const QString name = m.name.trimmed();
    if (name.isEmpty())
        return RowOutcome::refused(
            QStringLiteral("Donnez un nom à ce format (celui de la banque)"));
    // Refused rather than cut: two names alike in their first 30 characters would otherwise end on
    // the same row.
    if (name.size() > 30)
        return RowOutcome::refused(QString::fromUtf8("Le nom du format a au plus 30 caractères"));
    if (const QString problem = m.problem(); !problem.isEmpty())
        return RowOutcome::refused(QStringLiteral("Format CSV : ") + problem);
    DbError error;
    // The checks above come first, so a refused layout never opens a transaction. One is needed
    // here because upsert relies on its caller for it.
    Database::Transaction transaction(management);
    if (!transaction.isActive())
        return RowOutcome::failed(transaction.beginError());
    const bool ok = upsert(
        management, kMappings, QStringLiteral("nom = ?"), {name},
        [&name](const Recordset& rs) {
            // Among the rows the query returns, one whose name differs only in case is the same
            // layout; it is edited and takes the new spelling.
            return rs.value(QLatin1String("nom"))
                       .toString()
                       .trimmed()
                       .compare(name, Qt::CaseInsensitive) == 0;
        },
        [&](Recordset& rs, DbError* e) {
            // Going through unsigned char keeps the code positive: where char is signed, byte 0xA7
            // would otherwise be stored as -89 instead of 167.
            return SetFields(rs,
                             {{"nom", name},
                              {"separateur", int(static_cast<unsigned char>(m.separator))},
                              {"encodage", int(m.encoding)},
                              {"format_date", m.datePattern},
                              {"decimale", int(m.decimal)},
                              {"entete", m.headerLines},
                              {"col_date", m.dateColumn},
                              {"col_libelle", m.labelColumn},
                              {"col_montant", m.amountColumn},
                              {"col_debit", m.debitColumn},
                              {"col_credit", m.creditColumn},
                              {"col_memo", m.memoColumn},
                              {"datemaj", StampText(now)}},
                             e);
        },
        &error);
    if (!ok || !transaction.commit(&error))
        return RowOutcome::failed(error);
    // upsert does not hand back the row's key, so 0 is returned in its place; callers must not use
    // it to find the layout.
    return RowOutcome::saved(0);
}

} // namespace pv
