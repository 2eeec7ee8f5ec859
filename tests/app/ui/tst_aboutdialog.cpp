/*
 * Builds the about box from a SystemDescription and checks its labels, tab captions and window
 * flags, then its life once opened from the program. The first two tests construct AboutDialog
 * directly, so they read the box without showing it. The last goes through OpenAbout, which makes
 * the box a child of the owner window; that parent link is how the test finds the box and counts
 * the copies.
 */
#include "WindowTestSupport.h"

#include "app/ui/AboutDialog.h"
#include "app/ui/AppWindows.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

using namespace pv;

class TestAboutDialog : public pvtest::WindowTestCase
{
    Q_OBJECT

private slots:
    // The lines describe the system handed in, under the labels of the box.
    void linesOfTheSystem()
    {
        // The last field is the colour depth in bits: 16 gives 2^16 = 65536, the number expected
        // in the colour line below.
        const SystemDescription system{"Debian GNU/Linux 12 (bookworm)", "arm64", 1024, 768, 16};
        AboutDialog about(ctx(), system);
        QStringList lines;
        for (int i = 0; i <= 8; ++i) {
            auto* line = about.findChild<QLabel*>(QString("LblInfo%1").arg(i));
            QVERIFY2(line, qPrintable(QString("LblInfo%1").arg(i)));
            lines << line->text();
        }
        QCOMPARE(lines, QStringList({"", "Système d'exploitation :",
                                     "Debian GNU/Linux 12 (bookworm)", "", "Processeur :", "arm64",
                                     "Vidéo :", "Résolution: 1024 x 768", "Couleurs: 65536"}));
    }

    void textsAndTabs()
    {
        AboutDialog about(ctx(), SystemDescription{});
        QCOMPARE(about.objectName(), QString("About"));
        QCOMPARE(about.windowTitle(), QString("A propos de Pravelle"));
        QCOMPARE(about.findChild<QLabel*>("Lbl_Nom")->text(), QString("Pravelle"));
        QCOMPARE(about.findChild<QLabel*>("Lbl_Version")->text(), QString("Version 2.64"));
        auto* tabs = about.findChild<QTabWidget*>("SSTab1");
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(0), QString("Généralités"));
        QCOMPARE(tabs->tabText(1), QString("Auteur"));
        QCOMPARE(tabs->tabText(2), QString("Avertissement"));
        const QString disclaimer = about.findChild<QLabel*>("Label1")->text();
        QVERIFY(disclaimer.startsWith("       Le programme est fourni en l'état sans garantie"));
        QVERIFY(disclaimer.contains("tous les riques en ce qui concerne"));
        QVERIFY(disclaimer.contains("sont assumés par l'acheteur.\nL'auteur, l'éditeur"));
        QVERIFY(disclaimer.endsWith("en l'absence de sauvegarde faite par le client."));
        // No close box: the button closes it.
        QVERIFY(!(about.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(about.windowFlags() & Qt::WindowSystemMenuHint));
    }

    // Not modal: the call returns with the box up; a second call brings the
    // same box forward; its button closes it for good.
    void modelessAndSingle()
    {
        QWidget owner;
        owner.show();
        OpenAbout(&owner, ctx());
        QList<AboutDialog*> open = owner.findChildren<AboutDialog*>();
        QCOMPARE(open.size(), 1);
        QVERIFY(open[0]->isVisible());
        QVERIFY(!open[0]->isModal());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        OpenAbout(&owner, ctx());
        QCOMPARE(owner.findChildren<AboutDialog*>().size(), 1);
        // The QPointer turns null when the box is destroyed, so it tells a deleted box from a
        // hidden one. The check below retries because the deletion may have to wait for the event
        // loop.
        QPointer<AboutDialog> about = open[0];
        pvtest::clickButton(about, "Command3D1");
        QTRY_VERIFY(about.isNull());
    }
};

PV_TEST_MAIN(TestAboutDialog)
#include "tst_aboutdialog.moc"
