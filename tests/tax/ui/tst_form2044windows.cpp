/*
 * Drives the return window, its inputs window and the declaration form as a user would, and checks
 * what they show, store, export and print. setUp builds a fresh data folder with the worked year
 * 2025; a test then opens a dialog, finds widgets by object name, and clicks or types. Results are
 * read from table cells, from the inputs reloaded for owner 07, and from two logs that grow during
 * a test: the messages shown and the reports run. Counts and indexes in those logs therefore
 * depend on the order of the clicks.
 */
#include "TaxTestData.h"
#include "WindowTestSupport.h"

#include "base/ui/MessageService.h"
#include "browse/ui/ExportButton.h"
#include "browse/ui/ReportOutput.h"
#include "store/ManagementDatabase.h"
#include "tax/ui/Form2044Dialog.h"
#include "tax/ui/PropertyIncomeDialog.h"
#include "tax/ui/ReturnInputsDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <memory>

using namespace pv;
using taxtest::operator""_c;

namespace {

// The last field, 07, is the owner code under which the tests save and reload inputs, so it has to
// agree with the code used in stored().
const QString kLot = taxtest::lotLine("AB02", "12 rue des Lilas", "69003 LYON", "07");

// Makes window and PDF text comparable with plain literals: both kinds of no-break space become
// ordinary spaces, and runs of white space, line breaks included, shrink to one. An amount grouped
// with a narrow no-break space then equals "2 227,55 €".
QString flat(QString text)
{
    text.replace(QChar(0x00A0), u' ').replace(QChar(0x202F), u' ');
    // Text taken from a PDF can hold "fi" as a single ligature character, and a search for
    // "Déficit" spelled with two letters would miss it.
    text.replace(QChar(0xFB01), QStringLiteral("fi"));
    return text.simplified();
}

// The row of a table whose first cell is `first`, its cells flattened.
QStringList rowOf(QTableWidget* t, const QString& first)
{
    // The key is compared unflattened, so it must match the cell's text exactly; the first
    // matching row wins.
    for (int r = 0; r < t->rowCount(); ++r) {
        if (t->item(r, 0) && t->item(r, 0)->text() == first) {
            QStringList cells;
            // A cell without an item becomes an empty string, which keeps a position in the list
            // equal to its column number.
            for (int c = 0; c < t->columnCount(); ++c)
                cells << (t->item(r, c) ? flat(t->item(r, c)->text()) : QString());
            return cells;
        }
    }
    // Callers apply value() or mid() to the result. On an empty list these give an empty string or
    // list, so a missing row fails the comparison instead of reading out of range.
    return {};
}

ReturnInputs stored(int year)
{
    ReturnInputs in;
    QString error;
    // A failed load does not stop the test: the reason goes to the log as a warning, and the
    // caller's own comparisons decide on the inputs returned.
    if (!LoadReturnInputs("07", year, &in, &error))
        qWarning("%s", qPrintable(error));
    return in;
}

// Replaces keyboard entry by setting the item's text. The item must already exist, and a column
// filled with a cell widget, such as the property of a loan, cannot be set this way.
void type(QTableWidget* t, int row, int column, const QString& text)
{
    t->item(row, column)->setText(text);
}

} // namespace

// Qt Test runs the private slots as test functions. setUp and tearDown are protected overrides and
// no slots, so they are not taken for tests.
class TestForm2044Windows : public pvtest::WindowTestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        // The folder comes before the other steps because the files they write, GESTION.MDB and
        // the PDF output among them, belong in it.
        m_dir = std::make_unique<pvtest::TempDataDir>();
        ctx().clock.setFixed(QDateTime(QDate(2026, 4, 2), QTime(10, 30)));
        ctx().settings.supportSortie = "E";
        taxtest::writeWorkedYear2025();
        // GESTION.MDB must exist before a test saves inputs; withoutTheManagementFile deletes the
        // one made here.
        QVERIFY(CheckManagementDatabase(ctx().clock.now(), false).ok());
        ReportOutput::redirectToPdf(m_dir->file("out"));
    }
    void tearDown() override { m_dir.reset(); }

    // Owned for one test and released in tearDown, when the dialogs, being locals of the test, are
    // already destroyed.
    std::unique_ptr<pvtest::TempDataDir> m_dir;

private slots:
    // The worked year in the window: each line per property and in total,
    // the result with the boxes, the comparison on its tab.
    void returnShown()
    {
        // The inputs are saved before the window is built, because it loads them on opening.
        QVERIFY(SaveReturnInputs("07", 2025, taxtest::workedInputs2025(), ctx().clock.now()).ok());
        Form2044Dialog dlg(ctx(), 2025, kLot);
        // value(0) yields a default entry when nothing was shown, so building the failure text
        // cannot read past an empty log.
        QVERIFY2(MessageService::shown().isEmpty(),
                 qPrintable(MessageService::shown().value(0).text));
        QCOMPARE(dlg.objectName(), QString("decl2044"));
        QCOMPARE(dlg.findChild<QLabel*>("proprietaire")->text(),
                 QString::fromUtf8("Propriétaire : MARTIN Anne (07)"));
        auto* lines = dlg.findChild<QTableWidget*>("lignes");
        QStringList headings;
        for (int c = 0; c < lines->columnCount(); ++c)
            headings << lines->horizontalHeaderItem(c)->text();
        QCOMPARE(headings, (QStringList{"Ligne", "Libellé", "Résidence AB", "Lot MAIS", "Total"}));
        QCOMPARE(lines->rowCount(), 16);
        // At 20 € per unit, 40 € means two units in Résidence AB and 20 € one unit for the MAIS
        // lot.
        QCOMPARE(rowOf(lines, "222"),
                 (QStringList{"222", "Autres frais de gestion : 20 € par local", "40,00 €",
                              "20,00 €", "60,00 €"}));
        // The total is the signed sum of the properties: 2 227,55 - 19 812,50 = -17 584,95.
        QCOMPARE(rowOf(lines, "261").mid(2),
                 (QStringList{"2 227,55 €", "-19 812,50 €", "-17 584,95 €"}));
        QVERIFY(lines->item(15, 2)->font().bold());
        auto* boxes = dlg.findChild<QTableWidget*>("cases");
        // The loss of 17 584,95 is split over two boxes: 10 700 in 4BC and the remaining 6 884,95
        // in 4BB. Boxes show whole euros, hence 6 885, while the table of deficits carried forward
        // keeps the cents.
        QCOMPARE(rowOf(boxes, "4BB").value(2), QString("6 885"));
        QCOMPARE(rowOf(boxes, "4BC").value(2), QString("10 700"));
        QCOMPARE(rowOf(dlg.findChild<QTableWidget*>("reports"), "2025").value(4),
                 QString("6 884,95 €"));

        auto* tabs = dlg.findChild<QTabWidget*>("onglets");
        QCOMPARE(tabs->currentIndex(), 0);
        // The button does no more than bring the comparison tab, index 3, to the front as far as
        // this test can see; the conclusion is read after that. Gross receipts of 15 200 € exceed
        // the limit of 15 000 € it quotes.
        pvtest::clickButton(&dlg, "comparer");
        QCOMPARE(tabs->currentIndex(), 3);
        QCOMPARE(flat(dlg.findChild<QLabel*>("conclusion")->text()),
                 QString::fromUtf8("Les recettes brutes dépassent 15 000 € : le micro-foncier "
                                   "n'est pas possible, le régime réel s'applique."));
        QCOMPARE(rowOf(dlg.findChild<QTableWidget*>("micro"),
                       QString::fromUtf8("Recettes brutes de l'ensemble des biens (lignes 215)"))
                     .value(1),
                 QString("15 200,00 €"));
    }

    // Printing gives the statement and stores the deficits the year leaves
    // for the next; deficits typed for that year are replaced only when the
    // user agrees.
    void printStoresNextYearDeficits()
    {
        ReturnInputs inputs = taxtest::workedInputs2025();
        // Amounts with the _c suffix are in cents: 500,00 € left from 2015 and 1 200,00 € from
        // 2019.
        inputs.carryForwards = {{2015, 50000_c}, {2019, 120000_c}};
        inputs.carryForwardsStored = true;
        QVERIFY(SaveReturnInputs("07", 2025, inputs, ctx().clock.now()).ok());
        Form2044Dialog dlg(ctx(), 2025, kLot);
        pvtest::clickButton(&dlg, "Impression");
        QVERIFY2(MessageService::shown().isEmpty(),
                 qPrintable(MessageService::shown().value(0).text));
        QCOMPARE(ReportOutput::runs().size(), 1);
        QCOMPARE(ReportOutput::runs()[0].report, QString("DECL2044.RPT"));
        // The printed text is flattened because the label and its amount may be separated by line
        // breaks or special spaces in the PDF.
        const QString text = flat(pvtest::pdfText(ReportOutput::runs()[0].filePath));
        QVERIFY2(text.contains(QString::fromUtf8("4BB Déficit imputable sur les revenus fonciers "
                                                 "6 885")),
                 qPrintable(text));
        ReturnInputs next = stored(2026);
        QVERIFY(next.carryForwardsStored);
        QCOMPARE(next.carryForwardSource, CarryForwardSource::PreviousReturn);
        // The 2015 deficit can last be used in 2025, so it drops out of the 2026 list. The one of
        // 2019 stays, and 2025 adds its own 6 884,95 € in cents, not the rounded 6 885 of the box.
        QCOMPARE(next.carryForwards, (QList<CarryForward>{{2019, 120000_c}, {2025, 688495_c}}));
        QCOMPARE(dlg.findChild<QLabel*>("Panel3D1")->text(),
                 QString::fromUtf8("Déficits reportés sur 2026 enregistrés."));

        // The same again: nothing to ask.
        pvtest::clickButton(&dlg, "Impression");
        QVERIFY(MessageService::shown().isEmpty());

        // Typed for 2026 meanwhile: the user is asked; No keeps them.
        ReturnInputs typed;
        // The source is left at its default, which the window treats as typed by the user: the
        // message below speaks of deficits "que vous avez saisis".
        typed.carryForwards = {{2025, 100000_c}};
        typed.carryForwardsStored = true;
        QVERIFY(SaveReturnInputs("07", 2026, typed, ctx().clock.now()).ok());
        // The answer is set before the click because the question is asked while the click is
        // being handled.
        MessageService::setNextAnswer(QMessageBox::No);
        pvtest::clickButton(&dlg, "Impression");
        QCOMPARE(MessageService::shown().size(), 1);
        QVERIFY(MessageService::shown()[0].text.startsWith(QString::fromUtf8(
            "Les déficits reportables au 1er janvier 2026 que vous avez saisis diffèrent")));
        QCOMPARE(stored(2026).carryForwards, typed.carryForwards);
        MessageService::setNextAnswer(QMessageBox::Yes);
        pvtest::clickButton(&dlg, "Impression");
        QCOMPARE(stored(2026).carryForwards, next.carryForwards);
        // Four clicks, four reports: answering No keeps the typed deficits but does not cancel the
        // printing.
        QCOMPARE(ReportOutput::runs().size(), 4);
    }

    // The inputs typed in their window reach the return: a loan, the
    // co-ownership figures, the deficits of 1 January.
    void inputsTyped()
    {
        Form2044Dialog dlg(ctx(), 2025, kLot);
        auto* lines = dlg.findChild<QTableWidget*>("lignes");
        QCOMPARE(rowOf(lines, "250").mid(2), (QStringList{"0,00 €", "0,00 €", "0,00 €"}));
        // The handler is registered before the click on "donnees", since that click returns only
        // once the modal window has closed. A check that fails inside the lambda leaves the
        // lambda, not the test function.
        auto ran = pvtest::whenModal("donnees2044", [](QWidget* w) {
            pvtest::clickButton(w, "ajouter");
            auto* loans = w->findChild<QTableWidget*>("emprunts");
            QCOMPARE(loans->rowCount(), 1);
            // The first column holds a combo box listing the two properties. The user picks "Lot
            // MAIS", and the loan is stored under the code MAIS.
            auto* property = qobject_cast<QComboBox*>(loans->cellWidget(0, 0));
            QCOMPARE(property->count(), 2);
            property->setCurrentIndex(property->findText("Lot MAIS"));
            type(loans, 0, 1, "Banque Populaire");
            type(loans, 0, 2, "3 100,50");
            type(loans, 0, 3, "12.5");
            auto* coownership = w->findChild<QTableWidget*>("copropriete");
            QCOMPARE(coownership->item(0, 0)->text(), QString::fromUtf8("Résidence AB"));
            type(coownership, 0, 1, "1600");
            type(coownership, 0, 2, "320");
            auto* deficits = w->findChild<QTableWidget*>("deficits");
            QCOMPARE(deficits->rowCount(), 10);
            // Ten rows start at 2015, with the last year of use in the next column, 2025 for the
            // first row. Row 4 is therefore 2019.
            QCOMPARE(deficits->item(0, 0)->text(), QString("2015"));
            QCOMPARE(deficits->item(0, 1)->text(), QString("2025"));
            type(deficits, 4, 2, "1200");
            pvtest::clickButton(w, "enregistrer");
        });
        pvtest::clickButton(&dlg, "donnees");
        // Without this check a window that never opened would skip the whole lambda and its checks
        // unnoticed.
        QVERIFY(*ran);
        QVERIFY2(MessageService::shown().isEmpty(),
                 qPrintable(MessageService::shown().value(0).text));
        QCOMPARE(rowOf(lines, "250").mid(2), (QStringList{"0,00 €", "3 113,00 €", "3 113,00 €"}));
        QCOMPARE(rowOf(lines, "229").value(2), QString("1 600,00 €"));
        QCOMPARE(rowOf(lines, "230").value(2), QString("320,00 €"));
        const ReturnInputs in = stored(2025);
        QCOMPARE(in.loans, (QList<Loan>{{"MAIS", "Banque Populaire", 310050_c, 1250_c}}));
        // Rows left blank are not stored: of the ten years, the typed one alone comes back.
        QCOMPARE(in.carryForwards, (QList<CarryForward>{{2019, 120000_c}}));
        QCOMPARE(in.carryForwardSource, CarryForwardSource::Typed);
        QCOMPARE(rowOf(dlg.findChild<QTableWidget*>("cases"), "4BD").value(2), QString("1 200"));
    }

    // An amount that is none is refused with the cell shown; nothing is
    // stored. Last year's loans start the year's list.
    void inputsRefusedAndCarriedOver()
    {
        QVERIFY(SaveReturnInputs("07", 2024, taxtest::workedInputs2025(), ctx().clock.now()).ok());
        ReturnInputsDialog dlg(ctx(), "07", 2025, {});
        // Taking over last year's loans keeps the property and the lender but clears the interest,
        // which has to be entered anew for 2025.
        pvtest::clickButton(&dlg, "reprendre");
        auto* loans = dlg.findChild<QTableWidget*>("emprunts");
        QCOMPARE(loans->rowCount(), 2);
        QCOMPARE(loans->item(1, 1)->text(), QString("Banque Populaire"));
        QCOMPARE(loans->item(1, 2)->text(), QString());
        QCOMPARE(qobject_cast<QComboBox*>(loans->cellWidget(1, 0))->currentText(),
                 QString("Lot MAIS"));
        type(loans, 1, 2, "12,3,4");
        pvtest::clickButton(&dlg, "enregistrer");
        QCOMPARE(pvtest::shownTexts(),
                 QStringList{QString::fromUtf8(
                     "Emprunt 2, intérêts : « 12,3,4 » n'est pas un montant (nombre positif, "
                     "virgule pour les centimes).")});
        // The message counts loans from 1 and the table from 0, so "Emprunt 2" is row 1; the
        // faulty cell also becomes the current one.
        QCOMPARE(loans->currentRow(), 1);
        QCOMPARE(loans->currentColumn(), 2);
        QVERIFY(!dlg.saved());
        QVERIFY(stored(2025).loans.isEmpty());
        // Emptied so that the next comparison sees the new message alone.
        MessageService::clearShown();
        type(loans, 1, 2, "2900");
        // A lender made of blanks counts as missing.
        type(loans, 0, 1, " ");
        pvtest::clickButton(&dlg, "enregistrer");
        QCOMPARE(pvtest::shownTexts(),
                 QStringList{QString::fromUtf8("Indiquez le prêteur du prêt de la résidence AB.")});
        QVERIFY(stored(2025).loans.isEmpty());
        MessageService::clearShown();
        // "supprimer" acts on the current row, so the AB loan is selected first. The MAIS loan is
        // then stored with insurance 0, a column this test never typed in.
        loans->setCurrentCell(0, 1);
        pvtest::clickButton(&dlg, "supprimer");
        pvtest::clickButton(&dlg, "enregistrer");
        QVERIFY(dlg.saved());
        QCOMPARE(stored(2025).loans, (QList<Loan>{{"MAIS", "Banque Populaire", 290000_c, 0_c}}));
        QVERIFY(!stored(2025).carryForwardsStored); // the deficits were not touched
    }

    // The declaration form opens the return of its year and lot; the
    // window exports its table.
    void openedFromTheDeclarationAndExported()
    {
        PropertyIncomeDialog declaration(ctx());
        declaration.findChild<QLineEdit*>("Text1")->setText("2025");
        auto* lots = declaration.findChild<QComboBox*>("Combo1");
        lots->setCurrentIndex(lots->findText("MAIS", Qt::MatchStartsWith));
        QString path = m_dir->file("2044.csv");
        // The handler has to close the window itself, or the click on "form2044" would not return.
        auto ran = pvtest::whenModal("decl2044", [&path](QWidget* w) {
            auto* dlg = qobject_cast<Form2044Dialog*>(w);
            QCOMPARE(dlg->shown().year, 2025);
            QCOMPARE(dlg->shown().ownerCode, QString("07"));
            auto* exporter = w->findChild<ExportButton*>("exporter");
            const ExportOutcome outcome = exporter->exportTo(path);
            QVERIFY2(outcome.written, qPrintable(outcome.message));
            pvtest::clickButton(w, "fermer");
        });
        pvtest::clickButton(&declaration, "form2044");
        QVERIFY(*ran);
        const QString csv = QString::fromUtf8(pvtest::readBytes(path));
        // The export writes amounts without grouping or currency sign, 10800,00 where the window
        // shows 10 800,00 €, and separates fields with semicolons because the comma is the decimal
        // sign.
        QVERIFY2(csv.startsWith(
                     QString::fromUtf8("\uFEFFLigne;Libellé;Résidence AB;Lot MAIS;Total\r\n"
                                       "211;Loyers bruts encaissés;10800,00;4400,00;15200,00")),
                 qPrintable(csv.left(200)));
    }

    // Without GESTION.MDB the return is shown without its inputs, and not
    // printed: its loans and deficits would be missing.
    void withoutTheManagementFile()
    {
        QVERIFY(QFile::remove(m_dir->file("GESTION.MDB")));
        Form2044Dialog dlg(ctx(), 2025, kLot);
        QCOMPARE(MessageService::shown().size(), 1);
        const QString said = MessageService::shown()[0].text;
        // The part between parentheses is the reason for the failure and may vary, so the start
        // and the end of the message are compared separately.
        QVERIFY2(said.startsWith("GESTION.MDB ne peut pas être ouvert (") &&
                     said.endsWith("Le formulaire est calculé sans les emprunts, la copropriété "
                                   "ni les déficits antérieurs : il ne peut pas être imprimé."),
                 qPrintable(said));
        QCOMPARE(rowOf(dlg.findChild<QTableWidget*>("lignes"), "211").value(4),
                 QString("15 200,00 €"));
        MessageService::clearShown();
        pvtest::clickButton(&dlg, "Impression");
        // Printing repeats the opening message word for word and produces no report.
        QCOMPARE(pvtest::shownTexts(), QStringList{said});
        QVERIFY(ReportOutput::runs().isEmpty());
    }

    // Tab runs down the window; Enter prints.
    void keyboard()
    {
        Form2044Dialog dlg(ctx(), 2025, kLot);
        QVERIFY(pvtest::activate(&dlg));
        const QStringList chain = pvtest::tabChain(dlg.findChild<QWidget*>("annee"));
        // qt_tabwidget_tabbar is the name Qt itself gives the tab bar inside a QTabWidget.
        QCOMPARE(chain.mid(0, 3), (QStringList{"annee", "calculer", "qt_tabwidget_tabbar"}));
        QVERIFY2(chain.indexOf("donnees") < chain.indexOf("Impression"),
                 qPrintable(chain.join(' ')));
        QVERIFY(pvtest::accessKeyClashes(&dlg).isEmpty());
        QTest::keyClick(dlg.findChild<QLineEdit*>("annee"), Qt::Key_Return);
        QCOMPARE(ReportOutput::runs().size(), 1);

        ReturnInputsDialog inputs(ctx(), "07", 2025, {});
        QVERIFY(pvtest::activate(&inputs));
        const QStringList clashes = pvtest::accessKeyClashes(&inputs);
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(" | ")));
        QVERIFY(inputs.findChild<QPushButton*>("enregistrer")->isDefault());
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the moc output has to be included at the
// end of it.
PV_TEST_MAIN(TestForm2044Windows)
#include "tst_form2044windows.moc"
