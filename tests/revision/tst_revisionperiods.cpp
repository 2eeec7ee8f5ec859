/*
 * Checks how typed French text turns into quarters, months and revision months, and how quarters
 * and dates turn back into text. Qt Test pairs a function ending in _data with the one of the same
 * name: the first fills named rows, the second runs once per row and fetches the columns by name.
 * The parsing tests compare either the value read or the refusal in full, so a message reworded in
 * the parser has to be changed here too.
 */
#include "TestSupport.h"

#include "revision/RevisionPeriods.h"

using namespace pv;

class TestRevisionPeriods : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    void quarterTyped_data()
    {
        QTest::addColumn<QString>("typed");
        // One column serves both outcomes: the body puts code() here when the text is read and the
        // message when it is refused. A refused row therefore leaves the text column empty.
        QTest::addColumn<QString>("code"); // or the error
        QTest::addColumn<QString>("text");
        QTest::newRow("stored form") << "2024T1"
                                     << "2024T1"
                                     << "T1 2024";
        QTest::newRow("lower case, blanks around") << " 2024t4 "
                                                   << "2024T4"
                                                   << "T4 2024";
        QTest::newRow("blank inside") << "2024 T2"
                                      << "2024T2"
                                      << "T2 2024";
        QTest::newRow("display form") << "T3 2025"
                                      << "2025T3"
                                      << "T3 2025";
        QTest::newRow("fifth quarter")
            << "2024T5"
            << "Le trimestre « 2024T5 » n'existe pas : un trimestre est T1, T2, T3 ou T4"
            << "";
        // The message quotes what was typed, in the order it was typed, not a rebuilt 2024T0.
        QTest::newRow("quarter 0")
            << "T0 2024"
            << "Le trimestre « T0 2024 » n'existe pas : un trimestre est T1, T2, T3 ou T4"
            << "";
        // Well formed but one year below the lower bound, so the range is named and not the
        // expected form.
        QTest::newRow("year too early") << "1979T4"
                                        << "L'année 1979 doit être comprise entre 1980 et 9998"
                                        << "";
        QTest::newRow("two-digit year") << "24T1"
                                        << "Le trimestre « 24T1 » doit s'écrire AAAAT1 à AAAAT4 "
                                           "ou T1 AAAA à T4 AAAA (par exemple 2024T1)"
                                        << "";
        QTest::newRow("empty") << ""
                               << "Le trimestre «  » doit s'écrire AAAAT1 à AAAAT4 ou T1 AAAA à "
                                  "T4 AAAA (par exemple 2024T1)"
                               << "";
    }
    void quarterTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, code);
        QFETCH(QString, text);
        QString error;
        const std::optional<Quarter> q = ParseQuarter(typed, &error);
        QCOMPARE(q ? q->code() : error, code);
        QCOMPARE(q ? q->text() : QString(), text);
    }

    void monthTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("month"); // as shown, or the error
        QTest::newRow("shown form") << "05/2024"
                                    << "05/2024";
        QTest::newRow("one digit") << " 5/2024 "
                                   << "05/2024";
        QTest::newRow("tenancy form") << "2024/12"
                                      << "12/2024";
        QTest::newRow("month 13") << "13/2024"
                                  << "Le mois doit être compris entre 01 et 12";
        QTest::newRow("month 0") << "2024/00"
                                 << "Le mois doit être compris entre 01 et 12";
        // Reads as year/month, and the month is judged before the year: 9999 is out of range too,
        // as the last row shows, yet the month is what is reported.
        QTest::newRow("exit not known") << "9999/99"
                                        << "Le mois doit être compris entre 01 et 12";
        QTest::newRow("dash") << "2024-05"
                              << "Le mois « 2024-05 » doit s'écrire MM/AAAA (par exemple 05/2024)";
        // One past the upper bound of 9998, with a valid month so that the year is reached.
        QTest::newRow("year out of range") << "01/9999"
                                           << "L'année 9999 doit être comprise entre 1980 et 9998";
    }
    void monthTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, month);
        QString error;
        const std::optional<Period> ym = ParseRevisionPeriod(typed, &error);
        QCOMPARE(ym ? ym->text() : error, month);
    }

    void revisionMonthTyped_data()
    {
        QTest::addColumn<QString>("typed");
        // 0 is free to mean refused because accepted months run from 1 to 12.
        QTest::addColumn<int>("month"); // 0: refused
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("12, blanks") << " 12 " << 12;
        QTest::newRow("leading zero") << "05" << 5;
        QTest::newRow("13") << "13" << 0;
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("decimal") << "5,5" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void revisionMonthTyped()
    {
        QFETCH(QString, typed);
        QFETCH(int, month);
        QString error;
        const std::optional<int> m = ParseRevisionMonth(typed, &error);
        QCOMPARE(m.value_or(0), month);
        // The message must stay empty on success, and one wording covers the refusals, whether out
        // of range, decimal or empty. This also tells a refusal from a 0 wrongly accepted.
        QCOMPARE(error, m ? QString()
                          : QString::fromUtf8("Le mois de révision doit être un nombre entier de "
                                              "1 à 12"));
    }

    void usualPublicationDay_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QDate>("day");
        // The 15th of the month after the quarter's end: the first quarter ends in March, hence 15
        // April, and the fourth runs over into January 2025.
        QTest::newRow("T1") << 1 << QDate(2024, 4, 15);
        QTest::newRow("T2") << 2 << QDate(2024, 7, 15);
        QTest::newRow("T3") << 3 << QDate(2024, 10, 15);
        QTest::newRow("T4, the next year") << 4 << QDate(2025, 1, 15);
    }
    void usualPublicationDay()
    {
        QFETCH(int, number);
        QFETCH(QDate, day);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE((Quarter{2024, number}.usualPublicationDate()), day);
    }

    void longDates()
    {
        // Day 24 is written as a plain number; the first of a month takes "1er", as the next line
        // checks.
        QCOMPARE(LongDateText(QDate(2022, 8, 24)), QString::fromUtf8("24 août 2022"));
        QCOMPARE(LongDateText(QDate(2024, 7, 1)), QString::fromUtf8("1er juillet 2024"));
    }
};

PV_TEST_MAIN(TestRevisionPeriods)
#include "tst_revisionperiods.moc"
