/*
 * Turns a computed property-income return into a flat list of keyed rows, then into the nested map
 * the print template reads, and separately into a table for the exports. Form2044Rows writes the
 * rows in a set order and ShapeForm2044 relies on it: a line row belongs to the property row
 * before it, or to the total once the total row has been met. Printed rows carry amounts already
 * formatted as text, while the export table keeps them as numeric cells. Both outputs take the
 * main return's boxes from Boxes and round them through RoundedEuros, so they show the same whole
 * euros.
 */
#include "tax/Form2044Report.h"

#include "base/Routines.h"
#include "tax/TaxReports.h"

#include <QLocale>

namespace pv {

namespace {

QString text(Money amount)
{
    return FormatCurrency(amount.toDouble());
}

// A missing key gives an empty string, so a row without "genre" matches no branch of ShapeForm2044
// and is dropped there.
QString field(const QVariantMap& row, const char* name)
{
    return row.value(QLatin1String(name)).toString();
}

// The kind goes in first and insert replaces an existing key, so no field may itself be named
// "genre": it would overwrite the kind.
QVariantMap row(const char* kind, std::initializer_list<std::pair<const char*, QVariant>> values)
{
    QVariantMap r{{QStringLiteral("genre"), QLatin1String(kind)}};
    for (const auto& [name, value] : values)
        r.insert(QLatin1String(name), value);
    return r;
}

// The lines that add others up, printed in bold.
bool isSum(int line)
{
    return line == 215 || line == 240 || line == 261;
}

// Serves a property's column and the total's alike, so both list the same lines in the order of
// Form2044Lines.
void addLines(ReportRows& rows, const Form2044Column& column)
{
    for (int line : Form2044Lines())
        rows << row("ligne", {{"numero", QString::number(line)},
                              {"libelle", Form2044LineLabel(line)},
                              {"montant", text(column.at(line))},
                              {"somme", isSum(line)}});
}

// Blank parts are dropped before joining: "1 rue Haute", "" and "Lyon" give "1 rue Haute, Lyon",
// with no doubled comma.
QString joined(const QStringList& parts)
{
    QStringList kept;
    for (const QString& p : parts) {
        if (!p.trimmed().isEmpty())
            kept << p.trimmed();
    }
    return kept.join(QStringLiteral(", "));
}

QString ceilingText(const PropertyIncomeLaw& law)
{
    return WholeEuros(law.totalIncomeCeiling) + QStringLiteral(" €");
}

// The four overall figures come first, then one of two sets of lines depending on whether the year
// has a deficit. A result of exactly zero counts as no deficit and prints the income lines.
void addResult(ReportRows& rows, const Form2044Return& ret, const PropertyIncomeLaw& law)
{
    const ReturnResult& r = ret.result;
    const auto line = [&rows](const QString& label, Money amount) {
        rows << row("resultat", {{"libelle", label}, {"montant", text(amount)}});
    };
    line(QStringLiteral("Total des recettes brutes (lignes 215)"), ret.total.at(215));
    line(QStringLiteral("Total des frais et charges (lignes 240)"), ret.total.at(240));
    line(QStringLiteral("Total des intérêts et frais d'emprunt (lignes 250)"), ret.total.at(250));
    line(QStringLiteral("Résultat de l'ensemble des biens (ligne 420)"), r.result);
    if (r.deficit.isZero()) {
        line(QStringLiteral("Revenu foncier de l'année"), r.income);
        line(QStringLiteral("Déficits antérieurs imputés cette année, les plus anciens d'abord"),
             r.previousUsed);
        line(QStringLiteral("Revenu foncier restant imposable après cette imputation"),
             r.taxable());
    } else {
        line(QStringLiteral("Déficit de l'année"), r.deficit);
        line(QStringLiteral("dont intérêts d'emprunt que les recettes brutes ne couvrent pas "
                            "(imputables sur les revenus fonciers seulement)"),
             r.fromInterest);
        line(QStringLiteral("dont part imputable sur le revenu global, dans la limite de ") +
                 ceilingText(law),
             r.onTotalIncome);
        line(QStringLiteral("dont part au-delà de cette limite (imputable sur les revenus "
                            "fonciers seulement)"),
             r.beyondCeiling);
    }
    // The boxes follow in both cases, zero amounts included. They are in whole euros, unlike the
    // lines above, which go through FormatCurrency.
    for (const Box& box : Boxes(r))
        rows << row("case", {{"case", QLatin1String(box.code)},
                             {"libelle", box.label},
                             {"montant", WholeEuros(box.amount)}});
}

// Writes one "report" row per earlier deficit, one more for the year's own deficit if part of it
// carries forward, then a single "reports" row with the totals and flags.
void addCarryForwards(ReportRows& rows, const Form2044Return& ret, const PropertyIncomeLaw& law)
{
    const ReturnResult& r = ret.result;
    for (const CarryForwardUse& u : r.uses) {
        // A deficit past its term has nothing used or remaining: those cells stay blank and its
        // whole opening amount is shown as lost. Otherwise only the part expiring is lost. The
        // last year is origin plus carryYears: with 10 years, a deficit of 2014 ends in 2024.
        rows << row("report", {{"origine", QString::number(u.origin)},
                               {"fin", QString::number(u.origin + law.carryYears)},
                               {"debut", text(u.opening)},
                               {"impute", u.tooOld ? QString() : text(u.used)},
                               {"reste", u.tooOld ? QString() : text(u.remaining)},
                               {"perdu", text(u.tooOld ? u.opening : u.expiring)}});
    }
    // The deficit born this year has no opening amount and nothing used yet, so only its remainder
    // is filled in. Its term counts from the declared year.
    if (r.onPropertyIncome() > Money())
        rows << row("report", {{"origine", QString::number(ret.year)},
                               {"fin", QString::number(ret.year + law.carryYears)},
                               {"debut", QString()},
                               {"impute", QString()},
                               {"reste", text(r.onPropertyIncome())},
                               {"perdu", QString()}});
    Money closing;
    for (const CarryForward& c : r.closing)
        closing = closing + c.amount;
    // "sans_report" is true when neither block above wrote a row, which lets the template tell an
    // empty list from a filled one.
    rows << row("reports", {{"annee_suivante", QString::number(ret.year + 1)},
                            {"reports_total", text(closing)},
                            {"sans_report", r.uses.isEmpty() && r.onPropertyIncome().isZero()},
                            {"reports_non_saisis", !ret.carryForwardsStored}});
}

// The gross receipts and the closing note are written in every case. The allowance and the two
// compared results appear only when the regime is open to these receipts.
void addMicro(ReportRows& rows, const MicroComparison& m, const PropertyIncomeLaw& law)
{
    const auto line = [&rows](const QString& label, Money amount) {
        rows << row("micro", {{"libelle", label}, {"montant", text(amount)}});
    };
    line(QStringLiteral("Recettes brutes de l'ensemble des biens (lignes 215)"), m.gross);
    if (m.eligible) {
        // Only %1 is a place marker. The second % has no digit after it, so arg leaves it in the
        // text: 30 gives "de 30 %".
        line(QStringLiteral("Abattement forfaitaire de %1 %").arg(law.microAllowancePercent),
             m.allowance);
        line(QStringLiteral("Revenu imposable au micro-foncier"), m.micro);
        line(QStringLiteral("Résultat au régime réel (ligne 420)"), m.real);
    }
    rows << row("note", {{"texte", MicroConclusion(m)}});
}

} // namespace

// Integer division drops the fraction toward zero, so a negative amount is rounded as its opposite
// and negated: -150 cents gives -((150 + 50) / 100) = -2, where (-150 + 50) / 100 would give -1.
qint64 RoundedEuros(Money amount)
{
    const qint64 cents = amount.cents();
    return cents >= 0 ? (cents + 50) / 100 : -((-cents + 50) / 100);
}

QString WholeEuros(Money amount)
{
    QString s = QLocale(QLocale::French, QLocale::France).toString(RoundedEuros(amount));
    // Qt's French locale can group thousands with the narrow no-break space U+202F. It becomes the
    // ordinary no-break space, so the number still cannot split at the end of a line.
    s.replace(QChar(0x202F), QChar(0x00A0));
    return s;
}

// The four boxes come back in this order, even at zero, with amounts still exact to the cent.
// Rounding is left to the callers.
QList<Box> Boxes(const ReturnResult& r)
{
    return {
        {"4BA", QStringLiteral("Revenus fonciers imposables"), r.income},
        {"4BB", QStringLiteral("Déficit imputable sur les revenus fonciers"), r.onPropertyIncome()},
        {"4BC", QStringLiteral("Déficit imputable sur le revenu global"), r.onTotalIncome},
        {"4BD", QStringLiteral("Déficits antérieurs non encore imputés"), r.previous},
    };
}

// Receipts over the ceiling settle the matter at once. Otherwise the text gives the gap between
// the two results and ends with the commitment to the real regime.
QString MicroConclusion(const MicroComparison& m)
{
    const PropertyIncomeLaw& law = CurrentPropertyIncomeLaw();
    if (!m.eligible)
        return QStringLiteral("Les recettes brutes dépassent %1 € : le micro-foncier n'est pas "
                              "possible, le régime réel s'applique.")
            .arg(WholeEuros(law.microCeiling));
    const QString binds = QStringLiteral(" Le régime réel se choisit en déposant le formulaire "
                                         "2044 ; ce choix vaut pour %1 ans.")
                              .arg(law.realRegimeYears);
    // Each subtraction takes the lower result from the higher, so the gap prints as a positive
    // amount: a real result of 5 000 against 4 200 under micro gives 800. Same leaves the switch
    // for the sentence after it.
    switch (m.lower) {
    case MicroComparison::Lower::Micro:
        return QStringLiteral("Le micro-foncier donnerait un revenu imposable inférieur de %1 : "
                              "sauf si vous êtes engagé au régime réel, déclarez vos recettes "
                              "brutes en case 4BE sans formulaire 2044.")
                   .arg(text(m.real - m.micro)) +
               binds;
    case MicroComparison::Lower::Real:
        return QStringLiteral("Le régime réel donne un résultat inférieur de %1 à celui du "
                              "micro-foncier.")
                   .arg(text(m.micro - m.real)) +
               binds;
    case MicroComparison::Lower::Same:
        break;
    }
    return QStringLiteral("Les deux régimes donnent le même revenu imposable.") + binds;
}

ReportRows Form2044Rows(const Form2044Return& ret)
{
    const PropertyIncomeLaw& law = CurrentPropertyIncomeLaw();
    ReportRows rows;
    const DeclarationHeader& h = ret.header;
    rows << row("entete", {{"annee", QString::number(ret.year)},
                           {"proprietaire", h.ownerName},
                           {"adresse", joined({h.ownerAddress, h.ownerComplement, h.ownerTown})}});
    for (const PropertyColumn& p : ret.properties) {
        rows << row("bien", {{"titre", p.property.title()},
                             {"adresse", joined({p.property.address, p.property.town})},
                             {"lots", p.property.lots.isEmpty()
                                          ? QStringLiteral("aucun lot de la mise à jour des "
                                                           "résidences")
                                          : joined(p.property.lots)},
                             {"locaux", QString::number(p.extras.letLots)}});
        addLines(rows, p.lines);
    }
    // ShapeForm2044 sends every "ligne" after this row to the total, so all the properties and
    // their lines must be written before it.
    rows << row("total", {{"plafond", ceilingText(law)},
                          {"plafond_micro", WholeEuros(law.microCeiling) + QStringLiteral(" €")},
                          {"abattement", QString::number(law.microAllowancePercent)},
                          {"annees_report", QString::number(law.carryYears)}});
    addLines(rows, ret.total);
    addResult(rows, ret, law);
    addCarryForwards(rows, ret, law);
    addMicro(rows, ret.micro, law);
    return rows;
}

// Fields of the "entete", "total" and "reports" rows land directly in the top level of the map.
// The other kinds are gathered in lists, and a row of unknown kind is ignored.
QVariantMap ShapeForm2044(const ReportRows& rows)
{
    QVariantMap data;
    // Each row's fields but its kind, in the list of its part.
    const auto fields = [](QVariantMap r) {
        // The row was passed by value, so removing its kind leaves the caller's rows untouched.
        r.remove(QStringLiteral("genre"));
        return r;
    };
    QList<QVariantMap> properties;
    // Runs parallel to properties: each "bien" adds one entry to both lists, and the same index
    // pairs them again at the end.
    QList<QVariantList> propertyLines;
    QVariantList totalLines, result, boxes, carries, micro, notes;
    bool inTotal = false;
    for (const QVariantMap& r : rows) {
        const QString kind = field(r, "genre");
        if (kind == u"entete") {
            data.insert(fields(r));
        } else if (kind == u"bien") {
            properties << fields(r);
            propertyLines << QVariantList();
        } else if (kind == u"total") {
            inTotal = true;
            data.insert(fields(r));
        } else if (kind == u"ligne") {
            // The flag is tested first because propertyLines still holds the last property when
            // the total's lines arrive. A line before any property or total has no owner and is
            // skipped.
            if (inTotal)
                totalLines << fields(r);
            else if (!propertyLines.isEmpty())
                propertyLines.last() << fields(r);
        } else if (kind == u"resultat") {
            result << fields(r);
        } else if (kind == u"case") {
            boxes << fields(r);
        } else if (kind == u"report") {
            carries << fields(r);
        } else if (kind == u"reports") {
            data.insert(fields(r));
        } else if (kind == u"micro") {
            micro << fields(r);
        } else if (kind == u"note") {
            notes << fields(r);
        }
    }
    QVariantList shapedProperties;
    for (qsizetype i = 0; i < properties.size(); ++i) {
        QVariantMap p = properties[i];
        p.insert(QStringLiteral("lignes"), propertyLines[i]);
        shapedProperties << p;
    }
    // The lists are set even when empty, so each key is present. They go in last and would replace
    // a top-level field of the same name.
    data.insert(QStringLiteral("biens"), shapedProperties);
    data.insert(QStringLiteral("total_lignes"), totalLines);
    data.insert(QStringLiteral("resultat"), result);
    data.insert(QStringLiteral("cases"), boxes);
    data.insert(QStringLiteral("reports"), carries);
    data.insert(QStringLiteral("micro"), micro);
    data.insert(QStringLiteral("conclusion"), notes);
    return data;
}

// The definition must exist under this name, since the result is dereferenced directly.
const ReportDefinition& Form2044Report()
{
    return *FindTaxReportDefinition(QStringLiteral("DECL2044.RPT"));
}

// There are three columns besides the properties: two properties give five, namely line, label,
// two amounts and the total.
ExportTable Form2044ExportTable(const Form2044Return& ret)
{
    ExportTable table;
    table.title = QStringLiteral("Formulaire 2044 %1").arg(ret.year);
    table.columns << ExportColumn{QStringLiteral("Ligne"), ColumnKind::Whole}
                  << ExportColumn{QStringLiteral("Libellé"), ColumnKind::Text};
    for (const PropertyColumn& p : ret.properties)
        table.columns << ExportColumn{p.property.title(), ColumnKind::Amount};
    table.columns << ExportColumn{QStringLiteral("Total"), ColumnKind::Amount};
    const QList<int>& lines = Form2044Lines();
    table.rowCount = lines.size();
    // Fills one row on request, in the order of the columns above, so cells needs room for the
    // number of properties plus three. The values are read from ret at that moment, not when the
    // table is made.
    table.row = [&ret, &lines](qint64 row, ExportCell* cells) {
        const int line = lines[row];
        cells[0] = ExportCell::whole(line);
        cells[1] = ExportCell::textCell(Form2044LineLabel(line));
        int c = 2;
        for (const PropertyColumn& p : ret.properties)
            cells[c++] = ExportCell::cents(p.lines.at(line).cents());
        cells[c] = ExportCell::cents(ret.total.at(line).cents());
    };
    // The boxes in the total's column, as the main return takes them.
    const QList<ExportCell> padding(ret.properties.size(), ExportCell());
    // The empty cells stand for the property columns: with two properties a box row is code,
    // label, two blanks, then the amount in the fifth cell.
    for (const Box& box : Boxes(ret.result))
        table.totals << (QList<ExportCell>{ExportCell::textCell(QLatin1String(box.code)),
                                           ExportCell::textCell(box.label)} +
                         padding + QList<ExportCell>{ExportCell::whole(RoundedEuros(box.amount))});
    return table;
}

} // namespace pv
