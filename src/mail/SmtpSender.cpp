/*
 * Turns an OutgoingMail into a MIME message and hands it to libcurl, which carries out the SMTP
 * exchange in one blocking call. SendMail checks both addresses, sets up the connection, the
 * envelope, the headers and the parts in turn, then runs the transfer. A failure comes back as
 * French text from errorText, which relies on refusalOf when the server answered with a refusal
 * code. Each call has its own handle, and the calls share only the one-time initialisation of
 * libcurl.
 */
#include "mail/SmtpSender.h"

#include <QUuid>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace pv {

namespace {

struct SecurityRow
{
    MailSecurity security;
    const char* key;
};
// Both key functions search this table. The first row is also what MailSecurityKey falls back on
// for a value not listed, so its place matters.
const SecurityRow kSecurities[] = {
    {MailSecurity::None, "aucune"},
    {MailSecurity::StartTls, "starttls"},
    {MailSecurity::Tls, "tls"},
};

// The global initialisation must not run twice at once in several threads: call_once lets the
// first caller do it while the others wait.
void initCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter
{
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct MimeDeleter
{
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};
struct ListDeleter
{
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// Lines ended by CR LF, as a mail carries them.
QByteArray crlfText(const QString& text)
{
    // The line ends are first brought down to "\n", CR LF before the lone CR, or a CR LF would
    // count as two lines. So "a\r\nb" becomes "a\nb\n", then "a\r\nb\r\n"; an empty text gives a
    // single CR LF.
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    if (!t.endsWith(u'\n'))
        t += u'\n';
    return t.toUtf8().replace("\n", "\r\n");
}

QByteArray domainOf(const QString& address)
{
    const QString domain = address.section(u'@', 1);
    return domain.isEmpty() ? QByteArrayLiteral("pravelle.invalid") : domain.toLatin1();
}

// The English names RFC 5322 wants, whatever the locale.
QByteArray dateHeader(const QDateTime& when)
{
    return "Date: " + when.toString(Qt::RFC2822Date).toLatin1();
}

// The SMTP reply code of the step libcurl names at the head of its message
// ("RCPT failed: 550").
QString refusalOf(const QByteArray& detail, long code)
{
    const QString number = code > 0 ? QString::number(code) : QStringLiteral("?");
    // Tested before the step: a server that wants a login may say so at MAIL or RCPT, and blaming
    // the address would mislead the user.
    if (code == 530)
        return QStringLiteral("le serveur demande un identifiant et un mot de passe (code 530)");
    if (detail.startsWith("RCPT"))
        return QStringLiteral("le serveur refuse l'adresse du destinataire (code %1)").arg(number);
    if (detail.startsWith("MAIL"))
        return QString::fromUtf8("le serveur refuse l'adresse de l'expéditeur (code %1)")
            .arg(number);
    return QStringLiteral("le serveur refuse le courriel (code %1)").arg(number);
}

QString errorText(CURLcode code, const QByteArray& detail, long reply, const SmtpServer& server)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("le serveur %1 est introuvable (nom inconnu)").arg(server.host);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("le serveur %1 refuse la connexion sur le port %2 ou ne peut pas "
                              "être joint")
            .arg(server.host)
            .arg(server.port);
    case CURLE_OPERATION_TIMEDOUT:
        return QString::fromUtf8("le serveur %1 ne répond pas (délai dépassé)").arg(server.host);
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("le serveur refuse l'identifiant ou le mot de passe");
    case CURLE_AUTH_ERROR:
        return QString::fromUtf8("le serveur n'accepte aucune des méthodes d'identification "
                                 "proposées");
    case CURLE_USE_SSL_FAILED:
        return QString::fromUtf8("le serveur ne propose pas de connexion chiffrée (STARTTLS)");
    case CURLE_SSL_CONNECT_ERROR:
        return QString::fromUtf8("la connexion chiffrée avec le serveur n'a pas pu être établie");
    case CURLE_PEER_FAILED_VERIFICATION:
        return QString::fromUtf8("le certificat du serveur n'est pas reconnu");
    // Replies from 400 up are SMTP refusals. Below that, the last reply was no refusal (250, say,
    // or 0 when none came), so the connection itself is blamed.
    case CURLE_SEND_ERROR:
        // libcurl says so when the server refuses a step with a reply code.
        if (reply >= 400)
            return refusalOf(detail, reply);
        return QString::fromUtf8("la connexion avec le serveur a été coupée");
    case CURLE_WEIRD_SERVER_REPLY:
        if (reply >= 400)
            return refusalOf(detail, reply);
        return QString::fromUtf8("le serveur a fait une réponse inattendue");
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return QString::fromUtf8("la connexion avec le serveur a été coupée");
    default:
        break;
    }
    const QString reason =
        detail.isEmpty() ? QString::fromUtf8(curl_easy_strerror(code)) : QString::fromUtf8(detail);
    // The reason is inserted last, so a "%1" inside it is not taken for a place to fill.
    return QStringLiteral("erreur d'envoi %1 (%2)").arg(int(code)).arg(reason);
}

SendResult failed(const QString& error)
{
    return {false, error};
}

} // namespace

QString MailSecurityKey(MailSecurity security)
{
    for (const SecurityRow& row : kSecurities)
        if (row.security == security)
            return QLatin1String(row.key);
    return QLatin1String(kSecurities[0].key);
}

// Leaves `*security` alone when the key is unknown, which lets ReadMailSettings keep its default.
bool MailSecurityOfKey(const QString& key, MailSecurity* security)
{
    for (const SecurityRow& row : kSecurities) {
        if (key == QLatin1String(row.key)) {
            *security = row.security;
            return true;
        }
    }
    return false;
}

SendResult SendMail(const SmtpServer& server, const QString& password, const OutgoingMail& mail)
{
    // Checked before any connection is made. The addresses that pass are plain ASCII, so the
    // toLatin1() calls below lose nothing.
    if (const QString why = MailAddressRefusal(mail.toAddress); !why.isEmpty())
        return failed(QStringLiteral("destinataire : ") + why);
    if (const QString why = MailAddressRefusal(mail.fromAddress); !why.isEmpty())
        return failed(QString::fromUtf8("expéditeur : ") + why);
    initCurl();
    // Declared before the lists and the MIME tree, hence destroyed after them when the function
    // returns.
    const std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl)
        return failed(QStringLiteral("l'envoi ne peut pas être préparé (mémoire insuffisante)"));
    CURL* c = curl.get();
    char detail[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detail);
    // No signal from a thread of our own: timeouts by polling.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);

    const QByteArray url = QStringLiteral("%1://%2:%3")
                               .arg(server.security == MailSecurity::Tls ? QStringLiteral("smtps")
                                                                         : QStringLiteral("smtp"),
                                    server.host.trimmed())
                               .arg(server.port)
                               .toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // CURLUSESSL_ALL makes encryption a condition: if the server offers no STARTTLS, the transfer
    // fails with CURLE_USE_SSL_FAILED instead of going on in clear.
    if (server.security == MailSecurity::StartTls)
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    const QByteArray user = server.user.toUtf8();
    const QByteArray secret = password.toUtf8();
    if (!server.user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, secret.constData());
    }
    // curl_easy_setopt takes variable arguments and reads a long here, hence the casts of the
    // ints.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(server.connectTimeout));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(server.transferTimeout));
    // This option is in seconds, the two above in milliseconds: 20000 gives 20 + 1 = 21. The added
    // second keeps a timeout under 1000 ms from becoming 0.
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(server.connectTimeout / 1000 + 1));

    // The envelope, which the server uses to deliver; the From and To headers further down are
    // what the reader sees.
    const QByteArray from = '<' + mail.fromAddress.trimmed().toLatin1() + '>';
    const QByteArray to = '<' + mail.toAddress.trimmed().toLatin1() + '>';
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    // libcurl copies option strings but not lists, so the recipients and the headers must live
    // until the transfer is over.
    const std::unique_ptr<curl_slist, ListDeleter> recipients(
        curl_slist_append(nullptr, to.constData()));
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());

    const QDateTime when = mail.date.isValid() ? mail.date : QDateTime::currentDateTime();
    // Made of a new UUID at each call, so the same mail sent again has another identifier.
    const QByteArray messageId = "Message-ID: <" +
                                 QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() +
                                 '@' + domainOf(mail.fromAddress) + '>';
    const QList<QByteArray> headerLines = {
        dateHeader(when),
        "From: " + MailboxHeader(mail.fromName, mail.fromAddress),
        "To: " + MailboxHeader(mail.toName, mail.toAddress),
        "Subject: " + EncodedHeaderText(mail.subject),
        messageId,
    };
    curl_slist* headers = nullptr;
    for (const QByteArray& line : headerLines)
        headers = curl_slist_append(headers, line.constData());
    const std::unique_ptr<curl_slist, ListDeleter> headerList(headers);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headerList.get());

    const std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(c));
    const QByteArray text = crlfText(mail.body);
    curl_mimepart* textPart = curl_mime_addpart(mime.get());
    curl_mime_data(textPart, text.constData(), size_t(text.size()));
    curl_mime_type(textPart, "text/plain; charset=UTF-8");
    // Accented letters and long lines become short ASCII lines that any mail server carries; the
    // CR LF pairs from crlfText stay line breaks.
    curl_mime_encoder(textPart, "quoted-printable");
    const QByteArray fileName = mail.attachmentName.toLatin1();
    // Without an attachment the message has the text part alone. curl_mime_data copies its bytes,
    // so a large PDF is in memory twice during the sending.
    if (!mail.attachment.isEmpty()) {
        curl_mimepart* pdf = curl_mime_addpart(mime.get());
        curl_mime_data(pdf, mail.attachment.constData(), size_t(mail.attachment.size()));
        curl_mime_type(pdf, "application/pdf");
        curl_mime_filename(pdf, fileName.isEmpty() ? "document.pdf" : fileName.constData());
        curl_mime_encoder(pdf, "base64");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    const CURLcode code = curl_easy_perform(c);
    if (code == CURLE_OK)
        return {true, QString()};
    long reply = 0;
    // The last reply code received, still 0 if the server never answered; errorText needs it to
    // tell a refusal from a lost connection.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply);
    return failed(errorText(code, QByteArray(detail), reply, server));
}

} // namespace pv
