/*
 * Tests the reading of FONCIER.TXT, the fixed-column file that lays out the return, and the
 * evaluation of the formulas it holds. Bytes are decoded and cut into lines, and each line becomes
 * a rubric with a number, an element and a label. The element is either a keyword or a formula,
 * which is worked out against a table of rubric values. Most tests are data-driven: a function
 * ending in _data fills the rows and its namesake runs once for each. The first helpers build
 * lines and tables in memory; only the last two tests go through a real file in a temporary data
 * directory.
 */
#include "TestSupport.h"

#include "tax/RubricFile.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <sys/stat.h>

using namespace pv;

namespace {

// A line in the file's columns: number, element, label.
QByteArray line(const QByteArray& number, const QByteArray& element, const QByteArray& label)
{
    // Number in columns 1 and 2, element in columns 4 to 26, label from column 28, with a blank in
    // columns 3 and 27. Longer values are not cut, so a number of three digits would shift the
    // rest.
    return number.leftJustified(2, ' ') + ' ' + element.leftJustified(23, ' ') + ' ' + label;
}

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// Rubrics "10=100;11=23.5": number and value of each line, in file order.
RubricTable table(const QString& items)
{
    // Only number and value are set, since formulas need nothing else. An empty text gives a table
    // without rubrics.
    QList<Rubric> rubrics;
    for (const QString& item : items.split(u';', Qt::SkipEmptyParts)) {
        Rubric r;
        r.number = item.section(u'=', 0, 0).toDouble();
        r.value = item.section(u'=', 1, 1).toDouble();
        rubrics << r;
    }
    return RubricTable(rubrics);
}

} // namespace

class TestRubricFile : public QObject
{
    Q_OBJECT

private slots:
    void parseLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("label");
        // The element keeps the blanks that fill its 23 columns, so expected values are padded in
        // the same way.
        QTest::newRow("full line")
            << QString::fromLatin1(line("11", "LOYER", "Ligne 211 - Loyers bruts")) << 11.0
            << QString("LOYER").leftJustified(23) << "Ligne 211 - Loyers bruts";
        QTest::newRow("label keeps its blanks")
            << QString::fromLatin1(line("15", "11+12", "  Total  ")) << 15.0
            << QString("11+12").leftJustified(23) << "  Total  ";
        // A line that ends within the element gives it without padding, here 5 characters instead
        // of 23.
        QTest::newRow("no label") << "12 10+11" << 12.0 << "10+11"
                                  << "";
        // 27 blanks are 2 for the number, 1 between, 23 for the element and 1 more; the label
        // would start at the 28th character.
        QTest::newRow("label column reached, label empty")
            << QString(27, u' ') << 0.0 << QString(23, u' ') << "";
        QTest::newRow("number alone") << "5" << 5.0 << ""
                                      << "";
        QTest::newRow("single digit then blank") << "7  DB" << 7.0 << "DB"
                                                 << "";
        QTest::newRow("leading zero") << "05 DB" << 5.0 << "DB"
                                      << "";
        QTest::newRow("blank number") << "   LOYER" << 0.0 << "LOYER"
                                      << "";
        // Text that is no number counts as 0, the same as a blank number, and the line is still
        // accepted.
        QTest::newRow("text as number") << "AB LOYER" << 0.0 << "LOYER"
                                        << "";
        // Of the 30 digits, 23 fill columns 4 to 26, the next falls in column 27 and is dropped,
        // and the remaining 6 start the label.
        QTest::newRow("element cut at column 26")
            << "20 " + QString(30, u'1') << 20.0 << QString(23, u'1') << "111111";
        QTest::newRow("empty line") << "" << 0.0 << ""
                                    << "";
    }
    void parseLine()
    {
        // This local hides the helper line() for the rest of the function.
        QFETCH(QString, line);
        QFETCH(double, number);
        QFETCH(QString, element);
        QFETCH(QString, label);
        const Rubric r = ParseRubricLine(line);
        QCOMPARE(r.number, number);
        QCOMPARE(r.element, element);
        QCOMPARE(r.label, label);
        // Parsing never sets a value; it stays at 0 for the calculation to fill in.
        QCOMPARE(r.value, 0.0);
    }

    void numberTexts_data()
    {
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("printed");
        QTest::newRow("two digits") << 12.0 << "12"
                                    << "12";
        QTest::newRow("one digit") << 7.0 << "7"
                                   << "7";
        // Rubric 0 can be referred to in a formula but prints as two blanks, which keeps the
        // column width of a line without a number.
        QTest::newRow("zero") << 0.0 << "0"
                              << "  ";
        // Negative and fractional numbers still have a printed form, but no reference, as a
        // formula can only name whole numbers from 0 up.
        QTest::newRow("negative") << -5.0 << ""
                                  << "-5";
        QTest::newRow("decimals") << 0.5 << ""
                                  << "0.5";
    }
    void numberTexts()
    {
        QFETCH(double, number);
        QFETCH(QString, reference);
        QFETCH(QString, printed);
        QCOMPARE(RubricReference(number), reference);
        QCOMPARE(RubricNumberText(number), printed);
    }

    // The file as an editor may leave it: each row gives the same three
    // rubrics, or the message that refuses it.
    void parseFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("label2"); // label of the second line, when read
        QTest::addColumn<QString>("error");  // start of the message, when refused

        const QByteArray l1 = line("11", "LOYER", "Loyers");
        // The label is in the single-byte Windows encoding, where E9 is é. The literal is split
        // because the following e is a hexadecimal digit and would be taken into the escape.
        const QByteArray l2 = line("12", "",
                                   "Recettes encaiss\xe9"
                                   "es");
        const QByteArray l3 = line("15", "11+12", "Total");
        const QString accented = u8("Recettes encaissées");
        QTest::newRow("CR LF") << l1 + "\r\n" + l2 + "\r\n" + l3 + "\r\n" << accented << "";
        // The last line counts with or without a line end, and a line end after it does not add a
        // fourth rubric.
        QTest::newRow("last line without end") << l1 + "\r\n" + l2 + "\r\n" + l3 << accented << "";
        QTest::newRow("LF") << l1 + "\n" + l2 + "\n" + l3 + "\n" << accented << "";
        QTest::newRow("CR") << l1 + "\r" + l2 + "\r" + l3 + "\r" << accented << "";
        // The mark after the last line end is dropped; kept, it would be a line of its own.
        QTest::newRow("DOS end-of-file mark")
            << l1 + "\r\n" + l2 + "\r\n" + l3 + "\r\n\x1a" << accented << "";
        // Here é takes two bytes, so columns have to be counted after decoding and not in bytes.
        const QByteArray utf8Line2 = line("12", "",
                                          "Recettes encaiss\xc3\xa9"
                                          "es");
        QTest::newRow("UTF-8 without mark") << l1 + "\r\n" + utf8Line2 + "\r\n" + l3 + "\r\n"
                                            << accented << "";
        // The mark must be removed before the line is cut, or it would push the number 11 out of
        // its columns.
        QTest::newRow("UTF-8 with mark")
            << "\xef\xbb\xbf" + l1 + "\r\n" + utf8Line2 + "\r\n" + l3 << accented << "";
        // The first 27 bytes of the line are the columns before the label; the accented label is
        // then added as decoded text.
        const QString utf16Text = QString::fromLatin1(l1 + "\r\n") +
                                  QString::fromLatin1(l2.left(27)) + accented +
                                  QString::fromLatin1("\r\n" + l3 + "\r\n");
        // Little-endian byte order mark, so the loop writes the low byte of each character first.
        QByteArray utf16("\xff\xfe");
        // The high byte is zero for all these characters. It is added as an array of length 1,
        // since adding two chars would sum them as integers.
        for (QChar c : utf16Text)
            utf16 += char(c.unicode() & 0xff) + QByteArray(1, char(c.unicode() >> 8));
        QTest::newRow("UTF-16 with mark") << utf16 << accented << "";
        // A tab is tolerated from column 28 on, where no column follows that it could shift.
        QTest::newRow("tab in the label prints as a blank") << l1 + "\r\n" +
                                                                   line("12", "",
                                                                        "Recettes\tencaiss\xe9"
                                                                        "es") +
                                                                   "\r\n" + l3
                                                            << u8("Recettes encaissées") << "";
        // Byte 81 stands for no character in the Windows encoding. In a label it only becomes a
        // question mark, whereas the same kind of byte in the element refuses the whole file.
        QTest::newRow("unassigned byte in the label") << l1 + "\r\n" +
                                                             line("12", "",
                                                                  "Recettes \x81 encaiss\xe9"
                                                                  "es") +
                                                             "\r\n" + l3
                                                      << u8("Recettes ? encaissées") << "";
        // This tab is in column 3. How many columns it was meant to span cannot be known, so the
        // file is refused instead of being cut at the wrong places.
        QTest::newRow("tab between number and element")
            << l1 + "\r\n" + "12\tLOYER\r\n" + l3 << ""
            << u8("FONCIER.TXT, ligne 2 : une tabulation avant la colonne 28 décale le "
                  "colonnage ; remplacez-la par des espaces. La déclaration ne peut être éditée.");
        QTest::newRow("tab at column 27")
            << l1 + "\r\n" + l3 + "\r\n" + line("12", "", "x").left(26) + "\tLibell\xe9"
            << "" << u8("FONCIER.TXT, ligne 3 : une tabulation");
        // The element starts at column 4 and the byte follows two digits, hence column 6; 8F is
        // 143 in decimal.
        QTest::newRow("unassigned byte in the element")
            << l1 + "\r\n" +
                   line("12",
                        "11\x8f"
                        "12",
                        "x")
            << ""
            << u8("FONCIER.TXT, ligne 2 : colonne 6, un caractère non imprimable (code 143) ; "
                  "supprimez-le. La déclaration ne peut être éditée.");
        // The explicit length of 8 is needed because the literal would otherwise end at the NUL.
        QTest::newRow("NUL in the number")
            << QByteArray("1\0 LOYER", 8) + "\r\n"
            << "" << u8("FONCIER.TXT, ligne 1 : colonne 2, un caractère non imprimable (code 0)");
        QTest::newRow("empty")
            << QByteArray() << ""
            << u8("Le fichier FONCIER.TXT est vide : la déclaration ne peut être éditée");
        // Once the mark is dropped nothing is left, so this counts as an empty file too.
        QTest::newRow("end-of-file mark alone")
            << QByteArray("\x1a") << ""
            << u8("Le fichier FONCIER.TXT est vide : la déclaration ne peut être éditée");
    }
    void parseFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, label2);
        QFETCH(QString, error);
        const RubricFile file = ParseRubricFile(bytes);
        // Only the start of the message is compared, so a row may leave out the end. A refused
        // file must give no rubrics at all, not even those of the lines before the faulty one.
        if (!error.isEmpty()) {
            QVERIFY2(file.error.startsWith(error), qPrintable(file.error));
            QVERIFY(file.rubrics.isEmpty());
            return;
        }
        QVERIFY2(file.ok(), qPrintable(file.error));
        // Every accepted row must lead to the same three rubrics, whatever its encoding and line
        // ends; only the label of the second may differ.
        QCOMPARE(file.rubrics.size(), 3);
        QCOMPARE(file.rubrics[0].number, 11.0);
        QCOMPARE(KeywordOf(file.rubrics[0].element), RubricKeyword::Loyer);
        QCOMPARE(file.rubrics[0].label, QStringLiteral("Loyers"));
        QCOMPARE(file.rubrics[1].number, 12.0);
        QCOMPARE(file.rubrics[1].label, label2);
        QCOMPARE(file.rubrics[2].number, 15.0);
        QCOMPARE(file.rubrics[2].element, QString("11+12").leftJustified(23));
        QCOMPARE(file.rubrics[2].label, QStringLiteral("Total"));
    }

    // Blank lines are rubrics too (they print as blank lines), and the file
    // has no limit on its number of lines.
    void everyLineIsRead()
    {
        QByteArray bytes;
        // Every fifth line is blank and the others are numbered 10 to 99 over and over, always two
        // digits so that the columns hold. The last line, i = 249, is blank as well and must still
        // be counted.
        for (int i = 0; i < 250; ++i)
            bytes += i % 5 == 4 ? QByteArray("\r\n")
                                : line(QByteArray::number(10 + i % 90), "",
                                       "Ligne " + QByteArray::number(i)) +
                                      "\r\n";
        const RubricFile file = ParseRubricFile(bytes);
        QVERIFY2(file.ok(), qPrintable(file.error));
        QCOMPARE(file.rubrics.size(), 250);
        QCOMPARE(file.rubrics[4].number, 0.0);
        QCOMPARE(file.rubrics[4].label, QString());
        QCOMPARE(file.rubrics[248].label, QStringLiteral("Ligne 248"));
        // 248 % 90 is 68, so the number is 78.
        QCOMPARE(file.rubrics[248].number, double(10 + 248 % 90));
    }

    // A keyword is recognised in upper or lower case, but only when it starts the element and
    // nothing except blanks follows.
    void keywords_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<int>("keyword");
        const auto k = [](RubricKeyword kw) { return static_cast<int>(kw); };
        QTest::newRow("LOYER") << QString("LOYER").leftJustified(23) << k(RubricKeyword::Loyer);
        QTest::newRow("lower case")
            << QString("loyer").leftJustified(23) << k(RubricKeyword::Loyer);
        QTest::newRow("DB") << QString("DB").leftJustified(23) << k(RubricKeyword::DroitBail);
        QTest::newRow("TA") << QString("Ta").leftJustified(23)
                            << k(RubricKeyword::TaxeAdditionnelle);
        // HONO is also the beginning of HONOTTC, and DEPENSE of DEPENSETTC, so the whole word has
        // to be compared and not a prefix.
        QTest::newRow("HONO") << QString("HONO").leftJustified(23) << k(RubricKeyword::Honoraires);
        QTest::newRow("HONOTTC") << QString("HonoTTC").leftJustified(23)
                                 << k(RubricKeyword::HonorairesTtc);
        QTest::newRow("DEPENSE") << QString("DEPENSE").leftJustified(23)
                                 << k(RubricKeyword::Depense);
        QTest::newRow("DEPENSETTC")
            << QString("DEPENSETTC").leftJustified(23) << k(RubricKeyword::DepenseTtc);
        QTest::newRow("line ends after the keyword") << "LOYER" << k(RubricKeyword::Loyer);
        QTest::newRow("DEPENSES") << QString("DEPENSES").leftJustified(23)
                                  << k(RubricKeyword::None);
        QTest::newRow("DEPENSESTTC")
            << QString("DEPENSESTTC").leftJustified(23) << k(RubricKeyword::None);
        // The leading blank moves the word to column 5, and it is no longer a keyword.
        QTest::newRow("not at column 4")
            << QString(" LOYER").leftJustified(23) << k(RubricKeyword::None);
        QTest::newRow("followed by a formula")
            << QString("LOYER+10").leftJustified(23) << k(RubricKeyword::None);
        QTest::newRow("blank") << QString(23, u' ') << k(RubricKeyword::None);
    }
    void keywords()
    {
        QFETCH(QString, element);
        QFETCH(int, keyword);
        QCOMPARE(static_cast<int>(KeywordOf(element)), keyword);
    }

    // Strictly from left to right, every whole number a rubric reference.
    void evaluateFormula_data()
    {
        QTest::addColumn<QString>("rubrics");
        QTest::addColumn<QString>("element");
        QTest::addColumn<double>("expected");
        // Rubric 20 is 0 to serve as a divisor, and rubric 0 is 9 so that a reference to it shows
        // in the result.
        const QString some = "10=100;11=23.5;12=2;20=0;5=7;0=9";
        const auto padded = [](const char* e) { return QString::fromUtf8(e).leftJustified(23); };
        QTest::newRow("sum") << some << padded("10+11") << 123.5;
        QTest::newRow("difference") << some << padded("10-11") << 76.5;
        // (100 + 23.5) * 2 = 247; with the usual precedence it would be 100 + 47 = 147.
        QTest::newRow("no precedence: (10+11)*12") << some << padded("10+11*12") << 247.0;
        QTest::newRow("no precedence: (10-11)/12") << some << padded("10-11/12") << 38.25;
        // The decimal point makes 0.5 a constant, while 10 is a reference worth 100.
        QTest::newRow("constant times rubric") << some << padded("0.5*10") << 50.0;
        QTest::newRow("constant in lower case exponent") << some << padded("1.5e2") << 150.0;
        // Both operands are references: 3 * 8 = 24, and not 3 * 2 = 6.
        QTest::newRow("whole number is a reference") << "10=3;2=8"
                                                     << "10*2" << 24.0;
        QTest::newRow("quotient") << some << padded("10/12") << 50.0;
        // A divisor that is zero or nearly so is itself the result, so 100 / 0 gives 0 and no
        // infinity.
        QTest::newRow("divisor 0 gives the divisor") << some << padded("10/20") << 0.0;
        // 0.00001 still counts as nearly zero and comes back unchanged; 0.0000125 in the next row
        // divides normally, 1 / 0.0000125 = 80000.
        QTest::newRow("tiny divisor gives the divisor")
            << "10=100;20=0.00001" << padded("10/20") << 0.00001;
        QTest::newRow("divisor just above the limit")
            << "10=1;20=0.0000125" << padded("10/20") << 80000.0;
        QTest::newRow("power") << some << padded("12^12") << 4.0;
        QTest::newRow("one digit then blanks names its rubric") << some << padded("5") << 7.0;
        QTest::newRow("one digit then blanks after an operator") << some << padded("10+5") << 107.0;
        QTest::newRow("one digit ending a short line") << some << "10+5" << 107.0;
        QTest::newRow("leading zero names the same rubric") << some << padded("05") << 7.0;
        // Numbers are not limited to two digits: 010 is rubric 10 and 005 is rubric 5, so 100 + 7.
        QTest::newRow("leading zeros after an operator") << some << padded("010+005") << 107.0;
        QTest::newRow("every digit counts: 100 is no rubric 10") << some << padded("100") << 0.0;
        QTest::newRow("rubric 0 is the blank-numbered line") << some << "10+0" << 109.0;
        // The second line numbered 10 wins: 2 + 5 = 7, where the first would give 6.
        QTest::newRow("same number twice: the later line")
            << "10=1;11=5;10=2" << padded("10+11") << 7.0;
        QTest::newRow("blanks after an operator are skipped") << some << "10 +   11" << 123.5;
        QTest::newRow("blanks before the first operand are skipped") << some << " 10+11" << 123.5;
        // The sign applies to the value of the rubric: -100 + 23.5 = -76.5.
        QTest::newRow("sign in front of the first rubric") << some << padded("-10+11") << -76.5;
        QTest::newRow("sign in front of a constant") << some << padded("-1.5+11") << 22.0;
        // The empty operand counts as 0: 100 + 0 - 23.5 = 76.5.
        QTest::newRow("empty operand between two operators") << some << padded("10+-11") << 76.5;
        // An unknown rubric silently counts as 0 here; UnknownReference is the function that
        // reports it.
        QTest::newRow("unknown rubric") << some << padded("10+99") << 100.0;
        QTest::newRow("keyword is no formula") << some << padded("LOYER") << 0.0;
        QTest::newRow("DEPENSES is no keyword and no formula") << some << padded("DEPENSES") << 0.0;
        QTest::newRow("blank") << some << QString(23, u' ') << 0.0;
        QTest::newRow("no rubric at all") << "" << padded("10+11") << 0.0;
    }
    void evaluateFormula()
    {
        QFETCH(QString, rubrics);
        QFETCH(QString, element);
        QFETCH(double, expected);
        // QCOMPARE allows doubles a small relative difference, so quotients need not match to the
        // last bit.
        QCOMPARE(EvaluateFormula(element, table(rubrics)), expected);
    }

    // Text made only of digits, with blanks around it allowed, gives the number without its
    // leading zeros. Anything else gives an empty text.
    void references_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reference");
        QTest::newRow("two digits") << "12"
                                    << "12";
        QTest::newRow("leading zero") << "01"
                                      << "1";
        QTest::newRow("one digit") << "1"
                                   << "1";
        QTest::newRow("blanks around") << " 7  "
                                       << "7";
        QTest::newRow("zero") << "0"
                              << "0";
        // One zero has to remain, as an empty result would mean that there is no reference.
        QTest::newRow("zeros") << "00"
                               << "0";
        QTest::newRow("many digits") << "000000000000000000000012"
                                     << "12";
        QTest::newRow("letters") << "LO"
                                 << "";
        QTest::newRow("digit and letter") << "1A"
                                          << "";
        QTest::newRow("decimals") << "1.5"
                                  << "";
        QTest::newRow("sign") << "-1"
                              << "";
        QTest::newRow("blank") << "  "
                               << "";
    }
    void references()
    {
        QFETCH(QString, text);
        // QTEST compares with the column of that name directly, so the expected value is not
        // fetched first.
        QTEST(ReferenceIn(text), "reference");
    }

    // The operand that names a rubric the table lacks, as written.
    void unknownReferences_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("unknown");
        // The rows are checked against the rubrics 10, 11, 5 and 0 given in unknownReferences();
        // 05 is found as 5.
        QTest::newRow("every rubric known") << "10+11*05-0"
                                            << "";
        QTest::newRow("leading zeros") << "010+005"
                                       << "";
        QTest::newRow("unknown at the end") << QString("10+99").leftJustified(23) << "99";
        // The operand is returned as it stands in the element, zero included, although the rubric
        // looked for is 12.
        QTest::newRow("unknown with a leading zero") << "10+012"
                                                     << "012";
        QTest::newRow("first unknown named") << "98+99"
                                             << "98";
        // A sign in front of the first operand is returned with it.
        QTest::newRow("signed first operand") << "-98+10"
                                              << "-98";
        // Rubric 99 does not exist either, but 99.0 has a decimal point and is a constant.
        QTest::newRow("constants are no references") << "0.5*10+99.0"
                                                     << "";
        QTest::newRow("keyword") << QString("LOYER").leftJustified(23) << "";
        // Text that cannot be a reference is not reported; only an operand that could name a
        // rubric is.
        QTest::newRow("text operand") << "10+ABC"
                                      << "";
        QTest::newRow("blank") << QString(23, u' ') << "";
    }
    void unknownReferences()
    {
        QFETCH(QString, element);
        QTEST(UnknownReference(element, table("10=100;11=23.5;5=7;0=9")), "unknown");
    }

    void impossibleResultsAreLeftToTheCaller()
    {
        // Zero to the power -8 is infinite, and the square root of -8 is not a number.
        // EvaluateFormula returns both as they are, so whoever prints or adds up results has to
        // test for them.
        const RubricTable t = table("10=0;11=-8");
        QVERIFY(std::isinf(EvaluateFormula("10^11", t)));
        QVERIFY(std::isnan(EvaluateFormula("11^0.5", t)));
    }

    void readFromDataDirectory()
    {
        // ReadRubricFile takes no path: it looks in the data directory, which this object makes a
        // new and empty one.
        pvtest::TempDataDir data;
        RubricFile file = ReadRubricFile();
        QCOMPARE(file.error, u8("Le fichier FONCIER.TXT ne peut pas être lu (fichier absent) : "
                                "la déclaration ne peut être éditée"));
        pvtest::writeBytes(data.file("FONCIER.TXT"), "");
        // An empty file has its own message, distinct from the one for a file that cannot be read.
        QCOMPARE(ReadRubricFile().error, EmptyRubricFileMessage());
        pvtest::writeBytes(data.file("FONCIER.TXT"),
                           line("11", "LOYER", "Loyers") + "\r\n" + line("15", "11", "Total"));
        file = ReadRubricFile();
        QVERIFY2(file.ok(), qPrintable(file.error));
        QCOMPARE(file.rubrics.size(), 2);
        QCOMPARE(file.rubrics[1].label, QStringLiteral("Total"));
    }

    // Something else than a small regular file under the name: refused at
    // once with the reason, never waited for nor read whole.
    void hostileFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason"); // empty: read
        QTest::newRow("folder") << "folder" << u8("c'est un dossier, pas un fichier");
        QTest::newRow("pipe") << "pipe" << u8("ce n'est pas un fichier ordinaire");
        QTest::newRow("link to /dev/zero") << "zero" << u8("ce n'est pas un fichier ordinaire");
        QTest::newRow("one byte over 1 MB") << "big" << u8("il dépasse 1 Mo");
        // The limit is inclusive: a file of exactly this size is read, one byte more is refused.
        QTest::newRow("1 MB exactly") << "limit"
                                      << "";
        QTest::newRow("link to a regular file") << "link"
                                                << "";
    }
    void hostileFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        pvtest::TempDataDir data;
        const QString path = data.file("FONCIER.TXT");
        const QByteArray grid = line("11", "LOYER", "Loyers") + "\r\n";
        // As many whole lines as fit, then blanks up to exactly the limit. The blanks are shorter
        // than one line and form a last line without end.
        QByteArray full = grid.repeated(kRubricFileLimit / grid.size());
        full += QByteArray(kRubricFileLimit - full.size(), ' ');
        if (kind == u"folder")
            QVERIFY(QDir().mkdir(path));
        else if (kind == u"pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == u"zero")
            QVERIFY(QFile::link("/dev/zero", path));
        else if (kind == u"big")
            pvtest::writeBytes(path, full + 'x');
        else if (kind == u"limit")
            pvtest::writeBytes(path, full);
        else {
            // The target is an ordinary file, and the link must be followed to it: what counts is
            // what the name leads to.
            pvtest::writeBytes(data.file("grille.txt"), grid);
            QVERIFY(QFile::link(data.file("grille.txt"), path));
        }
        // Declared outside the call because the lambda fills it by reference and the checks below
        // need it.
        RubricFile file;
        QVERIFY2(
            pvtest::FinishesWithin(
                5000, [&] { file = ReadRubricFile(); }, [&] { pvtest::ReleasePipeReader(path); }),
            "the read waited");
        if (!reason.isEmpty()) {
            QCOMPARE(file.error, u8("Le fichier FONCIER.TXT ne peut pas être lu (%1) : la "
                                    "déclaration ne peut être éditée")
                                     .arg(reason));
            QVERIFY(file.rubrics.isEmpty());
            return;
        }
        QVERIFY2(file.ok(), qPrintable(file.error));
        // Only the first rubric is compared, as the number of lines differs between the full-sized
        // file and the linked one.
        QCOMPARE(file.rubrics.first().label, QStringLiteral("Loyers"));
    }
};

PV_TEST_MAIN(TestRubricFile)
#include "tst_rubricfile.moc"
