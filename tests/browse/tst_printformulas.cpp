/*
 * Checks how the printing forms turn typed text into years and copy counts, and lots and periods
 * into selection formulas. PrintYear and PrintCopies replace unusable input with a fallback
 * instead of refusing it. Each formula is compared word for word, then given to
 * ParseSelectionFormula, so the code that writes formulas and the code that reads them can't drift
 * apart.
 */
#include "TestSupport.h"

#include "browse/PrintForms.h"
#include "entries/ExpenseListReport.h"
#include "receipts/AccountStatementSelection.h"
#include "receipts/QuittanceReport.h"
#include "receipts/ReceiptListReports.h"

using namespace pv;

// What the printing forms read from their boxes and the formulas they hand
// to the report engine.
class TestPrintFormulas : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    void year_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("year");
        QTest::newRow("a year") << "1997" << 1997;
        QTest::newRow("letters: this year") << "abcd" << 2024;
        QTest::newRow("empty: this year") << "" << 2024;
        // Reading stops at the first letter, and the number is kept as it is: 97 does not become
        // 1997.
        QTest::newRow("number then letters") << "97ab" << 97;
        QTest::newRow("blanks around") << " 1996" << 1996;
        // Zero is handled like text with no number in it.
        QTest::newRow("zero: this year") << "0" << 2024;
    }
    void year()
    {
        QFETCH(QString, typed);
        QFETCH(int, year);
        // The current date is passed in, so the fallback year is 2024 whatever the day of the run.
        QCOMPARE(PrintYear(typed, QDate(2024, 3, 12)), year);
    }

    void copies_data()
    {
        // The fallback is the number of copies from the settings, used when the box gives no
        // number of at least one.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("fallback");
        QTest::addColumn<int>("copies");
        QTest::newRow("two") << "2" << 1 << 2;
        QTest::newRow("zero gives one") << "0" << 1 << 1;
        QTest::newRow("negative gives one") << "-3" << 1 << 1;
        QTest::newRow("letters give one") << "x" << 1 << 1;
        QTest::newRow("zero gives the setting") << "0" << 3 << 3;
        // Both sources fail here, an empty box and a setting of 0, so the floor of one copy
        // applies last.
        QTest::newRow("a setting below one still prints one") << "" << 0 << 1;
        // Cut, not rounded: 2.9 gives 2.
        QTest::newRow("decimals cut") << "2.9" << 1 << 2;
    }
    void copies()
    {
        QFETCH(QString, typed);
        QFETCH(int, fallback);
        QFETCH(int, copies);
        QCOMPARE(PrintCopies(typed, fallback), copies);
    }

    // A count no printer takes, as a settings file may hold one.
    void copiesOfAHugeSetting() { QCOMPARE(CopiesOf(1e12), 999); }

    // Each form's formula for the lot AB03 (with its residence) and 1997, or
    // month 3 of 1997; every one is one the engine reads.
    void formulas_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("expected");
        // The code is the first four characters, AB03; the address after it must not reach the
        // formula.
        const QString lot = "AB03 12 rue des Lilas";
        QTest::newRow("receipts of a lot")
            << ReceiptListFormula(SingleLot(lot), 1997)
            << "{recettes.CODE} in 'AB03' to 'AB03' And {recettes.ANNEE} = 1997";
        // A residence is the first two characters of the code. Its range runs from 'AB  ' to
        // 'AB99', since a blank sorts before the digits and so the lower bound takes in each
        // numbered lot.
        QTest::newRow("receipts of the residence")
            << ReceiptListFormula(ResidenceLots(lot), 1997)
            << "{recettes.CODE} in 'AB  ' to 'AB99' And {recettes.ANNEE} = 1997";
        QTest::newRow("expenses of the residence")
            << ExpenseListFormula(ResidenceLots(lot), 1997, false)
            << "{depenses.CODE} in 'AB  ' to 'AB99' And {depenses.ANNEE} = 1997";
        QTest::newRow("deductible expenses of a lot")
            << ExpenseListFormula(SingleLot(lot), 1997, true)
            << "{depenses.CODE} in 'AB03' to 'AB03' And {depenses.ANNEE} = 1997 And "
               "{depenses.DEDUCTIBLE} = True";
        // Without a lot there is no condition on CODE. Period::of is dereferenced unchecked, which
        // holds because month 3 is a valid one.
        QTest::newRow("quittances of every lot")
            << MonthQuittancesFormula(*Period::of(1997, 3))
            << "{recettes.ANNEE} = 1997 And {recettes.MOIS} = 3";
        QTest::newRow("quittances of a lot")
            << MonthQuittancesFormula(*Period::of(1997, 3), lot)
            << "{recettes.CODE} in 'AB03' to 'AB03' And {recettes.ANNEE} = 1997 And "
               "{recettes.MOIS} = 3";
        QTest::newRow("every account") << UnmatchedLinesFormula() << "{journal.POINTAGE} = 0";
        QTest::newRow("accounts of a lot")
            << UnmatchedLinesFormula(lot) << "{journal.CODE} = 'AB03' And {journal.POINTAGE} = 0";
        // A code with a quote, of one character: quoted, doubled, padded as stored.
        QTest::newRow("quote in a code")
            << ReceiptListFormula(SingleLot("A'"), 1997)
            << "{recettes.CODE} in 'A''  ' to 'A''  ' And {recettes.ANNEE} = 1997";
        // The one character is padded with three blanks to the four of a stored code; unpadded, it
        // would not equal the text compared here.
        QTest::newRow("lot of a one-character residence")
            << UnmatchedLinesFormula("7") << "{journal.CODE} = '7   ' And {journal.POINTAGE} = 0";
    }
    void formulas()
    {
        QFETCH(QString, formula);
        QFETCH(QString, expected);
        QCOMPARE(formula, expected);
        // The exact text alone would not show that the engine accepts it, doubled quotes and
        // padding included.
        const SelectionFilter filter = ParseSelectionFormula(formula);
        QVERIFY2(filter.ok, qPrintable(filter.error));
    }
};

PV_TEST_MAIN(TestPrintFormulas)
#include "tst_printformulas.moc"
