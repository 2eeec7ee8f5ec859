/*
 * Lays out lists of receipts with totals, grouped by month or by lot. Both shaping functions go
 * through shape(), which walks the sorted rows once, closes a group whenever its key changes and
 * keeps a grand total beside the group's. Grouping relies on the sort order given in each
 * ReportDefinition: the fields that make the key must come first there. ReceiptListRequest picks
 * one of the two definitions and adds the data file and the selection formula.
 */
#include "receipts/ReceiptListReports.h"

#include "browse/PrintForms.h"
#include "browse/ReportTexts.h"

#include <array>

namespace pv {

namespace {

// The amounts of a receipt, in the order of the columns.
constexpr std::array<const char*, 6> kAmounts{"loyer",  "droit_bail", "prov_charges",
                                              "divers", "honoraires", "tva"};
// Tied to the order of kAmounts: moving a column across this limit changes what counts as
// received, so fees and TVA must stay after it.
constexpr int kReceived = 4; // the first four make the total received

// Serves at three levels: one line, one group and the whole list. Amounts are whole cents, so the
// totals carry no rounding error.
struct Sums
{
    std::array<qint64, kAmounts.size()> amounts{};
    qint64 received = 0;
    int count = 0;

    void add(const std::array<qint64, kAmounts.size()>& row)
    {
        for (size_t i = 0; i < row.size(); ++i)
            amounts[i] += row[i];
        // A rent of 50000 cents with provisions of 5000 and fees of -4000 adds 55000: the fees are
        // summed in their own column only.
        for (int i = 0; i < kReceived; ++i)
            received += row[i];
        ++count;
    }

    // The sums as the template's cells: "loyer", ..., "recu", and for a total
    // "nombre".
    void into(QVariantMap& map, bool counted = true) const
    {
        for (size_t i = 0; i < kAmounts.size(); ++i)
            map.insert(QLatin1String(kAmounts[i]), EurosText(amounts[i]));
        map.insert(QStringLiteral("recu"), EurosText(received));
        // A single line passes false here, since a count of 1 would say nothing.
        if (counted)
            map.insert(QStringLiteral("nombre"), QString::number(count));
    }
};

enum class Grouping { ByMonth, ByLot };

// The rows come in the order of the report's definition, so that a group
// ends where the next begins.
QVariantMap shape(const ReportRows& rows, Grouping grouping)
{
    QVariantList groups;
    QVariantList lines;
    QString groupKey, groupTitle;
    Sums group, year;
    QStringList years;
    // Moves the lines gathered so far into a finished group, then empties the lines and sums for
    // the next one.
    const auto closeGroup = [&] {
        // Nothing is gathered yet at the first row, nor at the end of an empty selection; no empty
        // group is added then.
        if (lines.isEmpty())
            return;
        QVariantMap g{{QStringLiteral("titre"), groupTitle}, {QStringLiteral("lignes"), lines}};
        QVariantMap totals;
        group.into(totals);
        g.insert(QStringLiteral("total"), totals);
        groups << g;
        lines.clear();
        group = Sums();
    };
    for (const QVariantMap& row : rows) {
        const int y = row.value(QStringLiteral("annee")).toInt();
        const int m = row.value(QStringLiteral("mois")).toInt();
        const QString code = RowText(row, "code");
        // The month key is built from the year as well, so that the same month of two years makes
        // two groups.
        const QString key = grouping == Grouping::ByMonth ? MonthYearText(y, m) : code;
        // Only neighbouring rows are compared: lots in the order A, B, A would give three groups,
        // with A twice.
        if (key != groupKey) {
            // Must come before the key and title change, because closing uses the title of the
            // group that ends.
            closeGroup();
            groupKey = key;
            if (grouping == Grouping::ByMonth) {
                groupTitle = FrenchMonthTitle(y, m);
            } else {
                // The address comes from the first row of the lot; later rows of the group do not
                // alter the title.
                const QString address = RowText(row, "adr1");
                groupTitle = address.isEmpty() ? QStringLiteral("Lot %1").arg(code)
                                               : QStringLiteral("Lot %1 - %2").arg(code, address);
            }
        }
        // Each year is listed once, in order of appearance. Sorted by lot, a first lot with 2025
        // and a second with 2024 give "2025, 2024".
        if (!years.contains(QString::number(y)))
            years << QString::number(y);
        std::array<qint64, kAmounts.size()> cents{};
        for (size_t i = 0; i < kAmounts.size(); ++i)
            cents[i] = RowCents(row, kAmounts[i]);
        group.add(cents);
        // Despite its name, this sum is never reset between years: it covers all the rows.
        year.add(cents);
        // A Sums of one row, used to get the line's received total by the same rule as the totals.
        Sums one;
        one.add(cents);
        // The first column shows what the group title does not: the lot under a month, the month
        // under a lot.
        QVariantMap line{
            {QStringLiteral("repere"), grouping == Grouping::ByMonth ? code : MonthYearText(y, m)},
            {QStringLiteral("locataire"), RowText(row, "occupant")},
        };
        one.into(line, false);
        lines << line;
    }
    // No key change follows the last row, so without this call the last group would be missing.
    closeGroup();
    QVariantMap totals;
    year.into(totals);
    return QVariantMap{
        {QStringLiteral("annee"), years.join(QStringLiteral(", "))},
        {QStringLiteral("groupes"), groups},
        {QStringLiteral("total"), totals},
    };
}

} // namespace

// Year and month lead the sort because they form the group key; the lot then orders the lines
// inside a month.
const ReportDefinition& ReceiptsByMonthReport()
{
    static const ReportDefinition report{QStringLiteral("RECETTE1.RPT"), QStringLiteral("recettes"),
                                         QStringLiteral("annee, mois, code, cleunik"),
                                         &ShapeReceiptsByMonth};
    return report;
}

// The lot leads here, and its receipts follow by period.
const ReportDefinition& ReceiptsByLotReport()
{
    static const ReportDefinition report{QStringLiteral("RECETTE2.RPT"), QStringLiteral("recettes"),
                                         QStringLiteral("code, annee, mois, cleunik"),
                                         &ShapeReceiptsByLot};
    return report;
}

QVariantMap ShapeReceiptsByMonth(const ReportRows& rows)
{
    return shape(rows, Grouping::ByMonth);
}

QVariantMap ShapeReceiptsByLot(const ReportRows& rows)
{
    return shape(rows, Grouping::ByLot);
}

QString ReceiptListFormula(const LotCodeRange& lots, int year)
{
    return LotYearFormula(QStringLiteral("recettes"), lots, year);
}

// `byLot` changes the layout and sort only; the same receipts are selected either way. Destination
// and copies keep the defaults of ReportRequest.
ReportRequest ReceiptListRequest(const QString& database, const LotCodeRange& lots, int year,
                                 bool byLot)
{
    ReportRequest request;
    request.report = byLot ? ReceiptsByLotReport() : ReceiptsByMonthReport();
    request.dataFile = database;
    request.selectionFormula = ReceiptListFormula(lots, year);
    return request;
}

} // namespace pv
