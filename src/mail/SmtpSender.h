#pragma once

// Sending one mail through an SMTP server, with libcurl: the connection
// (plain, STARTTLS or TLS from the start), the login, the message built by
// libcurl's MIME (the text in UTF-8, the PDF in base 64). Blocks until the
// server took the mail, refused it or the time ran out: callers run it off
// the window's thread. Safe to call from several threads at once.

#include "mail/MailMessage.h"

#include <QString>

namespace pv {

enum class MailSecurity { None, StartTls, Tls };
// "aucune", "starttls", "tls": what the settings store.
QString MailSecurityKey(MailSecurity security);
bool MailSecurityOfKey(const QString& key, MailSecurity* security);

struct SmtpServer
{
    QString host;
    int port = 587;
    MailSecurity security = MailSecurity::StartTls;
    QString user; // empty: no login
    // Milliseconds: for the server to answer the connection, then for the
    // whole mail (Timings::mailConnect, mailTransfer).
    int connectTimeout = 20000;
    int transferTimeout = 120000;
};

struct SendResult
{
    bool ok = false;
    QString error; // French: why the server did not take the mail
};

// Sends `mail` through `server`, logging in with `password` when the server
// has a user.
SendResult SendMail(const SmtpServer& server, const QString& password, const OutgoingMail& mail);

} // namespace pv
