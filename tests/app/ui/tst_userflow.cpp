/*
 * Drives the main window as a user would, by clicking widgets found by object name, then checks
 * what reached the disk. Steps build on one another: the owner must exist before a lot can name
 * him, the lot before its tenancy, the tenancy before the receipt. Handlers for modal dialogs are
 * registered ahead of the click that opens them, because that click returns once the dialog has
 * closed. The clock, the timings and the report redirection are process-wide state, set before the
 * window exists.
 */
#include "WindowTestSupport.h"

#include "app/ui/MainWindow.h"
#include "base/Clock.h"
#include "base/Timings.h"
#include "base/ui/MessageService.h"
#include "browse/ui/ReportOutput.h"
#include "store/Database.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using namespace pv;

namespace {

void fill(QWidget* w, const char* field, const QString& text)
{
    // A missing field fails here under its own name, before the pointer is used.
    auto* edit = w->findChild<QLineEdit*>(QLatin1String(field));
    QVERIFY2(edit, field);
    edit->setText(text);
}

} // namespace

// A first day with the program, through the real windows: an owner, a lot and
// its tenant, then the month's receipt with its printed quittance.
class TestUserFlow : public pvtest::WindowTestCase
{
    Q_OBJECT

private slots:
    void firstReceipt()
    {
        // The program writes under this directory from here on, which is why PROPRIET.DTA can be
        // read through dir.file below.
        pvtest::TempDataDir dir;
        Timings::current().welcomeBeforeCheck = 1;
        Timings::current().welcomeAfterCheck = 1;
        Timings::current().farewell = 1;
        // No handler below enters a month for the receipt: the 12/2026 checked at the end follows
        // from this date.
        Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(9, 30)));
        ReportOutput::redirectToPdf(dir.file("pdf"));
        // Runs are counted at the end, so those recorded earlier must go first.
        ReportOutput::clearRuns();

        MainWindow w;
        w.StartUp();
        // isHidden tells whether the label itself was hidden, so the check doesn't depend on the
        // main window being on screen.
        QVERIFY(!w.findChild<QLabel*>("Label12")->isHidden());

        // Ends with cmdFermer, since the click below stays blocked while the dialog is open.
        pvtest::whenModal("propriet", [](QWidget* dlg) {
            fill(dlg, "txtCode", "7");
            fill(dlg, "txtNom", QString::fromUtf8("Dupré, André"));
            fill(dlg, "txtAdresse", "12 rue des Lilas");
            fill(dlg, "txtVille", "75011 Paris");
            pvtest::clickButton(dlg, "cmdAjouter");
            pvtest::clickButton(dlg, "cmdFermer");
        });
        w.findChild<QToolButton*>("SSCommand2")->click();
        // Code and name sit in fixed columns, "7" being followed by two spaces, and é is the
        // single byte E9 rather than the two of UTF-8.
        QVERIFY(pvtest::readBytes(dir.file("PROPRIET.DTA")).startsWith("7  Dupr\xe9, Andr\xe9 "));

        pvtest::whenModal("resid", [](QWidget* dlg) {
            fill(dlg, "txtCode", "AB01");
            fill(dlg, "txtAdresse", "3 place d'Italie");
            fill(dlg, "txtVille", "75013 Paris");
            auto* owners = dlg->findChild<QComboBox*>("cboProprietaire");
            // Index 0 is the owner just added, the one entry of a directory that started empty.
            owners->setCurrentIndex(0);
            pvtest::clickButton(dlg, "cmdAjouter");
            // The lot picked as the user does, by a click on its row.
            auto* grid = dlg->findChild<QAbstractItemView*>("grille");
            // visualRect answers in viewport coordinates, and the viewport is the widget that
            // receives the mouse in an item view.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                              grid->visualRect(grid->model()->index(0, 0)).center());
            // Registered while the lot dialog is still open, as the tenancy window opens on top of
            // it.
            pvtest::whenModal("locat", [](QWidget* tenancies) {
                fill(tenancies, "txtNom", QString::fromUtf8("Martin Léa"));
                fill(tenancies, "txtEntree", "2026/01");
                // A tenancy without an end, so the tenant is still there in December 2026.
                fill(tenancies, "txtSortie", "9999/99");
                pvtest::clickButton(tenancies, "cmdAjouter");
                pvtest::clickButton(tenancies, "cmdFermer");
            });
            pvtest::clickButton(dlg, "cmdMajLocataires");
            pvtest::clickButton(dlg, "cmdFermer");
        });
        w.findChild<QToolButton*>("Command3D3")->click();
        // With an owner, a lot and a tenant on file, the labels of the empty program give way to
        // the button used next.
        QVERIFY(w.findChild<QLabel*>("Label12")->isHidden());
        QVERIFY(w.findChild<QLabel*>("Label13")->isHidden());
        QVERIFY(!w.findChild<QToolButton*>("Command3D1")->isHidden());

        pvtest::whenModal("selec", [](QWidget* dlg) { pvtest::clickButton(dlg, "s1"); });
        w.findChild<QToolButton*>("Command3D1")->click();

        // Filled by reference during the click on "saisie", so it must be declared outside the
        // handler.
        QString tenantShown;
        pvtest::whenModal("nouvrecette", [&](QWidget* dlg) {
            tenantShown = dlg->findChild<QLineEdit*>("Text1")->text();
            // 700 and 45,5, with a decimal comma, add up to the 745,50 looked for in the PDF.
            fill(dlg, "text4", "700");
            fill(dlg, "text6", "45,5");
            dlg->findChild<QCheckBox*>("SSCheck1")->setChecked(true);
            pvtest::clickButton(dlg, "OK");
            // Leaving by Annule after OK does not undo the receipt: it is read back below.
            pvtest::clickButton(dlg, "Annule");
        });
        w.findChild<QToolButton*>("saisie")->click();
        QCOMPARE(tenantShown.trimmed(), QString::fromUtf8("Martin Léa"));

        DbError err;
        auto db = Database::open("RECETTES.MDB", &err);
        QVERIFY(db);
        auto receipts = db->openQuery("SELECT * FROM recettes", {}, &err);
        QCOMPARE(receipts->recordCount(), 1);
        receipts->moveFirst();
        QCOMPARE(receipts->value("code").toString(), QString("AB01"));
        QCOMPARE(receipts->value("annee").toInt(), 2026);
        QCOMPARE(receipts->value("mois").toInt(), 12);
        QCOMPARE(receipts->value("prop_nom").toString().trimmed(),
                 QString::fromUtf8("Dupré, André"));
        // Ordered by key so that the first line is the 700 of rent, whatever order the engine
        // would return.
        auto lines = db->openQuery("SELECT * FROM journal ORDER BY [cleunik]", {}, &err);
        QCOMPARE(lines->recordCount(), 2);
        lines->moveFirst();
        QCOMPARE(lines->value("libelle").toString(),
                 QString::fromUtf8("Paiement loyer 12/2026 Martin Léa"));
        QCOMPARE(lines->value("encaissement").toDouble(), 700.0);

        QCOMPARE(ReportOutput::runs().size(), 1);
        // The report must select the stored receipt by its key, not merely print one.
        QCOMPARE(ReportOutput::runs()[0].formula,
                 QString("{recettes.CLEUNIK} = %1").arg(receipts->value("cleunik").toInt()));
        QCOMPARE(ReportOutput::runs()[0].copies, 1);
        QCOMPARE(ReportOutput::runs()[0].destination, ReportDestination::Printer);
        const QString pdf = pvtest::pdfText(ReportOutput::runs()[0].filePath);
        QVERIFY(pdf.contains(QString::fromUtf8("Martin Léa")));
        QVERIFY(pdf.contains(QString::fromUtf8("Dupré, André")));
        QVERIFY(pdf.contains(QString::fromUtf8("745,50")));
        QVERIFY(
            pdf.contains(QString::fromUtf8("sept cent quarante-cinq euros et cinquante centimes")));
        // Both settings are static and would outlast this test.
        ReportOutput::endRedirect();
        Clock::reset();
    }
};

PV_TEST_MAIN(TestUserFlow)
#include "tst_userflow.moc"
