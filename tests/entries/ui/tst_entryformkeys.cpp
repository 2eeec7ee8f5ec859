/*
 * Opens each of the three entry forms by name, walks it with the Tab key and compares the controls
 * reached with an expected list, then checks access keys, default button and window size on the
 * same window. A second test, on the charges form alone, sends arrow, Home and End keys and
 * follows the month they set. Nothing is saved in either.
 */
#include "EntryTestData.h"
#include "FormDriver.h"
#include "WindowTestSupport.h"

#include "entries/ui/ChargeEntryDialog.h"
#include "entries/ui/ExpenseEntryDialog.h"
#include "entries/ui/MiscEntryDialog.h"

#include <QPushButton>
#include <QScreen>

#include <memory>

using namespace pv;
using namespace etest;

namespace {

// The caller owns the form, and ctx must outlive it. A name that matches neither test gives the
// miscellaneous form.
std::unique_ptr<QDialog> formOf(const QString& name, AppContext& ctx)
{
    if (name == "nouvdepense")
        return std::make_unique<ExpenseEntryDialog>(ctx);
    if (name == "nouvcharges")
        return std::make_unique<ChargeEntryDialog>(ctx);
    return std::make_unique<MiscEntryDialog>(ctx);
}

} // namespace

// The keyboard on the three forms: Tab top to bottom, fields before buttons,
// one access key per letter, and a window that fits a small screen.
class TestEntryFormKeys : public pvtest::WindowTestCase
{
    Q_OBJECT

private slots:
    void keyboard_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("order");
        // The whole list is compared, so a control added to a form needs its name here at its
        // place in the Tab order. The longest has 21 names, well under the 60 presses tabOrder()
        // allows.
        QTest::newRow("expenses") << "nouvdepense"
                                  << QStringList{"code",       "Text2",      "mois",
                                                 "moisscroll", "deductible", "pnom",
                                                 "padr1",      "padr2",      "pville",
                                                 "frsscroll",  "majprest",   "effprest",
                                                 "paiement",   "reference",  "montant",
                                                 "tva",        "factnum",    "datefact",
                                                 "comment",    "OK",         "Annule"};
        QTest::newRow("charges") << "nouvcharges" << QStringList{"code",       "Text2",   "mois",
                                                                 "moisscroll", "libelle", "montant",
                                                                 "comment",    "OK",      "Annule"};
        QTest::newRow("misc") << "nouvdivers"
                              << QStringList{"code",    "Text2",      "mois",    "moisscroll",
                                             "recette", "librecette", "montant", "comment",
                                             "OK",      "Annule"};
    }
    void keyboard()
    {
        QFETCH(QString, form);
        QFETCH(QStringList, order);
        EntryData data(ctx(), EntryKind::Expenses);
        // Declared after data, the window is destroyed before the context it uses.
        const auto window = formOf(form, data.ctx);
        window->show();
        const QStringList visited = tabOrder(*window, control<QComboBox>(*window, "code"));
        // On failure the message gives the full order visited, which shows where it departs from
        // the list.
        QVERIFY2(visited == order, qPrintable(visited.join(u' ')));
        const QStringList keys = accessKeys(*window);
        // With no keys at all, the uniqueness check below would pass without testing anything.
        QVERIFY(!keys.isEmpty());
        // The set drops repeats: keys c, m, c would give 2 against 3. accessKeys() lowers the
        // case, so &C and &c clash too.
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
        // Enter saves: OK is the default button.
        QVERIFY(control<QPushButton>(*window, "OK")->isDefault());
        // Within 1024 x 768.
        const QSize size = window->frameGeometry().size();
        // The frame counts the title bar and borders, and the height stops 28 pixels short of 768.
        QVERIFY2(size.width() <= 1024 && size.height() <= 740,
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    }

    // The month moves with the arrows, on its box as on its scroll bar.
    void monthFromTheKeyboard()
    {
        EntryData data(ctx(), EntryKind::Charges);
        ChargeEntryDialog form(data.ctx);
        form.show();
        auto* month = control<QLineEdit>(form, "mois");
        // The month starts at 5: Right adds one, each Down takes one away, hence 6 and then 4.
        QTest::keyClick(month, Qt::Key_Right);
        QCOMPARE(month->text(), QStringLiteral("6"));
        QCOMPARE(text(form, "occupant"), padded("DURAND Paul"));
        QTest::keyClick(month, Qt::Key_Down);
        QTest::keyClick(month, Qt::Key_Down);
        QCOMPARE(month->text(), QStringLiteral("4"));
        QTest::keyClick(month, Qt::Key_End);
        QCOMPARE(month->text(), QStringLiteral("12"));
        QTest::keyClick(month, Qt::Key_Home);
        QCOMPARE(month->text(), QStringLiteral("1"));
        // Here the key goes to the scroll bar and the box must follow, from 1 to 2.
        QTest::keyClick(control<QScrollBar>(form, "moisscroll"), Qt::Key_Right);
        QCOMPARE(month->text(), QStringLiteral("2"));
    }
};

PV_TEST_MAIN(TestEntryFormKeys)
#include "tst_entryformkeys.moc"
