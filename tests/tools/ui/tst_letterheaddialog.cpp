/*
 * Fills in and saves the letterhead window through its widgets, then reads the letterhead back
 * from the management database to see what was really stored. Data gives each test its own data
 * directory with that database and two files to choose as a logo, one a picture and one not. It
 * has to exist before the window, which works on the database there. Refusals are judged by the
 * recorded messages, the focus and a database left without a letterhead.
 */
#include "WindowTestSupport.h"

#include "base/ui/MessageService.h"
#include "browse/Letterhead.h"
#include "store/ManagementDatabase.h"
#include "tools/ui/LetterheadDialog.h"
#include "tools/ui/ToolWindows.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace pv;

namespace {

const QDateTime kNow(QDate(2024, 5, 15), QTime(10, 30, 0));

QLineEdit* box(QWidget* w, const char* name)
{
    return pvtest::child<QLineEdit>(w, QLatin1String(name));
}

// Opens the database anew at each call, so it returns what was saved and not what a window still
// holds. A read that fails leaves a warning in the test output.
Letterhead stored()
{
    Letterhead h;
    auto db = OpenManagementDatabase(nullptr);
    if (!db || !ReadLetterhead(*db, &h, nullptr))
        qWarning("the letterhead cannot be read back");
    return h;
}

// An agency, every box typed.
void typeAgency(QWidget* w)
{
    box(w, "txtNom")->setText(QString::fromUtf8("Agence du Rhône"));
    box(w, "txtAdresse1")->setText("8 quai Saint-Vincent");
    box(w, "txtAdresse3")->setText("69001 LYON");
    box(w, "txtTelephone")->setText("04 78 00 00 00");
    box(w, "txtCourriel")->setText("gestion@agence-rhone.fr");
    // Typed in groups with spaces; stored as the 14 digits 73282932000074 and shown in groups
    // again by the next window.
    box(w, "txtSiret")->setText("732 829 320 00074");
    // Ticked before the card and the guarantee are typed, as a user must: both boxes are disabled
    // until then.
    pvtest::child<QCheckBox>(w, "chkAgence")->setChecked(true);
    box(w, "txtCarte")->setText("CPI 6901 2024 000 000 123");
    box(w, "txtGarantie")->setText(QString::fromUtf8("Galian, 120 000 €"));
}

// Declare it first in a test, so that the windows are destroyed before the directory they work on.
class Data
{
public:
    Data()
    {
        QVERIFY(CheckManagementDatabase(kNow).ok());
        // A real picture, made on the spot and saved as PNG, so the test needs no file of its own.
        QImage image(40, 20, QImage::Format_ARGB32);
        image.fill(QColor(200, 30, 30));
        QVERIFY(image.save(m_dir.file("logo.png"), "PNG"));
        pvtest::writeBytes(m_dir.file("logo.txt"), "not a picture");
    }
    QString file(const QString& name) const { return m_dir.file(name); }

private:
    // Members are built before the constructor body runs, so the directory is in place when the
    // database is created. It also owns the logo files.
    pvtest::TempDataDir m_dir;
};

} // namespace

class TestLetterheadDialog : public pvtest::WindowTestCase
{
    Q_OBJECT

private slots:
    // The boxes and the logo chosen are stored and shown again next time.
    void savedWithItsLogo()
    {
        Data data;
        ctx().clock.setFixed(kNow);
        {
            LetterheadDialog w(ctx());
            QCOMPARE(w.objectName(), QStringLiteral("entete"));
            // There is nothing to remove as long as no logo is chosen.
            QVERIFY(!pvtest::child<QPushButton>(&w, "cmdRetirer")->isEnabled());
            typeAgency(&w);
            // Takes the place of the file selection window and has to be set before the button is
            // pressed.
            w.setFileChooser([&](QWidget*) { return data.file("logo.png"); });
            pvtest::clickButton(&w, "cmdLogo");
            QVERIFY(!pvtest::child<QLabel>(&w, "imgLogo")->pixmap().isNull());
            QVERIFY(pvtest::child<QPushButton>(&w, "cmdRetirer")->isEnabled());
            pvtest::clickButton(&w, "cmdEnregistrer");
            // No message means no refusal; if there is one, its text is printed. value(0) gives an
            // empty entry on an empty list, where first() may not be called.
            QVERIFY2(MessageService::shown().isEmpty(),
                     qPrintable(MessageService::shown().value(0).text));
            QCOMPARE(w.result(), int(QDialog::Accepted));
        }
        const Letterhead h = stored();
        QCOMPARE(h.name, QString::fromUtf8("Agence du Rhône"));
        QCOMPARE(h.address3, "69001 LYON");
        QCOMPARE(h.siret, "73282932000074");
        QVERIFY(h.agency);
        QCOMPARE(h.cardNumber, "CPI 6901 2024 000 000 123");
        QCOMPARE(h.logoFormat, LogoFormat::Png);
        // The stored logo is the file byte for byte, not the picture encoded again.
        QCOMPARE(h.logo, pvtest::readBytes(data.file("logo.png")));

        // A second window, filled from the database alone, since the first one is gone.
        LetterheadDialog again(ctx());
        QCOMPARE(box(&again, "txtNom")->text(), QString::fromUtf8("Agence du Rhône"));
        QCOMPARE(box(&again, "txtSiret")->text(), "732 829 320 00074");
        QVERIFY(pvtest::child<QCheckBox>(&again, "chkAgence")->isChecked());
        QVERIFY(box(&again, "txtCarte")->isEnabled());
        // The logo taken away, then every box emptied: no letterhead at all.
        pvtest::clickButton(&again, "cmdRetirer");
        QVERIFY(pvtest::child<QLabel>(&again, "imgLogo")->pixmap().isNull());
        for (QLineEdit* e : again.findChildren<QLineEdit*>())
            e->clear();
        // Unticked as well, because an agency without a card number is refused and the empty form
        // could not be saved.
        pvtest::child<QCheckBox>(&again, "chkAgence")->setChecked(false);
        pvtest::clickButton(&again, "cmdEnregistrer");
        QCOMPARE(again.result(), int(QDialog::Accepted));
        // Saving an empty form is accepted and clears the stored letterhead.
        QVERIFY(!stored().isSet());
        QCOMPARE(stored().logoFormat, LogoFormat::None);
    }

    // The card and the guarantee are an agency's only.
    void agencyBoxes()
    {
        Data data;
        LetterheadDialog w(ctx());
        auto* agency = pvtest::child<QCheckBox>(&w, "chkAgence");
        QVERIFY(!agency->isChecked());
        QVERIFY(!box(&w, "txtCarte")->isEnabled());
        QVERIFY(!box(&w, "txtGarantie")->isEnabled());
        agency->setChecked(true);
        QVERIFY(box(&w, "txtCarte")->isEnabled());
        QVERIFY(box(&w, "txtGarantie")->isEnabled());
    }

    // A refusal names the box and leaves the stored letterhead as it was.
    void refusals_data()
    {
        QTest::addColumn<QString>("boxName");
        QTest::addColumn<QString>("typed");
        // The box that must have the focus after the refusal, so the user can correct it at once.
        QTest::addColumn<QString>("focused");
        QTest::newRow("an agency without its card") << "txtCarte"
                                                    << ""
                                                    << "txtCarte";
        // The last digit of a SIRET makes its Luhn sum a multiple of 10: the number ending in 74
        // gives 50, this one 51.
        QTest::newRow("a SIRET mistyped") << "txtSiret"
                                          << "732 829 320 00075"
                                          << "txtSiret";
        QTest::newRow("an e-mail address that is none") << "txtCourriel"
                                                        << "gestion@"
                                                        << "txtCourriel";
    }
    void refusals()
    {
        QFETCH(QString, boxName);
        QFETCH(QString, typed);
        QFETCH(QString, focused);
        Data data;
        LetterheadDialog w(ctx());
        // Qt reports a focus widget only for an active window, so without this the focus could not
        // be checked.
        QVERIFY(pvtest::activate(&w));
        typeAgency(&w);
        // Replaces one value in a form that is otherwise complete, so the refusal can only come
        // from this box.
        box(&w, qPrintable(boxName))->setText(typed);
        pvtest::clickButton(&w, "cmdEnregistrer");
        QCOMPARE(MessageService::shown().size(), 1);
        QCOMPARE(MessageService::shown().first().icon, MessageService::Icon::Exclamation);
        QVERIFY(w.isVisible());
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
        // Nothing was stored before, so not even the valid boxes may have been saved.
        QVERIFY(!stored().isSet());
    }

    // A file that is no picture is refused, the logo shown stays.
    void logoThatIsNoPicture()
    {
        Data data;
        LetterheadDialog w(ctx());
        w.setFileChooser([&](QWidget*) { return data.file("logo.txt"); });
        pvtest::clickButton(&w, "cmdLogo");
        QCOMPARE(MessageService::shown().size(), 1);
        // The expected text comes from LogoRefusal() on the same bytes, so the test follows the
        // wording of the program.
        QCOMPARE(MessageService::shown().first().text,
                 LogoRefusal(pvtest::readBytes(data.file("logo.txt"))));
        QCOMPARE(w.letterhead().logoFormat, LogoFormat::None);
        // Cancelled choice: nothing happens.
        w.setFileChooser([](QWidget*) { return QString(); });
        pvtest::clickButton(&w, "cmdLogo");
        // Still the one message from before: an empty path is a cancelled choice, not a file that
        // cannot be read.
        QCOMPARE(MessageService::shown().size(), 1);
    }

    // Its entry function opens it modally.
    void opensModally()
    {
        Data data;
        // Set up before OpenLetterhead(), which returns only once the window is closed; the click
        // on cmdAnnuler closes it.
        const auto ran = pvtest::whenModal("entete", [](QWidget* w) {
            QVERIFY(box(w, "txtNom")->text().isEmpty());
            pvtest::clickButton(w, "cmdAnnuler");
        });
        OpenLetterhead(nullptr, ctx());
        // Without this the test would pass even if no window had opened, as the checks in the
        // callback would not have run.
        QVERIFY(*ran);
    }
};

PV_TEST_MAIN(TestLetterheadDialog)
#include "tst_letterheaddialog.moc"
