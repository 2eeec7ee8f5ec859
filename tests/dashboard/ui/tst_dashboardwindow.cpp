/*
 * Drives the dashboard window and the chart and table builders behind it against the 2024 data
 * set, and checks figures as the user would read them. Most checks go through two readers, one
 * turning a chart's bars into numbers by label, the other turning a table into text lines, so
 * expected values stand as plain literals. The clock is fixed before the window is built, because
 * the window picks its first year and reads its data while being constructed. The data set or
 * empty data folder must therefore also exist before the window does.
 */
#include "DashboardTestData.h"
#include "WindowTestSupport.h"

#include "base/ui/MessageService.h"
#include "dashboard/ui/DashboardCharts.h"
#include "dashboard/ui/DashboardWindow.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>

using namespace pv;
using namespace dtest;

namespace {

// The values of a chart's bar sets, by set label, in euros.
QMap<QString, QList<double>> bars(QChartView* view)
{
    // Series that are not bar series are skipped. Labels are the keys, so two sets with the same
    // label would leave the later one in the map.
    QMap<QString, QList<double>> out;
    for (QAbstractSeries* s : view->chart()->series())
        if (auto* series = qobject_cast<QBarSeries*>(s))
            for (QBarSet* set : series->barSets()) {
                QList<double> values;
                for (int i = 0; i < set->count(); ++i)
                    values << set->at(i);
                out.insert(set->label(), values);
            }
    return out;
}

// The cells of a table view, a row a line, cells joined by " | ", the
// amounts' non-breaking spaces as plain ones.
QStringList cells(QTableView* view)
{
    // Reads the display text of the model, not the raw values, so the rounding, signs and euro
    // formatting are tested along with the figures.
    QStringList out;
    const QAbstractItemModel* m = view->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < m->columnCount(); ++c)
            row << m->index(r, c).data().toString();
        out << row.join(QStringLiteral(" | ")).replace(QChar(0x00A0), u' ');
    }
    return out;
}

// Looks a tab up by object name at whatever depth it sits. The tabs reuse the child names
// "graphique" and "chiffres", so those must be searched inside the tab returned here and not from
// the window.
QWidget* tab(DashboardWindow& w, const char* name)
{
    return w.findChild<QWidget*>(QString::fromUtf8(name));
}

} // namespace

// Qt Test runs each private slot as a test, with setUp giving them all the same fixed time.
class TestDashboardWindow : public pvtest::WindowTestCase
{
    Q_OBJECT

protected:
    void setUp() override { ctx().clock.setFixed(kNow); }

private slots:
    // The year typed is read and shown: each chart and the tables under it
    // give the figures of the year.
    void chartsAndTablesOfTheYear()
    {
        const Year2024 data(ctx().settings);
        DashboardWindow w(ctx());
        // The window opens on 2025, so the figures of 2024 checked below can only come from the
        // change of year.
        QCOMPARE(w.figures().year, 2025);
        auto* year = pvtest::child<QSpinBox>(&w, "annee");
        year->setValue(2024);
        QCOMPARE(w.figures().year, 2024);
        QCOMPARE(w.figures().lots.size(), 4);
        QCOMPARE(pvtest::child<QLabel>(&w, "situation")->text(),
                 QString::fromUtf8("Situation au 31/12/2024 : 4 lots, 3 résidences"));

        QWidget* rents = tab(w, "loyers");
        const auto rentBars = bars(pvtest::child<QChartView>(rents, "graphique"));
        // Bars are indexed by month from 0: 0 is January, 2 is March and 11 is December.
        QCOMPARE(rentBars.value(QString::fromUtf8("Appelé")).value(0), 960.0);
        QCOMPARE(rentBars.value(QString::fromUtf8("Encaissé")).value(2), 760.0);
        QCOMPARE(rentBars.value(QString::fromUtf8("Appelé")).value(11), 1030.0);
        const QStringList rentRows = cells(pvtest::child<QTableView>(rents, "chiffres"));
        // Twelve months and the total line.
        QCOMPARE(rentRows.size(), 13);
        // The last column is received less called: 760 - 960 = -200.
        QCOMPARE(rentRows[2], QString::fromUtf8("Mars | 960,00 € | 760,00 € | -200,00 €"));
        // 960 x 6 + 410 x 2 + 1030 x 4; received 1440 less.
        QCOMPARE(rentRows[12], QString::fromUtf8("Total | 10 700,00 € | 9 260,00 € | -1 440,00 €"));

        QWidget* arrears = tab(w, "arrieres");
        // The four age brackets add up to 620 + 620 + 0 + 200 = 1440, the same shortfall as in the
        // total of the rents.
        QCOMPARE(bars(pvtest::child<QChartView>(arrears, "graphique"))
                     .value(QString::fromUtf8("Reste dû")),
                 QList<double>({620, 620, 0, 200}));
        QCOMPARE(cells(pvtest::child<QTableView>(arrears, "chiffres")).last(),
                 QString::fromUtf8("Total | 1 440,00 € | 100,0 %"));

        QWidget* occupancy = tab(w, "occupation");
        const QList<double> let = bars(pvtest::child<QChartView>(occupancy, "graphique"))
                                      .value(QString::fromUtf8("Loué"));
        QCOMPARE(let.size(), 4);
        // Occupancy is charted in percent, a lot let all year standing at 100.
        QCOMPARE(let[1], 100.0);
        // 2024 has 366 days, so 304 days let give 304 / 366 = 83.06, shown as 83,1 %.
        QCOMPARE(cells(pvtest::child<QTableView>(occupancy, "chiffres"))[0],
                 QString::fromUtf8("AB01 | 304 | 10 | 83,1 %"));

        QWidget* results = tab(w, "resultats");
        QCOMPARE(bars(pvtest::child<QChartView>(results, "graphique")).value("Revenus"),
                 QList<double>({8800, 0, 0}));
        const QStringList residences = cells(pvtest::child<QTableView>(results, "chiffres"));
        // The result is income less the two cost columns: 8800 - 1000 - 146.01 = 7653.99.
        QCOMPARE(residences[0],
                 QString::fromUtf8("AB | 2 | 8 800,00 € | 1 000,00 € | 146,01 € | 7 653,99 €"));
        // The total follows the same sum: 8800 - 1300.25 - 156.01 = 7343.74.
        QCOMPARE(residences.last(),
                 QString::fromUtf8("Total | 4 | 8 800,00 € | 1 300,25 € | 156,01 € | 7 343,74 €"));
        QCOMPARE(cells(pvtest::child<QTableView>(results, "chiffreslots")).last(),
                 QString::fromUtf8("ZZ01 (?) | 0,00 € | 50,00 € | 0,00 € | 0,00 € | 0,00 €"));
        QVERIFY(MessageService::shown().isEmpty());
    }

    // Many lots: the occupancy chart counts the lots by months let, the
    // results chart shows the residences together; the tables keep each one.
    void manyLotsGrouped()
    {
        DashboardFigures f;
        f.year = 2024;
        f.daysInYear = 366;
        // One lot more than the chart has bars for, which is the smallest number that makes it
        // group them.
        for (int i = 0; i < kChartBars + 1; ++i) {
            LotFigures lot;
            // A different first letter for each lot puts each in a residence of its own, so the
            // residences pass the limit too.
            lot.lotCode = QStringLiteral("%1%2").arg(QChar(u'A' + i)).arg(QStringLiteral("A01"));
            // Even indexes are never let and odd ones are let all year. With 25 lots that is 13 at
            // 0 months and 12 at 12 months, the two counts expected below.
            lot.monthsLet = i % 2 ? 12 : 0;
            lot.income = 100;
            f.lots << lot;
        }
        f.residences = ByResidence(f.lots);
        // The chart is built without a view, so nothing else owns it and the test must delete it.
        std::unique_ptr<QChart> occupancy(MakeDashboardChart(DashboardPart::Occupancy, f));
        auto* series = qobject_cast<QBarSeries*>(occupancy->series().value(0));
        QVERIFY(series);
        // One bar for each possible number of months let, from 0 to 12.
        QCOMPARE(series->barSets().value(0)->count(), 13);
        QCOMPARE(series->barSets().value(0)->at(0), 13.0);
        QCOMPARE(series->barSets().value(0)->at(12), 12.0);
        std::unique_ptr<QChart> results(MakeDashboardChart(DashboardPart::Results, f));
        series = qobject_cast<QBarSeries*>(results->series().value(0));
        QCOMPARE(series->barSets().value(0)->count(), 1);
        // The 25 incomes of 100 end up in a single bar of 25.0.
        QCOMPARE(series->barSets().value(0)->at(0), 25.0);
        // The table is not grouped: kChartBars + 1 lots and the total line.
        QCOMPARE(DashboardTables(DashboardPart::Occupancy, f).value(0).rows.size(), kChartBars + 2);
    }

    // Printed to the PDF file chosen: every part, its chart and its tables.
    void printedToPdf()
    {
        const Year2024 data(ctx().settings);
        DashboardWindow w(ctx());
        pvtest::child<QSpinBox>(&w, "annee")->setValue(2024);
        // The process id keeps two runs at the same time from writing the same file.
        const QString path = QDir::temp().filePath(
            QStringLiteral("pv-tableau-%1.pdf").arg(QCoreApplication::applicationPid()));
        QString suggested;
        // Stands in for the file dialog, which would block the test. The lambda holds references
        // to the locals above, so they must outlive the click.
        w.setFileChooser([&](QWidget*, const QString& s) {
            suggested = s;
            return path;
        });
        pvtest::clickButton(&w, "imprimer");
        QVERIFY(suggested.endsWith(QStringLiteral("Tableau de bord 2024.pdf")));
        QCOMPARE(pvtest::shownTexts().size(), 1);
        QVERIFY(pvtest::shownTexts()[0].contains(path));
        const QString text = pvtest::pdfText(path).replace(QChar(0x00A0), u' ');
        // Removed before the checks, since a failing QVERIFY2 returns at once and would leave the
        // file behind.
        QFile::remove(path);
        for (const char* part :
             {"Loyers appelés et encaissés", "Arriérés par ancienneté", "Occupation des lots",
              "Revenus, dépenses et charges non récupérées", "Situation au 31/12/2024",
              "10 700,00 €", "7 653,99 €", "83,1 %", "ZZ01 (?)", "page 4 / 4"})
            QVERIFY2(text.contains(QString::fromUtf8(part)), part);
    }

    // Without the receipts' file: said, nothing shown, nothing to print.
    void withoutReceipts()
    {
        // A data folder without the receipts' database. It must be set up before the window, whose
        // constructor does the reading and shows the message.
        pvtest::TempDataDir dir;
        DashboardWindow w(ctx());
        QCOMPARE(pvtest::shownTexts().size(), 1);
        QVERIFY2(pvtest::shownTexts()[0].contains("RECETTES.MDB"),
                 qPrintable(pvtest::shownTexts()[0]));
        QCOMPARE(pvtest::child<QTableView>(tab(w, "loyers"), "chiffres")->model()->rowCount(), 0);
        // Stays false only if printing is refused before a file name is asked for.
        bool asked = false;
        w.setFileChooser([&](QWidget*, const QString&) {
            asked = true;
            return QString();
        });
        pvtest::clickButton(&w, "imprimer");
        QVERIFY(!asked);
        QCOMPARE(pvtest::shownTexts().last(),
                 QString::fromUtf8("Il n'y a aucun chiffre à imprimer."));
    }

    // The keyboard: the year first, the tabs by their letters.
    void keyboard()
    {
        const Year2024 data(ctx().settings);
        DashboardWindow w(ctx());
        QVERIFY(pvtest::activate(&w));
        QCOMPARE(pvtest::altKey(&w, 'a'), QString("annee"));
        auto* tabs = pvtest::child<QTabWidget>(&w, "onglets");
        pvtest::altKey(&w, 's');
        QCOMPARE(tabs->currentWidget()->objectName(), QString("resultats"));
        pvtest::altKey(&w, 'r');
        QCOMPARE(tabs->currentWidget()->objectName(), QString("arrieres"));
        // A year typed and Enter: that year is shown, the window stays open.
        auto* year = pvtest::child<QSpinBox>(&w, "annee");
        year->setFocus();
        year->selectAll();
        QTest::keyClicks(year, "2024");
        // Typed digits alone change nothing. The year is read on Enter, so the passing values 2,
        // 20 and 202 are not loaded.
        QCOMPARE(w.figures().year, 2025);
        QTest::keyClick(year, Qt::Key_Return);
        QCOMPARE(w.figures().year, 2024);
        QVERIFY(w.isVisible());
        // Enter could also have pressed a default button and closed the window with a result,
        // hence both checks.
        QCOMPARE(w.result(), 0);
    }
};

// The moc include after this line is needed because the Q_OBJECT class is declared in a .cpp file.
PV_TEST_MAIN(TestDashboardWindow)
#include "tst_dashboardwindow.moc"
