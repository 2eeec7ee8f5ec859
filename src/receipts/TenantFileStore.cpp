/*
 * Keeps the tenants' files in their table and joins them with the ledger to judge the security
 * deposits. Reading and saving work on a database the caller has opened, and a save looks for the
 * tenancy's row before writing, within one transaction. The deposit functions open the ledger
 * files themselves, take what is owed, the entry and exit months and the rent rows, and reduce
 * them to TenancyDepositFacts. DepositFactsOf then merges those facts with the tenant's file, and
 * the late list is drawn from the result.
 */
#include "receipts/TenantFileStore.h"

#include "receipts/LedgerReading.h"
#include "receipts/TenantLedger.h"
#include "store/EntryDatabases.h"
#include "store/ManagementDatabase.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace pv {

namespace {

// The SQL texts below spell the table name out themselves, so a new name must be changed there
// too.
const QString kTable = QStringLiteral("fiches_locataires");

// fileOf reads these columns by position, 0 for `code` to 22 for `depot_rendu`, so a column added
// or moved here shifts its indexes. The text ends without a blank; a clause appended to it must
// begin with one.
const QString kColumns = QStringLiteral(
    "SELECT code, nomlocat, adresse_sortie1, adresse_sortie2, adresse_sortie3, telephone, "
    "email, bail_debut, bail_nature, bail_duree_mois, garant_nom, garant_adresse1, "
    "garant_adresse2, garant_adresse3, garant_email, depot_montant, depot_recu, remise_cles, "
    "etat_conforme, depot_retenue, depot_motif, depot_rendu_le, depot_rendu, cleunik "
    "FROM fiches_locataires");

// A null, empty or unreadable text gives no date rather than an error, so one bad value does not
// stop the reading of a file.
std::optional<QDate> storedDate(const QString& text)
{
    const QDate d = QDate::fromString(text.trimmed(), Qt::ISODate);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

// Written in the ISO form storedDate reads back, such as 2024-04-15; no date is stored as null.
QVariant dateValue(const std::optional<QDate>& d)
{
    return d ? QVariant(d->toString(Qt::ISODate)) : QVariant();
}

// An empty text is stored as null: the engine refuses a text of no character.
QVariant textValue(const QString& t)
{
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// Amounts are stored as whole cents, so 50000 in `depot_montant` is a deposit of 500,00 and no
// rounding takes place on the way in or out.
TenantFile fileOf(const ScanRow& row)
{
    TenantFile f;
    f.tenancy = TenancyKey::of(row.text(0), row.text(1));
    f.forwardingAddress = {row.text(2), row.text(3), row.text(4)};
    f.phone = row.text(5);
    f.email = row.text(6);
    f.leaseStart = storedDate(row.text(7));
    f.leaseKind = LeaseKindOfKey(row.text(8));
    f.leaseMonths = int(row.integer(9));
    f.guarantorName = row.text(10);
    f.guarantorAddress = {row.text(11), row.text(12), row.text(13)};
    f.guarantorEmail = row.text(14);
    DepositRecord& d = f.deposit;
    d.amount = Money::fromCents(row.integer(15));
    d.received = storedDate(row.text(16));
    d.keysReturned = storedDate(row.text(17));
    d.inventoryMatches = row.integer(18) != 0;
    d.kept = Money::fromCents(row.integer(19));
    d.keptReason = row.text(20);
    d.returnedOn = storedDate(row.text(21));
    d.returned = Money::fromCents(row.integer(22));
    return f;
}

// An empty result means the key may be written. The limits are inclusive: 4 characters for the
// code, 30 for the name.
QString tenancyRefusal(const TenancyKey& t)
{
    if (t.code.isEmpty() || t.code.size() > 4)
        return QString::fromUtf8("Le code du lot doit avoir de 1 à 4 caractères");
    if (t.name.isEmpty() || t.name.size() > 30)
        return QString::fromUtf8("Le nom du locataire doit avoir de 1 à 30 caractères");
    return QString();
}

// Only missing receipts count as a failure here. The management database may be null in the
// result, so each caller must allow for that.
LedgerFiles openFiles(QString* failure)
{
    LedgerFiles files = OpenLedgerFiles();
    if (!files.receipts && failure)
        *failure = files.failure;
    return files;
}

// Every row of `appel` by its tenancy, in their order.
QHash<TenancyKey, QList<RentRow>> rowsByTenancy(const QList<RentRow>& rows)
{
    // Within a tenancy the rows keep the order in which they were read.
    QHash<TenancyKey, QList<RentRow>> own;
    for (const RentRow& r : rows)
        own[TenancyKey::of(r.code, r.nomlocat)].append(r);
    return own;
}

TenancyDepositFacts depositFactsOf(const TenantLedgerFacts& facts, const TenantLedger& ledger,
                                   const QHash<TenancyKey, QList<RentRow>>& rows)
{
    TenancyDepositFacts d;
    d.owed = Money::fromCents(ledger.owed);
    d.credit = Money::fromCents(ledger.credit);
    d.entry = facts.entry;
    d.exit = facts.exit;
    // A tenancy without rent rows gets an empty list, which later gives a rent of zero.
    d.rentRows = rows.value(facts.tenancy);
    return d;
}

} // namespace

// The result says whether the read worked, not whether a file exists: for an unknown tenancy it is
// true, `found` is false and the file is blank apart from its key.
bool ReadTenantFile(Database& db, const TenancyKey& tenancy, TenantFile* file, bool* found,
                    DbError* error)
{
    *file = TenantFile{};
    file->tenancy = tenancy;
    if (found)
        *found = false;
    return db.scan(
        kColumns + QStringLiteral(" WHERE code = ? AND nomlocat = ?"), {tenancy.code, tenancy.name},
        [&](const ScanRow& row) {
            // The query matched without regard to case.
            if (TenancyKey::of(row.text(0), row.text(1)) != tenancy)
                return true;
            *file = fileOf(row);
            if (found)
                *found = true;
            // Ends the scan at the first row whose key is really equal.
            return false;
        },
        error);
}

// The list is emptied first, and may hold only part of the rows when the read fails, so use it
// only when the result is true.
bool ReadTenantFiles(Database& db, QList<TenantFile>* files, DbError* error)
{
    files->clear();
    const bool ok = db.scan(
        kColumns, {},
        [files](const ScanRow& row) {
            files->append(fileOf(row));
            return true;
        },
        error);
    // The query sets no order; sorting here by tenancy gives callers a steady one.
    std::sort(files->begin(), files->end(),
              [](const TenantFile& a, const TenantFile& b) { return a.tenancy < b.tenancy; });
    return ok;
}

RowOutcome SaveTenantFile(Database& db, const TenantFile& f, const QDateTime& now)
{
    // Checked before the transaction begins, so a refused key touches nothing in the database.
    if (const QString why = tenancyRefusal(f.tenancy); !why.isEmpty())
        return RowOutcome::refused(why);
    Database::Transaction transaction(db);
    if (!transaction.isActive())
        return RowOutcome::failed(transaction.beginError());
    DbError error;
    std::optional<qint64> key;
    if (!db.scan(
            QStringLiteral("SELECT code, nomlocat, cleunik FROM fiches_locataires "
                           "WHERE code = ? AND nomlocat = ?"),
            {f.tenancy.code, f.tenancy.name},
            [&](const ScanRow& row) {
                // The query ignores case, so the key is compared again: otherwise the save could
                // overwrite the row of another tenancy. `key` stays empty when no row is the right
                // one.
                if (TenancyKey::of(row.text(0), row.text(1)) == f.tenancy)
                    key = row.integer(2);
                return !key;
            },
            &error))
        return RowOutcome::failed(error);
    const DepositRecord& d = f.deposit;
    const RowOutcome out = WriteRow(db, kTable, key, nullptr, [&](Recordset& rs, DbError* e) {
        // Empty texts and absent dates go in as null, but a lease length not said is written as 0.
        // `datemaj` takes the time of the save and is not read back into the file.
        return SetFields(rs,
                         {{"code", f.tenancy.code},
                          {"nomlocat", f.tenancy.name},
                          {"adresse_sortie1", textValue(f.forwardingAddress.line1)},
                          {"adresse_sortie2", textValue(f.forwardingAddress.line2)},
                          {"adresse_sortie3", textValue(f.forwardingAddress.line3)},
                          {"telephone", textValue(f.phone)},
                          {"email", textValue(f.email)},
                          {"bail_debut", dateValue(f.leaseStart)},
                          {"bail_nature", textValue(LeaseKindKey(f.leaseKind))},
                          {"bail_duree_mois", f.leaseMonths},
                          {"garant_nom", textValue(f.guarantorName)},
                          {"garant_adresse1", textValue(f.guarantorAddress.line1)},
                          {"garant_adresse2", textValue(f.guarantorAddress.line2)},
                          {"garant_adresse3", textValue(f.guarantorAddress.line3)},
                          {"garant_email", textValue(f.guarantorEmail)},
                          {"depot_montant", d.amount.cents()},
                          {"depot_recu", dateValue(d.received)},
                          {"remise_cles", dateValue(d.keysReturned)},
                          {"etat_conforme", d.inventoryMatches},
                          {"depot_retenue", d.kept.cents()},
                          {"depot_motif", textValue(d.keptReason)},
                          {"depot_rendu_le", dateValue(d.returnedOn)},
                          {"depot_rendu", d.returned.cents()},
                          {"datemaj", StampText(now)}},
                         e);
    });
    if (out.status != RowOutcome::Status::Saved)
        return out;
    // The row counts as saved only once the commit succeeds; a failed commit replaces the earlier
    // success.
    if (!transaction.commit(&error))
        return RowOutcome::failed(error);
    return out;
}

// Gives the rent of the tenancy in that month, or zero when no acting row is its own or the stored
// rent does not convert to Money.
Money RentWithoutCharges(const TenancyDepositFacts& facts, const TenancyKey& tenancy,
                         const Period& month)
{
    // The callback names the tenant for a lot code: this tenancy for its own lot, whatever the
    // period asked, and nobody for other lots. The code goes through TenancyKey::of so that both
    // sides of the comparison have the same form.
    const QList<RentRow> acting =
        ActingRentRows(facts.rentRows, month, [&tenancy](const QString& code, const Period&) {
            return TenancyKey::of(code, {}).code == tenancy.code ? tenancy.name : QString();
        });
    // An acting row can still carry another tenant's name, so the whole key is compared before its
    // rent is taken.
    for (const RentRow& r : acting)
        if (TenancyKey::of(r.code, r.nomlocat) == tenancy)
            return Money::fromDouble(r.rent).value_or(Money());
    return Money();
}

// The exit month comes first, then the month the keys came back, then that of `asOf`. With an exit
// in March 2024 and keys returned on 2 April, the rent is March's; with no exit noted, it is
// April's.
std::optional<Period> DepositRentMonth(const TenantFile& file, const TenancyDepositFacts& facts,
                                       const QDate& asOf)
{
    if (facts.exit)
        return facts.exit;
    return Period::of(file.deposit.keysReturned.value_or(asOf));
}

DepositFacts DepositFactsOf(const TenantFile& file, const TenancyDepositFacts& facts,
                            const QDate& asOf)
{
    const DepositRecord& d = file.deposit;
    DepositFacts f;
    f.deposit = d.amount;
    f.owed = facts.owed;
    f.kept = d.kept;
    f.keysReturned = d.keysReturned;
    f.inventoryMatches = d.inventoryMatches;
    f.returnedOn = d.returnedOn;
    // Without a month the rent keeps its default value.
    if (const auto month = DepositRentMonth(file, facts, asOf))
        f.monthlyRent = RentWithoutCharges(facts, file.tenancy, *month);
    f.asOf = asOf;
    return f;
}

// The lease start typed in the file wins over the entry month of the ledger; with neither, the
// rent is zero.
Money StartingRent(const TenantFile& file, const TenancyDepositFacts& facts)
{
    const std::optional<Period> first =
        file.leaseStart ? Period::of(*file.leaseStart) : facts.entry;
    return first ? RentWithoutCharges(facts, file.tenancy, *first) : Money();
}

// `out` is written only on success, and `failure` may be null.
bool ReadTenancyDepositFacts(const TenancyKey& tenancy, const QDate& asOf, TenancyDepositFacts* out,
                             QString* failure)
{
    const LedgerFiles files = openFiles(failure);
    if (!files.receipts)
        return false;
    TenantLedgerFacts facts;
    QList<RentRow> rows;
    DbError e;
    // The rent rows are read only if the ledger facts were, so `e` describes the read that failed.
    if (!ReadTenantLedgerFacts(*files.receipts, files.management.get(), files.tenancyLines, tenancy,
                               asOf, &facts, &e) ||
        !ReadRentRows(*files.receipts, &rows, &e)) {
        if (failure)
            *failure = LedgerReadFailure(e);
        return false;
    }
    *out = depositFactsOf(facts, ComputeTenantLedger(facts, asOf), rowsByTenancy(rows));
    return true;
}

// An empty list with a true result means no deposit is late; a false result means the files could
// not be read.
bool ReadLateDeposits(const QDate& asOf, QList<LateDeposit>* late, QString* failure)
{
    late->clear();
    const LedgerFiles files = openFiles(failure);
    if (!files.receipts)
        return false;
    // Without the management database there are no tenant files to judge, so the list is empty and
    // this is not a failure.
    if (!files.management)
        return true;
    QList<TenantFile> tenantFiles;
    DbError e;
    if (!ReadTenantFiles(*files.management, &tenantFiles, &e)) {
        if (failure)
            *failure = kManagementFile + QStringLiteral(" : ") + DbErrorReason(e);
        return false;
    }
    // Only a deposit held after the keys came back can be late.
    QList<TenantFile> held;
    for (const TenantFile& f : tenantFiles)
        if (!f.deposit.amount.isZero() && f.deposit.keysReturned && !f.deposit.returnedOn)
            held.append(f);
    // Spares the reading of the whole ledger when no deposit is waiting to be returned.
    if (held.isEmpty())
        return true;
    QList<TenantLedgerFacts> all;
    QList<RentRow> rows;
    if (!ReadAllLedgerFacts(*files.receipts, files.management.get(), files.tenancyLines, asOf, &all,
                            &e) ||
        !ReadRentRows(*files.receipts, &rows, &e)) {
        if (failure)
            *failure = LedgerReadFailure(e);
        return false;
    }
    const QHash<TenancyKey, QList<RentRow>> rowsOf = rowsByTenancy(rows);
    // Holds pointers into `all`, which must therefore not be changed or destroyed while this table
    // is in use.
    QHash<TenancyKey, const TenantLedgerFacts*> byKey;
    for (const TenantLedgerFacts& f : all)
        byKey.insert(f.tenancy, &f);
    for (const TenantFile& f : held) {
        TenancyDepositFacts facts;
        // A tenancy missing from the table gives a null pointer, which leads to the branch below.
        if (const TenantLedgerFacts* ledger = byKey.value(f.tenancy)) {
            facts = depositFactsOf(*ledger, ComputeTenantLedger(*ledger, asOf), rowsOf);
        } else {
            // No line and no rent: nothing owed, the rent unknown.
            TenantLedgerFacts none;
            // The key has to be set, since depositFactsOf looks up the rent rows by it.
            none.tenancy = f.tenancy;
            facts = depositFactsOf(none, ComputeTenantLedger(none, asOf), rowsOf);
        }
        // LateDepositOf gives nothing for a deposit that is not late. Those added keep the tenancy
        // order of ReadTenantFiles.
        if (const auto l = LateDepositOf(f.tenancy, DepositFactsOf(f, facts, asOf)))
            late->append(*l);
    }
    return true;
}

} // namespace pv
