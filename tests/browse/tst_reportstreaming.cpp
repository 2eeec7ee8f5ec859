/*
 * Checks that a report laid out section by section from its rows prints the same PDF as one laid
 * out from all its rows at once. The helpers build the rows, a reference definition without its
 * shaper, and PDF bytes that can be compared. The tests prepare a report, by database query or
 * from rows in memory, then write or print the resulting document, because some work and some
 * failures come only at that second step. Others cover faulty templates, rows changed between the
 * two steps, cancellation and page limits. A test makes its temporary data directory first, then
 * fills it, then prepares.
 */
#include "ReportTestData.h"
#include "TestSupport.h"

#include "browse/ReportDocument.h"
#include "browse/ReportEngine.h"
#include "browse/ReportFetch.h"
#include "store/ReferenceFiles.h"

#include <QPdfWriter>
#include <QRegularExpression>

using namespace pv;
using namespace rtest;

namespace {

// The definition laid out the former way: every row shaped, the whole HTML
// rendered at once.
ReportDefinition whole(ReportDefinition report)
{
    // The definition is taken by value, so clearing the shaper here leaves the caller's definition
    // able to stream. With no shaper the prepared document reports streamed() as false, which the
    // tests check.
    report.shaper = nullptr;
    return report;
}

// The PDF with its creation time made the same: the only bytes that differ
// from one run to the next.
QByteArray pdfBytes(const ReportDocument& doc, const QString& path, QString* error,
                    const ReportPrintOptions& options = {})
{
    // A failed write gives an empty array with the reason in error. Callers must check that the
    // reference is not empty, or two failed runs would compare equal.
    if (WriteReportPdf(doc, path, options, error) <= 0)
        return QByteArray();
    QByteArray bytes = pvtest::readBytes(path);
    // Only digits and an optional Z are matched, so a date written in another form would stay in
    // the bytes and make two runs differ.
    static const QRegularExpression stamp(QStringLiteral("/CreationDate \\(D:[0-9]+Z?\\)"));
    // Latin-1 maps each byte to one character and back, so the binary parts of the PDF survive the
    // passage through QString. A UTF-8 conversion would damage them.
    return QString::fromLatin1(bytes)
        .replace(stamp, QStringLiteral("/CreationDate (D:0)"))
        .toLatin1();
}

// Builds one journal row from the shared journalLine(), then sets the lot, the period and a label
// that agrees with them. Type A for DURAND Paul in January 1995 gives the label "A DURAND Paul
// 1/1995".
QVariantMap tenantLine(const QString& lot, const QString& tenant, int year, int month,
                       const QString& type1, const QString& type2, double due, double received)
{
    QVariantMap row = journalLine(0, Pad(tenant, 30), type1, type2, due, received);
    row["code"] = lot;
    row["annee"] = year;
    row["mois"] = month;
    row["libelle"] = QStringLiteral("%1 %2 %3/%4").arg(type1, tenant).arg(month).arg(year);
    return row;
}

// Three tenants of two lots: one whose statement runs over several pages, one
// of a few lines, one with a single line; each month a forecast and a payment.
ReportRows journalOfThreeTenants()
{
    ReportRows rows;
    // The division carries the year and the remainder gives the month: m = 0 is 1/1995, m = 12 is
    // 1/1996 and m = 39 is 4/1998. That makes 80 rows for this tenant, with the amount due rising
    // from 500 to 539 against payments of 500.
    for (int m = 0; m < 40; ++m) {
        rows << tenantLine("AB01", "DURAND Paul", 1995 + m / 12, 1 + m % 12, "A", "L", 500 + m, 0);
        rows << tenantLine("AB01", "DURAND Paul", 1995 + m / 12, 1 + m % 12, "P", "L", 0, 500);
    }
    // Two rows a month for three months give 6 rows, and the single row below brings the journal
    // to 87. Page counts expected by the tests depend on these numbers, so change them together.
    for (int m = 1; m <= 3; ++m) {
        rows << tenantLine("AB02", "PETIT Luc", 1997, m, "A", "L", 700, 0);
        rows << tenantLine("AB02", "PETIT Luc", 1997, m, "A", "C", 50, 0);
    }
    rows << tenantLine("AB02", "ZOLA Anne", 1997, 2, "A", "B", 25, 0);
    return rows;
}

// Four receipts of one month, for which the tests expect three quittance pages; that fits the
// VACANT row getting none. All are of 1997, so a filter on that year keeps the same rows as no
// filter.
ReportRows monthOfReceipts()
{
    return {receipt(0, "DURAND Paul", "MARTIN Anne", 1997, 5, 3000, 75, 200, 0),
            receipt(0, "VACANT", "MARTIN Anne", 1997, 5, 3000, 0, 0, 0),
            receipt(0, "PETIT Luc", "LEROY Jean", 1997, 5, 2400.5, 0, 150, -20),
            receipt(0, "D'ARC Jeanne", "MARTIN Anne", 1997, 5, 1000, 25, 0, 71.81)};
}

// Stops the run at the `stopAt`-th step of `stage`.
class StopAt : public ReportProgress
{
public:
    StopAt(ReportStage stage, int stopAt) : m_stage(stage), m_stopAt(stopAt) {}
    // Returning false asks the run to stop. Steps of other stages are let through and not counted,
    // so a run can pass through earlier stages before it is stopped.
    bool step(ReportStage stage, qint64, qint64) override
    {
        // The comparison adds 1 or 0. With stopAt at 1, the first step of the stage makes steps 1,
        // and 1 < 1 is false, so the run is refused at once.
        steps += stage == m_stage;
        return stage != m_stage || steps < m_stopAt;
    }
    // Public so that a test can check that the run asked nothing more of this stage after the
    // refusal.
    int steps = 0;

private:
    ReportStage m_stage;
    int m_stopAt;
};

} // namespace

// Reports laid out item by item: each pass reads, shapes and lays out its
// rows a section at a time, and gives what the whole run gave.
class TestReportStreaming : public pvtest::TestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        // A fixed clock keeps whatever a report takes from the current date the same in the two
        // runs being compared.
        ctx().clock.setFixed(QDateTime(QDate(2024, 3, 12), QTime(10, 0)));
        // The thread count is a static setting, which sameOutputAsTheWholeRun leaves at 3. It is
        // put back here so that a test does not depend on the one before it.
        ReportDocument::setLayoutThreads(-1);
    }

private slots:
    // The delivered reports from the database: the same notice, the same
    // pages, byte for byte, as the former whole run, whatever the threads
    // that lay the sections out.
    void sameOutputAsTheWholeRun_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<int>("pages");
        QTest::newRow("tenant accounts") << "COMPTE.RPT"
                                         << "{journal.POINTAGE} = 0" << 4;
        // The filter keeps 12 months for DURAND, 3 for PETIT and 1 for ZOLA, which is 16 tenant
        // months for 16 pages. PETIT has two rows in each month, so pages do not follow the row
        // count.
        QTest::newRow("forecast letters")
            << "APPEL.RPT"
            << "{journal.TYPE1} = 'A' and {journal.ANNEE} = 1997" << 16;
        QTest::newRow("quittances") << "QUITTANC.RPT"
                                    << "{recettes.ANNEE} = 1997" << 3;
    }
    void sameOutputAsTheWholeRun()
    {
        QFETCH(QString, file);
        QFETCH(QString, formula);
        QFETCH(int, pages);
        pvtest::TempDataDir data;
        createReceiptsDatabase();
        storeReceipts(monthOfReceipts());
        storeRows("RECETTES.MDB", "journal", journalOfThreeTenants());
        const ReportDefinition& report = *definitionOf(file);
        const PreparedReport streamed =
            PrepareReport({report, "RECETTES.MDB", formula, ReportDestination::Printer, 1, {}});
        QVERIFY2(streamed.ok, qPrintable(streamed.error));
        // This check and its opposite on the former document make sure that the two sides took
        // different paths. Otherwise the comparison below could pass without testing anything.
        QVERIFY(streamed.document.streamed());
        ReportRows rows;
        QString error;
        // The reference rows are fetched with the same table, formula and order as the streamed
        // run, so a difference in output can only come from shaping and layout.
        QVERIFY(
            FetchReportRows("RECETTES.MDB", report.table, formula, report.orderBy, &rows, &error));
        const PreparedReport former = PrepareReportFromRows(whole(report), rows);
        QVERIFY2(former.ok, qPrintable(former.error));
        QVERIFY(!former.document.streamed());
        QCOMPARE(streamed.notice, former.notice);

        const QByteArray expected = pdfBytes(former.document, data.file("whole.pdf"), &error);
        QVERIFY2(!expected.isEmpty(), qPrintable(error));
        QCOMPARE(pvtest::pdfPageCount(data.file("whole.pdf")), pages);
        // One prepared document is written three times, so printing must not use it up: each pass
        // has to start again from the first row.
        for (int threads : {0, 1, 3}) {
            ReportDocument::setLayoutThreads(threads);
            const QByteArray bytes = pdfBytes(streamed.document, data.file("streamed.pdf"), &error);
            // The reference is known not to be empty, so a failed write, which gives an empty
            // array, also ends here with its error shown.
            QVERIFY2(bytes == expected,
                     qPrintable(QStringLiteral("%1 threads: %2").arg(threads).arg(error)));
        }
    }

    // A customised template is laid out item by item when rendering its
    // parts alone gives the text of the whole; otherwise it is rendered
    // whole. Either way the pages are those of the whole run.
    void customTemplates_data()
    {
        QTest::addColumn<QByteArray>("tmpl");
        QTest::addColumn<bool>("streamed");
        // The footer shows the total number of pages, so the total must be known before the first
        // page is finished, even when the items are laid out one at a time.
        const QByteArray head = "<html><head><meta name=\"pv-footer\" content=\"%page%/%pages%\">"
                                "</head><body>\n<p>Quittances</p>\n";
        const QByteArray tail = "<p>Fin</p>\n</body></html>\n";
        const QByteArray item = "<!--pv:page-->\n<p>{{locataire}} {{total}}</p>\n";
        QTest::newRow("section on its own lines")
            << head + "{{#quittances}}\n" + item + "{{/quittances}}\n" + tail << true;
        // Blanks around a tag that is alone on its line do not count as text, so the line still
        // vanishes whole and the item can be rendered apart.
        QTest::newRow("indented tags, blanks after")
            << head + "  {{#quittances}} \t\n" + item + "\t{{/quittances}}  \n" + tail << true;
        QTest::newRow("Windows line ends")
            << QByteArray(head + "{{#quittances}}\n" + item + "{{/quittances}}\n" + tail)
                   .replace("\n", "\r\n")
            << true;
        // The inverted section gives text only for an empty list. It does not go through the
        // items, so the list is still read once.
        QTest::newRow("an inverted section of the list")
            << head + "{{^quittances}}<p>Aucune</p>{{/quittances}}\n{{#quittances}}\n" + item +
                   "{{/quittances}}\n" + tail
            << true;
        QTest::newRow("items without a page mark, in one section")
            << head + "{{#quittances}}\n<p>{{locataire}}</p>\n{{/quittances}}\n" + tail << true;
        QTest::newRow("two page marks an item")
            << head + "{{#quittances}}\n" + item + item + "{{/quittances}}\n" + tail << true;
        // The div shares the line with the tags, so those lines do not vanish from the output and
        // the template is rendered whole.
        QTest::newRow("section beside text on its line")
            << head + "<div>{{#quittances}}\n" + item + "{{/quittances}}</div>\n" + tail << false;
        QTest::newRow("list read twice")
            << head + "{{#quittances}}\n" + item + "{{/quittances}}\n{{#quittances}}{{lot}}" +
                   "{{/quittances}}\n" + tail
            << false;
        // The outer section shows only because the test passes titre as true; without that value
        // both runs would leave the list out.
        QTest::newRow("list inside another section")
            << head + "{{#titre}}\n{{#quittances}}\n" + item + "{{/quittances}}\n{{/titre}}\n" +
                   tail
            << false;
        QTest::newRow("other delimiters")
            << head + "{{=<% %>=}}\n<%#quittances%>\n<!--pv:page--><p><%locataire%></p>\n" +
                   "<%/quittances%>\n" + tail
            << false;
        QTest::newRow("body begun within the list")
            << QByteArray("<html><head></head>\n{{#quittances}}\n<body>" + item +
                          "{{/quittances}}\n</body></html>")
            << false;
    }
    void customTemplates()
    {
        QFETCH(QByteArray, tmpl);
        QFETCH(bool, streamed);
        pvtest::TempDataDir data;
        pvtest::writeBytes(data.file("QUITTANC.RPT"), tmpl);
        ReportRows rows = monthOfReceipts();
        // These rows do not come from a database, so each is given its own key here, 1 to 4.
        for (int i = 0; i < rows.size(); ++i)
            rows[i]["cleunik"] = i + 1;
        const QVariantMap chosen{{"titre", true}};
        const PreparedReport item = PrepareReportFromRows(QuittanceReport(), rows, chosen);
        QVERIFY2(item.ok, qPrintable(item.error));
        QCOMPARE(item.document.streamed(), streamed);
        const PreparedReport former = PrepareReportFromRows(whole(QuittanceReport()), rows, chosen);
        QVERIFY2(former.ok, qPrintable(former.error));
        QCOMPARE(item.document.sectionCount(), former.document.sectionCount());
        QString error;
        const QByteArray expected = pdfBytes(former.document, data.file("whole.pdf"), &error);
        QVERIFY2(!expected.isEmpty(), qPrintable(error));
        // Checked for both values of the streamed column, so a template that falls back to whole
        // rendering must match the reference too.
        QVERIFY(pdfBytes(item.document, data.file("item.pdf"), &error) == expected);
    }

    // A template at fault is told before any output, as the whole run told it.
    void faultOfTheItemsToldWhenPrepared()
    {
        pvtest::TempDataDir data;
        // The unknown field stands inside the list, in the part rendered for each item. Preparing
        // must therefore check the item text as well, not only what surrounds it.
        pvtest::writeBytes(data.file("QUITTANC.RPT"),
                           "<html><body>\n{{#quittances}}\n<!--pv:page--><p>{{locatair}}</p>\n"
                           "{{/quittances}}\n</body></html>");
        const PreparedReport prepared =
            PrepareReportFromRows(QuittanceReport(), sampleRows("recettes"));
        QVERIFY(!prepared.ok);
        QCOMPARE(prepared.error,
                 QString::fromUtf8("Fichier d'état incorrect : QUITTANC.RPT\nChamps inconnus : "
                                   "locatair."));
    }

    // Rows added between the passes: the run fails rather than print
    // statements whose page count or totals would be false.
    void rowsChangedBetweenPasses()
    {
        pvtest::TempDataDir data;
        createReceiptsDatabase();
        storeRows("RECETTES.MDB", "journal", journalOfThreeTenants());
        const PreparedReport prepared = PrepareReport(
            {AccountStatementReport(), "RECETTES.MDB", "", ReportDestination::Printer, 1, {}});
        QVERIFY2(prepared.ok, qPrintable(prepared.error));
        // The row is stored after preparing and before writing, so the document was prepared from
        // 87 rows and meets another set when it reads them again.
        storeRows("RECETTES.MDB", "journal",
                  {tenantLine("AC01", "NOUVEAU Marc", 1997, 4, "A", "L", 100, 0)});
        QString error;
        QCOMPARE(WriteReportPdf(prepared.document, data.file("c.pdf"), &error), -1);
        QVERIFY2(error.startsWith(QString::fromUtf8("Les données ont changé pendant l'impression "
                                                    "de l'état COMPTE.RPT")),
                 qPrintable(error));
        QVERIFY(!QFile::exists(data.file("c.pdf")));
    }

    // A run stopped while it reads, counts or prints ends as stopped, and
    // leaves no file.
    void stoppedRun_data()
    {
        QTest::addColumn<QString>("file");
        // The stage travels as an int, which spares declaring the enumeration to Qt's meta-type
        // system; the test casts it back.
        QTest::addColumn<int>("stage");
        QTest::newRow("reading the rows") << "COMPTE.RPT" << int(ReportStage::Reading);
        QTest::newRow("counting the pages") << "COMPTE.RPT" << int(ReportStage::Counting);
        // Quittances serve here because they print without a counting pass, while the accounts
        // need one for their footer, as the pageLimit rows show.
        QTest::newRow("printing") << "QUITTANC.RPT" << int(ReportStage::Printing);
    }
    void stoppedRun()
    {
        QFETCH(QString, file);
        QFETCH(int, stage);
        pvtest::TempDataDir data;
        createReceiptsDatabase();
        storeReceipts(monthOfReceipts());
        ReportRows journal;
        // More rows than are read between two steps.
        for (int i = 0; i < 6; ++i)
            journal << journalOfThreeTenants();
        // Six copies of the 87 rows make 522.
        storeRows("RECETTES.MDB", "journal", journal);
        StopAt stop(ReportStage(stage), 1);
        const PreparedReport prepared = PrepareReport(
            {*definitionOf(file), "RECETTES.MDB", "", ReportDestination::Printer, 1, {}}, &stop);
        // Reading is stopped while preparing, so there is no document to write. The counting and
        // printing stages are reached only in WriteReportPdf, which is why preparing must succeed
        // for them.
        if (ReportStage(stage) == ReportStage::Reading) {
            QVERIFY(!prepared.ok);
            QCOMPARE(prepared.error, ReportCancelledText());
            QCOMPARE(stop.steps, 1);
            return;
        }
        QVERIFY2(prepared.ok, qPrintable(prepared.error));
        ReportPrintOptions options;
        options.progress = &stop;
        QString error;
        QCOMPARE(WriteReportPdf(prepared.document, data.file("out.pdf"), options, &error), -1);
        QCOMPARE(error, ReportCancelledText());
        QCOMPARE(stop.steps, 1);
        QVERIFY(!QFile::exists(data.file("out.pdf")));
        // Also catches a temporary file whose name begins like that of the output.
        QVERIFY(QDir(data.path()).entryList({"out*"}, QDir::Files).isEmpty());
    }

    // The first pages only, as the preview asks; the whole count when the
    // footer needed it.
    void pageLimit_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("total"); // -1: not counted
        QTest::newRow("quittances, the first two") << "QUITTANC.RPT" << 2 << -1;
        // The limit equals the number of pages, so the run reaches the end and knows the total.
        // With a limit of 2 it stops earlier and reports -1.
        QTest::newRow("quittances, as many as there are") << "QUITTANC.RPT" << 3 << 3;
        QTest::newRow("quittances, more than there are") << "QUITTANC.RPT" << 5 << 3;
        QTest::newRow("accounts, counted for their footer") << "COMPTE.RPT" << 1 << 4;
    }
    void pageLimit()
    {
        QFETCH(QString, file);
        QFETCH(int, limit);
        QFETCH(int, total);
        pvtest::TempDataDir data;
        createReceiptsDatabase();
        storeReceipts(monthOfReceipts());
        storeRows("RECETTES.MDB", "journal", journalOfThreeTenants());
        const PreparedReport prepared = PrepareReport(
            {*definitionOf(file), "RECETTES.MDB", "", ReportDestination::Printer, 1, {}});
        QVERIFY2(prepared.ok, qPrintable(prepared.error));
        QPdfWriter writer(data.file("p.pdf"));
        ReportPrintOptions options;
        options.pageLimit = limit;
        QString error;
        // Zero is none of the expected totals, so the comparison fails if print() leaves the
        // variable untouched.
        int counted = 0;
        const int pages = prepared.document.print(&writer, options, &error, &counted);
        // The comparison adds 1 for the accounts, which have 4 pages against 3 for the quittances.
        // A limit of 5 on quittances gives min(5, 3) = 3.
        QCOMPARE(pages, std::min(limit, 3 + (file == "COMPTE.RPT")));
        QCOMPARE(counted, total);
    }
};

// The .moc file included next holds the meta-object code of a class defined in this .cpp, so it
// must come after the class.
PV_TEST_MAIN(TestReportStreaming)
#include "tst_reportstreaming.moc"
