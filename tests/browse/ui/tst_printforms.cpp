#include "ReportTestData.h"
#include "WindowTestSupport.h"

#include "app/ui/HelpWindow.h"
#include "base/ui/MessageService.h"
#include "browse/ui/ChargesPrintDialog.h"
#include "browse/ui/ExpensesPrintDialog.h"
#include "browse/ui/QuittancesPrintDialog.h"
#include "browse/ui/ReceiptsPrintDialog.h"
#include "browse/ui/ReportOutput.h"
#include "browse/ui/TenantAccountsPrintDialog.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <memory>

using namespace pv;
using namespace rtest;

namespace {

QVariantMap receiptOf(const QString& code, int year, int month, double rent, const QString& tenant)
{
    return {{"code", code},     {"annee", year},        {"mois", month},
            {"loyer", rent},    {"droit_bail", 0},      {"prov_charges", 80},
            {"divers", 0},      {"occupant", tenant},   {"prop_nom", "MARTIN Anne"},
            {"adr1", "12 rue"}, {"ville", "69003 LYON"}};
}

// Lots of two residences, in no order: the forms sort them.
void writeLots()
{
    QString error;
    QVERIFY2(WriteLines(RefFile::Lots,
                        {LotRecord{"AC01", "1 rue Haute", "", "LYON", "07"}.toLine(),
                         LotRecord{"AB03", "12 rue des Lilas", "", "LYON", "07"}.toLine(),
                         LotRecord{"AB10", "14 rue des Lilas", "", "LYON", "07"}.toLine()},
                        &error),
             qPrintable(error));
}

std::unique_ptr<PrintFormDialog> openForm(const QString& name, AppContext& ctx)
{
    if (name == u"crxrecette")
        return std::make_unique<ReceiptsPrintDialog>(ctx);
    if (name == u"crxdepense")
        return std::make_unique<ExpensesPrintDialog>(ctx);
    if (name == u"crxcharge")
        return std::make_unique<ChargesPrintDialog>(ctx);
    if (name == u"editquit")
        return std::make_unique<QuittancesPrintDialog>(ctx);
    return std::make_unique<TenantAccountsPrintDialog>(ctx);
}

template <typename T> T* child(QWidget* w, const char* name)
{
    T* found = w->findChild<T*>(QLatin1String(name));
    if (!found)
        qWarning("no %s in %s", name, qPrintable(w->objectName()));
    return found;
}

} // namespace

class TestPrintForms : public pvtest::WindowTestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        m_dir = std::make_unique<pvtest::TempDataDir>();
        ctx().clock.setFixed(QDateTime(QDate(1997, 3, 20), QTime(9, 0)));
        writeLots();
        createDatabases({"RECETTES.MDB", "ARCRECET.MDB", "DEPENSES.MDB", "CHARGES.MDB"});
        ReportOutput::redirectToPdf(m_dir->file("out"));
    }
    void tearDown() override { m_dir.reset(); }

    std::unique_ptr<pvtest::TempDataDir> m_dir;

private slots:
    // Every form opens on this year, its lots sorted, the first one chosen.
    void opening_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("yearBox");
        QTest::addColumn<bool>("lotsShown");
        QTest::newRow("crxrecette") << "crxrecette"
                                    << "Impression des recettes" << true << true;
        QTest::newRow("crxdepense")
            << "crxdepense"
            << "Impression des dépenses de travaux et d'entretien" << true << true;
        QTest::newRow("crxcharge") << "crxcharge"
                                   << "Impression des charges locatives" << true << true;
        QTest::newRow("editquit") << "editquit"
                                  << "Impression des quittances de loyer" << true << false;
        QTest::newRow("editroug") << "editroug"
                                  << "Impression des comptes locataires" << false << false;
    }
    void opening()
    {
        QFETCH(QString, form);
        QFETCH(QString, caption);
        QFETCH(bool, yearBox);
        QFETCH(bool, lotsShown);
        auto dlg = openForm(form, ctx());
        dlg->show();
        QCOMPARE(dlg->objectName(), form);
        QCOMPARE(dlg->windowTitle(), caption);
        auto* year = dlg->findChild<QLineEdit*>("Text1");
        QCOMPARE(year != nullptr, yearBox);
        if (year)
            QCOMPARE(year->text(), QString("1997"));
        auto* lots = child<QComboBox>(dlg.get(), "Combo1");
        QCOMPARE(lots->count(), 3);
        QVERIFY(lots->itemText(0).startsWith("AB03"));
        QVERIFY(lots->itemText(2).startsWith("AC01"));
        QCOMPARE(lots->itemText(0).size(), LotRecord::kLength);
        QCOMPARE(lots->currentIndex(), 0);
        QCOMPARE(lots->isVisible(), lotsShown);
        auto* print = child<QPushButton>(dlg.get(), "Print_Report");
        QVERIFY(print->isDefault());
        QCOMPARE(print->text(), QString("&Imprimer"));
        QCOMPARE(child<QPushButton>(dlg.get(), "Command1")->text(), QString("Annuler"));
    }

    // "Ecran" or "Imprimante" as PV.INI says, the copies shown for the printer only.
    void outputChooser_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("support");
        QTest::addColumn<QString>("shown");
        for (const char* form : {"crxrecette", "crxdepense", "crxcharge", "editroug"}) {
            QTest::addRow("%s screen", form) << form << "E"
                                             << "Ecran";
            QTest::addRow("%s printer", form) << form << "I"
                                              << "Imprimante";
        }
    }
    void outputChooser()
    {
        QFETCH(QString, form);
        QFETCH(QString, support);
        QFETCH(QString, shown);
        ctx().settings.supportSortie = support;
        auto dlg = openForm(form, ctx());
        dlg->show();
        auto* output = child<QComboBox>(dlg.get(), "OutputList");
        QCOMPARE(output->count(), 2);
        QCOMPARE(output->itemText(0), QString("Ecran"));
        QCOMPARE(output->itemText(1), QString("Imprimante"));
        QCOMPARE(output->currentText(), shown);
        auto* copies = child<QGroupBox>(dlg.get(), "frcopie");
        QCOMPARE(copies->isVisible(), shown == u"Imprimante");
        QCOMPARE(child<QLineEdit>(dlg.get(), "tecopie")->text(), QString("1"));
        output->setCurrentIndex(shown == u"Ecran" ? 1 : 0);
        QCOMPARE(copies->isVisible(), shown != u"Imprimante");
    }

    // Copies below 1 print one and show "1"; the screen takes no copies.
    void copies_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("destination");
        QTest::addColumn<int>("copies");
        QTest::addColumn<QString>("shownAfter");
        QTest::newRow("printer, 3") << "Imprimante"
                                    << "3" << int(ReportDestination::Printer) << 3 << "3";
        QTest::newRow("printer, 0") << "Imprimante"
                                    << "0" << int(ReportDestination::Printer) << 1 << "1";
        QTest::newRow("printer, letters") << "Imprimante"
                                          << "ab" << int(ReportDestination::Printer) << 1 << "1";
        QTest::newRow("screen") << "Ecran"
                                << "0" << int(ReportDestination::Preview) << 1 << "0";
    }
    void copies()
    {
        QFETCH(QString, output);
        QFETCH(QString, typed);
        QFETCH(int, destination);
        QFETCH(int, copies);
        QFETCH(QString, shownAfter);
        storeReceipts({receiptOf("AB03", 1997, 1, 500, "DURAND Paul")});
        ReceiptsPrintDialog dlg(ctx());
        child<QComboBox>(&dlg, "OutputList")->setCurrentText(output);
        child<QLineEdit>(&dlg, "tecopie")->setText(typed);
        pvtest::clickButton(&dlg, "Print_Report");
        QCOMPARE(ReportOutput::runs().size(), 1);
        QCOMPARE(int(ReportOutput::runs()[0].destination), destination);
        QCOMPARE(ReportOutput::runs()[0].copies, copies);
        QCOMPARE(child<QLineEdit>(&dlg, "tecopie")->text(), shownAfter);
    }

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
        QTest::newRow("residence by lot")
            << "1997" << true << true << "RECETTE2.RPT"
            << "{recettes.CODE} in 'AB  ' to 'AB99' And {recettes.ANNEE} = 1997"
            << QStringList{"DURAND Paul", "PETIT Luc"};
        QTest::newRow("letters: this year")
            << "abcd" << false << false << "RECETTE1.RPT"
            << "{recettes.CODE} in 'AB03' to 'AB03' And {recettes.ANNEE} = 1997"
            << QStringList{"DURAND Paul"};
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
        storeReceipts({receiptOf("AB03", 1997, 1, 500, "DURAND Paul"),
                       receiptOf("AB10", 1997, 2, 600, "PETIT Luc"),
                       receiptOf("AC01", 1997, 2, 700, "AUTRE"),
                       receiptOf("AB10", 1996, 2, 600, "ANCIEN")});
        ReceiptsPrintDialog dlg(ctx());
        child<QLineEdit>(&dlg, "Text1")->setText(year);
        child<QCheckBox>(&dlg, "Check1")->setChecked(residence);
        child<QRadioButton>(&dlg, byLot ? "Option2" : "Option1")->click();
        QVERIFY(child<QRadioButton>(&dlg, "Option1")->isChecked() != byLot);
        pvtest::clickButton(&dlg, "Print_Report");
        QCOMPARE(ReportOutput::runs().size(), 1);
        const ReportOutput::Run& run = ReportOutput::runs()[0];
        QCOMPARE(run.report, report);
        QCOMPARE(run.formula, formula);
        QVERIFY(child<QLineEdit>(&dlg, "Text1")->text().startsWith("199"));
        const QString text = flat(pvtest::pdfText(run.filePath));
        for (const QString& tenant : QStringList{"DURAND Paul", "PETIT Luc", "AUTRE", "ANCIEN"})
            QVERIFY2(text.contains(tenant) == tenants.contains(tenant), qPrintable(tenant));
    }

    // The selection's file: the archive when the archive was chosen.
    void archiveSelected_data()
    {
        QTest::addColumn<bool>("archive");
        QTest::newRow("live") << false;
        QTest::newRow("archive") << true;
    }
    void archiveSelected()
    {
        QFETCH(bool, archive);
        storeReceipts({receiptOf("AB03", 1997, 1, 500, "VIVANT")});
        storeRows("ARCRECET.MDB", "recettes", {receiptOf("AB03", 1997, 1, 500, "ARCHIVE")});
        storeRows("DEPENSES.MDB", "depenses",
                  {{{"code", "AB03"},
                    {"annee", 1997},
                    {"mois", 2},
                    {"montant", 10},
                    {"deductible", true},
                    {"pnom", "PRESTA VIVANT"}}});
        ctx().selection = OperationSelection::of(EntryKind::Receipts, archive ? ArchiveMode::Archive
                                                                              : ArchiveMode::Live);
        ReceiptsPrintDialog dlg(ctx());
        pvtest::clickButton(&dlg, "Print_Report");
        // The expense form of a receipt selection reads the live expenses.
        ExpensesPrintDialog expenses(ctx());
        pvtest::clickButton(&expenses, "Print_Report");
        QCOMPARE(ReportOutput::runs().size(), 2);
        const QString text = flat(pvtest::pdfText(ReportOutput::runs()[0].filePath));
        QCOMPARE(text.contains("ARCHIVE"), archive);
        QCOMPARE(text.contains("VIVANT"), !archive);
        QVERIFY(flat(pvtest::pdfText(ReportOutput::runs()[1].filePath)).contains("PRESTA VIVANT"));
    }

    void expensesForm_data()
    {
        QTest::addColumn<bool>("complete");
        QTest::addColumn<bool>("deductibleOnly");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QStringList>("providers");
        QTest::newRow("lot") << false << false
                             << "{depenses.CODE} in 'AB03' to 'AB03' And {depenses.ANNEE} = 1997"
                             << QStringList{"DEDUIT", "NON DEDUIT"};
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
        child<QCheckBox>(&dlg, "Check1")->setChecked(complete);
        child<QCheckBox>(&dlg, "Check2")->setChecked(deductibleOnly);
        pvtest::clickButton(&dlg, "Print_Report");
        QCOMPARE(ReportOutput::runs().size(), 1);
        QCOMPARE(ReportOutput::runs()[0].report, QString("DEPENSE1.RPT"));
        QCOMPARE(ReportOutput::runs()[0].formula, formula);
        const QString text = flat(pvtest::pdfText(ReportOutput::runs()[0].filePath));
        for (const QString& provider : QStringList{"DEDUIT", "NON DEDUIT", "VOISIN", "AUTRE"})
            QVERIFY2(text.contains(QString(" %1 ").arg(provider)) == providers.contains(provider),
                     qPrintable(provider));
    }

    // The statement is made from the live files of the chosen lot and year.
    void chargesForm()
    {
        storeReceipts({receiptOf("AB10", 1997, 1, 500, "PETIT Luc"),
                       receiptOf("AB10", 1997, 2, 500, "PETIT Luc"),
                       receiptOf("AB03", 1997, 2, 500, "DURAND Paul")});
        storeRows("CHARGES.MDB", "charges",
                  {{{"code", "AB10"},
                    {"annee", 1997},
                    {"mois", 3},
                    {"libelle", "Chauffage"},
                    {"montant", 190.5},
                    {"occupant", "PETIT Luc"}}});
        ctx().selection = OperationSelection::of(EntryKind::Charges, ArchiveMode::Archive);
        ChargesPrintDialog dlg(ctx());
        child<QComboBox>(&dlg, "Combo1")->setCurrentIndex(1);
        pvtest::clickButton(&dlg, "Print_Report");
        QVERIFY(MessageService::shown().isEmpty());
        QCOMPARE(ReportOutput::runs().size(), 1);
        QCOMPARE(ReportOutput::runs()[0].report, QString("CHARGE2.RPT"));
        QVERIFY(ReportOutput::runs()[0].formula.isEmpty());
        const QString text = flat(pvtest::pdfText(ReportOutput::runs()[0].filePath));
        QVERIFY2(text.contains(QString::fromUtf8("Totaux 160,00 € 190,50 €")), qPrintable(text));
        QVERIFY(text.contains(QString::fromUtf8("Solde restant dû par le locataire : 30,50 €")));
        QVERIFY(!text.contains("DURAND"));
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
        ctx().settings.quitCopies = 4;
        QuittancesPrintDialog dlg(ctx());
        dlg.show();
        auto* box = child<QLineEdit>(&dlg, "mois");
        auto* scroll = child<QScrollBar>(&dlg, "Moisscroll");
        QCOMPARE(box->text(), QString("3"));
        QCOMPARE(scroll->value(), 3);
        QCOMPARE(child<QLineEdit>(&dlg, "tecopie")->text(), QString("4"));
        QVERIFY(!dlg.findChild<QComboBox*>("OutputList"));
        scroll->setValue(month);
        QCOMPARE(box->text(), QString::number(month));
        auto* lots = child<QComboBox>(&dlg, "Combo1");
        QVERIFY(!lots->isVisible());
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
        QCOMPARE(child<QLineEdit>(&dlg, "tecopie")->text(), QString::number(copies));
    }

    // The accounts of every lot or of the chosen one.
    void accountsForm()
    {
        TenantAccountsPrintDialog dlg(ctx());
        dlg.show();
        auto* lots = child<QComboBox>(&dlg, "Combo1");
        QVERIFY(!lots->isVisible());
        QCOMPARE(dlg.selectionFormula(), QString("{journal.POINTAGE} = 0"));
        child<QRadioButton>(&dlg, "Option2")->click();
        QVERIFY(lots->isVisible());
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
        QStringList pages = pvtest::pdfText(run.filePath).split(u'\f');
        QVERIFY(pages.size() >= 2);
        QVERIFY(pages[0].contains("DURAND Paul") && !pages[0].contains("PETIT Luc"));
        QVERIFY(pages[1].contains("PETIT Luc") && !pages[1].contains("DURAND Paul"));
        QVERIFY(!pages[0].contains(QString::fromUtf8("999,00")));
        QVERIFY(pages[0].simplified().contains(QString::fromUtf8("500,00")));
        QVERIFY(pages[1].simplified().contains(QString::fromUtf8("640,00")));
    }

    // Nothing selected: said, with nothing printed; a file that cannot be
    // read: the engine's reason, the normal pointer back.
    void failures()
    {
        ReceiptsPrintDialog dlg(ctx());
        pvtest::clickButton(&dlg, "Print_Report");
        QCOMPARE(MessageService::shown().size(), 0);
        QCOMPARE(ReportOutput::runs().size(), 1); // the list says there is no receipt

        QuittancesPrintDialog quittances(ctx());
        pvtest::clickButton(&quittances, "Print_Report");
        QCOMPARE(MessageService::shown().size(), 1);
        QCOMPARE(MessageService::shown()[0].text,
                 QString::fromUtf8(
                     "Aucune écriture ne correspond à la sélection : il n'y a rien à imprimer."));

        MessageService::clearShown();
        QVERIFY(QFile::remove(m_dir->file("RECETTES.MDB")));
        pvtest::clickButton(&quittances, "Print_Report");
        QCOMPARE(MessageService::shown().size(), 1);
        QVERIFY2(MessageService::shown()[0].text.contains("RECETTES.MDB"),
                 qPrintable(MessageService::shown()[0].text));
        QVERIFY(!QApplication::overrideCursor());

        MessageService::clearShown();
        const qsizetype runs = ReportOutput::runs().size();
        ChargesPrintDialog charges(ctx());
        pvtest::clickButton(&charges, "Print_Report");
        QCOMPARE(MessageService::shown().size(), 1);
        QVERIFY(MessageService::shown()[0].text.contains("RECETTES.MDB"));
        QCOMPARE(ReportOutput::runs().size(), runs);
    }

    // Tab runs down the form, fields before buttons.
    void tabOrder_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("crxrecette")
            << "crxrecette" << QStringList{"Text1",      "Combo1",  "Check1",       "Option1",
                                           "OutputList", "tecopie", "Print_Report", "Command1"};
        QTest::newRow("crxdepense")
            << "crxdepense" << QStringList{"Text1",      "Combo1",  "Check1",       "Check2",
                                           "OutputList", "tecopie", "Print_Report", "Command1"};
        QTest::newRow("editquit") << "editquit"
                                  << QStringList{"Text1",   "Moisscroll",   "Option1",
                                                 "tecopie", "Print_Report", "Command1"};
        QTest::newRow("editroug") << "editroug"
                                  << QStringList{"Option1", "OutputList", "tecopie", "Print_Report",
                                                 "Command1"};
    }
    void tabOrder()
    {
        QFETCH(QString, form);
        QFETCH(QStringList, order);
        ctx().settings.supportSortie = "I";
        auto dlg = openForm(form, ctx());
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
        QWidget* first = dlg->findChild<QWidget*>(order.first());
        first->setFocus();
        QStringList seen;
        for (int i = 0; i < order.size(); ++i) {
            seen << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(seen, order);
    }

    // F1 opens the chapter of the printing forms.
    void helpKey()
    {
        InstallHelpKey();
        ExpensesPrintDialog dlg(ctx());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTest::keyClick(&dlg, Qt::Key_F1);
        auto* help = dlg.findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(help);
        QCOMPARE(help->page(), QString("editions.html"));
        help->close();
    }
};

PV_TEST_MAIN(TestPrintForms)
#include "tst_printforms.moc"
