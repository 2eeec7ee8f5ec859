// The mail settings window and the journal window: the password goes to the
// secret store and into no file of the data folder; a mail that did not go
// is shown as such and sent again from the journal.

#include "MailTestServer.h"
#include "WindowTestSupport.h"

#include "base/ui/MessageService.h"
#include "mail/MailJournal.h"
#include "mail/MailSettings.h"
#include "mail/ui/MailJournalDialog.h"
#include "mail/ui/MailSettingsDialog.h"
#include "store/ManagementDatabase.h"

#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace pv;

namespace {

// A missing name gives a warning and then null. The callers dereference the result at once, so
// after a widget is renamed the warning is the last useful line before the crash.
template <typename T> T* child(QWidget* w, const char* name)
{
    T* found = w->findChild<T*>(QLatin1String(name));
    if (!found)
        qWarning("no %s", name);
    return found;
}

} // namespace

class MailWindowsTest : public pvtest::WindowTestCase
{
    Q_OBJECT

    std::unique_ptr<pvtest::TempDataDir> m_dir;
    // setUp() does not create this anew as it does the data folder, so a secret written by one
    // test is still there for the next one run on the same object.
    pvtest::TestSecrets m_secrets;

    void setUp() override
    {
        m_dir = std::make_unique<pvtest::TempDataDir>();
        // The clock is fixed before the database is checked, since that check and the journal
        // dates further down both take their time from it.
        ctx().clock.setFixed(QDateTime(QDate(2025, 6, 2), QTime(9, 30)));
        QVERIFY(CheckManagementDatabase(ctx().clock.now(), false).ok());
        SecretStore::setCurrent(&m_secrets);
    }
    void tearDown() override
    {
        // The store is a plain pointer to a member of this class, so it is withdrawn here rather
        // than left to outlive the test object.
        SecretStore::setCurrent(nullptr);
        m_dir.reset();
    }

private slots:
    void settingsKeptPasswordInTheSecretStore()
    {
        const QString password = "Mot-de-passe-7f3c";
        {
            // The inner block destroys this first window before the database is opened and a
            // second window is made.
            MailSettingsDialog dlg(ctx());
            dlg.show();
            child<QLineEdit>(&dlg, "serveur")->setText("smtp.example.fr");
            child<QLineEdit>(&dlg, "port")->setText("587");
            child<QLineEdit>(&dlg, "utilisateur")->setText("gerance");
            child<QLineEdit>(&dlg, "motdepasse")->setText(password);
            child<QLineEdit>(&dlg, "adresseexpediteur")->setText("gerance@example.fr");
            pvtest::clickButton(&dlg, "Enregistrer");
            // A save that went through is known by two signs: no message was shown, and the window
            // closed itself.
            QCOMPARE(pvtest::shownTexts(), QStringList());
            QVERIFY(!dlg.isVisible());
        }
        DbError e;
        auto db = OpenManagementDatabase(&e);
        QVERIFY(db);
        MailSettings kept;
        QVERIFY(ReadMailSettings(*db, &kept, &e));
        // Released before the files of the folder are read one by one below.
        db.reset();
        QCOMPARE(kept.server.host, "smtp.example.fr");
        QCOMPARE(kept.server.user, "gerance");
        QVERIFY(kept.configured());
        // The key is made from the settings read back, not from the typed text, so this also
        // proves that what was saved still leads to the stored password.
        const SecretStore::Read read = m_secrets.read(MailPasswordKey(kept.server));
        QVERIFY(read.ok);
        QCOMPARE(read.secret, password);
        // In no file of the data folder, GESTION.MDB and PV.INI among them.
        for (QDirIterator it(m_dir->path(), QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString file = it.next();
            QVERIFY2(!pvtest::readBytes(file).contains(password.toUtf8()), qPrintable(file));
        }
        // Opened again: the password is not shown, and kept when left empty.
        MailSettingsDialog again(ctx());
        again.show();
        QCOMPARE(child<QLineEdit>(&again, "motdepasse")->text(), QString());
        pvtest::clickButton(&again, "Enregistrer");
        QCOMPARE(m_secrets.read(MailPasswordKey(kept.server)).secret, password);
    }

    // The failed line is written straight into the journal, with no connection tried, so the
    // window starts from a known state. The test server is there only for the second sending.
    void journalResendsWhatDidNotGo()
    {
        DbError e;
        auto db = OpenManagementDatabase(&e);
        QVERIFY(db);
        JournalMail line;
        line.date = ctx().clock.now();
        line.recipient = "DURAND Hélène";
        line.address = "helene.durand@example.org";
        line.document = "Quittance de loyer AB03 mai 2025";
        line.subject = "Quittance de loyer - mai 2025";
        line.body = "Bonjour,\n";
        line.attachmentName = "Quittance.pdf";
        // The line is passed by address because the call gives it its key, which is set nowhere
        // above and which the result noted next needs.
        QVERIFY(NoteMailToSend(*db, &line, "%PDF-1.4 sample", &e));
        QVERIFY(NoteMailResult(*db, line.key, {false, "le serveur ne répond pas (délai dépassé)"},
                               ctx().clock.now(), &e));
        pvtest::MailTestServer server("accept");
        QVERIFY2(server.started(), qPrintable(server.why()));
        // Released before the window is made, which is given only ctx() and not this connection.
        db.reset();
        // The port is known only once the server has started, so the settings are written after
        // that check.
        pvtest::keepLocalMailServer(server.port());

        MailJournalDialog dlg(ctx());
        dlg.show();
        auto* table = child<QTableWidget>(&dlg, "Courriels");
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(table->item(0, 1)->text(), "DURAND Hélène");
        QCOMPARE(table->item(0, 4)->text(), "échec");
        QCOMPARE(table->item(0, 5)->text(), "le serveur ne répond pas (délai dépassé)");
        QCOMPARE(child<QLabel>(&dlg, "Etat")->text(), "1 courriel n'est pas parti.");
        auto* resend = child<QPushButton>(&dlg, "Renvoyer");
        QVERIFY(!resend->isEnabled()); // nothing chosen yet
        table->selectRow(0);
        QVERIFY(resend->isEnabled());
        // The mail is counted straight after the click, with no wait between, so the sending must
        // be over when click() returns.
        resend->click();
        QCOMPARE(server.mails().size(), 1);
        QCOMPARE(table->item(0, 4)->text(), "envoyé");
        QCOMPARE(child<QLabel>(&dlg, "Etat")->text(), QString());
        // The row is chosen again so that the disabled button can only come from the mail being
        // sent, not from an empty selection.
        table->selectRow(0);
        QVERIFY(!resend->isEnabled()); // sent: nothing left to send again
    }
};

PV_TEST_MAIN(MailWindowsTest)
#include "tst_mailwindows.moc"
