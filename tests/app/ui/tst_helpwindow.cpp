#include "WindowTestSupport.h"

#include "app/ui/HelpWindow.h"

#include <QDir>
#include <QPushButton>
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
    browser->setSource(browser->source().resolved(QUrl(href)));
}

QString firstHeading(QTextBrowser* browser)
{
    for (QTextBlock b = browser->document()->begin(); b.isValid(); b = b.next())
        if (b.blockFormat().headingLevel() == 1)
            return b.text();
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
        QVERIFY(!back->isEnabled());
        const QList<Link> chapters = links(browser);
        QVERIFY(chapters.size() >= 9);
        QStringList listed;
        for (const Link& chapter : chapters) {
            follow(browser, chapter.href);
            QCOMPARE(help.page(), chapter.href);
            QVERIFY2(!help.text().contains("introuvable"), qPrintable(chapter.href));
            QCOMPARE(firstHeading(browser), chapter.text);
            // Every chapter leads back to the contents.
            bool toContents = false;
            for (const Link& l : links(browser))
                toContents = toContents || l.href == "PV.HLP";
            QVERIFY2(toContents, qPrintable(chapter.href));
            QVERIFY(back->isEnabled());
            back->click();
            QCOMPARE(help.page(), QString("PV.HLP"));
            listed << chapter.href;
        }
        const QStringList files =
            QDir(PRAVELLE_RESOURCE_DIR "/help").entryList({"*.html"}, QDir::Files);
        for (const QString& file : files)
            QVERIFY2(listed.contains(file), qPrintable(file + " is not in the contents"));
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
        QCOMPARE(help.text().trimmed(), QString("Le fichier d'aide absent.html est introuvable."));
    }
};

PV_TEST_MAIN(TestHelpWindow)
#include "tst_helpwindow.moc"
