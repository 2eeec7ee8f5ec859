/*
 * Reads the entries an owner's statement is made from, and keeps printed statements, payments to
 * owners and owners' mail addresses in the management database. ReadOwnerFacts collects the
 * entries of one owner up to a month; the other readers scan stored rows into value types.
 * KeepPrintedStatement writes a statement with its lots and details in one transaction and marks
 * its payments with the new key, after which DeleteOwnerPayment no longer finds them. Owner codes
 * are trimmed both when written and when searched for, so that they match. Failures return false
 * with the reason in `error`, or in `why` for refused months.
 */
#include "owners/OwnerStatementStore.h"

#include "browse/SelectionFormula.h"
#include "mail/MailStore.h"
#include "store/ReferenceFiles.h"
#include "tax/TaxEntries.h"

namespace pv {

namespace {

// Used for writing only: the SELECT texts below spell the table names out again, so a table
// renamed here must be renamed there too.
const QString kStatements = QStringLiteral("releves_gestion");
const QString kStatementLots = QStringLiteral("releves_gestion_lots");
const QString kStatementDetails = QStringLiteral("releves_gestion_details");
const QString kPayments = QStringLiteral("versements_proprietaires");
const QString kOwnerMails = QStringLiteral("courriels_proprietaires");

// Year first, so that dates kept as text sort in date order, which the ORDER BY of
// ReadOwnerPayments counts on. Writing and reading must use the same form.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

Money cents(const ScanRow& row, int column)
{
    return Money::fromCents(row.integer(column));
}

// Reads back what recordText() wrote. A text that is no month gives NoStatementMonth() instead of
// failing the whole read.
Period monthOf(const QString& text)
{
    return Period::fromRecordText(text).value_or(NoStatementMonth());
}

// Counts on the year and the month being the first two columns, where the `query` helper of
// ReadOwnerFacts puts them. A pair that makes no month gives NoStatementMonth(), and the entry is
// still kept.
Period entryMonth(const QVariantList& v)
{
    return Period::of(v[0].toInt(), v[1].toInt()).value_or(NoStatementMonth());
}

// The value stored in `nature`, apart from the accented text shown to the reader. Changing
// "depense" would make the expenses already stored read back as items.
QString detailKind(StatementDetail::Kind kind)
{
    return kind == StatementDetail::Kind::Expense ? QStringLiteral("depense")
                                                  : QStringLiteral("divers");
}

} // namespace

// Reads receipts, expenses and miscellaneous items in turn and stops at the first kind that fails;
// `facts` then holds only what was read before, so it is of use only when the result is true.
bool ReadOwnerFacts(const QString& ownerCode, const Period& to, const QStringList& lotLines,
                    OwnerFacts* facts, QString* error)
{
    *facts = OwnerFacts{};
    // The owner each lot has now, needed for entries that were stored without their own. It is
    // keyed by the stored lot code because the sorter looks up the entry's code untrimmed.
    QHash<QString, QString> lotOwner;
    for (const QString& line : lotLines) {
        const LotRecord lot = LotRecord::fromLine(line);
        const QString code = StoredLotCode(line);
        // The first record of a code is the one every lot list finds.
        if (lotOwner.contains(code))
            continue;
        lotOwner.insert(code, lot.ownerCode.trimmed());
        facts->lotAddresses.insert(code, lot.address.trimmed());
    }
    const QString owner = ownerCode.trimmed();
    // There is a single group: 0 for an entry of this owner, -1 for the others. That is why the
    // row functions below ignore the group number and write `owner` without testing it again. A
    // code with no lot record has no owner to fall back on, so such an entry goes by the owner
    // entered with it.
    const EntrySorter sorter = [&](const QString& code, const QVariant& entered) {
        return StatementOwnerOf(entered.toString(), lotOwner.value(code)) == owner ? 0 : -1;
    };
    // Whole earlier years, then the last year up to its month: for 05/2025 the parameters are
    // 2025, 2025 and 5, which take 12/2024 and 05/2025 and leave 06/2025. There is no lower bound
    // because the months already stated are needed too, to find what changed in them since.
    const QString upTo = QStringLiteral("annee < ? OR (annee = ? AND mois <= ?)");
    const QVariantList upToParams{to.year(), to.year(), to.month()};
    const QString stops = QString::fromUtf8("le relevé ne peut être fait");
    const auto query = [&](EntryKind kind, QStringList columns) {
        EntryQuery q;
        q.kind = kind;
        q.columns = QStringList{QStringLiteral("annee"), QStringLiteral("mois")} + columns;
        q.where = upTo;
        q.params = upToParams;
        q.failure = stops;
        return q;
    };
    // Each row is the columns asked: the year, the month and the code first.
    const auto money = [](const QVariant& v) { return Money::fromCents(EntryCents(v)); };
    if (!ForEachSortedEntry(
            query(EntryKind::Receipts,
                  {QStringLiteral("code"), QStringLiteral("loyer"), QStringLiteral("droit_bail"),
                   QStringLiteral("prov_charges"), QStringLiteral("divers"),
                   QStringLiteral("honoraires"), QStringLiteral("tva")}),
            nullptr, sorter,
            [&](int, const QVariantList& v) {
                // Filled by position from the columns asked above: v[3] is the rent and v[8] the
                // TVA on fees. The amounts are all Money, so a column moved on one side only would
                // still compile and put sums under the wrong heading. Fees keep their stored sign;
                // ComputePeriodFigures is given the settings' signs to read them.
                facts->receipts << OwnerReceiptFact{owner,       v[2].toString(), entryMonth(v),
                                                    money(v[3]), money(v[4]),     money(v[5]),
                                                    money(v[6]), money(v[7]),     money(v[8])};
            },
            error))
        return false;
    if (!ForEachSortedEntry(
            query(EntryKind::Expenses, {QStringLiteral("code"), QStringLiteral("comment"),
                                        QStringLiteral("montant"), QStringLiteral("tva")}),
            nullptr, sorter,
            [&](int, const QVariantList& v) {
                // The amount and its TVA stay apart here; they are added together when the figures
                // are computed.
                facts->expenses << OwnerExpenseFact{owner,         v[2].toString(),
                                                    entryMonth(v), v[3].toString().trimmed(),
                                                    money(v[4]),   money(v[5])};
            },
            error))
        return false;
    return ForEachSortedEntry(
        query(EntryKind::Miscellaneous, {QStringLiteral("code"), QStringLiteral("libelle"),
                                         QStringLiteral("montant"), QStringLiteral("recette")}),
        nullptr, sorter,
        [&](int, const QVariantList& v) {
            // The amount is kept as stored, and `recette` tells whether it is a receipt or a
            // deduction; the sign alone does not, since a deduction may be stored negative.
            facts->items << OwnerItemFact{owner,         v[2].toString(),
                                          entryMonth(v), v[3].toString().trimmed(),
                                          money(v[4]),   v[5].toBool()};
        },
        error);
}

// Gives the owner's statements by rising key, so the one printed last comes at the end. Nets
// worked out for RegularisationOf must be listed in this same order.
bool ReadPrintedStatements(Database& management, const QString& ownerCode,
                           QList<PrintedStatement>* statements, DbError* error)
{
    statements->clear();
    return management.scan(
        QStringLiteral("SELECT cleunik, proprietaire, nom, du, au, solde_precedent, "
                       "regularisation, net, verse, solde, imprime_le FROM releves_gestion "
                       "WHERE proprietaire = ? ORDER BY cleunik"),
        {ownerCode.trimmed()},
        [statements](const ScanRow& row) {
            // Columns are read by their place in the SELECT, so the two lists must change
            // together. Returning true asks for the next row.
            PrintedStatement s;
            s.key = row.integer(0);
            s.ownerCode = row.text(1);
            s.ownerName = row.text(2);
            s.from = monthOf(row.text(3));
            s.to = monthOf(row.text(4));
            s.previousBalance = cents(row, 5);
            s.regularisation = cents(row, 6);
            s.net = cents(row, 7);
            s.paid = cents(row, 8);
            s.balance = cents(row, 9);
            s.printed = QDate::fromString(row.text(10), kDateFormat);
            statements->append(s);
            return true;
        },
        error);
}

// Gives the figures as they were printed, without going back to the entries, which may have
// changed since. Lots and details are sorted by key to come back in the order they were added.
bool ReadStatementFigures(Database& management, qint64 statementKey, PeriodFigures* figures,
                          DbError* error)
{
    *figures = PeriodFigures{};
    if (!management.scan(
            QStringLiteral("SELECT code, adresse, loyers, charges, autres, honoraires, tva, "
                           "depenses, divers FROM releves_gestion_lots WHERE clereleve = ? "
                           "ORDER BY cleunik"),
            {statementKey},
            [figures](const ScanRow& row) {
                // The `net` column of the table is not read: StatementLot works its net out from
                // the sums read here.
                StatementLot lot;
                lot.lotCode = row.text(0);
                lot.address = row.text(1);
                lot.rents = cents(row, 2);
                lot.provisions = cents(row, 3);
                lot.other = cents(row, 4);
                lot.fees = cents(row, 5);
                lot.feesTva = cents(row, 6);
                lot.expenses = cents(row, 7);
                lot.items = cents(row, 8);
                figures->lots << lot;
                return true;
            },
            error))
        return false;
    return management.scan(
        QStringLiteral("SELECT code, nature, mois, libelle, montant FROM releves_gestion_details "
                       "WHERE clereleve = ? ORDER BY cleunik"),
        {statementKey},
        [figures](const ScanRow& row) {
            StatementDetail d;
            d.lotCode = row.text(0);
            // Any text other than that of an expense is read as an item.
            d.kind = row.text(1) == detailKind(StatementDetail::Kind::Expense)
                         ? StatementDetail::Kind::Expense
                         : StatementDetail::Kind::Item;
            d.month = monthOf(row.text(2));
            d.label = row.text(3);
            d.amount = cents(row, 4);
            figures->details << d;
            return true;
        },
        error);
}

// Returns payments already stated along with those still open; statementKey tells them apart, and
// PaymentsFor picks the ones for a new statement. The key settles the order of payments made on
// the same day.
bool ReadOwnerPayments(Database& management, const QString& ownerCode,
                       QList<OwnerPayment>* payments, DbError* error)
{
    payments->clear();
    return management.scan(
        QStringLiteral("SELECT cleunik, proprietaire, date, montant, reference, clereleve FROM "
                       "versements_proprietaires WHERE proprietaire = ? ORDER BY date, cleunik"),
        {ownerCode.trimmed()},
        [payments](const ScanRow& row) {
            payments->append(OwnerPayment{row.integer(0), row.text(1),
                                          QDate::fromString(row.text(2), kDateFormat),
                                          cents(row, 3), row.text(4), row.integer(5)});
            return true;
        },
        error);
}

// Stores a new payment as not yet stated, whatever statementKey the caller had set. The key is
// written back into `payment` and is negative when the row could not be added. Nothing is checked
// here: PaymentRefusal has to be asked first. The reference is cut to 30 characters in the table
// only, so `payment` keeps the full text.
bool AddOwnerPayment(Database& management, OwnerPayment* payment, const QDateTime& now,
                     DbError* error)
{
    payment->statementKey = 0;
    payment->key = AddMailRow(management, kPayments,
                              {{"proprietaire", payment->ownerCode.trimmed()},
                               {"date", payment->date.toString(kDateFormat)},
                               {"montant", payment->amount.cents()},
                               {"reference", payment->reference.trimmed().left(30)},
                               {"clereleve", 0},
                               {"datemaj", StampText(now)}},
                              error);
    return payment->key >= 0;
}

bool DeleteOwnerPayment(Database& management, qint64 key, DbError* error)
{
    // Finds the payment only while it is on no printed statement, a null counting like 0. Once
    // stated, its amount is part of the stored `verse` and `solde`, which must not change.
    auto rs = management.openQuery(
        QStringLiteral("SELECT * FROM versements_proprietaires WHERE cleunik = ? AND "
                       "(clereleve IS NULL OR clereleve = 0)"),
        {key}, error);
    if (!rs)
        return false;
    if (rs->eof()) {
        // The same error serves for a key that does not exist and for a payment already stated.
        detail::setError(error, dbError(DbErr::NoCurrentRecord));
        return false;
    }
    return rs->deleteCurrent(error);
}

// Stores the statement as printed, all of it or nothing: the returns before the commit leave the
// transaction uncommitted. When the months are refused, the result is false with the text in `why`
// and no error set by that check, so a caller should look at `why` first.
bool KeepPrintedStatement(Database& management, OwnerStatement* statement, const QDate& printed,
                          const QDateTime& now, DbError* error, QString* why)
{
    why->clear();
    Database::Transaction transaction(management);
    if (!transaction.isActive()) {
        detail::setError(error, transaction.beginError());
        return false;
    }
    // The statements are read again inside the transaction rather than taken from the caller, so
    // one printed since this statement was made is seen. Without this, the same months could be
    // stated twice.
    QList<PrintedStatement> before;
    if (!ReadPrintedStatements(management, statement->ownerCode, &before, error))
        return false;
    *why = StatementPeriodRefusal(statement->from, statement->to, before);
    if (!why->isEmpty())
        return false;
    // The sums are stored as results, not left to be worked out again, because the entries behind
    // them may change later. The balance opens the next statement, while the net and the
    // regularisation are what RegularisationOf compares the months with: a stored net of 500,00
    // that now comes to 480,00 gives -20,00 to regularise.
    const qint64 key = AddMailRow(management, kStatements,
                                  {{"proprietaire", statement->ownerCode.trimmed()},
                                   {"nom", statement->ownerName.trimmed().left(30)},
                                   {"du", statement->from.recordText()},
                                   {"au", statement->to.recordText()},
                                   {"solde_precedent", statement->previousBalance.cents()},
                                   {"regularisation", statement->regularisation.cents()},
                                   {"net", statement->net().cents()},
                                   {"verse", statement->paid().cents()},
                                   {"solde", statement->balance().cents()},
                                   {"imprime_le", printed.toString(kDateFormat)},
                                   {"datemaj", StampText(now)}},
                                  error);
    if (key < 0)
        return false;
    // Lot rows need the statement's key, so they come after its own row. The lot code is written
    // untrimmed, unlike the owner's.
    for (const StatementLot& lot : statement->figures.lots)
        if (AddMailRow(management, kStatementLots,
                       {{"clereleve", key},
                        {"code", lot.lotCode},
                        {"adresse", lot.address.left(30)},
                        {"loyers", lot.rents.cents()},
                        {"charges", lot.provisions.cents()},
                        {"autres", lot.other.cents()},
                        {"honoraires", lot.fees.cents()},
                        {"tva", lot.feesTva.cents()},
                        {"depenses", lot.expenses.cents()},
                        {"divers", lot.items.cents()},
                        {"net", lot.net().cents()}},
                       error) < 0)
            return false;
    // Added in the order of the figures, which ReadStatementFigures gives back by sorting on the
    // key. Labels are cut to 60 characters and come back cut.
    for (const StatementDetail& d : statement->figures.details)
        if (AddMailRow(management, kStatementDetails,
                       {{"clereleve", key},
                        {"code", d.lotCode},
                        {"nature", detailKind(d.kind)},
                        {"mois", d.month.recordText()},
                        {"libelle", d.label.left(60)},
                        {"montant", d.amount.cents()}},
                       error) < 0)
            return false;
    // The key on a payment is what keeps it off the next statement and stops its deletion. It
    // belongs in the same transaction as the statement, or a payment could be counted twice or not
    // at all.
    for (OwnerPayment& p : statement->payments) {
        if (!ChangeMailRow(management, kPayments, p.key,
                           {{"clereleve", key}, {"datemaj", StampText(now)}}, error))
            return false;
        p.statementKey = key;
    }
    if (!transaction.commit(error))
        return false;
    // Set only after the commit, since a key other than -1 and a print date mean that the
    // statement is stored.
    statement->key = key;
    statement->printed = printed;
    return true;
}

// Leaves `address` empty when the owner has no row.
bool ReadOwnerMailAddress(Database& management, const QString& ownerCode, QString* address,
                          DbError* error)
{
    address->clear();
    return management.scan(
        QStringLiteral("SELECT email FROM courriels_proprietaires WHERE proprietaire = ?"),
        {ownerCode.trimmed()},
        [address](const ScanRow& row) {
            *address = row.text(0);
            // One row is enough: returning false ends the scan.
            return false;
        },
        error);
}

// Keeps one row an owner by looking for it first, then changing it or adding one, both steps in
// the same transaction. An empty address is stored as such and the row stays. The address is
// trimmed before it is cut to 254 characters.
bool SaveOwnerMailAddress(Database& management, const QString& ownerCode, const QString& address,
                          const QDateTime& now, DbError* error)
{
    Database::Transaction transaction(management);
    if (!transaction.isActive()) {
        detail::setError(error, transaction.beginError());
        return false;
    }
    // Stays negative when the owner has no row yet, which is what selects adding over changing
    // below.
    qint64 key = -1;
    if (!management.scan(
            QStringLiteral("SELECT cleunik FROM courriels_proprietaires WHERE proprietaire = ?"),
            {ownerCode.trimmed()},
            [&key](const ScanRow& row) {
                key = row.integer(0);
                return false;
            },
            error))
        return false;
    const MailFields fields{{"proprietaire", ownerCode.trimmed()},
                            {"email", address.trimmed().left(254)},
                            {"datemaj", StampText(now)}};
    // AddMailRow returns a key, negative on failure, and ChangeMailRow a bool; both are brought to
    // one result. The commit is tried only when the write succeeded.
    const bool kept = key < 0 ? AddMailRow(management, kOwnerMails, fields, error) >= 0
                              : ChangeMailRow(management, kOwnerMails, key, fields, error);
    return kept && transaction.commit(error);
}

} // namespace pv
