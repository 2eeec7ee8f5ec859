#include "TestSupport.h"

#include "browse/SelectionFormula.h"

#include <QApplication>

using namespace pv;

class TestSelectionFormula : public QObject
{
    Q_OBJECT

private slots:
    void valid_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QStringList>("tables");

        QTest::newRow("receipt key") << "{recettes.CLEUNIK} = 42" << "([cleunik] = ?)"
                                     << QVariantList{qlonglong(42)} << QStringList{"recettes"};
        QTest::newRow("month of receipts")
            << "{recettes.ANNEE} = 1997 And {recettes.MOIS} = 3" << "(([annee] = ?) AND ([mois] = ?))"
            << QVariantList{qlonglong(1997), qlonglong(3)} << QStringList{"recettes"};
        QTest::newRow("lower-case and, field case")
            << "{recettes.mois} = 5 and {Recettes.Annee} = 1997" << "(([mois] = ?) AND ([annee] = ?))"
            << QVariantList{qlonglong(5), qlonglong(1997)} << QStringList{"recettes"};
        QTest::newRow("forecast letters")
            << "{journal.mois} = 5 and {journal.annee} = 1997 and {journal.type1} = 'A'"
            << "((([mois] = ?) AND ([annee] = ?)) AND ([type1] = ?))"
            << QVariantList{qlonglong(5), qlonglong(1997), QString("A")} << QStringList{"journal"};
        QTest::newRow("text range")
            << "{recettes.CODE} in 'AB00' to 'AB99' and {recettes.ANNEE} = 1997"
            << "(([code] BETWEEN ? AND ?) AND ([annee] = ?))"
            << QVariantList{QString("AB00"), QString("AB99"), qlonglong(1997)} << QStringList{"recettes"};
        QTest::newRow("doubled quote and blanks kept")
            << "{journal.CODE} = 'A1  ' and {journal.POINTAGE} = 0 and {journal.NOMLOCAT} = 'D''ARC Jeanne'"
            << "((([code] = ?) AND ([pointage] = ?)) AND ([nomlocat] = ?))"
            << QVariantList{QString("A1  "), qlonglong(0), QString("D'ARC Jeanne")} << QStringList{"journal"};
        QTest::newRow("period key range")
            << "{recettes.CODE} in 'AB00' to 'AB99' and {recettes.ANNEE} * 100 + {recettes.MOIS} in 199610 to 199709"
            << "(([code] BETWEEN ? AND ?) AND ((([annee] * ?) + [mois]) BETWEEN ? AND ?))"
            << QVariantList{QString("AB00"), QString("AB99"), qlonglong(100), qlonglong(199610), qlonglong(199709)}
            << QStringList{"recettes"};
        QTest::newRow("times before plus")
            << "{recettes.MOIS} + {recettes.ANNEE} * 100 = 199705" << "(([mois] + ([annee] * ?)) = ?)"
            << QVariantList{qlonglong(100), qlonglong(199705)} << QStringList{"recettes"};
        QTest::newRow("parentheses")
            << "({recettes.MOIS} + 1) * 2 = 8" << "(((([mois] + ?)) * ?) = ?)"
            << QVariantList{qlonglong(1), qlonglong(2), qlonglong(8)} << QStringList{"recettes"};
        QTest::newRow("boolean field equal to True")
            << "{depenses.CODE} in 'A100' to 'A100' and {depenses.ANNEE} = 1997 and {depenses.DEDUCTIBLE} = True"
            << "((([code] BETWEEN ? AND ?) AND ([annee] = ?)) AND ([deductible] <> 0))"
            << QVariantList{QString("A100"), QString("A100"), qlonglong(1997)} << QStringList{"depenses"};
        QTest::newRow("True alone") << "True" << "1" << QVariantList{} << QStringList{};
        QTest::newRow("empty formula") << "  " << "" << QVariantList{} << QStringList{};
        QTest::newRow("decimal number") << "{recettes.LOYER} = 1000.5" << "([loyer] = ?)"
                                        << QVariantList{1000.5} << QStringList{"recettes"};
        QTest::newRow("texts joined by plus")
            << "{recettes.CODE} = 'AB' + '01'" << "([code] = (? || ?))"
            << QVariantList{QString("AB"), QString("01")} << QStringList{"recettes"};
        QTest::newRow("injection stays a value")
            << "{recettes.CODE} = 'x'' OR 1=1 --'" << "([code] = ?)"
            << QVariantList{QString("x' OR 1=1 --")} << QStringList{"recettes"};
    }
    void valid()
    {
        QFETCH(QString, formula);
        QFETCH(QString, where);
        QFETCH(QVariantList, params);
        QFETCH(QStringList, tables);
        const SelectionFilter f = ParseSelectionFormula(formula);
        QVERIFY2(f.ok, qPrintable(f.error));
        QCOMPARE(f.where, where);
        QCOMPARE(f.params, params);
        QCOMPARE(f.tables, tables);
    }

    void malformed_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::newRow("period key not a number") << "{recettes.ANNEE} * 100 + {recettes.MOIS} in 19961o to 199709";
        QTest::newRow("empty range bound") << "{recettes.ANNEE} * 100 + {recettes.MOIS} in  to 199709";
        QTest::newRow("missing to") << "{recettes.CODE} in 'A' 'B'";
        QTest::newRow("unterminated text") << "{recettes.CODE} = 'AB";
        QTest::newRow("unknown operator") << "{recettes.ANNEE} >= 1997";
        QTest::newRow("or is not in the syntax") << "{recettes.ANNEE} = 1997 or {recettes.MOIS} = 3";
        QTest::newRow("field without table") << "{ANNEE} = 1997";
        QTest::newRow("field with spaces") << "{recettes.AN NEE} = 1997";
        QTest::newRow("unclosed brace") << "{recettes.ANNEE = 1997";
        QTest::newRow("unclosed parenthesis") << "({recettes.ANNEE} = 1997";
        QTest::newRow("extra parenthesis") << "{recettes.ANNEE} = 1997)";
        QTest::newRow("dangling and") << "{recettes.ANNEE} = 1997 and";
        QTest::newRow("value is not a condition") << "{recettes.ANNEE} + 1";
        QTest::newRow("and of numbers") << "1 and 2";
        QTest::newRow("text times number") << "'a' * 2 = 2";
        QTest::newRow("text compared to number") << "'a' = 2";
        QTest::newRow("negative number") << "{recettes.ANNEE} = -1";
        QTest::newRow("double quotes") << "{recettes.CODE} = \"AB\"";
        QTest::newRow("semicolon") << "{recettes.ANNEE} = 1997; DROP TABLE recettes";
        QTest::newRow("two points in a number") << "{recettes.LOYER} = 1.2.3";
    }
    void malformed()
    {
        QFETCH(QString, formula);
        const SelectionFilter f = ParseSelectionFormula(formula);
        QVERIFY(!f.ok);
        QVERIFY(f.error.startsWith(QStringLiteral("Formule de sélection incorrecte")));
        QVERIFY(f.where.isEmpty());
    }
};

PV_TEST_MAIN(TestSelectionFormula)
#include "tst_selectionformula.moc"
