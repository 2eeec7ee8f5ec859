/*
 * Drives the dialog that generates one month of rent forecasts or rent receipts, and checks what a
 * run writes, prints, mails and says. A typical test builds its own RentCycleData, adds
 * rent-history rows, sets the options, then opens the form and clicks Command1. The outcome is
 * read back from three places: the tables through the data object, the messages MessageService
 * recorded, and the print runs ReportOutput recorded. Options are set before the form is built,
 * and answers or typed input are queued before the click, because the click carries the whole
 * generation through before it returns.
 */
#include "MailTestServer.h"
#include "RentCycleData.h"
#include "WindowTestSupport.h"

#include "base/Timings.h"
#include "base/ui/MessageService.h"
#include "browse/ui/ReportOutput.h"
#include "mail/MailSettings.h"
#include "receipts/ui/MonthlyGenerationDialog.h"
#include "receipts/ui/ReceiptWindows.h"
#include "store/ManagementDatabase.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace pv;
using rctest::RentCycleData;

namespace {

// Only the start of the closing message: the tests append the counts and then the list of
// occupants left out. The failure test also checks that this text is absent.
const QString kDone = QString::fromUtf8("La génération est terminée");
// The occupant of May 1997 with no rent-history row, named at the end.
const QString kWithoutRow = QString::fromUtf8("\nSans ligne dans l'historique des recettes, rien "
                                              "n'a été généré pour : C301 MONTMORENCY-LAVAL "
                                              "Jean-Baptis.");

// Sets the text from code, which a QLineEdit accepts without consulting a validator, so even "ma"
// reaches the form's own check on the click. A field of that name must exist, as the pointer is
// used directly.
void setText(QWidget& w, const char* name, const QString& text)
{
    w.findChild<QLineEdit*>(QLatin1String(name))->setText(text);
}

// May 1997: DURAND, MARTIN and PETIT owe something, BLANC a row of zeros;
// LEROY's and DURAND's July rows do not act yet.
void fillRentHistory(const RentCycleData& data)
{
    // Fields are lot, occupant, starting month and year, rent, lease duty, charges and other sums.
    // The row in force is the latest one that has started: in May 1997 DURAND owes 3000 + 75 + 200
    // = 3275, not the 3100 rent of July. MARTIN owes 2500 + 150 = 2650 and PETIT 1800 - 20 = 1780.
    data.addRentRows(
        {"A101|DURAND Paul|01|1997|3000|75|200|0", "A101|DURAND Paul|07|1997|3100|75|200|0",
         "A102|MARTIN Anne|01|1996|2500|0|150|0", "A102|LEROY Marc|07|1997|2600|0|150|0",
         "A103|PETIT Claire|01|1995|1800|0|0|-20", "B201|BLANC Luc|01|1990|0|0|0|0"});
}

// Each kind keeps its marks in a table of its own. The tests expect one mark after a successful
// run, none after a refused or failed one, and still one after a relaunch.
int marks(const RentCycleData& data, GenerationKind kind)
{
    return data.count(kind == GenerationKind::Forecasts ? QStringLiteral("histoappel")
                                                        : QStringLiteral("histopaie"));
}

} // namespace

// Each test declares its RentCycleData before the form, so the form is destroyed first and never
// outlives the data it works on.
class TestMonthlyGenerationDialog : public pvtest::WindowTestCase
{
    Q_OBJECT

protected:
    // Fixed in May 1997: the form proposes "05" and "1997" from it, and the mark's date of
    // 15/05/1997 10:30:00 can be compared exactly.
    void setUp() override { ctx().clock.setFixed(rctest::kNow); }

private slots:
    void formAsLoaded_data()
    {
        // The kind travels as an int in the data tables and is cast back to GenerationKind in the
        // tests.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("print");
        QTest::newRow("forecasts") << int(GenerationKind::Forecasts) << "Appeledit"
                                   << QString::fromUtf8("Génération des prévisions de recettes")
                                   << "Impression des lettres en";
        QTest::newRow("receipts") << int(GenerationKind::Receipts) << "genrecet"
                                  << QString::fromUtf8("Génération automatique des recettes")
                                  << "Impression des quittances en";
    }
    void formAsLoaded()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QString, print);
        RentCycleData data;
        // Each kind has its own pair of options. The conditional expression yields a reference to
        // the chosen setting, so the assignment changes that one alone; a form reading the other
        // kind's pair would not be caught by equal values, only by defaults that differ.
        const bool forecasts = GenerationKind(kind) == GenerationKind::Forecasts;
        (forecasts ? ctx().settings.appelAuto : ctx().settings.quitAuto) = true;
        (forecasts ? ctx().settings.appelCopies : ctx().settings.quitCopies) = 2;
        MonthlyGenerationDialog form(ctx(), GenerationKind(kind));
        QCOMPARE(form.objectName(), name);
        QCOMPARE(form.windowTitle(), title);
        // The month comes with its leading zero. That form matters: a bare "5" is refused, as the
        // next test shows.
        QCOMPARE(form.findChild<QLineEdit*>("Text1")->text(), "05");
        QCOMPARE(form.findChild<QLineEdit*>("Text1")->maxLength(), 2);
        QCOMPARE(form.findChild<QLineEdit*>("Text2")->text(), "1997");
        QCOMPARE(form.findChild<QLineEdit*>("Text2")->maxLength(), 4);
        QCOMPARE(form.findChild<QLineEdit*>("tecopie")->text(), "2");
        auto* check = form.findChild<QCheckBox*>("SSCheck1");
        QVERIFY(check->isChecked());
        // The ampersand marks the keyboard shortcut in the caption. It is removed so that the
        // comparison does not depend on which letter carries it.
        QCOMPARE(check->text().remove(u'&'), print);
        QVERIFY(form.findChild<QPushButton*>("Command1")->isDefault());
        QVERIFY(form.findChild<QLabel*>("Label1")->text().startsWith(
            QString::fromUtf8("Saisissez les paramètres relatifs")));
    }

    void badMonthOrYearWritesNothing_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("message");
        const QString month = QString::fromUtf8("Le mois sélectionné est incorrect");
        const QString year = QString::fromUtf8("L'année introduite est incorrecte");
        // Each row has a single wrong field, so the expected message also tells which check
        // refused it. "5" fails although it names a real month: two digits are required.
        QTest::newRow("one digit") << "5"
                                   << "1997" << month;
        QTest::newRow("13") << "13"
                            << "1997" << month;
        QTest::newRow("00") << "00"
                            << "1997" << month;
        QTest::newRow("letters") << "ma"
                                 << "1997" << month;
        QTest::newRow("1979") << "05"
                              << "1979" << year;
        QTest::newRow("year of two digits") << "05"
                                            << "97" << year;
    }
    void badMonthOrYearWritesNothing()
    {
        QFETCH(QString, month);
        QFETCH(QString, year);
        QFETCH(QString, message);
        RentCycleData data;
        fillRentHistory(data);
        // Both kinds run on the same data, so the messages are cleared each time round; otherwise
        // the second kind would also see the first one's message.
        for (GenerationKind kind : {GenerationKind::Forecasts, GenerationKind::Receipts}) {
            MessageService::clearShown();
            MonthlyGenerationDialog form(ctx(), kind);
            form.show();
            setText(form, "Text1", month);
            setText(form, "Text2", year);
            pvtest::clickButton(&form, "Command1");
            QCOMPARE(pvtest::shownTexts(), QStringList({message}));
            QCOMPARE(MessageService::shown().first().icon, MessageService::Icon::Critical);
            // The form stays open after a refusal, so the user can correct the field.
            QVERIFY(form.isVisible());
            QCOMPARE(marks(data, kind), 0);
        }
        // Counts cannot be negative, so a zero sum proves both tables empty.
        QCOMPARE(data.count("journal") + data.count("recettes"), 0);
    }

    void forecastsWrittenAndLettersPrinted()
    {
        RentCycleData data;
        fillRentHistory(data);
        ReportOutput::redirectToPdf(data.file("pdf"));
        ctx().settings.appelAuto = true;
        // Has to be set up before the form opens: OpenForecastGeneration shows it modally and
        // returns only once it is closed. The flag read through ran proves that the callback found
        // the form; without it, a form that never opened could be missed here.
        const auto ran = pvtest::whenModal("Appeledit", [](QWidget* w) {
            // Typed over the number proposed by the form; the run below must use this 3.
            setText(*w, "tecopie", "3");
            pvtest::clickButton(w, "Command1");
        });
        OpenForecastGeneration(nullptr, ctx());
        QVERIFY(*ran);
        // BLANC's row of zeros does not count as a tenant treated, and he is not among those
        // without a row either.
        QCOMPARE(pvtest::shownTexts(),
                 QStringList({kDone + QString::fromUtf8("\n3 locataires traités.") + kWithoutRow}));
        QCOMPARE(MessageService::shown().first().icon, MessageService::Icon::Information);
        // One line for each sum that is not zero: three for DURAND, two for MARTIN (no lease
        // duty), two for PETIT (no charges). A negative sum keeps its sign and its column, as
        // PETIT's -20 does. Forecasts fill the first amount column, payments the second.
        QCOMPARE(data.journal(),
                 QStringList({"AL 3000 0 A101 1997 5 |Prévision loyer 05/1997 DURAND Paul|",
                              "AB 75 0 A101 1997 5 |Prévision droit de bail 05/1997 DURAND Paul|",
                              "AC 200 0 A101 1997 5 |Prévision prov. charges 05/1997 DURAND Paul|",
                              "AL 2500 0 A102 1997 5 |Prévision loyer 05/1997 MARTIN Anne|",
                              "AC 150 0 A102 1997 5 |Prévision prov. charges 05/1997 MARTIN Anne|",
                              "AL 1800 0 A103 1997 5 |Prévision loyer 05/1997 PETIT Claire|",
                              "AD -20 0 A103 1997 5 |Prévision divers 05/1997 PETIT Claire|"}));
        const auto mark = data.rows("histoappel");
        QCOMPARE(mark.size(), 1);
        QCOMPARE(mark.first()["ha_an"].toString(), "1997");
        QCOMPARE(mark.first()["ha_mois"].toString(), "05");
        QCOMPARE(mark.first()["ha_date"].toString(), "15/05/1997 10:30:00");
        QCOMPARE(ReportOutput::runs().size(), 1);
        const ReportOutput::Run& run = ReportOutput::runs().first();
        QCOMPARE(run.report, QStringLiteral("APPEL.RPT"));
        QCOMPARE(run.copies, 3);
        QCOMPARE(run.destination, ReportDestination::Printer);
        // Pages are counted for one copy: three copies of three letters still give 3, not 9.
        QCOMPARE(run.pages, 3); // one letter a tenant
        // simplified() turns each run of white space, non-breaking spaces included, into one plain
        // space, so that the amounts can be found whatever separates their thousands.
        const QString text = pvtest::pdfText(run.filePath).simplified();
        QVERIFY(text.contains(QString::fromUtf8("3 275,00 €")));
        QVERIFY(text.contains(QString::fromUtf8("1 780,00 €")));
    }

    // Each tenant's letter sent by e-mail instead of printed: his own
    // sums only.
    void forecastLettersSentByMail()
    {
        RentCycleData data;
        fillRentHistory(data);
        ReportOutput::redirectToPdf(data.file("pdf"));
        QVERIFY(CheckManagementDatabase(ctx().clock.now(), false).ok());
        pvtest::MailTestServer server("accept");
        QVERIFY2(server.started(), qPrintable(server.why()));
        pvtest::keepLocalMailServer(server.port());
        Timings::current().mailTransfer = 3000;

        // Automatic printing is off here, and the e-mail box is ticked by hand below. The empty
        // list of runs then shows that nothing went to the printer as well.
        ctx().settings.appelAuto = false;
        MonthlyGenerationDialog form(ctx(), GenerationKind::Forecasts);
        form.show();
        form.findChild<QCheckBox*>("courriel")->setChecked(true);
        for (const char* address :
             {"durand@example.org", "martin@example.org", "petit@example.org"})
            MessageService::setNextInput(QString::fromUtf8(address));
        pvtest::clickButton(&form, "Command1");
        QVERIFY(ReportOutput::runs().isEmpty());
        QCOMPARE(server.mails().size(), 3);
        QStringList prompts;
        // The prompts are recorded along with the ordinary messages; isInput picks them out.
        for (const MessageService::Shown& shown : MessageService::shown())
            if (shown.isInput)
                prompts << shown.text;
        QCOMPARE(prompts, QStringList({"Adresse e-mail de DURAND Paul (Avis d'échéance A101 mai "
                                       "1997) :",
                                       "Adresse e-mail de MARTIN Anne (Avis d'échéance A102 mai "
                                       "1997) :",
                                       "Adresse e-mail de PETIT Claire (Avis d'échéance A103 mai "
                                       "1997) :"}));
        // Must live until the attachment has been read: a QTemporaryDir deletes its folder when it
        // is destroyed.
        const QTemporaryDir out;
        const pvtest::ReadMail mail = pvtest::readMail(server.mails()[1], out.path());
        QCOMPARE(mail.envelopeTo, "martin@example.org");
        QCOMPARE(mail.subject, "Avis d'échéance - mai 1997");
        QCOMPARE(mail.attachments.size(), 1);
        const QString text = pvtest::pdfText(mail.attachments[0].file).simplified();
        QVERIFY2(text.contains("MARTIN Anne"), qPrintable(text));
        // MARTIN's own total, 2500 + 150. Together with the absence of DURAND, it shows that the
        // attachment was made for one tenant and not cut from a common print.
        QVERIFY2(text.contains(QString::fromUtf8("2 650,00 €")), qPrintable(text));
        QVERIFY2(!text.contains("DURAND"), qPrintable(text));
        QVERIFY(pvtest::shownTexts().contains(QString::fromUtf8("3 courriels envoyés.")));
    }

    // Receipts treat zero sums differently from forecasts: BLANC gets a receipt of zeros and
    // counts as treated, though no journal line is written for him. The three treated are
    // therefore DURAND, MARTIN and BLANC, while PETIT is the one who already had this month.
    void receiptsWrittenAndQuittancesPrinted()
    {
        RentCycleData data;
        fillRentHistory(data);
        // PETIT's receipt of May was keyed by hand: neither written again nor printed.
        data.rawInsert("recettes", {{"code", "A103"},
                                    {"annee", 1997},
                                    {"mois", 5},
                                    {"occupant", Pad("PETIT Claire", 30)},
                                    {"loyer", 1800.0}});
        ReportOutput::redirectToPdf(data.file("pdf"));
        ctx().settings.quitAuto = true;
        ctx().settings.quitCopies = 2;
        MonthlyGenerationDialog form(ctx(), GenerationKind::Receipts);
        form.show();
        pvtest::clickButton(&form, "Command1");
        // A successful run closes the form, even when one quittance could not be printed.
        QVERIFY(!form.isVisible());
        // B201's lot has no owner: its receipt is stored, its quittance is not printed.
        QCOMPARE(pvtest::shownTexts(),
                 QStringList({QString::fromUtf8("Une quittance n'est pas éditée :\n- lot B201, mai "
                                                "1997 : aucun propriétaire n'est enregistré pour "
                                                "ce lot"),
                              kDone +
                                  QString::fromUtf8("\n3 locataires traités, 1 locataire "
                                                    "avait déjà ce mois.") +
                                  kWithoutRow}));
        const auto receipts = data.rows("recettes");
        // PETIT's receipt keyed by hand plus the three written by the run.
        QCOMPARE(receipts.size(), 4);
        QStringList written;
        // mid(1) skips the first row, the receipt inserted by hand before the run.
        for (const QVariantMap& r : receipts.mid(1))
            written << r["code"].toString() + " " + DoubleToText(r["loyer"].toDouble()) + " " +
                           DoubleToText(r["droit_bail"].toDouble());
        QCOMPARE(written, QStringList({"A101 3000 75", "A102 2500 0", "B201 0 0"}));
        // Payments go to the second amount column. PETIT has no line, since his receipt was not
        // written by this run, and neither has BLANC, whose sums are all zero.
        QCOMPARE(
            data.journal(),
            QStringList({"PL 0 3000 A101 1997 5 |Paiement loyer 05/1997 DURAND Paul|",
                         "PB 0 75 A101 1997 5 |Paiement droit de bail 05/1997 DURAND Paul|",
                         "PC 0 200 A101 1997 5 |Paiement prov. charges 05/1997 DURAND Paul|",
                         "PL 0 2500 A102 1997 5 |Paiement loyer 05/1997 MARTIN Anne|",
                         "PC 0 150 A102 1997 5 |Paiement prov. charges 05/1997 MARTIN Anne|"}));
        QCOMPARE(marks(data, GenerationKind::Receipts), 1);
        QCOMPARE(ReportOutput::runs().size(), 1);
        const ReportOutput::Run& run = ReportOutput::runs().first();
        QCOMPARE(run.report, QStringLiteral("QUITTANC.RPT"));
        QCOMPARE(run.copies, 2);
        // DURAND's and MARTIN's quittances. BLANC's is held back for want of an owner, and PETIT's
        // receipt is not part of this run.
        QCOMPARE(run.pages, 2);
        const QString text = pvtest::pdfText(run.filePath);
        QVERIFY(text.contains("DURAND Paul"));
        QVERIFY(!text.contains("PETIT Claire"));
    }

    void relaunchWritesOnlyTheMissingTenants_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("yes");
        QTest::newRow("forecasts, Yes") << int(GenerationKind::Forecasts) << true;
        QTest::newRow("forecasts, No") << int(GenerationKind::Forecasts) << false;
        QTest::newRow("receipts, Yes") << int(GenerationKind::Receipts) << true;
        QTest::newRow("receipts, No") << int(GenerationKind::Receipts) << false;
    }
    // A first run treats DURAND alone, then PETIT gets a rent row and the same month is generated
    // again. Answering Yes must add PETIT without writing DURAND twice; answering No must change
    // nothing.
    void relaunchWritesOnlyTheMissingTenants()
    {
        QFETCH(int, kind);
        QFETCH(bool, yes);
        RentCycleData data;
        data.addRentRows({"A101|DURAND Paul|01|1997|3000|0|0|0"});
        {
            // The inner block destroys the first form before the second is built, so the relaunch
            // starts from what was stored and not from anything the first form remembers.
            MonthlyGenerationDialog first(ctx(), GenerationKind(kind));
            first.show();
            pvtest::clickButton(&first, "Command1");
        }
        const int linesBefore = data.count("journal");
        data.addRentRows({"A103|PETIT Claire|01|1995|1800|0|0|0"});
        // The first run left its own closing message; without this, it would come before the
        // question in the comparisons below.
        MessageService::clearShown();
        MessageService::setNextAnswer(yes ? QMessageBox::Yes : QMessageBox::No);
        MonthlyGenerationDialog form(ctx(), GenerationKind(kind));
        form.show();
        pvtest::clickButton(&form, "Command1");
        const bool forecasts = GenerationKind(kind) == GenerationKind::Forecasts;
        QStringList expected = {
            forecasts ? QString::fromUtf8("La génération de la prévision de recettes a déjà été "
                                          "effectuée, voulez-vous la relancer ?")
                      : QString::fromUtf8("La génération automatique des recettes a déjà été "
                                          "effectuée, voulez-vous la relancer ?")};
        const MessageService::Shown question = MessageService::shown().first();
        QCOMPARE(question.icon, MessageService::Icon::Question);
        // No is the default button, so pressing Enter by habit does not relaunch the month.
        QCOMPARE(question.defaultButton, QMessageBox::No);
        // Only A101 and A103 have rent rows here, so the other occupants of May are listed as left
        // out. After No, the question is the only message.
        if (yes)
            expected << kDone + QString::fromUtf8("\n1 locataire traité, 1 locataire avait "
                                                  "déjà ce mois.\nSans ligne dans l'historique "
                                                  "des recettes, rien n'a été généré pour : A102 "
                                                  "MARTIN Anne, B201 BLANC Luc, C301 "
                                                  "MONTMORENCY-LAVAL Jean-Baptis.");
        QCOMPARE(pvtest::shownTexts(), expected);
        QCOMPARE(form.isVisible(), !yes);
        // PETIT's row holds a rent and nothing else, hence exactly one more journal line after
        // Yes.
        QCOMPARE(data.count("journal"), linesBefore + (yes ? 1 : 0));
        // Forecasts never touch the receipts table. For receipts, DURAND's is there from the first
        // run, and Yes adds PETIT's.
        QCOMPARE(data.count("recettes"), forecasts ? 0 : (yes ? 2 : 1));
        // The relaunch adds no second mark for the month.
        QCOMPARE(marks(data, GenerationKind(kind)), 1);
    }

    // A row the engine refuses, or a reference file that is there but cannot
    // be read (its lots or tenants would vanish from the run, and the month's
    // mark would hide them for good).
    void failureLeavesNothingAndSaysWhy_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("table");      // inserts into it for A103 fail
        QTest::addColumn<QString>("unreadable"); // reference file made unreadable
        QTest::addColumn<QStringList>("named");  // what the message names
        const QStringList petit = {"PETIT Claire", "A103"};
        // Marked read-only: said in French, not in the engine's English.
        QTest::newRow("forecasts, RECETTES.MDB read-only")
            << int(GenerationKind::Forecasts) << ""
            << "RECETTES.MDB"
            << QStringList{"RECETTES.MDB", QString::fromUtf8("la base de données est en lecture "
                                                             "seule")};
        QTest::newRow("forecasts") << int(GenerationKind::Forecasts) << "journal"
                                   << "" << petit;
        QTest::newRow("receipts") << int(GenerationKind::Receipts) << "recettes"
                                  << "" << petit;
        QTest::newRow("forecasts, tenancies unreadable")
            << int(GenerationKind::Forecasts) << ""
            << "LOCATAIR.DTA" << QStringList{"LOCATAIR.DTA"};
        QTest::newRow("receipts, tenancies unreadable")
            << int(GenerationKind::Receipts) << ""
            << "LOCATAIR.DTA" << QStringList{"LOCATAIR.DTA"};
        QTest::newRow("forecasts, lots unreadable")
            << int(GenerationKind::Forecasts) << ""
            << "RESIDENC.DTA" << QStringList{"RESIDENC.DTA"};
        QTest::newRow("receipts, special rates unreadable")
            << int(GenerationKind::Receipts) << ""
            << "TAUX.DTA" << QStringList{"TAUX.DTA"};
    }
    void failureLeavesNothingAndSaysWhy()
    {
        QFETCH(int, kind);
        QFETCH(QString, table);
        QFETCH(QString, unreadable);
        QFETCH(QStringList, named);
        RentCycleData data;
        fillRentHistory(data);
        ReportOutput::redirectToPdf(data.file("pdf"));
        // Printing is on for both kinds, so that the absence of any run at the end is due to the
        // failure and not to the options.
        ctx().settings.appelAuto = ctx().settings.quitAuto = true;
        // The refusal strikes at A103, after A101 and A102 have had their turn. Empty tables at
        // the end therefore mean that the work done for the first two was undone as well.
        if (!table.isEmpty())
            QVERIFY(pvtest::refuseInserts(data.file("RECETTES.MDB"), table.toLatin1(),
                                          "NEW.code = 'A103'")); // the third tenant
        if (unreadable == "RECETTES.MDB") {
            // Done after the rent history is in place, since the rows could not be added to a
            // read-only file.
            QVERIFY(QFile::setPermissions(data.file(unreadable), QFile::ReadOwner));
        } else if (!unreadable.isEmpty()) {
            // There, but it cannot be opened.
            QVERIFY(QFile::remove(data.file(unreadable)));
            // A folder under the file's name still exists for a check of existence, but cannot be
            // opened as a file. Merely removing the file would test a missing one, which is
            // another case.
            QVERIFY(QDir().mkdir(data.file(unreadable)));
        }
        MonthlyGenerationDialog form(ctx(), GenerationKind(kind));
        form.show();
        pvtest::clickButton(&form, "Command1");
        // A single message: the failure replaces the closing message instead of preceding it.
        QCOMPARE(MessageService::shown().size(), 1);
        const MessageService::Shown& shown = MessageService::shown().first();
        QCOMPARE(shown.icon, MessageService::Icon::Critical);
        for (const QString& text : named)
            QVERIFY2(shown.text.contains(text), qPrintable(shown.text));
        QVERIFY2(shown.text.contains(QString::fromUtf8("Rien n'a été enregistré")),
                 qPrintable(shown.text));
        QVERIFY(!shown.text.contains(kDone));
        QVERIFY(form.isVisible());
        // Gives write access back to the owner once the run is over, before the tables are read
        // and the test data is disposed of.
        QFile::setPermissions(data.file("RECETTES.MDB"), QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(data.count("journal") + data.count("recettes"), 0);
        QCOMPARE(marks(data, GenerationKind(kind)), 0);
        QCOMPARE(ReportOutput::runs().size(), 0);
    }

    // The opposite of the test above: here the failure comes after the forecasts are stored, so
    // they are kept. The user first learns that the letters failed, then gets the usual closing
    // message.
    void failedLettersAreSaid()
    {
        RentCycleData data;
        fillRentHistory(data);
        // Replaces the letter's template with one that asks for a field the report does not know,
        // which makes the letters fail while the database stays in order.
        pvtest::writeBytes(data.file("APPEL.RPT"), "{{#lettres}}{{inconnu}}{{/lettres}}");
        ctx().settings.appelAuto = true;
        MonthlyGenerationDialog form(ctx(), GenerationKind::Forecasts);
        form.show();
        pvtest::clickButton(&form, "Command1");
        const QStringList texts = pvtest::shownTexts();
        QCOMPARE(texts.size(), 2);
        QVERIFY2(texts[0].startsWith(QString::fromUtf8(
                     "Les prévisions de recettes sont enregistrées, mais les lettres")),
                 qPrintable(texts[0]));
        QCOMPARE(texts[1], kDone + QString::fromUtf8("\n3 locataires traités.") + kWithoutRow);
        // The same seven lines as in a run whose letters are printed: 3 for DURAND, 2 for MARTIN
        // and 2 for PETIT.
        QCOMPARE(data.count("journal"), 7);
    }
};

// The .moc file has to be included below because the Q_OBJECT class is defined in a .cpp file: it
// brings in the generated meta-object code through which Qt Test finds the slots.
PV_TEST_MAIN(TestMonthlyGenerationDialog)
#include "tst_monthlygenerationdialog.moc"
