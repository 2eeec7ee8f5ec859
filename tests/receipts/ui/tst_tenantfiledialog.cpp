/*
 * Drives the tenant's file window through its named widgets, then judges a save from outside by
 * reading the management database back. Each test first builds the arrears data, which also puts
 * DURAND of lot A101 in the context, and only then opens the window, which takes its tenant from
 * that context. Clicking the save button turns the texts of the boxes into a stored record, or
 * leaves a message that the tests read from the message service. The tests share no window; within
 * one test, the context and the database carry state from one window to the next.
 */
#include "ArrearsTestData.h"
#include "WindowTestSupport.h"

#include "base/ui/MessageService.h"
#include "receipts/TenantFileStore.h"
#include "receipts/ui/ReceiptWindows.h"
#include "receipts/ui/TenantFileDialog.h"
#include "store/ManagementDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace pv;
using rtest::ArrearsData;

namespace {

QLineEdit* box(QWidget* w, const char* name)
{
    return pvtest::child<QLineEdit>(w, QLatin1String(name));
}

QString summary(QWidget* w)
{
    return pvtest::child<QLabel>(w, "lblRestitution")->text();
}

// Opens the database anew, so what it returns was really written and not just held by the window.
// When the database cannot be opened, found keeps the caller's value; callers that expect a record
// therefore start it at false, and the one that expects none starts it at true. A failure is only
// a warning here because QVERIFY expands to a bare return, which a function with a result cannot
// use.
TenantFile stored(const TenancyKey& tenancy, bool* found)
{
    TenantFile f;
    auto db = OpenManagementDatabase(nullptr);
    if (!db || !ReadTenantFile(*db, tenancy, &f, found, nullptr))
        qWarning("the tenant's file cannot be read back");
    return f;
}

// Dereferences the conversion without testing it, so it is for literal amounts known to convert.
Money euros(double amount)
{
    return *Money::fromDouble(amount);
}

// The arrears of 15 May 1997 (DURAND owes 1 900 by his ledger, his rent
// without charges 500), the window on DURAND.
class FileData : public ArrearsData
{
public:
    explicit FileData(AppContext& c) : ArrearsData(c)
    {
        // The context names a tenant by lot code, a blank and the padded name. This must be set
        // before a window is built, as the window's heading comes from it.
        c.explorerTenant = QStringLiteral("A101 ") + pvtest::padded("DURAND Paul");
    }
};

} // namespace

class TestTenantFileDialog : public pvtest::WindowTestCase
{
    Q_OBJECT

private slots:
    // What is typed on the four pages is stored, and shown again next time.
    void savedAndShownAgain()
    {
        FileData data(ctx());
        TenantFileTexts typed;
        {
            // The block destroys this window before the second one is built, so the texts shown
            // later can only come from the database.
            TenantFileDialog w(ctx());
            QCOMPARE(w.objectName(), QStringLiteral("fichelocataire"));
            QCOMPARE(pvtest::child<QLabel>(&w, "lblLocataire")->text().trimmed(),
                     QStringLiteral("Lot A101 : DURAND Paul"));
            box(&w, "txtAdresse1")->setText("12 rue des Lilas");
            box(&w, "txtAdresse3")->setText("69003 LYON");
            box(&w, "txtTelephone")->setText("06 12 34 56 78");
            box(&w, "txtCourriel")->setText("paul.durand@exemple.fr");
            box(&w, "txtDebutBail")->setText("01/01/1997");
            pvtest::child<QComboBox>(&w, "cboNature")->setCurrentIndex(2); // furnished
            box(&w, "txtDuree")->setText("12");
            box(&w, "txtGarant")->setText("DURAND Marcel");
            box(&w, "txtGarantCourriel")->setText("marcel@exemple.fr");
            box(&w, "txtDepot")->setText("1 000");
            box(&w, "txtRecu")->setText("20/12/1996");
            // Taken before the click, to be compared with what the second window shows.
            typed = w.texts();
            pvtest::clickButton(&w, "cmdEnregistrer");
            // value(0) yields an empty message when the list is empty, where first() would need an
            // entry.
            QVERIFY2(MessageService::shown().isEmpty(),
                     qPrintable(MessageService::shown().value(0).text));
            QCOMPARE(w.result(), int(QDialog::Accepted));
        }
        bool found = false;
        const TenantFile back = stored(rtest::durand(), &found);
        QVERIFY(found);
        // The second address line was left blank and must stay as an empty entry, otherwise the
        // town would move up one line.
        QCOMPARE(back.forwardingAddress, (PostalLines{"12 rue des Lilas", "", "69003 LYON"}));
        QCOMPARE(back.email, "paul.durand@exemple.fr");
        QCOMPARE(back.leaseStart, QDate(1997, 1, 1));
        QCOMPARE(back.leaseKind, LeaseKind::Furnished);
        QCOMPARE(back.leaseMonths, 12);
        QCOMPARE(back.guarantorName, "DURAND Marcel");
        QCOMPARE(back.deposit.amount, euros(1000));
        QCOMPARE(back.deposit.received, QDate(1996, 12, 20));
        // MARTIN, of the next lot, has none.
        stored(rtest::martin(), &found);
        // The read of DURAND left found at true, so it is this second read that must have set it
        // to false.
        QVERIFY(!found);

        TenantFileDialog again(ctx());
        const TenantFileTexts shown = again.texts();
        QCOMPARE(shown.forwarding1, typed.forwarding1);
        QCOMPARE(shown.phone, typed.phone);
        QCOMPARE(shown.leaseKind, LeaseKind::Furnished);
        // Compared with a literal and not with the typed text: "1 000" is stored as the amount
        // 1000 and comes back without the blank.
        QCOMPARE(shown.deposit, QStringLiteral("1000"));
        QCOMPARE(shown.received, typed.received);
    }

    // The return proposed as the boxes change: the ledger's debt and what is
    // kept taken off, the date by the inventory, the lateness.
    void proposalFollowsTheBoxes()
    {
        FileData data(ctx());
        TenantFileDialog w(ctx());
        // A widget can only hold the keyboard focus in an active window, and the focus is checked
        // further down.
        QVERIFY(pvtest::activate(&w));
        // Keys are sent instead of calling setText, because setText does not emit textEdited; the
        // summary is thus tested as for a user who types.
        QTest::keyClicks(box(&w, "txtDepot"), "2000");
        QTest::keyClicks(box(&w, "txtRetenue"), "50");
        QTest::keyClicks(box(&w, "txtMotif"), "Serrure");
        QTest::keyClicks(box(&w, "txtCles"), "30/04/1997");
        QString text = summary(&w);
        QVERIFY2(text.contains(QString::fromUtf8("Dû par le locataire selon son compte : "
                                                 "1\u00a0900,00\u00a0€")),
                 qPrintable(text));
        // 2000 of deposit, less 50 kept, less 1900 owed, leaves 50.
        QVERIFY2(text.contains(QString::fromUtf8("À restituer : 50,00\u00a0€.")), qPrintable(text));
        // Keys returned on 30 April without a matching inventory give two months, hence 30 June,
        // which is still ahead on 15 May.
        QVERIFY2(text.contains("au plus tard le 30/06/1997"), qPrintable(text));
        QVERIFY(!text.contains("retard"));
        QCOMPARE(w.proposal().toReturn, euros(50));

        // The inventory matching: one month only, past by 15 May.
        pvtest::child<QCheckBox>(&w, "chkConforme")->setChecked(true);
        text = summary(&w);
        QVERIFY2(text.contains("au plus tard le 30/05/1997"), qPrintable(text));
        // keyClicks inserts into the text already there, so the old date has to go first.
        box(&w, "txtCles")->clear();
        QTest::keyClicks(box(&w, "txtCles"), "10/03/1997");
        text = summary(&w);
        QVERIFY2(text.contains("au plus tard le 10/04/1997"), qPrintable(text));
        // From 10 April to 15 May is one whole month and five days; the month begun counts as a
        // full one, which makes 2. The 100 euros below are therefore 50 for each of them.
        QVERIFY2(text.contains(QString::fromUtf8("en retard de 2 mois commencés")),
                 qPrintable(text));
        QVERIFY2(text.contains(QString::fromUtf8("soit 100,00\u00a0€ dus au locataire")),
                 qPrintable(text));

        // Copies the proposed amount into the box of the amount returned, as plain "50" without
        // decimals or currency, and moves the focus there.
        pvtest::clickButton(&w, "cmdReprendre");
        QCOMPARE(box(&w, "txtRestitue")->text(), QStringLiteral("50"));
        QVERIFY(box(&w, "txtRestitue")->hasFocus());

        // A box that cannot be read says so in the frame.
        box(&w, "txtCles")->clear();
        // The text has the form of a date but February has no 31st day, so the form alone must not
        // be enough.
        QTest::keyClicks(box(&w, "txtCles"), "31/02/1997");
        QVERIFY2(summary(&w).contains("n'est pas une date"), qPrintable(summary(&w)));
    }

    // A refused box is shown on its page with the reason; nothing is stored.
    void refusalShowsItsBox()
    {
        FileData data(ctx());
        TenantFileDialog w(ctx());
        QVERIFY(pvtest::activate(&w));
        auto* tabs = pvtest::child<QTabWidget>(&w, "onglets");
        box(&w, "txtCourriel")->setText("paul@exemple");
        // Leaves the page of the faulty box before saving, so that the later checks prove the
        // refusal itself brought that page back.
        tabs->setCurrentIndex(3);
        pvtest::clickButton(&w, "cmdEnregistrer");
        QCOMPARE(pvtest::shownTexts(),
                 QStringList({QString::fromUtf8("L'adresse électronique « paul@exemple » n'a pas "
                                                "la forme d'une adresse électronique "
                                                "(nom@domaine.fr).")}));
        QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("pageCoordonnees"));
        QVERIFY(box(&w, "txtCourriel")->hasFocus());
        QVERIFY(w.isVisible());
        // Starts at true so that a read that failed could not pass for a missing record.
        bool found = true;
        stored(rtest::durand(), &found);
        QVERIFY(!found);
    }

    // A deposit above the law's ceiling is asked about: No keeps the window
    // on the amount, Yes stores it.
    void ceilingIsAsked_data()
    {
        // The button travels as an int, a type the test data knows without any registration, and
        // is cast back when used.
        QTest::addColumn<int>("answer");
        QTest::newRow("no") << int(QMessageBox::No);
        QTest::newRow("yes") << int(QMessageBox::Yes);
    }
    void ceilingIsAsked()
    {
        QFETCH(int, answer);
        FileData data(ctx());
        TenantFileDialog w(ctx());
        QVERIFY(pvtest::activate(&w));
        pvtest::child<QComboBox>(&w, "cboNature")->setCurrentIndex(1); // unfurnished
        // One month's rent without charges is 500, so 600 is above the ceiling for an unfurnished
        // lease.
        box(&w, "txtDepot")->setText("600");
        // Must come before the click, since the question is put and answered while the click is
        // being handled.
        MessageService::setNextAnswer(QMessageBox::StandardButton(answer));
        pvtest::clickButton(&w, "cmdEnregistrer");
        const QStringList asked = pvtest::shownTexts();
        // Also protects the access to asked[0] below.
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked[0].startsWith(QString::fromUtf8(
                     "Le dépôt de garantie (600,00\u00a0€) dépasse un mois de loyer hors charges "
                     "(500,00\u00a0€)")),
                 qPrintable(asked[0]));
        bool found = false;
        const TenantFile back = stored(rtest::durand(), &found);
        QCOMPARE(found, answer == QMessageBox::Yes);
        // The window stays open exactly when nothing was stored.
        QCOMPARE(w.isVisible(), answer == QMessageBox::No);
        if (answer == QMessageBox::No)
            QVERIFY(box(&w, "txtDepot")->hasFocus());
        else
            QCOMPARE(back.deposit.amount, euros(600));
    }

    // A GESTION.MDB that is not ours is neither read nor written.
    void unusableFileIsSaid()
    {
        FileData data(ctx());
        // Replaces the database before the window is built, because the window reads it on opening
        // and gives its message then.
        pvtest::writeBytes(data.file(kManagementFile), QByteArray(4096, 'x'));
        TenantFileDialog w(ctx());
        QCOMPARE(MessageService::shown().size(), 1);
        QVERIFY2(MessageService::shown().first().text.startsWith(
                     QString::fromUtf8("La fiche du locataire ne peut être ni lue ni enregistrée : "
                                       "GESTION.MDB : ")),
                 qPrintable(MessageService::shown().first().text));
        // With the button disabled the user cannot start a save, and the bytes compared below show
        // that opening the window wrote nothing either.
        QVERIFY(!pvtest::child<QPushButton>(&w, "cmdEnregistrer")->isEnabled());
        QCOMPARE(pvtest::readBytes(data.file(kManagementFile)), QByteArray(4096, 'x'));
    }

    // The keyboard: each page's boxes in order, then the buttons; Alt and a
    // letter reach a box of the page shown; Enter saves.
    void keyboard()
    {
        FileData data(ctx());
        TenantFileDialog w(ctx());
        QVERIFY(pvtest::activate(&w));
        const QStringList clashes = pvtest::accessKeyClashes(&w);
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(" / ")));
        auto* tabs = pvtest::child<QTabWidget>(&w, "onglets");
        tabs->setCurrentIndex(3);
        // The chain is followed from this box, so its page has to be the current one first.
        box(&w, "txtDepot")->setFocus(Qt::TabFocusReason);
        // Ten names: the nine stops of the page in order, then the save button, which shows that
        // the chain leaves the page for the buttons.
        QCOMPARE(
            pvtest::tabChain(box(&w, "txtDepot")).mid(0, 10),
            QStringList({"txtDepot", "txtRecu", "txtCles", "chkConforme", "txtRetenue", "txtMotif",
                         "txtRestitueLe", "txtRestitue", "cmdReprendre", "cmdEnregistrer"}));
        QCOMPARE(pvtest::altKey(&w, 'f'), "txtMotif");
        QTest::keyClicks(box(&w, "txtMotif"), "Rien");
        // Return is sent to a box and not to the button, so it is the window's handling of the key
        // that saves.
        QTest::keyClick(box(&w, "txtMotif"), Qt::Key_Return);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        bool found = false;
        QCOMPARE(stored(rtest::durand(), &found).deposit.keptReason, "Rien");
        QVERIFY(found);
    }

    // Its entry function opens it modally on the context's tenant.
    void opensModally()
    {
        FileData data(ctx());
        // Has to be set up before the window opens, because the call below does not return while
        // the modal window is open. The handler ends it by clicking the cancel button.
        const auto ran = pvtest::whenModal("fichelocataire", [](QWidget* w) {
            QVERIFY(pvtest::child<QLabel>(w, "lblLocataire")->text().contains("DURAND Paul"));
            pvtest::clickButton(w, "cmdAnnuler");
        });
        OpenTenantFile(nullptr, ctx());
        // Without this check the test would also pass if no window had opened and the handler had
        // never run.
        QVERIFY(*ran);
    }
};

PV_TEST_MAIN(TestTenantFileDialog)
#include "tst_tenantfiledialog.moc"
