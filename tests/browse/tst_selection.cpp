#include "TestSupport.h"

#include "base/AppContext.h"
#include "browse/PeriodFilter.h"
#include "browse/ui/OperationSelectionDialog.h"
#include "browse/ui/PeriodSelectionDialog.h"
#include "store/Database.h"
#include "store/EntryDatabases.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

using namespace pv;

namespace {

// A current RECETTES.MDB holding receipts of a few lots and months.
void makeReceipts()
{
    QVERIFY(CreateEntryDatabase("RECETTES.MDB"));
    for (const QString& step : UpgradeStepLabels())
        QVERIFY(RunUpgradeStep(step));
    DbError err;
    auto db = Database::open("RECETTES.MDB", &err);
    QVERIFY(db);
    auto rs = db->openTable("recettes", &err);
    const struct
    {
        const char* code;
        int year, month;
    } rows[] = {{"A1  ", 1997, 1}, {"A1  ", 1997, 5}, {"B2  ", 1997, 5}, {"A'1 ", 1997, 6},
                {"A1  ", 1997, 12}, {"A1  ", 1998, 1}};
    Database::Transaction tr(*db);
    for (const auto& r : rows) {
        rs->addNew();
        rs->setValue("code", QString::fromLatin1(r.code), &err);
        rs->setValue("annee", r.year, &err);
        rs->setValue("mois", r.month, &err);
        rs->setValue("loyer", 100.0, &err);
        QVERIFY2(rs->update(&err), qPrintable(err.text));
    }
    QVERIFY(tr.commit(&err));
}

int countRows(const QString& query, const QVariantList& params, QString* error)
{
    DbError err;
    auto db = Database::open("RECETTES.MDB", &err);
    auto rs = db->openQuery(query, params, &err);
    if (!rs) {
        *error = err.text;
        return -1;
    }
    int n = 0;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        ++n;
    return n;
}

} // namespace

class TestSelection : public QObject
{
    Q_OBJECT

private slots:
    void selectionTable_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("archive");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("archiveDatabase");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("title");
        QTest::newRow("receipts") << int(EntryKind::Receipts) << false << "RECETTES.MDB" << "ARCRECET.MDB"
                                  << "Recettes" << "SELECT * FROM recettes ORDER BY [annee], [mois], [code]"
                                  << QString::fromUtf8("R e c e t t e s   i m m o b i l i è r e s");
        QTest::newRow("archived expenses")
            << int(EntryKind::Expenses) << true << "ARCDEPEN.MDB" << "" << "Depenses"
            << "SELECT * FROM depenses ORDER BY [annee], [mois], [code]"
            << QString::fromUtf8("ARCHIVES   D é p e n s e s   i m m o b i l i è r e s   d e   t r a v a "
                                 "u x   e t   d ' e n t r e t i e n");
        QTest::newRow("misc") << int(EntryKind::Miscellaneous) << false << "DIVERS.MDB" << "ARCDIVER.MDB"
                              << "Divers" << "SELECT * FROM divers ORDER BY [annee], [mois], [code]"
                              << QString::fromUtf8("E l è m e n t s   d i v e r s");
        QTest::newRow("archived charges")
            << int(EntryKind::Charges) << true << "ARCCHARG.MDB" << "" << "Charges"
            << "SELECT * FROM charges ORDER BY [annee], [mois], [code]"
            << QString::fromUtf8("ARCHIVES   C h a r g e s   l o c a t i v e s");
    }
    void selectionTable()
    {
        QFETCH(int, kind);
        QFETCH(bool, archive);
        QFETCH(QString, database);
        QFETCH(QString, archiveDatabase);
        QFETCH(QString, table);
        QFETCH(QString, query);
        QFETCH(QString, title);
        const OperationSelection s = OperationSelection::of(
            EntryKind(kind), archive ? ArchiveMode::Archive : ArchiveMode::Live);
        QCOMPARE(s.selectedDatabase, database);
        QCOMPARE(s.archiveDatabase, archiveDatabase);
        QCOMPARE(s.isArchive(), archive);
        QCOMPARE(s.entryTable(), table);
        QCOMPARE(TableQuery(s.kind), query);
        QCOMPARE(s.selectionTitle, title);
    }

    void selecForm()
    {
        // Opening presets live receipts; the close box keeps that preset.
        AppContext ctx;
        {
            OperationSelectionDialog dlg(ctx);
            QCOMPARE(ctx.selection.selectedDatabase, QString("RECETTES.MDB"));
            QVERIFY(dlg.findChild<QRadioButton*>("Recette")->isChecked());
            QVERIFY(!dlg.findChild<QCheckBox*>("Check1")->isChecked());
            dlg.findChild<QRadioButton*>("Charge")->click();
            QVERIFY(!dlg.findChild<QRadioButton*>("Recette")->isChecked());
            dlg.findChild<QCheckBox*>("Check1")->setChecked(true);
            pvtest::clickButton(&dlg, "s1");
            QCOMPARE(ctx.selection.selectedDatabase, QString("ARCCHARG.MDB"));
            QCOMPARE(ctx.selection.kind, EntryKind::Charges);
        }
        {
            OperationSelectionDialog dlg(ctx);
            pvtest::clickButton(&dlg, "s2");
            QVERIFY(ctx.selection.selectedDatabase.isEmpty());
            QVERIFY(ctx.selection.selectionTitle.isEmpty());
        }
        {
            OperationSelectionDialog dlg(ctx);
            dlg.findChild<QRadioButton*>("Elem")->click();
            dlg.close(); // close box: the opening preset stays
            QCOMPARE(ctx.selection.selectedDatabase, QString("RECETTES.MDB"));
        }
    }

    void gridQuery_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("lot");
        QTest::addColumn<int>("rows");
        QTest::newRow("all lots of the year") << "1997" << "01" << "12" << "**** Tous les lots" << 5;
        QTest::newRow("one lot") << "1997" << "1" << "12" << Pad("A1  3 rue", 100) << 3;
        QTest::newRow("months do not wrap") << "1997" << "12" << "01" << "**** Tous les lots" << 0;
        QTest::newRow("May only") << "1997" << "05" << "05" << "**** Tous les lots" << 2;
        QTest::newRow("quote in lot code") << "1997" << "01" << "12" << Pad("A'1 rue", 100) << 1;
        QTest::newRow("injection attempt") << "1997" << "01" << "12" << "' OR 1=1 --" << 0;
        QTest::newRow("year not a number") << "19a7" << "01" << "12" << "**** Tous les lots" << 0;
        QTest::newRow("empty month") << "1997" << "" << "12" << "**** Tous les lots" << 0;
        QTest::newRow("year with sql") << "1997 OR 1=1" << "01" << "12" << "**** Tous les lots" << 0;
    }
    void gridQuery()
    {
        QFETCH(QString, year);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, lot);
        QFETCH(int, rows);
        pvtest::TempDataDir dir;
        makeReceipts();
        const EntryFilter::Where where = PeriodFilter(year, from, to, lot).where();
        const QString q = "SELECT * FROM recettes WHERE " + where.text + " ORDER BY " + kEntryOrder;
        QString error;
        QCOMPARE(countRows(q, where.params, &error), rows);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void affselectForm()
    {
        pvtest::TempDataDir dir;
        WriteLines(RefFile::Lots, {LotRecord{"A1", "3 rue", "", "Paris", "7"}.toLine(), "B2   court"});
        AppContext ctx;
        ctx.clock.setFixed(QDateTime(QDate(2003, 4, 9), QTime(10, 0)));
        {
            // Closed without a button: the whole table.
            PeriodSelectionDialog dlg(ctx);
            QVERIFY(dlg.result());
            QVERIFY(dlg.result()->where().text.isEmpty());
        }
        {
            PeriodSelectionDialog dlg(ctx);
            QCOMPARE(dlg.findChild<QLineEdit*>("Text1")->text(), QString("2003"));
            QCOMPARE(dlg.findChild<QLineEdit*>("Text2")->text(), QString("01"));
            QCOMPARE(dlg.findChild<QLineEdit*>("Text3")->text(), QString("12"));
            auto* lots = dlg.findChild<QComboBox*>("code");
            QCOMPARE(lots->count(), 3);
            QCOMPARE(lots->currentText(), QString("**** Tous les lots"));
            QCOMPARE(lots->itemText(2), Pad("B2   court", 100));
            lots->setCurrentIndex(2);
            pvtest::clickButton(&dlg, "Command3D1");
            QVERIFY(dlg.result());
            const EntryFilter::Where where = dlg.result()->where();
            QCOMPARE(where.text, QString("[annee] = ? AND [mois] BETWEEN ? AND ? AND [code] = ?"));
            QCOMPARE(where.params, QVariantList({2003, 1, 12, "B2  "}));
        }
        {
            PeriodSelectionDialog dlg(ctx);
            pvtest::clickButton(&dlg, "Command3D2");
            QVERIFY(!dlg.result());
        }
        ctx.reset();
    }
};

PV_TEST_MAIN(TestSelection)
#include "tst_selection.moc"
