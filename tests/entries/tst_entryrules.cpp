/*
 * Checks the calculation rules behind the expense and miscellaneous forms without opening an entry
 * database: the TVA of an amount, the split of a comment over two columns, the payment modes and
 * the sign of deductions. Amounts go in as typed text and come out through the formatting
 * functions, so parsing and rounding are covered together. The rules objects are built from
 * settings, and one test reads those settings back from a real PV.INI.
 */
#include "TestSupport.h"

#include "base/Routines.h"
#include "entries/ExpenseEntry.h"
#include "entries/MiscEntry.h"

using namespace pv;

class TestEntryRules : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    // Qt Test calls expenseTva once for each row added here. The TVA is amount x rate / 100,
    // rounded to the cent.
    void expenseTva_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("tva");
        QTest::newRow("100 at 20.6") << "100" << 20.6 << "20,60";
        QTest::newRow("comma amount") << "12,5" << 20.0 << "2,50";
        QTest::newRow("point amount") << "12.5" << 20.0 << "2,50";
        // 33.33 x 19.6 % = 6.53268, stored as 6.53.
        QTest::newRow("rounded up to the cent") << "33,33" << 19.6 << "6,53";
        // 0.25 x 10 % = 0.025, exactly half a cent, which goes to 0.03. Rounding halves to the
        // even cent would give 0.02.
        QTest::newRow("half a cent away from zero") << "0,25" << 10.0 << "0,03";
        QTest::newRow("credit note") << "-100" << 5.5 << "-5,50";
        QTest::newRow("no rate") << "250" << 0.0 << "0,00";
        // An empty amount parses as zero and is not an error, so the dereference in the test is
        // valid for this row too.
        QTest::newRow("empty amount") << "" << 20.6 << "0,00";
    }
    void expenseTva()
    {
        QFETCH(QString, amount);
        QFETCH(double, rate);
        QFETCH(QString, tva);
        // FormatAmount writes two decimals and a comma, which is why the expected texts read 2,50
        // and not 2,5.
        QCOMPARE(FormatAmount(ExpenseTva(*Money::fromTyped(amount), rate)->toDouble()), tva);
    }

    // The rate is held as a single-precision number: 7.7 must still count as
    // 7.7 where its float (7.6999998...) would lose the half cent.
    void expenseTvaRateFromSettings()
    {
        Settings s;
        s.depensesTvaAuto = true;
        s.depensesTaux = 7.7f;
        const ExpenseRules rules = ExpenseRules::from(s, QDate(1997, 5, 15));
        QVERIFY(rules.tvaAuto);
        QCOMPARE(rules.today, QStringLiteral("15/05/1997"));
        // 5.00 x 7.7 % = 0.385, which rounds to 0.39. With 7.6999998 it would be 0.38499999 and
        // fall to 0.38.
        QCOMPARE(ExpenseTva(Money::fromCents(500), rules.tvaRate), Money::fromCents(39));
        QCOMPARE(ExpenseTva(Money::fromCents(100000), rules.tvaRate), Money::fromCents(7700));
    }

    void commentOverTwoColumns_data()
    {
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // Characters 1 to 30 go to the first column. The other 15 go to the second, filled up with
        // 15 blanks.
        const QString c45 = QStringLiteral("Remplacement du chauffe-eau et pose d'un bac.");
        QTest::newRow("45 characters") << c45 << c45.left(30) << c45.mid(30) + QString(15, u' ');
        QTest::newRow("short") << "Joint"
                               << "Joint" + QString(25, u' ') << QString(30, u' ');
        const QString c60 = QString(30, u'a') + QString(30, u'b');
        QTest::newRow("60 characters") << c60 << QString(30, u'a') << QString(30, u'b');
        // A single blank gives the same two blank columns as an empty text would once padded.
        QTest::newRow("one blank") << " " << QString(30, u' ') << QString(30, u' ');
    }
    void commentOverTwoColumns()
    {
        QFETCH(QString, comment);
        QFETCH(QString, first);
        QFETCH(QString, second);
        const ExpenseComment split = SplitExpenseComment(comment);
        QCOMPARE(split.first, first);
        QCOMPARE(split.second, second);
        // Shown again, the comment comes back padded to 60.
        QCOMPARE(JoinExpenseComment(split.first, split.second),
                 comment.leftJustified(60, u' ', true));
    }

    // A missing second value is joined as one blank, not as 30, so the result is shorter than the
    // usual 60 characters. With both values missing the result is still one blank.
    void commentOfRowsBeforeItsSecondColumn()
    {
        // Rows older than the second column hold no value there.
        QCOMPARE(JoinExpenseComment(QStringLiteral("Vitre"), QVariant()), QStringLiteral("Vitre "));
        QCOMPARE(JoinExpenseComment(QVariant(), QVariant()), QStringLiteral(" "));
    }

    void paymentModesInAlphabeticalOrder()
    {
        // The order ignores case: "Prélèvement bancaire" comes before "Prélèvement C.C.P.", where
        // a plain comparison of character codes would put the capital C first.
        QCOMPARE(ExpensePaymentModes(),
                 QStringList({"Carte bancaire", "Chèque bancaire", "Chèque postal", "Espèces",
                              "Paiement mensualisé", "Prélèvement bancaire", "Prélèvement C.C.P.",
                              "Réglé par gérant", "Virement compte"}));
    }

    // DéductNeg turns positive deductions negative; receipts keep their sign.
    void negativeDeductions_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("receipt");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("stored");
        QTest::newRow("deduction of 150") << true << false << true << "150"
                                          << "-150";
        QTest::newRow("deduction with cents") << true << false << true << "12,5"
                                              << "-12,5";
        QTest::newRow("receipt of 150 keeps its sign") << true << true << true << "150"
                                                       << "150";
        // The rule makes the amount negative and does not flip its sign, so -150 stays -150.
        QTest::newRow("negative deduction typed") << true << false << true << "-150"
                                                  << "-150";
        // Zero must not come out as "-0".
        QTest::newRow("zero") << true << false << true << "0"
                              << "0";
        // An amount the user did not touch keeps its stored sign, even a positive one.
        QTest::newRow("unchanged amount") << true << false << false << "150"
                                          << "150";
        QTest::newRow("rule off") << false << false << true << "150"
                                  << "150";
    }
    void negativeDeductions()
    {
        QFETCH(bool, on);
        QFETCH(bool, receipt);
        QFETCH(bool, changed);
        QFETCH(QString, amount);
        QFETCH(QString, stored);
        // AmountText drops needless decimals ("150", "-12,5"), unlike FormatAmount.
        QCOMPARE(
            AmountText(NegativeDeduction(*Money::fromTyped(amount), receipt, changed, MiscRules{on})
                           .toDouble()),
            stored);
    }

    // The switch as PV.INI holds it.
    void negativeDeductionsFromSettings_data()
    {
        QTest::addColumn<QByteArray>("deductNeg");
        QTest::addColumn<bool>("on");
        QTest::newRow("Yes") << QByteArray("Yes") << true;
        QTest::newRow("YES") << QByteArray("YES") << true;
        QTest::newRow("No") << QByteArray("No") << false;
        // Yes is accepted in either case shown above; the French word does not switch the rule on.
        QTest::newRow("anything else") << QByteArray("OUI") << false;
    }
    void negativeDeductionsFromSettings()
    {
        QFETCH(QByteArray, deductNeg);
        QFETCH(bool, on);
        pvtest::TempDataDir dir;
        // The key is written in the single-byte Windows encoding, where é is E9. The literal is
        // cut after it because the next letter, d, is a hex digit and would be read as part of the
        // escape.
        pvtest::writeBytes(dir.file("PV.INI"), "[Divers]\r\nD\xe9"
                                               "ductNeg=" +
                                                   deductNeg + "\r\n");
        Settings s;
        LoadSettings(s);
        QCOMPARE(MiscRules::from(s).negativeDeductions, on);
    }
};

// Supplies the main function that runs the class above.
PV_TEST_MAIN(TestEntryRules)
#include "tst_entryrules.moc"
