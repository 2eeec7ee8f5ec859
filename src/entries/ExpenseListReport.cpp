/*
 * Builds the data of a printed expense list: a row is turned into display texts while its amounts
 * are added to running sums. ShapeExpenseList does this in one pass and keeps the rows in the
 * order it receives them. ExpenseListReport ties that function to the report name, the table and
 * the sort order, and ExpenseListRequest joins the definition to a data file and to the selection
 * formula that limits lots, year and, if asked, deductibility.
 */
#include "entries/ExpenseListReport.h"

#include "browse/PrintForms.h"
#include "browse/ReportTexts.h"

namespace pv {

namespace {

// Integer totals of one group of expenses, so adding many rows brings no rounding drift; text is
// made only in cells().
struct Sums
{
    qint64 ht = 0, tva = 0;
    int count = 0;

    void add(qint64 h, qint64 t)
    {
        ht += h;
        tva += t;
        ++count;
    }
    QVariantMap cells(const QString& title) const
    {
        return {{QStringLiteral("titre"), title},
                {QStringLiteral("ht"), EurosText(ht)},
                {QStringLiteral("tva"), EurosText(tva)},
                {QStringLiteral("ttc"), EurosText(ht + tva)},
                {QStringLiteral("nombre"), QString::number(count)}};
    }
};

// The comment in two stored halves; a row older than the second half has none.
QString label(const QVariantMap& row)
{
    const QString first = row.value(QStringLiteral("comment")).toString();
    const QVariant second = row.value(QStringLiteral("comment2"));
    // Trimmed after joining, not before: a blank that falls at the cut between the halves stays,
    // so "roof " and "repair" give "roof repair".
    return (second.isNull() ? first : first + second.toString()).trimmed();
}

QString invoice(const QVariantMap& row)
{
    const QString number = RowText(row, "factnum");
    const QString date = RowText(row, "datefact");
    if (number.isEmpty())
        return date;
    // The two-argument arg() fills both places in one pass, so a "%" inside the invoice number is
    // not taken for a place marker.
    return date.isEmpty() ? number : QStringLiteral("%1 du %2").arg(number, date);
}

} // namespace

const ReportDefinition& ExpenseListReport()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const ReportDefinition report{QStringLiteral("DEPENSE1.RPT"), QStringLiteral("depenses"),
                                         QStringLiteral("annee, mois, code, cleunik"),
                                         &ShapeExpenseList};
    return report;
}

QVariantMap ShapeExpenseList(const ReportRows& rows)
{
    QVariantList lines;
    lines.reserve(rows.size());
    Sums deductible, other;
    QStringList years;
    for (const QVariantMap& row : rows) {
        const int year = row.value(QStringLiteral("annee")).toInt();
        // Years are listed once, in order of first appearance: rows of 2023, 2023 and 2024 give
        // "2023, 2024".
        if (!years.contains(QString::number(year)))
            years << QString::number(year);
        const qint64 ht = RowCents(row, "montant");
        const qint64 tva = RowCents(row, "tva");
        // A missing or null value reads as false, so such a row counts among the other expenses.
        const bool isDeductible = row.value(QStringLiteral("deductible")).toBool();
        (isDeductible ? deductible : other).add(ht, tva);
        lines << QVariantMap{
            {QStringLiteral("periode"),
             MonthYearText(year, row.value(QStringLiteral("mois")).toInt())},
            {QStringLiteral("lot"), RowText(row, "code")},
            {QStringLiteral("prestataire"), RowText(row, "pnom")},
            {QStringLiteral("libelle"), label(row)},
            {QStringLiteral("facture"), invoice(row)},
            {QStringLiteral("paiement"), RowText(row, "paiement")},
            {QStringLiteral("deductible"),
             isDeductible ? QStringLiteral("Oui") : QStringLiteral("Non")},
            {QStringLiteral("ht"), EurosText(ht)},
            {QStringLiteral("tva"), EurosText(tva)},
            {QStringLiteral("ttc"), EurosText(ht + tva)},
        };
    }
    // The grand total is the sum of the two groups, so it agrees with the rows printed above it: 3
    // deductible and 2 other expenses give a count of 5.
    Sums all = deductible;
    all.ht += other.ht;
    all.tva += other.tva;
    all.count += other.count;
    return QVariantMap{
        {QStringLiteral("annee"), years.join(QStringLiteral(", "))},
        {QStringLiteral("lignes"), lines},
        {QStringLiteral("totaux"),
         QVariantList{deductible.cells(QString::fromUtf8("Dépenses déductibles")),
                      other.cells(QString::fromUtf8("Dépenses non déductibles")),
                      all.cells(QString::fromUtf8("Dépenses totales"))}},
    };
}

QString ExpenseListFormula(const LotCodeRange& lots, int year, bool deductibleOnly)
{
    QString formula = LotYearFormula(QStringLiteral("depenses"), lots, year);
    if (deductibleOnly)
        formula += QStringLiteral(" And {depenses.DEDUCTIBLE} = True");
    return formula;
}

ReportRequest ExpenseListRequest(const QString& database, const LotCodeRange& lots, int year,
                                 bool deductibleOnly)
{
    ReportRequest request;
    request.report = ExpenseListReport();
    request.dataFile = database;
    request.selectionFormula = ExpenseListFormula(lots, year, deductibleOnly);
    return request;
}

} // namespace pv
