/*
 * Checks which generation reminders are put in the task slots on a given day. A reminder is due
 * when its flag is on, its day of the month has come and the month has no mark yet; the marks are
 * asked through a function, which the tests either fake with Marks or take from the database. The
 * forecasts are checked before the receipts, and each takes the first free slot, so a lone
 * receipts task sits in slot 0.
 */
#include "RentCycleData.h"

#include "receipts/PendingTasks.h"

using namespace pv;
using rctest::RentCycleData;

namespace {

// "A" a forecast mark, "P" a receipt mark, each "1997/05"; the lookups asked
// are counted.
struct Marks
{
    QStringList present;
    int asked = 0;
    // The function returned works on this object, so every lookup made from one Marks adds to the
    // same count, and the object has to outlive them.
    GenerationMarks lookup()
    {
        return [this](GenerationKind kind, const Period& month) {
            ++asked;
            return present.contains((kind == GenerationKind::Forecasts ? "A " : "P ") +
                                    month.recordText());
        };
    }
};

Settings reminders(bool forecasts, float forecastDay, bool receipts, float receiptDay)
{
    Settings s;
    s.appelAutoGen = forecasts;
    s.appelAutoGenJour = forecastDay;
    s.quitAutoGen = receipts;
    s.quitAutoGenJour = receiptDay;
    return s;
}

} // namespace

class TestPendingTasks : public QObject
{
    Q_OBJECT

private slots:
    void checks_data()
    {
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QStringList>("marks");
        QTest::addColumn<QString>("slot0");
        QTest::addColumn<QString>("slot1");
        QTest::addColumn<int>("asked");
        const QDate sept15(2000, 9, 15);
        // The last column counts the marks asked for: one for each reminder whose flag is on and
        // whose day has come, whether or not the mark is found.
        QTest::newRow("both due") << reminders(true, 1, true, 1) << sept15 << QStringList()
                                  << kForecastsDueTask << kReceiptsDueTask << 2;
        QTest::newRow("only the receipts") << reminders(false, 1, true, 1) << sept15
                                           << QStringList() << kReceiptsDueTask << "" << 1;
        QTest::newRow("only the forecasts") << reminders(true, 1, false, 1) << sept15
                                            << QStringList() << kForecastsDueTask << "" << 1;
        // The 9th is before both days, so no mark is asked for, which spares the database a
        // reading.
        QTest::newRow("before the day")
            << reminders(true, 10, true, 16) << QDate(2000, 9, 9) << QStringList() << ""
            << "" << 0;
        // The day itself counts as due: on the 10th the forecasts are, while the receipts wait for
        // the 16th.
        QTest::newRow("on the day") << reminders(true, 10, true, 16) << QDate(2000, 9, 10)
                                    << QStringList() << kForecastsDueTask << "" << 1;
        QTest::newRow("forecast mark of the month")
            << reminders(true, 1, true, 1) << sept15 << QStringList{"A 2000/09"} << kReceiptsDueTask
            << "" << 2;
        QTest::newRow("both marks")
            << reminders(true, 1, true, 1) << sept15 << QStringList{"A 2000/09", "P 2000/09"} << ""
            << "" << 2;
        // The marks carry year and month, so those of 2000/09 say nothing about 2000/10 and both
        // tasks come back on the 1st.
        QTest::newRow("last month's marks do not count")
            << reminders(true, 1, true, 1) << QDate(2000, 10, 1)
            << QStringList{"A 2000/09", "P 2000/09"} << kForecastsDueTask << kReceiptsDueTask << 2;
        QTest::newRow("both flags off: nothing looked up")
            << reminders(false, 1, false, 1) << sept15 << QStringList() << ""
            << "" << 0;
    }
    void checks()
    {
        QFETCH(Settings, settings);
        QFETCH(QDate, today);
        QFETCH(QStringList, marks);
        QFETCH(QString, slot0);
        QFETCH(QString, slot1);
        QFETCH(int, asked);
        Marks m{marks};
        PendingTaskSlots tasks;
        // This order decides the slots: with both due, the forecasts take slot 0 and the receipts
        // slot 1.
        CheckForecastsDue(tasks, settings, today, m.lookup());
        CheckReceiptsDue(tasks, settings, today, m.lookup());
        QCOMPARE(tasks[0], slot0);
        QCOMPARE(tasks[1], slot1);
        for (int i = 2; i < 16; ++i)
            QVERIFY(tasks[i].isEmpty());
        QCOMPARE(m.asked, asked);
        QCOMPARE(HasPendingTask(tasks), !slot0.isEmpty());
        // Slot 0 alone is compared for the forecasts, as they are checked while all slots are
        // empty. The receipts may be in either of the first two.
        QCOMPARE(RunsForecastGeneration(tasks), slot0 == kForecastsDueTask);
        QCOMPARE(RunsReceiptGeneration(tasks),
                 slot0 == kReceiptsDueTask || slot1 == kReceiptsDueTask);
    }

    // The marks as the generations write them, read from RECETTES.MDB.
    void marksOfTheDatabase()
    {
        RentCycleData data;
        // Forecast marks are rows of histoappel and receipt marks rows of histopaie. The months
        // differ on purpose, so that reading the wrong table for a kind would show.
        data.rawInsert("histoappel", {{"ha_an", "2000"}, {"ha_mois", "09"}, {"ha_date", "x"}});
        data.rawInsert("histopaie", {{"hp_an", "2000"}, {"hp_mois", "08"}, {"hp_date", "x"}});
        const GenerationMarks marks = ReceiptDatabaseMarks();
        QVERIFY(marks(GenerationKind::Forecasts, *Period::of(2000, 9)));
        QVERIFY(!marks(GenerationKind::Receipts, *Period::of(2000, 9)));
        QVERIFY(marks(GenerationKind::Receipts, *Period::of(2000, 8)));
        PendingTaskSlots tasks;
        CheckForecastsDue(tasks, reminders(true, 1, true, 1), QDate(2000, 9, 30), marks);
        CheckReceiptsDue(tasks, reminders(true, 1, true, 1), QDate(2000, 9, 30), marks);
        // September has its forecast mark but only August has a receipt mark, so on the 30th the
        // receipts are the one task due.
        QCOMPARE(tasks[0], kReceiptsDueTask);
        QVERIFY(tasks[1].isEmpty());
    }

    void calendarTexts()
    {
        // The name ends with a space so that the year can be joined directly; months count from 1.
        QCOMPARE(CalendarMonthName(9) + "2000", QString("Septembre 2000"));
        QCOMPARE(CalendarMonthName(2), QString::fromUtf8("Février "));
        QCOMPARE(CalendarMonthName(8), QString::fromUtf8("Août "));
        QCOMPARE(CalendarMonthName(12), QString::fromUtf8("Décembre "));
        QCOMPARE(CalendarHeader(QDate(2000, 9, 5)), QString::fromUtf8("Echéances du 05/09/2000"));
    }
};

PV_TEST_MAIN(TestPendingTasks)
#include "tst_pendingtasks.moc"
