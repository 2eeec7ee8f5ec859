#include "TestSupport.h"

#include "tax/PropertyIncome.h"

#include <QApplication>

using namespace pv;

namespace {

// "11|LOYER;15|11+12": number and element of each line of FONCIER.TXT.
RubricTable rubrics(const QString& spec)
{
    QList<Rubric> list;
    for (const QString& item : spec.split(u';')) {
        const QString number = item.section(u'|', 0, 0);
        const QString element = item.section(u'|', 1, 1);
        list << ParseRubricLine(number.leftJustified(2) + u' ' + element.leftJustified(23) +
                                QStringLiteral(" Libellé"));
    }
    return RubricTable(list);
}

IncomeAmounts sampleAmounts()
{
    IncomeAmounts a;
    a.loyers = 1000;
    a.honoraires = 80;
    a.honorairesTtc = 96;
    a.depenses = 300;
    a.depensesTtc = 360;
    a.droitBail = 25;
    a.taxeAdditionnelle = 10;
    return a;
}

} // namespace

using Values = QList<double>;

class TestPropertyIncome : public QObject
{
    Q_OBJECT

private slots:
    void computeRubrics_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("misc"); // "label=amount"
        QTest::addColumn<Values>("expected");
        QTest::newRow("every keyword")
            << "10|LOYER;11|DB;12|TA;13|HONO;14|HONOTTC;15|DEPENSE;16|DEPENSETTC" << QStringList()
            << Values{1000, 25, 10, 80, 96, 300, 360};
        QTest::newRow("keywords in any case")
            << "10|Loyer;11|depensettc" << QStringList() << Values{1000, 360};
        QTest::newRow("DEPENSES and DEPENSESTTC count nothing")
            << "10|DEPENSES;11|DEPENSESTTC" << QStringList() << Values{0, 0};
        QTest::newRow("formula over keyword lines")
            << "10|LOYER;20|DEPENSETTC;30|10-20" << QStringList() << Values{1000, 360, 640};
        QTest::newRow("item on every line of its number")
            << "12|;13|;12|LOYER" << QStringList{"12 Subvention=40"} << Values{40, 0, 1040};
        QTest::newRow("items add up")
            << "13|" << QStringList{"13 a=1.5", "13 b=2.25", "13=3"} << Values{6.75};
        QTest::newRow("label with leading zero or one digit matches nothing")
            << "5|;50|" << QStringList{"05 Assurance=10", "5 Assurance=20"} << Values{0, 0};
        QTest::newRow("one-character label names a one-digit rubric")
            << "5|;50|" << QStringList{"5=7"} << Values{7, 0};
        QTest::newRow("label without rubric")
            << "13|" << QStringList{"Divers=9", "=4"} << Values{0};
        QTest::newRow("item and formula on one line")
            << "10|LOYER;11|10" << QStringList{"11 Arriérés=100"} << Values{1000, 1100};
        // A reference to a later line sees its keyword and item part only.
        QTest::newRow("later line seen before its formula")
            << "10|11;11|12;12|LOYER" << QStringList{"11 x=5"} << Values{5, 1005, 1000};
        QTest::newRow("earlier line seen with its formula")
            << "12|LOYER;11|12;10|11" << QStringList{"11 x=5"} << Values{1000, 1005, 1005};
    }
    void computeRubrics()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, misc);
        QFETCH(Values, expected);
        IncomeAmounts amounts = sampleAmounts();
        for (const QString& item : misc)
            amounts.divers.append({item.section(u'=', 0, 0), item.section(u'=', 1).toDouble()});
        RubricTable table = rubrics(file);
        ComputeRubrics(table, amounts);
        Values values;
        for (const Rubric& r : table.rubrics())
            values << r.value;
        QCOMPARE(values, expected);
    }
};

PV_TEST_MAIN(TestPropertyIncome)
#include "tst_propertyincome.moc"
