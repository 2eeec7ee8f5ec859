/*
 * Checks the delivered rubric grid, from its raw bytes to a printed income declaration. One test
 * reads the file by columns and parses it, two follow its installation into the data folder, and
 * the last enters a small year and computes its result through the installed grid. The tests that
 * need a data folder create a TempDataDir first, because InstallRubricGrid() takes no path and its
 * output is then looked for in that folder.
 */
#include "TaxTestData.h"

#include "base/IniFile.h"
#include "base/Settings.h"
#include "browse/ReportEngine.h"
#include "tax/PropertyIncome.h"
#include "tax/RubricGrid.h"
#include "tax/TaxReports.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace pv;

namespace {

QByteArray deliveredBytes()
{
    return pvtest::readBytes(DeliveredRubricGridPath());
}

// Value of the rubric numbered `number`, NaN when there is none.
double valueOf(const PropertyIncomeDeclaration& d, int number)
{
    for (const Rubric& r : d.rubrics) {
        if (r.number == number)
            return r.value;
    }
    // NaN fails a comparison with a finite expected value, so a rubric missing from the grid is
    // reported instead of passing for a zero amount.
    return std::nan("");
}

} // namespace

class TestRubricGrid : public QObject
{
    Q_OBJECT

private slots:
    // The file is read by position: its columns, line ends and code page must
    // be exactly those the reader expects.
    void deliveredFileLayout()
    {
        const QByteArray bytes = deliveredBytes();
        QVERIFY(!bytes.isEmpty());
        QVERIFY(bytes.endsWith("\r\n"));
        // The three counts agree only if each LF follows a CR and each CR precedes an LF; a single
        // bare line end of either kind breaks one of the two equalities.
        QCOMPARE(bytes.count("\r\n"), bytes.count('\n'));
        QCOMPARE(bytes.count("\r\n"), bytes.count('\r'));
        QVERIFY(!bytes.contains('\t'));
        // Windows-1252: "é" is one byte.
        QVERIFY(bytes.contains("Ligne 211 - Loyers bruts encaiss\xe9s\r\n"));
        // The euro sign is the single byte 0x80 in Windows-1252; saved as UTF-8 it would take
        // three bytes and shift the columns after it.
        QVERIFY(bytes.contains("20 \x80 par local"));

        const RubricFile file = ParseRubricFile(bytes);
        QVERIFY2(file.ok(), qPrintable(file.error));
        // Latin-1 turns each byte into one character, so an index into a line is also its byte
        // column.
        const QStringList lines = QString::fromLatin1(bytes).split("\r\n");
        QSet<QString> numbers;
        QStringList keywords;
        // Rubric i must come from line i. This holds only while the parser also returns an entry
        // for a blank line; otherwise the rubrics after it would be checked against the wrong
        // text.
        for (int i = 0; i < file.rubrics.size(); ++i) {
            const Rubric& r = file.rubrics[i];
            const QString line = lines[i];
            const QString where = QStringLiteral("line %1: %2").arg(i + 1).arg(line);
            if (line.isEmpty())
                continue; // a blank line between groups
            // The length is tested first, so that indexes 2 and 26 exist. Those two blanks
            // separate the number, the element and the label.
            QVERIFY2(line.size() > 28 && line[2] == u' ' && line[26] == u' ', qPrintable(where));
            // Two digits, named by a two-character reference, once in the file.
            const QString ref = RubricReference(r.number);
            QVERIFY2(ref == line.left(2) && ref.size() == 2, qPrintable(where));
            QVERIFY2(!numbers.contains(ref), qPrintable(where));
            QVERIFY2(r.label.startsWith(u"Ligne 2") || r.label.startsWith(u"Sous-total"),
                     qPrintable(where));
            if (KeywordOf(r.element) != RubricKeyword::None) {
                keywords << r.element.trimmed();
            } else if (!r.element.trimmed().isEmpty()) {
                // A formula of references to earlier lines only.
                const QStringList operands =
                    r.element.trimmed().split(QRegularExpression("[-+*/^]"));
                for (const QString& operand : operands)
                    QVERIFY2(numbers.contains(operand), qPrintable(where + " / " + operand));
            }
            // Added only after the formula check, so a rubric that refers to itself fails just
            // like one that refers to a later line.
            numbers.insert(ref);
        }
        keywords.sort();
        // Sorting makes the order in the file irrelevant, but a keyword that is missing, added or
        // used twice still fails.
        QCOMPARE(keywords, (QStringList{"DB", "DEPENSETTC", "HONOTTC", "LOYER", "TA"}));
    }

    void install_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("installed");
        QTest::newRow("absent") << false << QByteArray() << true;
        QTest::newRow("empty, as the start-up creates it") << true << QByteArray() << true;
        // The explicit QByteArray is needed: Qt Test stores a plain literal as a QString, which
        // would not match the column type.
        QTest::newRow("a blank line is the user's") << true << QByteArray("\r\n") << false;
        QTest::newRow("the user's rubrics")
            << true << QByteArray("10 LOYER                   Loyers\r\n") << false;
    }
    void install()
    {
        QFETCH(bool, present);
        QFETCH(QByteArray, content);
        QFETCH(bool, installed);
        pvtest::TempDataDir data;
        if (present)
            pvtest::writeBytes(data.file("FONCIER.TXT"), content);
        // Starts at the opposite of the expected value, so the test passes only if
        // InstallRubricGrid() really sets it.
        bool done = !installed;
        QString error;
        QVERIFY2(InstallRubricGrid(&done, &error), qPrintable(error));
        QCOMPARE(done, installed);
        QCOMPARE(pvtest::readBytes(data.file("FONCIER.TXT")),
                 installed ? deliveredBytes() : content);
        // Once there, the grid is the user's file.
        QVERIFY(InstallRubricGrid(&done, &error));
        QVERIFY(!done);
    }

    void emptyReadOnlyFileIsReported()
    {
        pvtest::TempDataDir data;
        // An empty file calls for installation, so the read-only permission set next makes the
        // write itself fail.
        pvtest::writeBytes(data.file("FONCIER.TXT"), QByteArray());
        QFile::setPermissions(data.file("FONCIER.TXT"), QFile::ReadOwner | QFile::ReadGroup);
        bool done = true;
        QString error;
        QVERIFY(!InstallRubricGrid(&done, &error));
        QVERIFY(!done);
        QVERIFY2(error.contains(u"FONCIER.TXT"), qPrintable(error));
        QCOMPARE(QFileInfo(data.file("FONCIER.TXT")).size(), 0);
    }

    // A small year of residence AB through the delivered grid, to its net result.
    void netResultOfASmallYear()
    {
        using namespace taxtest;
        pvtest::TempDataDir data;
        bool installed = false;
        QString error;
        QVERIFY2(InstallRubricGrid(&installed, &error), qPrintable(error));
        QVERIFY(installed);
        createEntryDatabases();
        // Fees and their TVA stored negative, as the program does by default.
        addRows("RECETTES.MDB", "recettes",
                {receipt("AB01", 2023, 1, 1200, 0, -96, -19.2),
                 receipt("AB01", 2023, 2, 1200, 0, -96, -19.2),
                 receipt("AB01", 2023, 3, 1200, 0, -96, -19.2),
                 receipt("AB01", 2022, 12, 1200, 0, -96, -19.2)});
        addRows(
            "DEPENSES.MDB", "depenses",
            {expense("AB01", 2023, 4, 500, 100, true), expense("AB01", 2023, 5, 2000, 400, false)});
        // Deductions stored negative ("Déductions, frais et charges négatifs").
        addRows("DIVERS.MDB", "divers",
                {miscItem("AB01", 2023, 6, "13 Subvention", 300, true),
                 miscItem("AB01", 2023, 6, "23 Assurance propriétaire", -250),
                 miscItem("AB01", 2023, 10, "33 Taxe foncière", -800),
                 miscItem("AB01", 2023, 12, "50 Intérêts d'emprunt", -1200),
                 miscItem("AB01", 2023, 12, "30 Régularisation de copropriété", -40)});
        // The keys join the year and the residence. Both amounts must be saved before the
        // declaration is made, since they enter rubric 27.
        IniFile ini(SettingsPath());
        ini.setValue("DroitBail", "Montant2023AB", "90");
        ini.setValue("TaxeAddit", "Montant2023AB", "126");
        QVERIFY(ini.save());

        const QString lot = lotLine("AB01", "12 rue des Lilas", "69003 LYON", "07");
        // Both flags are set to match the negative fees and deductions entered above; the -250 of
        // insurance comes out as 250 in rubric 23.
        const PropertyIncomeDeclaration d =
            MakePropertyIncomeDeclaration(2023, lot, AmountSigns{true, true});
        QVERIFY2(d.ok, qPrintable(d.error));
        // 3 x 1200: the receipt of December 2022 is outside the year.
        QCOMPARE(valueOf(d, 11), 3600.0);
        QCOMPARE(valueOf(d, 13), 300.0);
        QCOMPARE(valueOf(d, 15), 3900.0);
        // Fees with their TVA, sign turned: 3 x (96 + 19.2).
        QCOMPARE(valueOf(d, 21), 345.6);
        QCOMPARE(valueOf(d, 23), 250.0);
        // 500 + 100 from the first expense; the second, entered with false, is left out.
        QCOMPARE(valueOf(d, 24), 600.0);
        // 800 of property tax + 90 + 126 from the settings.
        QCOMPARE(valueOf(d, 27), 1016.0);
        // 345.6 + 250 + 600 + 1016.
        QCOMPARE(valueOf(d, 39), 2211.6);
        // The adjustment of 40 reduces the charges: 2211.6 - 40.
        QCOMPARE(valueOf(d, 40), 2171.6);
        QCOMPARE(valueOf(d, 50), 1200.0);
        QCOMPARE(valueOf(d, 61), 528.4); // 3900 - 2171.6 - 1200

        const PreparedReport prepared =
            PrepareReportFromRows(*FindTaxReportDefinition("DECLFONC.RPT"),
                                  StatementRows(PropertyIncomeStatementLines(d)));
        QVERIFY2(prepared.ok, qPrintable(prepared.error));
        QVERIFY(WriteReportPdf(prepared.document, data.file("d.pdf"), &error) == 1);
        QString text = pvtest::pdfText(data.file("d.pdf"));
        // Amounts are printed with no-break spaces; they become plain blanks so that the literals
        // below can match.
        text.replace(QChar(0x00A0), u' ');
        QVERIFY2(text.simplified().contains(QString::fromUtf8(
                     "61 Ligne 261 - Revenu foncier net (215 - 240 - 250) 528,40 €")),
                 qPrintable(text));
        QVERIFY(text.simplified().contains(QString::fromUtf8(
            "40 Ligne 240 - Total des frais et charges (221 à 229 - 230) 2 171,60 €")));
    }
};

// The class is declared in a .cpp file, so the moc output has to be included after it for Q_OBJECT
// to link.
PV_TEST_MAIN(TestRubricGrid)
#include "tst_rubricgrid.moc"
