/*
 * Prepares the statement of charges of one lot and year. FillChargeStatement rewrites the work
 * table from the receipts and the charges, ShapeChargeStatement turns its rows into the texts and
 * totals of the report, and ChargeStatementRequest describes the run. The table holds a single
 * statement, so the fill must succeed before the report is run, or the rows printed would be those
 * of an earlier one.
 */
#include "entries/ChargeStatement.h"

#include "browse/PrintForms.h"
#include "browse/ReportTexts.h"
#include "store/Database.h"
#include "store/EntryDatabases.h"
#include "store/EntryKinds.h"
#include "store/ReferenceFiles.h"

namespace pv {

namespace {

// The work table is in the receipts database, so one transaction there covers both the emptying
// and the filling. The charges database is only read.
const QString kReceipts = ReceiptsDatabase();
const QString kCharges = LiveDatabaseOf(EntryKind::Charges);
const QString kTable = QStringLiteral("reddition");

// The entries of the lot and year, selected as the printing formulas select
// them (the lot code as stored, blanks and letter case aside).
std::unique_ptr<Recordset> entriesOf(Database& db, const QString& table, const QString& lotCode,
                                     int year, DbError* error)
{
    const SelectionFilter filter =
        ParseSelectionFormula(LotYearFormula(table, SingleLot(lotCode), year));
    // The table name is put into the text because SQL cannot bind it, while the filter's values go
    // as parameters. Ordering by cleunik last keeps entries of the same month in a steady order.
    return db.openQuery(QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY annee, mois, cleunik")
                            .arg(table, filter.where),
                        filter.params, error);
}

// Copies fields that bear the same name on both sides and stops at the first failure. The row
// being added is then incomplete, so the caller must give up the whole fill.
bool copyFields(const Recordset& from, Recordset& to, const QStringList& fields, DbError* error)
{
    for (const QString& f : fields)
        if (!to.setValue(f, from.value(f), error))
            return false;
    return true;
}

// The promise that the previous statement is unchanged holds because the work table is written
// only inside the transaction.
QString failure(const QString& file, const DbError& e)
{
    return QStringLiteral("Le relevé de charges n'a pas pu être préparé : %1 (%2). Le relevé "
                          "précédent est resté tel quel.")
        .arg(file,
             e.number == DbErr::FileNotFound ? QStringLiteral("fichier absent") : DbErrorReason(e));
}

// "VACANT" names the lot's empty months, not a tenant.
bool isVacancy(const QString& occupant)
{
    // The whole text must match, in either case: "Vacant" counts as empty, "VACANT 2" would be
    // taken for a tenant.
    return occupant.compare(QLatin1String("VACANT"), Qt::CaseInsensitive) == 0;
}

} // namespace

const ReportDefinition& ChargeStatementReport()
{
    static const ReportDefinition report{QStringLiteral("CHARGE2.RPT"), kTable,
                                         QStringLiteral("annee, mois, cleunik"),
                                         &ShapeChargeStatement};
    return report;
}

QVariantMap ShapeChargeStatement(const ReportRows& rows)
{
    QVariantList lines;
    // Sums are kept as whole cents, so adding many lines brings in no rounding error.
    qint64 provisions = 0, charges = 0, vacancy = 0;
    QStringList lots, years, tenants;
    QVariantList address;
    for (const QVariantMap& row : rows) {
        const qint64 provision = RowCents(row, "prov_charges");
        const qint64 charge = RowCents(row, "montant");
        const QString lot = RowText(row, "code");
        const int year = row.value(QStringLiteral("annee")).toInt();
        if (!lots.contains(lot)) {
            lots << lot;
            address =
                NonBlankLines({RowText(row, "adr1"), RowText(row, "adr2"), RowText(row, "ville")});
        }
        if (!years.contains(QString::number(year)))
            years << QString::number(year);
        const QString tenant = RowText(row, "occupant");
        if (isVacancy(tenant))
            vacancy += charge;
        else if (!tenant.isEmpty() && !tenants.contains(tenant))
            tenants << tenant;
        // The lot, year and tenant of this row were noted above, so a row without amounts still
        // adds its names to the heading although its line is dropped.
        if (provision == 0 && charge == 0)
            continue;
        provisions += provision;
        charges += charge;
        // A zero amount becomes an empty text, so a provision line shows nothing under charges and
        // a charge line nothing under provisions.
        lines << QVariantMap{
            {QStringLiteral("periode"),
             MonthYearText(year, row.value(QStringLiteral("mois")).toInt())},
            {QStringLiteral("libelle"), RowText(row, "libelle")},
            {QStringLiteral("commentaire"), RowText(row, "comment")},
            {QStringLiteral("provision"), provision == 0 ? QString() : EurosText(provision)},
            {QStringLiteral("charge"), charge == 0 ? QString() : EurosText(charge)},
        };
    }
    // Charges of empty months are also in `charges`, so they are taken off here. With 500.00 of
    // charges, 80.00 of them for empty months, and 450.00 of provisions, the balance is 50000 -
    // 8000 - 45000 = -3000 cents: 30.00 is owed to the tenant, and `solde` shows it without the
    // sign.
    const qint64 balance = charges - vacancy - provisions;
    return QVariantMap{
        {QStringLiteral("lot"), lots.join(QStringLiteral(", "))},
        {QStringLiteral("annee"), years.join(QStringLiteral(", "))},
        {QStringLiteral("adresse"), address},
        {QStringLiteral("locataires"), tenants.join(QStringLiteral(", "))},
        {QStringLiteral("avec_locataire"), !tenants.isEmpty()},
        {QStringLiteral("lignes"), lines},
        {QStringLiteral("total_provisions"), EurosText(provisions)},
        {QStringLiteral("total_charges"), EurosText(charges)},
        {QStringLiteral("avec_vacance"), vacancy != 0},
        {QStringLiteral("charges_vacance"), EurosText(vacancy)},
        {QStringLiteral("du_par_locataire"), balance > 0},
        {QStringLiteral("du_au_locataire"), balance < 0},
        {QStringLiteral("equilibre"), balance == 0},
        {QStringLiteral("solde"), EurosText(balance < 0 ? -balance : balance)},
    };
}

ChargeStatementFill FillChargeStatement(const QString& lotCode, int year)
{
    ChargeStatementFill out;
    DbError e;
    const auto db = Database::open(kReceipts, &e);
    if (!db) {
        out.error = failure(kReceipts, e);
        return out;
    }
    // Both databases are opened before the transaction begins, so a missing charges file is
    // reported before the work table is touched.
    const auto chargesDb = Database::open(kCharges, &e);
    if (!chargesDb) {
        out.error = failure(kCharges, e);
        return out;
    }
    // Declared after `db`, so it is destroyed before the database closes. The failure paths make
    // no rollback call: they return and let this object end without a commit.
    Database::Transaction transaction(*db);
    if (!transaction.isActive()) {
        out.error = failure(kReceipts, transaction.beginError());
        return out;
    }
    // Reports the error last put in `e`, which is why the calls below all pass &e. The counts go
    // back to zero because the rows they counted are not kept.
    const auto fail = [&](const QString& file) {
        out.error = failure(file, e);
        out.receipts = out.charges = 0;
        return out;
    };
    auto statement = db->openTable(kTable, &e);
    if (!statement)
        return fail(kReceipts);
    for (statement->moveFirst(); !statement->eof(); statement->moveNext())
        if (!statement->deleteCurrent(&e))
            return fail(kReceipts);
    // Reaching the end does not prove that every row was read. Without this check, rows of the
    // previous statement could stay among the new ones.
    if (statement->readFailed(&e))
        return fail(kReceipts);

    // These fields exist under the same names in both source tables and in the work table.
    const QStringList lotFields{QStringLiteral("code"),    QStringLiteral("mois"),
                                QStringLiteral("annee"),   QStringLiteral("adr1"),
                                QStringLiteral("adr2"),    QStringLiteral("ville"),
                                QStringLiteral("occupant")};
    auto receipts = entriesOf(*db, QStringLiteral("recettes"), lotCode, year, &e);
    if (!receipts)
        return fail(kReceipts);
    for (; !receipts->eof(); receipts->moveNext()) {
        // A receipt row carries its provision and a zero `montant`; the charge rows below do the
        // reverse. Each amount is thus in one column only and is summed once by
        // ShapeChargeStatement.
        if (!statement->addNew(&e) || !copyFields(*receipts, *statement, lotFields, &e) ||
            !copyFields(*receipts, *statement, {QStringLiteral("prov_charges")}, &e) ||
            !statement->setValue(QStringLiteral("montant"), 0, &e) ||
            !statement->setValue(QStringLiteral("libelle"), QStringLiteral("Provisions de charges"),
                                 &e) ||
            !statement->setValue(QStringLiteral("comment"), QStringLiteral(" "), &e) ||
            !statement->update(&e))
            return fail(kReceipts);
        ++out.receipts;
    }
    // A read that broke off must fail the fill, or the statement would silently lack provisions.
    if (receipts->readFailed(&e))
        return fail(kReceipts);
    receipts.reset();

    auto charges = entriesOf(*chargesDb, QStringLiteral("charges"), lotCode, year, &e);
    if (!charges)
        return fail(kCharges);
    for (; !charges->eof(); charges->moveNext()) {
        // A failure here names the receipts file, since the row is written there; a failed read of
        // the charges names the charges file.
        if (!statement->addNew(&e) || !copyFields(*charges, *statement, lotFields, &e) ||
            !copyFields(
                *charges, *statement,
                {QStringLiteral("montant"), QStringLiteral("libelle"), QStringLiteral("comment")},
                &e) ||
            !statement->setValue(QStringLiteral("prov_charges"), 0, &e) || !statement->update(&e))
            return fail(kReceipts);
        ++out.charges;
    }
    if (charges->readFailed(&e))
        return fail(kCharges);
    // The work table is closed before the commit, so no recordset is still open on it when the
    // rows become final.
    statement.reset();
    if (!transaction.commit(&e))
        return fail(kReceipts);
    out.ok = true;
    return out;
}

ReportRequest ChargeStatementRequest(const QString& lotLine, int year)
{
    ReportRequest request;
    request.report = ChargeStatementReport();
    request.dataFile = kReceipts;
    const LotRecord lot = LotRecord::fromLine(lotLine);
    // The keys are those ShapeChargeStatement gives for the heading, but the values come from the
    // lot and year chosen, so they are there even when the work table has no row.
    request.chosen = {
        {QStringLiteral("lot"), lot.code.trimmed()},
        {QStringLiteral("annee"), QString::number(year)},
        {QStringLiteral("adresse"),
         NonBlankLines({lot.address.trimmed(), lot.complement.trimmed(), lot.town.trimmed()})},
    };
    return request;
}

} // namespace pv
