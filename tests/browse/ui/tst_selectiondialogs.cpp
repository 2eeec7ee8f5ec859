/*
 * Drives two selection dialogs through their child widgets, found by object name, and checks what
 * each one leaves behind. OperationSelectionDialog writes into ctx().selection, which outlives it,
 * so the checks read the database name, kind and title there. PeriodSelectionDialog keeps its
 * answer in result(), which can be empty and whose where() gives the SQL condition and its
 * parameters. The keyboard tests activate the window first, because keys are sent to the widget
 * that has the focus.
 */
#include "WindowTestSupport.h"

#include "browse/ui/OperationSelectionDialog.h"
#include "browse/ui/PeriodSelectionDialog.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

using namespace pv;

// The operation selection and the period selection, as the user fills them.
class TestSelectionDialogs : public pvtest::WindowTestCase
{
    Q_OBJECT

private slots:
    void operationSelectionForm()
    {
        // Opening presets live receipts; "Annuler", Escape and the close box
        // all leave no selection.
        {
            OperationSelectionDialog dlg(ctx());
            QCOMPARE(ctx().selection.selectedDatabase, QString("RECETTES.MDB"));
            QVERIFY(dlg.findChild<QRadioButton*>("Recette")->isChecked());
            QVERIFY(!dlg.findChild<QCheckBox*>("Check1")->isChecked());
            dlg.findChild<QRadioButton*>("Charge")->click();
            QVERIFY(!dlg.findChild<QRadioButton*>("Recette")->isChecked());
            // The box switches to the archive: Charge with Check1 on gives ARCCHARG.MDB, under the
            // kind EntryKind::Charges.
            dlg.findChild<QCheckBox*>("Check1")->setChecked(true);
            pvtest::clickButton(&dlg, "s1");
            QCOMPARE(ctx().selection.selectedDatabase, QString("ARCCHARG.MDB"));
            QCOMPARE(ctx().selection.kind, EntryKind::Charges);
        }
        {
            // A new dialog presets RECETTES.MDB again, so the empty name below comes from s2
            // clearing it, not from the block above.
            OperationSelectionDialog dlg(ctx());
            pvtest::clickButton(&dlg, "s2");
            QVERIFY(ctx().selection.selectedDatabase.isEmpty());
            QVERIFY(ctx().selection.selectionTitle.isEmpty());
        }
        {
            OperationSelectionDialog dlg(ctx());
            // QDialog's own close event rejects only a visible dialog, so show() has to come
            // before close().
            dlg.show();
            dlg.findChild<QRadioButton*>("Elem")->click();
            dlg.close(); // the close box
            QVERIFY(ctx().selection.selectedDatabase.isEmpty());
            QVERIFY(ctx().selection.selectionTitle.isEmpty());
        }
        {
            OperationSelectionDialog dlg(ctx());
            // focusWidget() is null while no window is active, so activation must succeed before a
            // key is sent.
            QVERIFY(pvtest::activate(&dlg));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(!dlg.isVisible());
            QVERIFY(ctx().selection.selectedDatabase.isEmpty());
        }
    }

    // From the keyboard: Tab down the form, Alt and a letter to a choice,
    // Enter for the default button.
    void operationSelectionByKeyboard()
    {
        OperationSelectionDialog dlg(ctx());
        QVERIFY(pvtest::activate(&dlg));
        // Charge and Elem are not in the chain: the radio buttons make a single tab stop.
        QCOMPARE(pvtest::tabChain(dlg.findChild<QWidget*>("Recette")),
                 QStringList({"Recette", "Check1", "s1", "s2"}));
        pvtest::altKey(&dlg, 'c');
        // A Qt button's mnemonic goes through animateClick(), which finishes the click a moment
        // later from a timer; an immediate check could still see the old state.
        QTRY_VERIFY(dlg.findChild<QRadioButton*>("Charge")->isChecked());
        pvtest::altKey(&dlg, 'a');
        QTRY_VERIFY(dlg.findChild<QCheckBox*>("Check1")->isChecked());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(ctx().selection.selectedDatabase, QString("ARCCHARG.MDB"));
    }

    void periodSelectionByKeyboard()
    {
        // Declared before the dialog, so destroyed after it.
        pvtest::TempDataDir dir;
        PeriodSelectionDialog dlg(ctx());
        QVERIFY(pvtest::activate(&dlg));
        QCOMPARE(pvtest::tabChain(dlg.findChild<QWidget*>("Text1")),
                 QStringList({"Text1", "Text2", "Text3", "code", "Command3D1", "Command3D2"}));
        QCOMPARE(pvtest::altKey(&dlg, 'm'), QString("Text2"));
        QCOMPARE(pvtest::altKey(&dlg, 'l'), QString("code"));
        QCOMPARE(pvtest::altKey(&dlg, 'a'), QString("Text1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        QVERIFY(!dlg.isVisible());
        QVERIFY(dlg.result());
    }

    void periodSelectionForm()
    {
        pvtest::TempDataDir dir;
        WriteLines(RefFile::Lots,
                   {LotRecord{"A1", "3 rue", "", "Paris", "7"}.toLine(), "B2   court"});
        // Only the year follows the clock: in April the months still open as 01 and 12.
        ctx().clock.setFixed(QDateTime(QDate(2003, 4, 9), QTime(10, 0)));
        {
            // Closed without a button: the whole table.
            PeriodSelectionDialog dlg(ctx());
            QVERIFY(dlg.result());
            QVERIFY(dlg.result()->where().text.isEmpty());
        }
        {
            PeriodSelectionDialog dlg(ctx());
            QCOMPARE(dlg.findChild<QLineEdit*>("Text1")->text(), QString("2003"));
            QCOMPARE(dlg.findChild<QLineEdit*>("Text2")->text(), QString("01"));
            QCOMPARE(dlg.findChild<QLineEdit*>("Text3")->text(), QString("12"));
            auto* lots = dlg.findChild<QComboBox*>("code");
            // Two lots plus the leading "**** Tous les lots", so index 2 is the lot B2.
            QCOMPARE(lots->count(), 3);
            QCOMPARE(lots->currentText(), QString("**** Tous les lots"));
            QCOMPARE(lots->itemText(2), Pad("B2   court", 100));
            lots->setCurrentIndex(2);
            pvtest::clickButton(&dlg, "Command3D1");
            QVERIFY(dlg.result());
            const EntryFilter::Where where = dlg.result()->where();
            QCOMPARE(where.text, QString("[annee] = ? AND [mois] BETWEEN ? AND ? AND [code] = ?"));
            // The texts "01" and "12" become the numbers 1 and 12, while the code is the first
            // four characters of the lot line, blanks kept: "B2   court" gives "B2  ".
            QCOMPARE(where.params, QVariantList({2003, 1, 12, "B2  "}));
        }
        {
            PeriodSelectionDialog dlg(ctx());
            pvtest::clickButton(&dlg, "Command3D2");
            // Cancelling empties the result, whereas an untouched dialog holds a filter on the
            // whole table.
            QVERIFY(!dlg.result());
        }
    }
};

PV_TEST_MAIN(TestSelectionDialogs)
#include "tst_selectiondialogs.moc"
