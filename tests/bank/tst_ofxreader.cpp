/*
 * Checks that OFX statements in SGML and XML come out as the expected accounts and transactions,
 * and that bad input is refused with a reason and a line. Most refusals start from one good
 * fixture in which edited() changes a single spot, so the expected line numbers follow that
 * fixture's layout, and a line added to it shifts them. Parsing goes through libofx, and
 * stderrOf() captures the console to show that nothing is printed there.
 */
#include "BankTestData.h"

#include "bank/OfxReader.h"

#include <QFile>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace pv;

namespace {

// `bytes` with the first `from` replaced by `to`; fails the test when absent.
QByteArray edited(const QByteArray& bytes, const QByteArray& from, const QByteArray& to)
{
    // Without this check a changed fixture would be tested unedited, and indexOf would give -1 as
    // a position. qFatal ends the whole test program, not just the current row.
    if (!bytes.contains(from))
        qFatal("fixture lacks %s", from.constData());
    QByteArray out = bytes;
    out.replace(out.indexOf(from), from.size(), to);
    return out;
}

// What the program's console receives on stderr while `work` runs.
template <typename Work> QByteArray stderrOf(Work work)
{
    // Text already waiting in the buffer belongs to the real console, so it goes out before the
    // switch. Redirecting the descriptor itself also catches what a library writes without going
    // through Qt.
    std::fflush(stderr);
    // mkstemp writes the chosen name over the X's, so this must be a writable array. The file is
    // read back and removed under that name.
    char path[] = "/tmp/pv-stderr-XXXXXX";
    const int capture = ::mkstemp(path);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(capture, STDERR_FILENO);
    work();
    // Has to come before stderr is put back, or buffered text from `work` would reach the console
    // and be missing from the capture.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(capture);
    const QByteArray text = pvtest::readBytes(QString::fromLatin1(path));
    ::unlink(path);
    return text;
}

} // namespace

class TestOfxReader : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    void sgmlStatement()
    {
        const BankReadResult r = ReadOfx(banktest::fixture("statement.ofx"));
        QVERIFY2(r.ok(), qPrintable(r.message()));
        QCOMPARE(r.statements.size(), 1);
        const BankStatement& s = r.statements.first();
        // The account number (ACCTID) is the last part, with the codes before it joined by spaces.
        // The card tested below has its number alone.
        QCOMPARE(s.accountId, QStringLiteral("99999 00001 00011112222"));
        QCOMPARE(s.currency, QStringLiteral("EUR"));
        QCOMPARE(s.from, QDate(2024, 1, 1));
        QCOMPARE(s.to, QDate(2024, 1, 31));
        QCOMPARE(s.transactions.size(), 4);

        const BankTransaction& rent = s.transactions.at(0);
        QCOMPARE(rent.date, QDate(2024, 1, 5));
        QCOMPARE(rent.cents, 85000);
        // Windows-1252 in the file, the right letter here.
        QCOMPARE(rent.name, QString::fromUtf8("VIR SEPA M. DUPRÉ LOYER"));
        QCOMPARE(rent.memo, QStringLiteral("LOYER JANVIER APPT 12"));
        QCOMPARE(rent.fitid, QStringLiteral("2024010500001"));
        // The line where the transaction opens, not that of its amount (21) or its name (23).
        QCOMPARE(rent.line, 18);

        const BankTransaction& works = s.transactions.at(1);
        // The bank's clock and zone do not move the day.
        QCOMPARE(works.date, QDate(2024, 1, 10));
        QCOMPARE(works.cents, -123456);
        QCOMPARE(works.name, QStringLiteral("PLOMBERIE MARTIN & FILS"));

        const BankTransaction& check = s.transactions.at(2);
        QCOMPARE(check.cents, -7550); // "-75,5": OFX allows a decimal comma
        QCOMPARE(check.checkNumber, QStringLiteral("0001234"));
        QCOMPARE(check.memo, QString());

        // Same text, amount and payee as the first: the FITID keeps them apart.
        QCOMPARE(s.transactions.at(3).cents, 85000);
        QVERIFY(s.transactions.at(3).identity != rent.identity);
        QCOMPARE(rent.identity.size(), 32);
    }

    void qfxCardWithoutFitid()
    {
        const BankReadResult r = ReadOfx(banktest::fixture("card.qfx"));
        QVERIFY2(r.ok(), qPrintable(r.message()));
        const BankStatement& s = r.statements.first();
        QCOMPARE(s.accountId, QStringLiteral("4970000011112222"));
        QCOMPARE(s.transactions.size(), 3);
        const BankTransaction& a = s.transactions.at(0);
        const BankTransaction& b = s.transactions.at(1);
        QVERIFY(a.fitid.isEmpty());
        QCOMPARE(a.cents, -4210);
        QCOMPARE(a.name, b.name);
        // Two identical lines without FITID: two identities, the same at each reading.
        QVERIFY(a.identity != b.identity);
        // The whole list is compared, identities included, so an identity that depended on the
        // moment of reading would fail here.
        const BankReadResult again = ReadOfx(banktest::fixture("card.qfx"));
        QCOMPARE(again.statements.first().transactions, s.transactions);
        QCOMPARE(s.transactions.at(2).fitid, QStringLiteral("CB-77"));
    }

    void xmlStatement()
    {
        const BankReadResult r = ReadOfx(banktest::fixture("statement-xml.ofx"));
        QVERIFY2(r.ok(), qPrintable(r.message()));
        const BankStatement& s = r.statements.first();
        QCOMPARE(s.accountId, QStringLiteral("99999 00002 00033334444"));
        QCOMPARE(s.transactions.size(), 2);
        QCOMPARE(s.transactions.at(0).name, QString::fromUtf8("Mme Lefèvre — loyer"));
        QCOMPARE(s.transactions.at(0).cents, 62000);
        QCOMPARE(s.transactions.at(1).name, QString::fromUtf8("Électricité"));
        QCOMPARE(s.transactions.at(1).line, 10);
    }

    // An XML file in Windows-1252: libofx hands the bytes on undecoded.
    void xmlInWindows1252()
    {
        QByteArray bytes = banktest::fixtureBytes("statement-xml.ofx");
        // Declaration and bytes have to change together. Unlike edited(), these replacements stay
        // silent when the text is absent, but the names compared at the end would then come out
        // wrong.
        bytes.replace("encoding=\"UTF-8\"", "encoding=\"windows-1252\"");
        bytes.replace(QString::fromUtf8("Électricité").toUtf8(), "\xC9lectricit\xE9");
        // 0x97 is a long dash in Windows-1252 but a control character in ISO-8859-1, so this name
        // tells the two sets apart.
        bytes.replace(QString::fromUtf8("Mme Lefèvre — loyer").toUtf8(),
                      "Mme Lef\xE8vre \x97 loyer");
        const BankReadResult r = ReadOfxBytes(bytes);
        QVERIFY2(r.ok(), qPrintable(r.message()));
        QCOMPARE(r.statements.first().transactions.at(0).name,
                 QString::fromUtf8("Mme Lefèvre — loyer"));
        QCOMPARE(r.statements.first().transactions.at(1).name, QString::fromUtf8("Électricité"));
    }

    void severalAccounts()
    {
        const QByteArray bytes = banktest::fixtureBytes("statement.ofx");
        const qsizetype from = bytes.indexOf("<STMTTRNRS>");
        // 12 is the length of "</STMTTRNRS>", so the copy takes in the end tag.
        const qsizetype to = bytes.indexOf("</STMTTRNRS>") + 12;
        QByteArray second = bytes.mid(from, to - from);
        second.replace("<ACCTID>00011112222", "<ACCTID>00055556666");
        QByteArray both = bytes;
        both.insert(to, "\r\n" + second);
        const BankReadResult r = ReadOfxBytes(both);
        QVERIFY2(r.ok(), qPrintable(r.message()));
        QCOMPARE(r.statements.size(), 2);
        QCOMPARE(r.statements.at(1).accountId, QStringLiteral("99999 00001 00055556666"));
        QCOMPARE(r.statements.at(1).transactions.size(), 4);
        // Same FITIDs in another account are other lines.
        QVERIFY(r.statements.at(0).transactions.at(0).identity !=
                r.statements.at(1).transactions.at(0).identity);
    }

    void emptyStatement()
    {
        QByteArray bytes = banktest::fixtureBytes("statement.ofx");
        // The closing > keeps this from matching "<STMTTRNRS>", the wrapper that has to stay.
        // Everything from the first opening tag to the last end tag (10 characters) goes, while
        // the statement's own period remains.
        const qsizetype from = bytes.indexOf("<STMTTRN>");
        const qsizetype to = bytes.lastIndexOf("</STMTTRN>") + 10;
        bytes.remove(from, to - from);
        const BankReadResult r = ReadOfxBytes(bytes);
        QVERIFY2(r.ok(), qPrintable(r.message()));
        QCOMPARE(r.statements.size(), 1);
        QVERIFY(r.statements.first().transactions.isEmpty());
        QCOMPARE(r.statements.first().to, QDate(2024, 1, 31));
    }

    // Elements the format requires and banks leave out: libofx fails on them
    // but reads the rest, and so do we.
    void missingElements_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("currency");
        const QByteArray good = banktest::fixtureBytes("statement.ofx");
        // This edit and the next take out a whole line, line end included. Later line numbers
        // shift, and missingElements() compares none.
        QTest::newRow("no FITID") << edited(good, "<FITID>2024011000002\r\n", "")
                                  << QStringLiteral("EUR");
        QTest::newRow("no transaction type")
            << edited(good, "<TRNTYPE>CHECK\r\n", "") << QStringLiteral("EUR");
        QTest::newRow("no currency") << edited(good, "<CURDEF>EUR", "") << QString();
        QTest::newRow("no account type")
            << edited(good, "<ACCTTYPE>CHECKING", "") << QStringLiteral("EUR");
    }
    void missingElements()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, currency);
        const BankReadResult r = ReadOfxBytes(bytes);
        QVERIFY2(r.ok(), qPrintable(r.message()));
        QCOMPARE(r.statements.first().currency, currency);
        const QList<BankTransaction>& t = r.statements.first().transactions;
        // A transaction that lacks an element must still be there, with its neighbours unharmed.
        QCOMPARE(t.size(), 4);
        QCOMPARE(t.at(1).name, QStringLiteral("PLOMBERIE MARTIN & FILS"));
        QCOMPARE(t.at(1).memo, QStringLiteral("FACTURE 2024-017"));
        QCOMPARE(t.at(2).cents, -7550);
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("reason");
        const QByteArray good = banktest::fixtureBytes("statement.ofx");
        QTest::newRow("truncated fixture")
            << banktest::fixtureBytes("truncated.ofx") << 37
            << QString::fromUtf8("fichier tronqué : la balise de fin </OFX> manque");
        QTest::newRow("cut after a transaction")
            << good.left(good.indexOf("<STMTTRN>", good.indexOf("</STMTTRN>"))) << 25
            << QString::fromUtf8("fichier tronqué : la balise de fin </OFX> manque");
        QTest::newRow("cut inside the last tag")
            << good.left(good.size() - 4) << 53
            << QString::fromUtf8("fichier tronqué : la balise de fin </OFX> manque");
        QTest::newRow("a CSV file") << banktest::fixtureBytes("broken.csv") << 1
                                    << QString::fromUtf8("ce fichier n'est pas un relevé OFX");
        QTest::newRow("a QIF file") << banktest::fixtureBytes("statement.qif") << 1
                                    << QString::fromUtf8("ce fichier n'est pas un relevé OFX");
        // The word OFX in the body is not enough to pass for a statement.
        QTest::newRow("HTML") << QByteArray("<html>\n<body>OFX</body></html>\n") << 1
                              << QString::fromUtf8("ce fichier n'est pas un relevé OFX");
        QTest::newRow("empty") << QByteArray("\r\n  \r\n") << 0 << QStringLiteral("fichier vide");
        QTest::newRow("unknown character set")
            << edited(good, "CHARSET:1252", "CHARSET:KOI8-R") << 6
            << QString::fromUtf8("codage inconnu « KOI8-R »");
        QTest::newRow("UTF-8 announced, not given")
            << edited(good, "ENCODING:USASCII", "ENCODING:UTF-8") << 23
            << QStringLiteral("le texte n'est pas en UTF-8 (essayez le codage Windows-1252)");
        // Three decimals do not fit in whole cents, and the amount is refused rather than rounded.
        QTest::newRow("amount with three decimals")
            << edited(good, "<TRNAMT>-1234.56", "<TRNAMT>-1234.567") << 29
            << QString::fromUtf8("montant à plus de deux décimales « -1234.567 »");
        QTest::newRow("amount that does not read")
            << edited(good, "<TRNAMT>850.00", "<TRNAMT>85O.00") << 21
            << QString::fromUtf8("montant illisible « 85O.00 »");
        QTest::newRow("no amount") << edited(good, "<TRNAMT>850.00\r\n", "") << 18
                                   << QString::fromUtf8("opération sans montant (TRNAMT)");
        QTest::newRow("day that does not exist")
            << edited(good, "<DTPOSTED>20240115", "<DTPOSTED>20240230") << 36
            << QString::fromUtf8("date illisible « 20240230 »");
        QTest::newRow("date out of range")
            << edited(good, "<DTPOSTED>20240115", "<DTPOSTED>19240115") << 36
            << QString::fromUtf8("date hors des années 1980 à 2100 « 19240115 »");
        QTest::newRow("period date") << edited(good, "<DTSTART>20240101", "<DTSTART>2024") << 17
                                     << QString::fromUtf8("date illisible « 2024 »");
        QTest::newRow("transaction not closed")
            << edited(good, "<MEMO>FACTURE 2024-017\r\n</STMTTRN>", "<MEMO>FACTURE 2024-017") << 26
            << QString::fromUtf8("opération sans balise de fin </STMTTRN>");
        QTest::newRow("text after the end")
            << good + "<OFX>\r\n"
            << 54 << QString::fromUtf8("texte après la fin du relevé (</OFX>)");
        // Cuts from <BANKMSGSRSV1> up to </OFX>, which stays: the file still ends as it should but
        // holds no account.
        QTest::newRow("no statement")
            << edited(good,
                      good.mid(good.indexOf("<BANKMSGSRSV1>"),
                               good.indexOf("</OFX>") - good.indexOf("<BANKMSGSRSV1>")),
                      "")
            << 0 << QString::fromUtf8("aucun relevé de compte dans ce fichier");
        // Only the opening tag is renamed. The message about investments has to win over a
        // complaint about the end tag that no longer matches.
        QTest::newRow("investment statement")
            << edited(good, "<STMTRS>", "<INVSTMTRS>") << 15
            << QString::fromUtf8("relevé de titres : seuls les relevés de comptes bancaires et "
                                 "de cartes sont lus");
        // What libofx itself refuses, at the line it names.
        QTest::newRow("unknown tag") << edited(good, "<MEMO>FACTURE", "<FOO>x\r\n<MEMO>FACTURE")
                                     << 32 << QString::fromUtf8("balise inconnue « FOO »");
        QByteArray xml = banktest::fixtureBytes("statement-xml.ofx");
        QTest::newRow("unknown tag in XML")
            << edited(xml, "<NAME>Électricité", "<FOO>x</FOO><NAME>Électricité") << 10
            << QString::fromUtf8("balise inconnue « FOO »");
        QTest::newRow("XML in an unknown set")
            << edited(xml, "encoding=\"UTF-8\"", "encoding=\"EBCDIC\"") << 1
            << QString::fromUtf8("codage inconnu « EBCDIC »");
    }
    // No statement may come out, even where transactions ahead of the fault could be read, as in
    // the truncated rows.
    void refused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        QFETCH(QString, reason);
        const BankReadResult r = ReadOfxBytes(bytes);
        QCOMPARE(r.reason, reason);
        QCOMPARE(r.line, line);
        QVERIFY(r.statements.isEmpty());
    }

    // message() puts the line in front of the reason, while refused() compares the two separately.
    void messageNamesTheLine()
    {
        const BankReadResult r = ReadOfx(banktest::fixture("truncated.ofx"));
        QCOMPARE(r.message(),
                 QString::fromUtf8("Ligne 37 : fichier tronqué : la balise de fin </OFX> manque"));
    }

    // libofx speaks on stderr by default; the program's console stays quiet.
    void libofxIsQuiet()
    {
        // libofx itself objects to an unknown tag, so this input gives it something to print; the
        // good file covers a reading that succeeds.
        const QByteArray bad =
            edited(banktest::fixtureBytes("statement.ofx"), "<MEMO>FACTURE", "<FOO>x<MEMO>FACTURE");
        // Declared outside the lambda so that the checks can run after it. QVERIFY leaves by a
        // plain return, which inside would end only the lambda and let the test go on.
        BankReadResult refused, read;
        const QByteArray console = stderrOf([&] {
            refused = ReadOfxBytes(bad);
            read = ReadOfx(banktest::fixture("statement.ofx"));
        });
        QVERIFY(!refused.ok());
        QVERIFY(read.ok());
        QCOMPARE(console, QByteArray());
    }
};

PV_TEST_MAIN(TestOfxReader)
#include "tst_ofxreader.moc"
