#include "TestSupport.h"

#include "base/Clock.h"
#include "base/ui/MessageService.h"
#include "base/ui/Pictures.h"
#include "browse/ReportEngine.h"
#include "browse/ReportLimits.h"
#include "browse/ReportTemplate.h"
#include "browse/ui/ReportOutput.h"
#include "receipts/QuittanceReport.h"
#include "store/DataDir.h"
#include "store/Database.h"
#include "store/EntryDatabases.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>

using namespace pv;

namespace {

QVariantMap receipt(int key, const QString& tenant, const QString& owner, int year, int month, double rent,
                    double duty, double provisions, double misc)
{
    return QVariantMap{
        {"cleunik", key},          {"code", "AB01"},
        {"annee", year},           {"mois", month},
        {"occupant", tenant},      {"loyer", rent},
        {"droit_bail", duty},      {"prov_charges", provisions},
        {"divers", misc},          {"honoraires", -777.77},
        {"tva", -155.55},          {"comment", " "},
        {"adr1", "12 rue des Lilas"}, {"adr2", "Bâtiment B"},
        {"ville", "69003 LYON"},   {"prop_num", "07"},
        {"prop_nom", owner},       {"prop_adr1", "3 place Bellecour"},
        {"prop_adr2", " "},        {"prop_ville", "69002 LYON"},
    };
}

// pdftotext keeps no-break spaces and wraps long sentences.
QString flat(const QString& text)
{
    QString t = text;
    t.replace(QChar(0x00A0), u' ').replace(QChar(0x202F), u' ');
    return t.simplified();
}

QStringList pdfPages(const QString& path)
{
    QStringList pages = pvtest::pdfText(path).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Replaces every text of the shaped data by a distinct token and sets every
// flag, so that each value has to show up in the output, escaped.
QVariant tokenize(const QVariant& value, QStringList* tokens)
{
    if (value.typeId() == QMetaType::QVariantMap) {
        QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            it.value() = tokenize(it.value(), tokens);
        return map;
    }
    if (value.typeId() == QMetaType::QVariantList) {
        QVariantList list = value.toList();
        for (QVariant& item : list)
            item = tokenize(item, tokens);
        return list;
    }
    if (value.typeId() == QMetaType::Bool)
        return true;
    // Markup in every value: a value left unescaped would turn into a tag.
    const QString token =
        QStringLiteral("ZQ%1X<i>").arg(tokens->size() + 1, 3, 10, QLatin1Char('0'));
    *tokens << token;
    return token;
}

// The definitions of the delivered reports, by the subsystems that own them.
const ReportDefinition* definitionOf(const QString& file)
{
    for (const ReportDefinition* def : {&QuittanceReport()})
        if (def->fileName == file)
            return def;
    return nullptr;
}

// One row of each table a delivered report reads, every amount non-zero.
ReportRows sampleRows(const QString& table)
{
    if (table == u"recettes")
        return {receipt(1, "DURAND Paul", "MARTIN Anne", 1997, 5, 3000, 75, 200, 15),
                receipt(2, "PETIT Luc", "MARTIN Anne", 1997, 5, 2000, 50, 100, -10)};
    return {};
}

// `open` repeated `depth` times, then `close` as often.
QByteArray nested(const QByteArray& open, const QByteArray& close, int depth,
                  const QByteArray& inner = "x")
{
    return open.repeated(depth) + inner + close.repeated(depth);
}

// Images that pdfimages lists in the file, their transparency masks left out.
int pdfImageCount(const QString& path)
{
    QProcess p;
    p.start("pdfimages", {"-list", path});
    if (!p.waitForFinished(60000))
        return -1;
    int count = 0;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
        const QStringList columns = line.simplified().split(u' ');
        count += columns.size() > 2 && columns[2] == u"image";
    }
    return count;
}

void createReceiptsDatabase()
{
    DbError err;
    QVERIFY2(CreateEntryDatabase("RECETTES.MDB", &err), qPrintable(err.text));
    for (const QString& step : UpgradeStepLabels())
        QVERIFY2(RunUpgradeStep(step, &err), qPrintable(err.text));
}

void storeReceipts(const ReportRows& rows)
{
    DbError err;
    auto db = Database::open("RECETTES.MDB", &err);
    QVERIFY2(db, qPrintable(err.text));
    auto rs = db->openTable("recettes", &err);
    QVERIFY2(rs, qPrintable(err.text));
    for (const QVariantMap& row : rows) {
        QVERIFY(rs->addNew(&err));
        for (auto it = row.cbegin(); it != row.cend(); ++it) {
            if (it.key() != u"cleunik")
                QVERIFY2(rs->setValue(it.key(), it.value(), &err), qPrintable(err.text));
        }
        QVERIFY2(rs->update(&err), qPrintable(err.text));
    }
}

} // namespace

class TestReports : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Clock::setFixed(QDateTime(QDate(2024, 3, 12), QTime(10, 0)));
        MessageService::setUnattended(true);
        MessageService::clearShown();
        ReportOutput::simulateNoPrinter(false);
    }
    void cleanup()
    {
        ReportLimits::restoreDefaults();
        ReportOutput::endRedirect();
        ReportOutput::simulateNoPrinter(false);
        Clock::reset();
    }

    void quittancesToPdf()
    {
        pvtest::TempDataDir data;
        const ReportRows rows{receipt(11, "DURAND Paul", "MARTIN Anne", 1997, 5, 3000, 75, 200, 0),
                              receipt(12, "PETIT Luc", "LEROY Jean", 1997, 2, 2400.5, 0, 150, -20),
                              receipt(13, "D'ARC Jeanne", "MARTIN Anne", 1996, 12, 1000, 25, 0, 71.81)};
        const PreparedReport prepared = PrepareReportFromRows(QuittanceReport(), rows);
        QVERIFY2(prepared.ok, qPrintable(prepared.error));

        ReportOutput::redirectToPdf(data.file("out"));
        const ReportResult result = ReportOutput::send(prepared.document, ReportDestination::Printer, 2, nullptr);
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.pages, 3);
        QCOMPARE(ReportOutput::runs().size(), 1);
        const ReportOutput::Run run = ReportOutput::runs().first();
        QCOMPARE(run.destination, ReportDestination::Printer);
        QCOMPARE(run.copies, 2);
        QCOMPARE(run.report, QStringLiteral("QUITTANC.RPT"));
        QCOMPARE(run.filePath, result.outputFile);
        QCOMPARE(pvtest::pdfPageCount(result.outputFile), 3);

        const QStringList pages = pdfPages(result.outputFile);
        QCOMPARE(pages.size(), 3);
        const QString p1 = flat(pages[0]), p2 = flat(pages[1]), p3 = flat(pages[2]);
        for (const char* expected : {"QUITTANCE DE LOYER", "DURAND Paul", "MARTIN Anne", "3 place Bellecour",
                                     "69002 LYON", "12 rue des Lilas", "Bâtiment B", "69003 LYON",
                                     "du 1er au 31 mai 1997", "3 000,00 €", "75,00 €", "200,00 €",
                                     "Total reçu 3 275,00 €", "trois mille deux cent soixante-quinze euros",
                                     "Fait le 12 mars 2024", "Signature du bailleur"})
            QVERIFY2(p1.contains(QString::fromUtf8(expected)), expected);
        QVERIFY(p1.contains(u"Droit de bail"));
        // No lease duty on the second receipt: no line for it.
        for (const char* expected : {"PETIT Luc", "LEROY Jean", "du 1er au 28 février 1997", "2 400,50 €",
                                     "150,00 €", "-20,00 €", "2 530,50 €",
                                     "deux mille cinq cent trente euros et cinquante centimes"})
            QVERIFY2(p2.contains(QString::fromUtf8(expected)), expected);
        QVERIFY(!p2.contains(u"Droit de bail"));
        for (const char* expected : {"D'ARC Jeanne", "du 1er au 31 décembre 1996", "71,81 €", "1 096,81 €",
                                     "mille quatre-vingt-seize euros et quatre-vingt-un centimes"})
            QVERIFY2(p3.contains(QString::fromUtf8(expected)), expected);
        // The agent's fees and their TVA are not the tenant's business.
        for (const QString& page : {p1, p2, p3}) {
            QVERIFY(!page.contains(u"777"));
            QVERIFY(!page.contains(u"155,55"));
            QVERIFY(!page.contains(u"Page 1"));
        }
    }

    void emptySelectionPrintsNothing()
    {
        pvtest::TempDataDir data;
        const PreparedReport prepared = PrepareReportFromRows(QuittanceReport(), {});
        QVERIFY2(prepared.ok, qPrintable(prepared.error));
        ReportOutput::redirectToPdf(data.file("out"));
        const ReportResult result = ReportOutput::send(prepared.document, ReportDestination::Printer, 1, nullptr);
        QVERIFY(result.ok);
        QCOMPARE(result.pages, 0);
        QVERIFY(result.outputFile.isEmpty());
        QCOMPARE(ReportOutput::runs().size(), 1);
        QVERIFY(QDir(data.file("out")).entryList(QDir::Files).isEmpty());
    }

    void pageHeaderFooterAndRepeatedTableHeader()
    {
        pvtest::TempDataDir data;
        const QString tmpl = QStringLiteral(
            "<html><head><meta name=\"pv-header\" content=\"Liste des recettes {{annee}}\"></head><body>"
            "<table width=\"100%\" border=\"1\"><thead><tr><th>Colonne Lot</th><th>Montant</th></tr></thead>"
            "{{#lignes}}<tr><td>{{lot}}</td><td>{{montant}}</td></tr>{{/lignes}}</table>"
            "<!--pv:page--><p>Fin du rapport</p></body></html>");
        QVariantList lines;
        for (int i = 1; i <= 90; ++i)
            lines << QVariantMap{{"lot", QStringLiteral("L%1").arg(i, 3, 10, QLatin1Char('0'))},
                                 {"montant", QStringLiteral("%1,00").arg(i * 10)}};
        QString html, error;
        QVERIFY2(RenderReportHtml("TEST.RPT", tmpl, {{"annee", "1997"}, {"lignes", lines}}, &html, &error),
                 qPrintable(error));
        const ReportDocument doc = ReportDocument::fromHtml("TEST.RPT", html);
        QCOMPARE(doc.sectionCount(), 2);
        const QString pdf = data.file("list.pdf");
        const int count = WriteReportPdf(doc, pdf, &error);
        QVERIFY2(count >= 3, qPrintable(QString::number(count) + error));
        QCOMPARE(pvtest::pdfPageCount(pdf), count);

        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), count);
        for (int p = 0; p < count; ++p) {
            const QString text = flat(pages[p]);
            QVERIFY2(text.contains(QStringLiteral("Page %1 / %2").arg(p + 1).arg(count)), qPrintable(text));
            QVERIFY(text.contains(u"Liste des recettes 1997"));
            // The table runs over every page but the last, its header on each.
            QCOMPARE(text.contains(u"Colonne Lot"), p < count - 1);
            QCOMPARE(text.contains(u"Fin du rapport"), p == count - 1);
        }
        QVERIFY(flat(pages[0]).contains(u"L001"));
        QVERIFY(flat(pages[count - 2]).contains(u"L090"));
    }

    // Every delivered template shows every value its data carries.
    void deliveredTemplatesShowEveryValue()
    {
        pvtest::TempDataDir data;
        const QDir delivered(QStringLiteral(PRAVELLE_RESOURCE_DIR "/reports"));
        const QStringList files = delivered.entryList({"*.RPT"}, QDir::Files);
        QVERIFY(files.contains("QUITTANC.RPT"));
        for (const QString& file : files) {
            const ReportDefinition* def = definitionOf(file);
            QVERIFY2(def, qPrintable(file + " has no definition"));
            const ReportRows rows = sampleRows(def->table);
            QVERIFY2(!rows.isEmpty(), qPrintable(file + ": no sample rows for " + def->table));
            QStringList tokens;
            const QVariantMap shaped = tokenize(def->shape(rows), &tokens).toMap();
            QVERIFY(tokens.size() > 10);
            QString templateText, html, error;
            QVERIFY2(LoadReportTemplate(file, &templateText, &error), qPrintable(error));
            QVERIFY2(RenderReportHtml(file, templateText, shaped, &html, &error), qPrintable(error));
            QVERIFY2(!html.contains(u"X<i>"), qPrintable(file + ": a value is not escaped"));
            QTextDocument doc;
            doc.setHtml(html);
            const QString text = doc.toPlainText();
            for (const QString& token : tokens)
                QVERIFY2(text.contains(token), qPrintable(file + ": " + token + " not shown"));
        }
    }

    void unknownTemplateKeyIsAnError()
    {
        pvtest::TempDataDir data;
        pvtest::writeBytes(data.file("QUITTANC.RPT"), "{{#quittances}}<p>{{locatair}}</p>{{/quittances}}");
        const PreparedReport prepared =
            PrepareReportFromRows(QuittanceReport(), sampleRows("recettes"));
        QVERIFY(!prepared.ok);
        QVERIFY2(prepared.error.contains(u"locatair"), qPrintable(prepared.error));
    }

    // A customised template is refused, with its name, before it can crash
    // the program, exhaust memory or freeze it.
    void customTemplateRefused_data()
    {
        QTest::addColumn<QByteArray>("tmpl");
        QTest::addColumn<QString>("limit"); // the one lowered for the row
        QTest::addColumn<QString>("reason");
        const QByteArray selfLoop =
            nested("{{#quittances}}<p>{{locataire}}", "{{/quittances}}", 30);
        QTest::newRow("sections deep enough to overflow the stack")
            << nested("{{#a}}", "{{/a}}", 50000) << ""
            << "imbriquées sur plus de 32 niveaux";
        QTest::newRow("partial")
            << QByteArray("{{#quittances}}{{>locataire}}{{/quittances}}") << ""
            << "L'inclusion d'un autre modèle ({{>locataire}}) n'est pas admise.";
        QTest::newRow("sections looping over their own list")
            << selfLoop << ""
            << "L'état produit dépasserait la taille admise de 16";
        QTest::newRow("run time") << selfLoop << "time"
                                  << "La mise en forme dépasse la durée admise de 0,05 secondes.";
        QTest::newRow("section runs") << selfLoop << "runs"
                                      << "Les sections seraient répétées plus de 100 fois.";
        QTest::newRow("file too large") << QByteArray((1 << 20) + 1, ' ') << ""
                                        << "Le fichier dépasse la taille admise de 1 Mo.";
        QTest::newRow("unclosed section") << QByteArray("<p>\n{{#quittances}}{{locataire}}\n") << ""
                                          << "La section « quittances » n'est pas fermée, ligne 2.";
        QTest::newRow("unopened section")
            << QByteArray("{{locataire}}\n\n{{/quittances}}") << ""
            << "Fin de la section « quittances » sans son début, ligne 3.";
    }
    void customTemplateRefused()
    {
        QFETCH(QByteArray, tmpl);
        QFETCH(QString, limit);
        QFETCH(QString, reason);
        pvtest::TempDataDir data;
        ReportLimits& limits = ReportLimits::current();
        if (!limit.isEmpty()) {
            limits.outputBytes = qint64(1) << 40;
            limits.sectionRuns = qint64(1) << 40;
        }
        if (limit == u"time")
            limits.renderMs = 50;
        if (limit == u"runs") {
            limits.sectionRuns = 100;
            limits.sectionRunsPerItem = 0;
        }
        pvtest::writeBytes(data.file("QUITTANC.RPT"), tmpl);
        QElapsedTimer timer;
        timer.start();
        const PreparedReport prepared =
            PrepareReportFromRows(QuittanceReport(), sampleRows("recettes"));
        QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(!prepared.ok);
        QVERIFY2(prepared.error.startsWith(
                     QString::fromUtf8("Fichier d'état incorrect : QUITTANC.RPT\n")),
                 qPrintable(prepared.error));
        QVERIFY2(prepared.error.contains(reason), qPrintable(prepared.error));
    }

    // The limits hold the template to what it says, not to how it looks.
    void templateLimitsFollowTheTags_data()
    {
        QTest::addColumn<QByteArray>("tmpl");
        QTest::addColumn<QString>("result"); // rendered text, or the start of the reason
        QTest::newRow("32 levels") << nested("{{#a}}", "{{/a}}", 32) << "x";
        QTest::newRow("33 levels")
            << nested("{{#a}}", "{{/a}}", 33) << "Les sections sont imbriquées";
        QTest::newRow("inverted sections count")
            << nested("{{^b}}", "{{/b}}", 33) << "Les sections sont imbriquées";
        QTest::newRow("other delimiters")
            << "{{=<% %>=}}" + nested("<%#a%>", "<%/a%>", 33) << "Les sections sont imbriquées";
        QTest::newRow("braces are text under other delimiters")
            << "{{=<% %>=}}" + nested("{{#a}}", "{{/a}}", 40, "<%t%>")
            << QString(nested("{{#a}}", "{{/a}}", 40, "{{&gt;t}}"));
        QTest::newRow("a value that includes itself")
            << QByteArray("{{>t}}") << "L'inclusion d'un autre modèle";
        QTest::newRow("unescaped value") << QByteArray("{{{t}}}{{&t}}") << "{{>t}}{{>t}}";
    }
    void templateLimitsFollowTheTags()
    {
        QFETCH(QByteArray, tmpl);
        QFETCH(QString, result);
        const QVariantMap data{{"a", true}, {"b", false}, {"t", "{{>t}}"}};
        QString html, error;
        const bool ok = RenderReportHtml("TEST.RPT", QString::fromUtf8(tmpl), data, &html, &error);
        if (ok) {
            QCOMPARE(html, result);
        } else {
            QVERIFY2(error.startsWith(QString::fromUtf8("Fichier d'état incorrect : TEST.RPT\n") +
                                      result),
                     qPrintable(error));
        }
    }

    // Sound reports of any size stay within the limits: they grow with the data.
    void largeReportWithinLimits()
    {
        pvtest::TempDataDir data;
        ReportRows rows;
        for (int i = 0; i < 6000; ++i)
            rows << receipt(i, QStringLiteral("LOCATAIRE %1").arg(i), "MARTIN Anne", 1997, 5, 3000,
                            75, 200, 0);
        ReportLimits::current().outputBytes = 1 << 20;
        const PreparedReport prepared = PrepareReportFromRows(QuittanceReport(), rows);
        QVERIFY2(prepared.ok, qPrintable(prepared.error));
        QCOMPARE(prepared.document.sectionCount(), 6000);
    }

    // Markup the text layer would take minutes, or for ever, to lay out.
    void htmlNesting_data()
    {
        QTest::addColumn<QByteArray>("html");
        QTest::addColumn<QString>("fault"); // empty: laid out
        const QByteArray cells =
            "<table>" + QByteArray("<tr><td>a<td>b<th>c").repeated(500) + "</table>";
        QTest::newRow("closed elements") << QByteArray("<div><b>x</b></div>").repeated(500) << "";
        // html and body make two levels.
        QTest::newRow("100 levels") << nested("<div>", "</div>", 98) << "";
        QTest::newRow("101 levels")
            << nested("<div>", "</div>", 99) << "imbriquées sur plus de 100 niveaux";
        QTest::newRow("tag left open in a loop")
            << QByteArray("<span>x").repeated(101) << "imbriquées sur plus de 100";
        QTest::newRow("cells and rows closed by the next one") << cells << "";
        QTest::newRow("columns closed by the rows")
            << QByteArray("<table><colgroup><col><col><tbody><tr><td>a</td></tr></table>")
                   .repeated(200)
            << "";
        QTest::newRow("items, terms and paragraphs closed by the next one")
            << "<ul>" + QByteArray("<li>a").repeated(500) + "</ul><dl>" +
                   QByteArray("<dt>a<dd>b").repeated(500) + "</dl>" +
                   QByteArray("<p>a").repeated(500)
            << "";
        QTest::newRow("void and self-closed elements")
            << QByteArray("<br><hr/><div/><meta name=x>").repeated(500) << "";
        QTest::newRow("end tag in an attribute")
            << QByteArray("<b title=\"</b>\">x").repeated(101) << "imbriquées";
        QTest::newRow("end tag in a comment")
            << QByteArray("<b><!-- </b> -->x").repeated(101) << "imbriquées";
        QTest::newRow("tags in a style sheet")
            << "<style>" + QByteArray("<b>").repeated(500) + "</style>"
            << "";
        QTest::newRow("500 images in a paragraph") << QByteArray("<img>").repeated(500) << "";
        QTest::newRow("501 images in a paragraph")
            << QByteArray("<img>").repeated(501)
            << "Plus de 500 images se suivent dans un même paragraphe.";
        QTest::newRow("images in their own paragraphs")
            << QByteArray("<p><img></p><div><img></div>").repeated(600) << "";
        QTest::newRow("8 tables") << nested("<table><tr><td>", "</td></tr></table>", 8) << "";
        QTest::newRow("9 tables") << nested("<table><tr><td>", "</td></tr></table>", 9)
                                  << "Les tableaux sont imbriqués sur plus de 8 niveaux.";
    }
    void htmlNesting()
    {
        QFETCH(QByteArray, html);
        QFETCH(QString, fault);
        pvtest::TempDataDir data;
        const ReportDocument doc = ReportDocument::fromHtml(
            "TEST.RPT", QString::fromUtf8("<html><body>" + html + "</body></html>"));
        QString error;
        const int pages = WriteReportPdf(doc, data.file("test.pdf"), &error);
        if (fault.isEmpty()) {
            QVERIFY2(doc.fault().isEmpty(), qPrintable(doc.fault()));
            QVERIFY2(pages >= 1, qPrintable(error));
            return;
        }
        QVERIFY2(doc.fault().contains(fault), qPrintable(doc.fault()));
        QCOMPARE(pages, -1);
        QCOMPARE(error, ReportFault("TEST.RPT", doc.fault()));
        QVERIFY(!QFile::exists(data.file("test.pdf")));
    }

    // A customised template's nesting is refused before anything is laid out.
    void customTemplateNestingRefused_data()
    {
        QTest::addColumn<QByteArray>("tmpl");
        QTest::addColumn<int>("receipts");
        QTest::newRow("tables") << "{{#quittances}}" +
                                       nested("<table><tr><td>", "</td></tr></table>", 30,
                                              "{{locataire}}") +
                                       "{{/quittances}}"
                                << 2;
        QTest::newRow("tag left open for each receipt")
            << QByteArray(
                   "<html><body>{{#quittances}}<div>{{locataire}}{{/quittances}}</body></html>")
            << 200;
    }
    void customTemplateNestingRefused()
    {
        QFETCH(QByteArray, tmpl);
        QFETCH(int, receipts);
        pvtest::TempDataDir data;
        pvtest::writeBytes(data.file("QUITTANC.RPT"), tmpl);
        ReportRows rows;
        for (int i = 0; i < receipts; ++i)
            rows << receipt(i, "DURAND Paul", "MARTIN Anne", 1997, 5, 3000, 0, 0, 0);
        const PreparedReport prepared = PrepareReportFromRows(QuittanceReport(), rows);
        QString error = prepared.error;
        if (prepared.ok)
            QCOMPARE(WriteReportPdf(prepared.document, data.file("test.pdf"), &error), -1);
        QVERIFY(!prepared.ok);
        QVERIFY2(error.startsWith(QString::fromUtf8("Fichier d'état incorrect : QUITTANC.RPT\n")),
                 qPrintable(error));
    }

    // Images and style sheets come from the data folder and the delivered
    // files only, within size limits; anything else fails the report.
    void templateResources_data()
    {
        QTest::addColumn<QString>("markup"); // OUTSIDE stands for a folder outside the data folder
        QTest::addColumn<QString>("fault");  // empty: printed
        QTest::newRow("image of the data folder") << "<img src=\"logo.png\">"
                                                  << "";
        QTest::newRow("image of a sub-folder") << "<img src=\"file:DATA/images/logo.png\">"
                                               << "";
        QTest::newRow("delivered picture") << "<img src=\":/pictures/buttons/print.png\">"
                                           << "";
        QTest::newRow("style sheet of the data folder")
            << "<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\">"
            << "";
        QTest::newRow("image elsewhere")
            << "<img src=\"file://OUTSIDE/photo.png\">"
            << "La ressource « file://OUTSIDE/photo.png » n'est ni dans le dossier "
               "des données ni dans les fichiers livrés avec le programme.";
        QTest::newRow("path elsewhere") << "<img src=\"OUTSIDE/photo.png\">"
                                        << "n'est ni dans le dossier des données";
        QTest::newRow("link out of the data folder") << "<img src=\"lien.png\">"
                                                     << "n'est ni dans le dossier des données";
        QTest::newRow("device") << "<img src=\"file:///dev/zero\">"
                                << "n'est ni dans le dossier des données";
        QTest::newRow("style sheet elsewhere")
            << "<link rel=\"stylesheet\" type=\"text/css\" href=\"file://OUTSIDE/style.css\">"
            << "n'est ni dans le dossier des données";
        QTest::newRow("background elsewhere")
            << "<table background=\"OUTSIDE/photo.png\"><tr><td>x</td></tr></table>"
            << "n'est ni dans le dossier des données";
        QTest::newRow("remote image")
            << "<img src=\"http://example.com/a.png\">"
            << "La ressource « http://example.com/a.png » n'est pas un fichier.";
        QTest::newRow("missing image") << "<img src=\"absent.png\">"
                                       << "La ressource « absent.png » est introuvable.";
        QTest::newRow("not an image") << "<img src=\"notes.txt\">"
                                      << "La ressource « notes.txt » n'est pas une image lisible.";
        QTest::newRow("too many pixels")
            << "<img src=\"immense.png\">"
            << "L'image « immense.png » est trop grande (5000 × 4000 points).";
        QTest::newRow("file too large")
            << "<img src=\"gros.png\">"
            << "La ressource « gros.png » dépasse la taille admise de 8 Mo.";
    }
    void templateResources()
    {
        QFETCH(QString, markup);
        QFETCH(QString, fault);
        InitResources();
        pvtest::TempDataDir data;
        QTemporaryDir outside;
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        QVERIFY(image.save(data.file("logo.png")));
        QVERIFY(QDir(data.path()).mkpath("images"));
        QVERIFY(image.save(data.file("images/logo.png")));
        QVERIFY(image.save(outside.filePath("photo.png")));
        QVERIFY(QFile::link(outside.filePath("photo.png"), data.file("lien.png")));
        QImage immense(5000, 4000, QImage::Format_Mono);
        immense.fill(0);
        QVERIFY(immense.save(data.file("immense.png")));
        pvtest::writeBytes(data.file("gros.png"), QByteArray((8 << 20) + 1, 'x'));
        pvtest::writeBytes(data.file("notes.txt"), "pas une image");
        pvtest::writeBytes(data.file("style.css"), "p { color: #800000; }");
        pvtest::writeBytes(outside.filePath("style.css"), "p { color: #800000; }");
        markup.replace("OUTSIDE", outside.path()).replace("DATA", data.path());
        fault.replace("OUTSIDE", outside.path());
        pvtest::writeBytes(data.file("QUITTANC.RPT"),
                           "<html><head>" + markup.toUtf8() +
                               "</head><body>{{#quittances}}<!--pv:page--><p>{{locataire}}</p>" +
                               markup.toUtf8() + "{{/quittances}}</body></html>");
        const PreparedReport prepared =
            PrepareReportFromRows(QuittanceReport(), sampleRows("recettes"));
        QVERIFY2(prepared.ok, qPrintable(prepared.error));
        QString error;
        const QString pdf = data.file("out.pdf");
        const int pages = WriteReportPdf(prepared.document, pdf, &error);
        if (fault.isEmpty()) {
            QVERIFY2(pages == 2, qPrintable(error));
            if (markup.startsWith("<img"))
                QCOMPARE(pdfImageCount(pdf), 2);
            return;
        }
        QCOMPARE(pages, -1);
        QVERIFY2(error.startsWith(QString::fromUtf8("Fichier d'état incorrect : QUITTANC.RPT\n")),
                 qPrintable(error));
        QVERIFY2(error.contains(fault), qPrintable(error));
        QVERIFY(!QFile::exists(pdf));
    }

    void customisedCopyWins()
    {
        pvtest::TempDataDir data;
        const QString installed = FindReportFile("QUITTANC.RPT");
        QVERIFY(installed.endsWith("/reports/QUITTANC.RPT"));
        QVERIFY(!installed.startsWith(QDir(data.path()).canonicalPath()));

        pvtest::writeBytes(data.file("quittanc.rpt"),
                           "<html><body>{{#quittances}}<!--pv:page--><p>Ma quittance pour {{locataire}}</p>"
                           "{{/quittances}}</body></html>");
        QCOMPARE(QFileInfo(FindReportFile("QUITTANC.RPT")).canonicalFilePath(),
                 QFileInfo(data.file("quittanc.rpt")).canonicalFilePath());
        const PreparedReport prepared =
            PrepareReportFromRows(QuittanceReport(), sampleRows("recettes"));
        QVERIFY2(prepared.ok, qPrintable(prepared.error));
        ReportOutput::redirectToPdf(data.file("out"));
        const ReportResult result = ReportOutput::send(prepared.document, ReportDestination::Preview, 1, nullptr);
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.pages, 2);
        const QString text = flat(pvtest::pdfText(result.outputFile));
        QVERIFY(text.contains(u"Ma quittance pour DURAND Paul"));
        QVERIFY(!text.contains(u"QUITTANCE DE LOYER"));
        QCOMPARE(ReportOutput::runs().first().destination, ReportDestination::Preview);
    }

    // The real preview window: painted through our page loop, French title,
    // a PDF save button; closed here as the user would.
    void previewWindow()
    {
        pvtest::TempDataDir data;
        const PreparedReport prepared =
            PrepareReportFromRows(QuittanceReport(), sampleRows("recettes"));
        QVERIFY(prepared.ok);
        QString title;
        QStringList actions;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&]() {
            auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            title = dialog->windowTitle();
            for (QAction* a : dialog->findChild<QToolBar*>()->actions())
                actions << a->text();
            poll.stop();
            dialog->reject();
        });
        poll.start();
        const ReportResult result = ReportOutput::send(prepared.document, ReportDestination::Preview, 1, nullptr);
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.pages, 2);
        QVERIFY(result.outputFile.isEmpty());
        QCOMPARE(title, QStringLiteral("Aperçu avant impression - QUITTANC.RPT"));
        QVERIFY(actions.contains(QStringLiteral("Enregistrer en PDF...")));
    }

    // A report that cannot be laid out closes its preview window at once.
    void previewOfAFaultyReportCloses()
    {
        pvtest::TempDataDir data;
        pvtest::writeBytes(
            data.file("QUITTANC.RPT"),
            "<html><body>{{#quittances}}<img src=\"absent.png\">{{/quittances}}</body></html>");
        const PreparedReport prepared =
            PrepareReportFromRows(QuittanceReport(), sampleRows("recettes"));
        QVERIFY2(prepared.ok, qPrintable(prepared.error));
        bool closedByTest = false;
        QTimer::singleShot(3000, this, [&]() {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                closedByTest = true;
                dialog->close();
            }
        });
        const ReportResult result =
            ReportOutput::send(prepared.document, ReportDestination::Preview, 1, nullptr);
        QVERIFY(!closedByTest);
        QVERIFY(!result.ok);
        QCOMPARE(result.error,
                 QString::fromUtf8("Erreur d'aperçu : Fichier d'état incorrect : QUITTANC.RPT\n"
                                   "La ressource « absent.png » est introuvable."));
    }

    void missingReportFile()
    {
        pvtest::TempDataDir data;
        const ReportDefinition letters{"APPEL.RPT", "journal", "", &ShapeQuittances};
        const PreparedReport prepared = PrepareReportFromRows(letters, {});
        QVERIFY(!prepared.ok);
        QVERIFY(!prepared.error.isEmpty());
    }

    void noPrinterWritesIntoImpressions()
    {
        pvtest::TempDataDir data;
        ReportOutput::simulateNoPrinter(true);
        const PreparedReport prepared =
            PrepareReportFromRows(QuittanceReport(), sampleRows("recettes"));
        QVERIFY(prepared.ok);
        const ReportResult first = ReportOutput::send(prepared.document, ReportDestination::Printer, 3, nullptr);
        QVERIFY2(first.ok, qPrintable(first.error));
        QCOMPARE(first.pages, 2);
        QCOMPARE(QFileInfo(first.outputFile).absolutePath(), QDir(DataDir::file("Impressions")).absolutePath());
        QCOMPARE(pvtest::pdfPageCount(first.outputFile), 2);
        QCOMPARE(MessageService::shown().size(), 1);
        QVERIFY(MessageService::shown().first().text.contains(QDir::toNativeSeparators(first.outputFile)));
        QCOMPARE(MessageService::shown().first().icon, MessageService::Icon::Information);
        // A second print in the same second does not overwrite the first.
        const ReportResult second = ReportOutput::send(prepared.document, ReportDestination::Printer, 1, nullptr);
        QVERIFY(second.ok);
        QVERIFY(second.outputFile != first.outputFile);
        QVERIFY(QFileInfo::exists(first.outputFile));
    }

    // The whole run on a real database: formula, fetch, shaping, output.
    void runFromDatabase_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QStringList>("tenants"); // in printed order; empty list = error expected
        QTest::addColumn<QString>("error");
        QTest::newRow("month of receipts")
            << "{recettes.ANNEE} = 1997 And {recettes.MOIS} = 5" << QStringList{"DURAND Paul", "PETIT Luc"} << "";
        QTest::newRow("lower case, mois first")
            << "{recettes.mois} = 6 and {recettes.annee} = 1997" << QStringList{"D'ARC Jeanne"} << "";
        QTest::newRow("one key") << "{recettes.CLEUNIK} = 2" << QStringList{"PETIT Luc"} << "";
        QTest::newRow("lot range and period key")
            << "{recettes.CODE} in 'AB00' to 'AB99' and {recettes.ANNEE} * 100 + {recettes.MOIS} in 199706 to 199712"
            << QStringList{"D'ARC Jeanne"} << "";
        QTest::newRow("every row") << "" << QStringList{"DURAND Paul", "PETIT Luc", "D'ARC Jeanne"} << "";
        QTest::newRow("nothing selected") << "{recettes.ANNEE} = 2001" << QStringList{} << "";
        QTest::newRow("invalid period key")
            << "{recettes.ANNEE} * 100 + {recettes.MOIS} in 19961o to 199709" << QStringList{}
            << "Formule de sélection incorrecte";
        QTest::newRow("other table") << "{journal.POINTAGE} = 0" << QStringList{} << "journal";
        QTest::newRow("unknown field") << "{recettes.NOPE} = 1" << QStringList{} << "nope";
    }
    void runFromDatabase()
    {
        QFETCH(QString, formula);
        QFETCH(QStringList, tenants);
        QFETCH(QString, error);
        pvtest::TempDataDir data;
        createReceiptsDatabase();
        storeReceipts({receipt(0, "DURAND Paul", "MARTIN Anne", 1997, 5, 3000, 75, 200, 0),
                       receipt(0, "PETIT Luc", "LEROY Jean", 1997, 5, 2400, 0, 150, 0),
                       receipt(0, "D'ARC Jeanne", "MARTIN Anne", 1997, 6, 1000, 25, 0, 0)});
        ReportOutput::redirectToPdf(data.file("out"));
        ReportRequest request;
        request.report = QuittanceReport();
        request.dataFile = "RECETTES.MDB";
        request.selectionFormula = formula;
        request.destination = ReportDestination::Printer;
        request.copies = 0;
        const ReportResult result = RunReport(request);
        if (!error.isEmpty()) {
            QVERIFY(!result.ok);
            QVERIFY2(result.error.contains(error, Qt::CaseInsensitive), qPrintable(result.error));
            QVERIFY(ReportOutput::runs().isEmpty());
            return;
        }
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.pages, tenants.size());
        QCOMPARE(ReportOutput::runs().size(), 1);
        QCOMPARE(ReportOutput::runs().first().copies, 1);
        if (tenants.isEmpty())
            return;
        const QStringList pages = pdfPages(result.outputFile);
        QCOMPARE(pages.size(), tenants.size());
        for (int i = 0; i < tenants.size(); ++i)
            QVERIFY2(flat(pages[i]).contains(tenants[i]), qPrintable(tenants[i]));
    }

    void missingDatabaseIsAnError()
    {
        pvtest::TempDataDir data;
        ReportOutput::redirectToPdf(data.file("out"));
        ReportRequest request{QuittanceReport(), "RECETTES.MDB", "{recettes.CLEUNIK} = 1",
                              ReportDestination::Printer, 1};
        const ReportResult result = RunReport(request);
        QVERIFY(!result.ok);
        QVERIFY(!result.error.isEmpty());
        QVERIFY(ReportOutput::runs().isEmpty());
    }
};

PV_TEST_MAIN(TestReports)
#include "tst_reports.moc"
