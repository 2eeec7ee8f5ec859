#include "TestSupport.h"

#include "base/WorkYear.h"

using namespace pv;

// The year the yearly windows propose: the previous one until the end of its
// declaration season, 30 June.
class TestWorkYear : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    void workYear_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("year");
        QTest::newRow("2 January") << QDate(2027, 1, 2) << 2026;
        QTest::newRow("1 January") << QDate(2027, 1, 1) << 2026;
        QTest::newRow("in the season") << QDate(2027, 5, 31) << 2026;
        QTest::newRow("its last day") << QDate(2027, 6, 30) << 2026;
        QTest::newRow("the day after") << QDate(2027, 7, 1) << 2027;
        QTest::newRow("31 December") << QDate(2026, 12, 31) << 2026;
    }
    void workYear()
    {
        QFETCH(QDate, today);
        QTEST(WorkYear(today), "year");
    }
};

PV_TEST_MAIN(TestWorkYear)
#include "tst_workyear.moc"
