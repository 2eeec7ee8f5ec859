/*
 * Drives three print dialogs as a user would and checks what they print. A printing case stores a
 * few receipts or journal lines, builds the dialog, sets its widgets, clicks Print_Report, then
 * reads the run recorded in ReportOutput::runs() and, in some cases, the text of its PDF. Stored
 * rows and settings go in before the dialog is built. Widgets are found by object name, so
 * renaming one in a dialog breaks these cases at run time, not at compile time. The expected
 * values hold only while the fixture's date lies in March 1997.
 */
#include "../../browse/ui/PrintFormTestData.h"

#include "base/ui/MessageService.h"
#include "receipts/ui/QuittancesPrintDialog.h"
#include "receipts/ui/ReceiptsPrintDialog.h"
#include "receipts/ui/TenantAccountsPrintDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>

using namespace pv;
using namespace ptest;
using namespace rtest;

// The printing forms of the receipts and the tenant accounts: what each selects and prints.
class TestReceiptPrintForms : public PrintFormTestCase
{
    Q_OBJECT

private slots:
    // The receipts of the lot or of its residence, by month or by lot, of
    // the year typed (letters: this year, shown back in the box).
    void receiptsForm_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<bool>("residence");
        QTest::addColumn<bool>("byLot");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QStringList>("tenants");
        QTest::newRow("lot by month")
            << "1997" << false << false << "RECETTE1.RPT"
            << "{recettes.CODE} in 'AB03' to 'AB03' And {recettes.ANNEE} = 1997"
            << QStringList{"DURAND Paul"};
        // A blank sorts before the digits, so 'AB  ' to 'AB99' takes in AB03 and AB10 but stops
        // short of AC01; AUTRE must therefore be missing. The choice by lot is what switches the
        // report to RECETTE2.RPT.
        QTest::newRow("residence by lot")
            << "1997" << true << true << "RECETTE2.RPT"
            << "{recettes.CODE} in 'AB  ' to 'AB99' And {recettes.ANNEE} = 1997"
            << QStringList{"DURAND Paul", "PETIT Luc"};
        QTest::newRow("letters: this year")
            << "abcd" << false << false << "RECETTE1.RPT"
            << "{recettes.CODE} in 'AB03' to 'AB03' And {recettes.ANNEE} = 1997"
            << QStringList{"DURAND Paul"};
        // Residence with month order keeps RECETTE1.RPT, so the scope changes the formula and not
        // the report. AB10 has a receipt in both years, and only the 1996 one, ANCIEN, may appear.
        QTest::newRow("other year")
            << "1996" << true << false << "RECETTE1.RPT"
            << "{recettes.CODE} in 'AB  ' to 'AB99' And {recettes.ANNEE} = 1996"
            << QStringList{"ANCIEN"};
    }
    void receiptsForm()
    {
        QFETCH(QString, year);
        QFETCH(bool, residence);
        QFETCH(bool, byLot);
        QFETCH(QString, report);
        QFETCH(QString, formula);
        QFETCH(QStringList, tenants);
        // Each receipt differs from the AB03 one by lot, residence or year, so a filter that is
        // too wide lets a recognisable name through.
        storeReceipts({receiptOf("AB03", 1997, 1, 500, "DURAND Paul"),
                       receiptOf("AB10", 1997, 2, 600, "PETIT Luc"),
                       receiptOf("AC01", 1997, 2, 700, "AUTRE"),
                       receiptOf("AB10", 1996, 2, 600, "ANCIEN")});
        ReceiptsPrintDialog dlg(ctx());
        child<QLineEdit>(&dlg, "Text1")->setText(year);
        child<QCheckBox>(&dlg, "Check1")->setChecked(residence);
        child<QRadioButton>(&dlg, byLot ? "Option2" : "Option1")->click();
        // Also proves that the two buttons exclude each other: clicking Option2 has to release
        // Option1.
        QVERIFY(child<QRadioButton>(&dlg, "Option1")->isChecked() != byLot);
        pvtest::clickButton(&dlg, "Print_Report");
        // Holds for each data row only if the recorded runs are empty when the row starts.
        QCOMPARE(ReportOutput::runs().size(), 1);
        const ReportOutput::Run& run = ReportOutput::runs()[0];
        QCOMPARE(run.report, report);
        QCOMPARE(run.formula, formula);
        // Matters for the "abcd" row, where the box must now show a year; the typed 1997 and 1996
        // pass as they are.
        QVERIFY(child<QLineEdit>(&dlg, "Text1")->text().startsWith("199"));
        const QString text = flat(pvtest::pdfText(run.filePath));
        // Compares presence with expectation for all four names, so a tenant printed by mistake
        // fails just as a missing one does.
        for (const QString& tenant : QStringList{"DURAND Paul", "PETIT Luc", "AUTRE", "ANCIEN"})
            QVERIFY2(text.contains(tenant) == tenants.contains(tenant), qPrintable(tenant));
    }

    // The month of today, the scroll bar writing the box; one lot or all;
    // the copies of PV.INI, which a count below 1 returns to.
    void quittancesForm_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<bool>("oneLot");
        QTest::addColumn<QString>("copiesTyped");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("pages");
        // Two receipts exist for month 3, AB03 and AB10, hence two pages. The page count is that
        // of one copy: the next row expects 4 copies and still 1 page.
        QTest::newRow("month 3 of 1997, all lots")
            << 3 << false << "2"
            << "{recettes.ANNEE} = 1997 And {recettes.MOIS} = 3" << 2 << 2;
        QTest::newRow("one lot, copies from the settings")
            << 3 << true << "0"
            << "{recettes.CODE} in 'AB03' to 'AB03' And {recettes.ANNEE} = 1997 And "
               "{recettes.MOIS} = 3"
            << 4 << 1;
        QTest::newRow("another month")
            << 5 << false << "1"
            << "{recettes.ANNEE} = 1997 And {recettes.MOIS} = 5" << 1 << 1;
    }
    void quittancesForm()
    {
        QFETCH(int, month);
        QFETCH(bool, oneLot);
        QFETCH(QString, copiesTyped);
        QFETCH(QString, formula);
        QFETCH(int, copies);
        QFETCH(int, pages);
        storeReceipts({receiptOf("AB03", 1997, 3, 500, "DURAND Paul"),
                       receiptOf("AB10", 1997, 3, 600, "PETIT Luc"),
                       receiptOf("AB10", 1997, 5, 600, "PETIT Luc")});
        // Set before the dialog is built, because the copies box must already read 4 when it
        // opens. The value differs from every count typed in the rows, so a fallback to it can't
        // be confused with typed input.
        ctx().settings.quitCopies = 4;
        QuittancesPrintDialog dlg(ctx());
        // Needed for the visibility checks below: a child of a window that was never shown reports
        // isVisible() as false.
        dlg.show();
        auto* box = child<QLineEdit>(&dlg, "mois");
        auto* scroll = child<QScrollBar>(&dlg, "Moisscroll");
        QCOMPARE(box->text(), QString("3"));
        QCOMPARE(scroll->value(), 3);
        QCOMPARE(child<QLineEdit>(&dlg, "tecopie")->text(), QString("4"));
        // With no output list to choose from, the run is expected to go to the printer.
        QVERIFY(!dlg.findChild<QComboBox*>("OutputList"));
        // QScrollBar signals only a real change, so the rows with month 3 leave the box as it was;
        // the row with month 5 is the one that proves the link.
        scroll->setValue(month);
        QCOMPARE(box->text(), QString::number(month));
        auto* lots = child<QComboBox>(&dlg, "Combo1");
        QVERIFY(!lots->isVisible());
        // The lot list is left untouched, so its initial entry has to be AB03 for the one-lot
        // formula to match.
        child<QRadioButton>(&dlg, oneLot ? "Option2" : "Option1")->click();
        QCOMPARE(lots->isVisible(), oneLot);
        child<QLineEdit>(&dlg, "tecopie")->setText(copiesTyped);
        pvtest::clickButton(&dlg, "Print_Report");
        QCOMPARE(ReportOutput::runs().size(), 1);
        const ReportOutput::Run& run = ReportOutput::runs()[0];
        QCOMPARE(run.report, QString("QUITTANC.RPT"));
        QCOMPARE(run.destination, ReportDestination::Printer);
        QCOMPARE(run.formula, formula);
        QCOMPARE(run.copies, copies);
        QCOMPARE(run.pages, pages);
        // The count really used is written back: "0" typed ends as "4" in the box.
        QCOMPARE(child<QLineEdit>(&dlg, "tecopie")->text(), QString::number(copies));
    }

    // A year below 1 names no month: said, nothing printed.
    void quittancesOfNoYear()
    {
        // A receipt is stored so that the empty run list comes from the refusal and not from a
        // lack of data.
        storeReceipts({receiptOf("AB03", 1997, 3, 500, "DURAND Paul")});
        QuittancesPrintDialog dlg(ctx());
        dlg.show();
        child<QLineEdit>(&dlg, "Text1")->setText("-5");
        pvtest::clickButton(&dlg, "Print_Report");
        QVERIFY(ReportOutput::runs().isEmpty());
        QCOMPARE(MessageService::shown().size(), 1);
        QCOMPARE(MessageService::shown().first().text, QString::fromUtf8("L'année est incorrecte"));
        QCOMPARE(MessageService::shown().first().icon, MessageService::Icon::Critical);
    }

    // The accounts of every lot or of the chosen one.
    void accountsForm()
    {
        TenantAccountsPrintDialog dlg(ctx());
        dlg.show();
        auto* lots = child<QComboBox>(&dlg, "Combo1");
        QVERIFY(!lots->isVisible());
        // The formula is read straight from the dialog, without printing. Its POINTAGE term stays
        // whichever lots are chosen.
        QCOMPARE(dlg.selectionFormula(), QString("{journal.POINTAGE} = 0"));
        child<QRadioButton>(&dlg, "Option2")->click();
        QVERIFY(lots->isVisible());
        // Index 2 is the third entry, as the list counts from 0.
        lots->setCurrentIndex(2);
        QCOMPARE(dlg.selectionFormula(),
                 QString("{journal.CODE} = 'AC01' And {journal.POINTAGE} = 0"));
        child<QRadioButton>(&dlg, "Option1")->click();
        QVERIFY(!lots->isVisible());
        QCOMPARE(child<QGroupBox>(&dlg, "frcopie")->title(), QString("&copies"));
    }

    // Every account: one tenant a page, the matched lines left out.
    void accountsPrinted()
    {
        // Same tenant as the lines kept, but with a non-zero pointage, so the formula drops it.
        // Its amount, 999, occurs nowhere else and would betray it on the page.
        QVariantMap matched = journalLine(3, "DURAND Paul", "A", "C", 999, 0);
        matched["pointage"] = 4;
        QVariantMap other = journalLine(4, "PETIT Luc", "P", "L", 0, 640);
        other["code"] = "AB10";
        storeRows("RECETTES.MDB", "journal",
                  {journalLine(1, "DURAND Paul", "A", "L", 500, 0),
                   journalLine(2, "DURAND Paul", "P", "L", 0, 450), matched, other});
        TenantAccountsPrintDialog dlg(ctx());
        dlg.show();
        child<QComboBox>(&dlg, "OutputList")->setCurrentText("Ecran");
        pvtest::clickButton(&dlg, "Print_Report");
        QCOMPARE(ReportOutput::runs().size(), 1);
        const ReportOutput::Run& run = ReportOutput::runs()[0];
        QCOMPARE(run.report, QString("COMPTE.RPT"));
        QCOMPARE(run.formula, QString("{journal.POINTAGE} = 0"));
        QCOMPARE(run.pages, 2);
        // Pages are separated by form feeds in the extracted text. A trailing one would add an
        // empty piece, hence the lower bound here; run.pages has already fixed the exact count.
        QStringList pages = pvtest::pdfText(run.filePath).split(u'\f');
        QVERIFY(pages.size() >= 2);
        QVERIFY(pages[0].contains("DURAND Paul") && !pages[0].contains("PETIT Luc"));
        QVERIFY(pages[1].contains("PETIT Luc") && !pages[1].contains("DURAND Paul"));
        QVERIFY(!pages[0].contains(QString::fromUtf8("999,00")));
        QVERIFY(pages[0].simplified().contains(QString::fromUtf8("500,00")));
        QVERIFY(pages[1].simplified().contains(QString::fromUtf8("640,00")));
    }
};

// The .moc include that follows is required because a Q_OBJECT class is defined in a .cpp; it must
// keep the name of this source.
PV_TEST_MAIN(TestReceiptPrintForms)
#include "tst_receiptprintforms.moc"
