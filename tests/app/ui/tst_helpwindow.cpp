/*
 * Reads the user guide as a user does, following links and going back in HelpWindow, and holds it
 * against the program it describes. The helpers look into the QTextBrowser's document for links
 * and headings, and follow() stands in for a click. The tests then check that the contents and the
 * chapter files agree, that the menu commands named in the text exist and are enabled, that a
 * window finds its chapter, and that pages in the data directory come before the delivered ones.
 */
#include "WindowTestSupport.h"

#include "app/HelpPages.h"
#include "app/ui/HelpWindow.h"
#include "app/ui/MainWindow.h"
#include "base/Timings.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextBrowser>

using namespace pv;

namespace {

struct Link
{
    QString href;
    QString text;
};

// The links of the page shown, in order.
QList<Link> links(QTextBrowser* browser)
{
    // Goes through the blocks of the document and their fragments, which are runs of text with one
    // format. A link whose text changes format halfway gives one entry per run. Anchors without an
    // address are mere targets and are skipped.
    QList<Link> out;
    for (QTextBlock b = browser->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.charFormat().isAnchor() && !f.charFormat().anchorHref().isEmpty())
                out << Link{f.charFormat().anchorHref(), f.text()};
        }
    return out;
}

// What a click on a link does: the page it names, relative to the one shown.
void follow(QTextBrowser* browser, const QString& href)
{
    // The address in a page is relative, so it is resolved against the current source first. Going
    // through setSource also records the page in the browser's history, which the back button
    // needs.
    browser->setSource(browser->source().resolved(QUrl(href)));
}

QString firstHeading(QTextBrowser* browser)
{
    for (QTextBlock b = browser->document()->begin(); b.isValid(); b = b.next())
        if (b.blockFormat().headingLevel() == 1)
            return b.text();
    // A page without a level 1 heading gives an empty string, which then fails the comparison in
    // the caller.
    return QString();
}

} // namespace

class TestHelpWindow : public pvtest::WindowTestCase
{
    Q_OBJECT

private slots:
    // Each line of the contents opens its chapter, titled as the line says,
    // and "Précédent" comes back; every chapter file is listed there.
    void contentsOpenEveryChapter()
    {
        pvtest::TempDataDir dir;
        HelpWindow help;
        help.showContents();
        auto* browser = help.findChild<QTextBrowser*>("helpText");
        auto* back = help.findChild<QPushButton*>("helpBack");
        QCOMPARE(help.page(), QString("PV.HLP"));
        // Nothing has been visited before the contents page, so there is nothing to go back to.
        QVERIFY(!back->isEnabled());
        const QList<Link> chapters = links(browser);
        QVERIFY(chapters.size() >= 9);
        QStringList listed;
        for (const Link& chapter : chapters) {
            follow(browser, chapter.href);
            QCOMPARE(help.page(), chapter.href);
            // The window shows a text with this word in place of a page it cannot find, so a dead
            // link in the contents is caught here.
            QVERIFY2(!help.text().contains("introuvable"), qPrintable(chapter.href));
            QCOMPARE(firstHeading(browser), chapter.text);
            // Every chapter leads back to the contents.
            bool toContents = false;
            for (const Link& l : links(browser))
                toContents = toContents || l.href == "PV.HLP";
            // The link back must be in the chapter's own text; the window's buttons don't count.
            QVERIFY2(toContents, qPrintable(chapter.href));
            QVERIFY(back->isEnabled());
            back->click();
            QCOMPARE(help.page(), QString("PV.HLP"));
            listed << chapter.href;
        }
        // The loop above proves that each listed chapter has a page; this one proves the reverse,
        // that no chapter file is left out of the contents.
        const QStringList files =
            QDir(PRAVELLE_RESOURCE_DIR "/help").entryList({"*.html"}, QDir::Files);
        for (const QString& file : files)
            QVERIFY2(listed.contains(file), qPrintable(file + " is not in the contents"));
    }

    // The guide names menu commands as "Menu / Commande" in italics; on the
    // first day (a lot, a tenant, the receipts selected) each one exists and
    // can be used.
    void menuCommandsNamedExistAndWork()
    {
        pvtest::TempDataDir dir;
        // One lot and one tenant are enough data for the commands of the first day. Both files
        // must be written before StartUp, which checks the data.
        pvtest::writeBytes(dir.file("RESIDENC.DTA"), "AB01 3 place d'Italie\r\n");
        pvtest::writeBytes(dir.file("LOCATAIR.DTA"), "AB01 MARTIN Lea\r\n");
        Timings::current().welcomeBeforeCheck = 1;
        Timings::current().welcomeAfterCheck = 1;
        MainWindow w;
        w.StartUp();
        // The selection window is modal, so its callback is registered before the menu command
        // that opens it. Pressing s1 confirms the selection, on which the state of some commands
        // depends.
        pvtest::whenModal("selec", [](QWidget* dlg) { pvtest::clickButton(dlg, "s1"); });
        w.findChild<QAction*>("MNU_OUV")->trigger();

        // Menu texts hold "&" before the shortcut letter, which the guide leaves out.
        const auto caption = [](const QString& text) { return QString(text).remove(u'&'); };
        // Captures the menu and the command on either side of " / ". Neither part may contain "<",
        // so a match stays within one pair of italic tags.
        static const QRegularExpression named(QStringLiteral("<i>([^<]+) / ([^<]+)</i>"));
        QStringList checked;
        for (const QString& chapter : HelpChapters()) {
            const QString html = HelpPageText(chapter).value_or(QString());
            QVERIFY2(!html.isEmpty(), qPrintable(chapter));
            for (auto it = named.globalMatch(html); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                // A name may be broken over two lines in the HTML source; simplified() turns the
                // break into a single blank.
                const QString menu = m.captured(1).simplified();
                const QString item = m.captured(2).simplified();
                const QString where = chapter + ": " + menu + " / " + item;
                QAction* found = nullptr;
                for (QAction* top : w.menuBar()->actions())
                    if (top->menu() && caption(top->text()) == menu)
                        for (QAction* a : top->menu()->actions())
                            if (!a->isSeparator() && caption(a->text()) == item)
                                found = a;
                QVERIFY2(found, qPrintable(where + " is no command"));
                QVERIFY2(found->isVisible() && found->isEnabled(),
                         qPrintable(where + " cannot be used"));
                checked << where;
            }
        }
        // The first day's steps name their commands.
        for (const char* step :
             {"premiers-pas.html: Divers / Mise à jour propriétaires",
              "premiers-pas.html: Fichier / Ouvrir", "premiers-pas.html: Fichier / Saisie"})
            QVERIFY2(checked.contains(QString::fromUtf8(step)), step);
    }

    // A chapter tells the windows it describes (F1 there opens it); a window
    // none describes gets the contents, and a guide in the data directory wins.
    void chapterOfAWindow()
    {
        pvtest::TempDataDir dir;
        // An unknown window name falls back to the contents page rather than giving an empty name.
        QCOMPARE(HelpChapterOf("inconnue"), QString("PV.HLP"));
        QCOMPARE(HelpChapterOf("locat"), QString("residences.html"));
        pvtest::writeBytes(dir.file("PV.HLP"), "<html><body><a href=\"maison.html\">Chez nous</a>"
                                               "</body></html>");
        // The pv-forms entry holds the names of the windows the chapter describes, separated by
        // blanks. Here they are resid and locat, so locat moves from residences.html to this page.
        pvtest::writeBytes(dir.file("maison.html"),
                           "<html><head><meta name=\"pv-forms\" content=\"resid locat\"></head>"
                           "<body><h1>Chez nous</h1></body></html>");
        QCOMPARE(HelpChapterOf("locat"), QString("maison.html"));
        // The house guide doesn't name propriet, so the contents page answers for it.
        QCOMPARE(HelpChapterOf("propriet"), QString("PV.HLP"));
    }

    void linksBetweenChapters()
    {
        pvtest::TempDataDir dir;
        HelpWindow help;
        help.showContents();
        auto* browser = help.findChild<QTextBrowser*>("helpText");
        follow(browser, "fenetre.html");
        follow(browser, "selection.html");
        QCOMPARE(firstHeading(browser), QString("Sélection des opérations"));
        // Back returns to the page visited just before, fenetre.html, and not to the contents,
        // which have their own button.
        help.findChild<QPushButton*>("helpBack")->click();
        QCOMPARE(help.page(), QString("fenetre.html"));
        help.findChild<QPushButton*>("helpContents")->click();
        QCOMPARE(help.page(), QString("PV.HLP"));
    }

    // A page found nowhere says so; a copy in the data directory wins.
    void missingAndCustomisedPages()
    {
        pvtest::TempDataDir dir;
        pvtest::writeBytes(dir.file("PV.HLP"), "<html><body><h1>Notre aide</h1>"
                                               "<a href=\"absent.html\">Absent</a></body></html>");
        HelpWindow help;
        help.showContents();
        auto* browser = help.findChild<QTextBrowser*>("helpText");
        QCOMPARE(firstHeading(browser), QString("Notre aide"));
        follow(browser, "absent.html");
        // The message names the missing page, and the user's own contents page was the one that
        // led there.
        QCOMPARE(help.text().trimmed(), QString("Le fichier d'aide absent.html est introuvable."));
    }
};

PV_TEST_MAIN(TestHelpWindow)
#include "tst_helpwindow.moc"
