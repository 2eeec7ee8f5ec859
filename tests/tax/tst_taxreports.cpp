/*
 * Checks the tax reports at three levels: the statement lines built in memory, the text read back
 * from the printed PDF, and the CSV export. Most tests build a declaration, statement or return,
 * turn it into report rows, print it through render() and search the text that pdfPages() returns.
 * The helpers first reduce that text to plain blanks and letters, so expected strings are written
 * with ordinary spaces. Small data-driven tests cover the comparison of the two tax regimes and
 * the rounding to whole euros.
 */
#include "TaxTestData.h"

#include "browse/ReportEngine.h"
#include "tax/Form2044Report.h"
#include "tax/TaxReports.h"

using namespace pv;
using taxtest::operator""_c;

namespace {

// Shared by the declaration and lease duty tests, whose expected heading lines repeat these texts;
// a change here must be carried over to them.
DeclarationHeader sampleHeader()
{
    DeclarationHeader h;
    h.lotAddress = "12 rue des Lilas";
    h.lotTown = "69003 LYON";
    h.ownerName = "MARTIN, Anne";
    h.ownerAddress = "3 place Bellecour";
    h.ownerTown = "69002 LYON";
    return h;
}

// A number of 0 with an empty label stands for a blank line of the grid, as the tests below use
// it.
Rubric rubric(double number, const QString& label, double value)
{
    Rubric r;
    r.number = number;
    r.label = label;
    r.value = value;
    return r;
}

// pdftotext keeps no-break spaces and the "fi" ligature; the tests compare
// with plain blanks and letters.
QString plain(QString text)
{
    text.replace(QChar(0x00A0), u' ').replace(QChar(0x202F), u' ');
    text.replace(QChar(0xFB01), QStringLiteral("fi"));
    return text;
}

// A line as "B", "H|text", "T|title" or "A|number|text|amount".
QStringList layout(const QList<StatementLine>& lines)
{
    // Only the amount goes through plain(), because its digit groups are set apart by no-break
    // spaces; the other texts are compared exactly as built.
    QStringList out;
    for (const StatementLine& l : lines) {
        switch (l.kind) {
        case StatementLine::Kind::Blank:
            out << "B";
            break;
        case StatementLine::Kind::Heading:
            out << (l.title ? "T|" : "H|") + l.text;
            break;
        case StatementLine::Kind::Amount:
            out << "A|" + l.number + "|" + l.text + "|" + plain(l.amount);
            break;
        }
    }
    return out;
}

QStringList pdfPages(const QString& path)
{
    // pdftotext ends each page with a form feed, so the split leaves an empty piece after the last
    // page. Only that one is dropped, which keeps the page count right even if a printed page were
    // blank.
    QStringList pages = plain(pvtest::pdfText(path)).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Renders a delivered report through the engine into `pdf`; its page count.
int render(const QString& report, const ReportRows& rows, const QString& pdf)
{
    // The definition is dereferenced directly, so `report` must be a name that
    // FindTaxReportDefinition() knows.
    const PreparedReport prepared = PrepareReportFromRows(*FindTaxReportDefinition(report), rows);
    if (!prepared.ok) {
        qWarning("%s: %s", qPrintable(report), qPrintable(prepared.error));
        // Callers compare the result with an expected page count, so -1 fails their check while
        // the warning above gives the cause.
        return -1;
    }
    QString error;
    const int pages = WriteReportPdf(prepared.document, pdf, &error);
    if (pages < 0)
        qWarning("%s: %s", qPrintable(report), qPrintable(error));
    // A negative count from WriteReportPdf() is passed on as it is, after its error has been
    // logged.
    return pages;
}

// The line of the PDF text that holds `text`, blanks made single.
QString lineWith(const QString& page, const QString& text)
{
    // The first matching line wins and case counts, so `text` must be specific enough: "Période"
    // finds the period heading but not "loyers de la période".
    for (const QString& line : page.split(u'\n')) {
        const QString s = line.simplified();
        if (s.contains(text))
            return s;
    }
    // The null string equals none of the expected lines, so a text that is not on the page fails
    // the comparison.
    return QString();
}

QVariantMap detailRow(int key, const QString& code, int year, int month, const QString& tenant,
                      double rent, double duty)
{
    // The fees of -99 are in the row but have no column in the printed detail; detailPrinted()
    // checks that they do not appear.
    return {{"cleunik", key},     {"code", code},  {"annee", year},      {"mois", month},
            {"occupant", tenant}, {"loyer", rent}, {"droit_bail", duty}, {"honoraires", -99.0}};
}

} // namespace

class TestTaxReports : public QObject
{
    Q_OBJECT

private slots:
    void propertyIncomeLines()
    {
        PropertyIncomeDeclaration d;
        d.year = 1997;
        d.header = sampleHeader();
        // Covers the three forms of a rubric line: with an amount, wholly blank, and with a label
        // but a zero value.
        d.rubrics = {rubric(11, "Ligne 211 - Loyers", 4900), rubric(0, "", 0),
                     rubric(15, "Sans montant", 0), rubric(61, "Revenu net", -150.5)};
        // A zero value leaves the amount empty instead of printing 0,00 €, and rubric 0 gives a
        // number of two blanks. The "H|" without text between the owner's address and town is a
        // heading kept although it is empty, so the town stays on its usual line.
        QCOMPARE(
            layout(PropertyIncomeStatementLines(d)),
            (QStringList{"T|Revenus fonciers 1997", "H|---------------------", "B", "B", "B",
                         "H|12 rue des Lilas", "H|69003 LYON", "B", "B", "H|MARTIN, Anne",
                         "H|3 place Bellecour", "H|", "H|69002 LYON", "B", "B",
                         QString::fromUtf8("A|11|Ligne 211 - Loyers|4 900,00 €"), "A|  ||",
                         "A|15|Sans montant|", QString::fromUtf8("A|61|Revenu net|-150,50 €")}));
    }

    void leaseDutyLines()
    {
        LeaseDutyStatement s;
        // The period runs over two calendar years; the title takes the year in which it ends,
        // 1997.
        s.period = ReadLeaseDutyPeriod("10/1996", "09/1997");
        s.header = sampleHeader();
        s.totals.loyers = 17900.01;
        // Unlike a zero rubric of the income declaration, a zero total is printed here, as 0,00 €.
        s.totals.droitBailEncaisse = 0;
        s.totals.droitBailCalcule = 422.5;
        s.totals.taxeAdditionnelle = 591.5;
        const QStringList lines = layout(LeaseDutyStatementLines(s));
        // The list is checked in three slices, 2 title lines, 13 address lines and the rest from
        // index 15, so a failure points to the part that changed.
        QCOMPARE(lines.mid(0, 2),
                 (QStringList{"T|Déclaration DB et TA 1997", "H|-------------------------"}));
        QCOMPARE(lines.mid(2, 13), (QStringList{"B", "B", "B", "H|12 rue des Lilas", "H|69003 LYON",
                                                "B", "B", "H|MARTIN, Anne", "H|3 place Bellecour",
                                                "H|", "H|69002 LYON", "B", "B"}));
        // The amount to pay is 422.50 + 591.50 = 1014.00, with no duty collected in this sample.
        QCOMPARE(lines.mid(15),
                 (QStringList{QString::fromUtf8("H|Période du 10/1996 au 09/1997"), "B",
                              QString::fromUtf8("A||Montant des loyers de la période |17 900,01 €"),
                              QString::fromUtf8("A||Droit de bail encaissé |0,00 €"),
                              QString::fromUtf8("A||Droit de bail calculé |422,50 €"),
                              QString::fromUtf8("A||Taxe additionnelle calculée |591,50 €"), "B",
                              QString::fromUtf8("A||Montant à décaisser |1 014,00 €")}));
    }

    void declarationPrinted()
    {
        pvtest::TempDataDir data;
        PropertyIncomeDeclaration d;
        d.year = 1997;
        d.header = sampleHeader();
        // The amounts are long on purpose, with millions and a minus sign, to show that the column
        // does not cut them. The angle brackets in the last label must be printed as text and not
        // be taken for markup.
        d.rubrics = {rubric(11, "Ligne 211 - Loyers bruts encaissés", 1234567.89), rubric(0, "", 0),
                     rubric(15, "Ligne 215 - Total des recettes", 2500),
                     rubric(61, "Ligne 261 - Revenu net <négatif>", -9876543.21)};
        const QString pdf = data.file("declfonc.pdf");
        // StatementRows() turns the statement lines into the rows that the report engine prints.
        QCOMPARE(render("DECLFONC.RPT", StatementRows(PropertyIncomeStatementLines(d)), pdf), 1);
        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 1);
        const QString& p = pages[0];
        for (const char* expected : {"Revenus fonciers 1997", "12 rue des Lilas", "69003 LYON",
                                     "MARTIN, Anne", "3 place Bellecour", "69002 LYON"})
            QVERIFY2(p.contains(QString::fromUtf8(expected)), expected);
        // Each amount whole, on its rubric's line, after the label.
        QCOMPARE(lineWith(p, "Ligne 211"),
                 QString::fromUtf8("11 Ligne 211 - Loyers bruts encaissés 1 234 567,89 €"));
        QCOMPARE(lineWith(p, "Ligne 215"),
                 QString::fromUtf8("15 Ligne 215 - Total des recettes 2 500,00 €"));
        QCOMPARE(lineWith(p, "Ligne 261"),
                 QString::fromUtf8("61 Ligne 261 - Revenu net <négatif> -9 876 543,21 €"));
        // The head lines stand right of the rubric labels' start.
        const QString title = p.split(u'\n').filter("Revenus fonciers").value(0);
        const QString rubricLine = p.split(u'\n').filter("Ligne 211").value(0);
        QVERIFY2(title.indexOf("Revenus") > rubricLine.indexOf("Ligne 211") + 10, qPrintable(p));
    }

    // A label is printed as FONCIER.TXT holds it: the blanks that indent a
    // sub-line or space its words are not squeezed.
    void declarationLabelKeepsItsBlanks()
    {
        pvtest::TempDataDir data;
        PropertyIncomeDeclaration d;
        d.year = 1997;
        d.header = sampleHeader();
        // The second label has six leading blanks and a run of blanks in the middle, the two
        // places where squeezing would show.
        d.rubrics = {rubric(21, "Frais de gestion", 100),
                     rubric(22, "      dont honoraires         (ligne 221)", 80)};
        const QString pdf = data.file("labels.pdf");
        QCOMPARE(render("DECLFONC.RPT", StatementRows(PropertyIncomeStatementLines(d)), pdf), 1);
        // The raw lines are needed here: lineWith() would squeeze the very blanks under test.
        const QStringList lines = pdfPages(pdf).value(0).split(u'\n');
        const QString outer = lines.filter("Frais de gestion").value(0);
        const QString inner = lines.filter("dont honoraires").value(0);
        // Three columns are enough to prove the indent, although the label has six leading blanks.
        QVERIFY2(inner.indexOf("dont") >= outer.indexOf("Frais") + 3, qPrintable(inner));
        // A single blank before the bracket would mean that the inner run had been squeezed.
        QVERIFY2(!inner.contains("honoraires (ligne"), qPrintable(inner));
        // Only the end of the line is simplified for this check, since the gap before the amount
        // depends on the layout.
        QVERIFY2(inner.simplified().endsWith(QString::fromUtf8("(ligne 221) 80,00 €")),
                 qPrintable(inner));
    }

    void longDeclarationRunsOverPages()
    {
        pvtest::TempDataDir data;
        PropertyIncomeDeclaration d;
        d.year = 1998;
        d.header = sampleHeader();
        // The numbers cycle from 10 to 99 to stay at two digits. The last rubric, i = 149, gets 10
        // + 149 % 90 = 69 and an amount of 149 x 10.5 = 1564.50, which is looked for on the last
        // page.
        for (int i = 0; i < 150; ++i)
            d.rubrics << rubric(10 + i % 90, QStringLiteral("Rubrique numéro %1").arg(i), i * 10.5);
        const QString pdf = data.file("long.pdf");
        const int count =
            render("DECLFONC.RPT", StatementRows(PropertyIncomeStatementLines(d)), pdf);
        // Checked before the pages are used: a failed print returns -1 and stops the test here, so
        // first() and last() are not called on an empty list.
        QVERIFY2(count >= 3, qPrintable(QString::number(count)));
        // The count given by the engine is compared with that of the file itself, then with the
        // number of pages in its text.
        QCOMPARE(pvtest::pdfPageCount(pdf), count);
        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), count);
        QVERIFY(pages.first().contains(u"Revenus fonciers 1998"));
        QCOMPARE(lineWith(pages.last(), QString::fromUtf8("Rubrique numéro 149")),
                 QString::fromUtf8("69 Rubrique numéro 149 1 564,50 €"));
        // The total must be known on the first page already, so each footer is compared with the
        // final count.
        for (int p = 0; p < count; ++p)
            QVERIFY(pages[p].contains(QStringLiteral("page %1 / %2").arg(p + 1).arg(count)));
    }

    void leaseDutyStatementPrinted()
    {
        pvtest::TempDataDir data;
        LeaseDutyStatement s;
        s.period = ReadLeaseDutyPeriod("10/1996", "09/1997");
        s.header = sampleHeader();
        // The collected duty is not set here, and the line must still be printed as 0,00 €.
        s.totals.loyers = 12345678.9;
        s.totals.droitBailCalcule = 422.5;
        s.totals.taxeAdditionnelle = 591.5;
        const QString pdf = data.file("decldbta.pdf");
        QCOMPARE(render("DECLDBTA.RPT", StatementRows(LeaseDutyStatementLines(s)), pdf), 1);
        const QString p = pdfPages(pdf).value(0);
        QVERIFY(p.contains(QString::fromUtf8("Déclaration DB et TA 1997")));
        QVERIFY(p.contains(u"-------------------------"));
        QVERIFY(p.contains(u"MARTIN, Anne"));
        // Which months: the title names only the end year.
        QCOMPARE(lineWith(p, "Période"), QString::fromUtf8("Période du 10/1996 au 09/1997"));
        QCOMPARE(lineWith(p, "loyers"),
                 QString::fromUtf8("Montant des loyers de la période 12 345 678,90 €"));
        QCOMPARE(lineWith(p, "encaissé"), QString::fromUtf8("Droit de bail encaissé 0,00 €"));
        // The blank after "calculé" keeps the search from matching "calculée" on the line of the
        // additional tax.
        QCOMPARE(lineWith(p, "calculé "), QString::fromUtf8("Droit de bail calculé 422,50 €"));
        QCOMPARE(lineWith(p, "Taxe additionnelle"),
                 QString::fromUtf8("Taxe additionnelle calculée 591,50 €"));
        QCOMPARE(lineWith(p, "décaisser"), QString::fromUtf8("Montant à décaisser 1 014,00 €"));
        // The statement fits on one page and carries no page mention; the search is
        // case-sensitive.
        QVERIFY(!p.contains(u"Page"));
    }

    void detailPrinted()
    {
        pvtest::TempDataDir data;
        ReportRows rows;
        // Months run on from October 1996: i = 0 gives 1996 + 9 / 12 = 1996 and month 9 % 12 + 1 =
        // 10, i = 3 gives January 1997, and i = 149 gives March 2009. Half of the rows have a lot
        // code padded with blanks, to show that such a code is printed without trouble.
        for (int i = 0; i < 150; ++i)
            rows << detailRow(i + 1, i % 2 ? "AB01" : "AB  ", 1996 + (9 + i) / 12, (9 + i) % 12 + 1,
                              QStringLiteral("LOCATAIRE %1").arg(i, 3, 10, QLatin1Char('0')), 1200,
                              30);
        // A correction with negative amounts, dated after the 150 others so that it comes last.
        // The apostrophe and the angle brackets in the name must come out unchanged.
        rows << detailRow(999, "AB02", 2009, 6, "D'ARC <Jeanne>", -1500, -37.5);
        const QString pdf = data.file("dbta.pdf");
        const int count = render("DBTA.RPT", rows, pdf);
        QVERIFY2(count >= 3, qPrintable(QString::number(count)));
        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), count);
        // The 150 receipts and the correction are counted alike.
        QVERIFY(pages[0].contains(u"Résidence AB : 151 recette(s)"));
        // The column headings and the report title have to be repeated on each page, not only on
        // the first.
        for (int p = 0; p < count; ++p) {
            QVERIFY2(lineWith(pages[p], "Période") == "Période Lot Locataire Loyer Droit de bail",
                     qPrintable(pages[p]));
            QVERIFY(pages[p].contains(u"Détail de la déclaration DB et TA"));
        }
        QCOMPARE(lineWith(pages[0], "LOCATAIRE 000"),
                 QString::fromUtf8("10/1996 AB LOCATAIRE 000 1 200,00 € 30,00 €"));
        QCOMPARE(lineWith(pages.last(), "Jeanne"),
                 QString::fromUtf8("06/2009 AB02 D'ARC <Jeanne> -1 500,00 € -37,50 €"));
        // 150 x 1200 - 1500 and 150 x 30 - 37.5: the correction comes off.
        QCOMPARE(lineWith(pages.last(), "Totaux"),
                 QString::fromUtf8("Totaux retenus par la déclaration 178 500,00 € 4 462,50 €"));
        // All pages are joined, so the unprinted fees are ruled out throughout the report.
        QVERIFY(!pdfPages(pdf).join("").contains(u"99,00"));
    }

    // The detail as the form prints it: the receipts the statement counted.
    void detailFromTheDatabase()
    {
        pvtest::TempDataDir data;
        taxtest::createEntryDatabases();
        taxtest::addRows(
            "RECETTES.MDB", "recettes",
            {taxtest::receipt("AB01", 1996, 9, 1100), taxtest::receipt("AB01", 1996, 10, 1200),
             taxtest::receipt("AB02", 1997, 9, 1300), taxtest::receipt("AB01", 1997, 10, 1400),
             taxtest::receipt("AC01", 1997, 1, 1500)});
        // The lot line names AB01, but the statement covers the residence AB, so AB02 counts and
        // AC01 does not. Both end months are included: October 1996 and September 1997 are in,
        // September 1996 and October 1997 are out.
        const LeaseDutyStatement s = MakeLeaseDutyStatement(
            "10/1996", "09/1997", taxtest::lotLine("AB01", "1 rue A", "LYON", "07"),
            {2.5, 1000, 3.5});
        QVERIFY2(s.ok, qPrintable(s.error));
        const PreparedReport prepared = PrepareLeaseDutyDetail(s);
        QVERIFY2(prepared.ok, qPrintable(prepared.error));
        QString error;
        const QString pdf = data.file("detail.pdf");
        QCOMPARE(WriteReportPdf(prepared.document, pdf, &error), 1);
        const QString p = pdfPages(pdf).value(0);
        QVERIFY(p.contains(u"Résidence AB : 2 recette(s)"));
        QCOMPARE(lineWith(p, "10/1996"),
                 QString::fromUtf8("10/1996 AB01 DURAND Paul 1 200,00 € 0,00 €"));
        QCOMPARE(lineWith(p, "09/1997"),
                 QString::fromUtf8("09/1997 AB02 DURAND Paul 1 300,00 € 0,00 €"));
        // These are the rents of the two receipts outside the period and of the one from another
        // residence.
        QVERIFY(!p.contains(u"1 100,00") && !p.contains(u"1 400,00") && !p.contains(u"1 500,00"));
        // 1200 + 1300 = 2500, the same sum that the statement holds in its totals, checked below;
        // the detail and the statement must not drift apart.
        QCOMPARE(lineWith(p, "Totaux"),
                 QString::fromUtf8("Totaux retenus par la déclaration 2 500,00 € 0,00 €"));
        QCOMPARE(s.totals.loyers, 2500.0);
    }
    // The worked year of the return, printed and read back: each property's
    // lines, the totals, the boxes in whole euros, the deficits carried
    // forward, the comparison.
    void form2044Printed()
    {
        pvtest::TempDataDir data;
        taxtest::writeWorkedYear2025();
        // The worked inputs are a copy, so the earlier deficits added here do not reach
        // form2044Csv().
        ReturnInputs inputs = taxtest::workedInputs2025();
        // The amounts are in cents: 500,00 € left from 2015 and 1 200,00 € from 2019. A deficit
        // can be used for ten years, so 2015 is in its last year in 2025 while 2019 still has some
        // left.
        inputs.carryForwards = {{2015, 50000_c}, {2019, 120000_c}};
        // Marks the list above as recorded; the note that no earlier deficit was recorded must
        // then be absent, as the last check of this test requires.
        inputs.carryForwardsStored = true;
        // The return covers more than the selected lot: the MAIS property appears beside the
        // residence AB.
        const Form2044Return ret = MakeForm2044Return(2025, taxtest::lotLine("AB01", "", "", "07"),
                                                      AmountSigns{true, false}, inputs);
        QVERIFY2(ret.ok, qPrintable(ret.error));
        const QString pdf = data.file("decl2044.pdf");
        const int count = render("DECL2044.RPT", Form2044Rows(ret), pdf);
        // The first page is read for the properties and the following ones for the totals, so at
        // least two are needed.
        QVERIFY(count >= 2);
        const QStringList pages = pdfPages(pdf);
        const QString first = pages[0];
        for (const char* expected :
             {"Revenus fonciers 2025 : formulaire 2044", "MARTIN Anne",
              "3 place Bellecour, 69002 LYON", "Résidence AB",
              "12 rue des Lilas, 69003 LYON - lots : AB01, AB02 - locaux loués dans l'année : 2",
              "Lot MAIS", "lots : MAIS - locaux loués dans l'année : 1"})
            QVERIFY2(first.contains(QString::fromUtf8(expected)), expected);
        const QStringList lines = first.split(u'\n');
        // The amounts of a line of the form, property by property.
        const auto amounts = [&](const QString& line) {
            // Takes the amount at the end of the line. Blanks are allowed between the digits for
            // the thousands, which works because pdfPages() has already replaced the no-break
            // spaces. A label that itself ended in a digit would be drawn into the amount.
            static const QRegularExpression amount(QStringLiteral("(-?[0-9][0-9 ]*,[0-9]{2} €)$"));
            QStringList found;
            for (const QString& l : lines) {
                const QString t = l.simplified();
                // The blank after the number requires a whole field, so "211" cannot match a
                // longer number at the start of a line.
                if (t.startsWith(line + u' '))
                    found << amount.match(t).captured(1);
            }
            return found;
        };
        // The amounts come in page order: the residence AB first, then MAIS.
        QCOMPARE(amounts("211"), (QStringList{"10 800,00 €", "4 400,00 €"}));
        QCOMPARE(amounts("221"), (QStringList{"1 036,80 €", "0,00 €"}));
        QCOMPARE(amounts("222"), (QStringList{"40,00 €", "20,00 €"}));
        QCOMPARE(amounts("224"), (QStringList{"2 750,00 €", "19 800,00 €"}));
        QCOMPARE(amounts("229"), (QStringList{"1 600,00 €", "0,00 €"}));
        QCOMPARE(amounts("230"), (QStringList{"320,00 €", "0,00 €"}));
        QCOMPARE(amounts("250"), (QStringList{"2 050,25 €", "3 100,50 €"}));
        // These two results add up to the overall one: 2227.55 - 19812.50 = -17584.95.
        QCOMPARE(amounts("261"), (QStringList{"2 227,55 €", "-19 812,50 €"}));
        const QString rest = pages.mid(1).join(u'\n');
        // The figures fit together. The net result is 15200.00 - 27634.20 - 5150.75 = -17584.95.
        // That deficit splits into 10700.00 against the overall income and 6884.95 against later
        // property income, shown in whole euros as 6 885. The earlier deficits make 500 + 1200 = 1
        // 700. The 500 from 2015 expire, so 1200.00 + 6884.95 = 8084.95 go on to 2026. Gross
        // receipts above 15 000 € rule out the micro-foncier.
        for (const char* expected :
             {"Ensemble des biens", "240 Total des frais et charges (221 à 229 - 230) 27 634,20 €",
              "261 Revenu foncier net (215 - 240 - 250) -17 584,95 €",
              "Résultat de l'ensemble des biens (ligne 420) -17 584,95 €",
              "Déficit de l'année 17 584,95 €", "4BA Revenus fonciers imposables 0",
              "4BB Déficit imputable sur les revenus fonciers 6 885",
              "4BC Déficit imputable sur le revenu global 10 700",
              "4BD Déficits antérieurs non encore imputés 1 700",
              "2015 2025 500,00 € 0,00 € 0,00 € 500,00 €",
              "2019 2029 1 200,00 € 0,00 € 1 200,00 € 0,00 €", "2025 2035 6 884,95 €",
              "Total des déficits reportés sur 2026 : 8 084,95 €",
              "Recettes brutes de l'ensemble des biens (lignes 215) 15 200,00 €",
              "le micro-foncier n'est pas possible"})
            QVERIFY2(rest.simplified().contains(QString::fromUtf8(expected)), expected);
        QVERIFY(!rest.contains(QString::fromUtf8("Aucun déficit antérieur n'a été enregistré")));
    }

    // What the statement concludes of the two regimes.
    void microConclusion_data()
    {
        QTest::addColumn<double>("gross");
        QTest::addColumn<double>("real");
        QTest::addColumn<QString>("expected");
        // The micro-foncier taxes 70 % of the gross receipts: 12000 x 0.7 = 8400, which is 600
        // less than the real result of 9000.
        QTest::newRow("micro cheaper")
            << 12000.0 << 9000.0
            << "Le micro-foncier donnerait un revenu imposable inférieur de 600,00 € : sauf si "
               "vous êtes engagé au régime réel, déclarez vos recettes brutes en case 4BE sans "
               "formulaire 2044. Le régime réel se choisit en déposant le formulaire 2044 ; ce "
               "choix vaut pour 3 ans.";
        // Same receipts, but the real result of 6000 is 2400 below the 8400 of the micro-foncier.
        QTest::newRow("real cheaper")
            << 12000.0 << 6000.0
            << "Le régime réel donne un résultat inférieur de 2 400,00 € à celui du "
               "micro-foncier. Le régime réel se choisit en déposant le formulaire 2044 ; ce "
               "choix vaut pour 3 ans.";
        // 10000 x 0.7 = 7000, exactly the real result, so neither regime is recommended.
        QTest::newRow("the same") << 10000.0 << 7000.0
                                  << "Les deux régimes donnent le même revenu imposable. Le "
                                     "régime réel se choisit en déposant le formulaire 2044 ; "
                                     "ce choix vaut pour 3 ans.";
        // One cent above the ceiling is enough to exclude the micro-foncier, and no difference
        // between the regimes is then quoted.
        QTest::newRow("beyond the ceiling")
            << 15000.01 << 9000.0
            << "Les recettes brutes dépassent 15 000 € : le micro-foncier n'est pas possible, le "
               "régime réel s'applique.";
    }
    void microConclusion()
    {
        QFETCH(double, gross);
        QFETCH(double, real);
        QFETCH(QString, expected);
        // The doubles are rounded to cents, not truncated: a product such as 15000.01 x 100 may
        // fall just below the whole number, and losing that cent would put the case back under the
        // ceiling.
        const QString said =
            MicroConclusion(CompareMicroFoncier(Money::fromCents(std::llround(gross * 100)),
                                                Money::fromCents(std::llround(real * 100))));
        QCOMPARE(plain(said), expected);
    }

    void wholeEuros_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("euros");
        // The casts give each value the declared column type, which Qt Test requires to match
        // exactly. 688495 cents are 6884.95 and round up to 6 885; 1070049 cents are 10700.49 and
        // round down to 10 700.
        QTest::newRow("a half up") << qint64(688495) << "6 885";
        QTest::newRow("below a half") << qint64(1070049) << "10 700";
        QTest::newRow("zero") << qint64(0) << "0";
        // -1.50 becomes -2: a half is rounded away from zero, on the negative side too.
        QTest::newRow("negative") << qint64(-150) << "-2";
    }
    void wholeEuros()
    {
        QFETCH(qint64, cents);
        QFETCH(QString, euros);
        QCOMPARE(plain(WholeEuros(Money::fromCents(cents))), euros);
    }

    // The table for a spreadsheet: the lines by property and in total, then
    // the boxes, as a French spreadsheet reads it.
    void form2044Csv()
    {
        pvtest::TempDataDir data;
        taxtest::writeWorkedYear2025();
        const Form2044Return ret =
            MakeForm2044Return(2025, taxtest::lotLine("AB01", "", "", "07"),
                               AmountSigns{true, false}, taxtest::workedInputs2025());
        QVERIFY2(ret.ok, qPrintable(ret.error));
        const QString path = data.file("2044.csv");
        // The outcome carries its own message, shown if the file could not be written.
        const ExportOutcome written =
            ExportTableToFile(Form2044ExportTable(ret), path, ExportFormat::Csv);
        QVERIFY2(written.written, qPrintable(written.message));
        const QByteArray bytes = pvtest::readBytes(path);
        // The UTF-8 byte order mark tells a spreadsheet how to read the accents. It takes three
        // bytes, which mid(3) removes before the rows are split.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList rows = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
        // One heading row, 16 lines of the form, an empty row, 4 boxes, and the empty string left
        // after the final line end: 23 in all.
        QCOMPARE(rows.size(), 1 + 16 + 1 + 4 + 1);
        QCOMPARE(rows[0], QString::fromUtf8("Ligne;Libellé;Résidence AB;Lot MAIS;Total"));
        // Fields are separated by semicolons because the comma is the decimal sign. Amounts have
        // neither thousands separators nor a euro sign, so that they are read as numbers; the
        // total is 10800 + 4400 = 15200.
        QCOMPARE(rows[1],
                 QString::fromUtf8("211;Loyers bruts encaissés;10800,00;4400,00;15200,00"));
        QCOMPARE(rows[5], QString::fromUtf8(
                              "221;Frais d'administration et de gestion;1036,80;0,00;1036,80"));
        QCOMPARE(rows[16],
                 QString::fromUtf8(
                     "261;Revenu foncier net (215 - 240 - 250);2227,55;-19812,50;-17584,95"));
        // The empty row that separates the lines of the form from the boxes.
        QCOMPARE(rows[17], QString());
        // A box belongs to the whole return, so the two property columns stay empty and its value
        // in whole euros falls under Total.
        QCOMPARE(rows[18], QString::fromUtf8("4BA;Revenus fonciers imposables;;;0"));
        QCOMPARE(rows[19],
                 QString::fromUtf8("4BB;Déficit imputable sur les revenus fonciers;;;6885"));
        QCOMPARE(rows[20], QString::fromUtf8("4BC;Déficit imputable sur le revenu global;;;10700"));
        // Proves that the last row, too, ends with CR LF.
        QCOMPARE(rows.last(), QString());
    }
};

PV_TEST_MAIN(TestTaxReports)
#include "tst_taxreports.moc"
