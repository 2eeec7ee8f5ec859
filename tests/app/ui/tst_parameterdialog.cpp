/*
 * Drives the parameter screen as a user would and checks both ends of it: what the controls show
 * from ctx().settings once the dialog is built, and what confirming with SSCommand2 leaves in
 * those settings and in PV.INI. A test that can write makes a TempDataDir first, then puts its
 * starting values in the settings, builds the dialog, changes controls found by object name and
 * clicks a button. Answers to questions are handed to MessageService before the click that asks
 * them, and the messages shown are read back from it afterwards. Refusal, cancelling and the close
 * box are checked for leaving both the settings and the file alone.
 */
#include "WindowTestSupport.h"

#include "app/ui/ParameterDialog.h"
#include "base/Settings.h"
#include "base/ui/MessageService.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

using namespace pv;

namespace {

// Ties one check box to the PV.INI entry it writes. Section and key may hold accented letters, as
// "Dépenses" and "DéductNeg" do, so they are to be read as UTF-8; the control names are plain
// ASCII and go through QLatin1String.
struct Key
{
    const char* control;
    const char* section;
    const char* key;
};

// Each check box of the screen and the key of PV.INI it edits.
const Key kFlagKeys[] = {
    {"SSCheck1", "Pravelle", "DroitBailAuto"},   {"SSCheck2", "Dépenses", "TVAAuto"},
    {"SSCheck3", "Pravelle", "HonoAuto"},        {"SSCheck4", "Honoraires", "Loyer"},
    {"SSCheck5", "Honoraires", "Droit_de_Bail"}, {"SSCheck6", "Honoraires", "Prov_Charges"},
    {"SSCheck7", "Honoraires", "Divers"},        {"SSCheck8", "Honoraires", "Divers_Neg"},
    {"SSCheck9", "Pravelle", "HonoTVANeg"},      {"SSCheck10", "Pravelle", "TVAAuto"},
    {"SSCheck11", "Divers", "DéductNeg"},        {"SSCheck12", "Pravelle", "QuitAuto"},
    {"SSCheck13", "Sauvegarde", "SauvAuto"},     {"SSCheck14", "Pravelle", "AppelAuto"},
    {"SSCheck15", "Pravelle", "AppelAutoGen"},   {"SSCheck16", "Pravelle", "AppelAnnulNeg"},
    {"SSCheck17", "Pravelle", "QuitAutoGen"},
};

// Reads one entry back from PV.INI for comparison. The "?" stands for an entry that is absent: it
// equals neither "Yes" nor "No" nor any number expected here, so a key the dialog failed to write
// shows up as a mismatch.
QString file(const char* section, const char* key)
{
    return ReadSetting(QString::fromUtf8(section), QString::fromUtf8(key), QStringLiteral("?"));
}

// Puts the text in the box in one go, without key presses. QLineEdit::setText does not consult a
// validator, so values such as "deux" or "19,6 %" reach the dialog's own check at confirmation.
void setText(QWidget* w, const QString& name, const QString& text)
{
    pvtest::child<QLineEdit>(w, name)->setText(text);
}

} // namespace

// Qt Test runs the private slots as tests, and one with a "_data" twin runs once for each row of
// it. The tests share ctx() but build their own dialog, and those that expect honoAuto or
// droitBailAuto to be off count on starting from settings where they are off.
class TestParameterDialog : public pvtest::WindowTestCase
{
    Q_OBJECT

private slots:
    void captionsAndTabs()
    {
        ParameterDialog dlg(ctx());
        QCOMPARE(dlg.objectName(), QString("Param"));
        QCOMPARE(dlg.windowTitle(), QString("Paramétrage de la Pravelle"));
        auto* tabs = pvtest::child<QTabWidget>(&dlg, "SSTab1");
        QStringList titles;
        for (int i = 0; i < tabs->count(); ++i)
            titles << tabs->tabText(i);
        // The order counts as much as the wording. refusedNumber expects the dialog to turn to a
        // tab by index, so a tab inserted or moved here also changes the 0, 2 and 3 written in its
        // rows.
        QCOMPARE(titles,
                 QStringList({"Droit de bail et taxe additionnelle", "Dépenses", "Honoraires",
                              "Divers", "Sauvegardes", "Prévisions de recettes",
                              "Automatisation des recettes", "Préférences d'impression"}));
        QCOMPARE(pvtest::child<QLabel>(&dlg, "Label9")->text(),
                 QString("Le paramétrage de l'impression automatique des quittances se trouve "
                         "sur l'onglet \"divers\"."));
        // The access key mark is taken out before comparing, so the underlined letter can move
        // without breaking this test. The two spaces after "Calcul" belong to the expected text.
        QCOMPARE(pvtest::child<QCheckBox>(&dlg, "SSCheck1")->text().remove('&'),
                 QString("Calcul  du droit de bail et de la taxe additionnelle"));
        // The sentence on negative cancellations goes on in the label below it.
        QCOMPARE(pvtest::child<QCheckBox>(&dlg, "SSCheck16")->text().remove('&') + " " +
                     pvtest::child<QLabel>(&dlg, "Label8")->text(),
                 QString("Annulations d'écritures en négatif  (si non coché, les annulations "
                         "apparaissent dans la colonne MTS PREVISIONNELS)"));
        const QStringList clashes = pvtest::accessKeyClashes(&dlg);
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join("; ")));
    }

    // "En-tête des documents..." opens the letterhead over the parameters,
    // which stay open, their settings untouched.
    void letterheadButton()
    {
        pvtest::TempDataDir dir;
        ParameterDialog dlg(ctx());
        QVERIFY(pvtest::activate(&dlg));
        // The handler is set up before the click because the letterhead is modal: the click on
        // cmdEntete returns only when that window has closed, and it is the handler that closes it
        // with cmdAnnuler. The value returned tells afterwards whether the window appeared at all.
        const auto ran =
            pvtest::whenModal("entete", [](QWidget* w) { pvtest::clickButton(w, "cmdAnnuler"); });
        pvtest::clickButton(&dlg, "cmdEntete");
        QVERIFY(*ran);
        QVERIFY(dlg.isVisible());
        QVERIFY(!QFile::exists(dir.file("PV.INI")));
    }

    // The screen opens on the settings held: boxes checked for the flags on, numbers
    // with a decimal comma, the current method in the panel.
    void opensOnTheSettings()
    {
        // The settings are filled before the dialog is built, and the dialog is never shown here,
        // so everything checked below must have been loaded by its constructor.
        ctx().settings.honoAuto = true;
        ctx().settings.quitAuto = false;
        // 19.6f is really about 19.6000004. The box must show "19,6", which checks the rounding to
        // a short text as well as the decimal comma.
        ctx().settings.honoTaux = 19.6f;
        ctx().settings.droitBailPlancher = 1000;
        ctx().settings.quitAutoGenJour = 5;
        ctx().settings.commande = "RSYNC -A . /MEDIA/CLE";
        ctx().settings.supportSortie = "I";
        ParameterDialog dlg(ctx());
        QVERIFY(pvtest::child<QCheckBox>(&dlg, "SSCheck3")->isChecked());
        QVERIFY(!pvtest::child<QCheckBox>(&dlg, "SSCheck12")->isChecked());
        QVERIFY(
            pvtest::child<QCheckBox>(&dlg, "SSCheck9")->isChecked()); // HonoTVANeg is on by default
        QCOMPARE(pvtest::child<QLineEdit>(&dlg, "Text4")->text(), QString("19,6"));
        QCOMPARE(pvtest::child<QLineEdit>(&dlg, "Text10")->text(), QString("1000"));
        QCOMPARE(pvtest::child<QLineEdit>(&dlg, "Text8")->text(), QString("5"));
        QCOMPARE(pvtest::child<QLabel>(&dlg, "SSPanel1")->text(),
                 QString("Méthode actuelle : RSYNC -A . /MEDIA/CLE"));
        // The two output options are a pair: "I" selects SSOption5, the printer, and "E" selects
        // SSOption4, the screen. Both are checked, so a dialog that left them both off or both on
        // would fail.
        QVERIFY(pvtest::child<QRadioButton>(&dlg, "SSOption5")->isChecked());
        QVERIFY(!pvtest::child<QRadioButton>(&dlg, "SSOption4")->isChecked());
    }

    // Each box turns its own key to "Yes" and no other.
    void eachCheckBox_data()
    {
        // The row carries only an index into kFlagKeys, since the test needs the whole table and
        // not just one entry. Rows are named after the control, so a failure says which box is
        // wrong.
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(kFlagKeys)); ++i)
            QTest::newRow(kFlagKeys[i].control) << i;
    }
    // Finds boxes wired to the wrong key. For index 2 only SSCheck3 is checked, so HonoAuto must
    // read "Yes" and the other sixteen keys "No"; if two boxes had their keys swapped, two
    // comparisons would disagree.
    void eachCheckBox()
    {
        QFETCH(int, index);
        pvtest::TempDataDir dir;
        ParameterDialog dlg(ctx());
        // All the boxes are cleared first because some start checked: HonoTVANeg, for one, is on
        // by default and would otherwise read "Yes" in rows that are not its own.
        for (const Key& k : kFlagKeys)
            pvtest::child<QCheckBox>(&dlg, QLatin1String(k.control))->setChecked(false);
        pvtest::child<QCheckBox>(&dlg, QLatin1String(kFlagKeys[index].control))->setChecked(true);
        pvtest::clickButton(&dlg, "SSCommand2");
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        for (int i = 0; i < int(std::size(kFlagKeys)); ++i)
            QCOMPARE(file(kFlagKeys[i].section, kFlagKeys[i].key),
                     i == index ? QStringLiteral("Yes") : QStringLiteral("No"));
    }

    // What is typed reaches its key, within the limits of copies and days.
    void eachNumber_data()
    {
        // The columns go from the box and what is typed in it to the section, key and text
        // expected in PV.INI. Rates may be typed with a comma or a point, but the file always gets
        // the point: "2,5" is written "2.5".
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("written");
        QTest::newRow("lease duty rate, comma") << "Text1"
                                                << "2,5"
                                                << "DroitBail"
                                                << "Taux"
                                                << "2.5";
        QTest::newRow("additional tax rate") << "Text2"
                                             << "2.5"
                                             << "TaxeAddit"
                                             << "Taux"
                                             << "2.5";
        QTest::newRow("floor") << "Text10"
                               << "1500"
                               << "DroitBail"
                               << "Plancher"
                               << "1500";
        QTest::newRow("expense VAT") << "Text3"
                                     << "5,5"
                                     << "Dépenses"
                                     << "Taux"
                                     << "5.5";
        QTest::newRow("fee rate, comma") << "Text4"
                                         << "19,6"
                                         << "Honoraires"
                                         << "Taux"
                                         << "19.6";
        QTest::newRow("fee rate, point") << "Text4"
                                         << "19.6"
                                         << "Honoraires"
                                         << "Taux"
                                         << "19.6";
        QTest::newRow("fee VAT") << "Text5"
                                 << "20"
                                 << "TVA"
                                 << "Taux"
                                 << "20";
        // A rate left empty counts as 0 and is not refused. The copies below behave differently:
        // an empty box or a 0 is stored as 1.
        QTest::newRow("rate left empty") << "Text5"
                                         << ""
                                         << "TVA"
                                         << "Taux"
                                         << "0";
        QTest::newRow("receipt copies") << "Text6"
                                        << "3"
                                        << "Pravelle"
                                        << "QuitCopies"
                                        << "3";
        QTest::newRow("receipt copies 0") << "Text6"
                                          << "0"
                                          << "Pravelle"
                                          << "QuitCopies"
                                          << "1";
        QTest::newRow("receipt copies empty") << "Text6"
                                              << ""
                                              << "Pravelle"
                                              << "QuitCopies"
                                              << "1";
        QTest::newRow("letter copies 0") << "Text7"
                                         << "0"
                                         << "Pravelle"
                                         << "AppelCopies"
                                         << "1";
        QTest::newRow("letter copies") << "Text7"
                                       << "2"
                                       << "Pravelle"
                                       << "AppelCopies"
                                       << "2";
        QTest::newRow("forecast day 28") << "Text9"
                                         << "28"
                                         << "Pravelle"
                                         << "AppelAutoGenJour"
                                         << "28";
        // A day that is too high goes back to 1, not to the nearest day allowed: 28 is kept and 31
        // becomes 1. The same holds for the receipts in Text8. No row settles what 29 and 30 give.
        QTest::newRow("forecast day 31") << "Text9"
                                         << "31"
                                         << "Pravelle"
                                         << "AppelAutoGenJour"
                                         << "1";
        QTest::newRow("receipt day 0") << "Text8"
                                       << "0"
                                       << "Pravelle"
                                       << "QuitAutoGenJour"
                                       << "1";
        QTest::newRow("receipt day 31") << "Text8"
                                        << "31"
                                        << "Pravelle"
                                        << "QuitAutoGenJour"
                                        << "1";
        QTest::newRow("receipt day 12") << "Text8"
                                        << "12"
                                        << "Pravelle"
                                        << "QuitAutoGenJour"
                                        << "12";
    }
    void eachNumber()
    {
        QFETCH(QString, control);
        QFETCH(QString, typed);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, written);
        pvtest::TempDataDir dir;
        ParameterDialog dlg(ctx());
        setText(&dlg, control, typed);
        pvtest::clickButton(&dlg, "SSCommand2");
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(ReadSetting(section, key, "?"), written);
        // Values brought back within their limits are corrected without a word. A 0 typed for the
        // copies becomes 1 and the dialog still closes as accepted, unlike the texts of
        // refusedNumber, which bring up a message.
        QVERIFY(MessageService::shown().isEmpty());
    }

    // A number box holding something else is refused before anything is stored.
    void refusedNumber_data()
    {
        // "named" is the wording by which the message must designate the faulty box, and "tab" the
        // index of the tab that holds it, in the order checked by captionsAndTabs.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("named");
        QTest::addColumn<int>("tab");
        QTest::newRow("fee rate with a percent") << "Text4"
                                                 << "19,6 %"
                                                 << "Taux général d'honoraires" << 2;
        QTest::newRow("letters for copies") << "Text6"
                                            << "deux"
                                            << "Nombre de copies des quittances" << 3;
        // Digits alone are not enough: this value is well above 2,147,483,647, the largest 32-bit
        // integer, and must be refused like a text, not cut down or wrapped round to some other
        // floor.
        QTest::newRow("floor too large") << "Text10"
                                         << "9999999999999"
                                         << "Plancher mensuel de recouvrement" << 0;
    }
    void refusedNumber()
    {
        QFETCH(QString, control);
        QFETCH(QString, typed);
        QFETCH(QString, named);
        QFETCH(int, tab);
        pvtest::TempDataDir dir;
        ParameterDialog dlg(ctx());
        // The dialog has to be on screen for the visibility and focus checks. It is then put on
        // tab 5, which is not the expected tab of any row, so finding the right index later proves
        // that the dialog turned to it. SSCheck1 is also changed, a valid edit that must not be
        // stored while a number is refused.
        dlg.show();
        ::pvtest::child<QTabWidget>(&dlg, "SSTab1")->setCurrentIndex(5);
        ::pvtest::child<QCheckBox>(&dlg, "SSCheck1")->setChecked(true);
        setText(&dlg, control, typed);
        pvtest::clickButton(&dlg, "SSCommand2");
        QVERIFY(dlg.isVisible());
        QCOMPARE(MessageService::shown().size(), 1);
        QCOMPARE(MessageService::shown()[0].icon, MessageService::Icon::Critical);
        // The message must both name the box and repeat what was typed, so that the user can find
        // the entry among eight tabs. The message itself is printed when the check fails.
        QVERIFY2(MessageService::shown()[0].text.contains(named) &&
                     MessageService::shown()[0].text.contains(typed),
                 qPrintable(MessageService::shown()[0].text));
        QCOMPARE(::pvtest::child<QTabWidget>(&dlg, "SSTab1")->currentIndex(), tab);
        // Focus may arrive only once pending events have been handled, after the tab has changed,
        // hence the QTRY form, which keeps polling for a while instead of looking once.
        QTRY_COMPARE(QApplication::focusWidget(), ::pvtest::child<QLineEdit>(&dlg, control));
        // SSCheck1 was checked before the refused click. The flag still being off shows that the
        // numbers are examined before any value goes to the settings, and not one control after
        // another.
        QVERIFY(!ctx().settings.droitBailAuto);
        QVERIFY(!QFile::exists(SettingsPath()));
    }

    // The backup method: kept as loaded, the default one, a new command line.
    void backupMethod_data()
    {
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<QStringList>("clicks");  // options clicked in turn
        QTest::addColumn<QStringList>("answers"); // "<cancel>" cancels the input box
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("checked"); // option checked at the end
        QTest::newRow("left as loaded")
            << "STANDARD" << QStringList() << QStringList() << "STANDARD"
            << "SSOption1";
        // An empty command is not written back as empty: it becomes "AUCUNE METHODE", with
        // SSOption1, the current method, still selected.
        QTest::newRow("loaded empty") << "" << QStringList() << QStringList() << "AUCUNE METHODE"
                                      << "SSOption1";
        QTest::newRow("default method")
            << "AUCUNE METHODE" << QStringList{"SSOption3"} << QStringList() << "Standard"
            << "SSOption3";
        QTest::newRow("new command line")
            << "STANDARD" << QStringList{"SSOption2"} << QStringList{"rsync -a . /media/cle"}
            << "rsync -a . /media/cle"
            << "SSOption2";
        // An empty answer, a blank one and a cancelled box all end alike: the selection moves to
        // SSOption3 and "Standard" is stored. They do not return to the method that was loaded,
        // here "AUCUNE METHODE".
        QTest::newRow("new, empty answer")
            << "AUCUNE METHODE" << QStringList{"SSOption2"} << QStringList{""} << "Standard"
            << "SSOption3";
        QTest::newRow("new, blank answer")
            << "AUCUNE METHODE" << QStringList{"SSOption2"} << QStringList{"   "} << "Standard"
            << "SSOption3";
        QTest::newRow("new, cancelled")
            << "AUCUNE METHODE" << QStringList{"SSOption2"} << QStringList{"<cancel>"} << "Standard"
            << "SSOption3";
        // Going back to SSOption1 drops the command just typed: "cp *.mdb /tmp" appears nowhere
        // and the loaded command is stored as it was.
        QTest::newRow("new, then back to the current one")
            << "RSYNC -A . /MEDIA/CLE" << QStringList{"SSOption2", "SSOption1"}
            << QStringList{"cp *.mdb /tmp"} << "RSYNC -A . /MEDIA/CLE"
            << "SSOption1";
    }
    void backupMethod()
    {
        QFETCH(QString, loaded);
        QFETCH(QStringList, clicks);
        QFETCH(QStringList, answers);
        QFETCH(QString, stored);
        QFETCH(QString, checked);
        pvtest::TempDataDir dir;
        ctx().settings.commande = loaded;
        // Answers are handed over before any option is clicked, because the click on SSOption2
        // opens the input box and needs its answer there and then. No row gives more than one.
        for (const QString& a : answers) {
            if (a == "<cancel>")
                MessageService::setNextInputCancelled();
            else
                MessageService::setNextInput(a);
        }
        ParameterDialog dlg(ctx());
        // click() acts as a user's click does and emits clicked(), which setChecked() would not.
        // It matters for SSOption2, whose choice must bring up the input box.
        for (const QString& option : clicks)
            pvtest::child<QRadioButton>(&dlg, option)->click();
        // Checked before confirming: an answer that is empty, blank or cancelled must already have
        // moved the selection to SSOption3 on screen, so that the user sees what is about to be
        // stored.
        QVERIFY(pvtest::child<QRadioButton>(&dlg, checked)->isChecked());
        pvtest::clickButton(&dlg, "SSCommand2");
        QCOMPARE(ctx().settings.commande, stored);
        QCOMPARE(file("Sauvegarde", "Commande"), stored);
        // Only rows with an answer open the input box; in the others shown() may be empty and
        // first() could not be called. The box must start blank and not propose the loaded
        // command.
        if (!answers.isEmpty()) {
            const MessageService::Shown& asked = MessageService::shown().first();
            QVERIFY(asked.isInput);
            QCOMPARE(asked.text, QString("Introduisez la commande d'exécution :"));
            QCOMPARE(asked.title, QString("Nouvelle méthode de sauvegarde"));
            QCOMPARE(asked.defaultText, QString());
        }
    }

    // "E" stands for the screen and "I" for the printer. In the last row no option is clicked, so
    // the "I" stored in place of "X" comes from what the dialog selected on opening.
    void outputPreference_data()
    {
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("stored");
        QTest::newRow("screen to printer") << "E"
                                           << "SSOption5"
                                           << "I";
        QTest::newRow("printer to screen") << "I"
                                           << "SSOption4"
                                           << "E";
        QTest::newRow("unknown value opens on the printer") << "X"
                                                            << ""
                                                            << "I";
    }
    void outputPreference()
    {
        QFETCH(QString, loaded);
        QFETCH(QString, option);
        QFETCH(QString, stored);
        pvtest::TempDataDir dir;
        ctx().settings.supportSortie = loaded;
        ParameterDialog dlg(ctx());
        if (!option.isEmpty())
            pvtest::child<QRadioButton>(&dlg, option)->click();
        pvtest::clickButton(&dlg, "SSCommand2");
        QCOMPARE(file("Pravelle", "SupportSortie"), stored);
    }

    // "Annuler" asks first (Cancel by default); nothing is stored either way.
    void cancelAsks_data()
    {
        // The answer travels as an int, a type Qt Test can hold in a column without further
        // declaration, and is turned back into a button just before use.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::newRow("OK closes") << int(QMessageBox::Ok) << true;
        QTest::newRow("Cancel stays") << int(QMessageBox::Cancel) << false;
    }
    void cancelAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        pvtest::TempDataDir dir;
        ParameterDialog dlg(ctx());
        dlg.show();
        // A box and a rate are changed first, so that there is something to lose: with an
        // untouched dialog the checks on the settings would prove nothing.
        pvtest::child<QCheckBox>(&dlg, "SSCheck3")->setChecked(true);
        setText(&dlg, "Text4", "12");
        MessageService::setNextAnswer(QMessageBox::StandardButton(answer));
        pvtest::clickButton(&dlg, "SSCommand1");
        QCOMPARE(MessageService::shown().size(), 1);
        const MessageService::Shown& asked = MessageService::shown()[0];
        QCOMPARE(asked.text, QString("Veuillez confirmer l'annulation du paramétrage"));
        QCOMPARE(asked.icon, MessageService::Icon::Critical);
        QCOMPARE(asked.buttons, QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(asked.defaultButton, QMessageBox::Cancel);
        QCOMPARE(dlg.isVisible(), !closed);
        QVERIFY(!ctx().settings.honoAuto);
        // "12" was typed in Text4, so a rate still at 0 shows that typing alone never reaches the
        // settings, whether the dialog has closed or stays open.
        QCOMPARE(ctx().settings.honoTaux, 0.0f);
        QVERIFY(!QFile::exists(SettingsPath()));
    }

    // The window's close box gives up the changes at once, without the question that SSCommand1
    // asks. An empty message list is therefore part of what is expected.
    void closeBoxStoresNothing()
    {
        pvtest::TempDataDir dir;
        ParameterDialog dlg(ctx());
        dlg.show();
        pvtest::child<QCheckBox>(&dlg, "SSCheck3")->setChecked(true);
        dlg.close();
        QVERIFY(MessageService::shown().isEmpty());
        QVERIFY(!ctx().settings.honoAuto);
        QVERIFY(!QFile::exists(SettingsPath()));
    }

    // PV.INI cannot be rewritten (a folder stands in its place): the values
    // hold for the session and the user is told.
    void unwritableSettingsFile()
    {
        pvtest::TempDataDir dir;
        // A folder bearing the file's name makes opening it for writing fail without any play on
        // permissions. It must be there before SSCommand2 is clicked.
        QVERIFY(QDir().mkdir(dir.file("PV.INI")));
        ParameterDialog dlg(ctx());
        pvtest::child<QCheckBox>(&dlg, "SSCheck3")->setChecked(true);
        pvtest::clickButton(&dlg, "SSCommand2");
        // Failing to write does not hold the user on the screen: the dialog is accepted, honoAuto
        // is on in memory, and a single warning, not a critical message, says that the file was
        // not saved.
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(ctx().settings.honoAuto);
        QCOMPARE(MessageService::shown().size(), 1);
        QCOMPARE(MessageService::shown()[0].icon, MessageService::Icon::Exclamation);
        QVERIFY(MessageService::shown()[0].text.contains("PV.INI n'a pas pu être enregistré"));
    }

    // Opened and confirmed at once, the screen writes back what it was given.
    void confirmedUnchanged()
    {
        pvtest::TempDataDir dir;
        Settings& s = ctx().settings;
        s.droitBailAuto = true;
        s.droitBailTaux = 2.5f;
        s.honoTaux = 7.18f;
        s.quitCopies = 2;
        s.appelAutoGenJour = 28;
        s.commande = "STANDARD";
        // s refers to the live settings that the dialog will write to, while this is a copy taken
        // before it is built. Without the copy, the comparisons below would set the settings
        // against themselves.
        const Settings before = s;
        ParameterDialog dlg(ctx());
        pvtest::clickButton(&dlg, "SSCommand2");
        QCOMPARE(s.droitBailAuto, before.droitBailAuto);
        QCOMPARE(s.droitBailTaux, before.droitBailTaux);
        QCOMPARE(s.honoTaux, before.honoTaux);
        QCOMPARE(s.quitCopies, before.quitCopies);
        QCOMPARE(s.appelAutoGenJour, before.appelAutoGenJour);
        // QCOMPARE allows a tiny difference between floats, so the text in the file is checked
        // too. 7.18f is about 7.1799998 and has to come out as "7.18" after passing through the
        // box.
        QCOMPARE(file("Honoraires", "Taux"), QString("7.18"));
    }
};

// The class with Q_OBJECT is declared in this .cpp, so the code moc generates for it has to be
// included at the end, once the class is known.
PV_TEST_MAIN(TestParameterDialog)
#include "tst_parameterdialog.moc"
