/*
 * Prints forecast letters and account statements to PDF and checks the text read back from them.
 * The first three tests build rows in memory with line() and pass them to render(), which prepares
 * the document, writes the file and returns one string per page with its blanks folded. The last
 * test starts from journal lines in a database and goes through a report request, so it also
 * covers the selection of the lines. The clock is fixed in setUp() before a test runs, which keeps
 * printed dates the same from run to run.
 */
#include "RentCycleData.h"
#include "TestSupport.h"

#include "browse/ReportDocument.h"
#include "browse/ReportEngine.h"
#include "receipts/RentCycleReports.h"

using namespace pv;
using rctest::RentCycleData;

namespace {

// Gives a row the columns of both reports; address and owner are constant, so tests vary just lot,
// tenant, month, kind and amounts. The month must have one digit because the date puts a 0 before
// it and uses it as the day: 6 gives 06/05/1997, while 10 would give 010/05/1997.
QVariantMap line(const QString& code, const QString& tenant, int month, const QString& type1,
                 const QString& type2, double due, double received)
{
    return {{"code", code},
            {"annee", 1997},
            {"mois", month},
            {"nomlocat", Pad(tenant, 30)},
            {"type1", type1},
            {"type2", type2},
            {"libelle", QStringLiteral("%1 %2 %3/1997").arg(type1, type2).arg(month)},
            {"appel", due},
            {"encaissement", received},
            {"pointage", 0},
            {"date", QStringLiteral("0%1/05/1997 10:30:00").arg(month)},
            {"adr1", Pad("3 place Bellecour", 30)},
            {"adr2", Pad(QString::fromUtf8("2e étage"), 30)},
            {"ville", Pad("69002 Lyon", 30)},
            {"prop_num", "01"},
            {"prop_nom", Pad("Martin, Jean", 30)},
            {"prop_adr1", Pad("5 rue de la Paix", 30)},
            {"prop_adr2", Pad("", 30)},
            {"prop_ville", Pad("75002 Paris", 30)}};
}

// The pages of the report as pdftotext reads them, blanks run together.
QStringList render(const ReportDefinition& report, const ReportRows& rows,
                   const pvtest::TempDataDir& dir)
{
    // A report that cannot be prepared gives an empty list, so callers check the number of pages
    // before they index one.
    const PreparedReport prepared = PrepareReportFromRows(report, rows);
    if (!prepared.ok) {
        qWarning("%s", qPrintable(prepared.error));
        return {};
    }
    const QString pdf = dir.file(report.fileName + ".pdf");
    QString error;
    const int pages = WriteReportPdf(prepared.document, pdf, &error);
    // The page count returned by the writer is compared with the count found in the file. A
    // difference is logged and the text is still returned, which leaves the verdict to the
    // caller's assertions.
    if (pages < 0 || pvtest::pdfPageCount(pdf) != pages)
        qWarning("%s", qPrintable(error));
    // pdftotext ends a page with a form feed, so two pages split into three pieces, the last one
    // blank and dropped here.
    QStringList out = pvtest::pdfText(pdf).split(u'\f');
    if (!out.isEmpty() && out.last().trimmed().isEmpty())
        out.removeLast();
    // Amounts may be printed with no-break spaces (U+00A0, U+202F). Turned into plain ones, they
    // compare with literals such as "3 000,00 €".
    for (QString& page : out)
        page = page.replace(QChar(0x00A0), u' ').replace(QChar(0x202F), u' ').simplified();
    return out;
}

} // namespace

class TestRentCycleReports : public pvtest::TestCase
{
    Q_OBJECT

protected:
    void setUp() override { ctx().clock.setFixed(rctest::kNow); }

private slots:
    void lettersOnePagePerTenant()
    {
        pvtest::TempDataDir dir;
        // Five rows of two tenants must give two letters. DURAND's total is 3000 + 75 + 200.5 = 3
        // 275,50; PETIT's negative line is deducted, 1800 - 20 = 1 780,00.
        const QStringList pages = render(ForecastLetterReport(),
                                         {line("A101", "DURAND Paul", 5, "A", "L", 3000, 0),
                                          line("A101", "DURAND Paul", 5, "A", "B", 75, 0),
                                          line("A101", "DURAND Paul", 5, "A", "C", 200.5, 0),
                                          line("A103", "PETIT Claire", 5, "A", "L", 1800, 0),
                                          line("A103", "PETIT Claire", 5, "A", "D", -20, 0)},
                                         dir);
        QCOMPARE(pages.size(), 2);
        const QString& durand = pages[0];
        // The second type decides the printed label: L gives Loyer, B Droit de bail, C Provisions
        // pour charges. The text missing from the page becomes the failure message.
        for (const char* shown : {"AVIS D'ÉCHÉANCE",
                                  "Échéance de mai 1997",
                                  "Martin, Jean",
                                  "5 rue de la Paix",
                                  "75002 Paris",
                                  "DURAND Paul",
                                  "3 place Bellecour",
                                  "2e étage",
                                  "69002 Lyon",
                                  "LOT A101",
                                  "du 1er au 31 mai 1997",
                                  "Loyer",
                                  "3 000,00 €",
                                  "Droit de bail",
                                  "75,00 €",
                                  "Provisions pour charges",
                                  "200,50 €",
                                  "Total à régler",
                                  "3 275,50 €",
                                  "15 mai 1997"})
            QVERIFY2(durand.contains(QString::fromUtf8(shown)), shown);
        QVERIFY(!durand.contains("PETIT"));
        QVERIFY(pages[1].contains("PETIT Claire"));
        // The second form accepts an amount that the text extraction has parted from its label.
        QVERIFY(pages[1].contains(QString::fromUtf8("Divers -20,00 €")) ||
                pages[1].contains(QString::fromUtf8("-20,00 €")));
        QVERIFY(pages[1].contains(QString::fromUtf8("1 780,00 €")));
    }

    void statementOneTenantPerPageHeadingsRepeated()
    {
        pvtest::TempDataDir dir;
        ReportRows rows;
        // Sixty months of DURAND's lines run over several pages.
        for (int i = 0; i < 60; ++i) {
            // The remainder keeps the month between 1 and 9, as line() requires: i = 59 gives
            // month 6.
            QVariantMap due = line("A101", "DURAND Paul", 1 + i % 9, "A", "L", 3000, 0);
            // Two-digit numbers keep "Prévision 01" from being found inside "Prévision 10".
            due["libelle"] = QStringLiteral("Prévision %1").arg(i, 2, 10, QLatin1Char('0'));
            rows << due;
        }
        rows << line("A101", "DURAND Paul", 5, "P", "L", 0, 2999.99)
             << line("A103", "PETIT Claire", 5, "A", "L", 1800, 0)
             << line("A103", "PETIT Claire", 5, "P", "L", 0, 1800);
        const QStringList pages = render(AccountStatementReport(), rows, dir);
        // At least two pages for DURAND and one for PETIT; the exact count depends on the layout.
        QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
        const QString last = pages.last();
        QVERIFY(last.contains("PETIT Claire"));
        QVERIFY(!last.contains("DURAND"));
        for (int p = 0; p < pages.size(); ++p) {
            const QString& page = pages[p];
            QVERIFY2(page.contains(QString::fromUtf8("Période Date Libellé Prévisionnel Réel")),
                     qPrintable(page.left(400)));
            QVERIFY(page.contains(QStringLiteral("Page %1 / %2").arg(p + 1).arg(pages.size())));
            QVERIFY(page.contains(QString::fromUtf8("Relevé de compte locataire")));
            if (p < pages.size() - 1)
                QVERIFY(!page.contains("PETIT"));
        }
        // DURAND's pages are joined because a given line may fall on any of them.
        const QString durand = pages.mid(0, pages.size() - 1).join(u' ');
        for (int i = 0; i < 60; ++i)
            QVERIFY(
                durand.contains(QStringLiteral("Prévision %1").arg(i, 2, 10, QLatin1Char('0'))));
        QVERIFY(durand.contains("Martin, Jean"));
        QVERIFY(durand.contains("LOT A101"));
        // Sixty forecasts of 3000 make 180 000,00, and 2 999,99 received leaves -177 000,01.
        // PETIT's account balances at zero, so the words "reste dû" must be absent from her page.
        QVERIFY(durand.contains(QString::fromUtf8("Totaux 180 000,00 € 2 999,99 €")));
        QVERIFY(durand.contains(QString::fromUtf8("reste dû -177 000,01 €")));
        QVERIFY(last.contains(QString::fromUtf8("Totaux 1 800,00 € 1 800,00 €")));
        QVERIFY(last.contains(QString::fromUtf8("0,00 €")));
        QVERIFY(!last.contains(QString::fromUtf8("reste dû")));
        QVERIFY(last.contains("05/1997 05/05/1997"));
    }

    void statementOfNothingSaysSo()
    {
        pvtest::TempDataDir dir;
        // Without rows there is still one page, which carries a sentence in place of the table.
        const QStringList pages = render(AccountStatementReport(), {}, dir);
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages[0].contains(QString::fromUtf8("Aucune écriture non lettrée")));
    }

    // The statement of one tenant takes its unmatched lines only, whatever
    // the quotes in the name.
    void statementRequestSelectsOneTenant()
    {
        RentCycleData data;
        const QString name = QString::fromUtf8("D'ARC Jeanne");
        // The fields are lot, year, month, tenant, the two types, label, due, received and
        // matching number. Of the five lines, "paid" is left out by its number 4, the next to last
        // by its tenant and the last by its lot.
        data.addJournalLines({"A101|1997|5|" + name + "|A|L|due|3000||0",
                              "A101|1997|5|" + name + "|P|L|paid||3000|4",
                              "A101|1997|6|" + name + "|A|L|june|3000||0",
                              "A101|1997|6|DURAND Paul|A|L|other tenant|2000||0",
                              "A102|1997|6|" + name + "|A|L|other lot|1000||0"});
        const ReportRequest request = AccountStatementRequest("A101", Pad(name, 30));
        QCOMPARE(request.destination, ReportDestination::Printer);
        QCOMPARE(request.copies, 1);
        QCOMPARE(request.dataFile, QStringLiteral("RECETTES.MDB"));
        const PreparedReport prepared = PrepareReport(request);
        QVERIFY2(prepared.ok, qPrintable(prepared.error));
        QString error;
        const QString pdf = data.file("compte.pdf");
        QCOMPARE(WriteReportPdf(prepared.document, pdf, &error), 1);
        const QString text = pvtest::pdfText(pdf).simplified();
        QVERIFY(text.contains("due"));
        QVERIFY(text.contains("june"));
        for (const QString& absent : QStringList{"paid", "other tenant", "other lot"})
            QVERIFY2(!text.contains(absent), qPrintable(absent));
        // The two lines kept make 3000 + 3000; the other tenant's line would raise the total to 8
        // 000,00.
        QVERIFY(text.contains(QString::fromUtf8("6 000,00 €")));
    }
};

// The .moc file has to be included below because a class with Q_OBJECT is declared in this source
// file.
PV_TEST_MAIN(TestRentCycleReports)
#include "tst_rentcyclereports.moc"
