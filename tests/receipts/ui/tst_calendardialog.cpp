/*
 * Checks the calendar of pending tasks and the generation windows it leads to, with the clock
 * fixed on 15 May 1997. RemindPendingTasks runs modal windows one after the other and returns when
 * the last is closed, so a test first registers its actions on a ModalDriver, which presses the
 * buttons from timers while that call blocks. The settings, the day and the month's marks in the
 * database decide what is due. The names noted by the actions then show which windows opened, and
 * in which order.
 */
#include "RentCycleData.h"
#include "WindowTestSupport.h"

#include "base/ui/MessageService.h"
#include "receipts/ui/CalendarDialog.h"
#include "receipts/ui/ReceiptWindows.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>

using namespace pv;
using rctest::RentCycleData;

namespace {

QString label(QWidget* w, const QString& name)
{
    auto* l = w->findChild<QLabel*>(name);
    return l ? l->text() : QStringLiteral("<none>");
}

// Acts on the modal windows named, each once it shows, for the life of the
// object (a watcher that outlived its test would act in the next one). One
// timer a name: a timer does not fire again while its own action runs.
class ModalDriver
{
public:
    void on(const QString& name, std::function<void(QWidget*)> action)
    {
        // Owned by m_owner, so the timers are deleted, and the actions stop, together with the
        // driver.
        auto* timer = new QTimer(&m_owner);
        QObject::connect(timer, &QTimer::timeout, [this, name, action] {
            // Timers go on firing inside the event loop of a modal window, which is how it can be
            // reached while its opener blocks. Until the window named is the active one, each tick
            // does nothing.
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible() || w->objectName() != name || m_done.contains(w))
                return;
            // Noted before the action, which may close or even delete the window. The QPointer
            // turns null on deletion, so a later window at the same address is not mistaken for
            // one already handled.
            m_done.append(w);
            action(w);
        });
        timer->start(10);
    }

private:
    QObject m_owner;
    QList<QPointer<QWidget>> m_done;
};

// Each generation window that opens is closed with Annuler; its name is noted.
void noteGenerations(ModalDriver& driver, QStringList* opened)
{
    // Both names share one list, so the order of the entries is the order of opening. The list
    // belongs to the caller and has to outlive the driver's work.
    for (const char* name : {"Appeledit", "genrecet"})
        driver.on(QLatin1String(name), [opened](QWidget* w) {
            *opened << w->objectName();
            pvtest::clickButton(w, "Command2");
        });
}

} // namespace

class TestCalendarDialog : public pvtest::WindowTestCase
{
    Q_OBJECT

private slots:
    void reminderOfTheDay_data()
    {
        QTest::addColumn<QString>("forecasts"); // AppelAutoGen and its day
        QTest::addColumn<QString>("receipts");  // QuitAutoGen and its day
        QTest::addColumn<QString>("marks");     // marks of May 1997: "A" forecasts, "P" receipts
        QTest::addColumn<QStringList>("tasks"); // slots 0 and 1; none: no calendar
        const QString due = QString::fromUtf8("Recettes prévisionnelles");
        const QString real = QString::fromUtf8("Recettes réelles");
        // A task is due when it is switched on, its day is not after today and its month is not
        // marked: days 10 and 5 are both past on the 15th.
        QTest::newRow("both due") << "YES 10"
                                  << "YES 5"
                                  << "" << QStringList({due, real});
        // Switched off wins over a day already past. A single task goes into slot 0, whichever it
        // is, and slot 1 stays empty.
        QTest::newRow("only the receipts") << "NO 1"
                                           << "YES 1"
                                           << "" << QStringList({real, ""});
        // Both sides of the limit: 16 is still to come, while 15, today itself, already counts.
        QTest::newRow("forecast day not reached") << "YES 16"
                                                  << "YES 15"
                                                  << "" << QStringList({real, ""});
        QTest::newRow("forecast day reached") << "YES 15"
                                              << "NO 1"
                                              << "" << QStringList({due, ""});
        // The day has passed, but the mark for May takes the forecasts out; the receipts have a
        // mark of their own.
        QTest::newRow("month's forecasts marked") << "YES 1"
                                                  << "YES 1"
                                                  << "A" << QStringList({real, ""});
        QTest::newRow("both marked") << "YES 1"
                                     << "YES 1"
                                     << "AP" << QStringList();
        QTest::newRow("both off") << "NO 1"
                                  << "NO 1"
                                  << "" << QStringList();
    }
    void reminderOfTheDay()
    {
        QFETCH(QString, forecasts);
        QFETCH(QString, receipts);
        QFETCH(QString, marks);
        QFETCH(QStringList, tasks);
        RentCycleData data;
        ctx().clock.setFixed(rctest::kNow); // 15 May 1997
        // "YES 10" splits at the space into the switch and the day.
        ctx().settings.appelAutoGen = forecasts.section(u' ', 0, 0) == "YES";
        ctx().settings.appelAutoGenJour = forecasts.section(u' ', 1).toFloat();
        ctx().settings.quitAutoGen = receipts.section(u' ', 0, 0) == "YES";
        ctx().settings.quitAutoGenJour = receipts.section(u' ', 1).toFloat();
        if (marks.contains(u'A'))
            data.rawInsert("histoappel", {{"ha_an", "1997"}, {"ha_mois", "05"}});
        if (marks.contains(u'P'))
            data.rawInsert("histopaie", {{"hp_an", "1997"}, {"hp_mois", "05"}});
        // A mark of another month does not count.
        data.rawInsert("histopaie", {{"hp_an", "1997"}, {"hp_mois", "04"}});

        QStringList opened;
        ModalDriver driver;
        noteGenerations(driver, &opened);
        bool shown = false;
        driver.on("confeche", [tasks, &shown](QWidget* w) {
            shown = true;
            QCOMPARE(w->windowTitle(), QString::fromUtf8("Echéancier"));
            QCOMPARE(label(w, "Label4"), "15");
            QCOMPARE(label(w, "Label5"), "Mai 1997");
            QCOMPARE(label(w, "Label1"), QString::fromUtf8("Echéances du 15/05/1997"));
            QCOMPARE(label(w, "Label2(0)"), tasks.value(0));
            QCOMPARE(label(w, "Label2(1)"), tasks.value(1));
            QCOMPARE(label(w, "Label2(14)"), QString());
            // There are fifteen slots, 0 to 14: the last is present and empty, and number 15 does
            // not exist.
            QCOMPARE(label(w, "Label2(15)"), "<none>");
            QStringList colours;
            for (int i = 0; i < 15; ++i)
                colours << w->findChild<QLabel*>(QStringLiteral("Label2(%1)").arg(i))
                               ->property("background")
                               .toString();
            // The background changes every two slots: 0 and 1 share a colour, 2 and 3 have the
            // other, 4 is back to the first. Slot 14 is in the eighth pair and so has the colour
            // of slot 2.
            QCOMPARE(colours[0], colours[1]);
            QVERIFY(colours[1] != colours[2]);
            QCOMPARE(colours[2], colours[3]);
            QCOMPARE(colours[4], colours[0]);
            QCOMPARE(colours[14], colours[2]);
            QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));
            QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
            pvtest::clickButton(w, "Command1");
        });
        RemindPendingTasks(nullptr, ctx());
        // With nothing due the call returns without showing the calendar at all.
        QCOMPARE(shown, !tasks.isEmpty());
        // OK runs what is due, the forecasts first.
        QStringList expected;
        if (tasks.contains(QString::fromUtf8("Recettes prévisionnelles")))
            expected << "Appeledit";
        if (tasks.contains(QString::fromUtf8("Recettes réelles")))
            expected << "genrecet";
        QCOMPARE(opened, expected);
    }

    void cancelRunsNothing()
    {
        RentCycleData data;
        // Gives the generations a rent to work on, so that the zero counts at the end come from
        // the cancelling and not from a lack of data.
        data.addRentRows({"A101|DURAND Paul|01|1997|3000|0|0|0"});
        ctx().clock.setFixed(rctest::kNow);
        ctx().settings.appelAutoGen = ctx().settings.quitAutoGen = true;
        QStringList opened;
        ModalDriver driver;
        noteGenerations(driver, &opened);
        bool shown = false;
        driver.on("confeche", [&shown](QWidget* w) {
            shown = true;
            pvtest::clickButton(w, "Command2");
        });
        RemindPendingTasks(nullptr, ctx());
        // Without this check, a calendar that never opened would also leave the list empty and
        // pass.
        QVERIFY(shown);
        QCOMPARE(opened, QStringList());
        // Counts cannot be negative, so a sum of 0 means that each of the three tables is empty.
        QCOMPARE(data.count("journal") + data.count("histoappel") + data.count("histopaie"), 0);
    }

    // OK, then Valider in each window: both months generated, in order.
    void okGeneratesBoth()
    {
        RentCycleData data;
        data.addRentRows({"A101|DURAND Paul|01|1997|3000|0|0|0"});
        ctx().clock.setFixed(rctest::kNow);
        ctx().settings.appelAutoGen = ctx().settings.quitAutoGen = true;
        QStringList order;
        ModalDriver driver;
        // Command1 validates here, where the other tests leave these windows with Command2.
        for (const char* name : {"Appeledit", "genrecet"})
            driver.on(QLatin1String(name), [&order](QWidget* w) {
                order << w->objectName();
                pvtest::clickButton(w, "Command1");
            });
        driver.on("confeche", [](QWidget* w) { pvtest::clickButton(w, "Command1"); });
        RemindPendingTasks(nullptr, ctx());
        QCOMPARE(order, QStringList({"Appeledit", "genrecet"}));
        // The January rent of 3000 is carried to May. The forecast has it as the first amount and
        // the payment as the second, so the two lines balance.
        QCOMPARE(data.journal(),
                 QStringList({"AL 3000 0 A101 1997 5 |Prévision loyer 05/1997 DURAND Paul|",
                              "PL 0 3000 A101 1997 5 |Paiement loyer 05/1997 DURAND Paul|"}));
        // One mark for each generation; it is these marks that keep the tasks from being proposed
        // again in the same month.
        QCOMPARE(data.count("histoappel"), 1);
        QCOMPARE(data.count("histopaie"), 1);
    }
};

PV_TEST_MAIN(TestCalendarDialog)
#include "tst_calendardialog.moc"
