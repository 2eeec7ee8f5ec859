// A quittance sent by e-mail from its printing form, through a mail server
// of the test's own on the loopback address: the mail read back (headers,
// the French text, the PDF attachment read with pdftotext); a server that
// refuses, a wrong password, one that never answers: a French message
// naming the tenant, the mail left unsent in the journal with its PDF, and
// sent again from there once the server takes it.

#include "../../browse/ui/PrintFormTestData.h"
#include "MailTestServer.h"

#include "base/Timings.h"
#include "base/ui/MessageService.h"
#include "base/ui/SecretStore.h"
#include "mail/MailJournal.h"
#include "mail/MailSettings.h"
#include "mail/ui/MailSending.h"
#include "receipts/LedgerRecords.h"
#include "receipts/TenantFileStore.h"
#include "receipts/ui/QuittancesPrintDialog.h"
#include "store/ManagementDatabase.h"

#include <QComboBox>
#include <QRadioButton>
#include <QScrollBar>

using namespace pv;
using namespace ptest;

namespace {

const QString kAddress = "helene.durand@example.org";

} // namespace

class QuittanceMailTest : public PrintFormTestCase
{
    Q_OBJECT

    pvtest::TestSecrets m_secrets;

    void setUp() override
    {
        PrintFormTestCase::setUp();
        QVERIFY(CheckManagementDatabase(ctx().clock.now(), false).ok());
        SecretStore::setCurrent(&m_secrets);
        Timings::current().mailConnect = 1500;
        Timings::current().mailTransfer = 3000;
        rtest::storeReceipts({receiptOf("AB03", 1997, 3, 500, "DURAND Hélène"),
                              receiptOf("AB10", 1997, 3, 600, "PETIT Luc")});
    }
    void tearDown() override
    {
        SecretStore::setCurrent(nullptr);
        PrintFormTestCase::tearDown();
    }

    // The server of the settings, with `user` logging in with `password`.
    void setServer(int port, const QString& user = QString(), const QString& password = QString())
    {
        const SmtpServer server = pvtest::keepLocalMailServer(port, user, "Gérance Écureuil");
        if (!user.isEmpty())
            m_secrets.write(MailPasswordKey(server), password);
    }

    // The quittance of AB03 for March 1997 sent from its form, `address`
    // typed for its tenant.
    void sendFromForm(const QString& address)
    {
        QuittancesPrintDialog dlg(ctx());
        dlg.show();
        child<QRadioButton>(&dlg, "Option2")->click();
        auto* lots = child<QComboBox>(&dlg, "Combo1");
        lots->setCurrentIndex(lots->findText("AB03", Qt::MatchStartsWith));
        MessageService::setNextInput(address);
        pvtest::clickButton(&dlg, "envoyer");
    }

    QList<JournalMail> journal()
    {
        DbError e;
        auto db = OpenManagementDatabase(&e);
        QList<JournalMail> mails;
        if (db)
            ReadMailJournal(*db, &mails, &e);
        return mails;
    }

    // The documents noted as given for the receipt of the journal's line.
    QList<PrintedDocument> given(const JournalMail& line)
    {
        DbError e;
        auto db = OpenManagementDatabase(&e);
        QList<PrintedDocument> documents;
        if (db)
            ReadPrintedDocuments(*db, line.documentKey.section(':', 1).toLongLong(), &documents,
                                 &e);
        return documents;
    }

    QString lastMessage() const
    {
        return MessageService::shown().isEmpty() ? QString() : MessageService::shown().last().text;
    }

private slots:
    void quittanceReadBack()
    {
        pvtest::MailTestServer server("accept");
        QVERIFY2(server.started(), qPrintable(server.why()));
        setServer(server.port());
        sendFromForm(kAddress);
        QCOMPARE(server.mails().size(), 1);
        QVERIFY2(lastMessage().contains("1 courriel envoyé"), qPrintable(lastMessage()));
        QVERIFY(ReportOutput::runs().isEmpty()); // nothing printed

        const QTemporaryDir out;
        const pvtest::ReadMail mail = pvtest::readMail(server.mails()[0], out.path());
        QVERIFY2(mail.error.isEmpty(), qPrintable(mail.error));
        QCOMPARE(mail.envelopeTo, kAddress);
        QCOMPARE(mail.to, "DURAND Hélène <" + kAddress + ">");
        QCOMPARE(mail.from, "Gérance Écureuil <gerance@example.fr>");
        QCOMPARE(mail.subject, "Quittance de loyer - mars 1997");
        QCOMPARE(QString(mail.text).replace("\r\n", "\n"),
                 "Bonjour,\n\nVeuillez trouver ci-joint votre quittance de loyer pour mars 1997 "
                 "(lot AB03).\n\nCordialement,\nGérance Écureuil\n");
        QCOMPARE(mail.attachments.size(), 1);
        QCOMPARE(mail.attachments[0].name, "Quittance-de-loyer-AB03-mars-1997.pdf");
        QCOMPARE(mail.attachments[0].type, "application/pdf");
        const QString pdf = pvtest::flat(pvtest::pdfText(mail.attachments[0].file));
        QVERIFY2(pdf.contains("DURAND Hélène"), qPrintable(pdf));
        QVERIFY2(pdf.contains("MARTIN Anne"), qPrintable(pdf));
        QVERIFY2(!pdf.contains("PETIT Luc"), qPrintable(pdf));

        const QList<JournalMail> lines = journal();
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].state, MailState::Sent);
        QCOMPARE(lines[0].recipient, "DURAND Hélène");
        QCOMPARE(lines[0].address, kAddress);
        QCOMPARE(lines[0].document, "Quittance de loyer AB03 mars 1997");
        QVERIFY(!lines[0].keepsAttachment); // its PDF dropped once sent
        // Given as a print gives it: the next print is a quittance of that day again.
        const QList<PrintedDocument> documents = given(lines[0]);
        QCOMPARE(documents.size(), 1);
        QCOMPARE(documents[0].kind, ReceiptDocument::Quittance);
        QCOMPARE(documents[0].date, QDate(1997, 3, 20));
    }

    // The next time, the address last used is proposed.
    void lastAddressProposed()
    {
        pvtest::MailTestServer server("accept");
        QVERIFY2(server.started(), qPrintable(server.why()));
        setServer(server.port());
        sendFromForm(kAddress);
        MessageService::clearShown();
        QuittancesPrintDialog dlg(ctx());
        dlg.show();
        child<QRadioButton>(&dlg, "Option2")->click();
        auto* lots = child<QComboBox>(&dlg, "Combo1");
        lots->setCurrentIndex(lots->findText("AB03", Qt::MatchStartsWith));
        MessageService::setUnattended(true); // the input box answers what it proposes
        pvtest::clickButton(&dlg, "envoyer");
        QCOMPARE(server.mails().size(), 2);
        QCOMPARE(MessageService::shown().first().defaultText, kAddress);
    }

    // The tenant's file holds an address: it is the one proposed, before the
    // journal's.
    void tenantFileAddressProposed()
    {
        pvtest::MailTestServer server("accept");
        QVERIFY2(server.started(), qPrintable(server.why()));
        setServer(server.port());
        sendFromForm("ancienne@example.org");
        {
            DbError e;
            auto db = OpenManagementDatabase(&e);
            QVERIFY(db);
            TenantFile file;
            file.tenancy = TenancyKey::of(u"AB03", u"durand hélène"); // the file's case
            file.email = "helene.durand@example.org";
            QCOMPARE(SaveTenantFile(*db, file, ctx().clock.now()).status,
                     RowOutcome::Status::Saved);
        }
        MessageService::clearShown();
        QuittancesPrintDialog dlg(ctx());
        dlg.show();
        child<QRadioButton>(&dlg, "Option2")->click();
        auto* lots = child<QComboBox>(&dlg, "Combo1");
        lots->setCurrentIndex(lots->findText("AB03", Qt::MatchStartsWith));
        MessageService::setUnattended(true); // the input box answers what it proposes
        pvtest::clickButton(&dlg, "envoyer");
        QCOMPARE(MessageService::shown().first().defaultText, kAddress);
        QCOMPARE(server.mails().size(), 2);
        const QTemporaryDir out;
        QCOMPARE(pvtest::readMail(server.mails()[1], out.path()).envelopeTo, kAddress);
    }

    void unsentNamed_data()
    {
        QTest::addColumn<QString>("mode"); // of the test server; "silent": one that never answers
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("reason");
        QTest::newRow("recipient refused")
            << "refuse-rcpt"
            << ""
            << ""
            << "le serveur refuse l'adresse du destinataire (code 550)";
        QTest::newRow("wrong password") << "login"
                                        << "gerance"
                                        << "secret-2"
                                        << "le serveur refuse l'identifiant ou le mot de passe";
        QTest::newRow("no answer") << "silent"
                                   << ""
                                   << ""
                                   << "le serveur 127.0.0.1 ne répond pas (délai dépassé)";
    }
    void unsentNamed()
    {
        QFETCH(QString, mode);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, reason);
        std::unique_ptr<pvtest::MailTestServer> server;
        std::unique_ptr<pvtest::SilentServer> silent;
        if (mode == "silent") {
            silent = std::make_unique<pvtest::SilentServer>();
            setServer(silent->port(), user, password);
        } else {
            server = std::make_unique<pvtest::MailTestServer>(mode);
            QVERIFY2(server->started(), qPrintable(server->why()));
            setServer(server->port(), user, password);
        }
        sendFromForm(kAddress);
        const QString said = lastMessage();
        QVERIFY2(said.contains("Courriel qui n'est pas parti"), qPrintable(said));
        QVERIFY2(said.contains("DURAND Hélène (Quittance de loyer AB03 mars 1997) : " + reason),
                 qPrintable(said));
        QVERIFY2(said.contains("journal des courriels"), qPrintable(said));
        QCOMPARE(MessageService::shown().last().icon, MessageService::Icon::Exclamation);
        if (server)
            QCOMPARE(server->mails().size(), 0);

        QList<JournalMail> lines = journal();
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].state, MailState::Failed);
        QVERIFY(lines[0].error.startsWith(reason));
        QVERIFY(lines[0].canResend());
        // Given all the same: the journal sends this very document again.
        QCOMPARE(given(lines[0]).size(), 1);

        // Sent again from the journal once a server takes it.
        pvtest::MailTestServer good("accept");
        QVERIFY2(good.started(), qPrintable(good.why()));
        setServer(good.port());
        const MailRunTally tally = ResendJournalMails(nullptr, ctx(), {lines[0].key});
        QCOMPARE(tally.sent, 1);
        QCOMPARE(good.mails().size(), 1);
        const QTemporaryDir out;
        const pvtest::ReadMail mail = pvtest::readMail(good.mails()[0], out.path());
        QCOMPARE(mail.subject, "Quittance de loyer - mars 1997");
        QCOMPARE(mail.attachments.size(), 1);
        QVERIFY(pvtest::flat(pvtest::pdfText(mail.attachments[0].file)).contains("DURAND Hélène"));
        lines = journal();
        QCOMPARE(lines[0].state, MailState::Sent);
        QCOMPARE(lines[0].attempts, 2);
    }

    // An address that cannot take a mail: named, nothing noted, nothing sent.
    void badAddressNamed()
    {
        pvtest::MailTestServer server("accept");
        QVERIFY2(server.started(), qPrintable(server.why()));
        setServer(server.port());
        sendFromForm("durand@");
        QVERIFY2(lastMessage().contains("Sans adresse e-mail valable, non envoyé :\n- DURAND "
                                        "Hélène (Quittance de loyer AB03 mars 1997) : « durand@ »"),
                 qPrintable(lastMessage()));
        QCOMPARE(server.mails().size(), 0);
        QVERIFY(journal().isEmpty());
        JournalMail none;
        none.documentKey = "recettes:1";
        QVERIFY(given(none).isEmpty()); // nothing given
    }

    // No server set: said before anything is asked or noted.
    void noSettingsSaid()
    {
        QuittancesPrintDialog dlg(ctx());
        dlg.show();
        MessageService::setNextInput(kAddress);
        pvtest::clickButton(&dlg, "envoyer");
        QVERIFY2(lastMessage().contains("Réglages des courriels"), qPrintable(lastMessage()));
        QVERIFY(journal().isEmpty());
    }
};

PV_TEST_MAIN(QuittanceMailTest)
#include "tst_quittancemail.moc"
