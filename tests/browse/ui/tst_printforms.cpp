/*
 * Opens the printing forms one after another and checks the behaviour they share, mostly through
 * data tables keyed by the form's object name. openForm() turns that name into a dialog, and the
 * tests then find its controls by object name, act on them and read the outcome from two logs: the
 * runs kept by ReportOutput and the messages kept by MessageService. Settings and the selection in
 * ctx() are put in place before a form is built, and stored rows before its print button is
 * clicked.
 */
#include "PrintFormTestData.h"

#include "app/ui/HelpWindow.h"
#include "base/ui/MessageService.h"
#include "entries/ui/ChargesPrintDialog.h"
#include "entries/ui/ExpensesPrintDialog.h"
#include "receipts/ui/QuittancesPrintDialog.h"
#include "receipts/ui/ReceiptsPrintDialog.h"
#include "receipts/ui/TenantAccountsPrintDialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

using namespace pv;
using namespace ptest;
using namespace rtest;

namespace {

// A name that matches none of the four tests gives the tenant accounts form, so a mistyped name
// does not fail here. The opening test catches it by comparing the dialog's object name with the
// one asked for. The caller owns the dialog.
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

} // namespace

// What every printing form does through PrintFormDialog: the year, the lot
// list, the output chooser and its copies, the run and its failures, the keys.
class TestPrintForms : public PrintFormTestCase
{
    Q_OBJECT

private slots:
    // Every form opens on its year, its lots sorted, the first one chosen. On
    // 20 March 1997 the yearly printouts propose 1996, still in its
    // declaration season; the quittances go by the month, of 1997.
    void opening_data()
    {
        // The form column serves twice: it picks the dialog and is the object name expected of it.
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("year"); // empty: no year box
        QTest::addColumn<bool>("lotsShown");
        QTest::newRow("crxrecette") << "crxrecette"
                                    << "Impression des recettes"
                                    << "1996" << true;
        QTest::newRow("crxdepense") << "crxdepense"
                                    << "Impression des dépenses de travaux et d'entretien"
                                    << "1996" << true;
        QTest::newRow("crxcharge") << "crxcharge"
                                   << "Impression des charges locatives"
                                   << "1996" << true;
        QTest::newRow("editquit") << "editquit"
                                  << "Impression des quittances de loyer"
                                  << "1997" << false;
        QTest::newRow("editroug") << "editroug"
                                  << "Impression des comptes locataires" << QString() << false;
    }
    void opening()
    {
        QFETCH(QString, form);
        QFETCH(QString, caption);
        QFETCH(QString, year);
        QFETCH(bool, lotsShown);
        auto dlg = openForm(form, ctx());
        dlg->show();
        QCOMPARE(dlg->objectName(), form);
        QCOMPARE(dlg->windowTitle(), caption);
        auto* yearBox = dlg->findChild<QLineEdit*>("Text1");
        // The tenant accounts form has no year box, so the lookup must give null there and a
        // widget for the other forms.
        QCOMPARE(yearBox != nullptr, !year.isEmpty());
        if (yearBox)
            QCOMPARE(yearBox->text(), year);
        auto* lots = child<QComboBox>(dlg.get(), "Combo1");
        // The list is filled even in the forms that hide it, so its content is checked before its
        // visibility. AB03 first and AC01 last show the sorting.
        QCOMPARE(lots->count(), 3);
        QVERIFY(lots->itemText(0).startsWith("AB03"));
        QVERIFY(lots->itemText(2).startsWith("AC01"));
        // An entry has the fixed length of a lot record, whatever the text in it.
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
        // The quittances form is left out: its controls, as listed in tabOrder_data(), include no
        // output list.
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
        // Set before the form is built, since the output shown at opening is what is compared.
        ctx().settings.supportSortie = support;
        auto dlg = openForm(form, ctx());
        dlg->show();
        auto* output = child<QComboBox>(dlg.get(), "OutputList");
        QCOMPARE(output->count(), 3);
        QCOMPARE(output->itemText(0), QString("Ecran"));
        QCOMPARE(output->itemText(1), QString("Imprimante"));
        QCOMPARE(output->itemText(2), QString("Choisir l'imprimante..."));
        QCOMPARE(output->currentText(), shown);
        auto* copies = child<QGroupBox>(dlg.get(), "frcopie");
        QCOMPARE(copies->isVisible(), shown == u"Imprimante");
        QCOMPARE(child<QLineEdit>(dlg.get(), "tecopie")->text(), QString("1"));
        // Switches to the other output to see the copies follow at once: from "Ecran" to index 1
        // they must appear, from "Imprimante" to index 0 they must go. The expected visibility is
        // therefore the reverse of the one checked before.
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
        // For the screen the typed "0" stays as it is, while the run still counts one copy. For
        // the printer the same "0" is replaced by "1" in the box.
        QTest::newRow("screen") << "Ecran"
                                << "0" << int(ReportDestination::Preview) << 1 << "0";
        // The print dialog asks for the copies itself.
        QTest::newRow("print dialog") << "Choisir l'imprimante..."
                                      << "3" << int(ReportDestination::PrintDialog) << 1 << "3";
    }
    void copies()
    {
        QFETCH(QString, output);
        QFETCH(QString, typed);
        QFETCH(int, destination);
        QFETCH(int, copies);
        QFETCH(QString, shownAfter);
        // The single run expected below does not depend on this receipt being selected: failures()
        // shows that this form prints its list even with no receipt in it.
        storeReceipts({receiptOf("AB03", 1997, 1, 500, "DURAND Paul")});
        ReceiptsPrintDialog dlg(ctx());
        child<QComboBox>(&dlg, "OutputList")->setCurrentText(output);
        child<QLineEdit>(&dlg, "tecopie")->setText(typed);
        pvtest::clickButton(&dlg, "Print_Report");
        QCOMPARE(ReportOutput::runs().size(), 1);
        // The data table holds destinations as int, so the run's value is converted before the
        // comparison.
        QCOMPARE(int(ReportOutput::runs()[0].destination), destination);
        QCOMPARE(ReportOutput::runs()[0].copies, copies);
        QCOMPARE(child<QLineEdit>(&dlg, "tecopie")->text(), shownAfter);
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
        // Of 1996, the year proposed in March 1997.
        storeReceipts({receiptOf("AB03", 1996, 1, 500, "VIVANT")});
        // Same lot, year and month as the live receipt, so the tenant's name alone tells which
        // file was read.
        storeRows("ARCRECET.MDB", "recettes", {receiptOf("AB03", 1996, 1, 500, "ARCHIVE")});
        storeRows("DEPENSES.MDB", "depenses",
                  {{{"code", "AB03"},
                    {"annee", 1996},
                    {"mois", 2},
                    {"montant", 10},
                    {"deductible", true},
                    {"pnom", "PRESTA VIVANT"}}});
        // Chosen before the two dialogs are built, and shared by both through the context.
        ctx().selection = OperationSelection::of(EntryKind::Receipts, archive ? ArchiveMode::Archive
                                                                              : ArchiveMode::Live);
        ReceiptsPrintDialog dlg(ctx());
        pvtest::clickButton(&dlg, "Print_Report");
        // The expense form of a receipt selection reads the live expenses.
        ExpensesPrintDialog expenses(ctx());
        pvtest::clickButton(&expenses, "Print_Report");
        // Runs are kept in printing order: 0 is the receipts form, 1 the expenses form. They are
        // read apart because "PRESTA VIVANT" also contains the word that marks the live receipts.
        QCOMPARE(ReportOutput::runs().size(), 2);
        const QString text = flat(pvtest::pdfText(ReportOutput::runs()[0].filePath));
        QCOMPARE(text.contains("ARCHIVE"), archive);
        QCOMPARE(text.contains("VIVANT"), !archive);
        QVERIFY(flat(pvtest::pdfText(ReportOutput::runs()[1].filePath)).contains("PRESTA VIVANT"));
    }

    // Nothing selected: said, with nothing printed; a file that cannot be
    // read: the engine's reason, the normal pointer back.
    void failures()
    {
        // The two forms differ on an empty selection. The receipts form prints a list and shows no
        // message, whereas the quittances form shows one message.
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

        // Emptied so that the next count covers the coming click alone.
        MessageService::clearShown();
        // The file goes while the quittances form is still open, so the failure comes at printing
        // and not at opening.
        QVERIFY(QFile::remove(m_dir->file("RECETTES.MDB")));
        pvtest::clickButton(&quittances, "Print_Report");
        QCOMPARE(MessageService::shown().size(), 1);
        QVERIFY2(MessageService::shown()[0].text.contains("RECETTES.MDB"),
                 qPrintable(MessageService::shown()[0].text));
        // A wait pointer left on the override stack after a failed run would stay over the whole
        // application.
        QVERIFY(!QApplication::overrideCursor());

        MessageService::clearShown();
        // The log already holds the run of the receipts form, so the charges form is judged by the
        // count not growing, not by an empty log.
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
        // Names are listed in the order the focus should visit them. The quittances form has its
        // month controls and its send button where the others have the lot list and the output
        // list.
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("crxrecette")
            << "crxrecette" << QStringList{"Text1",      "Combo1",  "Check1",       "Option1",
                                           "OutputList", "tecopie", "Print_Report", "Command1"};
        QTest::newRow("crxdepense")
            << "crxdepense" << QStringList{"Text1",      "Combo1",  "Check1",       "Check2",
                                           "OutputList", "tecopie", "Print_Report", "Command1"};
        QTest::newRow("editquit") << "editquit"
                                  << QStringList{"Text1",   "mois",    "Moisscroll",   "Option1",
                                                 "tecopie", "envoyer", "Print_Report", "Command1"};
        QTest::newRow("editroug") << "editroug"
                                  << QStringList{"Option1", "OutputList", "tecopie", "Print_Report",
                                                 "Command1"};
    }
    void tabOrder()
    {
        QFETCH(QString, form);
        QFETCH(QStringList, order);
        // Printer output makes the copies box visible. Tab skips hidden widgets, so with the
        // screen chosen "tecopie" would be missing from the walk.
        ctx().settings.supportSortie = "I";
        auto dlg = openForm(form, ctx());
        dlg->show();
        // Focus needs a window that is really on screen; otherwise focusWidget() may be null in
        // the loop below.
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
        QWidget* first = dlg->findChild<QWidget*>(order.first());
        first->setFocus();
        QStringList seen;
        // The name is noted before Tab is pressed, so the starting field counts as the first stop.
        // With eight names there are eight presses, the last one leaving "Command1" without being
        // recorded.
        for (int i = 0; i < order.size(); ++i) {
            seen << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(seen, order);
    }

    // F1 opens the chapter of the printing forms.
    void helpKey()
    {
        // The key handler has to be in place before F1 is pressed.
        InstallHelpKey();
        ExpensesPrintDialog dlg(ctx());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTest::keyClick(&dlg, Qt::Key_F1);
        // The empty name matches a help window of whatever name; the search stops at the dialog's
        // own children, so the window must be owned by the form that had the focus.
        auto* help = dlg.findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(help);
        QCOMPARE(help->page(), QString("editions.html"));
        help->close();
    }
};

PV_TEST_MAIN(TestPrintForms)
#include "tst_printforms.moc"
