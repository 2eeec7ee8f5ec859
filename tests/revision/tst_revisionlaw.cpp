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
        pvtest::TempDataDir dir;
        const LawFile file = ReadDeliveredRevisionLaw();
        QVERIFY2(file.ok(), qPrintable(file.error));
        QCOMPARE(file.law, rvtest::Law2022());
    }

    // A copy in the data directory wins, and is checked as the delivered one.
    void copyInTheDataDirectory()
    {
        pvtest::TempDataDir dir;
        pvtest::writeBytes(dir.file("plafonds.csv"), kCapHeader + "2030T1;2030T4;2;1;2029-12-20\n");
        LawFile file = ReadDeliveredRevisionLaw();
        QVERIFY2(file.ok(), qPrintable(file.error));
        QCOMPARE(file.law.caps.size(), 1);
        QCOMPARE(file.law.caps[0].first.code(), QStringLiteral("2030T1"));
        QCOMPARE(file.law.bans, rvtest::Law2022().bans);
        pvtest::writeBytes(dir.file("gels.csv"), kBanHeader + "F;non;2022-02-30\n");
        file = ReadDeliveredRevisionLaw();
        QVERIFY(file.law.caps.isEmpty() && file.law.bans.isEmpty());
        QCOMPARE(file.error,
                 S("Le fichier %1 est refusé. Ligne 2 : la date de début « 2022-02-30 » "
                   "doit être une date écrite JJ/MM/AAAA (par exemple 15/04/2024)")
                     .arg(dir.file("gels.csv")));
    }

    void capFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("read"); // "first-last rate/overseas date", or the error
        QTest::newRow("comma and point")
            << kCapHeader + "# comment\n\n2022T3;2024T1;3,5;2.25;16/08/2022\r\n"
            << "2022T3-2024T1 350/225 2022-08-16";
        QTest::newRow("whole rates") << kCapHeader + "2022T3;2022T3;4;0;2022-08-16\n"
                                     << "2022T3-2022T3 400/0 2022-08-16";
        QTest::newRow("header") << QByteArray("premier;dernier;taux;outremer;loi\n")
                                << S("Ligne 1 : l'en-tête « premier;dernier;taux;taux_outremer;"
                                     "loi » est attendu");
        QTest::newRow("four fields") << kCapHeader + "2022T3;2024T1;3,5;2022-08-16\n"
                                     << S("Ligne 2 : cinq champs séparés par « ; » sont attendus "
                                          "(premier;dernier;taux;taux_outremer;loi)");
        QTest::newRow("quarter") << kCapHeader + "2022T5;2024T1;3,5;2,5;2022-08-16\n"
                                 << S("Ligne 2 : le trimestre « 2022T5 » n'existe pas : un "
                                      "trimestre est T1, T2, T3 ou T4");
        QTest::newRow("last before first")
            << kCapHeader + "2024T1;2022T3;3,5;2,5;2022-08-16\n"
            << S("Ligne 2 : le dernier trimestre (T3 2022) précède le premier (T1 2024)");
        QTest::newRow("three decimals") << kCapHeader + "2022T3;2024T1;3,505;2,5;2022-08-16\n"
                                        << S("Ligne 2 : le taux « 3,505 » doit être un "
                                             "pourcentage de 0 à 100 à deux décimales au plus, "
                                             "par exemple 3,5");
        QTest::newRow("above 100") << kCapHeader + "2022T3;2024T1;3,5;100,01;2022-08-16\n"
                                   << S("Ligne 2 : le taux « 100,01 » doit être un pourcentage "
                                        "de 0 à 100 à deux décimales au plus, par exemple 3,5");
        QTest::newRow("overlap") << kCapHeader + "2022T3;2024T1;3,5;2,5;2022-08-16\n"
                                                 "2024T1;2024T4;2;1;2024-01-10\n"
                                 << S("Ligne 3 : les plafonds du T3 2022 au T1 2024 et du T1 "
                                      "2024 au T4 2024 se chevauchent");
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
            const IndexCap& c = file.law.caps.first();
            read = QStringLiteral("%1-%2 %3/%4 %5")
                       .arg(c.first.code(), c.last.code())
                       .arg(c.basisPoints)
                       .arg(c.overseasBasisPoints)
                       .arg(c.lawDate.toString(Qt::ISODate));
        } else {
            QVERIFY(file.law.caps.isEmpty());
        }
        QTEST(read, "read");
    }

    void banFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("read"); // "class overseas date; ...", or the error
        QTest::newRow("delivered form") << kBanHeader + "F;non;2022-08-24\ng;OUI;01/07/2024\n"
                                        << "F non 2022-08-24; G oui 2024-07-01";
        QTest::newRow("unknown class") << kBanHeader + ";non;2022-08-24\n"
                                       << S("Ligne 2 : la classe énergie doit être une lettre de "
                                            "A à G");
        QTest::newRow("H") << kBanHeader + "H;non;2022-08-24\n"
                           << S("Ligne 2 : la classe énergie « H » doit être une lettre de A à "
                                "G, ou rester vide si elle n'est pas connue");
        QTest::newRow("overseas") << kBanHeader + "F;peut-être;2022-08-24\n"
                                  << S("Ligne 2 : outre-mer s'écrit « oui » ou « non », pas « "
                                       "peut-être »");
        QTest::newRow("twice") << kBanHeader + "F;non;2022-08-24\nF;non;2023-01-01\n"
                               << S("Ligne 3 : la classe F en métropole est déjà dans la table");
        QTest::newRow("not UTF-8") << kBanHeader + "F;non;2022-08-24 \xe9\n"
                                   << S("La table des gels de loyer n'est pas un texte en UTF-8");
    }
    void banFile()
    {
        QFETCH(QByteArray, bytes);
        const LawFile file = ParseBanFile(bytes);
        QString read = file.error;
        if (file.ok()) {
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
};

PV_TEST_MAIN(TestRevisionLaw)
#include "tst_revisionlaw.moc"
