/*
 * Plays a user at the expense form: fields are typed, buttons clicked, and the outcome is read
 * back from the form, from the depenses table and from the messages shown. Each test builds its
 * own EntryData; settings and the key of an expense to change go into its context before the form
 * is built from it. With a key in editedEntryKey the form changes a stored expense and closes on
 * OK; without one it enters a new expense and stays open for the next. Widgets are reached by
 * object name, so renaming one in the form breaks the tests here.
 */
#include "EntryTestData.h"
#include "FormDriver.h"
#include "WindowTestSupport.h"

#include "app/ui/MainWindow.h"
#include "base/Settings.h"
#include "entries/ui/ExpenseEntryDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>

using namespace pv;
using namespace etest;

namespace {

// Serves both as the file name given to data.file() and as the database given to data.rows() and
// data.store().
const QString kExpenses = QStringLiteral("DEPENSES.MDB");

// Reads the stored rows, each a map from column name to value, so that a test compares what was
// written and not what the form still shows.
QList<QVariantMap> expenses(const EntryData& data)
{
    return data.rows(kExpenses, QStringLiteral("depenses"));
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data only fills the table
// of its twin, which then runs once per row and picks up the values with QFETCH.
class TestExpenseEntryDialog : public pvtest::WindowTestCase
{
    Q_OBJECT

private slots:
    // The defaults are checked on a form that is never shown, so they must be in place once the
    // constructor returns.
    void newExpenseForm()
    {
        EntryData data(ctx(), EntryKind::Expenses);
        ExpenseEntryDialog form(data.ctx);
        QCOMPARE(form.objectName(), QStringLiteral("nouvdepense"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Saisie des dépenses"));
        auto* lots = control<QComboBox>(form, "code");
        QCOMPARE(lots->count(), 4);
        QVERIFY(lots->currentText().startsWith("A101"));
        // An entry of the lot list is 100 characters long, which is why the tests compare only its
        // beginning, the lot's code.
        QCOMPARE(lots->currentText().size(), 100);
        // Year and month match the 15/05/1997 that newExpenseSaved finds as the default invoice
        // date.
        QCOMPARE(text(form, "Text2"), QStringLiteral("1997"));
        QCOMPARE(text(form, "mois"), QStringLiteral("5"));
        QCOMPARE(control<QScrollBar>(form, "moisscroll")->value(), 5);
        QCOMPARE(text(form, "montant"), QStringLiteral("0"));
        QCOMPARE(text(form, "tva"), QStringLiteral("0"));
        QVERIFY(control<QLineEdit>(form, "tva")->isEnabled());
        QVERIFY(control<QCheckBox>(form, "deductible")->isChecked());
        QCOMPARE(text(form, "paiement"), QString()); // no Moderegl yet
        auto* modes = control<QComboBox>(form, "paiement");
        QCOMPARE(modes->count(), 9);
        QCOMPARE(modes->itemText(0), QStringLiteral("Carte bancaire"));
        QCOMPARE(modes->itemText(8), QStringLiteral("Virement compte"));
        // The first provider in the order of the list, as stored.
        QCOMPARE(text(form, "pnom"), padded("Plomberie Dupont"));
        QCOMPARE(text(form, "pville"), padded("69003 Lyon"));
        auto* providers = control<QScrollBar>(form, "frsscroll");
        // isHidden() and not isVisible(): a child of a window that was never shown is not visible,
        // even when the form did not hide it.
        QVERIFY(!providers->isHidden());
        // The bar's value is the index of the provider, so two providers give a range of 0 to 1.
        QCOMPARE(providers->maximum(), 1);
        for (const char* name : {"reference", "factnum", "datefact", "comment"})
            QCOMPARE(text(form, name), QString());
    }

    void tvaComputedIsNotTyped()
    {
        EntryData data(ctx(), EntryKind::Expenses);
        // Set before the form is built. With this setting off, as in newExpenseForm, the same
        // field is enabled.
        data.ctx.settings.depensesTvaAuto = true;
        ExpenseEntryDialog form(data.ctx);
        QVERIFY(!control<QLineEdit>(form, "tva")->isEnabled());
    }

    // Every text is limited to its column's width, the lists with typing too.
    void textsLimitedToTheirColumns_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("width");
        QTest::newRow("year") << "Text2" << 4;
        QTest::newRow("provider") << "pnom" << 30;
        QTest::newRow("provider address") << "padr1" << 30;
        QTest::newRow("provider complement") << "padr2" << 30;
        QTest::newRow("provider town") << "pville" << 30;
        QTest::newRow("payment mode") << "paiement" << 30;
        QTest::newRow("reference") << "reference" << 10;
        QTest::newRow("invoice number") << "factnum" << 20;
        QTest::newRow("invoice date") << "datefact" << 10;
        QTest::newRow("comment") << "comment" << 60;
    }
    void textsLimitedToTheirColumns()
    {
        QFETCH(QString, field);
        QFETCH(int, width);
        EntryData data(ctx(), EntryKind::Expenses);
        ExpenseEntryDialog form(data.ctx);
        form.show();
        const QByteArray name = field.toLatin1();
        // Five characters too many, then only the first ones may remain: for the year, nine 7s
        // typed leave four. Digits suit the year as well as the free texts.
        type(form, name.constData(), QString(width + 5, u'7'));
        QCOMPARE(text(form, name.constData()), QString(width, u'7'));
    }

    void providerScrollBar()
    {
        EntryData data(ctx(), EntryKind::Expenses);
        ExpenseEntryDialog form(data.ctx);
        form.show();
        // A change of value is what makes the form show another provider: 1 is the second and last
        // one, with all four of its lines filled.
        control<QScrollBar>(form, "frsscroll")->setValue(1);
        QCOMPARE(text(form, "pnom"), padded("Toitures de l'Ain"));
        QCOMPARE(text(form, "padr1"), padded("ZA Les Prés"));
        QCOMPARE(text(form, "padr2"), padded("Bâtiment 2"));
        QCOMPARE(text(form, "pville"), padded("01000 Bourg"));
        // "Effacement": an occasional provider is typed.
        click(form, "effprest");
        for (const char* name : {"pnom", "padr1", "padr2", "pville"})
            QCOMPARE(text(form, name), QString());
        // focusWidget() gives the child that holds the focus within the form, whether or not the
        // window is the active one, so the check does not depend on the desktop.
        QCOMPARE(form.focusWidget(), control<QLineEdit>(form, "pnom"));
    }

    void noProvider()
    {
        EntryData data(ctx(), EntryKind::Expenses);
        // The file is there but empty, and it is emptied before the form is built. No provider to
        // choose means no scroll bar and a blank name, without keeping the form from opening.
        pvtest::writeBytes(data.file("FRS.DTA"), QByteArray());
        ExpenseEntryDialog form(data.ctx);
        QVERIFY(control<QScrollBar>(form, "frsscroll")->isHidden());
        QCOMPARE(text(form, "pnom"), QString());
    }

    // "Mise à jour" opens the providers screen, then reads FRS.DTA again.
    void providersUpdated()
    {
        EntryData data(ctx(), EntryKind::Expenses);
        ExpenseEntryDialog form(data.ctx);
        form.show();
        // Adds one record to the file behind the open form: 120 characters, one byte each in
        // Latin-1, then the line end, so 122 bytes. The form had read two providers by then, so a
        // maximum of 2 at the end can only come from a second reading.
        pvtest::writeBytes(data.file("FRS.DTA"),
                           pvtest::readBytes(data.file("FRS.DTA")) +
                               Pad(QStringLiteral("Atelier Vitrerie"), 120).toLatin1() + "\r\n");
        bool emptiedWhileOpen = false;
        // Has to be registered before the click: the providers screen is modal, so click() does
        // not return until something closes it, which this callback does.
        const auto opened = pvtest::whenModal("fprestat", [&](QWidget* providers) {
            // Looked at while the other screen is still open, since the fields are filled again
            // after it closes.
            emptiedWhileOpen = text(form, "pnom").isEmpty() && text(form, "pville").isEmpty();
            providers->close();
        });
        click(form, "majprest");
        // Checked first, so that a screen that never opened is not mistaken for fields that were
        // not emptied.
        QVERIFY(*opened);
        QVERIFY(emptiedWhileOpen);
        QCOMPARE(control<QScrollBar>(form, "frsscroll")->maximum(), 2);
        // The record was added at the end of the file, yet it is the one shown after the update.
        QCOMPARE(text(form, "pnom"), padded("Atelier Vitrerie"));
    }

    // Follows one expense all the way: typed, stored, form reset, payment mode remembered for the
    // next form. The fields left alone matter too, since some are filled in on saving.
    void newExpenseSaved()
    {
        EntryData data(ctx(), EntryKind::Expenses);
        data.ctx.settings.depensesTvaAuto = true;
        data.ctx.settings.depensesTaux = 20.6f;
        ExpenseEntryDialog form(data.ctx);
        form.show();
        chooseLot(form, "A102");
        scrollTo(form, 3);
        control<QCheckBox>(form, "deductible")->setChecked(false);
        // The second provider is chosen so that the return to the first one after saving can be
        // seen.
        control<QScrollBar>(form, "frsscroll")->setValue(1);
        type(form, "paiement", QStringLiteral("Virement compte"));
        type(form, "reference", QStringLiteral("VIR-0042"));
        type(form, "montant", QStringLiteral("100"));
        type(form, "factnum", QStringLiteral("T-118"));
        type(form, "comment", QStringLiteral("Réfection du toit côté cour"));
        click(form, "OK");
        // An empty last message means that saving raised no box at all.
        QCOMPARE(lastMessage(), QString());

        const auto rows = expenses(data);
        QCOMPARE(rows.size(), 1);
        const QVariantMap& e = rows[0];
        QCOMPARE(e["code"].toString(), QStringLiteral("A102"));
        QCOMPARE(e["mois"].toInt(), 3);
        QCOMPARE(e["montant"].toDouble(), 100.0);
        // 20.6 % of 100. The rate is a float, which widened to double is about 20.6000004, while
        // QCOMPARE allows doubles to differ by only about one part in 10^12. The stored amount
        // must therefore be 20.6 itself and not the raw product.
        QCOMPARE(e["tva"].toDouble(), 20.6);
        QCOMPARE(e["deductible"].toBool(), false);
        // Provider and comment come back filled up with blanks, while the payment mode and the
        // lot's code come back as they are.
        QCOMPARE(e["pnom"].toString(), padded("Toitures de l'Ain"));
        QCOMPARE(e["paiement"].toString(), QStringLiteral("Virement compte"));
        // The invoice date was left empty, and a date is stored all the same. It does not follow
        // the period, which was moved to month 3.
        QCOMPARE(e["datefact"].toString(), QStringLiteral("15/05/1997"));
        QCOMPARE(e["comment"].toString(), padded("Réfection du toit côté cour"));
        // Not typed anywhere in this test: the form adds it to the row by itself.
        QCOMPARE(e["prop_nom"].toString(), padded("Bernard, Léa"));
        // The last argument is what comes back when the setting does not exist, so "?" would mean
        // that saving did not write it.
        QCOMPARE(ReadSetting("Pravelle", "Moderegl", "?"), QStringLiteral("Virement compte"));

        // Ready for the next one: lot, period and payment mode kept, the rest reset.
        QVERIFY(form.isVisible());
        QVERIFY(text(form, "code").startsWith("A102"));
        QCOMPARE(text(form, "mois"), QStringLiteral("3"));
        QCOMPARE(text(form, "paiement"), QStringLiteral("Virement compte"));
        QCOMPARE(text(form, "montant"), QStringLiteral("0"));
        QCOMPARE(text(form, "comment"), QString());
        QCOMPARE(text(form, "pnom"), padded("Plomberie Dupont"));
        QVERIFY(control<QCheckBox>(form, "deductible")->isChecked());
        // The focus goes back to the lot list, ready for keying the next expense from the top.
        QCOMPARE(form.focusWidget(), control<QComboBox>(form, "code"));

        // The next opening proposes the same payment mode.
        ExpenseEntryDialog next(data.ctx);
        QCOMPARE(text(next, "paiement"), QStringLiteral("Virement compte"));
    }

    void enterSaves()
    {
        EntryData data(ctx(), EntryKind::Expenses);
        ExpenseEntryDialog form(data.ctx);
        form.show();
        // The decimal comma is accepted: "12,5" is stored as 12.5.
        type(form, "montant", QStringLiteral("12,5"));
        // Return pressed inside the amount field does the same as a click on OK.
        QTest::keyClick(control<QLineEdit>(form, "montant"), Qt::Key_Return);
        QCOMPARE(expenses(data).size(), 1);
        QCOMPARE(expenses(data).at(0)["montant"].toDouble(), 12.5);
        QCOMPARE(lastMessage(), QString());
        // A second Enter on the emptied form says why and stores nothing.
        QTest::keyClick(form.focusWidget(), Qt::Key_Return);
        // Still the one row from the first Enter. The amount had gone back to 0 after the save, so
        // there was nothing to store, and the focus moves to the amount that is lacking.
        QCOMPARE(expenses(data).size(), 1);
        QCOMPARE(lastMessage(), kEmptyEntryMessage);
        QCOMPARE(form.focusWidget(), control<QLineEdit>(form, "montant"));
    }

    // Three ways of not being a number: nothing at all, a letter after digits, and a second
    // decimal comma.
    void notNumericKeepsWhatWasTyped_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("empty year") << "Text2"
                                    << "";
        QTest::newRow("amount with letters") << "montant"
                                             << "12a";
        QTest::newRow("TVA with two commas") << "tva"
                                             << "1,2,3";
    }
    void notNumericKeepsWhatWasTyped()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        EntryData data(ctx(), EntryKind::Expenses);
        ExpenseEntryDialog form(data.ctx);
        form.show();
        // Typed before the field under test, so that in the year and TVA rows that field alone is
        // wrong. In the amount row the 250 is simply replaced by "12a".
        type(form, "montant", QStringLiteral("250"));
        type(form, "comment", QStringLiteral("Serrure"));
        type(form, field.toLatin1().constData(), value);
        click(form, "OK");
        // Exactly one box, which also relies on the list of messages being empty when each row of
        // the table starts.
        QCOMPARE(MessageService::shown().size(), 1);
        QCOMPARE(lastMessage(), QStringLiteral("Une des valeurs n'est pas numérique"));
        QCOMPARE(MessageService::shown().last().icon, MessageService::Icon::Exclamation);
        QVERIFY(expenses(data).isEmpty());
        // The refused value stays in its field as typed, and so does the comment, so the user
        // corrects one field and does not start over.
        QCOMPARE(text(form, field.toLatin1().constData()), value);
        QCOMPARE(text(form, "comment"), QStringLiteral("Serrure"));
        // The default comes back: a refused save must not write the payment mode either.
        QVERIFY(ReadSetting("Pravelle", "Moderegl", "?") == "?");
    }

    void unstorableTextShownAtItsField()
    {
        EntryData data(ctx(), EntryKind::Expenses);
        ExpenseEntryDialog form(data.ctx);
        form.show();
        // The degree sign exists in Latin-1, the check mark U+2713 does not. The box is Critical
        // here, where a value that is not a number only gets an Exclamation.
        type(form, "reference", QStringLiteral("N° ✓"));
        click(form, "OK");
        QCOMPARE(MessageService::shown().last().icon, MessageService::Icon::Critical);
        QCOMPARE(form.focusWidget(), control<QLineEdit>(form, "reference"));
        QVERIFY(expenses(data).isEmpty());
        // An emoji is named as it was typed, not by half of it.
        type(form, "reference", QString());
        // The reference was emptied first, so that the comment is the only field left with a
        // character to refuse. U+1F600 takes two UTF-16 units in a QString, D83D and DE00, which
        // the message has to join again to name it.
        type(form, "comment", QString::fromUtf8("Merci 😀"));
        click(form, "OK");
        QVERIFY2(lastMessage().startsWith(QString::fromUtf8("Le caractère « 😀 » (U+1F600)")),
                 qPrintable(lastMessage()));
        QCOMPARE(form.focusWidget(), control<QLineEdit>(form, "comment"));
    }

    // A change shows the stored expense, keeps its TVA when the amount stays,
    // and closes.
    void modification_data()
    {
        QTest::addColumn<QString>("amount"); // empty: left as loaded
        QTest::addColumn<double>("storedTva");
        // The stored 18 is deliberately not the 20.6 that the rate gives on 100: if the form
        // computed the TVA again on an untouched amount, the row would show 20.6.
        QTest::newRow("amount unchanged keeps its TVA") << "" << 18.0;
        // 200 at 20.6 % gives 41.2.
        QTest::newRow("amount changed computes it") << "200" << 41.2;
    }
    void modification()
    {
        QFETCH(QString, amount);
        QFETCH(double, storedTva);
        EntryData data(ctx(), EntryKind::Expenses);
        data.ctx.settings.depensesTvaAuto = true;
        data.ctx.settings.depensesTaux = 20.6f;
        // 45 characters, stored over two columns of 30: the first takes 30, the second the other
        // 15 and 15 blanks. Joined in the form they make 60, the full width of its comment field,
        // hence the 15 blanks expected there.
        const QString c45 = QStringLiteral("Remplacement du chauffe-eau et pose d'un bac.");
        const qint64 key = data.store(kExpenses, "depenses",
                                      {{"code", "A102"},
                                       {"annee", 1996},
                                       {"mois", 11},
                                       {"montant", 100},
                                       {"tva", 18},
                                       {"comment", c45.left(30)},
                                       {"comment2", c45.mid(30).leftJustified(30)},
                                       {"paiement", "Espèces"},
                                       {"pnom", padded("Toitures de l'Ain")},
                                       {"deductible", false},
                                       {"datefact", "03/11/1996"}});
        // The key is what makes the form a change instead of a new entry, so it must be in the
        // context before the constructor runs.
        data.ctx.editedEntryKey = key;
        ExpenseEntryDialog form(data.ctx);
        QCOMPARE(form.windowTitle(), QStringLiteral("Modification d'une écriture de dépense"));
        QVERIFY(text(form, "code").startsWith("A102"));
        QCOMPARE(text(form, "Text2"), QStringLiteral("1996"));
        QCOMPARE(text(form, "mois"), QStringLiteral("11"));
        QCOMPARE(text(form, "montant"), QStringLiteral("100"));
        QCOMPARE(text(form, "tva"), QStringLiteral("18"));
        QCOMPARE(text(form, "comment"), c45 + QString(15, u' '));
        // The row was stored without an invoice number; the form shows that as a single blank, not
        // as an empty text.
        QCOMPARE(text(form, "factnum"), QStringLiteral(" ")); // none stored
        QCOMPARE(text(form, "paiement"), QStringLiteral("Espèces"));
        QCOMPARE(text(form, "pnom"), padded("Toitures de l'Ain"));
        QVERIFY(!control<QCheckBox>(form, "deductible")->isChecked());
        form.show();
        // With an empty amount the field is not touched at all, which is the case that must keep
        // the TVA.
        if (!amount.isEmpty())
            type(form, "montant", amount);
        click(form, "OK");
        QCOMPARE(lastMessage(), QString());
        QVERIFY(!form.isVisible());
        // A change ends the dialog with Accepted, whereas saving a new expense leaves the form
        // open.
        QCOMPARE(form.result(), int(QDialog::Accepted));
        const auto rows = expenses(data);
        // Still one row: the expense was changed in place and not added a second time.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0]["tva"].toDouble(), storedTva);
        // The 60 characters shown were cut back at 30, so saving an untouched comment leaves the
        // second column as it was.
        QCOMPARE(rows[0]["comment2"].toString(), c45.mid(30).leftJustified(30));
        // The stored invoice date stays; it does not become the default date that a new expense
        // receives.
        QCOMPARE(rows[0]["datefact"].toString(), QStringLiteral("03/11/1996"));
    }

    // The expense to change cannot be shown: gone, or its file unreadable,
    // which is not told as a missing expense.
    void missingExpenseAtOpening_data()
    {
        QTest::addColumn<bool>("fileGone");
        QTest::addColumn<QString>("message");
        QTest::newRow("expense gone") << false << "Enregistrement non concordant";
        QTest::newRow("database file gone") << true << "The following Error occurred:";
    }
    void missingExpenseAtOpening()
    {
        QFETCH(bool, fileGone);
        QFETCH(QString, message);
        EntryData data(ctx(), EntryKind::Expenses);
        const qint64 key = data.store(kExpenses, "depenses", {{"code", "A101"}, {"montant", 5}});
        // The table holds a single row, so key + 1 is the key of no expense. When the file is to
        // go, the key stays the right one, which leaves the file as the only cause.
        data.ctx.editedEntryKey = fileGone ? key : key + 1;
        if (fileGone)
            QVERIFY(QFile::remove(data.file(kExpenses)));
        ExpenseEntryDialog form(data.ctx);
        // Nobody is there to close the dialog, so exec() has to come back by itself with Rejected;
        // a form that opened anyway would block the test here.
        QCOMPARE(form.exec(), int(QDialog::Rejected));
        QCOMPARE(MessageService::shown().size(), 1);
        QVERIFY2(lastMessage().startsWith(message), qPrintable(lastMessage()));
        if (fileGone) {
            // The failed opening must not leave a new, empty database behind. The checks after the
            // return need the file, so they are for the other row only.
            QVERIFY(!QFile::exists(data.file(kExpenses)));
            return;
        }
        QCOMPARE(MessageService::shown().last().icon, MessageService::Icon::Exclamation);
        QCOMPARE(expenses(data).size(), 1);
    }

    void cancelWritesNothing()
    {
        EntryData data(ctx(), EntryKind::Expenses);
        ExpenseEntryDialog form(data.ctx);
        form.show();
        // An amount that could have been saved, so that the empty table is due to the cancelling.
        type(form, "montant", QStringLiteral("500"));
        click(form, "Annule");
        QVERIFY(!form.isVisible());
        QVERIFY(expenses(data).isEmpty());
    }
};

// The moc file is included after this line because the class, with its Q_OBJECT, is defined in
// this .cpp and not in a header.
PV_TEST_MAIN(TestExpenseEntryDialog)
#include "tst_expenseentrydialog.moc"
