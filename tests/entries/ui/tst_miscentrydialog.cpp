/*
 * Drives the form for the miscellaneous items of the property tax return and reads back the divers
 * table of DIVERS.MDB. An item is either a receipt or a deduction; the radio buttons decide which
 * of two label lists is active, and the other is disabled and blank. The tests follow that choice
 * into the stored row, where it sets the recette column, the label and, under the deductNeg
 * setting, the sign of the amount. Settings, label files and the key of an item to change are
 * prepared before the form is built.
 */
#include "EntryTestData.h"
#include "FormDriver.h"
#include "WindowTestSupport.h"

#include "entries/ui/MiscEntryDialog.h"

#include <QRadioButton>

using namespace pv;
using namespace etest;

namespace {

const QString kMisc = QStringLiteral("DIVERS.MDB");

// Reads the stored items, in an order where a second save comes after the first: savedItem counts
// on finding it at index 1.
QList<QVariantMap> items(const EntryData& data)
{
    return data.rows(kMisc, QStringLiteral("divers"));
}

} // namespace

class TestMiscEntryDialog : public pvtest::WindowTestCase
{
    Q_OBJECT

private slots:
    void newItemForm()
    {
        EntryData data(ctx(), EntryKind::Miscellaneous);
        MiscEntryDialog form(data.ctx);
        QCOMPARE(form.objectName(), QStringLiteral("nouvdivers"));
        QCOMPARE(form.windowTitle(),
                 QStringLiteral("Saisie des éléments divers pour la déclaration foncière"));
        QVERIFY(control<QRadioButton>(form, "recette")->isChecked());
        // The labels in the order of their files, the first receipt label chosen.
        auto* receipts = control<QComboBox>(form, "librecette");
        // 14 before 13: the list is not sorted by number.
        QCOMPARE(receipts->itemText(0), QStringLiteral("14 Subventions ANAH"));
        QCOMPARE(receipts->itemText(1), QStringLiteral("13 Recettes brutes diverses"));
        QCOMPARE(receipts->currentText(), QStringLiteral("14 Subventions ANAH"));
        QVERIFY(receipts->isEnabled());
        auto* deductions = control<QComboBox>(form, "libdeduction");
        QCOMPARE(deductions->count(), 2);
        QVERIFY(!deductions->isEnabled());
        // The list has its two labels, but none is shown while the other kind is chosen.
        QCOMPARE(deductions->currentText(), QString());
        QCOMPARE(text(form, "montant"), QStringLiteral("0"));
        form.show();
        // The label lists accept typing too, up to 60 characters. The comment stops at 30 here,
        // against 60 on the expense form.
        type(form, "librecette", QString(70, u'x'));
        QCOMPARE(text(form, "librecette").size(), 60);
        type(form, "comment", QString(40, u'x'));
        QCOMPARE(text(form, "comment").size(), 30);
    }

    // Goes to the deductions and back, since each change of kind has to enable one list and both
    // disable and blank the other.
    void choosingTheKind()
    {
        EntryData data(ctx(), EntryKind::Miscellaneous);
        MiscEntryDialog form(data.ctx);
        form.show();
        click(form, "deduction");
        QVERIFY(control<QComboBox>(form, "libdeduction")->isEnabled());
        QVERIFY(!control<QComboBox>(form, "librecette")->isEnabled());
        QCOMPARE(text(form, "librecette"), QString());
        // A label is chosen first, so that there is something to clear when the kind goes back to
        // receipt.
        control<QComboBox>(form, "libdeduction")->setCurrentIndex(1);
        click(form, "recette");
        QVERIFY(!control<QComboBox>(form, "libdeduction")->isEnabled());
        QCOMPARE(text(form, "libdeduction"), QString());
    }

    // DéductNeg on a deduction and on a receipt; the label of the chosen kind.
    void savedItem_data()
    {
        QTest::addColumn<bool>("deductNeg");
        QTest::addColumn<bool>("deduction");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("label");
        // The sign changes only when the rule is on and the item is a deduction: 150 typed is
        // stored as -150. The two other rows switch off one condition each and keep 150.
        QTest::newRow("deduction made negative")
            << true << true << -150.0 << padded("25 Primes d'assurance", 60);
        QTest::newRow("receipt keeps its sign")
            << true << false << 150.0 << padded("13 Recettes brutes diverses", 60);
        QTest::newRow("rule off") << false << true << 150.0 << padded("25 Primes d'assurance", 60);
    }
    void savedItem()
    {
        QFETCH(bool, deductNeg);
        QFETCH(bool, deduction);
        QFETCH(double, stored);
        QFETCH(QString, label);
        EntryData data(ctx(), EntryKind::Miscellaneous);
        data.ctx.settings.deductNeg = deductNeg;
        MiscEntryDialog form(data.ctx);
        form.show();
        if (deduction)
            click(form, "deduction");
        // Index 1 is the second label of either list, so the label expected in the row is not
        // simply the one proposed at opening.
        control<QComboBox>(form, deduction ? "libdeduction" : "librecette")->setCurrentIndex(1);
        type(form, "montant", QStringLiteral("150"));
        click(form, "OK");
        QCOMPARE(lastMessage(), QString());
        const auto rows = items(data);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0]["montant"].toDouble(), stored);
        QCOMPARE(rows[0]["recette"].toBool(), !deduction);
        // The label is stored with blanks up to 60 characters, whereas a comment left empty is
        // stored as one blank.
        QCOMPARE(rows[0]["libelle"].toString(), label);
        QCOMPARE(rows[0]["comment"].toString(), QStringLiteral(" "));
        // Ready for the next item of the same kind and label: a second
        // deduction keyed at once stays on the deductions' side.
        QCOMPARE(control<QRadioButton>(form, "deduction")->isChecked(), deduction);
        // Back in the form the label reads without its blanks, as it came from the label file.
        QCOMPARE(text(form, deduction ? "libdeduction" : "librecette"), label.trimmed());
        QCOMPARE(text(form, "montant"), QStringLiteral("0"));
        QCOMPARE(text(form, "comment"), QString());
        // Only the amount is typed for the second item. Kind and label must come from what the
        // form kept, and the new row must carry both.
        type(form, "montant", QStringLiteral("40"));
        click(form, "OK");
        const auto after = items(data);
        QCOMPARE(after.size(), 2);
        QCOMPARE(after[1]["recette"].toBool(), !deduction);
        QCOMPARE(after[1]["libelle"].toString(), label);
    }

    // A stored deduction shows in its list; an unchanged amount keeps its sign.
    void modification_data()
    {
        QTest::addColumn<QString>("amount"); // empty: left as loaded
        QTest::addColumn<double>("stored");
        // The form shows 150 for a deduction stored before the rule. Saved untouched it stays 150;
        // only a typed amount goes through the rule, so 200 becomes -200.
        QTest::newRow("unchanged") << "" << 150.0;
        QTest::newRow("changed into 200") << "200" << -200.0;
    }
    void modification()
    {
        QFETCH(QString, amount);
        QFETCH(double, stored);
        EntryData data(ctx(), EntryKind::Miscellaneous);
        data.ctx.settings.deductNeg = true;
        // Stored positive before the rule was turned on.
        const qint64 key = data.store(kMisc, "divers",
                                      {{"code", "C301"},
                                       {"annee", 1996},
                                       {"mois", 12},
                                       {"libelle", padded("22 Frais de gestion", 60)},
                                       {"montant", 150},
                                       {"recette", false}});
        // Set before the form is built, like the sign rule above, since the form takes its mode
        // from it.
        data.ctx.editedEntryKey = key;
        MiscEntryDialog form(data.ctx);
        QCOMPARE(form.windowTitle(),
                 QStringLiteral("Modification d'un élément divers pour la déclaration foncière"));
        QVERIFY(control<QRadioButton>(form, "deduction")->isChecked());
        // A label from a stored row shows with its blanks, 60 characters in all, and saving it
        // leaves it the same.
        QCOMPARE(text(form, "libdeduction"), padded("22 Frais de gestion", 60));
        QVERIFY(!control<QComboBox>(form, "librecette")->isEnabled());
        QVERIFY(text(form, "code").startsWith("C301"));
        QCOMPARE(text(form, "montant"), QStringLiteral("150"));
        form.show();
        if (!amount.isEmpty())
            type(form, "montant", amount);
        click(form, "OK");
        QVERIFY(!form.isVisible());
        const auto rows = items(data);
        // One row still: the item was replaced, not added again.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0]["montant"].toDouble(), stored);
        QCOMPARE(rows[0]["libelle"].toString(), padded("22 Frais de gestion", 60));
    }

    void noReceiptLabel()
    {
        EntryData data(ctx(), EntryKind::Miscellaneous);
        // Empties the file of the receipt labels before the form reads it. The form must still
        // open and save, and the missing label becomes 60 blanks in the row.
        pvtest::writeBytes(data.file("FONCRECE.TXT"), QByteArray());
        MiscEntryDialog form(data.ctx);
        QCOMPARE(text(form, "librecette"), QString());
        form.show();
        type(form, "montant", QStringLiteral("5"));
        click(form, "OK");
        QCOMPARE(items(data).at(0)["libelle"].toString(), QString(60, u' '));
    }
};

PV_TEST_MAIN(TestMiscEntryDialog)
#include "tst_miscentrydialog.moc"
