#include "TestSupport.h"

#include "browse/ColumnFit.h"

using namespace pv;

namespace {

int sum(const QList<int>& widths)
{
    int total = 0;
    for (int w : widths)
        total += w;
    return total;
}

} // namespace

// How the columns of a grid share its width.
class TestColumnFit : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    void widthsShared_data()
    {
        QTest::addColumn<QList<int>>("preferred");
        QTest::addColumn<QList<int>>("least");
        QTest::addColumn<QList<bool>>("flexible");
        QTest::addColumn<int>("available");
        QTest::addColumn<int>("keepInView");
        QTest::addColumn<QList<int>>("expected");
        // Room to spare goes to the text columns, as they share what they ask.
        QTest::newRow("room to spare")
            << QList<int>{40, 100, 300} << QList<int>{30, 50, 60} << QList<bool>{false, true, true}
            << 640 << -1 << QList<int>{40, 150, 450};
        QTest::newRow("no text column: the last one takes it")
            << QList<int>{40, 60} << QList<int>{40, 60} << QList<bool>{false, false} << 130 << -1
            << QList<int>{40, 90};
        // Too narrow: the text columns narrow by the same factor of what they ask...
        QTest::newRow("narrowed") << QList<int>{40, 200, 200} << QList<int>{40, 100, 50}
                                  << QList<bool>{false, true, true} << 340 << -1
                                  << QList<int>{40, 150, 150};
        // ... a column that reaches its least stays there, the others give the rest.
        QTest::newRow("one at its least")
            << QList<int>{300, 60} << QList<int>{50, 55} << QList<bool>{true, true} << 200 << -1
            << QList<int>{145, 55};
        // Numbers keep their width; what cannot fit scrolls, texts at their least.
        QTest::newRow("even the least does not fit")
            << QList<int>{80, 200, 90} << QList<int>{80, 60, 90} << QList<bool>{false, true, false}
            << 150 << -1 << QList<int>{80, 60, 90};
        // Not all can fit: the columns up to the amounts come into view first.
        QTest::newRow("amounts in view first")
            << QList<int>{40, 200, 200, 70, 200, 200} << QList<int>{40, 60, 60, 70, 60, 60}
            << QList<bool>{false, true, true, false, true, true} << 310 << 3
            << QList<int>{40, 100, 100, 70, 200, 200};
        QTest::newRow("all fit narrowed: no need to keep")
            << QList<int>{40, 200, 70, 100} << QList<int>{40, 50, 70, 50}
            << QList<bool>{false, true, false, true} << 310 << 2 << QList<int>{40, 133, 70, 67};
    }
    void widthsShared()
    {
        QFETCH(QList<int>, preferred);
        QFETCH(QList<int>, least);
        QFETCH(QList<bool>, flexible);
        QFETCH(int, available);
        QFETCH(int, keepInView);
        QFETCH(QList<int>, expected);
        QList<ColumnWidth> columns;
        for (int i = 0; i < preferred.size(); ++i)
            columns.append({preferred[i], least[i], flexible[i]});
        const QList<int> widths = FitColumnWidths(columns, available, keepInView);
        QCOMPARE(widths, expected);
        for (int i = 0; i < widths.size(); ++i)
            QVERIFY2(widths[i] >= std::min(least[i], preferred[i]), qPrintable(QString::number(i)));
    }

    // Whatever the rounding, the columns end at the grid's edge exactly.
    void roundingEndsAtTheEdge()
    {
        const QList<ColumnWidth> columns{{37, 20, true}, {53, 20, true}, {71, 20, true}};
        for (int available = 61; available < 400; available += 7)
            QCOMPARE(sum(FitColumnWidths(columns, available)), available);
    }
};

PV_TEST_MAIN(TestColumnFit)
#include "tst_columnfit.moc"
