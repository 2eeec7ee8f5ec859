/*
 * Checks how the caps on the rent index and the rent freezes by energy class are read and refused,
 * from the CSV tables and from what is typed in a window. Tables go through
 * ReadDeliveredRevisionLaw, ParseCapFile or ParseBanFile; typed entries go through CheckCapEntry
 * or CheckBanEntry, which also compare them with the values already stored. The data-driven tests
 * turn a result into one short string, or take the error text instead, so a single "read" column
 * serves accepted and refused input. Rates are held in basis points, 3,5 % being 350.
 */
#include "RevisionTestData.h"
#include "TestSupport.h"

#include "revision/RevisionLaw.h"

using namespace pv;
using rvtest::S;

namespace {

const QByteArray kCapHeader = "premier;dernier;taux;taux_outremer;loi\n";
const QByteArray kBanHeader = "classe;outremer;depuis\n";

} // namespace

class TestRevisionLaw : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    // The law the program is delivered with, read from its files.
    void deliveredLaw()
    {
        // Puts a temporary data directory in place, so that a copy of the tables in a real one
        // cannot be read instead of the delivered files.
        pvtest::TempDataDir dir;
        const LawFile file = ReadDeliveredRevisionLaw();
        QVERIFY2(file.ok(), qPrintable(file.error));
        QCOMPARE(file.law, rvtest::Law2022());
    }

    // A copy in the data directory wins, and is checked as the delivered one.
    void copyInTheDataDirectory()
    {
        pvtest::TempDataDir dir;
        // Just the caps are copied here. The two tables are looked up separately, so the freezes
        // still come from the delivered file.
        pvtest::writeBytes(dir.file("plafonds.csv"), kCapHeader + "2030T1;2030T4;2;1;2029-12-20\n");
        LawFile file = ReadDeliveredRevisionLaw();
        QVERIFY2(file.ok(), qPrintable(file.error));
        QCOMPARE(file.law.caps.size(), 1);
        QCOMPARE(file.law.caps[0].first.code(), QStringLiteral("2030T1"));
        QCOMPARE(file.law.bans, rvtest::Law2022().bans);
        // 30 February does not exist, so this copy is refused rather than passed over in favour of
        // the delivered table.
        pvtest::writeBytes(dir.file("gels.csv"), kBanHeader + "F;non;2022-02-30\n");
        file = ReadDeliveredRevisionLaw();
        // The caps copy is still good, but an error in one table empties both: a caller gets the
        // whole law or none of it.
        QVERIFY(file.law.caps.isEmpty() && file.law.bans.isEmpty());
        // The message gives the full path, which tells the user that the copy is at fault and not
        // the delivered file.
        QCOMPARE(file.error,
                 S("Le fichier %1 est refusé. Ligne 2 : la date de début « 2022-02-30 » "
                   "doit être une date écrite JJ/MM/AAAA (par exemple 15/04/2024)")
                     .arg(dir.file("gels.csv")));
    }

    void capFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("read"); // "first-last rate/overseas date", or the error
        // One row for several freedoms of the format: a comment line, a blank line, a comma or a
        // point in rates, a day-first date and a CRLF ending. 3,5 gives 350 and 2.25 gives 225.
        QTest::newRow("comma and point")
            << kCapHeader + "# comment\n\n2022T3;2024T1;3,5;2.25;16/08/2022\r\n"
            << "2022T3-2024T1 350/225 2022-08-16";
        // First and last may be the same quarter. A rate of 0 is accepted in the file, while
        // capEntry refuses it when typed.
        QTest::newRow("whole rates") << kCapHeader + "2022T3;2022T3;4;0;2022-08-16\n"
                                     << "2022T3-2022T3 400/0 2022-08-16";
        // The fourth name is "outremer" instead of "taux_outremer"; one wrong name is enough to
        // refuse the table.
        QTest::newRow("header") << QByteArray("premier;dernier;taux;outremer;loi\n")
                                << S("Ligne 1 : l'en-tête « premier;dernier;taux;taux_outremer;"
                                     "loi » est attendu");
        // The overseas rate is left out. The fields are counted first, so the date is not reported
        // as a bad rate.
        QTest::newRow("four fields") << kCapHeader + "2022T3;2024T1;3,5;2022-08-16\n"
                                     << S("Ligne 2 : cinq champs séparés par « ; » sont attendus "
                                          "(premier;dernier;taux;taux_outremer;loi)");
        // A year has four quarters, so T5 is refused by name rather than carried over into the
        // next year.
        QTest::newRow("quarter") << kCapHeader + "2022T5;2024T1;3,5;2,5;2022-08-16\n"
                                 << S("Ligne 2 : le trimestre « 2022T5 » n'existe pas : un "
                                      "trimestre est T1, T2, T3 ou T4");
        QTest::newRow("last before first")
            << kCapHeader + "2024T1;2022T3;3,5;2,5;2022-08-16\n"
            << S("Ligne 2 : le dernier trimestre (T3 2022) précède le premier (T1 2024)");
        // 3,505 % would be 350.5 basis points, which a whole number cannot hold; it is refused and
        // not rounded.
        QTest::newRow("three decimals") << kCapHeader + "2022T3;2024T1;3,505;2,5;2022-08-16\n"
                                        << S("Ligne 2 : le taux « 3,505 » doit être un "
                                             "pourcentage de 0 à 100 à deux décimales au plus, "
                                             "par exemple 3,5");
        // Just past the limit: 100 % is 10000 basis points and this would be 10001.
        QTest::newRow("above 100") << kCapHeader + "2022T3;2024T1;3,5;100,01;2022-08-16\n"
                                   << S("Ligne 2 : le taux « 100,01 » doit être un pourcentage "
                                        "de 0 à 100 à deux décimales au plus, par exemple 3,5");
        QTest::newRow("overlap") << kCapHeader + "2022T3;2024T1;3,5;2,5;2022-08-16\n"
                                                 "2024T1;2024T4;2;1;2024-01-10\n"
                                 << S("Ligne 3 : les plafonds du T3 2022 au T1 2024 et du T1 "
                                      "2024 au T4 2024 se chevauchent");
        // A good header with no values below it is an error too, so an emptied file cannot pass
        // for a law without caps.
        QTest::newRow("empty") << kCapHeader
                               << S("La table des plafonds ne contient aucune "
                                    "valeur");
    }
    void capFile()
    {
        QFETCH(QByteArray, bytes);
        const LawFile file = ParseCapFile(bytes);
        QString read = file.error;
        if (file.ok()) {
            // Each accepted row of the data holds one cap, so the first is the one to show.
            const IndexCap& c = file.law.caps.first();
            read = QStringLiteral("%1-%2 %3/%4 %5")
                       .arg(c.first.code(), c.last.code())
                       .arg(c.basisPoints)
                       .arg(c.overseasBasisPoints)
                       .arg(c.lawDate.toString(Qt::ISODate));
        } else {
            // A refused table must leave no caps behind, not even those read before the bad line.
            QVERIFY(file.law.caps.isEmpty());
        }
        QTEST(read, "read");
    }

    void banFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("read"); // "class overseas date; ...", or the error
        // Case does not matter in the class or in oui and non: "g;OUI" is read as G overseas. Both
        // ways of writing the date are accepted, and the order of the lines is kept.
        QTest::newRow("delivered form") << kBanHeader + "F;non;2022-08-24\ng;OUI;01/07/2024\n"
                                        << "F non 2022-08-24; G oui 2024-07-01";
        // A freeze needs a class, so an empty one is refused with a message of its own.
        QTest::newRow("unknown class") << kBanHeader + ";non;2022-08-24\n"
                                       << S("Ligne 2 : la classe énergie doit être une lettre de "
                                            "A à G");
        QTest::newRow("H") << kBanHeader + "H;non;2022-08-24\n"
                           << S("Ligne 2 : la classe énergie « H » doit être une lettre de A à "
                                "G, ou rester vide si elle n'est pas connue");
        QTest::newRow("overseas") << kBanHeader + "F;peut-être;2022-08-24\n"
                                  << S("Ligne 2 : outre-mer s'écrit « oui » ou « non », pas « "
                                       "peut-être »");
        // A freeze is known by its class and its zone. Another date does not make it a different
        // one, since there would then be two starts for the same class.
        QTest::newRow("twice") << kBanHeader + "F;non;2022-08-24\nF;non;2023-01-01\n"
                               << S("Ligne 3 : la classe F en métropole est déjà dans la table");
        // \xe9 is é in Latin-1 and is not valid alone in UTF-8. The whole table is refused, so the
        // message has no line number.
        QTest::newRow("not UTF-8") << kBanHeader + "F;non;2022-08-24 \xe9\n"
                                   << S("La table des gels de loyer n'est pas un texte en UTF-8");
    }
    void banFile()
    {
        QFETCH(QByteArray, bytes);
        const LawFile file = ParseBanFile(bytes);
        QString read = file.error;
        if (file.ok()) {
            // The freezes are joined in the order read, which lets one string check both their
            // number and their order.
            QStringList bans;
            for (const EnergyBan& b : file.law.bans)
                bans << QStringLiteral("%1 %2 %3")
                            .arg(EnergyClassText(b.energyClass),
                                 b.overseas ? QStringLiteral("oui") : QStringLiteral("non"),
                                 b.from.toString(Qt::ISODate));
            read = bans.join(QStringLiteral("; "));
        }
        QTEST(read, "read");
    }

    // A cap typed in the index window, against the cap of 2022 stored:
    // what it gives, or the refusal and the box it is about.
    void capEntry_data()
    {
        QTest::addColumn<QStringList>("typed"); // first, last, rate, overseas, law
        QTest::addColumn<QString>("read");      // "first-last rate/overseas date", or the error
        QTest::addColumn<int>("field");
        // The box is looked at on a refusal and ignored otherwise, so accepted rows can leave the
        // default.
        const auto row = [](const char* name, const QStringList& typed, const QString& read,
                            CapEntryField field = CapEntryField::First) {
            QTest::newRow(name) << typed << read << int(field);
        };
        // The two refusals of a rate typed in either box.
        const auto notPercent = [](const char* rate) {
            return S("Le taux « %1 » doit être un pourcentage de 0 à 100 à deux décimales au plus, "
                     "par exemple 3,5")
                .arg(S(rate));
        };
        // Zero is a valid percentage but is refused for what it would mean. The message repeats
        // the rate as typed, "0" or "0,00".
        const auto notAboveZero = [](const char* rate) {
            return S("Le taux « %1 » doit être plus grand que 0 : une classe dont le loyer ne peut "
                     "plus augmenter est un gel de loyer")
                .arg(S(rate));
        };
        // Quarters are read in either order and case, and spaces around a rate are dropped. The
        // stored cap ends in T1 2024, so starting in T2 2024 touches it without overlapping. 1,25
        // gives 125 and 1 gives 100.
        row("after the stored one", {"T2 2024", "2024t4", " 1,25 ", "1", "10/04/2024"},
            "2024T2-2024T4 125/100 2024-04-10");
        // The two ends of the accepted range: 100 % is 10000 basis points and 0,01 % is 1, the
        // smallest step. It also comes before the stored cap, so caps need not be typed in order.
        row("one quarter, 100 %", {"2021T4", "2021T4", "100", "0,01", "2021-09-01"},
            "2021T4-2021T4 10000/1 2021-09-01");
        row("first not a quarter", {"2024T5", "2024T4", "1", "1", "2024-04-10"},
            S("Le trimestre « 2024T5 » n'existe pas : un trimestre est T1, T2, T3 ou T4"));
        // An empty box gets a message that names it, rather than one about a malformed quarter.
        row("last missing", {"2024T2", "", "1", "1", "2024-04-10"},
            S("Le dernier trimestre est à remplir (par exemple 2024T1)"), CapEntryField::Last);
        // The order of the two is wrong, but it is the last quarter that the user is sent back to.
        row("last before first", {"2024T3", "2024T2", "1", "1", "2024-04-10"},
            S("Le dernier trimestre (T2 2024) précède le premier (T3 2024)"), CapEntryField::Last);
        // A box holding just a space counts as empty.
        row("no overseas rate", {"2024T2", "2024T4", "1", " ", "2024-04-10"},
            S("Le plafond outre-mer est à remplir (un pourcentage, par exemple 2,5)"),
            CapEntryField::OverseasRate);
        row("rate 0", {"2024T2", "2024T4", "0", "1", "2024-04-10"}, notAboveZero("0"),
            CapEntryField::Rate);
        row("three decimals", {"2024T2", "2024T4", "1,125", "1", "2024-04-10"}, notPercent("1,125"),
            CapEntryField::Rate);
        // The same text serves both rates, so the field is what tells the window which box is
        // wrong.
        row("overseas above 100", {"2024T2", "2024T4", "1", "100,5", "2024-04-10"},
            notPercent("100,5"), CapEntryField::OverseasRate);
        row("overseas 0,00", {"2024T2", "2024T4", "1", "0,00", "2024-04-10"}, notAboveZero("0,00"),
            CapEntryField::OverseasRate);
        // April has 30 days: the form is right, and the date is refused for not existing.
        row("no such day", {"2024T2", "2024T4", "1", "1", "31/04/2024"},
            S("La date de la loi « 31/04/2024 » doit être une date écrite JJ/MM/AAAA (par "
              "exemple 15/04/2024)"),
            CapEntryField::LawDate);
        // The typed cap starts in the last quarter of the stored one. An overlap concerns the
        // whole period and is put on the first box.
        row("overlaps at the end", {"2024T1", "2024T4", "1", "1", "2024-04-10"},
            S("Les plafonds du T3 2022 au T1 2024 et du T1 2024 au T4 2024 se chevauchent"));
        // Neither end of the typed cap falls inside the stored one, so testing its two ends alone
        // would miss this overlap. The stored cap is named first, even though the typed one starts
        // earlier.
        row("covers it", {"2020T1", "2030T4", "1", "1", "2024-04-10"},
            S("Les plafonds du T3 2022 au T1 2024 et du T1 2020 au T4 2030 se chevauchent"));
    }
    void capEntry()
    {
        QFETCH(QStringList, typed);
        // The five strings go in the order of the boxes: first, last, rate, overseas rate, date of
        // the law.
        const CapEntryCheck check = CheckCapEntry(
            rvtest::Law2022().caps, {typed[0], typed[1], typed[2], typed[3], typed[4]});
        QString read = check.error;
        // The value is read when the check is ok; on a refusal the error text stands in its place.
        if (check.ok())
            read = QStringLiteral("%1-%2 %3/%4 %5")
                       .arg(check.value.first.code(), check.value.last.code())
                       .arg(check.value.basisPoints)
                       .arg(check.value.overseasBasisPoints)
                       .arg(check.value.lawDate.toString(Qt::ISODate));
        QTEST(read, "read");
        if (!check.ok())
            QTEST(int(check.field), "field");
    }

    // A freeze typed in the index window, against the delivered ones.
    void banEntry_data()
    {
        QTest::addColumn<QString>("energyClass");
        QTest::addColumn<bool>("overseas");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("read"); // "class overseas date", or the error
        QTest::addColumn<int>("field");
        const int cls = int(BanEntryField::Class);
        // E is not frozen yet in the stored table, and its lower case letter is accepted. The 0 is
        // a filler, since the field is not compared for an accepted entry.
        QTest::newRow("E in metropolitan France") << "e" << false << "01/01/2034"
                                                  << "E non 2034-01-01" << 0;
        // The date differs from the stored one and the entry is still refused, as class and zone
        // alone decide. The next row shows the same for the other zone.
        QTest::newRow("F overseas again")
            << "F" << true << "2025-01-01" << S("La classe F outre-mer est déjà dans la table")
            << cls;
        QTest::newRow("G in metropolitan France again")
            << "G" << false << "2025-01-01" << S("La classe G en métropole est déjà dans la table")
            << cls;
        QTest::newRow("no class") << "" << false << "2025-01-01"
                                  << S("La classe énergie doit être une lettre de A à G") << cls;
        QTest::newRow("H") << "H" << false << "2025-01-01"
                           << S("La classe énergie « H » doit être une lettre de A à G, ou "
                                "rester vide si elle n'est pas connue")
                           << cls;
        // An empty date is asked for with its format, where a wrong one is quoted back as in the
        // next row.
        QTest::newRow("no day") << "E" << false << ""
                                << S("La date de début est à remplir (JJ/MM/AAAA)")
                                << int(BanEntryField::From);
        // 2025 is not a leap year, so 29 February does not exist.
        QTest::newRow("no such day")
            << "E" << false << "2025-02-29"
            << S("La date de début « 2025-02-29 » doit être une date écrite JJ/MM/AAAA (par "
                 "exemple 15/04/2024)")
            << int(BanEntryField::From);
    }
    void banEntry()
    {
        QFETCH(QString, energyClass);
        QFETCH(bool, overseas);
        QFETCH(QString, from);
        // The entry is checked against the delivered freezes and, as they are passed by this call,
        // no file is needed.
        const BanEntryCheck check =
            CheckBanEntry(rvtest::Law2022().bans, energyClass, overseas, from);
        QString read = check.error;
        if (check.ok())
            read = QStringLiteral("%1 %2 %3")
                       .arg(EnergyClassText(check.value.energyClass),
                            check.value.overseas ? QStringLiteral("oui") : QStringLiteral("non"),
                            check.value.from.toString(Qt::ISODate));
        QTEST(read, "read");
        // The field says which box to go back to and has a meaning on a refusal alone.
        if (!check.ok())
            QTEST(int(check.field), "field");
    }
};

PV_TEST_MAIN(TestRevisionLaw)
#include "tst_revisionlaw.moc"
