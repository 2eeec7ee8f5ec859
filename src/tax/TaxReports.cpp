/*
 * Turns computed statements into what the report layouts print. The property-income and lease-duty
 * functions each build a list of StatementLine on the same head; StatementRows flattens it into
 * rows, and ShapeStatement turns each row's kind into flags a layout can test. The lease-duty
 * detail takes another path: its rows come from the receipts table and are shaped and totalled
 * directly. The definitions at the end tie each report name to its shaping function.
 */
#include "tax/TaxReports.h"

#include "base/Routines.h"
#include "tax/Form2044Report.h"
#include "tax/TaxEntries.h"

namespace pv {

namespace {

StatementLine blank()
{
    return {};
}

StatementLine heading(const QString& text, bool title = false)
{
    StatementLine l;
    l.kind = StatementLine::Kind::Heading;
    l.text = text;
    l.title = title;
    return l;
}

StatementLine amount(const QString& number, const QString& text, const QString& value)
{
    StatementLine l;
    l.kind = StatementLine::Kind::Amount;
    l.number = number;
    l.text = text;
    l.amount = value;
    return l;
}

void blanks(QList<StatementLine>& lines, int count)
{
    for (int i = 0; i < count; ++i)
        lines << blank();
}

// Title, underline and the addresses, as both statements begin.
QList<StatementLine> head(const QString& title, int dashes, const DeclarationHeader& h)
{
    // The head takes 15 lines in all, blanks included. An empty address or complement still takes
    // its line, so what follows stays at the same height.
    QList<StatementLine> lines{heading(title, true), heading(QString(dashes, u'-'))};
    blanks(lines, 3);
    lines << heading(h.lotAddress) << heading(h.lotTown);
    blanks(lines, 2);
    lines << heading(h.ownerName) << heading(h.ownerAddress) << heading(h.ownerComplement)
          << heading(h.ownerTown);
    blanks(lines, 2);
    return lines;
}

const char* kindName(StatementLine::Kind kind)
{
    // These words are the ones ShapeStatement compares with; changing one here without the other
    // would leave the line without a flag. Blank leaves the switch to share the final return.
    switch (kind) {
    case StatementLine::Kind::Heading:
        return "entete";
    case StatementLine::Kind::Amount:
        return "montant";
    case StatementLine::Kind::Blank:
        break;
    }
    return "vide";
}

QString text(const QVariantMap& row, const char* field)
{
    return row.value(QLatin1String(field)).toString().trimmed();
}

QString euros(qint64 cents)
{
    // Sums stay in whole cents until this point; the division happens once, for display.
    return FormatCurrency(static_cast<double>(cents) / 100.0);
}

// A stored amount as the detail lists it: its sign kept.
QString signedEuros(const QVariant& value)
{
    return FormatCurrency(value.isNull() ? 0.0 : value.toDouble());
}

} // namespace

QList<StatementLine> PropertyIncomeStatementLines(const PropertyIncomeDeclaration& d)
{
    // 21 dashes underline the title exactly: "Revenus fonciers " has 17 characters and the year 4.
    QList<StatementLine> lines =
        head(QStringLiteral("Revenus fonciers ") + QString::number(d.year), 21, d.header);
    // The rubrics print in the order the declaration holds them. A value of 0 leaves the amount
    // empty, while the number and the label still print.
    for (const Rubric& r : d.rubrics)
        lines << amount(RubricNumberText(r.number), r.label,
                        r.value == 0 ? QString() : FormatCurrency(r.value));
    return lines;
}

QList<StatementLine> LeaseDutyStatementLines(const LeaseDutyStatement& s)
{
    // 25 dashes for 21 characters of text and a four-digit end year.
    QList<StatementLine> lines = head(
        QStringLiteral("Déclaration DB et TA ") + QString::number(s.period.endYear), 25, s.header);
    // The months it covers, as typed ("MM/AAAA"): the title gives only the end year.
    const auto typed = [](const QString& key) { return key.mid(4) + u'/' + key.left(4); };
    // The keys hold the year first, then the month: "202310" prints as "10/2023".
    lines << heading(QStringLiteral("Période du %1 au %2")
                         .arg(typed(s.period.startKey), typed(s.period.endKey)));
    blanks(lines, 1);
    const LeaseDutyTotals& t = s.totals;
    // The empty number sets these lines apart from the declaration's rubrics, which carry one.
    lines << amount({}, QStringLiteral("Montant des loyers de la période "),
                    FormatCurrency(t.loyers))
          << amount({}, QStringLiteral("Droit de bail encaissé "),
                    FormatCurrency(t.droitBailEncaisse))
          << amount({}, QStringLiteral("Droit de bail calculé "),
                    FormatCurrency(t.droitBailCalcule))
          << amount({}, QStringLiteral("Taxe additionnelle calculée "),
                    FormatCurrency(t.taxeAdditionnelle))
          << blank()
          << amount({}, QStringLiteral("Montant à décaisser "), FormatCurrency(t.aDecaisser()));
    return lines;
}

ReportRows StatementRows(const QList<StatementLine>& lines)
{
    ReportRows rows;
    rows.reserve(lines.size());
    // One row per line, in print order. Blank lines become rows too, since they make the spacing
    // of the page.
    for (const StatementLine& l : lines)
        rows << QVariantMap{{QStringLiteral("genre"), QString::fromLatin1(kindName(l.kind))},
                            {QStringLiteral("numero"), l.number},
                            {QStringLiteral("texte"), l.text},
                            {QStringLiteral("montant"), l.amount},
                            {QStringLiteral("titre"), l.title}};
    return rows;
}

QVariantMap ShapeStatement(const ReportRows& rows)
{
    QVariantList lines;
    lines.reserve(rows.size());
    // For the words kindName writes, exactly one of the three flags is true, so a layout can pick
    // its line by testing them in turn. "titre" is independent of them and marks a heading as the
    // statement's title. A field missing from the row comes out empty, or false for "titre".
    for (const QVariantMap& row : rows) {
        const QString kind = row.value(QStringLiteral("genre")).toString();
        lines << QVariantMap{
            {QStringLiteral("vide"), kind == u"vide"},
            {QStringLiteral("entete"), kind == u"entete"},
            {QStringLiteral("rubrique"), kind == u"montant"},
            {QStringLiteral("titre"), row.value(QStringLiteral("titre")).toBool()},
            {QStringLiteral("numero"), row.value(QStringLiteral("numero")).toString()},
            {QStringLiteral("texte"), row.value(QStringLiteral("texte")).toString()},
            {QStringLiteral("montant"), row.value(QStringLiteral("montant")).toString()},
        };
    }
    return QVariantMap{{QStringLiteral("lignes"), lines}};
}

QVariantMap ShapeLeaseDutyDetail(const ReportRows& rows)
{
    QVariantList lines;
    lines.reserve(rows.size());
    // The totals are added up in cents rather than from the formatted texts, so that a long list
    // gathers no rounding error.
    qint64 rents = 0, duty = 0;
    for (const QVariantMap& row : rows) {
        const QVariant rent = row.value(QStringLiteral("loyer"));
        const QVariant received = row.value(QStringLiteral("droit_bail"));
        rents += EntryCents(rent);
        duty += EntryCents(received);
        // The period is padded with zeros to two and four digits: month 3 of 2024 gives "03/2024".
        lines << QVariantMap{
            {QStringLiteral("periode"),
             QStringLiteral("%1/%2")
                 .arg(row.value(QStringLiteral("mois")).toInt(), 2, 10, QLatin1Char('0'))
                 .arg(row.value(QStringLiteral("annee")).toInt(), 4, 10, QLatin1Char('0'))},
            {QStringLiteral("lot"), text(row, "code")},
            {QStringLiteral("occupant"), text(row, "occupant")},
            {QStringLiteral("loyer"), signedEuros(rent)},
            {QStringLiteral("droit_bail"), signedEuros(received)},
        };
    }
    // The residence is read from the first row alone, so the rows are expected to come from a
    // single residence. The test for an empty list must come first, as first() needs at least one
    // row; without rows the residence is empty, the count is "0" and the totals are those of zero
    // cents.
    const QString residence =
        rows.isEmpty() ? QString() : text(rows.first(), "code").left(2).trimmed();
    return QVariantMap{
        {QStringLiteral("residence"), residence},
        {QStringLiteral("nombre"), QString::number(rows.size())},
        {QStringLiteral("lignes"), lines},
        {QStringLiteral("total_loyer"), euros(rents)},
        {QStringLiteral("total_droit_bail"), euros(duty)},
    };
}

const QList<ReportDefinition>& TaxReportDefinitions()
{
    // Built once, on the first call, and kept until the program ends: the pointers
    // FindTaxReportDefinition returns point into this list and stay valid. Only the receipts
    // detail names a table and a sort order; that order is year, month, lot code and key, as
    // ForEachSortedEntry uses.
    static const QList<ReportDefinition> definitions{
        {QStringLiteral("DECLFONC.RPT"), QString(), QString(), &ShapeStatement},
        {QStringLiteral("DECLDBTA.RPT"), QString(), QString(), &ShapeStatement},
        {QStringLiteral("DECL2044.RPT"), QString(), QString(), &ShapeForm2044},
        {QStringLiteral("DBTA.RPT"), QStringLiteral("recettes"),
         QStringLiteral("annee, mois, code, cleunik"), &ShapeLeaseDutyDetail},
    };
    return definitions;
}

const ReportDefinition* FindTaxReportDefinition(const QString& bareName)
{
    for (const ReportDefinition& def : TaxReportDefinitions()) {
        // The whole name is compared, extension included: "declfonc.rpt" is found, "DECLFONC" is
        // not.
        if (def.fileName.compare(bareName, Qt::CaseInsensitive) == 0)
            return &def;
    }
    return nullptr;
}

} // namespace pv
