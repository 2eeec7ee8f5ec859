/*
 * Drives the charge entry form through its controls and checks three things: what it shows, what
 * it stores in the charges table and what it says when it refuses or cuts a value. Each test
 * function builds its own EntryData first and a ChargeEntryDialog on its context second, then
 * types, scrolls or clicks by control name and reads the table back. New entries and changes to a
 * stored entry take the same form; a key set in the context before the form is built selects a
 * change.
 */
#include "EntryTestData.h"
#include "FormDriver.h"
#include "WindowTestSupport.h"

#include "entries/ui/ChargeEntryDialog.h"

#include <QFocusEvent>

using namespace pv;
using namespace etest;

namespace {

const QString kCharges = QStringLiteral("CHARGES.MDB");

// Called after OK, so that a test compares what was stored and not only what the form shows.
QList<QVariantMap> charges(const EntryData& data)
{
    return data.rows(kCharges, QStringLiteral("charges"));
}

} // namespace

class TestChargeEntryDialog : public pvtest::WindowTestCase
{
    Q_OBJECT

private slots:
    void newChargeForm()
    {
        EntryData data(ctx(), EntryKind::Charges);
        ChargeEntryDialog form(data.ctx);
        QCOMPARE(form.objectName(), QStringLiteral("nouvcharges"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Saisie des charges"));
        QCOMPARE(text(form, "occupant"), padded("DURAND Paul"));
        QVERIFY(control<QLineEdit>(form, "occupant")->isReadOnly());
        auto* labels = control<QComboBox>(form, "libelle");
        QCOMPARE(labels->count(), 3);
        QCOMPARE(labels->itemText(2), QStringLiteral("Ordures ménagères"));
        QCOMPARE(text(form, "libelle"), QString());
        QCOMPARE(text(form, "montant"), QStringLiteral("0"));
        QCOMPARE(text(form, "comment"), QString());
        form.show();
        // 40 characters are typed and 30 remain, in the label as in the comment below.
        type(form, "libelle", QString(40, u'x'));
        QCOMPARE(text(form, "libelle").size(), 30);
        type(form, "comment", QString(40, u'x'));
        QCOMPARE(text(form, "comment").size(), 30);
    }

    // A label of the list longer than the 30 characters stored (a file of
    // before the limit) is said to be cut when it is chosen.
    void longListLabelSaid()
    {
        EntryData data(ctx(), EntryKind::Charges);
        const QString longLabel = QStringLiteral("Entretien des espaces verts communs");
        // The list file is written before the form is built, so that both labels can be found in
        // the list.
        QVERIFY(WriteLines(RefFile::ChargeLabels, {QStringLiteral("Eau froide"), longLabel}));
        ChargeEntryDialog form(data.ctx);
        // isVisible() is false for any child of a window not yet shown, so without this the later
        // check for a visible note could not pass.
        form.show();
        auto* labels = control<QComboBox>(form, "libelle");
        auto* note = control<QLabel>(form, "libelleLong");
        QVERIFY(!note->isVisible());
        labels->setCurrentIndex(labels->findText(longLabel));
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(),
                 QString::fromUtf8("Ce libellé de la liste a 35 caractères : seuls les 30 premiers "
                                   "sont enregistrés. Raccourcissez-le par Divers / Mise à jour "
                                   "éléments divers."));
        // Going back to a label within the limit must hide the note again: "Eau froide" has 10
        // characters.
        labels->setCurrentIndex(labels->findText(QStringLiteral("Eau froide")));
        QVERIFY(!note->isVisible());
    }

    // The occupant follows the lot, the year and the month; "VACANT" and
    // nobody are stored as they are found.
    void occupantStored_data()
    {
        QTest::addColumn<QString>("lot");
        QTest::addColumn<QString>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("occupant");
        // The rows differ by one value at a time: June against July 1997 tests the month, July
        // 1997 against July 1996 tests the year. When nobody is found, 30 spaces are expected, not
        // an empty text.
        QTest::newRow("tenant") << "A102"
                                << "1997" << 6 << padded("MARTIN Anne");
        QTest::newRow("vacant") << "A102"
                                << "1997" << 7 << padded("VACANT");
        QTest::newRow("earlier year") << "A102"
                                      << "1996" << 7 << padded("MARTIN Anne");
        QTest::newRow("nobody") << "B201"
                                << "1997" << 5 << QString(30, u' ');
    }
    // Runs once per row above with a new EntryData, which is why exactly one stored charge is
    // expected each time.
    void occupantStored()
    {
        QFETCH(QString, lot);
        QFETCH(QString, year);
        QFETCH(int, month);
        QFETCH(QString, occupant);
        EntryData data(ctx(), EntryKind::Charges);
        ChargeEntryDialog form(data.ctx);
        form.show();
        chooseLot(form, lot);
        scrollTo(form, month);
        type(form, "Text2", year);
        // Checked before OK: the lookup must already have followed the lot, the month and the
        // year, typed last.
        QCOMPARE(text(form, "occupant"), occupant);
        type(form, "libelle", QStringLiteral("Eau chaude"));
        type(form, "montant", QStringLiteral("42.1"));
        click(form, "OK");
        QCOMPARE(lastMessage(), QString());
        const auto rows = charges(data);
        // A failed QCOMPARE leaves the function, so rows[0] is not read from an empty list.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0]["occupant"].toString(), occupant);
        QCOMPARE(rows[0]["montant"].toDouble(), 42.1);
        // A label in no list is stored as typed; the list file stays as it was.
        QCOMPARE(rows[0]["libelle"].toString(), QStringLiteral("Eau chaude"));
        QVERIFY(!pvtest::readBytes(data.file("CHARGES.TXT")).contains("Eau chaude"));
        // Reset: the occupant emptied, the lot and period kept.
        QCOMPARE(text(form, "occupant"), QString());
        QCOMPARE(text(form, "montant"), QStringLiteral("0"));
        // Only the start is compared, so the lot may be followed by other text in the control.
        QVERIFY(text(form, "code").startsWith(lot));
    }

    // A change keeps the stored occupant until the lot, year or month changes.
    void modificationKeepsStoredOccupant_data()
    {
        QTest::addColumn<int>("month"); // 0: left as loaded
        QTest::addColumn<QString>("occupant");
        QTest::newRow("amount only") << 0 << padded("ANCIEN Locataire");
        QTest::newRow("month moved") << 6 << padded("DURAND Paul");
    }
    void modificationKeepsStoredOccupant()
    {
        QFETCH(int, month);
        QFETCH(QString, occupant);
        EntryData data(ctx(), EntryKind::Charges);
        // The stored occupant differs from DURAND Paul, whom a lookup gives for June 1997, so the
        // result tells whether the stored name was kept or looked up again.
        const qint64 key = data.store(kCharges, "charges",
                                      {{"code", "A101"},
                                       {"annee", 1997},
                                       {"mois", 5},
                                       {"libelle", "Entretien ascenseur"},
                                       {"montant", 10},
                                       {"comment", "T1"},
                                       {"occupant", padded("ANCIEN Locataire")}});
        // The key must be in the context before the form is built, as the title and the loaded
        // fields are checked right after construction.
        data.ctx.editedEntryKey = key;
        ChargeEntryDialog form(data.ctx);
        QCOMPARE(form.windowTitle(), QStringLiteral("Modification d'une écriture de charges"));
        QCOMPARE(text(form, "occupant"), padded("ANCIEN Locataire"));
        QCOMPARE(text(form, "libelle"), QStringLiteral("Entretien ascenseur"));
        QCOMPARE(text(form, "montant"), QStringLiteral("10"));
        QCOMPARE(text(form, "comment"), QStringLiteral("T1"));
        form.show();
        // Passing through the lot list is no change of lot.
        form.activateWindow();
        // setFocus() gives a control the real focus only in the active window, so the test waits
        // for activation before passing through the lot list.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        control<QComboBox>(form, "code")->setFocus();
        if (month)
            scrollTo(form, month);
        type(form, "montant", QStringLiteral("12"));
        click(form, "OK");
        // An accepted change closes the form, whereas a new entry leaves its fields reset.
        QVERIFY(!form.isVisible());
        const auto rows = charges(data);
        // Still one row: the change replaces the stored entry and adds none.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0]["occupant"].toString(), occupant);
        QCOMPARE(rows[0]["montant"].toDouble(), 12.0);
    }

    // Leaving the lot list looks the occupant up: the tenancy file may have changed.
    void leavingTheLotListLooksUp()
    {
        EntryData data(ctx(), EntryKind::Charges);
        ChargeEntryDialog form(data.ctx);
        form.show();
        // The form already shows DURAND Paul, so the field is emptied first; otherwise the final
        // check would pass without any lookup.
        control<QLineEdit>(form, "occupant")->clear();
        QFocusEvent leave(QEvent::FocusOut);
        // sendEvent() delivers at once and does not take ownership, so the event can live on the
        // stack. Sending it directly also spares the test from needing an active window.
        QApplication::sendEvent(control<QComboBox>(form, "code"), &leave);
        QCOMPARE(text(form, "occupant"), padded("DURAND Paul"));
    }

    void notNumericAmount()
    {
        EntryData data(ctx(), EntryKind::Charges);
        ChargeEntryDialog form(data.ctx);
        form.show();
        type(form, "montant", QStringLiteral("dix"));
        click(form, "OK");
        QCOMPARE(lastMessage(), QStringLiteral("Une des valeurs n'est pas numérique"));
        // A refused amount stores nothing, and the typed text stays in the field to be corrected.
        QVERIFY(charges(data).isEmpty());
        QCOMPARE(text(form, "montant"), QStringLiteral("dix"));
    }
};

// The class with Q_OBJECT is declared in this .cpp, so its moc file has to be included after it.
PV_TEST_MAIN(TestChargeEntryDialog)
#include "tst_chargeentrydialog.moc"
