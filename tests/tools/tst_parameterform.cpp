/*
 * Checks the conversions between the parameter screen, held as a ParameterForm of check boxes and
 * typed texts, and the Settings struct of flags and floats. Two tables pair each screen field with
 * its setting through member pointers, so one loop can fill, convert and compare them all. Most
 * tests go from form to settings, from settings to form, or through both to prove that nothing is
 * lost. The choice of a new backup method is checked apart, through the function that interprets
 * the user's answer. No window is built here.
 */
#include "TestSupport.h"

#include "base/Routines.h"
#include "tools/ParameterForm.h"

using namespace pv;

namespace {

// One check box and its flag. The two member pointers let a loop reach the same field in any form
// or settings object, as in form.*box, so a new check box needs only a new row in the table to be
// covered by the loops.
struct FlagControl
{
    const char* control;
    bool ParameterForm::*box;
    bool Settings::*setting;
};

// The check boxes of the screen and the settings they edit.
const FlagControl kFlags[] = {
    {"SSCheck1", &ParameterForm::droitBailAuto, &Settings::droitBailAuto},
    {"SSCheck2", &ParameterForm::depensesTvaAuto, &Settings::depensesTvaAuto},
    {"SSCheck3", &ParameterForm::honoAuto, &Settings::honoAuto},
    {"SSCheck4", &ParameterForm::honoLoyer, &Settings::honoLoyer},
    {"SSCheck5", &ParameterForm::honoDroitBail, &Settings::honoDroitBail},
    {"SSCheck6", &ParameterForm::honoProvCharges, &Settings::honoProvCharges},
    {"SSCheck7", &ParameterForm::honoDivers, &Settings::honoDivers},
    {"SSCheck8", &ParameterForm::honoDiversNeg, &Settings::honoDiversNeg},
    {"SSCheck9", &ParameterForm::honoTvaNeg, &Settings::honoTvaNeg},
    {"SSCheck10", &ParameterForm::tvaAuto, &Settings::tvaAuto},
    {"SSCheck11", &ParameterForm::deductNeg, &Settings::deductNeg},
    {"SSCheck12", &ParameterForm::quitAuto, &Settings::quitAuto},
    {"SSCheck13", &ParameterForm::sauvAuto, &Settings::sauvAuto},
    {"SSCheck14", &ParameterForm::appelAuto, &Settings::appelAuto},
    {"SSCheck15", &ParameterForm::appelAutoGen, &Settings::appelAutoGen},
    {"SSCheck16", &ParameterForm::appelAnnulNeg, &Settings::appelAnnulNeg},
    {"SSCheck17", &ParameterForm::quitAutoGen, &Settings::quitAutoGen},
};

// The range the conversion enforces on a typed number. None takes the number as it is, even when
// negative. Copies replaces anything below 1 by 1. Day replaces anything outside 1 to 28 by 1, so
// 28 stays 28 but 31 becomes 1, not 28.
enum class Limit { None, Copies, Day };

// One text box and its float. The box holds text as typed, with a decimal comma or point, and the
// limit tells typedNumbers which expected value applies to this control.
struct NumberControl
{
    const char* control;
    QString ParameterForm::*box;
    float Settings::*setting;
    Limit limit;
};

// The position in this table decides the test value a control gets in eachNumber and roundTrip.
// The two Day rows come last and so get the largest values. Rows added before them push these up,
// and past 28 they would come back as 1 and fail the test.
const NumberControl kNumbers[] = {
    {"Text1", &ParameterForm::droitBailTaux, &Settings::droitBailTaux, Limit::None},
    {"Text2", &ParameterForm::taxeAdditTaux, &Settings::taxeAdditTaux, Limit::None},
    {"Text10", &ParameterForm::droitBailPlancher, &Settings::droitBailPlancher, Limit::None},
    {"Text3", &ParameterForm::depensesTaux, &Settings::depensesTaux, Limit::None},
    {"Text4", &ParameterForm::honoTaux, &Settings::honoTaux, Limit::None},
    {"Text5", &ParameterForm::tvaTaux, &Settings::tvaTaux, Limit::None},
    {"Text6", &ParameterForm::quitCopies, &Settings::quitCopies, Limit::Copies},
    {"Text7", &ParameterForm::appelCopies, &Settings::appelCopies, Limit::Copies},
    {"Text9", &ParameterForm::appelAutoGenJour, &Settings::appelAutoGenJour, Limit::Day},
    {"Text8", &ParameterForm::quitAutoGenJour, &Settings::quitAutoGenJour, Limit::Day},
};

// Every held setting as "name=value", to compare two settings whole.
QStringList settingTexts(const Settings& s)
{
    // The control name in each text makes a failed comparison say which setting differs. Numbers
    // go through SingleToText, so two floats that differ only beyond its seven digits count as
    // equal here.
    QStringList out;
    for (const FlagControl& f : kFlags)
        out << QStringLiteral("%1=%2").arg(
            QLatin1String(f.control), s.*f.setting ? QStringLiteral("on") : QStringLiteral("off"));
    for (const NumberControl& n : kNumbers)
        out << QStringLiteral("%1=%2").arg(QLatin1String(n.control), SingleToText(s.*n.setting));
    out << QStringLiteral("Commande=") + s.commande
        << QStringLiteral("SupportSortie=") + s.supportSortie;
    return out;
}

// Gives the same text to all ten number boxes. Tests that look at something else pass "1", which
// every limit leaves unchanged.
ParameterForm formWithEveryNumber(const QString& text)
{
    ParameterForm f;
    for (const NumberControl& n : kNumbers)
        f.*n.box = text;
    return f;
}

} // namespace

// Qt Test runs a slot once for each row made by the slot of the same name ending in _data. The
// type in QFETCH must match the one given to addColumn, or the fetch fails at run time.
class TestParameterForm : public QObject
{
    Q_OBJECT

private slots:
    // Each box turns its own flag, and only it, to "YES"; the screen shows
    // the flag on that box only.
    void eachFlag_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(kFlags)); ++i)
            QTest::newRow(kFlags[i].control) << i;
    }
    void eachFlag()
    {
        QFETCH(int, index);
        ParameterForm form = formWithEveryNumber(QStringLiteral("1"));
        form.*kFlags[index].box = true;
        const Settings s = SettingsFromParameterForm(form);
        // Checking all flags, not just the chosen one, catches a box wired to two settings or to
        // its neighbour's setting.
        for (int i = 0; i < int(std::size(kFlags)); ++i)
            QCOMPARE(s.*kFlags[i].setting, i == index);

        Settings loaded;
        // Clears the flags first, so that the outcome does not depend on which ones a new Settings
        // has on by default.
        for (const FlagControl& f : kFlags)
            loaded.*f.setting = false;
        loaded.*kFlags[index].setting = true;
        const ParameterForm shown = ParameterFormFromSettings(loaded);
        for (int i = 0; i < int(std::size(kFlags)); ++i)
            QCOMPARE(shown.*kFlags[i].box, i == index);
    }

    // Only "YES" checks a box: a flag the file holds as OUI is off.
    void onlyYesChecks()
    {
        pvtest::TempDataDir dir;
        // The two lines test different things: OUI must read as off, although it is a plausible
        // yes, while lower-case yes must read as on, because case is ignored. The file has to be
        // written before LoadSettings runs.
        pvtest::writeBytes(dir.file("PV.INI"), "[Pravelle]\r\nQuitAuto=OUI\r\nHonoTVANeg=yes\r\n");
        Settings s;
        LoadSettings(s);
        const ParameterForm f = ParameterFormFromSettings(s);
        QVERIFY(!f.quitAuto);
        QVERIFY(f.honoTvaNeg);
        // Confirming the screen must keep the flag off as well, not bring it back from the text in
        // the file.
        QVERIFY(!SettingsFromParameterForm(f).quitAuto);
    }

    // Each text box goes to its own number.
    void eachNumber()
    {
        ParameterForm form;
        // Gives each box a different number, from "2,5" for the first row to "11,5" for the tenth,
        // so that two swapped controls show up. All of them lie between 1 and 28, so no limit
        // alters them, and halves are exact in a float.
        for (int i = 0; i < int(std::size(kNumbers)); ++i)
            form.*kNumbers[i].box = QStringLiteral("%1,5").arg(i + 2);
        const Settings s = SettingsFromParameterForm(form);
        for (int i = 0; i < int(std::size(kNumbers)); ++i)
            QCOMPARE(s.*kNumbers[i].setting, float(i + 2.5));
        const ParameterForm shown = ParameterFormFromSettings(s);
        for (int i = 0; i < int(std::size(kNumbers)); ++i)
            QCOMPARE(shown.*kNumbers[i].box, QStringLiteral("%1,5").arg(i + 2));
    }

    void typedNumbers_data()
    {
        // Each row types one text into every number box and lists what it becomes under Copies,
        // under Day and with no limit. The last column is the unlimited number as SingleToText
        // writes it, with a point instead of the comma.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<float>("copies");
        QTest::addColumn<float>("day");
        QTest::addColumn<float>("rate");
        QTest::addColumn<QString>("rateInFile");
        QTest::newRow("zero") << "0" << 1.0f << 1.0f << 0.0f << "0";
        QTest::newRow("empty") << "" << 1.0f << 1.0f << 0.0f << "0";
        QTest::newRow("half") << "0,5" << 1.0f << 1.0f << 0.5f << "0.5";
        QTest::newRow("one") << "1" << 1.0f << 1.0f << 1.0f << "1";
        QTest::newRow("two") << "2" << 2.0f << 2.0f << 2.0f << "2";
        QTest::newRow("negative") << "-3" << 1.0f << 1.0f << -3.0f << "-3";
        QTest::newRow("28 kept") << "28" << 28.0f << 28.0f << 28.0f << "28";
        // The day limit is tested on the number itself, without rounding to a whole day first:
        // 28,5 is already past 28 and falls back to 1, while a copy count has no upper bound in
        // these rows.
        QTest::newRow("just past 28") << "28,5" << 28.5f << 1.0f << 28.5f << "28.5";
        QTest::newRow("31") << "31" << 31.0f << 1.0f << 31.0f << "31";
        QTest::newRow("decimal comma") << "19,6" << 19.6f << 19.6f << 19.6f << "19.6";
        QTest::newRow("decimal point") << "19.6" << 19.6f << 19.6f << 19.6f << "19.6";
        QTest::newRow("blanks") << " 19,6 " << 19.6f << 19.6f << 19.6f << "19.6";
        QTest::newRow("thousands blank") << "1 000" << 1000.0f << 1.0f << 1000.0f << "1000";
        QTest::newRow("not a number") << "abc" << 1.0f << 1.0f << 0.0f << "0";
        // The largest float is about 3.4e38, so 1e39 cannot be held. It counts as zero, as "abc"
        // does, and the limits then raise zero to 1 for copies and days.
        QTest::newRow("beyond single precision") << "1e39" << 1.0f << 1.0f << 0.0f << "0";
        // Between 1048576 and 2097152 floats are 0.125 apart, so 1234567,8 is held as 1234567.75.
        // The text keeps seven digits and therefore ends in 8, rounded up from 7.75.
        QTest::newRow("seven digits in the file")
            << "1234567,8" << 1234567.75f << 1.0f << 1234567.75f << "1234568";
    }
    void typedNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(float, copies);
        QFETCH(float, day);
        QFETCH(float, rate);
        QFETCH(QString, rateInFile);
        const Settings s = SettingsFromParameterForm(formWithEveryNumber(typed));
        for (const NumberControl& n : kNumbers) {
            const float expected = n.limit == Limit::Copies ? copies
                                   : n.limit == Limit::Day  ? day
                                                            : rate;
            // Uses == because QCOMPARE allows floats a small relative difference. The control name
            // is the failure message, since the row name only tells which text was typed.
            QVERIFY2(s.*n.setting == expected, n.control);
        }
        QCOMPARE(SingleToText(s.tvaTaux), rateInFile);
    }

    void shownNumbers_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("rate") << 19.6f << "19,6";
        QTest::newRow("floor") << 1000.0f << "1000";
        QTest::newRow("zero") << 0.0f << "0";
        QTest::newRow("tenth") << 0.1f << "0,1";
        QTest::newRow("negative") << -2.5f << "-2,5";
        // The float holds 12345678 exactly, but its text is rounded to seven significant digits
        // and padded with a zero. It reads back as 12345680, which the relative tolerance of
        // QCOMPARE for floats accepts.
        QTest::newRow("seven digits") << 12345678.0f << "12345680";
        QTest::newRow("small") << 1e-7f << "0,0000001";
    }
    // Shown as the shortest text, with a comma, that reads back as the same value.
    void shownNumbers()
    {
        QFETCH(float, value);
        QFETCH(QString, shown);
        Settings s;
        s.tvaTaux = value;
        const ParameterForm f = ParameterFormFromSettings(s);
        QCOMPARE(f.tvaTaux, shown);
        QCOMPARE(SettingsFromParameterForm(f).tvaTaux, value);
    }

    void method_data()
    {
        QTest::addColumn<QString>("pending");
        QTest::addColumn<QString>("stored");
        // Only the empty text is replaced. The other rows come back letter for letter, so
        // "Standard" and "STANDARD" both keep their case.
        QTest::newRow("empty means none") << ""
                                          << "AUCUNE METHODE";
        QTest::newRow("default method") << "Standard"
                                        << "Standard";
        QTest::newRow("as loaded") << "STANDARD"
                                   << "STANDARD";
        QTest::newRow("command line") << "RSYNC -A . /MEDIA/CLE"
                                      << "RSYNC -A . /MEDIA/CLE";
    }
    void method()
    {
        QFETCH(QString, pending);
        QFETCH(QString, stored);
        ParameterForm f = formWithEveryNumber(QStringLiteral("1"));
        f.pendingMethod = pending;
        QCOMPARE(SettingsFromParameterForm(f).commande, stored);
    }

    void newMethodAnswer_data()
    {
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("pending");
        QTest::addColumn<bool>("defaultSelected");
        // Cancelling is passed as nullopt and an empty answer as an empty string, yet both select
        // the default method. So does an answer of blanks, because the text is trimmed before it
        // is tested. The function gets nothing but the answer, so it cannot return to a method
        // chosen earlier.
        QTest::newRow("cancelled") << true << ""
                                   << "Standard" << true;
        QTest::newRow("empty") << false << ""
                               << "Standard" << true;
        QTest::newRow("blanks") << false << "   "
                                << "Standard" << true;
        QTest::newRow("command") << false << " cp -r . /media/cle "
                                 << "cp -r . /media/cle" << false;
    }
    void newMethodAnswer()
    {
        QFETCH(bool, cancelled);
        QFETCH(QString, answer);
        QFETCH(QString, pending);
        QFETCH(bool, defaultSelected);
        const BackupMethodChoice c =
            ChooseNewBackupMethod(cancelled ? std::nullopt : std::optional<QString>(answer));
        QCOMPARE(c.pendingMethod, pending);
        QCOMPARE(c.defaultSelected, defaultSelected);
    }

    void output_data()
    {
        QTest::addColumn<QString>("held");
        QTest::addColumn<bool>("screen");
        QTest::addColumn<QString>("stored");
        QTest::newRow("screen") << "E" << true << "E";
        QTest::newRow("printer") << "I" << false << "I";
        // An unknown value is not preserved: it shows as printer output, and confirming the screen
        // then stores "I" in place of "X".
        QTest::newRow("anything else is the printer") << "X" << false << "I";
    }
    void output()
    {
        QFETCH(QString, held);
        QFETCH(bool, screen);
        QFETCH(QString, stored);
        Settings s;
        s.supportSortie = held;
        const ParameterForm f = ParameterFormFromSettings(s);
        QCOMPARE(f.screenOutput, screen);
        QCOMPARE(SettingsFromParameterForm(f).supportSortie, stored);
    }

    // Opening the screen and confirming it at once changes nothing.
    void roundTrip_data()
    {
        QTest::addColumn<bool>("everythingOn");
        // Passes only if the defaults already obey the rules of the form: copy counts of at least
        // 1, days from 1 to 28, a method that is not empty and an output of "E" or "I". A default
        // outside these would be changed by the conversion.
        QTest::newRow("defaults") << false;
        QTest::newRow("every flag on, numbers set") << true;
    }
    void roundTrip()
    {
        QFETCH(bool, everythingOn);
        Settings s;
        if (everythingOn) {
            for (const FlagControl& f : kFlags)
                s.*f.setting = true;
            // The sum is raised before it is stored, so the numbers run from 3.75 to 17.25 in
            // steps of 1.5. They are all different, exact in a float and within the limits.
            // honoTaux is then set to 19.6, which has no exact binary form, to test rounding as
            // well.
            float v = 2.25f;
            for (const NumberControl& n : kNumbers)
                s.*n.setting = (v += 1.5f);
            s.honoTaux = 19.6f;
            s.commande = QStringLiteral("RSYNC -A . /MEDIA/CLE");
            s.supportSortie = QStringLiteral("I");
        }
        QCOMPARE(settingTexts(SettingsFromParameterForm(ParameterFormFromSettings(s))),
                 settingTexts(s));
    }
};

// The moc output has to be included here because the Q_OBJECT class is defined in a source file
// and not in a header.
PV_TEST_MAIN(TestParameterForm)
#include "tst_parameterform.moc"
