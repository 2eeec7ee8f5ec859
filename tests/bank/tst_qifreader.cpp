/*
 * Checks how QIF text becomes bank statements, through ReadQif for a file path and ReadQifBytes
 * for bytes in memory. Either gives a BankReadResult, with statements when it succeeds and a
 * reason plus a line number when it does not. Accepted input is checked down to dates, cents and
 * record lines. Refused input runs through a table of faults that compares the exact French
 * message, so rewording one in the reader means changing its row here.
 */
#include "BankTestData.h"

#include "bank/QifReader.h"

using namespace pv;

class TestQifReader : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    void frenchBankFile()
    {
        const BankReadResult r =
            ReadQif(banktest::fixture("statement.qif"), QStringLiteral("Courant"));
        QVERIFY2(r.ok(), qPrintable(r.message()));
        QCOMPARE(r.statements.size(), 1);
        const BankStatement& s = r.statements.first();
        QCOMPARE(s.accountId, QStringLiteral("Courant"));
        QCOMPARE(s.from, QDate(2024, 1, 5));
        QCOMPARE(s.to, QDate(2024, 1, 15));
        QCOMPARE(s.transactions.size(), 3);

        const BankTransaction& rent = s.transactions.at(0);
        QCOMPARE(rent.date, QDate(2024, 1, 5));
        QCOMPARE(rent.cents, 85000);
        QCOMPARE(rent.name, QString::fromUtf8("VIR SEPA M. DUPRÉ")); // Windows-1252 in the file
        QCOMPARE(rent.memo, QStringLiteral("LOYER JANVIER"));
        QCOMPARE(rent.line, 2);
        QVERIFY(rent.fitid.isEmpty());
        QCOMPARE(rent.identity.size(), 32);

        const BankTransaction& works = s.transactions.at(1);
        QCOMPARE(works.date, QDate(2024, 1, 10)); // dd/mm/yy
        QCOMPARE(works.cents, -123456);           // "-1 234,56"
        QCOMPARE(works.checkNumber, QStringLiteral("1234"));
        QCOMPARE(works.line, 7);

        const BankTransaction& check = s.transactions.at(2);
        QCOMPARE(check.date, QDate(2024, 1, 15)); // dd/mm'yy
        QCOMPARE(check.cents, -7550);
    }

    void accountsAndOtherSections()
    {
        // The account named by an !Account block holds until the next block, so the closing
        // !Type:Bank, which has none of its own, still goes to Carte. The category list in between
        // gives no statement.
        const QByteArray bytes = "!Option:AutoSwitch\n"
                                 "!Account\nNLivret A\nTBank\n^\n"
                                 "!Type:Bank\nD01/02/2024\nT10,00\nPINTERETS\n^\n"
                                 "!Type:Cat\nNLoyers\nI\n^\n"
                                 "!Account\nNCarte\nTCCard\n^\n"
                                 "!Type:CCard\nD03/02/2024\nU-5.00\nPCAFE\n^\n"
                                 "!Type:Bank\r\nD04/02/2024\r\nT-1,00\r\n^\r\n";
        const BankReadResult r = ReadQifBytes(bytes, QStringLiteral("Inconnu"));
        QVERIFY2(r.ok(), qPrintable(r.message()));
        QCOMPARE(r.statements.size(), 2);
        QCOMPARE(r.statements.at(0).accountId, QStringLiteral("Livret A"));
        QCOMPARE(r.statements.at(0).transactions.size(), 1);
        QCOMPARE(r.statements.at(1).accountId, QStringLiteral("Carte"));
        QCOMPARE(r.statements.at(1).transactions.size(), 2);
        QCOMPARE(r.statements.at(1).transactions.at(0).cents, -500); // U when there is no T
        QCOMPARE(r.statements.at(1).transactions.at(1).line, 25);
    }

    void utf8Text()
    {
        // É is two bytes here, C3 89; read as Windows-1252 they would give two wrong characters.
        const BankReadResult r = ReadQifBytes(
            QString::fromUtf8("\xEF\xBB\xBF!Type:Bank\nD01/02/2024\nT10,00\nPÉLECTRICITÉ\n^\n")
                .toUtf8(),
            QStringLiteral("C"));
        QVERIFY2(r.ok(), qPrintable(r.message()));
        QCOMPARE(r.statements.first().transactions.first().name, QString::fromUtf8("ÉLECTRICITÉ"));
        QCOMPARE(r.statements.first().transactions.first().line, 2);
    }

    void duplicatedLinesKeepBoth()
    {
        const QByteArray record = "D12/01/2024\nT-2,50\nPFRAIS\n^\n";
        const BankReadResult r =
            ReadQifBytes("!Type:Bank\n" + record + record, QStringLiteral("C"));
        QVERIFY2(r.ok(), qPrintable(r.message()));
        const QList<BankTransaction>& t = r.statements.first().transactions;
        QCOMPARE(t.size(), 2);
        // Date, amount and name are equal, so the identity must also depend on something that
        // tells the two occurrences apart.
        QVERIFY(t.at(0).identity != t.at(1).identity);
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("reason");
        QTest::newRow("broken fixture") << banktest::fixtureBytes("broken.qif") << 8
                                        << QString::fromUtf8("montant illisible « 12,3,4 »");
        const QByteArray good = banktest::fixtureBytes("statement.qif");
        // Cut just before the last ^, so only the final record is left open.
        QTest::newRow("truncated")
            << good.left(good.lastIndexOf("^")) << 13
            << QString::fromUtf8("fichier tronqué : opération non terminée par ^");
        QTest::newRow("an OFX file")
            << banktest::fixtureBytes("statement.ofx") << 1
            << QString::fromUtf8(
                   "ce fichier n'est pas un fichier QIF (il doit commencer par une ligne !Type:)");
        QTest::newRow("a CSV file")
            << banktest::fixtureBytes("broken.csv") << 1
            << QString::fromUtf8(
                   "ce fichier n'est pas un fichier QIF (il doit commencer par une ligne !Type:)");
        // The explicit length keeps what follows the zero byte: 11 + 12 + 7 + 2 = 32 bytes.
        // Without it the array would end after "T1".
        QTest::newRow("binary") << QByteArray("!Type:Bank\nD01/01/2024\nT1\0,00\n^\n", 32) << 3
                                << QStringLiteral(
                                       "codage inconnu : octet nul (fichier binaire ou en UTF-16)");
        QTest::newRow("empty") << QByteArray("\n\n") << 0 << QStringLiteral("fichier vide");
        QTest::newRow("categories only")
            << QByteArray("!Type:Cat\nNLoyers\n^\n") << 0
            << QString::fromUtf8("aucun compte bancaire (!Type:Bank) dans ce fichier");
        QTest::newRow("no date") << QByteArray("!Type:Bank\nT1,00\nPX\n^\n") << 2
                                 << QString::fromUtf8("opération sans date (ligne D)");
        QTest::newRow("no amount") << QByteArray("!Type:Bank\n\nD01/01/2024\nPX\n^\n") << 3
                                   << QString::fromUtf8("opération sans montant (ligne T)");
        QTest::newRow("month first") << QByteArray("!Type:Bank\nD01/31/2024\nT1,00\n^\n") << 2
                                     << QString::fromUtf8("date illisible « 01/31/2024 »");
        QTest::newRow("date out of range")
            << QByteArray("!Type:Bank\nD01/01/1970\nT1,00\n^\n") << 2
            << QString::fromUtf8("date hors des années 1980 à 2100 « 01/01/1970 »");
        QTest::newRow("three decimals")
            << QByteArray("!Type:Bank\nD01/01/2024\nT1,005\n^\n") << 3
            << QString::fromUtf8("montant à plus de deux décimales « 1,005 »");
        QTest::newRow("section inside a record")
            << QByteArray("!Type:Bank\nD01/01/2024\nT1,00\n!Type:Bank\n") << 2
            << QString::fromUtf8("opération non terminée par ^");
    }
    void refused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        QFETCH(QString, reason);
        const BankReadResult r = ReadQifBytes(bytes, QStringLiteral("C"));
        QCOMPARE(r.reason, reason);
        QCOMPARE(r.line, line);
        // A refusal gives nothing partial: the complete records before the cut in "truncated" must
        // not come back either.
        QVERIFY(r.statements.isEmpty());
    }
};

PV_TEST_MAIN(TestQifReader)
#include "tst_qifreader.moc"
