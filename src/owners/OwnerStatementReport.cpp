/*
 * Turns an owner's statement into the nested map of texts a printed report is filled from, and
 * into a table for a spreadsheet. For print, OwnerStatementRows packs the statement, its addressee
 * and the print date into one row, and the report definition names ShapeOwnerStatements, which
 * unpacks such rows and formats them. The export reads the statement directly and keeps amounts as
 * cents. Both take their closing lines from balanceLines, so labels, order and signs agree between
 * the two. The figures come from the statement's own methods; only signs are turned here.
 */
#include "owners/OwnerStatementReport.h"

#include "browse/ReportTexts.h"

namespace pv {

namespace {

// Keys of the row that OwnerStatementRows fills and ShapeOwnerStatements reads. A key that
// differed between the two would give a default value without an error.
const QString kStatement = QStringLiteral("releve");
const QString kOwner = QStringLiteral("proprietaire");
const QString kPrinted = QStringLiteral("imprime");

QString euros(Money m)
{
    return EurosText(m.cents());
}

QString periodText(const OwnerStatement& s)
{
    // A single month is named once; 03/2025 to 05/2025 gives both month titles joined by "à".
    if (s.from == s.to)
        return FrenchMonthTitle(s.from.year(), s.from.month());
    return QStringLiteral("%1 à %2").arg(FrenchMonthTitle(s.from.year(), s.from.month()),
                                         FrenchMonthTitle(s.to.year(), s.to.month()));
}

QString detailKindText(StatementDetail::Kind kind)
{
    return kind == StatementDetail::Kind::Expense ? QString::fromUtf8("Dépense")
                                                  : QString::fromUtf8("Divers");
}

// The lines under the lots, label and amount, as both outputs show them.
QList<std::pair<QString, Money>> balanceLines(const OwnerStatement& s)
{
    // The lines follow the sum that makes the balance: 100,00 from before, a net of 500,00 and a
    // payment of 450,00 show as 100,00, 500,00, -450,00 and then 150,00.
    QList<std::pair<QString, Money>> lines{
        {QString::fromUtf8("Solde du relevé précédent"), s.previousBalance}};
    // A zero regularisation gets no line; leaving it out does not alter the sum.
    if (!s.regularisation.isZero())
        lines << std::pair{QString::fromUtf8("Régularisation du relevé précédent"),
                           s.regularisation};
    lines << std::pair{QString::fromUtf8("Net de la période"), s.net()};
    // Payments are negated so that the lines add up to the balance. Date and reference go in with
    // one call of arg, so a "%1" typed in a reference is not taken for a placeholder.
    for (const OwnerPayment& p : s.payments)
        lines << std::pair{
            QString::fromUtf8("Versé le %1%2")
                .arg(p.date.toString(QStringLiteral("dd/MM/yyyy")),
                     p.reference.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(p.reference)),
            -p.amount};
    // The label follows the sign but the amount keeps it: -20,00 is shown as -20,00 due by the
    // owner. A zero balance takes the "au propriétaire" label.
    lines << std::pair{s.balance().cents() < 0 ? QString::fromUtf8("Solde dû par le propriétaire")
                                               : QString::fromUtf8("Solde dû au propriétaire"),
                       s.balance()};
    return lines;
}

// Serves the total as well as the lots, so both have the same keys. Fees, TVA and expenses are
// given as positive when they are taken off; only the net has them subtracted.
QVariantMap lotData(const StatementLot& lot)
{
    return {{QStringLiteral("lot"), lot.lotCode.trimmed()},
            {QStringLiteral("adresse"), lot.address},
            {QStringLiteral("loyers"), euros(lot.rents)},
            {QStringLiteral("charges"), euros(lot.provisions)},
            {QStringLiteral("autres"), euros(lot.other)},
            {QStringLiteral("honoraires"), euros(lot.fees)},
            {QStringLiteral("tva"), euros(lot.feesTva)},
            {QStringLiteral("depenses"), euros(lot.expenses)},
            {QStringLiteral("divers"), euros(lot.items)},
            {QStringLiteral("net"), euros(lot.net())}};
}

} // namespace

ReportRows OwnerStatementRows(const OwnerStatement& statement, const StatementAddressee& owner,
                              const QDate& printed)
{
    // The two structs can travel in a QVariant because the header declares them as metatypes;
    // QVariant holds a date by itself.
    return {QVariantMap{{kStatement, QVariant::fromValue(statement)},
                        {kOwner, QVariant::fromValue(owner)},
                        {kPrinted, printed}}};
}

const ReportDefinition& OwnerStatementReport()
{
    // Built at the first call and kept until the program ends, so the reference returned stays
    // valid.
    static const ReportDefinition report{QStringLiteral("RELEVEPR.RPT"),
                                         QStringLiteral("releves_gestion"), QString(),
                                         &ShapeOwnerStatements, nullptr};
    return report;
}

QVariantMap ShapeOwnerStatements(const ReportRows& rows)
{
    QVariantList statements;
    for (const QVariantMap& row : rows) {
        // value() gives a default-made statement when the row holds another type, so the key and
        // the type must both match what OwnerStatementRows stored.
        const OwnerStatement s = row.value(kStatement).value<OwnerStatement>();
        const StatementAddressee owner = row.value(kOwner).value<StatementAddressee>();
        QVariantList lots;
        for (const StatementLot& lot : s.figures.lots)
            lots << lotData(lot);
        QVariantList details;
        for (const StatementDetail& d : s.figures.details)
            details << QVariantMap{{QStringLiteral("lot"), d.lotCode.trimmed()},
                                   {QStringLiteral("nature"), detailKindText(d.kind)},
                                   {QStringLiteral("mois"), d.month.text()},
                                   {QStringLiteral("libelle"), d.label},
                                   {QStringLiteral("montant"), euros(d.amount)}};
        QVariantList balance;
        for (const auto& [label, amount] : balanceLines(s))
            balance << QVariantMap{{QStringLiteral("libelle"), label},
                                   {QStringLiteral("montant"), euros(amount)}};
        // The total's line is headed "Total": no lot, no address.
        QVariantMap total = lotData(s.figures.total());
        total.remove(QStringLiteral("lot"));
        total.remove(QStringLiteral("adresse"));
        statements << QVariantMap{
            {QStringLiteral("proprietaire"), owner.name},
            {QStringLiteral("proprietaire_adresse"), NonBlankLines(owner.address)},
            {QStringLiteral("periode"), periodText(s)},
            {QStringLiteral("date_releve"), FrenchDateText(row.value(kPrinted).toDate())},
            {QStringLiteral("lots"), lots},
            {QStringLiteral("details"), details},
            {QStringLiteral("a_details"), !details.isEmpty()},
            {QStringLiteral("total"), total},
            {QStringLiteral("soldes"), balance},
        };
    }
    return {{QStringLiteral("releves"), statements}};
}

QString StatementTitle(const OwnerStatement& statement)
{
    const QString months =
        statement.from == statement.to
            ? statement.from.text()
            : QStringLiteral("%1 à %2").arg(statement.from.text(), statement.to.text());
    return QString::fromUtf8("Relevé de gestion %1 %2").arg(statement.ownerName.trimmed(), months);
}

ExportTable OwnerStatementExportTable(const OwnerStatement& statement)
{
    ExportTable table;
    table.title = QString::fromUtf8("Relevé de gestion");
    const auto amount = [](const QString& h) { return ExportColumn{h, ColumnKind::Amount}; };
    // This order is relied on by position further down: cells 2 to 9 of a lot, cells 7 and 8 of a
    // detail, and the totals. A column added or moved here must be moved there too.
    table.columns = {{QStringLiteral("Lot")},
                     {QString::fromUtf8("Libellé")},
                     amount(QStringLiteral("Loyers")),
                     amount(QStringLiteral("Provisions sur charges")),
                     amount(QStringLiteral("Autres sommes")),
                     amount(QStringLiteral("Honoraires")),
                     amount(QStringLiteral("TVA sur honoraires")),
                     amount(QString::fromUtf8("Dépenses")),
                     amount(QStringLiteral("Divers")),
                     amount(QStringLiteral("Net"))};
    // Copies for the row function, which captures them by value: it can then be called after this
    // function has returned, whatever became of the statement.
    const QList<StatementLot> lots = statement.figures.lots;
    const QList<StatementDetail> details = statement.figures.details;
    table.rowCount = lots.size() + details.size();
    // Lots come first, then details: with 2 lots and 3 details, row 1 is the last lot and row 2 is
    // details[0].
    table.row = [lots, details](qint64 row, ExportCell* cells) {
        if (row < lots.size()) {
            const StatementLot& l = lots[row];
            cells[0] = ExportCell::textCell(l.lotCode.trimmed());
            cells[1] = ExportCell::textCell(l.address);
            const Money values[] = {l.rents,   l.provisions, l.other, l.fees,
                                    l.feesTva, l.expenses,   l.items, l.net()};
            for (int i = 0; i < 8; ++i)
                cells[2 + i] = ExportCell::cents(values[i].cents());
            return;
        }
        const StatementDetail& d = details[row - lots.size()];
        cells[0] = ExportCell::textCell(d.lotCode.trimmed());
        cells[1] = ExportCell::textCell(
            QStringLiteral("%1 %2 : %3").arg(detailKindText(d.kind), d.month.text(), d.label));
        // An expense goes under "Dépenses" and an item under "Divers"; the other amount cells are
        // not written. These amounts are already within the lots' rows, so adding up a whole
        // column would count them twice.
        cells[d.kind == StatementDetail::Kind::Expense ? 7 : 8] =
            ExportCell::cents(d.amount.cents());
    };
    // Taken from the figures rather than by adding the rows, since the detail rows repeat amounts
    // of the lots.
    const StatementLot t = statement.figures.total();
    QList<ExportCell> total{ExportCell::textCell(QStringLiteral("Total")), ExportCell{}};
    for (Money m :
         {t.rents, t.provisions, t.other, t.fees, t.feesTva, t.expenses, t.items, t.net()})
        total << ExportCell::cents(m.cents());
    table.totals << total;
    for (const auto& [label, amount] : balanceLines(statement)) {
        // One blank, the label and seven more blanks make nine cells, which puts the amount in the
        // tenth column, under "Net".
        QList<ExportCell> line{ExportCell{}, ExportCell::textCell(label)};
        for (int i = 0; i < 7; ++i)
            line << ExportCell{};
        line << ExportCell::cents(amount.cents());
        table.totals << line;
    }
    return table;
}

} // namespace pv
