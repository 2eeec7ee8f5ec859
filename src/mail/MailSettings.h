#pragma once

// The settings of the documents sent by e-mail, kept in GESTION.MDB (step
// "releves-courriels"): the SMTP server, the sender, and a subject and text
// per kind of document. The server's password is not among them: it is in
// the desktop's secret store (base/ui/SecretStore), under MailPasswordKey.

#include "mail/MailMessage.h"
#include "mail/SmtpSender.h"
#include "store/Database.h"

#include <QDateTime>
#include <QMap>
#include <QString>

namespace pv {

struct MailSettings
{
    SmtpServer server; // its timeouts are Timings' at each use
    QString senderName;
    QString senderAddress;
    QMap<MailKind, MailText> texts; // a kind without one has DefaultMailText

    MailText textOf(MailKind kind) const;
    // A server and a sender address were given.
    bool configured() const;
    friend bool operator==(const MailSettings& a, const MailSettings& b);
};

inline constexpr int kMailHostLength = 255;
inline constexpr int kMailUserLength = 254;
inline constexpr int kMailAddressLength = 254;
inline constexpr int kSenderNameLength = 60;
inline constexpr int kMailSubjectLength = 200;
inline constexpr int kMailBodyLength = 4000;

// What the window's boxes hold, as typed; the port a text.
struct MailSettingsTexts
{
    QString host, port, user, senderName, senderAddress;
    MailSecurity security = MailSecurity::StartTls;
};
// The settings of the texts, or why not in French (`*box` the box at
// fault: 0 host, 1 port, 2 user, 3 sender name, 4 sender address).
bool ReadMailSettingsTexts(const MailSettingsTexts& typed, MailSettings* settings, QString* why,
                           int* box);
// Why a subject or text of a kind cannot be kept; empty when it can.
QString MailTextRefusal(MailKind kind, const MailText& text);

// The settings kept; none kept reads a default, not configured.
bool ReadMailSettings(Database& management, MailSettings* settings, DbError* error);
// Keeps the settings and every text in one transaction.
bool SaveMailSettings(Database& management, const MailSettings& settings, const QDateTime& now,
                      DbError* error);

// The key of the server's password in the secret store: the user, the
// server and its port ("gerance@smtp.example.fr:587").
QString MailPasswordKey(const SmtpServer& server);

} // namespace pv
