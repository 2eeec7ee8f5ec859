/*
 * Checks the way from template and rows to PDF, and the limits that stop a bad template.
 * RenderReportHtml fills a template, ReportDocument::fromHtml splits the HTML into sections and
 * looks for nesting faults, and WriteReportPdf lays it out and returns the page count, or -1 with
 * an error. PrepareReportFromRows covers the steps before the PDF. A customised template is tried
 * by writing QUITTANC.RPT into the temporary data folder before preparing the report. Many rows
 * come in pairs, one at a limit and one just past it.
 */
#include "ReportTestData.h"
#include "TestSupport.h"

#include "base/Resources.h"
#include "browse/ReportEngine.h"
#include "browse/ReportLimits.h"
#include "browse/ReportTemplate.h"
#include "receipts/QuittanceReport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTextDocument>

using namespace pv;
using namespace rtest;

// The report engine: templates, their limits and resources, shaping and layout.
class TestReports : public pvtest::TestCase
{
    Q_OBJECT

protected:
    // A fixed clock, so that nothing read from it changes from one run to the next.
    void setUp() override { ctx().clock.setFixed(QDateTime(QDate(2024, 3, 12), QTime(10, 0))); }

private slots:
    void pageHeaderFooterAndRepeatedTableHeader()
    {
        pvtest::TempDataDir data;
        // The pv-header meta supplies the text at the top of each page and may hold keys of its
        // own. The pv:page comment starts a new section on a new page.
        const QString tmpl = QStringLiteral(
            "<html><head><meta name=\"pv-header\" content=\"Liste des recettes "
            "{{annee}}\"></head><body>"
            "<table width=\"100%\" border=\"1\"><thead><tr><th>Colonne "
            "Lot</th><th>Montant</th></tr></thead>"
            "{{#lignes}}<tr><td>{{lot}}</td><td>{{montant}}</td></tr>{{/lignes}}</table>"
            "<!--pv:page--><p>Fin du rapport</p></body></html>");
        // Ninety rows are enough to spread the table over several pages. The lot numbers are
        // padded to three digits, so a search for L001 can't match part of a longer number such as
        // L010.
        QVariantList lines;
        for (int i = 1; i <= 90; ++i)
            lines << QVariantMap{{"lot", QStringLiteral("L%1").arg(i, 3, 10, QLatin1Char('0'))},
                                 {"montant", QStringLiteral("%1,00").arg(i * 10)}};
        QString html, error;
        QVERIFY2(RenderReportHtml("TEST.RPT", tmpl, {{"annee", "1997"}, {"lignes", lines}}, &html,
                                  &error),
                 qPrintable(error));
        const ReportDocument doc = ReportDocument::fromHtml("TEST.RPT", html);
        // One page mark makes two sections: the table, then the closing paragraph.
        QCOMPARE(doc.sectionCount(), 2);
        const QString pdf = data.file("list.pdf");
        const int count = WriteReportPdf(doc, pdf, &error);
        // At least two pages of table and one for the end; with fewer, the repeated table header
        // would not be tested.
        QVERIFY2(count >= 3, qPrintable(QString::number(count) + error));
        // The count returned must agree with the pages actually in the file, as "Page 1 / n" is
        // printed from it.
        QCOMPARE(pvtest::pdfPageCount(pdf), count);

        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), count);
        for (int p = 0; p < count; ++p) {
            const QString text = flat(pages[p]);
            QVERIFY2(text.contains(QStringLiteral("Page %1 / %2").arg(p + 1).arg(count)),
                     qPrintable(text));
            QVERIFY(text.contains(u"Liste des recettes 1997"));
            // The table runs over every page but the last, its header on each.
            QCOMPARE(text.contains(u"Colonne Lot"), p < count - 1);
            // The closing paragraph is on the last page alone, which shows that the page mark was
            // obeyed.
            QCOMPARE(text.contains(u"Fin du rapport"), p == count - 1);
        }
        QVERIFY(flat(pages[0]).contains(u"L001"));
        // The last row belongs on the page before the closing one, index count - 2, so no row was
        // lost at a page break.
        QVERIFY(flat(pages[count - 2]).contains(u"L090"));
    }

    // Every delivered template shows every value its data carries.
    void deliveredTemplatesShowEveryValue()
    {
        pvtest::TempDataDir data;
        const QDir delivered(QStringLiteral(PRAVELLE_RESOURCE_DIR "/reports"));
        const QStringList files = delivered.entryList({"*.RPT"}, QDir::Files);
        // Guards against a wrong folder: with an empty list the loop would check nothing and the
        // test would pass.
        QVERIFY(files.contains("QUITTANC.RPT"));
        for (const QString& file : files) {
            const ReportDefinition* def = definitionOf(file);
            QVERIFY2(def, qPrintable(file + " has no definition"));
            const ReportRows rows = sampleRows(def->table, file);
            QVERIFY2(!rows.isEmpty(), qPrintable(file + ": no sample rows for " + def->table));
            QStringList tokens;
            // Each value is swapped for a token that can be searched for, and the tokens are
            // collected in the list.
            const QVariantMap shaped = tokenize(def->shape(rows), &tokens).toMap();
            // Too few tokens would mean that the sample rows hardly exercise the template.
            QVERIFY(tokens.size() > 10);
            QString templateText, html, error;
            QVERIFY2(LoadReportTemplate(file, &templateText, &error), qPrintable(error));
            QVERIFY2(RenderReportHtml(file, templateText, shaped, &html, &error),
                     qPrintable(error));
            // The tokens carry markup on purpose. Finding it raw in the HTML means that the
            // template printed a value without escaping it.
            QVERIFY2(!html.contains(u"X<i>"), qPrintable(file + ": a value is not escaped"));
            QTextDocument doc;
            doc.setHtml(html);
            // The search is made in the plain text, where escaped characters are back to what a
            // reader sees, so a token hidden in an attribute or a comment does not count as shown.
            const QString text = doc.toPlainText();
            for (const QString& token : tokens)
                QVERIFY2(text.contains(token), qPrintable(file + ": " + token + " not shown"));
        }
    }

    void unknownTemplateKeyIsAnError()
    {
        pvtest::TempDataDir data;
        // The misspelt key must be reported by name. Plain Mustache would print nothing, and a
        // receipt would go out without its tenant.
        pvtest::writeBytes(data.file("QUITTANC.RPT"),
                           "{{#quittances}}<p>{{locatair}}</p>{{/quittances}}");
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
        // Each level loops over the same list again. With the two receipts of the sample rows, 30
        // levels make 2 to the power 30 runs, over a billion, from a tiny file. Thirty stays under
        // the 32 levels allowed, so the nesting check doesn't catch it first.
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
        // One byte over 1 Mo (1,048,577 bytes).
        QTest::newRow("file too large") << QByteArray((1 << 20) + 1, ' ') << ""
                                        << "Le fichier dépasse la taille admise de 1 Mo.";
        QTest::newRow("unclosed section") << QByteArray("<p>\n{{#quittances}}{{locataire}}\n") << ""
                                          << "La section « quittances » n'est pas fermée, ligne 2.";
        // Here the line is that of the closing tag; the empty line before it is counted.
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
        // For a row that aims at one limit, the size and run limits go up to 2 to the power 40, so
        // that they can't stop the template before the one being tested does.
        if (!limit.isEmpty()) {
            limits.outputBytes = qint64(1) << 40;
            limits.sectionRuns = qint64(1) << 40;
        }
        if (limit == u"time")
            limits.renderMs = 50;
        if (limit == u"runs") {
            limits.sectionRuns = 100;
            // The allowance also grows with the data. Without this zero the limit would be above
            // the 100 that the message names.
            limits.sectionRunsPerItem = 0;
        }
        pvtest::writeBytes(data.file("QUITTANC.RPT"), tmpl);
        QElapsedTimer timer;
        timer.start();
        const PreparedReport prepared =
            PrepareReportFromRows(QuittanceReport(), sampleRows("recettes"));
        // The refusal must come early: a template rendered in full before being refused would
        // still have frozen the program.
        QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(!prepared.ok);
        // The file name comes first, so that the user knows which template to correct.
        QVERIFY2(prepared.error.startsWith(
                     QString::fromUtf8("Fichier d'état incorrect : QUITTANC.RPT\n")),
                 qPrintable(prepared.error));
        QVERIFY2(prepared.error.contains(reason), qPrintable(prepared.error));
    }

    // The limits hold the template to what it says, not to how it looks.
    void templateLimitsFollowTheTags_data()
    {
        // result does two jobs: the whole output when rendering succeeds, the start of the reason
        // when it is refused.
        QTest::addColumn<QByteArray>("tmpl");
        QTest::addColumn<QString>("result"); // rendered text, or the start of the reason
        QTest::newRow("32 levels") << nested("{{#a}}", "{{/a}}", 32) << "x";
        QTest::newRow("33 levels")
            << nested("{{#a}}", "{{/a}}", 33) << "Les sections sont imbriquées";
        // b is false, so its inverted sections are the ones that open; they count as levels like
        // the others.
        QTest::newRow("inverted sections count")
            << nested("{{^b}}", "{{/b}}", 33) << "Les sections sont imbriquées";
        // After the delimiters change, <%#a%> opens a section. A count that looked for braces only
        // would miss these 33 levels.
        QTest::newRow("other delimiters")
            << "{{=<% %>=}}" + nested("<%#a%>", "<%/a%>", 33) << "Les sections sont imbriquées";
        // The reverse case: {{#a}} is now plain text, so 40 of them pass. The inner <%t%> is still
        // a tag and prints the value of t escaped, {{>t}} becoming {{&gt;t}}.
        QTest::newRow("braces are text under other delimiters")
            << "{{=<% %>=}}" + nested("{{#a}}", "{{/a}}", 40, "<%t%>")
            << QString::fromUtf8(nested("{{#a}}", "{{/a}}", 40, "{{&gt;t}}"));
        // The value of t is the very tag that includes t, so following it would never end.
        QTest::newRow("a value that includes itself")
            << QByteArray("{{>t}}") << "L'inclusion d'un autre modèle";
        // Both unescaped forms print the value as it is. The tag inside it is not read again as
        // template.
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
        // One Mo over 6000 receipts leaves about 174 bytes for each, so the report passes only
        // because the allowance grows with the rows.
        ReportLimits::current().outputBytes = 1 << 20;
        const PreparedReport prepared = PrepareReportFromRows(QuittanceReport(), rows);
        QVERIFY2(prepared.ok, qPrintable(prepared.error));
        // One section for each receipt, so none was dropped to fit the limits.
        QCOMPARE(prepared.document.sectionCount(), 6000);
    }

    // Markup the text layer would take minutes, or for ever, to lay out.
    void htmlNesting_data()
    {
        QTest::addColumn<QByteArray>("html");
        QTest::addColumn<QString>("fault"); // empty: laid out
        // No cell or row is closed here: each td, th or tr ends the one before it. Counted
        // naively, the 500 rows would be 2000 levels deep.
        const QByteArray cells =
            "<table>" + QByteArray("<tr><td>a<td>b<th>c").repeated(500) + "</table>";
        // Depth is what counts, not the number of elements: each closing tag brings the level
        // back.
        QTest::newRow("closed elements") << QByteArray("<div><b>x</b></div>").repeated(500) << "";
        // html and body make two levels.
        QTest::newRow("100 levels") << nested("<div>", "</div>", 98) << "";
        // 99 div elements, with html and body, make 101 levels, one over.
        QTest::newRow("101 levels")
            << nested("<div>", "</div>", 99) << "imbriquées sur plus de 100 niveaux";
        QTest::newRow("tag left open in a loop")
            << QByteArray("<span>x").repeated(101) << "imbriquées sur plus de 100";
        QTest::newRow("cells and rows closed by the next one") << cells << "";
        // The col elements have no content, and colgroup ends where tbody begins, so nothing adds
        // up over the 200 tables.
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
        // The </b> is inside a quoted attribute and closes nothing, so 101 elements stay open. A
        // plain search for end tags would take them as closed.
        QTest::newRow("end tag in an attribute")
            << QByteArray("<b title=\"</b>\">x").repeated(101) << "imbriquées";
        QTest::newRow("end tag in a comment")
            << QByteArray("<b><!-- </b> -->x").repeated(101) << "imbriquées";
        // The content of a style element is text, so the 500 tags in it open nothing.
        QTest::newRow("tags in a style sheet")
            << "<style>" + QByteArray("<b>").repeated(500) + "</style>"
            << "";
        QTest::newRow("500 images in a paragraph") << QByteArray("<img>").repeated(500) << "";
        QTest::newRow("501 images in a paragraph")
            << QByteArray("<img>").repeated(501)
            << "Plus de 500 images se suivent dans un même paragraphe.";
        // 1200 images in all, well over 500, but the count starts again with each paragraph or
        // block.
        QTest::newRow("images in their own paragraphs")
            << QByteArray("<p><img></p><div><img></div>").repeated(600) << "";
        QTest::newRow("8 tables") << nested("<table><tr><td>", "</td></tr></table>", 8) << "";
        // Nine tables of three elements each, plus html and body, make 29 levels, far below 100:
        // only the separate limit on tables can refuse them.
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
        // A document with a fault is not laid out: the writer returns -1, gives the fault under
        // the template's name and leaves no file.
        QCOMPARE(pages, -1);
        QCOMPARE(error, ReportFault("TEST.RPT", doc.fault()));
        QVERIFY(!QFile::exists(data.file("test.pdf")));
    }

    // A customised template's nesting is refused before anything is laid out.
    void customTemplateNestingRefused_data()
    {
        QTest::addColumn<QByteArray>("tmpl");
        QTest::addColumn<int>("receipts");
        // Thirty tables exceed the 8 allowed, while their 90 elements stay under the 100 levels,
        // so the table limit is the one that acts.
        QTest::newRow("tables") << "{{#quittances}}" +
                                       nested("<table><tr><td>", "</td></tr></table>", 30,
                                              "{{locataire}}") +
                                       "{{/quittances}}"
                                << 2;
        // The template leaves a single div open, but 200 receipts leave 200. The nesting has to be
        // measured on the filled HTML, not on the template.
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
        // Preparation itself must refuse; a fault found only when writing the PDF would not be
        // enough here.
        QVERIFY(!prepared.ok);
        QVERIFY2(error.startsWith(QString::fromUtf8("Fichier d'état incorrect : QUITTANC.RPT\n")),
                 qPrintable(error));
    }

    // Images and style sheets come from the data folder and the delivered
    // files only, within size limits; anything else fails the report.
    void templateResources_data()
    {
        // DATA stands for the data folder in the same way. The test replaces both words with the
        // real paths, and OUTSIDE in the expected message too.
        QTest::addColumn<QString>("markup"); // OUTSIDE stands for a folder outside the data folder
        QTest::addColumn<QString>("fault");  // empty: printed
        QTest::newRow("image of the data folder") << "<img src=\"logo.png\">"
                                                  << "";
        QTest::newRow("image of a sub-folder") << "<img src=\"file:DATA/images/logo.png\">"
                                               << "";
        // A path starting with ":/" is a Qt resource built into the program, available once
        // InitResources() has run.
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
        // The name is in the data folder but the link leads out of it, so the place must be judged
        // after following the link.
        QTest::newRow("link out of the data folder") << "<img src=\"lien.png\">"
                                                     << "n'est ni dans le dossier des données";
        // Reading this device never ends, so it has to be refused by its place before it is opened
        // and read.
        QTest::newRow("device") << "<img src=\"file:///dev/zero\">"
                                << "n'est ni dans le dossier des données";
        QTest::newRow("style sheet elsewhere")
            << "<link rel=\"stylesheet\" type=\"text/css\" href=\"file://OUTSIDE/style.css\">"
            << "n'est ni dans le dossier des données";
        // A background is fetched by another attribute than src and must pass the same control.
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
        // 20 million points at one bit each: the file is small, so the size limit on files lets it
        // through and the refusal must come from the dimensions.
        QTest::newRow("too many pixels")
            << "<img src=\"immense.png\">"
            << "L'image « immense.png » est trop grande (5000 × 4000 points).";
        // One byte over 8 Mo. The bytes are no image, so the size must be tested before decoding
        // to give this message.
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
        // A second temporary folder, which lies outside the data folder; its files exist and are
        // valid, so only their place can be the reason for a refusal.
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
        // The markup goes into the head, where a style sheet belongs, and into each receipt, where
        // an image is printed.
        pvtest::writeBytes(data.file("QUITTANC.RPT"),
                           "<html><head>" + markup.toUtf8() +
                               "</head><body>{{#quittances}}<!--pv:page--><p>{{locataire}}</p>" +
                               markup.toUtf8() + "{{/quittances}}</body></html>");
        const PreparedReport prepared =
            PrepareReportFromRows(QuittanceReport(), sampleRows("recettes"));
        // Holds for the refused rows too: a bad resource is reported only when the PDF is written.
        QVERIFY2(prepared.ok, qPrintable(prepared.error));
        QString error;
        const QString pdf = data.file("out.pdf");
        const int pages = WriteReportPdf(prepared.document, pdf, &error);
        if (fault.isEmpty()) {
            // The sample rows give two receipts, each on its own page.
            QVERIFY2(pages == 2, qPrintable(error));
            // One image for each receipt. A style sheet leaves no image to count, so its rows stop
            // at the page count.
            if (markup.startsWith("<img"))
                QCOMPARE(pvtest::pdfImageCount(pdf), 2);
            return;
        }
        QCOMPARE(pages, -1);
        QVERIFY2(error.startsWith(QString::fromUtf8("Fichier d'état incorrect : QUITTANC.RPT\n")),
                 qPrintable(error));
        QVERIFY2(error.contains(fault), qPrintable(error));
        // A failed report must not leave a partial PDF that could be taken for the finished one.
        QVERIFY(!QFile::exists(pdf));
    }

    void missingReportFile()
    {
        pvtest::TempDataDir data;
        // A definition whose template exists neither in the empty data folder nor among the
        // delivered reports: preparation must fail with a message, even with no rows to print.
        const ReportDefinition letters{"APPEL.RPT", "journal", "", &ShapeQuittances};
        const PreparedReport prepared = PrepareReportFromRows(letters, {});
        QVERIFY(!prepared.ok);
        QVERIFY(!prepared.error.isEmpty());
    }
};

PV_TEST_MAIN(TestReports)
#include "tst_reports.moc"
