// One mail through a real SMTP exchange with a server of the test's own on
// the loopback address: what arrives (headers, the French text, the PDF read
// back), and each way a server can fail us, said in French.

#include "MailTestServer.h"
#include "TestSupport.h"

#include "browse/ReportDocument.h"
#include "mail/MailMessage.h"
#include "mail/SmtpSender.h"

using namespace pv;

namespace {

// Makes a one-paragraph report and returns it as PDF bytes, or an empty array when no page was
// written. The bytes are read before returning because the temporary folder goes away with dir.
// The text is escaped so that characters such as < or & stay text in the HTML.
QByteArray samplePdf(const QString& text)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath("doc.pdf");
    QString error;
    const ReportDocument doc = ReportDocument::fromHtml(
        "QUITTANC.RPT", "<html><body><p>" + text.toHtmlEscaped() + "</p></body></html>");
    if (WriteReportPdf(doc, path, &error) < 1)
        return QByteArray();
    return pvtest::readBytes(path);
}

// A mail picked for what is hard to carry: accents and a euro sign in the subject, a dash beyond
// Latin-1 in the body, and a comma in the sender's name.
OutgoingMail sampleMail(const QByteArray& pdf)
{
    OutgoingMail mail;
    mail.fromName = "Gérance Écureuil, Lyon";
    mail.fromAddress = "gerance@example.fr";
    mail.toName = "DURAND Hélène";
    mail.toAddress = "helene.durand@example.org";
    mail.subject = "Quittance de loyer - mai 2025 : reçu à l'échéance, déjà réglé €";
    mail.body = "Bonjour,\n\nVeuillez trouver ci-joint votre quittance pour mai 2025.\n"
                "Reçu avec nos remerciements — à bientôt.\n";
    mail.attachmentName = "Quittance-AB01-2025-05.pdf";
    mail.attachment = pdf;
    // A fixed offset of 7200 seconds, so the Date header reads +0200 whatever the time zone of the
    // machine.
    mail.date = QDateTime(QDate(2025, 6, 2), QTime(9, 30), QTimeZone(7200));
    return mail;
}

// Settings for a server on this machine, without encryption. An empty user means that no login is
// attempted.
SmtpServer local(int port, const QString& user = QString())
{
    SmtpServer server;
    server.host = "127.0.0.1";
    server.port = port;
    server.security = MailSecurity::None;
    server.user = user;
    // Milliseconds: 1500 to connect and 3000 to transfer make 4500 at worst, which leaves room
    // under the 6000 that failureSaid allows.
    server.connectTimeout = 1500;
    server.transferTimeout = 3000;
    return server;
}

} // namespace

class SmtpSendingTest : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    void mailReadBack()
    {
        pvtest::MailTestServer server("accept");
        QVERIFY2(server.started(), qPrintable(server.why()));
        const QByteArray pdf = samplePdf("Quittance de loyer de mai 2025 - DURAND Hélène");
        // A failed PDF would come back empty, so it is ruled out before anything is sent.
        QVERIFY(!pdf.isEmpty());
        const SendResult sent = SendMail(local(server.port()), QString(), sampleMail(pdf));
        QVERIFY2(sent.ok, qPrintable(sent.error));
        QCOMPARE(server.mails().size(), 1);

        const QTemporaryDir out;
        // The attachments are written into this folder, so out has to live until the last check on
        // their files.
        const pvtest::ReadMail mail = pvtest::readMail(server.mails()[0], out.path());
        QVERIFY2(mail.error.isEmpty(), qPrintable(mail.error));
        // The envelope is what was said to the server in the SMTP exchange; it is separate from
        // the From and To headers checked below.
        QCOMPARE(mail.envelopeFrom, "gerance@example.fr");
        QCOMPARE(mail.envelopeTo, "helene.durand@example.org");
        QCOMPARE(mail.subject, "Quittance de loyer - mai 2025 : reçu à l'échéance, déjà réglé €");
        // The comma would separate two addresses in a header, so this name has to be quoted. The
        // recipient's name has none and stays bare.
        QCOMPARE(mail.from, "\"Gérance Écureuil, Lyon\" <gerance@example.fr>");
        QCOMPARE(mail.to, "DURAND Hélène <helene.durand@example.org>");
        QCOMPARE(mail.date, "Mon, 02 Jun 2025 09:30:00 +0200");
        // The part after the @ is the domain of the sender's address.
        QVERIFY2(mail.messageId.endsWith("@example.fr>"), qPrintable(mail.messageId));
        QCOMPARE(mail.mimeVersion, "1.0");
        QCOMPARE(mail.textCharset.toLower(), "utf-8");
        // Lines travel with CRLF in a mail, so the ends are brought back to the single \n of the
        // body that was given.
        QCOMPARE(QString(mail.text).replace("\r\n", "\n"),
                 "Bonjour,\n\nVeuillez trouver ci-joint votre quittance pour mai 2025.\n"
                 "Reçu avec nos remerciements — à bientôt.\n");
        QCOMPARE(mail.attachments.size(), 1);
        QCOMPARE(mail.attachments[0].name, "Quittance-AB01-2025-05.pdf");
        QCOMPARE(mail.attachments[0].type, "application/pdf");
        // The same bytes as were sent, so the encoding for transport lost nothing. The text is
        // then read from the received file as well.
        QCOMPARE(pvtest::readBytes(mail.attachments[0].file), pdf);
        QVERIFY(pvtest::flat(pvtest::pdfText(mail.attachments[0].file))
                    .contains("Quittance de loyer de mai 2025 - DURAND Hélène"));
    }

    // The same server mode is used in failureSaid with another password, which it refuses; the
    // pair shows that the password is really checked.
    void loginWithThePassword()
    {
        pvtest::MailTestServer server("login");
        QVERIFY2(server.started(), qPrintable(server.why()));
        const SendResult sent = SendMail(local(server.port(), "gerance"), "secret-1",
                                         sampleMail(samplePdf("Quittance")));
        QVERIFY2(sent.ok, qPrintable(sent.error));
        QCOMPARE(server.mails().size(), 1);
    }

    // Each failure says why in French, and the server kept nothing.
    void failureSaid_data()
    {
        QTest::addColumn<QString>("mode"); // of the test server; "closed", "silent": none
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("error");
        // The expected texts are beginnings only: here the port follows, and it differs from run
        // to run.
        QTest::newRow("nothing listens on the port")
            << "closed"
            << ""
            << ""
            << "le serveur 127.0.0.1 refuse la connexion sur le port";
        QTest::newRow("wrong password") << "login"
                                        << "gerance"
                                        << "secret-2"
                                        << "le serveur refuse l'identifiant ou le mot de passe";
        QTest::newRow("login asked, none given")
            << "login"
            << ""
            << ""
            << "le serveur demande un identifiant et un mot de passe";
        QTest::newRow("recipient refused")
            << "refuse-rcpt"
            << ""
            << ""
            << "le serveur refuse l'adresse du destinataire (code 550)";
        QTest::newRow("server that never answers")
            << "silent"
            << ""
            << ""
            << "le serveur 127.0.0.1 ne répond pas (délai dépassé)";
    }
    void failureSaid()
    {
        QFETCH(QString, mode);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, error);
        // Declared outside the branches so that the chosen server lives through the sending. At
        // most one of the two is created.
        std::unique_ptr<pvtest::MailTestServer> server;
        std::unique_ptr<pvtest::SilentServer> silent;
        int port = 0;
        if (mode == "closed") {
            port = pvtest::closedPort();
        } else if (mode == "silent") {
            silent = std::make_unique<pvtest::SilentServer>();
            port = silent->port();
        } else {
            server = std::make_unique<pvtest::MailTestServer>(mode);
            QVERIFY2(server->started(), qPrintable(server->why()));
            port = server->port();
        }
        // Started once the server is up, so its start does not count. The making of the PDF does,
        // as it happens within the call.
        QElapsedTimer took;
        took.start();
        const SendResult sent =
            SendMail(local(port, user), password, sampleMail(samplePdf("Quittance")));
        QVERIFY(!sent.ok);
        QVERIFY2(sent.error.startsWith(error), qPrintable(sent.error));
        // Within the times given, not libcurl's own.
        QVERIFY2(took.elapsed() < 6000, qPrintable(QString::number(took.elapsed())));
        // Only the test server keeps mails; with a closed port or a silent server there is nothing
        // to count.
        if (server)
            QCOMPARE(server->mails().size(), 0);
    }

    void addressesRefusedBeforeSending_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("refusal");
        // Blanks alone count as no address. In the last row the blanks around a good address do
        // not matter, and the empty text means that it is accepted.
        QTest::newRow("empty") << "  "
                               << "aucune adresse e-mail n'est donnée";
        QTest::newRow("no domain") << "durand@"
                                   << "l'adresse e-mail « durand@ » n'est pas valable";
        QTest::newRow("no dot in the domain")
            << "durand@localhost"
            << "l'adresse e-mail « durand@localhost » n'est pas valable";
        QTest::newRow("two addresses") << "a@b.fr, c@d.fr"
                                       << "l'adresse e-mail « a@b.fr, c@d.fr » n'est pas valable";
        // A line break in an address would end its header line and start another one, here a Bcc.
        // The message quotes the address as it was given.
        QTest::newRow("a header smuggled")
            << "a@b.fr\r\nBcc: x@y.fr"
            << "l'adresse e-mail « a@b.fr\r\nBcc: x@y.fr » n'est pas valable";
        QTest::newRow("accented") << "hélène@b.fr"
                                  << "l'adresse e-mail « hélène@b.fr » n'est pas valable";
        QTest::newRow("double dot") << "a..b@c.fr"
                                    << "l'adresse e-mail « a..b@c.fr » n'est pas valable";
        QTest::newRow("plain") << " helene.durand+loyer@mail.example.org "
                               << "";
    }
    void addressesRefusedBeforeSending()
    {
        QFETCH(QString, address);
        QFETCH(QString, refusal);
        // The refusal comes from the text alone: no server is started for it.
        QCOMPARE(MailAddressRefusal(address), refusal);
    }

    // Encoded words stay within 75 characters, each whole in UTF-8, and give
    // the subject back.
    void subjectEncoded_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::newRow("ascii") << "Quittance de loyer - mai 2025";
        QTest::newRow("accents") << "Révision de votre loyer - lot AB01";
        // 120 accented letters of two bytes each. Of the 75 characters, 12 go to the markers and
        // 63 are left for base64, so 60 usable ones, or 45 bytes. That is an odd number: a cut
        // made by bytes alone would fall in the middle of a letter.
        QTest::newRow("long, accents at every cut")
            << QString("éèàù").repeated(30) + " quittance d'été";
        // The house takes four bytes in UTF-8 and two units in a QString, so a cut between those
        // two units would spoil it as well.
        QTest::newRow("beyond the basic plane") << QString("Loyer 🏠 réglé ").repeated(8);
    }
    void subjectEncoded()
    {
        QFETCH(QString, subject);
        const QByteArray header = EncodedHeaderText(subject);
        QString decoded;
        // Puts the subject together as a mail reader does: blanks between two encoded words are
        // dropped, while a plain word gets back the blank before it.
        for (const QByteArray& word : header.split(' ')) {
            QVERIFY(word.size() <= 75);
            if (word.startsWith("=?UTF-8?B?")) {
                QVERIFY(word.endsWith("?="));
                // Skips the 10 characters of the opening marker and leaves out the 2 of the
                // closing one, 12 in all.
                const QByteArray bytes = QByteArray::fromBase64(word.mid(10, word.size() - 12));
                // fromUtf8() puts a replacement character where a sequence is broken, so bytes cut
                // inside a letter would not come back the same.
                QCOMPARE(QString::fromUtf8(bytes).toUtf8(), bytes); // whole characters
                decoded += QString::fromUtf8(bytes);
            } else {
                // No blank before the first word, or a plain subject would decode with one too
                // many at its start.
                decoded +=
                    (decoded.isEmpty() ? QString() : QString(" ")) + QString::fromLatin1(word);
            }
        }
        QCOMPARE(decoded, subject);
    }

    void textsFilled()
    {
        const QHash<QString, QString> values{{"destinataire", "DURAND Paul"}, {"lot", "AB01"}};
        // What cannot be filled stays as written: a name without a value, a name in another case,
        // and a brace that is never closed.
        QCOMPARE(FillMailText("{destinataire}, lot {lot} {periode} {Lot} {lot", values),
                 "DURAND Paul, lot AB01 {periode} {Lot} {lot");
        // Accents are taken off, and each run of blanks and signs becomes one hyphen: " / " gives
        // "-", while the closing parenthesis leaves none before ".pdf".
        QCOMPARE(AttachmentFileName("Quittance de loyer - AB01 / mai 2025 (été)"),
                 "Quittance-de-loyer-AB01-mai-2025-ete.pdf");
    }
};

PV_TEST_MAIN(SmtpSendingTest)
#include "tst_smtpsending.moc"
