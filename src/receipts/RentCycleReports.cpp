/*
 * Shapes journal rows into the nested maps that two printed reports are filled from, and builds
 * the request that prints one tenant's statement. Each report definition ties a sort order to its
 * shaping function, and the shaping relies on that order: rows are cut into groups by comparing
 * neighbours, not by looking a tenant up. Both shapers first split the rows by tenant, take the
 * addresses from the group's first row, then add up amounts in whole cents and turn them into text
 * at the end.
 */
#include "receipts/RentCycleReports.h"

#include "base/Clock.h"
#include "browse/ReportTexts.h"
#include "browse/SelectionFormula.h"
#include "receipts/QuittanceReport.h"

namespace pv {

namespace {

// The rows of one tenant: consecutive rows of the same lot and name, as the
// reports' order brings them.
QList<ReportRows> byTenant(const ReportRows& rows)
{
    // Only the group being filled is compared with the next row, so rows must arrive sorted by
    // code and nomlocat. Rows for lots A, A, B give two groups; in the order A, B, A they would
    // give three, and the tenant of A would get two documents.
    QList<ReportRows> tenants;
    QString lot, name;
    for (const QVariantMap& row : rows) {
        const QString rowLot = RowText(row, "code"), rowName = RowText(row, "nomlocat");
        // The isEmpty test matters for a first row whose lot and name are both blank: it equals
        // the initial empty strings, and without the test last() would be called on an empty list.
        if (tenants.isEmpty() || rowLot != lot || rowName != name) {
            tenants.append(ReportRows());
            lot = rowLot;
            name = rowName;
        }
        tenants.last().append(row);
    }
    return tenants;
}

// Landlord, tenant and lot, from the first line of the tenant.
QVariantMap parties(const QVariantMap& first)
{
    // Only the first row of the group is read, so if the copied addresses differ between a
    // tenant's journal lines, those of the earliest line in the report order are printed.
    return {
        {QStringLiteral("lot"), RowText(first, "code")},
        {QStringLiteral("bailleur"), RowText(first, "prop_nom")},
        {QStringLiteral("bailleur_adresse"),
         NonBlankLines({RowText(first, "prop_adr1"), RowText(first, "prop_adr2"),
                        RowText(first, "prop_ville")})},
        {QStringLiteral("locataire"), RowText(first, "nomlocat")},
        {QStringLiteral("lot_adresse"),
         NonBlankLines({RowText(first, "adr1"), RowText(first, "adr2"), RowText(first, "ville")})},
    };
}

// Maps the type2 letter of a journal line to the wording of the letter. The comparison is exact
// and case-sensitive, and any letter other than L, B or C, an empty one included, falls through to
// "Divers".
QString dueName(const QString& letter)
{
    if (letter == u"L")
        return QStringLiteral("Loyer");
    if (letter == u"B")
        return QStringLiteral("Droit de bail");
    if (letter == u"C")
        return QStringLiteral("Provisions pour charges");
    return QStringLiteral("Divers");
}

} // namespace

const ReportDefinition& ForecastLetterReport()
{
    // Built once, on the first call, so the returned reference stays valid for the whole run. The
    // order must keep code and nomlocat first for byTenant, then annee and mois for the split by
    // month; cleunik settles the order of lines within a month.
    static const ReportDefinition report{QStringLiteral("APPEL.RPT"), QStringLiteral("journal"),
                                         QStringLiteral("code, nomlocat, annee, mois, cleunik"),
                                         &ShapeForecastLetters};
    return report;
}

QVariantMap ShapeForecastLetters(const ReportRows& rows)
{
    // Read once before the loop so that all letters of one run carry the same date, even if
    // midnight passes meanwhile.
    const QString issued = FrenchDateText(Clock::today());
    QVariantList letters;
    for (const ReportRows& tenant : byTenant(rows)) {
        // A tenant's lines of several months (a selection wider than one
        // month) each get their own letter.
        QList<ReportRows> months;
        for (const QVariantMap& row : tenant) {
            // Year and month become one number, so May 1997 gives 1997 * 100 + 5 = 199705 and
            // differs from May 1998, 199805.
            const auto period = [](const QVariantMap& r) {
                return r.value(QStringLiteral("annee")).toInt() * 100 +
                       r.value(QStringLiteral("mois")).toInt();
            };
            // A group receives its first row immediately after it is created, so last().first()
            // always has a row to read.
            if (months.isEmpty() || period(months.last().first()) != period(row))
                months.append(ReportRows());
            months.last().append(row);
        }
        for (const ReportRows& month : months) {
            QVariantMap letter = parties(month.first());
            const int year = month.first().value(QStringLiteral("annee")).toInt();
            const int m = month.first().value(QStringLiteral("mois")).toInt();
            qint64 total = 0;
            QVariantList dues;
            for (const QVariantMap& row : month) {
                // Amounts are summed as integer cents and formatted only afterwards, so the
                // printed total equals the sum of the printed lines without floating-point drift.
                const qint64 cents = RowCents(row, "appel");
                total += cents;
                dues << QVariantMap{{QStringLiteral("nature"), dueName(RowText(row, "type2"))},
                                    {QStringLiteral("libelle"), RowText(row, "libelle")},
                                    {QStringLiteral("montant"), EurosText(cents)}};
            }
            letter.insert(QStringLiteral("mois"), FrenchMonthText(year, m));
            letter.insert(QStringLiteral("periode"), FrenchPeriodText(year, m));
            letter.insert(QStringLiteral("sommes"), dues);
            letter.insert(QStringLiteral("total"), EurosText(total));
            letter.insert(QStringLiteral("date_emission"), issued);
            letters << letter;
        }
    }
    return {{QStringLiteral("lettres"), letters}};
}

const ReportDefinition& AccountStatementReport()
{
    // Within a month, type1 and type2 come before cleunik, so lines of the same kind stand
    // together. As above, code and nomlocat must stay first for byTenant.
    static const ReportDefinition report{
        QStringLiteral("COMPTE.RPT"), QStringLiteral("journal"),
        QStringLiteral("code, nomlocat, annee, mois, type1, type2, cleunik"),
        &ShapeAccountStatements};
    return report;
}

// Unlike the letters, a statement is not split by month: all selected lines of a tenant form one
// list with one balance.
QVariantMap ShapeAccountStatements(const ReportRows& rows)
{
    const QString issued = FrenchDateText(Clock::today());
    QVariantList statements;
    for (const ReportRows& tenant : byTenant(rows)) {
        QVariantMap statement = parties(tenant.first());
        qint64 due = 0, received = 0;
        QVariantList lines;
        for (const QVariantMap& row : tenant) {
            const qint64 d = RowCents(row, "appel"), r = RowCents(row, "encaissement");
            due += d;
            received += r;
            const int year = row.value(QStringLiteral("annee")).toInt();
            const int month = row.value(QStringLiteral("mois")).toInt();
            // The month is padded to two digits, so month 5 of 1997 prints as "05/1997". Only the
            // first ten characters of the date text are kept. A zero amount is left blank rather
            // than printed as zero, so a line normally shows just the column it belongs to.
            lines << QVariantMap{
                {QStringLiteral("periode"),
                 QStringLiteral("%1/%2").arg(month, 2, 10, QLatin1Char('0')).arg(year)},
                {QStringLiteral("date"), RowText(row, "date").left(10)},
                {QStringLiteral("libelle"), RowText(row, "libelle")},
                {QStringLiteral("prevu"), d != 0 ? EurosText(d) : QString()},
                {QStringLiteral("recu"), r != 0 ? EurosText(r) : QString()},
            };
        }
        statement.insert(QStringLiteral("lignes"), lines);
        statement.insert(QStringLiteral("total_prevu"), EurosText(due));
        statement.insert(QStringLiteral("total_recu"), EurosText(received));
        // Negative when the tenant owes money: with 500.00 due and 450.00 received, 45000 - 50000
        // gives -5000 cents and "debiteur" is true. An exact balance gives zero and false.
        statement.insert(QStringLiteral("solde"), EurosText(received - due));
        statement.insert(QStringLiteral("debiteur"), received < due);
        statement.insert(QStringLiteral("date_emission"), issued);
        statements << statement;
    }
    // With no rows the list is empty and "vide" is true; the issue date is repeated at the top
    // level so it is available even when there is no statement to carry it.
    return {{QStringLiteral("releves"), statements},
            {QStringLiteral("vide"), statements.isEmpty()},
            {QStringLiteral("date_emission"), issued}};
}

ReportRequest AccountStatementRequest(const QString& lotCode, const QString& tenant30)
{
    // The lot code goes through StoredLotCode because it is compared with the code as the journal
    // holds it, and both texts pass through FormulaText before they enter the formula. The name
    // must be the full stored one, since the test is an equality.
    return ReceiptsPrinterRequest(AccountStatementReport(),
                                  QStringLiteral("{journal.CODE} = ") +
                                      FormulaText(StoredLotCode(lotCode)) +
                                      QStringLiteral(" and {journal.POINTAGE} = 0 and "
                                                     "{journal.NOMLOCAT} = ") +
                                      FormulaText(tenant30),
                                  1);
}

} // namespace pv
