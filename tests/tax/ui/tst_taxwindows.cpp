/*
 * Checks the lease duty window, the property income declaration and the notice that opens
 * FONCIER.TXT, from the entries in the databases to the text of the printed PDF. A test adds rows,
 * sets rates or a rubric grid, clicks the button, then reads the reports run, the messages shown
 * and the stored settings. The windows are linked through those settings: the duty statement
 * stores its amounts by year and residence, and the declaration reads them, so the statement has
 * to be run first. Reports accumulate in click order until clearRuns, which fixes the indexes used
 * here.
 */
#include "TaxTestData.h"
#include "WindowTestSupport.h"

#include "base/IniFile.h"
#include "base/Settings.h"
#include "base/ui/MessageService.h"
#include "browse/ui/ReportOutput.h"
#include "store/ArchiveMove.h"
#include "tax/LeaseDuty.h"
#include "tax/RubricGrid.h"
#include "tax/ui/LeaseDutyDialog.h"
#include "tax/ui/PropertyIncomeDialog.h"
#include "tax/ui/RubricFileNoticeDialog.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <tuple>

using namespace pv;
using namespace taxtest;

namespace {

// Works for printer output too, because setUp redirects the reports to PDF files and the run
// records the path.
QString printedText(const ReportOutput::Run& run)
{
    return pvtest::flat(pvtest::pdfText(run.filePath));
}

// The fallback "absent" tells a key that was never written from one holding "0", a difference
// several tests rely on.
QString stored(const char* section, const char* key)
{
    return ReadSetting(QString::fromLatin1(section), QString::fromLatin1(key), "absent");
}

// Receives the URLs the desktop is asked to open.
class Desktop : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    // QDesktopServices calls the handler by method name, so this has to remain a slot named open
    // taking a QUrl.
    void open(const QUrl& url) { opened << url; }
};

} // namespace

// Each private slot is a test with its own data folder. FONCIER.TXT is not written by setUp, so a
// test that prints a declaration has to supply it.
class TestTaxWindows : public pvtest::WindowTestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        m_dir = std::make_unique<pvtest::TempDataDir>();
        // November 1997 determines the defaults the windows offer: the period 10/1996 to 09/1997
        // and the declaration year 1997.
        ctx().clock.setFixed(QDateTime(QDate(1997, 11, 5), QTime(9, 0)));
        // The entry databases are needed before addRows can put receipts, expenses or other items
        // in them.
        createEntryDatabases();
        // AC01 is written ahead of AB02 on purpose of order: the list in the window still has to
        // open on AB02.
        writeFile("RESIDENC.DTA", {lotLine("AC01", "1 rue Haute", "69001 LYON", "09"),
                                   lotLine("AB02", "12 rue des Lilas", "69003 LYON", "07")});
        writeFile("PROPRIET.DTA",
                  {ownerLine("07", "MARTIN Anne", "3 place Bellecour", "", "69002 LYON")});
        ReportOutput::redirectToPdf(m_dir->file("out"));
    }
    void tearDown() override { m_dir.reset(); }

    // Held for one test; tearDown releases it after the test's local dialogs have gone.
    std::unique_ptr<pvtest::TempDataDir> m_dir;

private slots:
    // Checks the state of the window before any input: defaults derived from the fixed clock, the
    // first lot in order, and the default button that makes Enter print.
    void leaseDutyOpening()
    {
        LeaseDutyDialog dlg(ctx());
        QCOMPARE(dlg.objectName(), QString("dbta"));
        QCOMPARE(dlg.windowTitle(),
                 QString::fromUtf8("Calcul de la déclaration Droit de Bail et Taxe additionnelle"));
        QCOMPARE(dlg.findChild<QLineEdit*>("Text1")->text(), QString("10/1996"));
        QCOMPARE(dlg.findChild<QLineEdit*>("Text2")->text(), QString("09/1997"));
        // Seven characters are exactly the length of MM/AAAA.
        QCOMPARE(dlg.findChild<QLineEdit*>("Text1")->maxLength(), 7);
        // A single space is the resting text of the status panel; other tests compare with it to
        // see that no progress message is left behind.
        QCOMPARE(dlg.findChild<QLabel*>("Panel3D1")->text(), QString(" "));
        auto* lots = dlg.findChild<QComboBox*>("Combo1");
        QVERIFY(lots->currentText().startsWith("AB02"));
        QVERIFY(dlg.findChild<QPushButton*>("Impression")->isDefault());
        QVERIFY(dlg.findChild<QPushButton*>("Command3D1"));
    }

    // Tab runs down the form, fields before buttons; Enter prints.
    void leaseDutyKeyboard()
    {
        ctx().settings.supportSortie = "I";
        LeaseDutyDialog dlg(ctx());
        dlg.show();
        // Focus can be followed only in a window that is on screen; until then focusWidget() may
        // be null, and the loop below dereferences it.
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.findChild<QLineEdit*>("Text1")->setFocus();
        const QStringList order{"Text1",   "Text2",      "Combo1",    "OutputList",
                                "tecopie", "Impression", "Command3D1"};
        QStringList seen;
        for (int i = 0; i < order.size(); ++i) {
            // The name is noted before Tab is sent, so the first entry is Text1 itself and the
            // last Tab goes unrecorded.
            seen << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(seen, order);
        QTest::keyClick(dlg.findChild<QLineEdit*>("Text2"), Qt::Key_Return);
        // One print gives two reports, the statement and its detail, even though no receipt was
        // entered here.
        QCOMPARE(ReportOutput::runs().size(), 2);
    }

    // October 1996 to September 1997 of residence AB: the rents of the period
    // with their sign, the duty and tax on the rents above the floor only (a
    // correction above it takes its share back), the statement printed, its
    // amounts stored, its detail printed.
    void leaseDutyStatement()
    {
        // Four of the seven receipts count: 1 000 + 1 000,01 - 1 500 + 2 000 = 2 500,01, with duty
        // collected 25 + 25 - 37,50 + 50 = 62,50. AB05 is included because the residence is AB,
        // whatever the lot. AVANT and APRES lie one month outside the period, and AUTRE belongs to
        // residence AC.
        addRows("RECETTES.MDB", "recettes",
                {receipt("AB02", 1996, 9, 5000, 0, 0, 0, "AVANT"),
                 receipt("AB02", 1996, 10, 1000, 25),    // the floor: no duty
                 receipt("AB02", 1996, 12, 1000.01, 25), // one cent above: its whole amount
                 receipt("AB05", 1997, 3, -1500, -37.5), // a correction takes 1500 off
                 receipt("AB02", 1997, 9, 2000, 50),
                 receipt("AB02", 1997, 10, 7000, 0, 0, 0, "APRES"),
                 receipt("AC01", 1997, 1, 8000, 0, 0, 0, "AUTRE")});
        // The base leaves out the receipt of exactly 1 000: 1 000,01 - 1 500 + 2 000 = 1 500,01.
        // At 2,5 % that gives 37,50 of duty, at 3,5 % 52,50 of tax, 90,00 together.
        ctx().settings.droitBailTaux = 2.5;
        ctx().settings.taxeAdditTaux = 3.5;
        ctx().settings.droitBailPlancher = 1000;
        LeaseDutyDialog dlg(ctx());
        pvtest::clickButton(&dlg, "Impression");
        QVERIFY2(MessageService::shown().isEmpty(),
                 qPrintable(MessageService::shown().value(0).text));
        QCOMPARE(ReportOutput::runs().size(), 2);
        QCOMPARE(ReportOutput::runs()[0].report, QString("DECLDBTA.RPT"));
        const QString statement = printedText(ReportOutput::runs()[0]);
        for (const char* line :
             {"Déclaration DB et TA 1997", "12 rue des Lilas", "69003 LYON", "MARTIN Anne",
              "3 place Bellecour", "Montant des loyers de la période 2 500,01 €",
              "Droit de bail encaissé 62,50 €", "Droit de bail calculé 37,50 €",
              "Taxe additionnelle calculée 52,50 €", "Montant à décaisser 90,00 €"})
            QVERIFY2(statement.contains(QString::fromUtf8(line)), qPrintable(statement));
        // Amounts are stored with a decimal point and no trailing zero, under a key made of the
        // year and the residence code.
        QCOMPARE(stored("DroitBail", "Montant1997AB"), QString("37.5"));
        QCOMPARE(stored("TaxeAddit", "Montant1997AB"), QString("52.5"));

        const ReportOutput::Run& detail = ReportOutput::runs()[1];
        QCOMPARE(detail.report, QString("DBTA.RPT"));
        const QString rows = printedText(detail);
        // The heading counts the receipts printed, the one at the floor included: it owes no duty
        // but is still a rent of the period.
        QVERIFY2(rows.contains(QString::fromUtf8("Résidence AB : 4 recette(s)")), qPrintable(rows));
        QVERIFY(rows.contains(QString::fromUtf8("2 500,01 € 62,50 €")));
        for (const QString& other : QStringList{"AVANT", "APRES", "AUTRE"})
            QVERIFY2(!rows.contains(other), qPrintable(other));
        QCOMPARE(dlg.findChild<QLabel*>("Panel3D1")->text(), QString(" "));
    }

    // A second statement of the same year and residence replaces the stored
    // amounts; Début after Fin counts nothing and stores 0.
    void leaseDutyRunAgain()
    {
        addRows("RECETTES.MDB", "recettes", {receipt("AB02", 1997, 2, 2000, 50)});
        ctx().settings.droitBailTaux = 2.5;
        LeaseDutyDialog dlg(ctx());
        pvtest::clickButton(&dlg, "Impression");
        // 2 000 at 2,5 % gives 50, the value the second run has to overwrite.
        QCOMPARE(stored("DroitBail", "Montant1997AB"), QString("50"));
        // Only the start changes, to a month after the unchanged end 09/1997, so no receipt can
        // fall in the period.
        dlg.findChild<QLineEdit*>("Text1")->setText("10/1997");
        pvtest::clickButton(&dlg, "Impression");
        QVERIFY(MessageService::shown().isEmpty());
        // An empty period writes 0 rather than leaving the old 50, which the declaration would
        // otherwise go on deducting.
        QCOMPARE(stored("DroitBail", "Montant1997AB"), QString("0"));
        QCOMPARE(stored("TaxeAddit", "Montant1997AB"), QString("0"));
        QCOMPARE(ReportOutput::runs().size(), 4);
        // The first print produced runs 0 and 1, so index 2 is the second statement.
        QVERIFY(printedText(ReportOutput::runs()[2])
                    .contains(QString::fromUtf8("Montant des loyers de la période 0,00 €")));
    }

    // A period not written MM/AAAA: the statement prints, nothing is stored,
    // the detail cannot be selected.
    void leaseDutyInvalidPeriod()
    {
        addRows("RECETTES.MDB", "recettes", {receipt("AB02", 1997, 2, 2000, 50)});
        LeaseDutyDialog dlg(ctx());
        // The month lacks its leading zero, which is enough to make the period invalid.
        dlg.findChild<QLineEdit*>("Text2")->setText("9/1997");
        pvtest::clickButton(&dlg, "Impression");
        // The one report is the statement; the detail, which would have been the second, is what
        // the message is about.
        QCOMPARE(ReportOutput::runs().size(), 1);
        QCOMPARE(ReportOutput::runs()[0].report, QString("DECLDBTA.RPT"));
        QCOMPARE(MessageService::shown().size(), 1);
        const MessageService::Shown& box = MessageService::shown()[0];
        QCOMPARE(box.text, QString::fromUtf8("Erreur d'impression : la sélection est invalide"));
        QCOMPARE(box.icon, MessageService::Icon::None);
        QVERIFY(box.beep);
        QCOMPARE(stored("DroitBail", "Montant1997AB"), QString("absent"));
        // No wait cursor may remain after the refused print.
        QVERIFY(!QApplication::overrideCursor());
    }

    // The year's declaration of the residence by the delivered grid, with
    // the duty and tax the statement stored.
    void propertyIncomeDeclaration()
    {
        bool installed = false;
        QString error;
        // Puts the delivered FONCIER.TXT in place; without a grid the declaration has no lines to
        // print.
        QVERIFY2(InstallRubricGrid(&installed, &error), qPrintable(error));
        // The row of 1996 is there to be left out: its 9 999 must not appear anywhere in the text.
        addRows("RECETTES.MDB", "recettes",
                {receipt("AB02", 1997, 1, 1200, 0, -96, -19.2),
                 receipt("AB02", 1997, 2, 1200, 0, -96, -19.2),
                 receipt("AB02", 1996, 2, 9999, 0, 0, 0)});
        addRows("DEPENSES.MDB", "depenses", {expense("AB02", 1997, 4, 500, 100, true)});
        addRows("DIVERS.MDB", "divers", {miscItem("AB02", 1997, 6, "33 Taxe foncière", 800)});
        // The duty and tax are written straight into the settings file under the keys the
        // statement uses, and saved before the declaration is opened, so the test does not depend
        // on the other window.
        IniFile ini(SettingsPath());
        ini.setValue("DroitBail", "Montant1997AB", "90");
        ini.setValue("TaxeAddit", "Montant1997AB", "126");
        QVERIFY(ini.save());
        ctx().settings.supportSortie = "I";
        PropertyIncomeDialog dlg(ctx());
        QCOMPARE(dlg.objectName(), QString("declarat"));
        QCOMPARE(dlg.windowTitle(), QString::fromUtf8("Génération de la déclaration foncière"));
        dlg.findChild<QLineEdit*>("Text1")->setText("abc"); // letters: this year
        pvtest::clickButton(&dlg, "Impression");
        QVERIFY2(MessageService::shown().isEmpty(),
                 qPrintable(MessageService::shown().value(0).text));
        // The year used replaces the rejected text in the field, so the user sees what was
        // printed.
        QCOMPARE(dlg.findChild<QLineEdit*>("Text1")->text(), QString("1997"));
        QCOMPARE(ReportOutput::runs().size(), 1);
        const ReportOutput::Run& run = ReportOutput::runs()[0];
        QCOMPARE(run.report, QString("DECLFONC.RPT"));
        // Output code "I" selects the printer; the redirection still yields a PDF that can be
        // read.
        QCOMPARE(run.destination, ReportDestination::Printer);
        const QString text = printedText(run);
        // Rents 2 400, fees and TVA 230,40, works 600, taxes 90 + 126 + 800:
        // net 2 400 - (230,40 + 600 + 1 016) = 553,60.
        for (const char* line :
             {"Revenus fonciers 1997", "MARTIN Anne", "Loyers bruts encaissés 2 400,00 €",
              "230,40 €", "1 016,00 €", "553,60 €"})
            QVERIFY2(text.contains(QString::fromUtf8(line)), qPrintable(text));
        QVERIFY(!text.contains("9 999"));
    }

    // Corrections, credit notes and fees or deductions stored negative: each
    // amount with its sign, as the deduction or fee it is.
    void signedAmountsInTheDeclaration()
    {
        bool installed = false;
        QString error;
        QVERIFY2(InstallRubricGrid(&installed, &error), qPrintable(error));
        // The second receipt is a correction: 1 200 - 800 leaves rents of 400. The fee of 96 and
        // its TVA of 19,20 are stored negative and print as a deduction of 115,20.
        addRows("RECETTES.MDB", "recettes",
                {receipt("AB02", 1997, 1, 1200, 0, -96, -19.2), receipt("AB02", 1997, 2, -800)});
        // The credit note takes its own tax with it: 500 + 100 - 100 - 20 = 480.
        addRows(
            "DEPENSES.MDB", "depenses",
            {expense("AB02", 1997, 4, 500, 100, true), expense("AB02", 1997, 5, -100, -20, true)});
        addRows("DIVERS.MDB", "divers", {miscItem("AB02", 1997, 6, "23 Assurance", -150)});
        // With this setting a deduction stored as -150 is read as a premium of 150 to deduct, not
        // as income.
        ctx().settings.deductNeg = true;
        PropertyIncomeDialog dlg(ctx());
        pvtest::clickButton(&dlg, "Impression");
        QVERIFY2(MessageService::shown().isEmpty(),
                 qPrintable(MessageService::shown().value(0).text));
        // value(0) returns an empty run if nothing was printed, so the test fails on the text
        // rather than on an index.
        const QString text = printedText(ReportOutput::runs().value(0));
        // Rents 400; fees and TVA 115,20; premium 150; works 480: net
        // 400 - 745,20.
        for (const char* line :
             {"Loyers bruts encaissés 400,00 €", "Frais d'administration et de gestion 115,20 €",
              "Primes d'assurance 150,00 €",
              "Dépenses de réparation, d'entretien et d'amélioration 480,00 €",
              "Revenu foncier net (215 - 240 - 250) -345,20 €"})
            QVERIFY2(text.contains(QString::fromUtf8(line)), qPrintable(text));
    }

    // A year prints the same declaration and statement before and after its
    // entries go to the archives.
    void archivingKeepsTheYear()
    {
        bool installed = false;
        QString error;
        QVERIFY2(InstallRubricGrid(&installed, &error), qPrintable(error));
        // November 1996 is inside the lease duty period but outside the calendar year archived
        // below. After the move the statement has to combine this live row with the archived ones
        // of 1997.
        addRows("RECETTES.MDB", "recettes",
                {receipt("AB02", 1996, 11, 1100, 27.5, -88, -17.6),
                 receipt("AB02", 1997, 1, 1200, 30, -96, -19.2),
                 receipt("AB02", 1997, 2, 1200, 30, -96, -19.2), receipt("AB02", 1997, 3, -300)});
        // The last argument decides whether an expense is deducted: 120 + 24 = 144 is expected,
        // and the 80 + 16 marked false stays out.
        addRows("DEPENSES.MDB", "depenses",
                {expense("AB02", 1997, 4, 120, 24, true), expense("AB02", 1997, 5, 80, 16, false)});
        addRows("DIVERS.MDB", "divers",
                {miscItem("AB02", 1997, 6, "23 Assurance", 150),
                 miscItem("AB02", 1997, 7, "13 Indemnité", 90, true)});
        ctx().settings.droitBailTaux = 2.5;
        ctx().settings.taxeAdditTaux = 3.5;
        // Prints both windows from a clean log. The statement runs first because it stores the
        // amounts the declaration reads, and the texts come back as statement, detail,
        // declaration.
        const auto printBoth = [&] {
            ReportOutput::clearRuns();
            LeaseDutyDialog dbta(ctx());
            pvtest::clickButton(&dbta, "Impression");
            PropertyIncomeDialog declaration(ctx());
            pvtest::clickButton(&declaration, "Impression");
            QStringList texts;
            for (const ReportOutput::Run& run : ReportOutput::runs())
                texts << printedText(run);
            return texts;
        };
        const QStringList before = printBoth();
        QCOMPARE(before.size(), 3);
        // Index 2 is the declaration. Checking one amount here shows that the text compared later
        // has real content.
        QVERIFY2(before[2].contains(QString::fromUtf8(
                     "Dépenses de réparation, d'entretien et d'amélioration 144,00 €")),
                 qPrintable(before[2]));
        // For each kind of entry: the live database, its archive, and the table name shared by
        // both.
        for (const auto& [live, archive, table] :
             {std::tuple<QString, QString, QString>{"RECETTES.MDB", "ARCRECET.MDB", "recettes"},
              {"DEPENSES.MDB", "ARCDEPEN.MDB", "depenses"},
              {"DIVERS.MDB", "ARCDIVER.MDB", "divers"}}) {
            const ArchiveOutcome moved =
                MoveToArchive(live, archive, {table, "[annee] = ?", {1997}});
            QVERIFY2(moved.ok, qPrintable(moved.message));
        }
        // The receipt of November 1996 is the one row left, which proves that the move really
        // emptied the year from the live files.
        QCOMPARE(pvtest::tableRows("RECETTES.MDB", "recettes").size(), 1);
        QVERIFY(pvtest::tableRows("DEPENSES.MDB", "depenses").isEmpty());
        const QStringList after = printBoth();
        QVERIFY2(MessageService::shown().isEmpty(),
                 qPrintable(MessageService::shown().value(0).text));
        // The whole texts are compared, so the order of the detail lines must survive the move as
        // well; the fixed clock keeps a printed date from differing.
        QCOMPARE(after, before);
    }

    // A residence whose lots belong to two owners: each owner's statement
    // counts its own lots and stores its own amounts, which its declaration
    // reads.
    void oneStatementPerOwner()
    {
        // Replaces the lots of setUp: the same residence AB now has lot 01 with owner 07 and lot
        // 02 with owner 08.
        writeFile("RESIDENC.DTA", {lotLine("AB01", "12 rue des Lilas", "69003 LYON", "07"),
                                   lotLine("AB02", "12 rue des Lilas", "69003 LYON", "08")});
        writeFile("PROPRIET.DTA",
                  {ownerLine("07", "MARTIN Anne", "3 place Bellecour", "", "69002 LYON"),
                   ownerLine("08", "LEROY Jean", "1 rue Neuve", "", "75001 PARIS")});
        addRows("RECETTES.MDB", "recettes",
                {receipt("AB01", 1997, 2, 1500, 37.5), receipt("AB02", 1997, 2, 2000.01, 50)});
        // This expense of 840 with tax belongs to owner 08 and serves to check that it stays out
        // of the declaration of owner 07.
        addRows("DEPENSES.MDB", "depenses", {expense("AB02", 1997, 4, 700, 140, true)});
        // A grid of three lines keeps the text short: rents, works with tax, and the stored lease
        // duty.
        pvtest::writeBytes(m_dir->file("FONCIER.TXT"),
                           "11 LOYER                   Loyers\r\n"
                           "24 DEPENSETTC              Travaux\r\n"
                           "31 DB                      Droit de bail\r\n");
        ctx().settings.droitBailTaux = 2.5;
        // Both windows name their lot list Combo1, so one helper serves them. Entries begin with
        // the lot code, hence the match on the start.
        const auto choose = [](QDialog& dlg, const char* lot) {
            auto* lots = dlg.findChild<QComboBox*>("Combo1");
            lots->setCurrentIndex(lots->findText(QLatin1String(lot), Qt::MatchStartsWith));
        };
        QStringList statements;
        for (const char* lot : {"AB01", "AB02"}) {
            // Cleared on each pass, so run 0 is the statement of the lot just chosen.
            ReportOutput::clearRuns();
            LeaseDutyDialog dlg(ctx());
            choose(dlg, lot);
            pvtest::clickButton(&dlg, "Impression");
            QCOMPARE(ReportOutput::runs().size(), 2);
            statements << printedText(ReportOutput::runs()[0]);
        }
        QVERIFY2(MessageService::shown().isEmpty(),
                 qPrintable(MessageService::shown().value(0).text));
        for (const char* line : {"MARTIN Anne", "Montant des loyers de la période 1 500,00 €",
                                 "Droit de bail encaissé 37,50 €", "Droit de bail calculé 37,50 €"})
            QVERIFY2(statements[0].contains(QString::fromUtf8(line)), qPrintable(statements[0]));
        for (const char* line : {"LEROY Jean", "Montant des loyers de la période 2 000,01 €",
                                 "Droit de bail calculé 50,00 €"})
            QVERIFY2(statements[1].contains(QString::fromUtf8(line)), qPrintable(statements[1]));
        QVERIFY(!statements[1].contains("MARTIN"));
        // With several owners the key carries the owner code, which keeps the second statement
        // from overwriting the first. 1 500 at 2,5 % gives 37,5 and 2 000,01 gives 50 once rounded
        // to cents.
        QCOMPARE(stored("DroitBail", "MontantP07-1997AB"), QString("37.5"));
        QCOMPARE(stored("DroitBail", "MontantP08-1997AB"), QString("50"));
        // The key without an owner must not be written, since it could not say whose amount it
        // holds.
        QCOMPARE(stored("DroitBail", "Montant1997AB"), QString("absent"));

        ReportOutput::clearRuns();
        PropertyIncomeDialog declaration(ctx());
        choose(declaration, "AB01");
        pvtest::clickButton(&declaration, "Impression");
        const QString text = printedText(ReportOutput::runs().value(0));
        for (const char* line : {"MARTIN Anne", "Loyers 1 500,00 €", "Droit de bail 37,50 €"})
            QVERIFY2(text.contains(QString::fromUtf8(line)), qPrintable(text));
        // "Travaux 8" is how the 840,00 of the other owner's expense would begin.
        QVERIFY2(!text.contains("Travaux 8"), qPrintable(text));
    }

    // Entries the program may only read: files marked read-only, or a
    // medium mounted read-only.
    void readOnlyDatabases()
    {
        addRows("RECETTES.MDB", "recettes", {receipt("AB02", 1997, 2, 1500, 37.5)});
        pvtest::writeBytes(m_dir->file("FONCIER.TXT"), "11 LOYER                   Loyers\r\n");
        // The archives are included because the windows read them together with the live files.
        for (const QString& name : QStringList{"RECETTES.MDB", "DEPENSES.MDB", "DIVERS.MDB",
                                               "ARCRECET.MDB", "ARCDEPEN.MDB", "ARCDIVER.MDB"})
            QVERIFY(QFile::setPermissions(m_dir->file(name),
                                          QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        {
            // The declaration gives run 0, the lease duty window runs 1 and 2, three in all.
            PropertyIncomeDialog dlg(ctx());
            pvtest::clickButton(&dlg, "Impression");
            LeaseDutyDialog dbta(ctx());
            pvtest::clickButton(&dbta, "Impression");
        }
        QVERIFY2(MessageService::shown().isEmpty(),
                 qPrintable(MessageService::shown().value(0).text));
        QCOMPARE(ReportOutput::runs().size(), 3);
        QVERIFY(printedText(ReportOutput::runs()[0]).contains(QString::fromUtf8("1 500,00 €")));
        QVERIFY(printedText(ReportOutput::runs()[1])
                    .contains(QString::fromUtf8("Montant des loyers de la période 1 500,00 €")));

        pvtest::SmallDisk disk(2048);
        // Where the small disk cannot be set up the rest is skipped; the checks on read-only files
        // above have already run.
        if (!disk.ok())
            QSKIP(qPrintable(disk.whyNot()));
        // Files are copied while the disk still accepts writing; it becomes read-only afterwards.
        for (const QString& name : QDir(m_dir->path()).entryList(QDir::Files))
            QVERIFY(QFile::copy(m_dir->file(name), disk.file(name)));
        QVERIFY(disk.setReadOnly(true));
        ReportOutput::clearRuns();
        PropertyIncomeDialog dlg(ctx());
        pvtest::clickButton(&dlg, "Impression");
        QVERIFY2(MessageService::shown().isEmpty(),
                 qPrintable(MessageService::shown().value(0).text));
        QVERIFY(printedText(ReportOutput::runs().value(0))
                    .contains(QString::fromUtf8("Loyers 1 500,00 €")));
        // The calculation is called directly, without the window, so this part tests reading the
        // entries. Default rates are enough, because the sum of rents checked below does not
        // depend on them.
        const LeaseDutyStatement statement = MakeLeaseDutyStatement(
            "10/1996", "09/1997", lotLine("AB02", "12 rue des Lilas", "69003 LYON", "07"),
            LeaseDutyRates());
        QVERIFY2(statement.ok, qPrintable(statement.error));
        QCOMPARE(statement.totals.loyers, 1500.0);
    }

    // An empty FONCIER.TXT: the message without an icon, nothing printed.
    void emptyRubricFile()
    {
        // The file exists with zero bytes, which is a different case from a missing file.
        pvtest::writeBytes(m_dir->file("FONCIER.TXT"), QByteArray());
        PropertyIncomeDialog dlg(ctx());
        pvtest::clickButton(&dlg, "Impression");
        QVERIFY(ReportOutput::runs().isEmpty());
        QCOMPARE(MessageService::shown().size(), 1);
        QCOMPARE(MessageService::shown()[0].text,
                 QString::fromUtf8(
                     "Le fichier FONCIER.TXT est vide : la déclaration ne peut être éditée"));
        QCOMPARE(MessageService::shown()[0].icon, MessageService::Icon::None);
        // The status panel returns to its resting text after a refusal too.
        QCOMPARE(dlg.findChild<QLabel*>("Panel3D1")->text(), QString(" "));
    }

    // A file edited by hand, badly or beyond what the Part foresaw: a
    // declaration or a French message naming the line, never a crash.
    void handEditedRubricFile_data()
    {
        // Each row gives the bytes of the file, a piece of text the declaration must contain, and
        // a piece of the message expected instead. One of the last two is empty in every row.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("printed"); // empty: refused
        QTest::addColumn<QString>("message");
        // Lines that stop before the label, or even before the keyword, are tolerated, and the
        // rent still reaches rubric 11.
        QTest::newRow("short lines") << QByteArray("1\r\n11 LOYER\r\n12\r\n") << "2 400,00 €"
                                     << "";
        QByteArray many;
        // The labels are numbered from 0 to 149, so finding "Loyers 149" shows that the last line
        // was read and printed.
        for (int i = 0; i < 150; ++i)
            many += "11 LOYER                   Loyers " + QByteArray::number(i) + "\r\n";
        QTest::newRow("150 lines, all read") << many << "Loyers 149"
                                             << "";
        // Fields are found by column, and a tab takes one character where several spaces are
        // expected; the line is refused and named.
        QTest::newRow("a tab in the columns")
            << QByteArray("11\tLOYER                  Loyers\r\n") << ""
            << "ligne 1";
        // The calculation "01+02" has to find rubrics written with the same leading zero. Rubric
        // 02 has no keyword and adds nothing, so the total stays 2 400.
        QTest::newRow("references with leading zeros")
            << QByteArray("01 LOYER                   Loyers\r\n"
                          "02                         Autres\r\n"
                          "15 01+02                   Total\r\n")
            << "Total 2 400,00 €"
            << "";
        // The second line refers to rubric 12, which is not defined; the message gives the line,
        // the formula and the missing rubric.
        QTest::newRow("a reference to no rubric")
            << QByteArray("11 LOYER                   Loyers\r\n"
                          "15 11+12                   Total\r\n")
            << ""
            << "ligne 2 : le calcul « 11+12 » fait référence à la rubrique 12, qui n'existe pas";
        // Unusual bytes in a label do not stop the printing; the readable part is what gets
        // compared.
        QTest::newRow("bytes of no code page")
            << QByteArray("11 LOYER                   Loyers \x81\x8d\xff\r\n") << "Loyers"
            << "";
    }
    // Runs once for each row above. All rows share a single receipt of 2 400, the source of the
    // amounts they expect.
    void handEditedRubricFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, printed);
        QFETCH(QString, message);
        addRows("RECETTES.MDB", "recettes", {receipt("AB02", 1997, 1, 2400)});
        pvtest::writeBytes(m_dir->file("FONCIER.TXT"), content);
        PropertyIncomeDialog dlg(ctx());
        pvtest::clickButton(&dlg, "Impression");
        // An empty expected text marks a refusal: no report and one message. The return keeps such
        // rows from reaching the checks on printed output.
        if (printed.isEmpty()) {
            QVERIFY(ReportOutput::runs().isEmpty());
            QCOMPARE(MessageService::shown().size(), 1);
            QVERIFY2(MessageService::shown()[0].text.contains(message),
                     qPrintable(MessageService::shown()[0].text));
            return;
        }
        QVERIFY2(MessageService::shown().isEmpty(),
                 qPrintable(MessageService::shown().value(0).text));
        QCOMPARE(ReportOutput::runs().size(), 1);
        QVERIFY2(printedText(ReportOutput::runs()[0]).contains(printed),
                 qPrintable(printedText(ReportOutput::runs()[0])));
    }

    // "Paramétrer" opens FONCIER.TXT through the desktop; when nothing can
    // open it, the message names the file.
    void rubricFileNotice()
    {
        pvtest::writeBytes(m_dir->file("FONCIER.TXT"), "11 LOYER\r\n");
        Desktop desktop;
        // The handler is global to the application and refers to a local object, so it has to be
        // removed before that object is destroyed.
        QDesktopServices::setUrlHandler("file", &desktop, "open");
        {
            RubricFileNoticeDialog notice(ctx());
            QCOMPARE(notice.objectName(), QString("avertfoncier"));
            QCOMPARE(notice.windowTitle(),
                     QString::fromUtf8("Paramétrage de la déclaration foncière"));
            QStringList texts;
            // The labels are gathered without regard to their names, as the test is concerned with
            // their wording alone.
            for (QLabel* l : notice.findChildren<QLabel*>())
                texts << l->text();
            QVERIFY(texts.contains(QString::fromUtf8(
                "Mots-clefs : LOYER, DB, TA, HONO, HONOTTC, DEPENSE, DEPENSETTC")));
            QVERIFY(texts.contains(
                QString::fromUtf8("Le colonnage doit être impérativement respecté.")));
            // Shown first, since a dialog never shown is also invisible and the check that it
            // closes would prove nothing.
            notice.show();
            pvtest::clickButton(&notice, "Command3D1");
            QVERIFY(notice.editorStarted());
            QVERIFY(!notice.isVisible());
        }
        QDesktopServices::unsetUrlHandler("file");
        QCOMPARE(desktop.opened.size(), 1);
        QCOMPARE(desktop.opened[0].toLocalFile(), m_dir->file("FONCIER.TXT"));
        // Opening the file must leave it alone: the shortened grid is still there, not replaced by
        // the delivered one.
        QCOMPARE(pvtest::readBytes(m_dir->file("FONCIER.TXT")), QByteArray("11 LOYER\r\n"));

        // Without a handler the headless desktop opens nothing.
        RubricFileNoticeDialog notice(ctx());
        notice.show();
        pvtest::clickButton(&notice, "Command3D1");
        // On failure the notice stays open, so the user can try again, and the message gives the
        // full path for opening the file by hand.
        QVERIFY(!notice.editorStarted());
        QVERIFY(notice.isVisible());
        QCOMPARE(MessageService::shown().size(), 1);
        QVERIFY2(MessageService::shown()[0].text.contains(m_dir->file("FONCIER.TXT")),
                 qPrintable(MessageService::shown()[0].text));
    }

    // FONCIER.TXT removed since the start: the delivered grid is put back
    // before the editor opens it.
    void noticeRestoresMissingGrid()
    {
        Desktop desktop;
        QDesktopServices::setUrlHandler("file", &desktop, "open");
        // No grid has been written in this test's folder, so FONCIER.TXT is missing when the
        // button is clicked.
        RubricFileNoticeDialog notice(ctx());
        pvtest::clickButton(&notice, "Command3D1");
        // Removed before the checks, so that one failing and leaving the function cannot keep a
        // handler that points to a destroyed object.
        QDesktopServices::unsetUrlHandler("file");
        QCOMPARE(desktop.opened.size(), 1);
        // The restored file must equal the delivered grid byte for byte.
        QCOMPARE(pvtest::readBytes(m_dir->file("FONCIER.TXT")),
                 pvtest::readBytes(DeliveredRubricGridPath()));
    }
};

PV_TEST_MAIN(TestTaxWindows)
#include "tst_taxwindows.moc"
