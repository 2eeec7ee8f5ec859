/*
 * Tests both halves of CSV import: a reader that turns bytes and a CsvMapping into transactions or
 * one refusal, and a proposer that guesses the mapping from the bytes alone. The helpers build
 * mappings that tests copy and alter field by field. They serve both as input for reading and as
 * the expected proposal, so a fixture whose layout changes touches both kinds of test. A refusal
 * has to carry a reason, a line and no statements at all.
 */
#include "BankTestData.h"

#include "bank/CsvReader.h"

using namespace pv;

// Data tables keep their cells in QVariant, so addColumn and QFETCH need CsvMapping registered as
// a meta-type. The macro has to stand outside any namespace, after the full type and before its
// first use.
Q_DECLARE_METATYPE(pv::CsvMapping)

namespace {

// The layout of semicolon-comma.csv.
CsvMapping semicolonComma()
{
    CsvMapping m;
    m.separator = ';';
    m.encoding = TextEncoding::Windows1252;
    m.headerLines = 2;
    m.dateColumn = 0;
    m.labelColumn = 1;
    // -1 means no such column. A mapping has either one amount column or a debit and credit pair,
    // and the reader refuses a mix, so the default amount column has to be switched off.
    m.amountColumn = -1;
    m.debitColumn = 2;
    m.creditColumn = 3;
    return m;
}

// The layout of comma-dot.csv.
CsvMapping commaDot()
{
    CsvMapping m;
    m.separator = ',';
    m.encoding = TextEncoding::Utf8;
    m.datePattern = QStringLiteral("yyyy-MM-dd");
    m.decimal = DecimalMark::Dot;
    m.headerLines = 1;
    m.dateColumn = 0;
    m.labelColumn = 1;
    m.amountColumn = 2;
    return m;
}

// Date;Libellé;Montant with a decimal comma.
CsvMapping simple()
{
    // Leans on the defaults of CsvMapping: semicolon, UTF-8, one heading line, columns 0, 1 and 2.
    // Many expected values below start from here, so a changed default moves them too.
    return CsvMapping{};
}

// Puts a mapping into one line of text, so that a failed QCOMPARE shows which field differs. Each
// arg() fills the lowest marker still free, so the calls must keep the order of the markers.
QString describe(const CsvMapping& m)
{
    return QStringLiteral("sep=%1 enc=%2 date=%3 dec=%4 head=%5 cols=%6/%7/%8/%9/%10/%11")
        .arg(QLatin1Char(m.separator))
        .arg(int(m.encoding))
        .arg(m.datePattern)
        .arg(int(m.decimal))
        .arg(m.headerLines)
        .arg(m.dateColumn)
        .arg(m.labelColumn)
        .arg(m.amountColumn)
        .arg(m.debitColumn)
        .arg(m.creditColumn)
        .arg(m.memoColumn);
}

} // namespace

class TestCsvReader : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    void semicolonsWithDecimalComma()
    {
        const BankReadResult r = ReadCsv(banktest::fixture("semicolon-comma.csv"), semicolonComma(),
                                         QStringLiteral("Courant"));
        // Must come before first(): a refused reading has an empty statement list, on which
        // first() is not allowed.
        QVERIFY2(r.ok(), qPrintable(r.message()));
        const BankStatement& s = r.statements.first();
        QCOMPARE(s.accountId, QStringLiteral("Courant"));
        QVERIFY(s.currency.isEmpty());
        QCOMPARE(s.from, QDate(2024, 1, 5));
        QCOMPARE(s.to, QDate(2024, 1, 15));
        QCOMPARE(s.transactions.size(), 3);
        QCOMPARE(s.transactions.at(0).name, QString::fromUtf8("VIR SEPA M. DUPRÉ LOYER"));
        QCOMPARE(s.transactions.at(0).cents, 85000); // credit column
        QCOMPARE(s.transactions.at(0).line, 3);
        // Quoted: the separator and the line break belong to the label.
        QCOMPARE(s.transactions.at(1).name, QStringLiteral("PLOMBERIE MARTIN; FACTURE 2024-017"));
        QCOMPARE(s.transactions.at(1).cents, -123456); // debit column, grouped by a space
        QCOMPARE(s.transactions.at(1).line, 4);
        // The line after a quoted line break is numbered as in the file.
        QCOMPARE(s.transactions.at(2).line, 6);
        QCOMPARE(s.transactions.at(2).cents, -7550);
    }

    void commasWithDecimalDot()
    {
        const BankReadResult r =
            ReadCsv(banktest::fixture("comma-dot.csv"), commaDot(), QStringLiteral("C"));
        QVERIFY2(r.ok(), qPrintable(r.message()));
        const QList<BankTransaction>& t = r.statements.first().transactions;
        QCOMPARE(t.size(), 4);
        QCOMPARE(t.at(0).name, QString::fromUtf8("Loyer, M. Dupré")); // after the byte order mark
        QCOMPARE(t.at(0).date, QDate(2024, 1, 5));
        QCOMPARE(t.at(0).cents, 85000);
        QCOMPARE(t.at(3).name, QString::fromUtf8("Remboursement \"trop perçu\""));
        QCOMPARE(t.at(3).cents, 1250);
        // The line the bank wrote twice is there twice, each with its identity.
        BankTransaction first = t.at(1);
        // Line and identity are copied over so that the comparison covers what remains: two rows
        // alike in all else must still get different identities.
        first.line = t.at(2).line;
        first.identity = t.at(2).identity;
        QCOMPARE(first, t.at(2));
        QVERIFY(t.at(1).identity != t.at(2).identity);
        QCOMPARE(t.at(2).line, 4);
        // Read again, the same identities.
        const BankReadResult again =
            ReadCsv(banktest::fixture("comma-dot.csv"), commaDot(), QStringLiteral("C"));
        QCOMPARE(again.statements.first().transactions, t);
    }

    // A minus written in the debit column is not applied twice: "-12,00" gives -1200, not 1200. A
    // plus in the credit column is accepted, so "+3,00" gives 300.
    void debitsWrittenNegative()
    {
        CsvMapping m = semicolonComma();
        m.headerLines = 0;
        const BankReadResult r =
            ReadCsvBytes("01/03/2024;A;-12,00;\n02/03/2024;B;;+3,00\n03/03/2024;C;0,00;7,00\n", m,
                         QStringLiteral("C"));
        QVERIFY2(r.ok(), qPrintable(r.message()));
        const QList<BankTransaction>& t = r.statements.first().transactions;
        QCOMPARE(t.at(0).cents, -1200);
        QCOMPARE(t.at(1).cents, 300);
        QCOMPARE(t.at(2).cents, 700); // a zero debit beside the credit
    }

    void tabsAndMemoAndBlankLines()
    {
        CsvMapping m;
        m.separator = '\t';
        m.headerLines = 0;
        m.memoColumn = 3;
        const BankReadResult r =
            ReadCsvBytes("05/01/2024\tLOYER\t850,00\tAPPT 12\n\n\t\t\t\n06/01/2024\tEDF\t-1,00\t\n",
                         m, QStringLiteral("C"));
        QVERIFY2(r.ok(), qPrintable(r.message()));
        const QList<BankTransaction>& t = r.statements.first().transactions;
        QCOMPARE(t.size(), 2);
        QCOMPARE(t.at(0).memo, QStringLiteral("APPT 12"));
        QCOMPARE(t.at(0).label(), QStringLiteral("LOYER APPT 12"));
        QCOMPARE(t.at(1).line, 4);
    }

    // Lines count from 1, headings included; 0 stands for a fault of the whole file or of the
    // mapping, which cannot be pinned on a line.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<CsvMapping>("mapping");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("reason");
        QTest::newRow("broken fixture") << banktest::fixtureBytes("broken.csv") << simple() << 4
                                        << QString::fromUtf8("date illisible « 31/02/2024 »");
        const QByteArray head = "Date;Libellé;Montant\n";
        QTest::newRow("amount that does not read")
            << head + "05/01/2024;A;1,00\n06/01/2024;B;12,3,4\n"
            << simple() << 3 << QString::fromUtf8("montant illisible « 12,3,4 »");
        QTest::newRow("empty amount") << head + "05/01/2024;A;\n"
                                      << simple() << 2 << QStringLiteral("montant vide");
        QTest::newRow("date out of range")
            << head + "05/01/2124;A;1,00\n"
            << simple() << 2
            << QString::fromUtf8("date hors des années 1980 à 2100 « 05/01/2124 »");
        QTest::newRow("missing columns")
            << head + "05/01/2024;A;1,00\n06/01/2024;B\n"
            << simple() << 3 << QString::fromUtf8("2 colonne(s) au lieu d'au moins 3");
        QTest::newRow("quote never closed")
            << head + "05/01/2024;A;1,00\n06/01/2024;\"B;2,00\nC\n"
            << simple() << 3
            << QString::fromUtf8("fichier tronqué : guillemet ouvert jamais fermé");
        QTest::newRow("quote inside a field")
            << head + "05/01/2024;A\"B;1,00\n"
            << simple() << 2 << QString::fromUtf8("guillemets mal placés");
        QTest::newRow("debit and credit")
            << QByteArray("a\nb\n05/01/2024;A;1,00;2,00\n") << semicolonComma() << 3
            << QString::fromUtf8("débit et crédit sur la même ligne");
        QTest::newRow("neither debit nor credit")
            << QByteArray("a\nb\n05/01/2024;A;;\n") << semicolonComma() << 3
            << QString::fromUtf8("ni débit ni crédit");
        QTest::newRow("Windows-1252 under UTF-8")
            << head + "05/01/2024;A;1,00\n06/01/2024;Dupr\xE9;1,00\n"
            << simple() << 3
            << QStringLiteral("le texte n'est pas en UTF-8 (essayez le codage Windows-1252)");
        // 42 is the size in bytes of the heading's 21 UTF-16 units. It has to be given, because
        // QByteArray would otherwise stop at the first zero byte, and a zero byte is what gets the
        // file refused.
        QTest::newRow("UTF-16")
            << QByteArray("\xFF\xFE") +
                   QByteArray(reinterpret_cast<const char*>(u"Date;Libell\u00e9;Montant\n"), 42)
            << simple() << 1
            << QStringLiteral("codage inconnu : octet nul (fichier binaire ou en UTF-16)");
        QTest::newRow("an OFX file") << banktest::fixtureBytes("statement.ofx") << simple() << 2
                                     << QString::fromUtf8("1 colonne(s) au lieu d'au moins 3");
        QTest::newRow("the other layout")
            << banktest::fixtureBytes("comma-dot.csv") << semicolonComma() << 3
            << QString::fromUtf8("1 colonne(s) au lieu d'au moins 4");
        QTest::newRow("empty") << QByteArray("\xEF\xBB\xBF\n") << simple() << 0
                               << QStringLiteral("fichier vide");
        CsvMapping noAmount = simple();
        noAmount.amountColumn = -1;
        QTest::newRow("mapping without amount")
            << head << noAmount << 0
            << QString::fromUtf8("réglage CSV : il faut soit une colonne de montant, soit une "
                                 "colonne de débit et une de crédit");
        CsvMapping both = simple();
        both.debitColumn = 3;
        QTest::newRow("mapping with amount and debit")
            << head << both << 0
            << QString::fromUtf8("réglage CSV : il faut soit une "
                                 "colonne de montant, soit une "
                                 "colonne de débit et une de crédit");
        CsvMapping twice = simple();
        twice.labelColumn = 0;
        QTest::newRow("mapping with a column twice")
            << head << twice << 0
            << QString::fromUtf8("réglage CSV : une colonne sert à deux choses");
        CsvMapping badDate = simple();
        badDate.datePattern = QStringLiteral("dd/MM");
        QTest::newRow("mapping with a bad date pattern")
            << head << badDate << 0
            << QString::fromUtf8("réglage CSV : format de date invalide « dd/MM »");
    }
    void refused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(CsvMapping, mapping);
        QFETCH(int, line);
        QFETCH(QString, reason);
        const BankReadResult r = ReadCsvBytes(bytes, mapping, QStringLiteral("C"));
        QCOMPARE(r.reason, reason);
        QCOMPARE(r.line, line);
        QVERIFY(r.statements.isEmpty());
    }

    void proposal_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<CsvMapping>("expected");
        QTest::newRow("semicolons, decimal comma")
            << banktest::fixtureBytes("semicolon-comma.csv") << semicolonComma();
        QTest::newRow("commas, decimal dot")
            << banktest::fixtureBytes("comma-dot.csv") << commaDot();
        CsvMapping windows = simple();
        windows.encoding = TextEncoding::Windows1252;
        QTest::newRow("broken fixture") << banktest::fixtureBytes("broken.csv") << windows;

        // No heading: the amount is the column always filled, the label the longest text.
        CsvMapping bare = simple();
        // Columns 3 and 4 are filled on both lines. Column 4 is a running balance (1 850,00 -
        // 12,30 = 1 837,70), so column 3 is the amount. Column 0 holds text too, but shorter than
        // column 2.
        bare.headerLines = 0;
        bare.dateColumn = 1;
        bare.labelColumn = 2;
        bare.amountColumn = 3;
        bare.datePattern = QStringLiteral("dd/MM/yy");
        QTest::newRow("no heading")
            << QByteArray("REF1;05/01/24;VIR SEPA LOCATAIRE;850,00;1 850,00\n"
                          "REF2;06/01/24;PRLV ASSURANCE HABITATION;-12,30;1 837,70\n")
            << bare;

        // Debit and credit never filled together, no heading: in that order.
        CsvMapping split = simple();
        split.headerLines = 0;
        split.amountColumn = -1;
        split.debitColumn = 2;
        split.creditColumn = 3;
        QTest::newRow("two amount columns")
            << QByteArray("05/01/2024;LOYER DUPRE;;850,00\n06/01/2024;EDF;45,10;\n") << split;

        // The balance is not the amount, whatever its place.
        CsvMapping balance = simple();
        balance.labelColumn = 2;
        balance.amountColumn = 3;
        QTest::newRow("balance first")
            << QByteArray("Date;Solde;Libellé;Montant\n05/01/2024;1 000,00;LOYER;850,00\n")
            << balance;

        // Tab separated in Windows-1252 with a detail column.
        CsvMapping tabs = simple();
        tabs.separator = '\t';
        tabs.encoding = TextEncoding::Windows1252;
        // The account line, the empty line and the headings make three. Columns 0 and 1 both hold
        // dates, and the one headed "Date" is kept.
        tabs.headerLines = 3;
        tabs.labelColumn = 2;
        tabs.amountColumn = 3;
        tabs.memoColumn = 4;
        QTest::newRow("tabs, account lines, detail")
            << QByteArray("Relev\xE9 de compte\n\nDate\tValeur\tLibell\xE9\tMontant\tD\xE9tail\n"
                          "05/01/2024\t06/01/2024\tLOYER\t850,00\tAPPT 12\n")
            << tabs;
    }
    void proposal()
    {
        QFETCH(QByteArray, head);
        QFETCH(CsvMapping, expected);
        const CsvMapping proposed = ProposeCsvMapping(head);
        // Compared as text first, for a readable failure; the next line then uses the type's own
        // equality.
        QCOMPARE(describe(proposed), describe(expected));
        QCOMPARE(proposed, expected);
    }

    // The first bytes of a long file end anywhere, even inside a character.
    void proposalOnAHead()
    {
        QByteArray file = banktest::fixtureBytes("comma-dot.csv");
        // The remainder keeps the day between 01 and 28, valid in February, and both %2 take the
        // same number: i = 30 gives 2024-02-03 and an amount of -30.00.
        for (int i = 0; i < 2000; ++i)
            file += QString::fromUtf8("2024-02-%1,Prélèvement n°%2,-%2.00\n")
                        .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                        .arg(i)
                        .toUtf8();
        // "è" takes two bytes in UTF-8; adding 1 to its position keeps only the first, and this
        // half character must not tip the guess to Windows-1252. When none is found, -1 + 1 = 0
        // and the next check stops the test.
        const qsizetype cut = file.indexOf(QString::fromUtf8("è").toUtf8(), 60000) + 1;
        QVERIFY(cut > 60000);
        QCOMPARE(describe(ProposeCsvMapping(file.left(cut))), describe(commaDot()));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("releve.csv"));
        pvtest::writeBytes(path, file);
        CsvMapping m;
        QString why;
        QVERIFY2(ProposeCsvMappingFor(path, &m, &why), qPrintable(why));
        QCOMPARE(m, commaDot());
        const BankReadResult r = ReadCsv(path, m, QStringLiteral("C"));
        QVERIFY2(r.ok(), qPrintable(r.message()));
        // The fixture's 4 transactions plus the 2000 added.
        QCOMPARE(r.transactionCount(), 2004);
    }
};

// The moc output is included below because a class with Q_OBJECT is defined in this source file,
// not in a header.
PV_TEST_MAIN(TestCsvReader)
#include "tst_csvreader.moc"
