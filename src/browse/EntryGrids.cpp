/*
 * Builds the layout of an entry grid for a given kind, and reads a loaded GridModel back through
 * that layout to name an entry, give its totals or export it. The parts of a layout are tied by
 * column number: the sums, hiddenColumns and describedBy point into `columns`, so inserting or
 * moving a column means renumbering them. Totals come in two stages: `sums` accumulates row by row
 * while the model loads, then `totals` turns those sums into one value per label. The functions
 * that take both a layout and a model need a model built from that layout's columns and sums.
 */
#include "browse/EntryGrids.h"

#include "base/Routines.h"

#include <algorithm>

namespace pv {

namespace {

constexpr Qt::Alignment kRight = Qt::AlignRight;

// Columns 0 to 3 of every grid: row number, lot code, year, month.
QList<GridColumn> periodColumns()
{
    // The order is relied on elsewhere: EntryDescription reads columns 1 to 3 by number, and the
    // builders count their own columns from 4.
    return {GridColumn::rowNumber(),
            GridColumn::field(QStringLiteral("code"), QStringLiteral("Code"), 0, kRight),
            GridColumn::field(QStringLiteral("annee"), QStringLiteral("Année"), 675, kRight)
                .as(ColumnKind::Whole),
            GridColumn::field(QStringLiteral("mois"), QStringLiteral("Mois"), 675, kRight)
                .as(ColumnKind::Whole)};
}

GridColumn text(const char* field, const char* heading, int widthTwips)
{
    // Headings are decoded as UTF-8 because they hold accents ("Libellé"), which Latin-1 would
    // turn into two characters each; field names are plain ASCII.
    return GridColumn::field(QLatin1String(field), QString::fromUtf8(heading), widthTwips);
}

GridColumn amount(const char* field, const char* heading)
{
    return GridColumn::amount(QLatin1String(field), QString::fromUtf8(heading), 1000);
}

// The entry key, held in a column of its own that the grid hides.
GridColumn hidden(const char* field)
{
    // The width and empty heading do not hide anything by themselves: the column's number must
    // also be listed in hiddenColumns. These columns come last, so the numbers of the visible ones
    // do not depend on them.
    return GridColumn::field(QLatin1String(field), QString(), 1);
}

// The labels of the totals, filling the panel column by column over `rows` rows.
QList<GridTotalLabel> totalLabels(std::initializer_list<const char*> names, int rows = 1)
{
    // With two rows and six names, the fourth (i = 3) lands in row 3 % 2 = 1, column 3 / 2 = 1.
    // With one row, each name simply takes the next column. The order of the names must match the
    // order of the values `totals` returns, since the export pairs them by index.
    QList<GridTotalLabel> labels;
    int i = 0;
    for (const char* name : names) {
        labels << GridTotalLabel{QLatin1String(name), i % rows, i / rows};
        ++i;
    }
    return labels;
}

QString textOf(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

EntryGridLayout receipts()
{
    EntryGridLayout g;
    g.kind = EntryKind::Receipts;
    g.sheetTitle = QString::fromUtf8("Recettes");
    g.formName = QStringLiteral("snaprecette");
    g.caption = QStringLiteral("Affichage des écritures de recettes");
    g.columns = periodColumns();
    // Appended after the period columns, these take numbers 4 (loyer) to 15 (cleunik).
    g.columns << amount("loyer", "Loyers") << amount("droit_bail", "Droit Bail")
              << amount("prov_charges", "Prov.Charg.") << amount("divers", "Divers")
              << amount("honoraires", "Honoraires") << amount("tva", "TVA")
              << text("comment", "Commentaires", 3000) << text("adr1", "Adresse", 3000)
              << text("adr2", "Etage", 3000) << text("ville", "Ville", 3000)
              << text("occupant", "Occupant", 3000) << hidden("cleunik");
    g.hiddenColumns = {15};
    // Columns 4 to 9: rent, lease duty, provisions, misc, fees, TVA.
    g.sums = {6, [](const GridRow& row, double* sums) {
                  // Adds to `sums` rather than assigning, as the model calls this once per row on
                  // the same array.
                  for (int i = 0; i < 6; ++i)
                      sums[i] += row.number(4 + i);
              }};
    // Fees and their TVA are merged into one total, so six sums still give six values: with fees
    // of 100 and TVA of 20, the fifth is 120, and the last adds it to the first four.
    g.totals = [](const QList<double>& s) {
        const double fees = s[4] + s[5];
        return QList<double>{s[0], s[1], s[2], s[3], fees, s[0] + s[1] + s[2] + s[3] + fees};
    };
    g.totalColumnHeadings = {QStringLiteral("Loyers"),       QStringLiteral("Droit de Bail"),
                             QStringLiteral("Prov.Charges"), QStringLiteral("Divers"),
                             QStringLiteral("Hono. TTC"),    QStringLiteral("Total")};
    g.totalLabels = totalLabels({"Total1", "total2", "total3", "total4", "total5", "total6"});
    g.describedBy = {14, 4}; // occupant, rent
    g.exitButton = QStringLiteral("Command3D2");
    return g;
}

EntryGridLayout expenses()
{
    EntryGridLayout g;
    g.kind = EntryKind::Expenses;
    g.sheetTitle = QString::fromUtf8("Dépenses");
    g.formName = QStringLiteral("snapdepense");
    g.caption = QStringLiteral("Affichage des écritures de dépenses de travaux et d'entretien");
    g.columns = periodColumns();
    // These take numbers 4 (the label) to 20 (comment2). The label joins two fields with no
    // separator, a null one counting as empty text. The hidden comment2 shares the value the label
    // already reads, as the model selects a field once.
    g.columns << GridColumn::computed(
                     QStringLiteral("Libellé"), 3000, Qt::AlignLeft,
                     {QStringLiteral("comment"), QStringLiteral("comment2")},
                     [](const GridValues& v) { return textOf(v[0]) + textOf(v[1]); })
              << text("paiement", "Mode règlement", 3000) << text("reference", "Référence", 2000)
              << text("factnum", "N° facture", 2500) << amount("montant", "Montant")
              << amount("tva", "TVA") << text("datefact", "Date facture", 1200).as(ColumnKind::Date)
              << GridColumn::choice(QStringLiteral("deductible"), QStringLiteral("Déductible"),
                                    1200, QStringLiteral("Oui"), QStringLiteral("Non"))
              << text("pnom", "Nom prestataire", 3000) << text("padr1", "Adresse prestataire", 3000)
              << text("padr2", "", 3000) << text("pville", "Ville prestataire", 3000)
              << text("adr1", "Adresse travaux", 3000) << text("adr2", "Etage", 3000)
              << text("ville", "Ville", 3000) << hidden("cleunik") << hidden("comment2");
    g.hiddenColumns = {19, 20};
    // Amount and TVA (columns 8 and 9) of deductible rows, then of the others.
    g.sums = {4, [](const GridRow& row, double* sums) {
                  // The test is on the cell's text, so "Oui" must stay the same word as in the
                  // choice column above. A null `deductible` shows as "Non" and is therefore
                  // counted with the second group.
                  double* group = row.text(11) == QLatin1String("Oui") ? sums : sums + 2;
                  group[0] += row.number(8);
                  group[1] += row.number(9);
              }};
    // The values alternate amount without and with TVA, because the labels fill two rows column by
    // column. With sums {100, 20, 50, 10} they are 100, 120, 50, 60, 150, 180.
    g.totals = [](const QList<double>& s) {
        const double deductible = s[0] + s[1];
        const double other = s[2] + s[3];
        return QList<double>{s[0], deductible, s[2], other, s[0] + s[2], deductible + other};
    };
    g.totalColumnHeadings = {QStringLiteral("Dépenses déductibles"),
                             QStringLiteral("Dépenses non déductibles"),
                             QStringLiteral("Dépenses totales")};
    g.totalRowHeadings = {QStringLiteral("Montant HT :"), QStringLiteral("Montant TTC :")};
    g.totalLabels = totalLabels({"total1", "total2", "total3", "total4", "total5", "total6"}, 2);
    g.describedBy = {4, 12, 8}; // label, provider, amount
    g.statusPanel = QStringLiteral("panel3d1");
    return g;
}

// Charges and miscellaneous items share their columns but the fourth's
// width, the fifth's heading and the tenth.
QList<GridColumn> labelColumns(int labelWidth, const char* amountHeading, GridColumn tenth)
{
    // `tenth` becomes column 10 and the key column 11, which is why both callers hide 11 and sum
    // column 5.
    QList<GridColumn> c = periodColumns();
    c << text("libelle", "Libellé", labelWidth) << amount("montant", amountHeading)
      << text("comment", "Commentaires", 3000) << text("adr1", "Adresse", 3000)
      << text("adr2", "Etage", 3000) << text("ville", "Ville", 3000) << tenth << hidden("cleunik");
    return c;
}

EntryGridLayout charges()
{
    EntryGridLayout g;
    g.kind = EntryKind::Charges;
    g.sheetTitle = QString::fromUtf8("Charges locatives");
    g.formName = QStringLiteral("snapcharge");
    g.caption = QStringLiteral("Affichage des écritures de charges locatives");
    g.columns = labelColumns(3000, "Charges", text("occupant", "Occupant", 3000));
    g.hiddenColumns = {11};
    g.sums = {1, [](const GridRow& row, double* sums) { sums[0] += row.number(5); }};
    // The single sum is already the total shown.
    g.totals = [](const QList<double>& s) { return s; };
    g.totalColumnHeadings = {QStringLiteral("Charges :")};
    g.totalLabels = totalLabels({"total1"});
    g.describedBy = {4, 5}; // label, amount
    g.editButton = QStringLiteral("Editmode");
    g.deleteButton = QStringLiteral("SuprMode");
    return g;
}

EntryGridLayout miscellaneous()
{
    EntryGridLayout g;
    g.kind = EntryKind::Miscellaneous;
    g.sheetTitle = QString::fromUtf8("Éléments divers");
    g.formName = QStringLiteral("snapdivers");
    g.caption = QStringLiteral("Affichage des écritures d'éléments divers");
    g.columns = labelColumns(
        5000, "Montant",
        GridColumn::choice(QStringLiteral("recette"), QStringLiteral("Recettes/Déductions"), 3000,
                           QStringLiteral("Recettes"), QStringLiteral("Déductions")));
    g.hiddenColumns = {11};
    g.sums = {2, [](const GridRow& row, double* sums) {
                  // Compares the displayed text, so "Recettes" must match the choice column's
                  // first wording. Any other row, a null `recette` included, goes to the second
                  // sum.
                  sums[row.text(10) == QLatin1String("Recettes") ? 0 : 1] += row.number(5);
              }};
    g.totals = [](const QList<double>& s) { return s; };
    g.totalColumnHeadings = {QStringLiteral("Recettes :"),
                             QStringLiteral("Déductions, frais et charges :")};
    g.totalLabels = totalLabels({"total1", "total2"});
    g.describedBy = {4, 5}; // label, amount
    g.deleteButton = QStringLiteral("Suprmode");
    // Overrides the default name, so this grid has no print button.
    g.printButton.clear();
    return g;
}

} // namespace

EntryGridLayout EntryGridLayoutOf(EntryKind kind)
{
    // The last kind is served by the return after the switch, so a value outside the enumeration
    // also gets a layout. With no default case, a compiler can warn when a new kind is left out.
    switch (kind) {
    case EntryKind::Receipts:
        return receipts();
    case EntryKind::Expenses:
        return expenses();
    case EntryKind::Charges:
        return charges();
    case EntryKind::Miscellaneous:
        break;
    }
    return miscellaneous();
}

QString EntryDescription(const EntryGridLayout& layout, const GridModel& model, int row)
{
    // Columns 1 to 3 of every grid: the lot code, the year, the month.
    QStringList parts{model.cellText(row, 1).trimmed(),
                      model.cellText(row, 3).trimmed() + u'/' + model.cellText(row, 2).trimmed()};
    // Empty cells are skipped so that the sentence has no stray ", ,".
    for (int c : layout.describedBy) {
        const QString text = model.cellText(row, c).trimmed();
        if (text.isEmpty())
            continue;
        const GridColumn& column = layout.columns[c];
        // Right-aligned columns are the amounts here, and a bare figure would say little, so they
        // carry their heading: "Charges 120,00". Texts such as an occupant's name stand alone.
        parts << (column.alignment & Qt::AlignRight ? column.heading + u' ' + text : text);
    }
    return parts.join(QStringLiteral(", "));
}

QString GridTotalText(double value)
{
    // Pads on the left with spaces; a text longer than 11 characters is kept whole.
    return FormatGroupedAmount(value).rightJustified(11);
}

QList<double> GridTotalValues(const EntryGridLayout& layout, const GridModel& model)
{
    // `totals` indexes the sums without checking, so the model must hold as many as the layout's
    // sums declare.
    return layout.totals(model.totals());
}

ExportTable EntryGridExport(const EntryGridLayout& layout, const GridModel& model)
{
    // Keeps the original column numbers, which the model needs to find the cells.
    QList<int> shown;
    for (int c = 0; c < layout.columns.size(); ++c)
        if (!layout.hiddenColumns.contains(c))
            shown << c;
    ExportTable table = GridExportTable(model, shown, layout.sheetTitle);

    const QList<double> values = GridTotalValues(layout, model);
    // A layout without row headings still has one line of totals.
    const int rows = std::max<int>(1, int(layout.totalRowHeadings.size()));
    // The first cell stands over the row headings, so the totals themselves start at cell 1.
    QList<ExportCell> headings{ExportCell::textCell(QStringLiteral("Totaux"))};
    for (const QString& heading : layout.totalColumnHeadings)
        headings << ExportCell::textCell(heading.trimmed());
    table.totals << headings;
    for (int r = 0; r < rows; ++r) {
        // Each line is as wide as the headings; cells without a label stay default.
        QList<ExportCell> line(headings.size());
        if (r < layout.totalRowHeadings.size())
            line[0] = ExportCell::textCell(layout.totalRowHeadings[r]);
        // For the expenses, the fourth value has row 1 and column 1, so it goes in cell 2 of the
        // second line, under "Dépenses non déductibles". The bounds skip a label without a value
        // or without a heading above it.
        for (qsizetype i = 0; i < layout.totalLabels.size() && i < values.size(); ++i) {
            const GridTotalLabel& label = layout.totalLabels[i];
            if (label.row == r && label.column + 1 < line.size())
                line[label.column + 1] = ExportCell::amount(values[i]);
        }
        table.totals << line;
    }
    return table;
}

GridSource EntryGridSource(EntryKind kind, const EntryFilter& filter)
{
    // Text and parameters come from the same call, so the conditions and the values bound to them
    // stay in step.
    const EntryFilter::Where where = filter.where();
    return {EntryTableName(kind).toLower(), where.text, where.params, kEntryOrder};
}

} // namespace pv
