/*
 * Stores a few rows, opens a printing form on a selection, clicks Print_Report and checks the
 * recorded run: the report chosen, its selection formula and the text of the PDF produced. The
 * expenses form is expected to select through the formula, the charges form with an empty one, so
 * for the latter the printed text alone shows which lot was taken. In both tests the rows and the
 * selection are set before the dialog is built.
 */
#include "../../browse/ui/PrintFormTestData.h"

#include "base/ui/MessageService.h"
#include "entries/ui/ChargesPrintDialog.h"
#include "entries/ui/ExpensesPrintDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

using namespace pv;
using namespace ptest;
using namespace rtest;

// The printing forms of the expenses and the rental charges: what each selects and prints.
class TestEntryPrintForms : public PrintFormTestCase
{
    Q_OBJECT

private slots:
    void expensesForm_data()
    {
        QTest::addColumn<bool>("complete");
        QTest::addColumn<bool>("deductibleOnly");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QStringList>("providers");
        // For a single lot the range starts and ends at the same code, so AB10 and AC01 fall
        // outside. Deductible or not, both AB03 expenses are printed.
        QTest::newRow("lot") << false << false
                             << "{depenses.CODE} in 'AB03' to 'AB03' And {depenses.ANNEE} = 1997"
                             << QStringList{"DEDUIT", "NON DEDUIT"};
        // 'AB  ' to 'AB99' takes in AB03 and AB10, while AC01 sorts after it. The deductible
        // condition then drops NON DEDUIT, leaving DEDUIT and VOISIN.
        QTest::newRow("residence, deductible")
            << true << true
            << "{depenses.CODE} in 'AB  ' to 'AB99' And {depenses.ANNEE} = 1997 And "
               "{depenses.DEDUCTIBLE} = True"
            << QStringList{"DEDUIT", "VOISIN"};
    }
    void expensesForm()
    {
        QFETCH(bool, complete);
        QFETCH(bool, deductibleOnly);
        QFETCH(QString, formula);
        QFETCH(QStringList, providers);
        // Code, deductible flag and provider are the only values that vary, so a provider name
        // found in the PDF tells which row was printed.
        const auto expense = [](const char* code, bool deductible, const char* provider) {
            return QVariantMap{{"code", code},     {"annee", 1997},
                               {"mois", 4},        {"montant", 100},
                               {"tva", 20},        {"deductible", deductible},
                               {"pnom", provider}, {"comment", "Travaux"}};
        };
        storeRows("DEPENSES.MDB", "depenses",
                  {expense("AB03", true, "DEDUIT"), expense("AB03", false, "NON DEDUIT"),
                   expense("AB10", true, "VOISIN"), expense("AC01", true, "AUTRE")});
        ctx().selection = OperationSelection::of(EntryKind::Expenses, ArchiveMode::Live);
        ExpensesPrintDialog dlg(ctx());
        child<QLineEdit>(&dlg, "Text1")->setText("1997"); // 1996 proposed in March
        child<QCheckBox>(&dlg, "Check1")->setChecked(complete);
        child<QCheckBox>(&dlg, "Check2")->setChecked(deductibleOnly);
        pvtest::clickButton(&dlg, "Print_Report");
        // The size is checked first: on failure the function returns before runs()[0] is read.
        QCOMPARE(ReportOutput::runs().size(), 1);
        QCOMPARE(ReportOutput::runs()[0].report, QString("DEPENSE1.RPT"));
        QCOMPARE(ReportOutput::runs()[0].formula, formula);
        const QString text = flat(pvtest::pdfText(ReportOutput::runs()[0].filePath));
        // All four providers are tried, so a row printed wrongly fails as surely as a missing one.
        for (const QString& provider : QStringList{"DEDUIT", "NON DEDUIT", "VOISIN", "AUTRE"})
            QVERIFY2(text.contains(QString(" %1 ").arg(provider)) == providers.contains(provider),
                     qPrintable(provider));
    }

    // The statement is made from the live files of the chosen lot and year:
    // in March, the year before, whose charges are being settled.
    void chargesForm()
    {
        storeReceipts({receiptOf("AB10", 1996, 1, 500, "PETIT Luc"),
                       receiptOf("AB10", 1996, 2, 500, "PETIT Luc"),
                       receiptOf("AB03", 1996, 2, 500, "DURAND Paul")});
        // The charge is of March, a month with no receipt for the lot, and must still count in the
        // totals.
        storeRows("CHARGES.MDB", "charges",
                  {{{"code", "AB10"},
                    {"annee", 1996},
                    {"mois", 3},
                    {"libelle", "Chauffage"},
                    {"montant", 190.5},
                    {"occupant", "PETIT Luc"}}});
        // Even with Archive selected, the rows stored above are the ones expected in the
        // statement.
        ctx().selection = OperationSelection::of(EntryKind::Charges, ArchiveMode::Archive);
        ChargesPrintDialog dlg(ctx());
        // The year is left as proposed; the totals below come out only if it is 1996, the year of
        // every stored row.
        child<QComboBox>(&dlg, "Combo1")->setCurrentIndex(1);
        pvtest::clickButton(&dlg, "Print_Report");
        QVERIFY(MessageService::shown().isEmpty());
        QCOMPARE(ReportOutput::runs().size(), 1);
        QCOMPARE(ReportOutput::runs()[0].report, QString("CHARGE2.RPT"));
        QVERIFY(ReportOutput::runs()[0].formula.isEmpty());
        const QString text = flat(pvtest::pdfText(ReportOutput::runs()[0].filePath));
        // 190.50 is the one stored charge; less the 160.00 of the other total, it leaves the 30.50
        // checked next as owed by the tenant.
        QVERIFY2(text.contains(QString::fromUtf8("Totaux 160,00 € 190,50 €")), qPrintable(text));
        QVERIFY(text.contains(QString::fromUtf8("Solde restant dû par le locataire : 30,50 €")));
        // DURAND Paul's receipt has the same year and month as one of PETIT Luc's, so it is the
        // lot that keeps it out.
        QVERIFY(!text.contains("DURAND"));
    }
};

PV_TEST_MAIN(TestEntryPrintForms)
#include "tst_entryprintforms.moc"
