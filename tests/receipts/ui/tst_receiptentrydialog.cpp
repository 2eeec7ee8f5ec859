/*
 * Drives the receipt entry form through its widgets and compares what it leaves behind: rows in
 * recettes and journal, payment notes and printed-document records in GESTION.MDB, messages and
 * PDF text. A test typically builds a ReceiptData over ctx(), adjusts settings or stored rows,
 * then creates the form, because the form takes its opening state from them. It then types values,
 * clicks OK and reads the tables back. Setting ctx.editedEntryKey before construction turns the
 * entry of a new receipt into the modification of a stored one. Methods ending in _data supply the
 * rows on which the test of the same name runs.
 */
#include "FormDriver.h"
#include "ReceiptTestData.h"
#include "WindowTestSupport.h"

#include "app/ui/MainWindow.h"
#include "base/ui/MessageService.h"
#include "browse/ui/ReportOutput.h"
#include "receipts/QuittanceReport.h"
#include "receipts/ui/ReceiptDocumentPrint.h"
#include "receipts/ui/ReceiptEntryDialog.h"
#include "store/EntryDatabases.h"
#include "store/TextFile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <limits>

using namespace pv;
using rtest::ReceiptData;
using namespace etest;
using pvtest::padded;

namespace {

// May's forecast lines of DURAND Paul, as the forecast generation writes them.
void forecastMay(const ReceiptData& data, double rent, double provisions)
{
    // Forecast lines carry their amount in appel and leave encaissement at 0; payment lines
    // written by the form carry theirs in encaissement. The difference between the two, per part,
    // is what the form proposes for the month.
    auto db = data.open();
    auto rs = db->openTable("journal", nullptr);
    const std::pair<const char*, double> parts[] = {{"L", rent}, {"C", provisions}};
    for (const auto& [part, amount] : parts) {
        rs->addNew();
        rs->setValue("code", "A101");
        rs->setValue("annee", 1997);
        rs->setValue("mois", 5);
        rs->setValue("nomlocat", padded("DURAND Paul"));
        rs->setValue("type1", "A");
        rs->setValue("type2", part);
        rs->setValue("libelle", "Prévision");
        rs->setValue("appel", amount);
        rs->setValue("encaissement", 0);
        rs->setValue("pointage", 0);
        // QVERIFY returns from the function it stands in, so a failed update leaves this helper
        // early and marks the test failed, while the calling test goes on to its next statement.
        QVERIFY(rs->update());
    }
}

} // namespace

// The tests count messages and print runs from zero, so they depend on both lists being empty when
// a test method starts. Data, settings and form are locals of the method, which lets the tests run
// in any order.
class TestReceiptEntryDialog : public pvtest::WindowTestCase
{
    Q_OBJECT

private slots:
    // The four switches are given as YES/NO text and turned into booleans by comparison with
    // "YES". A wrongly spelled value would therefore count as off instead of failing.
    void newReceiptForm_data()
    {
        QTest::addColumn<QString>("droitBailAuto");
        QTest::addColumn<QString>("honoAuto");
        QTest::addColumn<QString>("tvaAuto");
        QTest::addColumn<QString>("quitAuto");
        QTest::newRow("all typed") << "NO"
                                   << "NO"
                                   << "NO"
                                   << "NO";
        // With the duty computed, text5 must be disabled while the fee and TVA boxes stay open;
        // quitAuto shows in the print box.
        QTest::newRow("lease duty computed") << "YES"
                                             << "NO"
                                             << "NO"
                                             << "YES";
        QTest::newRow("fees and TVA computed") << "NO"
                                               << "YES"
                                               << "YES"
                                               << "NO";
    }
    void newReceiptForm()
    {
        QFETCH(QString, droitBailAuto);
        QFETCH(QString, honoAuto);
        QFETCH(QString, tvaAuto);
        QFETCH(QString, quitAuto);
        ReceiptData data(ctx());
        // Settings have to be in place before the form is constructed: the checks below read the
        // boxes straight after construction, without showing the form.
        data.ctx.settings.droitBailAuto = droitBailAuto == "YES";
        data.ctx.settings.honoAuto = honoAuto == "YES";
        data.ctx.settings.tvaAuto = tvaAuto == "YES";
        data.ctx.settings.quitAuto = quitAuto == "YES";
        ReceiptEntryDialog form(data.ctx);
        QCOMPARE(form.objectName(), QStringLiteral("nouvrecette"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Saisie des recettes"));
        for (const char* name : {"text4", "text5", "text6", "text7", "text8", "text9"})
            QCOMPARE(text(form, name), QStringLiteral("0"));
        QCOMPARE(text(form, "Text10"), QString());
        // An amount that is computed on save cannot be typed, so enabled is the opposite of the
        // switch. The box still shows "0" in both cases, as the loop above checks.
        QCOMPARE(control<QLineEdit>(form, "text5")->isEnabled(), droitBailAuto != "YES");
        QCOMPARE(control<QLineEdit>(form, "text8")->isEnabled(), honoAuto != "YES");
        QCOMPARE(control<QLineEdit>(form, "text9")->isEnabled(), tvaAuto != "YES");
        QCOMPARE(form.findChild<QCheckBox*>("SSCheck1")->isChecked(), quitAuto == "YES");
        auto* list = form.findChild<QComboBox*>("code");
        // List entries are fixed-width texts of 100 characters starting with the lot code, which
        // is why lots are recognised by prefix. The third entry ends in blanks where another lot
        // would show its owner.
        QCOMPARE(list->count(), 4);
        QCOMPARE(list->currentIndex(), 0);
        QCOMPARE(list->itemText(0).size(), 100);
        QVERIFY(list->itemText(0).startsWith("A101"));
        QVERIFY(list->itemText(2).endsWith("  ")); // written without an owner
        QCOMPARE(text(form, "Text2"), QStringLiteral("1997"));
        QCOMPARE(text(form, "mois"), QStringLiteral("5"));
        QVERIFY(control<QLineEdit>(form, "mois")->isReadOnly());
        // The scroll bar and the read-only month box show one month between them; the user changes
        // it by the bar or the arrow keys, not by typing digits.
        QCOMPARE(form.findChild<QScrollBar*>("moisscroll")->value(), 5);
        QCOMPARE(text(form, "Text1"), padded("DURAND Paul"));
    }

    // Each event of the period or the lot looks the tenant up again.
    void tenantFollowsLotYearAndMonth()
    {
        // The expected tenants trace the tenancy periods: A102 has MARTIN Anne in May 1997, is
        // VACANT in July 1997, and has MARTIN Anne again once the year goes back to 1996 with the
        // month still at 7. Each step changes one input, so a missed lookup leaves the previous
        // name in place and fails.
        ReceiptData data(ctx());
        ReceiptEntryDialog form(data.ctx);
        form.show();
        chooseLot(form, "A102");
        QCOMPARE(text(form, "Text1"), padded("MARTIN Anne"));
        scrollTo(form, 7);
        QCOMPARE(text(form, "mois"), QStringLiteral("7"));
        QCOMPARE(text(form, "Text1"), padded("VACANT"));
        type(form, "Text2", "1996");
        QCOMPARE(text(form, "Text1"), padded("MARTIN Anne"));
        chooseLot(form, "B201");
        // A lot without a tenancy gives thirty blanks, a different result from the literal name
        // VACANT found for A102.
        QCOMPARE(text(form, "Text1"), Pad(QString(), 30));
        // Leaving the list looks up too: the tenancy file may have changed meanwhile.
        chooseLot(form, "A101");
        type(form, "Text2", "1997");
        // The name is wiped by hand so that the final check can succeed only if leaving the list
        // fills it in again; the lot and period themselves do not change here.
        control<QLineEdit>(form, "Text1")->setText(QString());
        QFocusEvent leave(QEvent::FocusOut);
        // The event is sent directly to the list, so the handler runs without a real focus change
        // or an active window.
        QApplication::sendEvent(form.findChild<QComboBox*>("code"), &leave);
        QCOMPARE(text(form, "Text1"), padded("DURAND Paul"));
    }

    void newReceiptWritesRowAndPaymentLines()
    {
        ReceiptData data(ctx());
        ReceiptEntryDialog form(data.ctx);
        form.show();
        // Both decimal marks are used on purpose: "12.5" and "50,25" must be read alike. text7 is
        // left at 0 to show that an amount of nothing is stored in the row but gets no journal
        // line.
        type(form, "text4", "500");
        type(form, "text5", "12.5");
        type(form, "text6", "50,25");
        type(form, "text8", "30");
        type(form, "text9", "6");
        type(form, "Text10", QString::fromUtf8("Chèque n° 12"));
        click(form, "OK");
        QCOMPARE(MessageService::shown().size(), 0);

        const auto receipts = data.rows("recettes");
        QCOMPARE(receipts.size(), 1);
        const QVariantMap& r = receipts[0];
        QCOMPARE(r["code"].toString(), QStringLiteral("A101"));
        QCOMPARE(r["annee"].toInt(), 1997);
        QCOMPARE(r["mois"].toInt(), 5);
        QCOMPARE(r["occupant"].toString(), padded("DURAND Paul"));
        // 500, 12.5 and 50.25 have exact binary forms, so comparing them as float loses nothing.
        // Amounts that need more digits are covered by amountsKeptToTheCent.
        QCOMPARE(r["loyer"].toFloat(), 500.0f);
        QCOMPARE(r["droit_bail"].toFloat(), 12.5f);
        QCOMPARE(r["prov_charges"].toFloat(), 50.25f);
        QCOMPARE(r["divers"].toFloat(), 0.0f);
        // HonoTVANeg is on by default; the amounts changed, so the sign rule ran.
        QCOMPARE(r["honoraires"].toFloat(), -30.0f);
        QCOMPARE(r["tva"].toFloat(), -6.0f);
        QCOMPARE(r["comment"].toString(), QString::fromUtf8("Chèque n° 12"));
        QCOMPARE(r["adr2"].toString(), padded("2ème étage"));
        QCOMPARE(r["prop_num"].toString(), QStringLiteral("01"));
        QCOMPARE(r["prop_nom"].toString(), padded("Martin, Jean"));
        QCOMPARE(r["prop_ville"].toString(), padded("75002 Paris"));

        // The receipt's cleunik is copied into clerecette of its journal lines; that is the link
        // between the two tables.
        const QString key = r["cleunik"].toString();
        // The second letter tells the part paid: L for rent, B for lease duty, C for provisions,
        // and D, in other tests, for the miscellaneous amount. The number before the lot code is
        // encaissement. Fees of 30 and TVA of 6 were typed too, yet they give no line.
        QCOMPARE(
            data.journal(),
            QStringList({"P L 0 500 A101 1997 5 |Paiement loyer 5/1997 DURAND Paul|",
                         "P B 0 12.5 A101 1997 5 |Paiement droit de bail 5/1997 DURAND Paul|",
                         "P C 0 50.25 A101 1997 5 |Paiement prov. charges 5/1997 DURAND Paul|"}));
        for (const QVariantMap& line : data.rows("journal")) {
            QCOMPARE(line["clerecette"].toString(), key);
            QCOMPARE(line["nomlocat"].toString(), padded("DURAND Paul"));
            QCOMPARE(line["pointage"].toInt(), 0);
            // The line is stamped with the time of the context's clock, not the computer's. The
            // same day agrees with the year, month and payment date that a new form starts with.
            QCOMPARE(line["date"].toString(), QStringLiteral("15/05/1997 10:30:00"));
            QCOMPARE(line["ville"].toString(), padded("69002 Lyon"));
            QCOMPARE(line["prop_nom"].toString(), padded("Martin, Jean"));
        }

        // Ready for the next receipt: amounts reset, lot and period kept.
        for (const char* name : {"text4", "text5", "text6", "text7", "text8", "text9"})
            QCOMPARE(text(form, name), QStringLiteral("0"));
        QCOMPARE(text(form, "Text10"), QString());
        // The lot's occupant, as for the first one: not a vacant lot's blank.
        QCOMPARE(text(form, "Text1"), padded("DURAND Paul"));
        QVERIFY(form.findChild<QComboBox*>("code")->currentText().startsWith("A101"));
        QCOMPARE(text(form, "Text2"), QStringLiteral("1997"));
        QCOMPARE(text(form, "mois"), QStringLiteral("5"));
        QVERIFY(form.isVisible());
        // The next save looks the tenant up again.
        type(form, "text4", "100");
        // The form was not closed in between, so this second save also shows that one form can
        // store several receipts, each as a row of its own.
        click(form, "OK");
        QCOMPARE(data.rows("recettes").at(1)["occupant"].toString(), padded("DURAND Paul"));
    }

    // Which amounts give which lines, one save each.
    void paymentLinesOfAmounts_data()
    {
        QTest::addColumn<QString>("rent");
        QTest::addColumn<QString>("misc");
        QTest::addColumn<QStringList>("lines");
        // An empty amount is accepted and counts as 0, whereas an empty year is refused in
        // nonNumericValueWritesNothing.
        QTest::newRow("zero amounts write no line") << "0"
                                                    << "" << QStringList();
        // A negative amount is still an amount: the test for writing a line is "not zero", not
        // "above zero", and the sign goes into the line unchanged.
        QTest::newRow("negative miscellaneous amount")
            << "0"
            << "-20" << QStringList{"P D 0 -20 A101 1997 5 |Paiement divers 5/1997 DURAND Paul|"};
        QTest::newRow("rent and miscellaneous")
            << "1000,5"
            << ",5"
            << QStringList{"P L 0 1000.5 A101 1997 5 |Paiement loyer 5/1997 DURAND Paul|",
                           "P D 0 0.5 A101 1997 5 |Paiement divers 5/1997 DURAND Paul|"};
        // Amounts are stored to the cent: what rounds to 0 is 0.
        QTest::newRow("less than half a cent") << "0,004"
                                               << "-0.001" << QStringList();
        // 500,004 comes down to 500, and -0,005 goes to -0.01: a half cent is rounded away from
        // zero, for negative amounts as well.
        QTest::newRow("rounded to the cent")
            << "500,004"
            << "-0,005"
            << QStringList{"P L 0 500 A101 1997 5 |Paiement loyer 5/1997 DURAND Paul|",
                           "P D 0 -0.01 A101 1997 5 |Paiement divers 5/1997 DURAND Paul|"};
    }
    // Whatever lines the amounts give, exactly one receipt row is expected: a receipt of zeros is
    // stored, with an empty journal.
    void paymentLinesOfAmounts()
    {
        QFETCH(QString, rent);
        QFETCH(QString, misc);
        QFETCH(QStringList, lines);
        ReceiptData data(ctx());
        ReceiptEntryDialog form(data.ctx);
        form.show();
        type(form, "text4", rent);
        type(form, "text7", misc);
        click(form, "OK");
        // An empty last message stands for no message shown. Checking it before the tables makes a
        // refused save fail here, with the refusal's text in the output.
        QCOMPARE(lastMessage(), QString());
        QCOMPARE(data.rows("recettes").size(), 1);
        QCOMPARE(data.journal(), lines);
    }

    // The label is built as part, period, blank, tenant. With thirty blanks for a tenant, only the
    // single blank after the year remains at its end, while nomlocat and occupant keep the full
    // thirty. Owner fields are likewise filled with blanks of their own width, two for the number
    // and thirty for the name.
    void blankTenantEndsLabelWithYearAndBlank()
    {
        ReceiptData data(ctx());
        ReceiptEntryDialog form(data.ctx);
        form.show();
        chooseLot(form, "B201");
        type(form, "text4", "300");
        click(form, "OK");
        QCOMPARE(data.journal(), QStringList{"P L 0 300 B201 1997 5 |Paiement loyer 5/1997 |"});
        const QVariantMap line = data.rows("journal").at(0);
        QCOMPARE(line["nomlocat"].toString(), Pad(QString(), 30));
        QCOMPARE(line["prop_num"].toString(), QStringLiteral("  "));
        QCOMPARE(line["prop_nom"].toString(), Pad(QString(), 30));
        QCOMPARE(data.rows("recettes").at(0)["occupant"].toString(), Pad(QString(), 30));
    }

    // Lease duty, fees and TVA computed on save, the owner's special rate included.
    void computedAmounts_data()
    {
        // With the rates set in computedAmounts, a rent of 1000 gives 1000 × 2.5 % = 25 of duty,
        // 1000 × 8 % = 80 of fees and 80 × 20.6 % = 16.48 of TVA. Fees and TVA come out negative
        // because the sign rule applies to computed amounts too.
        QTest::addColumn<QString>("lot");
        QTest::addColumn<QString>("rent");
        QTest::addColumn<float>("duty");
        QTest::addColumn<float>("fees");
        QTest::addColumn<float>("tva");
        QTest::newRow("general rate") << "A101"
                                      << "1000" << 25.0f << -80.0f << -16.48f;
        // Just below 1000 the duty falls to 0 rather than to 24.99. The fees are 79.9992, stored
        // as 80, so the two other results are the same as in the row above.
        QTest::newRow("under the floor") << "A101"
                                         << "999,99" << 0.0f << -80.0f << -16.48f;
        // Stored as 1000,00: it pays the duty as a rent typed 1000 does.
        QTest::newRow("rounded up to the floor") << "A101"
                                                 << "999,999" << 25.0f << -80.0f << -16.48f;
        // The owner of A102 has a rate of his own: 100 of fees on 1000 is 10 %, not the general 8
        // %. The TVA follows the fees, 100 × 20.6 % = 20.6.
        QTest::newRow("owner's special rate") << "A102"
                                              << "1000" << 25.0f << -100.0f << -20.6f;
    }
    void computedAmounts()
    {
        QFETCH(QString, lot);
        QFETCH(QString, rent);
        QFETCH(float, duty);
        QFETCH(float, fees);
        QFETCH(float, tva);
        ReceiptData data(ctx());
        Settings& s = data.ctx.settings;
        // honoAuto turns the computing of fees on and honoLoyer makes the rent count in their
        // base; the rent is the one amount typed here.
        s.droitBailAuto = s.honoAuto = s.tvaAuto = s.honoLoyer = true;
        s.droitBailTaux = 2.5f;
        s.honoTaux = 8;
        s.tvaTaux = 20.6f;
        ReceiptEntryDialog form(data.ctx);
        form.show();
        // The lot is chosen before saving because the fee rate depends on its owner.
        chooseLot(form, lot);
        type(form, "text4", rent);
        click(form, "OK");
        // Results are read from the stored row, not from the boxes, since a new receipt's boxes go
        // back to "0" after the save.
        const QVariantMap r = data.rows("recettes").at(0);
        QCOMPARE(r["droit_bail"].toFloat(), duty);
        QCOMPARE(r["honoraires"].toFloat(), fees);
        QCOMPARE(r["tva"].toFloat(), tva);
        const QStringList lines = data.journal();
        // The rent gives the first line and a duty other than zero the second. Computed fees and
        // TVA add none, just as typed ones do not.
        QCOMPARE(lines.size(), duty != 0 ? 2 : 1);
        if (duty != 0)
            QVERIFY2(lines.at(1).startsWith("P B 0 25 "), qPrintable(lines.at(1)));
    }

    // Texts that are not numbers and numbers outside the accepted range share one message and one
    // outcome, so they share this table.
    void nonNumericValueWritesNothing_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("letters in the rent") << "text4"
                                             << "12a";
        QTest::newRow("two commas") << "text6"
                                    << "1,2,3";
        QTest::newRow("fee with a unit") << "text8"
                                         << "5 F";
        // A minus sign is accepted in front, as "-20" in text7 shows, but not behind the digits.
        QTest::newRow("TVA sign after") << "text9"
                                        << "5-";
        QTest::newRow("empty year") << "Text2"
                                    << "";
        // "19,9" would pass as an amount; the year must be a whole number.
        QTest::newRow("decimal year") << "Text2"
                                      << "19,9";
        // Amounts are held up to 999 999 999,99.
        QTest::newRow("rent of a thousand millions") << "text4"
                                                     << "1000000000";
        // The value as typed is under one thousand million, but to the cent it becomes 1 000 000
        // 000,00, one cent over the largest amount. The limit has to hold for the rounded value.
        QTest::newRow("rent rounding past the largest") << "text4"
                                                        << "999999999,995";
        // Twenty digits exceed a signed 64-bit integer, whose largest value is about 9.22 × 10^18.
        // Such a number must be refused, not wrapped round into a plausible amount.
        QTest::newRow("rent of 20 digits") << "text4"
                                           << "12345678901234567890";
        QTest::newRow("fee of 19 digits") << "text8"
                                          << "9999999999999999999";
        // This one fits 64 bits as it stands, but not once counted in cents: about 1.23 × 10^17
        // times 100 is 1.23 × 10^19. A range check made after such a multiplication would come too
        // late.
        QTest::newRow("TVA of 18 digits") << "text9"
                                          << "123456789012345678";
        QTest::newRow("negative misc too large") << "text7"
                                                 << "-1000000000";
    }
    void nonNumericValueWritesNothing()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        ReceiptData data(ctx());
        ReceiptEntryDialog form(data.ctx);
        form.show();
        // Two valid amounts are typed first, so that the value under test is the sole cause of the
        // refusal and a partial save would have something to write.
        type(form, "text4", "500");
        type(form, "text7", "-20");
        type(form, field.toLatin1().constData(), value);
        click(form, "OK");
        QCOMPARE(MessageService::shown().size(), 1);
        QCOMPARE(lastMessage(), QString::fromUtf8("Une des valeurs n'est pas numérique"));
        QCOMPARE(MessageService::shown().last().icon, MessageService::Icon::Exclamation);
        QVERIFY(MessageService::shown().last().beep);
        QCOMPARE(data.rows("recettes").size(), 0);
        QCOMPARE(data.rows("journal").size(), 0);
        QCOMPARE(text(form, field.toLatin1().constData()), value); // kept as typed
        // The other box must keep its content too: a refusal may not reset the form. The row that
        // tests text7 itself has replaced the "-20" and is left out.
        if (field != "text7")
            QCOMPARE(text(form, "text7"), QStringLiteral("-20"));
    }

    // A receipt keyed without the mouse: Tab goes down the form, the access
    // keys reach their boxes, the arrows change the month and Enter saves.
    void keyboardOnly()
    {
        ReceiptData data(ctx());
        ReceiptEntryDialog form(data.ctx);
        // The form has to be the active window: focus and Alt shortcuts follow window activation,
        // and showing the form is not enough for them.
        QVERIFY(pvtest::activate(&form));
        // The order is compared in full, so a control added to the form without a place in the tab
        // order, or put in the wrong place, fails here.
        QCOMPARE(pvtest::tabChain(form.findChild<QWidget*>("code")),
                 QStringList({"code", "Text2", "mois", "moisscroll", "text4", "text5", "text6",
                              "text7", "Text10", "text8", "text9", "datepaie", "moispaye",
                              "SSCheck1", "OK", "Annule"}));
        const QMap<QChar, QStringList> keys = pvtest::accessKeys(&form);
        // A letter held by two controls would be ambiguous: Qt then only moves between them
        // instead of acting on one. The failure text names the controls that share it.
        for (auto it = keys.cbegin(); it != keys.cend(); ++it)
            QVERIFY2(it.value().size() == 1, qPrintable(it.value().join(" / ")));
        QCOMPARE(pvtest::altKey(&form, 'v'), QString("datepaie"));
        QCOMPARE(pvtest::altKey(&form, 'r'), QString("moispaye"));
        QCOMPARE(pvtest::altKey(&form, 'm'), QString("mois"));
        QCOMPARE(text(form, "mois"), QString("5"));
        auto* month = control<QLineEdit>(form, "mois");
        // Up, Up, Down takes the month from 5 to 7 and back to 6.
        QTest::keyClick(month, Qt::Key_Up);
        QTest::keyClick(month, Qt::Key_Up);
        QTest::keyClick(month, Qt::Key_Down);
        QCOMPARE(text(form, "mois"), QString("6"));
        // Changing the receipt's month must not move the clock of the shared context, from which
        // dates are taken.
        QCOMPARE(data.ctx.clock.today().month(), 5);
        auto* scroll = form.findChild<QScrollBar*>("moisscroll");
        scroll->setFocus();
        // On the bar, Right and Up both go forward, 6 to 7 to 8, and Left goes back to 7. Up
        // therefore means a later month in the bar as it does in the month box.
        QTest::keyClick(scroll, Qt::Key_Right);
        QCOMPARE(text(form, "mois"), QString("7"));
        QTest::keyClick(scroll, Qt::Key_Up);
        QCOMPARE(text(form, "mois"), QString("8"));
        QTest::keyClick(scroll, Qt::Key_Left);
        // End and Home jump to the limits of the range, 12 and 1. One is read from the bar and the
        // other from the box, which shows that the two follow each other.
        QTest::keyClick(month, Qt::Key_End);
        QCOMPARE(scroll->value(), 12);
        QTest::keyClick(month, Qt::Key_Home);
        QCOMPARE(text(form, "mois"), QString("1"));
        QCOMPARE(text(form, "Text1"), padded("DURAND Paul"));

        QCOMPARE(pvtest::altKey(&form, 'l'), QString("text4"));
        // The amount is keyed with a blank between the thousands, and must be stored as 1250.
        QTest::keyClicks(control<QLineEdit>(form, "text4"), "1 250");
        QCOMPARE(pvtest::altKey(&form, 'c'), QString("Text10"));
        QTest::keyClicks(control<QLineEdit>(form, "Text10"), "janvier");
        // Return in a text box acts as OK, so the save is made without leaving the last box filled
        // in.
        QTest::keyClick(control<QLineEdit>(form, "Text10"), Qt::Key_Return);
        QCOMPARE(lastMessage(), QString());
        const auto receipts = data.rows("recettes");
        QCOMPARE(receipts.size(), 1);
        QCOMPARE(receipts[0]["mois"].toInt(), 1);
        QCOMPARE(receipts[0]["loyer"].toDouble(), 1250.0);
        QCOMPARE(receipts[0]["comment"].toString(), QString("janvier"));
        QVERIFY(form.isVisible()); // ready for the next one, the focus on the lot
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("code"));
        // Enter on a focused button presses that one.
        QTest::keyClick(form.findChild<QPushButton*>("Annule"), Qt::Key_Return);
        QVERIFY(!form.isVisible());
        // Still one receipt: Return on the cancel button closed the form without also setting off
        // the OK that it triggers from a text box.
        QCOMPARE(data.rows("recettes").size(), 1);
    }

    // A refused value takes the user to its box, the text selected for correction.
    void refusalFocusesTheBox_data()
    {
        // critical selects the expected icon: the numeric refusal shows an exclamation, the others
        // here a critical message. The message column is only searched for inside the text shown,
        // so it may be a fragment such as the rejected character.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("critical");
        // "26" is a valid number and passes the numeric check; it is refused as a year, with a
        // message of its own.
        QTest::newRow("two-digit year")
            << "Text2"
            << "26" << QString::fromUtf8("L'année est incorrecte") << true;
        // 2100 is the last year accepted, so 2101 is the nearest value beyond it.
        QTest::newRow("year past 2100")
            << "Text2"
            << "2101" << QString::fromUtf8("L'année est incorrecte") << true;
        QTest::newRow("provisions")
            << "text6"
            << "12a" << QString::fromUtf8("Une des valeurs n'est pas numérique") << false;
        QTest::newRow("comment") << "Text10" << QString::fromUtf8("Payé ✓")
                                 << QString::fromUtf8("✓") << true;
        QTest::newRow("payment date") << "datepaie"
                                      << "31/04/1997" << kBadPaymentDate << true;
    }
    void refusalFocusesTheBox()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(bool, critical);
        ReceiptData data(ctx());
        ReceiptEntryDialog form(data.ctx);
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // form is activated and not merely shown.
        QVERIFY(pvtest::activate(&form));
        type(form, "text4", "500");
        type(form, field.toLatin1().constData(), value);
        // Focus is put on a valid box before the click. Without this it could still be on the
        // faulty one from typing, and the check would pass though the form had done nothing.
        control<QLineEdit>(form, "text4")->setFocus();
        click(form, "OK");
        QCOMPARE(MessageService::shown().size(), 1);
        QVERIFY2(lastMessage().contains(message), qPrintable(lastMessage()));
        QCOMPARE(MessageService::shown().last().icon,
                 critical ? MessageService::Icon::Critical : MessageService::Icon::Exclamation);
        QCOMPARE(data.rows("recettes").size(), 0);
        QLineEdit* atFault = control<QLineEdit>(form, field.toLatin1().constData());
        QCOMPARE(QApplication::focusWidget(), atFault);
        // The whole text is selected, even where a single character is at fault, so typing
        // replaces it at once.
        QCOMPARE(atFault->selectedText(), value);
    }

    // Amounts are stored and shown to the cent, beyond the seven digits of single precision.
    void amountsKeptToTheCent_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");
        // In single precision the nearest value to 1234567.89 is 1234567.875, because floats of
        // that size are 0.125 apart. The cents survive only if the amount stays in double
        // precision or in whole cents throughout.
        QTest::newRow("millions and cents") << "1234567,89" << 1234567.89 << "1234567,89";
        // 16777217 is 2^24 + 1, the first whole number a float cannot hold; it would come back as
        // 16777216.
        QTest::newRow("above float integers") << "16777217" << 16777217.0 << "16777217";
        QTest::newRow("largest") << "999999999,99" << 999999999.99 << "999999999,99";
        // A point is accepted on entry, but the form shows a comma when the receipt is opened
        // again.
        QTest::newRow("point typed") << "1234567.8" << 1234567.8 << "1234567,8";
        // Typed as it is read.
        QTest::newRow("grouped thousands") << "1 234 567,89" << 1234567.89 << "1234567,89";
        // The no-break space U+00A0 is what formatted figures often contain when copied from a
        // document, so it must separate thousands as a plain blank does.
        QTest::newRow("no-break space") << QString::fromUtf8("2\u00a0500") << 2500.0 << "2500";
    }
    void amountsKeptToTheCent()
    {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(QString, shown);
        ReceiptData data(ctx());
        {
            // The first form lives in a block of its own and is gone before the second is built,
            // so what the second shows can come only from the stored row.
            ReceiptEntryDialog form(data.ctx);
            form.show();
            type(form, "text4", typed);
            type(form, "text6", typed);
            click(form, "OK");
            QCOMPARE(lastMessage(), QString());
        }
        const QVariantMap r = data.rows("recettes").at(0);
        QCOMPARE(r["loyer"].toDouble(), stored);
        QCOMPARE(r["prov_charges"].toDouble(), stored);
        const auto lines = data.rows("journal");
        QCOMPARE(lines.size(), 2);
        // Row and journal line are checked separately because the amount is written to each of
        // them; a loss of precision in one would not show in the other.
        QCOMPARE(lines[0]["encaissement"].toDouble(), stored);

        // Opened again for a change: the same text, so nothing counts as changed.
        data.ctx.editedEntryKey = r["cleunik"].toLongLong();
        ReceiptEntryDialog form(data.ctx);
        QCOMPARE(text(form, "text4"), shown);
        QCOMPARE(text(form, "text6"), shown);
        form.show();
        // The second save goes through the text in the boxes. If showing and reading an amount did
        // not give back the same value, the receipt would change a little each time it was opened
        // and saved.
        click(form, "OK");
        QCOMPARE(data.rows("recettes").at(0)["loyer"].toDouble(), stored);
    }

    // A computed amount the database cannot hold is refused like a typed one.
    void computedAmountTooLargeWritesNothing_data()
    {
        // Each row makes a different computed amount too large, while the typed rent, 999 999 999,
        // is itself within the limit.
        QTest::addColumn<QString>("switchOn");
        QTest::newRow("lease duty") << "droitBail";
        QTest::newRow("fees beyond single precision") << "hono";
    }
    void computedAmountTooLargeWritesNothing()
    {
        QFETCH(QString, switchOn);
        ReceiptData data(ctx());
        Settings& s = data.ctx.settings;
        if (switchOn == "droitBail") {
            s.droitBailAuto = true;
            // A rate of 1000 % on this rent gives 9 999 999 990, about ten times the largest
            // amount held.
            s.droitBailTaux = 1000;
        } else {
            s.honoAuto = s.honoLoyer = true;
            // The largest float is about 3.4 × 10^38; as a percentage of the rent it gives about
            // 3.4 × 10^45. A float would turn that into infinity, and the range check must still
            // refuse it.
            s.honoTaux = std::numeric_limits<float>::max();
        }
        ReceiptEntryDialog form(data.ctx);
        form.show();
        type(form, "text4", "999999999");
        click(form, "OK");
        QCOMPARE(lastMessage(), QString::fromUtf8("Une des valeurs n'est pas numérique"));
        // Both tables stay empty: computed amounts have to be checked before the first row is
        // written, at the same stage as typed ones.
        QCOMPARE(data.rows("recettes").size(), 0);
        QCOMPARE(data.rows("journal").size(), 0);
    }

    // A comment that cannot be stored is refused at its box: a character outside the
    // code page, or a pasted control character.
    void unstorableCommentWritesNothing_data()
    {
        // named is what the message must mention: the character itself when it can be seen, and
        // its French name when it is a line break or a tab, which would be invisible in the text.
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QString>("named");
        QTest::newRow("outside the code page")
            << QString::fromUtf8("Payé ✓") << QString::fromUtf8("✓");
        QTest::newRow("line break") << QString::fromUtf8("Payé\nen retard") << "saut de ligne";
        QTest::newRow("tab") << QString("avril\tmai") << "tabulation";
    }
    void unstorableCommentWritesNothing()
    {
        QFETCH(QString, comment);
        QFETCH(QString, named);
        ReceiptData data(ctx());
        ReceiptEntryDialog form(data.ctx);
        form.show();
        type(form, "text4", "500");
        control<QLineEdit>(form, "Text10")->clear();
        // insert() puts the text in as a paste would. Keyed in, a tab would move the focus on and
        // a Return would save the form, so neither would reach the comment.
        control<QLineEdit>(form, "Text10")->insert(comment);
        control<QLineEdit>(form, "text4")->setFocus();
        click(form, "OK");
        QCOMPARE(MessageService::shown().size(), 1);
        QVERIFY2(lastMessage().contains(named), qPrintable(lastMessage()));
        QCOMPARE(MessageService::shown().last().icon, MessageService::Icon::Critical);
        // The form's own focusWidget() is used because the window is shown but not activated here;
        // it gives the box that holds the focus within the form even when the application has
        // none.
        QCOMPARE(form.focusWidget(), control<QLineEdit>(form, "Text10"));
        // The comment stays as it was, control character included; the form does not strip it
        // silently.
        QCOMPARE(text(form, "Text10"), comment);
        QCOMPARE(data.rows("recettes").size(), 0);
        QCOMPARE(data.rows("journal").size(), 0);
    }

    // A modification saved untouched reverses the stored amounts and posts them again;
    // fees and TVA stay as they were although HonoTVANeg is on.
    void unchangedModification_data()
    {
        // Off, the cancellation puts the stored amount in the call column with its sign: 500 and
        // 0. On, it puts the opposite amount in the payment column: 0 and -500, and for the stored
        // -20 it gives 20. Either way all cancellation lines carry L as their second letter, so
        // the label is what tells which part was cancelled.
        QTest::addColumn<QString>("appelAnnulNeg");
        QTest::addColumn<QStringList>("cancellations");
        QTest::newRow("AppelAnnulNeg off")
            << "NO"
            << QStringList{"P L 500 0 A101 1997 5 |annul loyer 5/1997 DURAND Paul|",
                           "P L 12.5 0 A101 1997 5 |annul droit de bail 5/1997 DURAND Paul|",
                           "P L -20 0 A101 1997 5 |annul divers 5/1997 DURAND Paul|"};
        QTest::newRow("AppelAnnulNeg on")
            << "YES"
            << QStringList{"P L 0 -500 A101 1997 5 |annul loyer 5/1997 DURAND Paul|",
                           "P L 0 -12.5 A101 1997 5 |annul droit de bail 5/1997 DURAND Paul|",
                           "P L 0 20 A101 1997 5 |annul divers 5/1997 DURAND Paul|"};
    }
    void unchangedModification()
    {
        QFETCH(QString, appelAnnulNeg);
        QFETCH(QStringList, cancellations);
        ReceiptData data(ctx());
        data.ctx.settings.appelAnnulNeg = appelAnnulNeg == "YES";
        // The sign rule is switched on and the stored fees are positive, 30. If saving untouched
        // ran that rule, the fees would come back as -30.
        data.ctx.settings.honoTvaNeg = true;
        // The arguments are rent, lease duty, provisions, miscellaneous, fees and TVA. Provisions
        // are 0 here, so they give neither a cancellation nor a payment line.
        const qint64 key = data.storeReceipt(rtest::durandMay1997(500, 12.5, 0, -20, 30, 6));
        data.ctx.editedEntryKey = key;
        ReceiptEntryDialog form(data.ctx);
        QCOMPARE(form.windowTitle(), QString::fromUtf8("Modification d'une écriture de recettes"));
        QCOMPARE(text(form, "text4"), QStringLiteral("500"));
        QCOMPARE(text(form, "text5"), QStringLiteral("12,5"));
        QCOMPARE(text(form, "text7"), QStringLiteral("-20"));
        QCOMPARE(text(form, "text8"), QStringLiteral("30"));
        QCOMPARE(text(form, "Text1"), padded("DURAND Paul"));
        form.show();
        click(form, "OK");
        QCOMPARE(lastMessage(), QString());
        QVERIFY(!form.isVisible()); // a modification closes the form
        QCOMPARE(form.result(), int(QDialog::Accepted));

        // Order matters in this comparison: the cancellations come first, then the payments.
        QStringList expected = cancellations;
        expected << "P L 0 500 A101 1997 5 |Paiement loyer 5/1997 DURAND Paul|"
                 << "P B 0 12.5 A101 1997 5 |Paiement droit de bail 5/1997 DURAND Paul|"
                 << "P D 0 -20 A101 1997 5 |Paiement divers 5/1997 DURAND Paul|";
        QCOMPARE(data.journal(), expected);
        // The cancellation lines carry the receipt's key as well, so the whole history of a
        // receipt can be found from that one value.
        for (const QVariantMap& line : data.rows("journal"))
            QCOMPARE(line["clerecette"].toLongLong(), key);
        const auto receipts = data.rows("recettes");
        // The row is updated in place: no second receipt appears, whereas the journal only ever
        // grows in these tests.
        QCOMPARE(receipts.size(), 1);
        QCOMPARE(receipts[0]["honoraires"].toFloat(), 30.0f);
        QCOMPARE(receipts[0]["tva"].toFloat(), 6.0f);
        QCOMPARE(receipts[0]["comment"].toString(), QStringLiteral(" "));
    }

    void changedAmountRecomputesModification()
    {
        // The counterpart of the untouched case: typing another rent makes the computed fees run
        // again. 10 % of 600 is 60, negative by the sign rule, and it replaces the stored 30.
        ReceiptData data(ctx());
        data.ctx.settings.honoAuto = data.ctx.settings.honoLoyer = true;
        data.ctx.settings.honoTaux = 10;
        const qint64 key = data.storeReceipt(rtest::durandMay1997(500, 0, 0, 0, 30, 0));
        data.ctx.editedEntryKey = key;
        ReceiptEntryDialog form(data.ctx);
        form.show();
        type(form, "text4", "600");
        click(form, "OK");
        const QVariantMap r = data.rows("recettes").at(0);
        QCOMPARE(r["loyer"].toFloat(), 600.0f);
        QCOMPARE(r["honoraires"].toFloat(), -60.0f);
        // The cancellation uses the rent as stored, 500, not the one in the box; the two lines
        // together leave 600 for the month.
        QCOMPARE(data.journal(),
                 QStringList({"P L 500 0 A101 1997 5 |annul loyer 5/1997 DURAND Paul|",
                              "P L 0 600 A101 1997 5 |Paiement loyer 5/1997 DURAND Paul|"}));
    }

    // The cancellation keeps the stored lot, period and tenant but takes the
    // addresses and owner of the newly chosen lot.
    void changingTheLot()
    {
        // Only the lot changes and the rent is left alone, so the same 500 leaves A101 and arrives
        // on A102.
        ReceiptData data(ctx());
        const qint64 key = data.storeReceipt(rtest::durandMay1997(500, 0, 0, 0));
        data.ctx.editedEntryKey = key;
        ReceiptEntryDialog form(data.ctx);
        form.show();
        chooseLot(form, "A102");
        QCOMPARE(text(form, "Text1"), padded("MARTIN Anne"));
        click(form, "OK");
        QCOMPARE(data.journal(),
                 QStringList({"P L 500 0 A101 1997 5 |annul loyer 5/1997 DURAND Paul|",
                              "P L 0 500 A102 1997 5 |Paiement loyer 5/1997 MARTIN Anne|"}));
        const auto lines = data.rows("journal");
        QCOMPARE(lines[0]["nomlocat"].toString(), padded("DURAND Paul"));
        // The loop takes in the cancellation as well as the payment: both are expected with the
        // details of A102 and its owner, though the first is still coded A101.
        for (const QVariantMap& line : lines) {
            QCOMPARE(line["adr2"].toString(), padded("3ème étage"));
            QCOMPARE(line["prop_num"].toString(), QStringLiteral("02"));
            QCOMPARE(line["prop_nom"].toString(), padded("Bernard, Léa"));
            QCOMPARE(line["prop_adr2"].toString(), padded("Bât. B"));
        }
        const QVariantMap r = data.rows("recettes").at(0);
        QCOMPARE(r["code"].toString(), QStringLiteral("A102"));
        QCOMPARE(r["occupant"].toString(), padded("MARTIN Anne"));
        QCOMPARE(r["prop_num"].toString(), QStringLiteral("02"));
    }

    void monthThirteenShownAsOneSavedAsOne()
    {
        ReceiptData data(ctx());
        QVariantMap fields = rtest::durandMay1997(500, 0, 0, 0);
        // The month is overwritten after the helper has built the record, giving a stored value
        // that cannot be chosen in the form, whose months run from 1 to 12.
        fields["mois"] = 13;
        const qint64 key = data.storeReceipt(fields);
        data.ctx.editedEntryKey = key;
        ReceiptEntryDialog form(data.ctx);
        // Month 13 is shown as "01", with a leading zero that a normal month such as "5" does not
        // have. The year is not moved on: the payment below is posted to 1/1997.
        QCOMPARE(text(form, "mois"), QStringLiteral("01"));
        QCOMPARE(form.findChild<QScrollBar*>("moisscroll")->value(), 1);
        form.show();
        click(form, "OK");
        QCOMPARE(data.rows("recettes").at(0)["mois"].toInt(), 1);
        // Reversed as stored, posted for January.
        QCOMPARE(data.journal(),
                 QStringList({"P L 500 0 A101 1997 13 |annul loyer 13/1997 DURAND Paul|",
                              "P L 0 500 A101 1997 1 |Paiement loyer 1/1997 DURAND Paul|"}));
    }

    void missingReceiptAtOpening()
    {
        ReceiptData data(ctx());
        // No receipt has been stored, so no row can match this key.
        data.ctx.editedEntryKey = 999;
        ReceiptEntryDialog form(data.ctx);
        // exec() is called with nothing prepared to close the form. It must return by itself with
        // Rejected; a form that opened in spite of the missing row would hang the test here.
        QCOMPARE(form.exec(), int(QDialog::Rejected));
        QCOMPARE(MessageService::shown().size(), 1);
        QCOMPARE(lastMessage(), QStringLiteral("Enregistrement non concordant"));
        QCOMPARE(MessageService::shown().last().icon, MessageService::Icon::Exclamation);
        QCOMPARE(data.rows("recettes").size(), 0);
        QCOMPARE(data.rows("journal").size(), 0);
    }

    void receiptDeletedWhileOpen()
    {
        ReceiptData data(ctx());
        // The form loads its receipt while the row still exists; the row is removed afterwards
        // through a separate connection, as another window or program might do.
        const qint64 key = data.storeReceipt(rtest::durandMay1997(500, 0, 0, 0));
        data.ctx.editedEntryKey = key;
        ReceiptEntryDialog form(data.ctx);
        form.show();
        {
            auto db = data.open();
            auto rs = db->openTable("recettes", nullptr);
            rs->setIndex("Icleunik");
            // deleteCurrent() acts on the row the recordset stands on, so the seek on the key
            // index must succeed first.
            QVERIFY(rs->seek("=", {key}));
            QVERIFY(rs->deleteCurrent());
        }
        click(form, "OK");
        QCOMPARE(lastMessage(), QStringLiteral("Enregistrement non concordant"));
        // A modification whose receipt has vanished cannot be saved by trying again, so the form
        // closes, unlike after a refused value.
        QVERIFY(!form.isVisible());
        QCOMPARE(data.rows("recettes").size(), 0);
        // No cancellation line either: the receipt must be found again before its old amounts are
        // reversed.
        QCOMPARE(data.rows("journal").size(), 0);
    }

    // A line refused by the engine after the receipt row and a first line were
    // stored: nothing of the save remains.
    void failureMidwayLeavesNothing()
    {
        ReceiptData data(ctx());
        // The condition lets the rent line in and stops the lease duty line, which comes second.
        // By then the receipt row and one line have been written, so empty tables prove that the
        // save is undone as a unit.
        QVERIFY(pvtest::refuseInserts(data.file("RECETTES.MDB"), "journal", "NEW.type2 = 'B'"));
        ReceiptEntryDialog form(data.ctx);
        form.show();
        type(form, "text4", "500");
        type(form, "text5", "10");
        click(form, "OK");
        QCOMPARE(MessageService::shown().size(), 1);
        QVERIFY(lastMessage().startsWith("The following Error occurred:"));
        QVERIFY(lastMessage().contains("disk refused the line"));
        QCOMPARE(data.rows("recettes").size(), 0);
        QCOMPARE(data.rows("journal").size(), 0);
        // The form stays open with its amounts, so the user can try again without typing them
        // afresh.
        QVERIFY(form.isVisible());
        QCOMPARE(text(form, "text4"), QStringLiteral("500"));
    }

    // RECETTES.MDB found damaged by the start-up check: a receipt is refused
    // with the reason and what to do, never told as saved.
    void damagedFileRefusesTheReceipt()
    {
        ReceiptData data(ctx());
        // The damage is in the reddition table, which a receipt does not write to. The save is
        // refused all the same: the file as a whole counts as damaged.
        QVERIFY(pvtest::DamageLastLeaf(data.file("RECETTES.MDB"), "reddition"));
        // The check has to run after the damage is made and before the save, since its finding is
        // what the save goes by.
        CheckEntryDatabases(); // as at start-up
        ReceiptEntryDialog form(data.ctx);
        form.show();
        type(form, "text4", "500");
        click(form, "OK");
        QCOMPARE(MessageService::shown().size(), 1);
        QCOMPARE(MessageService::shown()[0].icon, MessageService::Icon::Critical);
        QVERIFY2(lastMessage().contains("RECETTES.MDB") && lastMessage().contains("endommagée") &&
                     lastMessage().contains("Sauvegardes/Restaurations"),
                 qPrintable(lastMessage()));
        QCOMPARE(data.rows("recettes").size(), 0);
        QCOMPARE(data.rows("journal").size(), 0);
        QVERIFY(form.isVisible());
    }

    void failedModificationKeepsStoredReceipt()
    {
        ReceiptData data(ctx());
        const qint64 key = data.storeReceipt(rtest::durandMay1997(500, 0, 0, 0));
        // The refused line is the provisions line. The cancellation of 500 and the new rent of 450
        // come before it, so the failure strikes after the stored receipt has begun to change.
        QVERIFY(pvtest::refuseInserts(data.file("RECETTES.MDB"), "journal", "NEW.type2 = 'C'"));
        data.ctx.editedEntryKey = key;
        ReceiptEntryDialog form(data.ctx);
        form.show();
        type(form, "text4", "450");
        type(form, "text6", "40");
        click(form, "OK");
        QVERIFY(lastMessage().startsWith("The following Error occurred:"));
        QCOMPARE(data.rows("journal").size(), 0); // no cancellation line left either
        // The row must hold its old amounts, 500 and 0: changing the receipt belongs to the same
        // unit as its journal lines.
        QCOMPARE(data.rows("recettes").at(0)["loyer"].toFloat(), 500.0f);
        QCOMPARE(data.rows("recettes").at(0)["prov_charges"].toFloat(), 0.0f);
    }

    void quittancePrintedAfterSave()
    {
        ReceiptData data(ctx());
        data.ctx.settings.quitCopies = 2;
        // runs() is a static list that outlives a form; it is cleared so that the counts below
        // start from zero.
        ReportOutput::clearRuns();
        // Redirection writes the pages to a PDF whose text can be read. The run still records
        // Printer as its destination, so the choice made by the form can be checked.
        ReportOutput::redirectToPdf(data.file("out"));
        ReceiptEntryDialog form(data.ctx);
        form.show();
        type(form, "text4", "500");
        click(form, "OK"); // not printed
        QCOMPARE(ReportOutput::runs().size(), 0);
        chooseLot(form, "A102");
        type(form, "text4", "1234567,89");
        // Printing is asked for on this one receipt by ticking the box, with no change to the
        // settings.
        form.findChild<QCheckBox*>("SSCheck1")->setChecked(true);
        click(form, "OK");
        ReportOutput::endRedirect();
        QCOMPARE(data.rows("recettes").size(), 2);
        QCOMPARE(ReportOutput::runs().size(), 1);
        const ReportOutput::Run run = ReportOutput::runs().at(0);
        QCOMPARE(run.report, QStringLiteral("QUITTANC.RPT"));
        QCOMPARE(run.destination, ReportDestination::Printer);
        QCOMPARE(run.copies, 2);
        // Only the receipt just stored is selected.
        const QString pdf = pvtest::pdfText(run.filePath);
        QVERIFY2(pdf.contains("MARTIN Anne"), qPrintable(pdf));
        QVERIFY(!pdf.contains("DURAND Paul"));
        // simplified() turns runs of white space, no-break spaces included, into single plain
        // blanks, so the comparison does not depend on which kind separates the thousands.
        QVERIFY2(pdf.simplified().contains(QString::fromUtf8("1 234 567,89")), qPrintable(pdf));
        QCOMPARE(lastMessage(), QString());
    }

    // The document follows the money: May calls 500 of rent and 50 of
    // provisions; 300 paid get a reçu saying what is left, the rest paid
    // later gets the quittance of the month, and the reçu stays a reçu.
    void partPaymentGetsAReceiptThenTheRestTheQuittance()
    {
        ReceiptData data(ctx());
        // The forecast has to be in the journal before the form is built, because the amounts
        // proposed at opening are read from it.
        forecastMay(data, 500, 50);
        data.ctx.settings.quitAuto = true;
        ReportOutput::redirectToPdf(data.file("out"));
        ReceiptEntryDialog form(data.ctx);
        form.show();
        // What the month calls, proposed; what the tenant owes in all, shown.
        QCOMPARE(text(form, "text4"), QStringLiteral("500,00"));
        QCOMPARE(text(form, "text6"), QStringLiteral("50,00"));
        // 500 of rent and 50 of provisions give 550 owed, as nothing has been paid yet.
        QCOMPARE(text(form, "restedu"), QStringLiteral("550,00"));
        QCOMPARE(text(form, "datepaie"), QStringLiteral("15/05/1997"));
        type(form, "text4", "300");
        type(form, "text6", "0");
        // A payment date earlier than the clock's day keeps two dates apart in the document: the
        // money came in on the 10th, the paper is made out on the 15th.
        type(form, "datepaie", "10/05/1997");
        click(form, "OK");
        QCOMPARE(lastMessage(), QString());
        QCOMPARE(ReportOutput::runs().size(), 1);
        const ReportOutput::Run part = ReportOutput::runs().at(0);
        QCOMPARE(part.report, QStringLiteral("RECU.RPT"));
        const QString recu = pvtest::flat(pvtest::pdfText(part.filePath));
        for (const char* said :
             {"REÇU DE PAIEMENT", "Paiement reçu le 10 mai 1997", "Total reçu 300,00 €",
              "mai 1997 300,00 € 250,00 €", "Reste dû pour ces mois 250,00 €",
              "Fait le 15 mai 1997", "Signature du bailleur", "Martin, Jean", "DURAND Paul"})
            QVERIFY2(recu.contains(QString::fromUtf8(said)),
                     qPrintable(QString::fromUtf8(said) + " in " + recu));
        // The word itself must be absent, whatever its case: a document for part of the month may
        // not pass for a quittance.
        QVERIFY2(!recu.contains("quittance", Qt::CaseInsensitive), qPrintable(recu));

        // The rest of the month, proposed once the month is chosen again.
        chooseLot(form, "A102");
        chooseLot(form, "A101");
        // Per part, 500 - 300 = 200 of rent and 50 - 0 = 50 of provisions, which add up to the 250
        // still owed.
        QCOMPARE(text(form, "text4"), QStringLiteral("200,00"));
        QCOMPARE(text(form, "text6"), QStringLiteral("50,00"));
        QCOMPARE(text(form, "restedu"), QStringLiteral("250,00"));
        // The clock moves on before the second save, so the two documents bear different days and
        // cannot be mistaken for each other in the checks below.
        data.ctx.clock.setFixed(QDateTime(QDate(1997, 5, 28), QTime(9, 0)));
        type(form, "datepaie", "28/05/1997");
        click(form, "OK");
        QCOMPARE(lastMessage(), QString());
        QCOMPARE(ReportOutput::runs().size(), 2);
        const ReportOutput::Run rest = ReportOutput::runs().at(1);
        QCOMPARE(rest.report, QStringLiteral("QUITTANC.RPT"));
        const QString quittance = pvtest::flat(pvtest::pdfText(rest.filePath));
        // 250 now and 300 before make the 550 called for May. The month is fully paid, which turns
        // the document into a quittance, and it mentions the earlier payment.
        for (const char* said :
             {"QUITTANCE DE LOYER", "Paiement reçu le 28 mai 1997", "Total reçu 250,00 €",
              "Fait le 28 mai 1997",
              "Somme déjà reçue pour cette période : 300,00 € ; le loyer et les charges de la "
              "période, soit 550,00 €, sont ainsi entièrement payés."})
            QVERIFY2(quittance.contains(QString::fromUtf8(said)),
                     qPrintable(QString::fromUtf8(said) + " in " + quittance));

        const auto receipts = data.rows("recettes");
        QCOMPARE(receipts.size(), 2);
        // Each printed receipt leaves a record of its nature and day in GESTION.MDB, linked by the
        // receipt's key. A later print can then repeat the document as it was first made.
        const auto documents = pvtest::tableRows("GESTION.MDB", "documents_imprimes");
        QCOMPARE(documents.size(), 2);
        QCOMPARE(documents[0]["clerecette"], receipts[0]["cleunik"]);
        QCOMPARE(documents[0]["nature"].toString(), QString::fromUtf8("reçu"));
        QCOMPARE(documents[0]["mois"].toString(), QStringLiteral("1997/05"));
        QCOMPARE(documents[0]["date"].toString(), QStringLiteral("1997-05-15"));
        QCOMPARE(documents[1]["clerecette"], receipts[1]["cleunik"]);
        QCOMPARE(documents[1]["nature"].toString(), QStringLiteral("quittance"));

        // Printed again once the month is paid: the same reçu, of the same day.
        data.ctx.clock.setFixed(QDateTime(QDate(1997, 6, 2), QTime(9, 0)));
        // By 2 June nothing is owed for May, so judging the receipt afresh would give a quittance.
        // The reprint keeps the first nature, the 250 then outstanding and the date of 15 May.
        const ReportResult again =
            PrintReceiptDocuments(QuittanceRequest(receipts[0]["cleunik"].toLongLong(), 1), &form);
        QVERIFY2(again.ok, qPrintable(again.error));
        QCOMPARE(ReportOutput::runs().last().report, QStringLiteral("RECU.RPT"));
        const QString reprint = pvtest::flat(pvtest::pdfText(ReportOutput::runs().last().filePath));
        QVERIFY2(reprint.contains(QString::fromUtf8("mai 1997 300,00 € 250,00 €")),
                 qPrintable(reprint));
        QVERIFY2(reprint.contains(QString::fromUtf8("Fait le 15 mai 1997")), qPrintable(reprint));
        // Printing again adds no record; there is still one for each receipt.
        QCOMPARE(pvtest::tableRows("GESTION.MDB", "documents_imprimes").size(), 2);
        ReportOutput::endRedirect();
    }

    // The payment date is checked before anything is stored.
    void wrongPaymentDateWritesNothing()
    {
        ReceiptData data(ctx());
        ReceiptEntryDialog form(data.ctx);
        form.show();
        type(form, "text4", "500");
        // April has thirty days: the text has the right shape but names no real day.
        type(form, "datepaie", "31/04/1997");
        click(form, "OK");
        QCOMPARE(lastMessage(), kBadPaymentDate);
        QCOMPARE(data.rows("recettes").size(), 0);
        // The payment note lives in another database than the receipt, so it is checked
        // separately: the refusal must come before either is written.
        QCOMPARE(pvtest::tableRows("GESTION.MDB", "paiements").size(), 0);
        // Only the date is corrected. The rent typed before the refusal is still in its box, and
        // the save now goes through.
        type(form, "datepaie", "30/04/1997");
        form.findChild<QCheckBox*>("moispaye")->setChecked(true);
        click(form, "OK");
        const auto notes = pvtest::tableRows("GESTION.MDB", "paiements");
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes[0]["date_paiement"].toString(), QStringLiteral("1997-04-30"));
        // The paid month is the receipt's period, May, even though the money came in on 30 April.
        // Dates are shown day first but stored year first.
        QCOMPARE(notes[0]["mois_paye"].toString(), QStringLiteral("1997/05"));
    }

    // Without GESTION.MDB the payment cannot be noted: the receipt is not stored.
    void noReceiptWithoutItsNote()
    {
        ReceiptData data(ctx());
        // The file is removed before the form is built, so the form has to cope with its absence
        // at opening as well as on saving.
        QVERIFY(QFile::remove(data.file("GESTION.MDB")));
        ReceiptEntryDialog form(data.ctx);
        form.show();
        type(form, "text4", "500");
        click(form, "OK");
        QVERIFY2(lastMessage().startsWith(QString::fromUtf8(
                     "La recette n'est pas enregistrée : GESTION.MDB ne peut pas noter")),
                 qPrintable(lastMessage()));
        // The receipt goes into RECETTES.MDB and its note into GESTION.MDB; when the note is
        // impossible, nothing may be left in the former.
        QCOMPARE(data.rows("recettes").size(), 0);
        QCOMPARE(data.rows("journal").size(), 0);
    }

    // A receipt is stored whatever it holds, but a quittance is printed only
    // for a named tenant who paid a named landlord something; else the form
    // says why.
    void quittanceOnlyWhenItMeansSomething_data()
    {
        QTest::addColumn<QString>("lot");
        QTest::addColumn<QString>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("rent");
        QTest::addColumn<QString>("misc");
        QTest::addColumn<QString>("message");
        // The messages share this ending; each row supplies the reason in front of it.
        const QString notPrinted = QString::fromUtf8(" : la quittance n'est pas éditée");
        QTest::newRow("vacant lot")
            << "A102"
            << "1997" << 8 << "500"
            << "0"
            << QString::fromUtf8("Aucun locataire n'occupe ce lot en août 1997") + notPrinted;
        // The month before January 1997, the earliest month in which another test finds DURAND
        // Paul in A101. The lot has a tenant later on, so the lookup must go by the receipt's
        // period.
        QTest::newRow("before the first tenant")
            << "A101"
            << "1996" << 12 << "500"
            << "0"
            << QString::fromUtf8("Aucun locataire n'occupe ce lot en décembre 1996") + notPrinted;
        QTest::newRow("lot without owner")
            << "B201"
            << "1997" << 5 << "500"
            << "0"
            << QString::fromUtf8("Aucun propriétaire n'est enregistré pour le lot B201") +
                   notPrinted;
        // The tenant and the owner are both known here, so the amount alone stops the quittance.
        QTest::newRow("nothing received")
            << "A101"
            << "1997" << 5 << "0"
            << "0" << QString::fromUtf8("Aucune somme n'a été reçue") + notPrinted;
        // A total of -20 has its own wording, with the amount written out and a no-break space
        // before the euro sign.
        QTest::newRow("negative total")
            << "A101"
            << "1997" << 5 << "0"
            << "-20" << QString::fromUtf8("Le total reçu est négatif (-20,00\u00a0€)") + notPrinted;
    }
    void quittanceOnlyWhenItMeansSomething()
    {
        QFETCH(QString, lot);
        QFETCH(QString, year);
        QFETCH(int, month);
        QFETCH(QString, rent);
        QFETCH(QString, misc);
        QFETCH(QString, message);
        ReceiptData data(ctx());
        // B201 has a tenant and no owner.
        QStringList tenancies = ReadLines(RefFile::Tenancies);
        // The period from 1990/01 to 9999/99 covers May 1997. Without this tenant B201 would fail
        // for two reasons, and the missing owner could not be tested by itself. The existing lines
        // are read first because the file is written back whole.
        tenancies << TenancyRecord{"B201", "BLANC Luc", "1990/01", "9999/99"}.toLine();
        QVERIFY(WriteLines(RefFile::Tenancies, tenancies));
        data.ctx.settings.quitAuto = true;
        ReportOutput::redirectToPdf(data.file("out"));
        ReceiptEntryDialog form(data.ctx);
        form.show();
        // The lot and period are set before the amounts: choosing a lot can fill the amount boxes
        // with what the month calls, which would replace what was typed.
        chooseLot(form, lot);
        type(form, "Text2", year);
        scrollTo(form, month);
        type(form, "text4", rent);
        type(form, "text7", misc);
        click(form, "OK");
        ReportOutput::endRedirect();
        // The receipt is stored in each of these cases; only the printing is refused, with a
        // single message.
        QCOMPARE(data.rows("recettes").size(), 1);
        QCOMPARE(ReportOutput::runs().size(), 0);
        QCOMPARE(MessageService::shown().size(), 1);
        QCOMPARE(lastMessage(), message);
        QCOMPARE(MessageService::shown().last().icon, MessageService::Icon::Exclamation);
        QCOMPARE(text(form, "text4"), QStringLiteral("0")); // ready for the next receipt
    }

    // The receipt is stored before its quittance: a print that fails says so
    // and says the receipt is kept.
    void failedQuittanceKeepsReceipt_data()
    {
        // fault chooses what is broken and reason is a piece of text the message must contain: the
        // template's file name, or the folder that could not be made.
        QTest::addColumn<bool>("modification");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("broken template") << false << "template"
                                         << "QUITTANC.RPT";
        QTest::newRow("no room for the PDF") << false << "no room"
                                             << "Impressions";
        QTest::newRow("modification, broken template") << true << "template"
                                                       << "QUITTANC.RPT";
    }
    void failedQuittanceKeepsReceipt()
    {
        QFETCH(bool, modification);
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        ReceiptData data(ctx());
        data.ctx.settings.quitAuto = true;
        if (fault == "template") {
            // The section opened by {{#quittances}} is never closed, so the template cannot be
            // filled in.
            pvtest::writeBytes(data.file("QUITTANC.RPT"),
                               "<html><body>{{#quittances}}{{locataire}}</body></html>");
        } else {
            // No printer, and a file where the print folder should be made.
            ReportOutput::simulateNoPrinter(true);
            // With no printer the document goes to a PDF in the Impressions folder; a plain file
            // of that name prevents the folder from being created.
            pvtest::writeBytes(data.file("Impressions"), "not a folder");
        }
        if (modification)
            data.ctx.editedEntryKey = data.storeReceipt(rtest::durandMay1997(500, 0, 0, 0));
        ReceiptEntryDialog form(data.ctx);
        form.show();
        type(form, "text4", "650");
        click(form, "OK");
        // The simulated lack of a printer is a static switch. It is reset before the checks
        // because a failed check leaves the method at once and would pass the switch on to the
        // next test.
        ReportOutput::simulateNoPrinter(false);

        QCOMPARE(MessageService::shown().size(), 1);
        const MessageService::Shown shown = MessageService::shown().first();
        QCOMPARE(shown.icon, MessageService::Icon::Exclamation);
        QVERIFY2(
            shown.text.startsWith(QString::fromUtf8(
                "La recette est enregistrée, mais la quittance n'a pas pu être imprimée\u00a0:\n")),
            qPrintable(shown.text));
        QVERIFY2(shown.text.contains(reason), qPrintable(shown.text));
        const auto receipts = data.rows("recettes");
        QCOMPARE(receipts.size(), 1);
        QCOMPARE(receipts[0]["loyer"].toFloat(), 650.0f);
        // Only the last line is compared, since a modification also has the cancellation of the
        // stored 500 in front of it.
        QCOMPARE(data.journal().last(),
                 QStringLiteral("P L 0 650 A101 1997 5 |Paiement loyer 5/1997 DURAND Paul|"));
        // The form goes on as after any save.
        QCOMPARE(form.isVisible(), !modification);
        // A modification has closed its form by now; only a form kept open for the next receipt
        // has amounts to reset.
        if (!modification)
            QCOMPARE(text(form, "text4"), QStringLiteral("0"));
    }

    void cancelWritesNothing()
    {
        ReceiptData data(ctx());
        ReceiptEntryDialog form(data.ctx);
        form.show();
        // An amount is typed first, so that closing the form by its cancel button has something to
        // discard.
        type(form, "text4", "500");
        QTest::mouseClick(form.findChild<QPushButton*>("Annule"), Qt::LeftButton);
        QVERIFY(!form.isVisible());
        QCOMPARE(data.rows("recettes").size(), 0);
    }

    void mainWindowEntryCommandOpensTheForm()
    {
        ReceiptData data(ctx());
        MainWindow w;
        w.context().selection = OperationSelection::of(EntryKind::Receipts, ArchiveMode::Live);
        // A key left over from an earlier modification is simulated. The entry command must clear
        // it, or the form would open to modify receipt 12 under its other title.
        w.context().editedEntryKey = 12;
        bool opened = false;
        // The callback is registered before the command is triggered: the form runs modally, so
        // trigger() does not return until something inside it closes the form.
        pvtest::whenModal("nouvrecette", [&](QWidget* form) {
            opened = form->windowTitle() == QStringLiteral("Saisie des recettes");
            pvtest::clickButton(form, "Annule");
        });
        auto* action = w.findChild<QAction*>("MNU_SAISIE");
        QVERIFY(action);
        // trigger() does nothing on a disabled action, so the command is enabled by hand rather
        // than relying on the state of the main window.
        action->setEnabled(true);
        action->trigger();
        QVERIFY(opened);
        QVERIFY(!w.context().editedEntryKey);
    }
};

// The class is declared in a source file and has Q_OBJECT, so the generated .moc has to be
// included after it: the generated code needs the full class definition.
PV_TEST_MAIN(TestReceiptEntryDialog)
#include "tst_receiptentrydialog.moc"
