/*
 * Drives the bank import window as a user would: a January statement is opened, its proposals are
 * read from the view, corrected through the lists and validated into the receipts and expenses
 * databases. Each test starts with an Agency for its data files, and all but the CSV one then
 * store two learnt texts before building the window. Results are read back from the widgets, the
 * session, the messages shown and the database tables. Expected rows and totals hang on kJanuary
 * and those two texts, so changing either affects several tests.
 */
#include "BankTestData.h"
#include "ImportTestData.h"
#include "WindowTestSupport.h"

#include "bank/BankImportStore.h"
#include "bank/StatementModel.h"
#include "bank/ui/BankImportWindow.h"
#include "bank/ui/CsvMappingDialog.h"
#include "base/ui/MessageService.h"
#include "browse/ui/ReportOutput.h"

#include <QBrush>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

using namespace pv;
using namespace imptest;

namespace {

// The tests address these lines by position, 0 to 4. Credits add up to 800 + 800 + 530 = 2 130,00
// and debits to 85,20 + 240 = 325,20, the totals expected in showsTheStatement().
const QStringList kJanuary = {
    "05/01/2024|800,00|VIR SEPA M DUPONT JEAN LOYER JANVIER",
    "06/01/2024|800,00|VIR SEPA MME MARTIN ANNE",
    "08/01/2024|530,00|VIR L. PETIT",
    "10/01/2024|-85,20|PRLV SEPA EDF CLIENTS ECH 1001",
    "12/01/2024|-240,00|CB PLOMBERIE DURAND 11/01",
};

QTableView* view(QWidget* w)
{
    return pvtest::child<QTableView>(w, "Lignes");
}

// A column of the lines shown, as the view shows it.
QStringList column(QWidget* w, int c)
{
    // The view's model is the filter proxy, so lines hidden by the filter are left out. Narrow and
    // ordinary no-break spaces, U+202F and U+00A0, become plain spaces so that amounts compare
    // equal to the literals.
    QAbstractItemModel* m = view(w)->model();
    QStringList texts;
    for (int r = 0; r < m->rowCount(); ++r)
        texts << m->index(r, c)
                     .data()
                     .toString()
                     .replace(QChar(0x202F), u' ')
                     .replace(QChar(0x00A0), u' ');
    return texts;
}

void selectLine(QWidget* w, int row)
{
    view(w)->setCurrentIndex(view(w)->model()->index(row, StatementModel::Label));
}

// setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so it is
// emitted by hand for slots that wait for it. A missing text is recorded as a failure, but the
// macro only leaves this helper: the calling test runs on.
void choose(QComboBox* box, const QString& text)
{
    const int i = box->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    box->setCurrentIndex(i);
    emit box->activated(i);
}

QString flatText(const QLabel* label)
{
    return pvtest::flat(label->text());
}

} // namespace

class TestBankImportWindow : public pvtest::WindowTestCase
{
    Q_OBJECT

protected:
    // Import dates in the State column follow this clock: validates() expects 20/03/2024 whatever
    // day the tests run.
    void setUp() override { ctx().clock.setFixed(kNow); }

    void learnEarlierTexts()
    {
        auto management = pvtest::openDatabase(kManagementFile);
        DbError e;
        QVERIFY(
            LearnPayerText(*management, "dupont jean", TenancyKey::of(u"A101", kDupont), kNow, &e));
        QVERIFY(LearnProviderText(
            *management, {-1, "edf clients", "EDF", "A101", "Électricité", true}, kNow, &e));
    }

    void openJanuary(BankImportWindow& w, const Agency& data)
    {
        // The account is typed before the file is opened, and the period label then shows it. No
        // message may be pending after this, since the tests read later ones by position from 0.
        pvtest::child<QComboBox>(&w, "Compte")->setEditText(QStringLiteral("Compte courant"));
        w.openFile(data.statement("janvier.qif", kJanuary));
        QCOMPARE(MessageService::shown().size(), 0);
    }

private slots:
    // The lines, their proposals, the filters and the totals; the model and
    // its filter under Qt's checks while they fill and change.
    void showsTheStatement()
    {
        Agency data;
        learnEarlierTexts();
        BankImportWindow w(ctx());
        QCOMPARE(w.objectName(), QStringLiteral("importbanque"));
        auto* proxy = qobject_cast<QSortFilterProxyModel*>(view(&w)->model());
        QVERIFY(proxy);
        // The testers are attached before the file is opened, so they see the rows arrive, and
        // held in locals so that they also cover the filter changes below.
        const auto testerOfModel = pvtest::modelTester(proxy->sourceModel());
        const auto testerOfFilter = pvtest::modelTester(proxy);
        openJanuary(w, data);
        // Entries of this list follow the order of BankFormat, as those of "Filtre" follow
        // LineFilter, so an enum value serves as an index. Reordering only one side breaks these
        // tests.
        QCOMPARE(pvtest::child<QComboBox>(&w, "Format")->currentIndex(), int(BankFormat::Qif));
        QCOMPARE(
            flatText(pvtest::child<QLabel>(&w, "Periode")),
            QStringLiteral("Compte : Compte courant — du 05/01/2024 au 12/01/2024 — 5 ligne(s)"));
        QCOMPARE(column(&w, StatementModel::Proposed),
                 (QStringList{kDupont, "", kPetit, "EDF", ""}));
        // The tied line has no month until its tenant is chosen, while the debit without a
        // provider already has one.
        QCOMPARE(column(&w, StatementModel::Month),
                 (QStringList{"01/2024", "", "01/2024", "01/2024", "01/2024"}));
        QCOMPARE(column(&w, StatementModel::State),
                 (QStringList{"Texte appris", "Ex æquo : A101 DUPONT Jean, A102 MARTIN Anne",
                              "Montant dû", "Texte appris", "À rapprocher"}));
        QCOMPARE(column(&w, StatementModel::Amount).at(3), QStringLiteral("-85,20 €"));
        // Lines with a settled proposal are ticked from the start: 800 + 530 = 1 330,00 received
        // and 85,20 paid. The tie and the plumber count in the totals but not among the ticked.
        QCOMPARE(flatText(pvtest::child<QLabel>(&w, "Totaux")),
                 QStringLiteral("Crédits : 3 ligne(s), 2 130,00 € — Débits : 2 ligne(s), 325,20 € "
                                "Cochées : 3 ligne(s), 1 330,00 € reçus et 85,20 € payés"));

        auto* filter = pvtest::child<QComboBox>(&w, "Filtre");
        filter->setCurrentIndex(int(LineFilter::ToMatch));
        QCOMPARE(column(&w, StatementModel::Label),
                 (QStringList{"VIR SEPA MME MARTIN ANNE", "CB PLOMBERIE DURAND 11/01"}));
        // The tie settled: the line is matched now, and leaves this list.
        selectLine(&w, 0);
        choose(pvtest::child<QComboBox>(&w, "Locataire"), QStringLiteral("A102 MARTIN Anne"));
        QCOMPARE(column(&w, StatementModel::Label), QStringList{"CB PLOMBERIE DURAND 11/01"});
        filter->setCurrentIndex(int(LineFilter::Matched));
        QCOMPARE(column(&w, StatementModel::Proposed),
                 (QStringList{kDupont, kMartin, kPetit, "EDF"}));
        filter->setCurrentIndex(int(LineFilter::Imported));
        QCOMPARE(view(&w)->model()->rowCount(), 0);
        QVERIFY(pvtest::accessKeyClashes(&w).isEmpty());
    }

    // The line chosen shows its proposal in the usual lists; a debit is
    // given its provider, lot and kind; Space ticks and unticks.
    void linesChangedWithTheUsualLists()
    {
        Agency data;
        learnEarlierTexts();
        BankImportWindow w(ctx());
        openJanuary(w, data);
        auto* tenancy = pvtest::child<QComboBox>(&w, "Locataire");
        auto* provider = pvtest::child<QComboBox>(&w, "Prestataire");
        auto* lot = pvtest::child<QComboBox>(&w, "Lot");
        auto* kind = pvtest::child<QLineEdit>(&w, "Nature");
        selectLine(&w, 0);
        QCOMPARE(tenancy->currentText(), QStringLiteral("A101 DUPONT Jean"));
        QVERIFY(tenancy->isEnabled());
        QVERIFY(!provider->isEnabled());
        QCOMPARE(pvtest::child<QDateEdit>(&w, "Mois")->date(), QDate(2024, 1, 1));
        selectLine(&w, 3);
        QVERIFY(!tenancy->isEnabled());
        QCOMPARE(provider->currentText(), QStringLiteral("EDF"));
        QVERIFY(lot->currentText().startsWith(u"A101"));
        QCOMPARE(kind->text(), QString::fromUtf8("Électricité"));

        selectLine(&w, 4);
        // A provider alone does not complete the line, which stays unticked until it has a lot.
        choose(provider, QStringLiteral("PLOMBERIE DURAND"));
        QCOMPARE(column(&w, StatementModel::State).at(4), QStringLiteral("Lot à choisir"));
        QCOMPARE(view(&w)->model()->index(4, 0).data(Qt::CheckStateRole).toInt(),
                 int(Qt::Unchecked));
        // Looked up by the lot code kept as item data, then turned into the text shown, which is
        // what choose() searches for.
        choose(lot, lot->itemText(lot->findData(QStringLiteral("B201"))));
        kind->setText(QStringLiteral("Fuite"));
        // setText does not emit editingFinished, which comes with Enter or loss of focus, so it is
        // emitted by hand before the session is read.
        emit kind->editingFinished();
        const ImportLine& plumber = w.lines().session().lines.at(4);
        QCOMPARE(plumber.lotCode, QStringLiteral("B201"));
        QCOMPARE(plumber.kind, QStringLiteral("Fuite"));
        // The test has not ticked this line: completing it did.
        QVERIFY(plumber.ticked);
        QCOMPARE(column(&w, StatementModel::State).at(4), QStringLiteral("Choisi"));

        QTest::keyClick(view(&w), Qt::Key_Space);
        QVERIFY(!w.lines().session().lines.at(4).ticked);
        QTest::keyClick(view(&w), Qt::Key_Space);
        QVERIFY(w.lines().session().lines.at(4).ticked);
        // A tie cannot be ticked before it is settled.
        selectLine(&w, 1);
        QTest::keyClick(view(&w), Qt::Key_Space);
        QVERIFY(!w.lines().session().lines.at(1).ticked);
        pvtest::clickButton(&w, "Effacer");
        selectLine(&w, 0);
        pvtest::clickButton(&w, "Effacer");
        QCOMPARE(column(&w, StatementModel::State).at(0), QStringLiteral("À rapprocher"));
    }

    // "Valider": asked, written, the quittances printed, the statement shown
    // again with every line imported; the texts learnt appear on the second page.
    void validates()
    {
        Agency data;
        learnEarlierTexts();
        BankImportWindow w(ctx());
        openJanuary(w, data);
        // Settling the tie also ticks the line, which brings the receipts to 800 + 800 + 530 = 2
        // 130,00. The plumber's line is left alone, so a single expense is written.
        selectLine(&w, 1);
        choose(pvtest::child<QComboBox>(&w, "Locataire"), QStringLiteral("A102 MARTIN Anne"));
        pvtest::child<QCheckBox>(&w, "Quittances")->setChecked(true);
        // Old runs are cleared and the output redirected before the click, because validating
        // prints at once. The redirect ends before the first check, so a failed check cannot leave
        // it on.
        ReportOutput::clearRuns();
        ReportOutput::redirectToPdf(data.file("pdf"));
        MessageService::setNextAnswer(QMessageBox::Yes);
        pvtest::clickButton(&w, "Valider");
        ReportOutput::endRedirect();
        const QStringList shown = pvtest::shownTexts();
        QCOMPARE(shown.value(0).replace(QChar(0x202F), u' ').replace(QChar(0x00A0), u' '),
                 QStringLiteral("Enregistrer 3 recette(s) pour 2 130,00 € et 1 dépense(s) pour "
                                "85,20 € ?"));
        QCOMPARE(shown.value(1),
                 QStringLiteral("Import terminé : 3 recette(s) et 1 dépense(s) enregistrées."));
        QCOMPARE(pvtest::tableRows("RECETTES.MDB", "recettes").size(), 3);
        QCOMPARE(pvtest::tableRows("DEPENSES.MDB", "depenses").size(), 1);
        // The three receipts are printed as one run of three pages, not as three runs.
        QCOMPARE(ReportOutput::runs().size(), 1);
        QCOMPARE(ReportOutput::runs()[0].report, QStringLiteral("QUITTANC.RPT"));
        QCOMPARE(ReportOutput::runs()[0].pages, 3);

        QCOMPARE(column(&w, StatementModel::State),
                 (QStringList{"Importée le 20/03/2024", "Importée le 20/03/2024",
                              "Importée le 20/03/2024", "Importée le 20/03/2024", "À rapprocher"}));
        // Imported: greyed, neither chosen nor ticked again; the fifth is not.
        QAbstractItemModel* shownLines = view(&w)->model();
        QCOMPARE(shownLines->index(0, 0).flags(), Qt::NoItemFlags);
        QCOMPARE(shownLines->index(0, StatementModel::Label).data(Qt::ForegroundRole),
                 QVariant(QBrush(QColor(Qt::gray))));
        QVERIFY(!shownLines->index(4, StatementModel::Label).data(Qt::ForegroundRole).isValid());
        // Calling setData directly goes past the view: item flags only hold back the user, and the
        // model itself must refuse the tick too.
        QVERIFY(!shownLines->setData(shownLines->index(0, StatementModel::Ticked), Qt::Checked,
                                     Qt::CheckStateRole));
        QVERIFY(!w.lines().session().lines.at(0).ticked);
        selectLine(&w, 0);
        QVERIFY(!pvtest::child<QComboBox>(&w, "Locataire")->isEnabled());
        QTest::keyClick(view(&w), Qt::Key_Space);
        QVERIFY(!w.lines().session().lines.at(0).ticked);
        pvtest::child<QComboBox>(&w, "Filtre")->setCurrentIndex(int(LineFilter::Imported));
        QCOMPARE(shownLines->rowCount(), 4);
        QVERIFY2(flatText(pvtest::child<QLabel>(&w, "Totaux")).contains(u"Déjà importées : 4"),
                 qPrintable(flatText(pvtest::child<QLabel>(&w, "Totaux"))));
        pvtest::child<QComboBox>(&w, "Filtre")->setCurrentIndex(int(LineFilter::All));
        auto* rules = pvtest::child<QTableWidget>(&w, "Regles");
        // Two texts were learnt beforehand and validating adds two. "VIR SEPA MME MARTIN ANNE" is
        // kept as "martin anne", in lower case and without the transfer words and the title.
        QCOMPARE(rules->rowCount(), 4);
        QCOMPARE(rules->item(1, 1)->text(), QStringLiteral("martin anne"));
        QCOMPARE(rules->item(1, 2)->text(), QStringLiteral("A102 MARTIN Anne"));

        // Nothing ticked is said, nothing written.
        MessageService::clearShown();
        // Importing unticked the four lines and the fifth was never ticked, so this second click
        // finds nothing to write and asks no question.
        pvtest::clickButton(&w, "Valider");
        QCOMPARE(pvtest::shownTexts(), QStringList{"Aucune ligne n'est cochée."});
    }

    // A refusal shows its line and writes nothing.
    void refusalShowsTheLine()
    {
        Agency data;
        learnEarlierTexts();
        BankImportWindow w(ctx());
        openJanuary(w, data);
        // The refusal comes from the expenses file, so the empty "recettes" table checked below
        // means that receipts are not kept when an expense fails.
        QVERIFY(pvtest::refuseInserts(data.file("DEPENSES.MDB"), "depenses", "1"));
        selectLine(&w, 0);
        MessageService::setNextAnswer(QMessageBox::Yes);
        pvtest::clickButton(&w, "Valider");
        QVERIFY2(
            pvtest::shownTexts().value(1).contains(QString::fromUtf8("Rien n'a été enregistré")),
            qPrintable(pvtest::shownTexts().join(u'|')));
        QCOMPARE(view(&w)->currentIndex().row(), 3);
        QVERIFY(pvtest::tableRows("RECETTES.MDB", "recettes").isEmpty());
        QCOMPARE(column(&w, StatementModel::State).at(0), QStringLiteral("Texte appris"));
    }

    // A file that does not read after one that did: its line and reason
    // said, the lines of the first gone, nothing to validate.
    void refusedFileShowsItsLine()
    {
        Agency data;
        learnEarlierTexts();
        BankImportWindow w(ctx());
        openJanuary(w, data);
        pvtest::writeBytes(data.file("faux.qif"), "!Type:Bank\nD05/01/2024\nT800,00\n^\n"
                                                  "D32/01/2024\nT12,00\n^\n");
        w.openFile(data.file("faux.qif"));
        QCOMPARE(MessageService::shown().size(), 1);
        QVERIFY2(pvtest::shownTexts().value(0).startsWith(u"faux.qif : Ligne 5"),
                 qPrintable(pvtest::shownTexts().join(u'|')));
        QCOMPARE(view(&w)->model()->rowCount(), 0);
        QCOMPARE(pvtest::child<QLabel>(&w, "Periode")->text(), QStringLiteral("Aucune ligne lue."));
        MessageService::clearShown();
        pvtest::clickButton(&w, "Valider");
        QCOMPARE(pvtest::shownTexts(), QStringList{"Aucune ligne n'est cochée."});
        QVERIFY(pvtest::tableRows("RECETTES.MDB", "recettes").isEmpty());
    }

    // A text forgotten, asked first.
    void forgetsARule()
    {
        Agency data;
        learnEarlierTexts();
        BankImportWindow w(ctx());
        auto* rules = pvtest::child<QTableWidget>(&w, "Regles");
        // No file has been opened: the window lists the learnt texts as soon as it is built, here
        // the payer before the provider.
        QCOMPARE(rules->rowCount(), 2);
        QCOMPARE(rules->item(0, 2)->text(), QStringLiteral("A101 DUPONT Jean"));
        QCOMPARE(rules->item(1, 2)->text(), QString::fromUtf8("EDF, lot A101, Électricité"));
        rules->selectRow(1);
        MessageService::setNextAnswer(QMessageBox::No);
        // Answering No keeps both the row and its selection, so the second click needs no new
        // selectRow.
        pvtest::clickButton(&w, "Oublier");
        QCOMPARE(rules->rowCount(), 2);
        MessageService::setNextAnswer(QMessageBox::Yes);
        pvtest::clickButton(&w, "Oublier");
        QCOMPARE(rules->rowCount(), 1);
        QCOMPARE(pvtest::tableRows("GESTION.MDB", "regles_prestataires").size(), 0);
    }

    // A CSV file asks for its layout, guessed from its lines, and the bank's
    // name stands for its account; the layout is remembered.
    void csvAsksItsLayout()
    {
        Agency data;
        const QString path = data.file("releve.csv");
        QFile::copy(banktest::fixture("semicolon-comma.csv"), path);
        BankImportWindow w(ctx());
        // Set up before openFile, which does not return until the modal dialog closes. The first
        // OK, without a name, leaves it open; the second closes it.
        const auto layout = pvtest::whenModal("formatcsv", [](QWidget* dialog) {
            QCOMPARE(pvtest::child<QSpinBox>(dialog, "Entete")->value(), 2);
            QVERIFY(pvtest::child<QRadioButton>(dialog, "DeuxColonnes")->isChecked());
            QCOMPARE(pvtest::child<QTableWidget>(dialog, "Apercu")->rowCount(), 3);
            // No name: refused, said.
            pvtest::clickButton(dialog, "OK");
            QVERIFY(dialog->isVisible());
            pvtest::child<QComboBox>(dialog, "Banque")->setEditText(QStringLiteral("Ma banque"));
            pvtest::clickButton(dialog, "OK");
        });
        w.openFile(path);
        QVERIFY(*layout);
        QCOMPARE(pvtest::child<QComboBox>(&w, "Compte")->currentText(),
                 QStringLiteral("Ma banque"));
        QCOMPARE(w.lines().session().lines.size(), 3);
        QCOMPARE(w.lines().session().lines.at(1).transaction.cents, -123456);
        const QList<QVariantMap> stored = pvtest::tableRows("GESTION.MDB", "formats_csv");
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0]["nom"].toString(), QStringLiteral("Ma banque"));

        // The next time, the layout remembered that reads the file.
        CsvMappingDialog again(ctx(), path);
        QCOMPARE(pvtest::child<QComboBox>(&again, "Banque")->currentText(),
                 QStringLiteral("Ma banque"));
        QCOMPARE(pvtest::child<QTableWidget>(&again, "Apercu")->rowCount(), 3);
        // A layout that does not read the file says why.
        pvtest::child<QComboBox>(&again, "FormatDate")->setEditText(QStringLiteral("aaaa-mm-jj"));
        QVERIFY2(pvtest::child<QLabel>(&again, "Lecture")->text().contains(u"Ligne 3"),
                 qPrintable(pvtest::child<QLabel>(&again, "Lecture")->text()));
    }

    // Keyboard: Tab goes down the window, fields before their buttons; the
    // fields of the line chosen are those of a debit here.
    void tabOrder()
    {
        Agency data;
        learnEarlierTexts();
        BankImportWindow w(ctx());
        openJanuary(w, data);
        selectLine(&w, 3);
        QVERIFY(pvtest::activate(&w));
        auto* open = pvtest::child<QWidget>(&w, "Ouvrir");
        open->setFocus(Qt::TabFocusReason);
        // Tab goes from the month to the year of "Mois" first.
        QCOMPARE(pvtest::tabChain(open).mid(0, 17),
                 (QStringList{"Ouvrir", "Format", "Compte", "FormatCSV", "qt_tabwidget_tabbar",
                              "Filtre", "Lignes", "Mois", "Mois", "Effacer", "Prestataire", "Lot",
                              "Nature", "Deductible", "Quittances", "Valider", "Fermer"}));
    }
};

PV_TEST_MAIN(TestBankImportWindow)
#include "tst_bankimportwindow.moc"
