/*
 * Tests the reading and writing of PV.INI, from single keys up to the whole Settings structure.
 * Most tests put exact bytes in a fresh TempDataDir, load them, write them back and compare the
 * bytes. ReadSetting, WriteSetting, LoadSettings and WriteAllSettings take no path and work on the
 * PV.INI of that folder, so the TempDataDir must be created before they are called and stay alive
 * until the last of them. Two tests use IniFile directly, where the path is given and nothing
 * reaches the disk until save().
 */
#include "TestSupport.h"

#include "base/IniFile.h"
#include "base/Settings.h"

#include <QFile>

#include <optional>

using namespace pv;

namespace {

// Ties a key of the file to the Settings member it feeds, so that one loop can test each flag
// against all the others. A new flag needs a row in the table below to be covered.
struct FlagKey
{
    const char* section; // UTF-8
    const char* key;
    bool Settings::*flag;
};

// Every flag of PV.INI.
const FlagKey kFlagKeys[] = {
    {"Pravelle", "QuitAuto", &Settings::quitAuto},
    {"Pravelle", "QuitAutoGen", &Settings::quitAutoGen},
    {"Pravelle", "AppelAuto", &Settings::appelAuto},
    {"Pravelle", "AppelAutoGen", &Settings::appelAutoGen},
    {"Pravelle", "AppelAnnulNeg", &Settings::appelAnnulNeg},
    {"Pravelle", "HonoTVANeg", &Settings::honoTvaNeg},
    {"Pravelle", "HonoAuto", &Settings::honoAuto},
    {"Pravelle", "TVAAuto", &Settings::tvaAuto},
    {"Pravelle", "DroitBailAuto", &Settings::droitBailAuto},
    {"Honoraires", "Loyer", &Settings::honoLoyer},
    {"Honoraires", "Droit_de_Bail", &Settings::honoDroitBail},
    {"Honoraires", "Prov_Charges", &Settings::honoProvCharges},
    {"Honoraires", "Divers", &Settings::honoDivers},
    {"Honoraires", "Divers_Neg", &Settings::honoDiversNeg},
    {"Dépenses", "TVAAuto", &Settings::depensesTvaAuto},
    {"Divers", "DéductNeg", &Settings::deductNeg},
    {"Sauvegarde", "SauvAuto", &Settings::sauvAuto},
};

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    // A settings file that is there but cannot be read is never rewritten
    // from the little that was read: its other keys would be lost.
    void unreadableFileIsNotRewritten()
    {
        pvtest::TempDataDir dir;
        const QString path = dir.file("PV.INI");
        const QByteArray before = "[Pravelle]\r\nVersion=Version 2.64\r\nNumLettr=41\r\n";
        pvtest::writeBytes(path, before);
        // Only the right to read is taken away. The owner may still write, so a refused save has
        // to come from the failed reading.
        QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
        // Held in an optional so that it can be built inside the block below and still be used
        // after it.
        std::optional<IniFile> ini;
        {
            // An administrator account reads files whatever their permissions, so the reading has
            // to be done under an ordinary one for the failure to happen.
            pvtest::AsUnprivileged nobody(dir.path());
            QVERIFY(nobody.ok());
            // IniFile reads its file on construction; this is the moment the reading fails, and
            // the object has to remember it until save().
            ini.emplace(path);
        }
        QVERIFY(!ini->value("Pravelle", "Version").has_value());
        ini->setValue("Pravelle", "Version", "Version 2.65");
        QString error;
        QVERIFY(!ini->save(&error));
        QVERIFY2(error.contains("PV.INI") && error.contains("n'a pas pu être lu"),
                 qPrintable(error));
        // The right to read has to come back before the bytes can be compared.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(pvtest::readBytes(path), before);
    }

    void iniSemantics()
    {
        pvtest::TempDataDir dir;
        // The bytes are Windows-1252, where \xe9 is "é". The odd case and the blanks around the
        // equals sign are there to be matched by the lookups and then kept on the lines that are
        // not set.
        const QByteArray before = "; commentaire\r\n[pravelle]\r\nVERSION=Version 2.60\r\n"
                                  "Autre=1\r\n\r\n[D\xe9penses]\r\nTaux = 19.6 \r\n";
        pvtest::writeBytes(dir.file("PV.INI"), before);

        IniFile ini(dir.file("PV.INI"));
        QCOMPARE(ini.value("Pravelle", "version").value(), QString("Version 2.60"));
        // Letter case is ignored for accented letters too, and the value comes back without its
        // blanks.
        QCOMPARE(ini.value("DÉPENSES", "taux").value(), QString("19.6"));
        // An absent key or section gives no value at all, which callers can tell from an empty
        // one.
        QVERIFY(!ini.value("Pravelle", "Missing").has_value());
        QVERIFY(!ini.value("Nope", "Version").has_value());

        // The line keeps its place but takes the caller's spelling of the key: VERSION becomes
        // Version. The section header stays [pravelle].
        ini.setValue("PRAVELLE", "Version", "Version 2.64"); // in place
        // The new key goes after the last key of the section, Autre, and before the blank line
        // that separates it from the next.
        ini.setValue("Pravelle", "Neuf", "x");               // appended to its section
        ini.setValue("Divers", "DéductNeg", "No");           // new section at the end
        QVERIFY(ini.save());
        // The second literal is cut after \xe9 because the "d" that follows is a hexadecimal digit
        // and would be taken into the escape.
        QCOMPARE(pvtest::readBytes(dir.file("PV.INI")),
                 QByteArray("; commentaire\r\n[pravelle]\r\nVersion=Version 2.64\r\nAutre=1\r\n"
                            "Neuf=x\r\n\r\n[D\xe9penses]\r\nTaux = 19.6 \r\n[Divers]\r\n"
                            "D\xe9"
                            "ductNeg=No\r\n"));
    }

    // Keys and sections are held trimmed; the name asked for is the same name
    // with blanks around it, found in place and never appended again.
    void blanksAroundAskedNames_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::newRow("blank after the key") << "Pravelle"
                                             << "Version ";
        QTest::newRow("blank before the key") << "Pravelle"
                                              << " Version";
        QTest::newRow("blanks around the section") << " Pravelle "
                                                   << "Version";
    }
    void blanksAroundAskedNames()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        pvtest::TempDataDir dir;
        pvtest::writeBytes(dir.file("PV.INI"), "[Pravelle]\r\nVersion=Version 2.60\r\n");
        QCOMPARE(ReadSetting(section, key, "absent"), QString("Version 2.60"));
        // Written twice because a name stored with its blanks might be missed by the next lookup
        // and added again; the final comparison would show the extra line.
        QVERIFY(WriteSetting(section, key, "Version 2.63"));
        QVERIFY(WriteSetting(section, key, "Version 2.64"));
        QCOMPARE(pvtest::readBytes(dir.file("PV.INI")),
                 QByteArray("[Pravelle]\r\nVersion=Version 2.64\r\n"));
    }

    // A key written with nothing after its equals sign holds the empty text:
    // the default is for an absent key only.
    void keyPresentWithEmptyValue_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        // Each row uses a setting whose default is not the empty reading (on, 1000, STANDARD), so
        // falling back on the default by mistake would be seen.
        QTest::newRow("flag on by default")
            << QByteArray("[Pravelle]\r\nHonoTVANeg=\r\n") << "Pravelle"
            << "HonoTVANeg";
        QTest::newRow("number") << QByteArray("[DroitBail]\r\nPlancher=\r\n") << "DroitBail"
                                << "Plancher";
        // The value here is two blanks, which are trimmed away and count as empty.
        QTest::newRow("backup method")
            << QByteArray("[Sauvegarde]\r\nCommande=  \r\n") << "Sauvegarde"
            << "Commande";
    }
    void keyPresentWithEmptyValue()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, section);
        QFETCH(QString, key);
        pvtest::TempDataDir dir;
        pvtest::writeBytes(dir.file("PV.INI"), line);
        QCOMPARE(ReadSetting(section, key, "default"), QString());
        Settings s;
        LoadSettings(s);
        if (key == "HonoTVANeg")
            QVERIFY(!s.honoTvaNeg);
        else if (key == "Plancher")
            QCOMPARE(s.droitBailPlancher, 0.0f);
        else
            QCOMPARE(s.commande, QString());
        // The other keys, absent, keep their defaults.
        QCOMPARE(s.quitCopies, 1.0f);
        // Writing back makes the empty reading explicit: the flag becomes No and the number 0,
        // while the text stays empty.
        QVERIFY(WriteAllSettings(s));
        const QByteArray written = pvtest::readBytes(dir.file("PV.INI"));
        if (key == "HonoTVANeg")
            QVERIFY2(written.contains("HonoTVANeg=No\r\n"), written.constData());
        else if (key == "Plancher")
            QVERIFY2(written.contains("Plancher=0\r\n"), written.constData());
        else
            QVERIFY2(written.contains("Commande=\r\n"), written.constData());
    }

    // Numbers of the file as a user may type them by hand.
    void numbersAsTyped_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<float>("read");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("grouped thousands") << QByteArray("1 000") << 1000.0f << QByteArray("1000");
        // &H marks base 16 and &O base 8: &H10 is 16 and &O17 is 8 + 7 = 15. They go back to the
        // file in decimal.
        QTest::newRow("hexadecimal") << QByteArray("&H10") << 16.0f << QByteArray("16");
        QTest::newRow("octal") << QByteArray("&O17") << 15.0f << QByteArray("15");
        // Only a point starts the decimals. The blank is skipped, the comma stops the reading, and
        // 1 234,5 gives 1234.
        QTest::newRow("decimal comma ends it")
            << QByteArray("1 234,5") << 1234.0f << QByteArray("1234");
        QTest::newRow("blanks and decimals")
            << QByteArray(" 999.5 ") << 999.5f << QByteArray("999.5");
        QTest::newRow("text") << QByteArray("mille") << 0.0f << QByteArray("0");
    }
    void numbersAsTyped()
    {
        QFETCH(QByteArray, value);
        QFETCH(float, read);
        QFETCH(QByteArray, written);
        pvtest::TempDataDir dir;
        pvtest::writeBytes(dir.file("PV.INI"), "[DroitBail]\r\nPlancher=" + value + "\r\n");
        Settings s;
        LoadSettings(s);
        QCOMPARE(s.droitBailPlancher, read);
        QVERIFY(WriteAllSettings(s));
        const QByteArray out = pvtest::readBytes(dir.file("PV.INI"));
        QVERIFY2(out.contains("Plancher=" + written + "\r\n"), out.constData());
        // The value must replace the line it was read from, not add a second Plancher.
        QCOMPARE(out.count("Plancher"), 1);
    }

    // Writing every setting back over a file that holds them all, written by
    // hand in any case and with blanks, adds no key: each stays once, in place,
    // and a second write changes nothing.
    void fullRewriteAddsNoDuplicate()
    {
        pvtest::TempDataDir dir;
        // Sections and keys differ in case from the names the program writes, and some have blanks
        // around them; a lookup that missed one would append a new line.
        const QByteArray byHand =
            "[pravelle]\r\nsupportsortie=I\r\nQuitAuto =yes\r\n QuitCopies = 2\r\n"
            "QUITAUTOGEN=No\r\nQuitAutoGenJour=5\r\nAppelAuto=No\r\nAppelAutoGenJour=3\r\n"
            "AppelCopies=1\r\nAppelAutoGen=No\r\nAppelAnnulNeg=No\r\nHonoTVANeg=Yes\r\n"
            "HonoAuto=Yes\r\nTVAAuto=No\r\nDroitBailAuto=No\r\nNumLettr=4\r\n\r\n"
            "[HONORAIRES]\r\nLoyer=Yes\r\nDroit_de_Bail=No\r\nPROV_CHARGES=Yes\r\n"
            "Divers=No\r\nDivers_Neg=No\r\nTaux=8.5\r\n[tva]\r\ntaux=20\r\n"
            "[DroitBail]\r\nTaux=2.5\r\nPlancher=1 000\r\nMontant1997AB=12.5\r\n"
            "[TaxeAddit]\r\nTaux=0\r\n[d\xe9penses]\r\ntvaauto=No\r\nTaux=0\r\n"
            "[Divers]\r\nd\xe9"
            "ductneg=No\r\n[Sauvegarde]\r\nCommande=STANDARD\r\n"
            "SauvAuto=No\r\n";
        pvtest::writeBytes(dir.file("PV.INI"), byHand);
        Settings s;
        LoadSettings(s);
        QCOMPARE(s.quitCopies, 2.0f);
        QCOMPARE(s.droitBailPlancher, 1000.0f);
        QVERIFY(WriteAllSettings(s));
        const QByteArray first = pvtest::readBytes(dir.file("PV.INI"));
        // An equal number of line ends shows that no line was added or lost, whichever key it
        // might be.
        QCOMPARE(first.count('\n'), byHand.count('\n'));
        const QString text = QString::fromLatin1(first).toLower();
        // The text is in lower case because rewritten keys take the program's spelling. The equals
        // sign keeps "quitauto=" from also matching QuitAutoGen.
        for (const char* key :
             {"supportsortie=", "quitauto=", "quitcopies=", "honoauto=", "prov_charges=",
              "plancher=", "commande=", "sauvauto=", "numlettr=", "montant1997ab="})
            QVERIFY2(text.count(QLatin1String(key)) == 1, key);
        // Taux exists once in each of five sections: Honoraires, TVA, DroitBail, TaxeAddit and
        // Dépenses.
        QCOMPARE(text.count("taux="), 5);
        QVERIFY2(first.contains("QuitCopies=2\r\n"), first.constData());
        QVERIFY(WriteAllSettings(s));
        QCOMPARE(pvtest::readBytes(dir.file("PV.INI")), first);
    }

    // A file saved by an editor as UTF-8 with a byte-order mark.
    void byteOrderMarkSkipped_data()
    {
        QTest::addColumn<QByteArray>("text");
        // Here "é" is the two bytes \xc3\xa9, and the section must still be recognised as
        // Dépenses.
        QTest::newRow("UTF-8 after the mark") << QByteArray(
            "\xef\xbb\xbf[Pravelle]\r\nHonoAuto=Yes\r\n[D\xc3\xa9penses]\r\nTaux=5.5\r\n");
        // A lone \xe9 before "p" is not valid UTF-8, so the mark alone cannot decide the encoding;
        // this text has to be read as Windows-1252.
        QTest::newRow("Windows-1252 after the mark") << QByteArray(
            "\xef\xbb\xbf[Pravelle]\r\nHonoAuto=Yes\r\n[D\xe9penses]\r\nTaux=5.5\r\n");
    }
    void byteOrderMarkSkipped()
    {
        QFETCH(QByteArray, text);
        pvtest::TempDataDir dir;
        pvtest::writeBytes(dir.file("PV.INI"), text);
        Settings s;
        LoadSettings(s);
        QVERIFY(s.honoAuto);
        QCOMPARE(s.depensesTaux, 5.5f);
        QVERIFY(WriteAllSettings(s));
        const QByteArray written = pvtest::readBytes(dir.file("PV.INI"));
        // The mark is not written back. Were it kept as part of the first line, [Pravelle] would
        // not be found and a second one would be added.
        QVERIFY2(written.startsWith("[Pravelle]\r\nHonoAuto=Yes\r\n"), written.constData());
        QCOMPARE(written.count("[Pravelle]"), 1);
        // Both rows end up with the single byte \xe9, so a file that came in as UTF-8 goes out as
        // Windows-1252.
        QCOMPARE(written.count("[D\xe9penses]"), 1);
        QVERIFY(written.contains("[D\xe9penses]\r\nTaux=5.5\r\n"));
    }

    // A number a single cannot hold reads as an unreadable one and is written back as 0.
    void numberBeyondSinglePrecision()
    {
        pvtest::TempDataDir dir;
        // A single ends near 3.4028e38: 1e39 is past it, -1E400 is past even a double, and 3.4e38
        // still fits and must be kept.
        pvtest::writeBytes(dir.file("PV.INI"),
                           "[Honoraires]\r\nTaux=1e39\r\n[DroitBail]\r\nPlancher=-1E400\r\n"
                           "[TVA]\r\nTaux=3.4e38\r\n");
        Settings s;
        LoadSettings(s);
        QCOMPARE(s.honoTaux, 0.0f);
        // The result is 0 and not the default of 1000, because the key is present.
        QCOMPARE(s.droitBailPlancher, 0.0f);
        QCOMPARE(s.tvaTaux, 3.4e38f);
        QVERIFY(WriteAllSettings(s));
        const QByteArray written = pvtest::readBytes(dir.file("PV.INI"));
        QVERIFY2(written.contains("[Honoraires]\r\nTaux=0\r\n"), written.constData());
        QVERIFY(written.contains("Plancher=0\r\n"));
    }

    void firstWriteCreatesFile()
    {
        pvtest::TempDataDir dir;
        QVERIFY(!QFile::exists(dir.file("PV.INI")));
        // Reading without a file is no error; the caller's default comes back.
        QCOMPARE(ReadSetting("Pravelle", "Version", ""), QString());
        QVERIFY(WriteSetting("Pravelle", "Version", "Version 2.31"));
        QCOMPARE(pvtest::readBytes(dir.file("PV.INI")),
                 QByteArray("[Pravelle]\r\nVersion=Version 2.31\r\n"));
        QCOMPARE(ReadSetting("pravelle", "VERSION", ""), QString("Version 2.31"));
    }

    void longValueCut()
    {
        pvtest::TempDataDir dir;
        // Only the length read back is checked, so the test does not tell whether the writing or
        // the reading shortens the 3000 characters.
        WriteSetting("Sauvegarde", "Commande", QString(3000, 'a'));
        QCOMPARE(ReadSetting("Sauvegarde", "Commande", "").size(), IniFile::kMaxValue);
    }

    void defaultsWithoutFile()
    {
        pvtest::TempDataDir dir;
        Settings s;
        LoadSettings(s);
        QVERIFY(s.honoTvaNeg);
        QVERIFY(!s.quitAuto);
        QCOMPARE(s.droitBailPlancher, 1000.0f);
        QCOMPARE(s.quitCopies, 1.0f);
        QCOMPARE(s.appelAutoGenJour, 1.0f);
        QCOMPARE(s.honoTaux, 0.0f);
        QCOMPARE(s.commande, QString("STANDARD"));
        QCOMPARE(s.supportSortie, QString("E"));
    }

    // A flag is on when the file says YES in any letter case, and only
    // then; it goes back to the file as "Yes" or "No", the other flags as
    // they were.
    void flagsReadInOnePlace_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("on");
        QTest::newRow("Yes") << "Yes" << true;
        QTest::newRow("YES") << "YES" << true;
        QTest::newRow("yes") << "yes" << true;
        QTest::newRow("No") << "No" << false;
        QTest::newRow("oui") << "oui" << false;
        QTest::newRow("1") << "1" << false;
        QTest::newRow("Y") << "Y" << false;
    }
    void flagsReadInOnePlace()
    {
        QFETCH(QString, value);
        QFETCH(bool, on);
        // Supplies the expected state of the flags that were not set. It cannot be taken as off
        // for all of them, since honoTvaNeg starts on.
        const Settings defaults;
        for (const FlagKey& k : kFlagKeys) {
            // A new folder for each flag, so that the one set in the previous turn is not still in
            // the file.
            pvtest::TempDataDir dir;
            const QString section = QString::fromUtf8(k.section), key = QString::fromUtf8(k.key);
            QVERIFY(WriteSetting(section, key, value));
            Settings s;
            LoadSettings(s);
            // The row is recognised by its address. Checking all the flags also catches two keys
            // that feed the same member, or a key read from the wrong section.
            for (const FlagKey& other : kFlagKeys)
                QVERIFY2(s.*other.flag == (&other == &k ? on : defaults.*other.flag), k.key);
            QVERIFY(WriteAllSettings(s));
            // Prov_Charges is asked for under the spelling the program writes, with a small "c".
            const QString written = ReadSetting(
                section,
                key == QLatin1String("Prov_Charges") ? QStringLiteral("Prov_charges") : key,
                "absent");
            QCOMPARE(written, on ? QStringLiteral("Yes") : QStringLiteral("No"));
        }
    }

    // A file as the program writes it reads and writes back byte for byte.
    void writtenFileRoundTrip()
    {
        pvtest::TempDataDir dir;
        Settings s;
        // The values differ from the defaults, so a setting lost on the way would come back
        // changed. That is why honoTvaNeg is turned off while the others are turned on.
        s.quitAuto = s.honoLoyer = s.deductNeg = true;
        s.honoTvaNeg = false;
        s.honoTaux = 8.5f;
        s.quitCopies = 2;
        s.commande = "cp -r . /tmp/x";
        // NumLettr is not one of the keys WriteAllSettings owns. Written first, it must survive
        // the rewriting that follows.
        QVERIFY(WriteSetting("Pravelle", "NumLettr", "12"));
        QVERIFY(WriteAllSettings(s));
        const QByteArray first = pvtest::readBytes(dir.file("PV.INI"));
        Settings read;
        LoadSettings(read);
        QVERIFY(read.quitAuto && read.honoLoyer && read.deductNeg && !read.honoTvaNeg);
        QVERIFY(!read.honoAuto);
        QVERIFY(WriteAllSettings(read));
        // The first writing must already be in final form; any number or flag spelled differently
        // after being read would show here.
        QCOMPARE(pvtest::readBytes(dir.file("PV.INI")), first);
        QVERIFY2(first.contains("QuitAuto=Yes\r\n") && first.contains("HonoTVANeg=No\r\n"),
                 first.constData());
    }

    void loadAndWriteBack()
    {
        pvtest::TempDataDir dir;
        pvtest::writeBytes(dir.file("PV.INI"),
                           "[Pravelle]\r\nVersion=Version 2.64\r\nQuitAuto=oui\r\nHonoAuto=yes\r\n"
                           "NumLettr=12\r\n[Honoraires]\r\nTaux=19,6\r\nProv_Charges=YES\r\n"
                           "[TVA]\r\nTaux=20.6\r\n[Sauvegarde]\r\nCommande=cp -r . /tmp/x\r\n"
                           "[Divers]\r\nD\xe9"
                           "ductNeg=Yes\r\n");
        Settings s;
        LoadSettings(s);
        QVERIFY(!s.quitAuto); // "oui" is no "YES"
        QVERIFY(s.honoAuto);
        // 19,6 stops at the comma, while 20.6 in the TVA section keeps its decimals.
        QCOMPARE(s.honoTaux, 19.0f);
        QCOMPARE(s.tvaTaux, 20.6f);
        QVERIFY(s.honoProvCharges);
        QVERIFY(s.deductNeg);
        // The command line keeps its case so that it still runs.
        QCOMPARE(s.commande, QString("cp -r . /tmp/x"));

        s.honoAuto = false;
        QVERIFY(WriteAllSettings(s));
        const QString ini = QString::fromLatin1(pvtest::readBytes(dir.file("PV.INI")));
        // The file now holds what was understood, not what was typed: 19,6 has become 19. The line
        // end in the searched text keeps it from matching 19.6.
        QVERIFY(ini.contains("Taux=19\r\n"));
        QVERIFY(ini.contains("Taux=20.6\r\n"));
        QVERIFY(ini.contains("HonoAuto=No\r\n"));
        QVERIFY(ini.contains("QuitAuto=No\r\n"));
        // The line took the program's spelling of the key; the next check, which respects case,
        // shows that the old one is gone.
        QVERIFY(ini.contains("Prov_charges=Yes\r\n"));
        QVERIFY(!ini.contains("Prov_Charges"));
        QVERIFY(ini.contains("Commande=cp -r . /tmp/x\r\n"));
        // Plancher was not in the file: WriteAllSettings also writes settings that still have
        // their default.
        QVERIFY(ini.contains("Plancher=1000\r\n"));
        QVERIFY(ini.contains(QString::fromUtf8("[Dépenses]")));
        // Keys it does not own stay as they were.
        QVERIFY(ini.contains("Version=Version 2.64\r\n"));
        QVERIFY(ini.contains("NumLettr=12\r\n"));
        // QuitAuto keeps its place after Version, and its "oui", read as off, is now No.
        QVERIFY(ini.startsWith("[Pravelle]\r\nVersion=Version 2.64\r\nQuitAuto=No\r\n"));
    }
};

PV_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
