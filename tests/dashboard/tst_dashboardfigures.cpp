/*
 * Checks the dashboard's figures against totals worked out by hand for 2024. The year is built and
 * read once, before the first test, into m_2024, which the tests then only read. Each data row
 * names a figure in words; figure() finds it and turns it into text, so that amounts, counts and
 * missing lots are all compared in the same way. The date rule and the missing database are tested
 * apart, without m_2024.
 */
#include "DashboardTestData.h"

#include "dashboard/DashboardFigures.h"

using namespace pv;

namespace {

using namespace dtest;

// Takes whole cents and gives two decimals with a point, whatever the locale: 48601 becomes
// "486.01".
QString amount(qint64 cents)
{
    return QString::number(double(cents) / 100, 'f', 2);
}

// The pointer leads into f.lots, so it lasts only as long as that list is left unchanged; null
// means that no lot has the code.
const LotFigures* lotOf(const DashboardFigures& f, const QString& code)
{
    for (const LotFigures& lot : f.lots)
        if (lot.lotCode == code)
            return &lot;
    return nullptr;
}

// The key is the start shared by the lot codes: AB01 and AB02 both belong to "AB".
const ResidenceFigures* residenceOf(const DashboardFigures& f, const QString& key)
{
    for (const ResidenceFigures& r : f.residences)
        if (r.key == key)
            return &r;
    return nullptr;
}

// A figure named "called 03", "arrears over90", "AB01 income", "AB residence
// income"..., as text.
QString figure(const DashboardFigures& f, const QString& name)
{
    // The first word decides between months and arrears; otherwise the second tells a residence
    // from a lot. Names need at least two words, and three for a residence.
    const QStringList w = name.split(u' ');
    if (w[0] == u"called" || w[0] == u"received") {
        // Months are stored from index 0, so "called 03" reads index 2.
        const MonthFigures& m = f.months.at(w[1].toInt() - 1);
        return amount(w[0] == u"called" ? m.called : m.received);
    }
    if (w[0] == u"arrears") {
        const ArrearsByAge& a = f.arrears;
        if (w[1] == u"tenancies")
            return QString::number(a.tenancies);
        // Any word other than the four age bands gives the total.
        return amount(w[1] == u"upTo30"   ? a.upTo30
                      : w[1] == u"upTo60" ? a.upTo60
                      : w[1] == u"upTo90" ? a.upTo90
                      : w[1] == u"over90" ? a.over90
                                          : a.total());
    }
    if (w[1] == u"residence") {
        const ResidenceFigures* r = residenceOf(f, w[0]);
        if (!r)
            return QStringLiteral("no residence");
        // As with the lots below, the last choice takes any other word, which is how
        // "notrecovered" is reached.
        return w[2] == u"lots"       ? QString::number(r->lots)
               : w[2] == u"income"   ? amount(r->income)
               : w[2] == u"expenses" ? amount(r->expenses)
                                     : amount(r->chargesNotRecovered);
    }
    const LotFigures* lot = lotOf(f, w[0]);
    // A text that no expected value equals, so a missing lot shows up as a plain mismatch instead
    // of a null access.
    if (!lot)
        return QStringLiteral("no lot");
    return w[1] == u"days"         ? QString::number(lot->daysLet)
           : w[1] == u"months"     ? QString::number(lot->monthsLet)
           : w[1] == u"known"      ? QString::number(int(lot->known))
           : w[1] == u"income"     ? amount(lot->income)
           : w[1] == u"expenses"   ? amount(lot->expenses)
           : w[1] == u"charges"    ? amount(lot->charges)
           : w[1] == u"provisions" ? amount(lot->provisions)
                                   : amount(lot->chargesNotRecovered());
}

} // namespace

class TestDashboardFigures : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    // The year is written and read once: every figure is looked up in it.
    void initTestCase()
    {
        m_data = std::make_unique<Year2024>(ctx().settings);
        // A failed check inside the constructor returns only from the constructor, so the failure
        // has to be asked for here. Once initTestCase() has failed, QtTest runs none of the test
        // functions.
        if (QTest::currentTestFailed())
            return;
        QString failure;
        QVERIFY2(ReadDashboardFigures(2024, kNow.date(), &m_2024, &failure), qPrintable(failure));
    }
    // Runs after the last test function, so the data directory is held for the whole run.
    void cleanupTestCase() { m_data.reset(); }

    // Each figure of 2024, read on 15 March 2025 (the ledgers as of 31
    // December 2024).
    void figures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // Called: DURAND 550 to June, PETIT 620 from September, MARTIN 410.
        for (int m = 1; m <= 12; ++m) {
            const QString month = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
            // 960 is 550 + 410; in July and August AB01 is vacant and only MARTIN's 410 is left;
            // from September it is 620 + 410.
            const char* called = m <= 6 ? "960.00" : m <= 8 ? "410.00" : "1030.00";
            // Differs from the amount called in three months: March lacks DURAND's 200, November
            // and December lack PETIT's 620.
            const char* received = m == 3    ? "760.00"
                                   : m <= 6  ? "960.00"
                                   : m <= 8  ? "410.00"
                                   : m <= 10 ? "1030.00"
                                             : "410.00";
            QTest::addRow("called %s", qPrintable(month)) << "called " + month << called;
            QTest::addRow("received %s", qPrintable(month)) << "received " + month << received;
        }
        // March's 200 left (305 days), November's 620 (60 days), December's (30).
        QTest::newRow("arrears up to 30 days") << "arrears upTo30"
                                               << "620.00";
        // Age runs from the first of the month due to 31 December, and the upper bound belongs to
        // the band: 1 November is exactly 60 days back and still falls here.
        QTest::newRow("arrears up to 60 days") << "arrears upTo60"
                                               << "620.00";
        // Empty because October, 91 days old and the next month back, was paid.
        QTest::newRow("arrears up to 90 days") << "arrears upTo90"
                                               << "0.00";
        QTest::newRow("arrears over 90 days") << "arrears over90"
                                              << "200.00";
        // 620 + 620 + 200.
        QTest::newRow("arrears in all") << "arrears total"
                                        << "1440.00";
        // Counts tenancies, not lots or unpaid months: DURAND and PETIT both owe on AB01, PETIT
        // for two months.
        QTest::newRow("tenancies owing") << "arrears tenancies"
                                         << "2";
        // 31 + 29 + 31 + 30 + 31 + 30 days to June, 30 + 31 + 30 + 31 from September.
        QTest::newRow("AB01 days let") << "AB01 days"
                                       << "304";
        QTest::newRow("AB01 months let") << "AB01 months"
                                         << "10";
        QTest::newRow("AB02 days let") << "AB02 days"
                                       << "366";
        QTest::newRow("AB02 months let") << "AB02 months"
                                         << "12";
        QTest::newRow("AC01 days let") << "AC01 days"
                                       << "0";
        // Rents: 500 x 5 + 300 + 600 x 2; provisions 50 x 6 + 20 x 2.
        QTest::newRow("AB01 income") << "AB01 income"
                                     << "4000.00";
        QTest::newRow("AB01 provisions") << "AB01 provisions"
                                         << "340.00";
        QTest::newRow("AB01 charges") << "AB01 charges"
                                      << "486.01";
        // 486.01 of charges less 340.00 of provisions.
        QTest::newRow("AB01 not recovered") << "AB01 notrecovered"
                                            << "146.01";
        QTest::newRow("AB01 expenses, credit note off, 2023 out") << "AB01 expenses"
                                                                  << "1000.00";
        QTest::newRow("AB02 income") << "AB02 income"
                                     << "4800.00";
        // 80.50 - 120.00 would be -39.50; an excess of provisions counts as zero, never as a
        // negative amount.
        QTest::newRow("AB02 provisions beyond the charges") << "AB02 notrecovered"
                                                            << "0.00";
        QTest::newRow("AC01 archived expense") << "AC01 expenses"
                                               << "250.25";
        // No provisions were received, so the whole charge remains.
        QTest::newRow("AC01 not recovered, no tenant") << "AC01 notrecovered"
                                                       << "10.00";
        // The lot exists only through its expense, so it is listed but marked as not known.
        QTest::newRow("ZZ01 without record") << "ZZ01 known"
                                             << "0";
        QTest::newRow("ZZ01 expenses") << "ZZ01 expenses"
                                       << "50.00";
        QTest::newRow("AB lots") << "AB residence lots"
                                 << "2";
        QTest::newRow("AB income") << "AB residence income"
                                   << "8800.00";
        QTest::newRow("AB expenses") << "AB residence expenses"
                                     << "1000.00";
        // The shortfalls are added after each lot is brought up to zero: 146.01 + 0. Pooling the
        // residence first would give 566.51 - 460.00 = 106.51 and let MARTIN's excess pay for
        // AB01.
        QTest::newRow("AB not recovered, lot by lot") << "AB residence notrecovered"
                                                      << "146.01";
        QTest::newRow("AC income") << "AC residence income"
                                   << "0.00";
        QTest::newRow("AC not recovered") << "AC residence notrecovered"
                                          << "10.00";
        // A lot without a record still gets a residence from its code, so its expense is not lost
        // from the totals by residence.
        QTest::newRow("ZZ expenses") << "ZZ residence expenses"
                                     << "50.00";
    }
    // Called once for each row of figures_data(), so the date and the year's length are checked
    // again beside every figure; 2024 has to count 366 days for the days let to come out right.
    void figures()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        const DashboardFigures& f = m_2024;
        QCOMPARE(f.asOf, QDate(2024, 12, 31));
        QCOMPARE(f.daysInYear, 366);
        QCOMPARE(f.months.size(), 12);
        QCOMPARE(figure(f, name), expected);
    }

    // The lots: every record, then those only the entries name, by code.
    void lotsInOrder()
    {
        QStringList codes;
        for (const LotFigures& lot : m_2024.lots)
            codes << lot.lotCode;
        // AC01 appears although it was never let, and ZZ01, known only from its expense, follows
        // the recorded lots.
        QCOMPARE(codes, QStringList({"AB01", "AB02", "AC01", "ZZ01"}));
    }

    // The ledgers of a year are read at its end, of the current year today,
    // of a year to come at its start.
    void dateOfTheLedgers_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("past year") << 2024 << QDate(2024, 12, 31);
        QTest::newRow("current year") << 2025 << QDate(2025, 3, 15);
        QTest::newRow("year to come") << 2026 << QDate(2026, 1, 1);
    }
    void dateOfTheLedgers()
    {
        QFETCH(int, year);
        QFETCH(QDate, expected);
        // Today is passed in rather than read from the clock, so the three cases hold on whatever
        // day the tests run.
        QCOMPARE(DashboardDate(year, kNow.date()), expected);
    }

    // Without RECETTES.MDB there is no dashboard, and it says why.
    void missingReceipts()
    {
        // A fresh directory with no database in it. The figures in m_2024 are already in memory,
        // so this change does not touch them.
        pvtest::TempDataDir dir;
        DashboardFigures f;
        QString failure;
        QVERIFY(!ReadDashboardFigures(2024, kNow.date(), &f, &failure));
        QVERIFY2(failure.contains(QStringLiteral("RECETTES.MDB")), qPrintable(failure));
    }

private:
    // Held by pointer because the year can only be built in initTestCase(), once the settings are
    // at hand.
    std::unique_ptr<Year2024> m_data;
    // Filled once and then shared by the tests, so none of them may modify it.
    DashboardFigures m_2024;
};

PV_TEST_MAIN(TestDashboardFigures)
#include "tst_dashboardfigures.moc"
