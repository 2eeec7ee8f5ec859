/*
 * Checks the French wording of whole numbers and of amounts in euros against tables of expected
 * text. Numbers go straight to FrenchNumberWords; amounts go to FrenchAmountWords as a whole count
 * of cents, so no rounding comes in. The rows sit where the spelling changes: plurals, hyphens,
 * "et" and the sign.
 */
#include "TestSupport.h"

#include "browse/NumberWords.h"

using namespace pv;

class TestNumberWords : public QObject
{
    Q_OBJECT

private slots:
    void numbers_data()
    {
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("words");
        // "et" joins un or onze from 21 to 71, but not at 81 or 91. "vingts" and "cents" take
        // their s at the end of a number and before millions, and lose it before another numeral
        // or mille: 80 and 80 000 000 have it, 81 and 80 000 do not.
        const QList<QPair<qint64, const char*>> cases = {
            {0, "zéro"},
            {1, "un"},
            {16, "seize"},
            {17, "dix-sept"},
            {21, "vingt et un"},
            {22, "vingt-deux"},
            {61, "soixante et un"},
            {70, "soixante-dix"},
            {71, "soixante et onze"},
            {72, "soixante-douze"},
            {79, "soixante-dix-neuf"},
            {80, "quatre-vingts"},
            {81, "quatre-vingt-un"},
            {90, "quatre-vingt-dix"},
            {91, "quatre-vingt-onze"},
            {99, "quatre-vingt-dix-neuf"},
            {100, "cent"},
            {101, "cent un"},
            {180, "cent quatre-vingts"},
            {200, "deux cents"},
            {201, "deux cent un"},
            {1000, "mille"},
            {1080, "mille quatre-vingts"},
            {2000, "deux mille"},
            {3200, "trois mille deux cents"},
            {21000, "vingt et un mille"},
            {80000, "quatre-vingt mille"},
            {200000, "deux cent mille"},
            {999999, "neuf cent quatre-vingt-dix-neuf mille neuf cent quatre-vingt-dix-neuf"},
            {1000000, "un million"},
            {2000000, "deux millions"},
            {80000000, "quatre-vingts millions"},
            {200000000, "deux cents millions"},
            {1001001, "un million mille un"},
            {1000000000, "un milliard"},
            {-15, "moins quinze"},
        };
        // Each row is named after its number, so a failure tells which one. The words are turned
        // from UTF-8 for their accents.
        for (const auto& [n, w] : cases)
            QTest::newRow(qPrintable(QString::number(n))) << n << QString::fromUtf8(w);
    }
    void numbers()
    {
        QFETCH(qint64, number);
        QFETCH(QString, words);
        QCOMPARE(FrenchNumberWords(number), words);
    }

    void amounts_data()
    {
        // 1250 cents split into 12 euros and 50 centimes. A part that is zero goes unsaid, except
        // that 0 gives "zéro euro".
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("words");
        QTest::newRow("3200") << qint64(320000) << "trois mille deux cents euros";
        QTest::newRow("1 euro") << qint64(100) << "un euro";
        QTest::newRow("zero") << qint64(0) << "zéro euro";
        QTest::newRow("cents") << qint64(1250) << "douze euros et cinquante centimes";
        QTest::newRow("one cent") << qint64(1) << "un centime";
        QTest::newRow("cents only") << qint64(81) << "quatre-vingt-un centimes";
        // "d'" comes in when the number ends on million; 1 000 200 euros ends on cents and goes
        // without.
        QTest::newRow("million") << qint64(100000000) << "un million d'euros";
        QTest::newRow("millions") << qint64(300000000) << "trois millions d'euros";
        QTest::newRow("million and more") << qint64(100020000) << "un million deux cents euros";
        // The sign is said once, in front, and the rest is worded as 50.71.
        QTest::newRow("negative") << qint64(-5071)
                                  << "moins cinquante euros et soixante et onze centimes";
    }
    void amounts()
    {
        QFETCH(qint64, cents);
        QFETCH(QString, words);
        QCOMPARE(FrenchAmountWords(cents), words);
    }
};

PV_TEST_MAIN(TestNumberWords)
#include "tst_numberwords.moc"
