/*
 * Checks, loads and stores the e-mail settings. Typed boxes go through ReadMailSettingsTexts,
 * which fills a MailSettings only once its checks have passed. SaveMailSettings writes the
 * settings to two tables, one for the server and sender and one for the texts, and
 * ReadMailSettings rebuilds them from there. A text equal to the default gets no row; textOf
 * supplies it, and both comparing and saving go through textOf.
 */
#include "mail/MailSettings.h"

#include "mail/MailStore.h"

namespace pv {

namespace {

// ReadMailSettings spells both table names again in its SQL, so a rename must change them there
// too.
const QString kSettings = QStringLiteral("reglages_courriel");
const QString kTexts = QStringLiteral("textes_courriel");

} // namespace

MailText MailSettings::textOf(MailKind kind) const
{
    const auto it = texts.constFind(kind);
    return it != texts.cend() ? *it : DefaultMailText(kind);
}

// A host or address made only of blanks counts as not given. The user is not looked at, since a
// server without login is allowed.
bool MailSettings::configured() const
{
    return !server.host.trimmed().isEmpty() && !senderAddress.trimmed().isEmpty();
}

// Compares the texts in effect, not the maps: settings with no entry for Reminder equal settings
// whose Reminder entry is the default text. The server's timeouts are left out, as they are not
// stored.
bool operator==(const MailSettings& a, const MailSettings& b)
{
    if (a.server.host != b.server.host || a.server.port != b.server.port ||
        a.server.security != b.server.security || a.server.user != b.server.user ||
        a.senderName != b.senderName || a.senderAddress != b.senderAddress)
        return false;
    for (MailKind kind : MailKinds())
        if (a.textOf(kind) != b.textOf(kind))
            return false;
    return true;
}

// Stops at the first box refused. `settings` is written only after the last check, so a refusal
// leaves it as it was; its texts are not touched in either case.
bool ReadMailSettingsTexts(const MailSettingsTexts& typed, MailSettings* settings, QString* why,
                           int* box)
{
    const auto refuse = [&](int at, const QString& text) {
        *box = at;
        *why = text;
        return false;
    };
    const QString host = typed.host.trimmed();
    if (host.isEmpty())
        return refuse(0, QStringLiteral("Indiquez le serveur d'envoi (SMTP), par exemple "
                                        "smtp.example.fr."));
    // isLetterOrNumber also accepts accented letters, hence the second test: "é" is a letter, but
    // its code 0xE9 is above 0x7e.
    for (const QChar c : host)
        if (!(c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u':') || c.unicode() > 0x7e)
            return refuse(0, QStringLiteral("Le nom du serveur « %1 » n'est pas valable : "
                                            "lettres sans accent, chiffres, points et tirets.")
                                 .arg(host));
    bool ok = false;
    // toInt clears `ok` for an empty box, for "58a" and for a number too big for an int; "0" and
    // "70000" convert and are caught by the range.
    const int port = typed.port.trimmed().toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        return refuse(1, QStringLiteral("Le port est un nombre de 1 à 65535 (587 pour STARTTLS, "
                                        "465 pour TLS)."));
    // Trimming only cleans the ends, so a line break inside is looked for apart. An empty user
    // passes and means no login.
    const QString user = typed.user.trimmed();
    if (user.contains(u'\n') || user.contains(u'\r'))
        return refuse(2, QStringLiteral("L'identifiant tient sur une ligne."));
    const QString sender = typed.senderAddress.trimmed();
    if (const QString r = MailAddressRefusal(sender); !r.isEmpty()) {
        QString text = QString::fromUtf8("Adresse de l'expéditeur : ") + r + u'.';
        return refuse(4, text);
    }
    settings->server.host = host;
    settings->server.port = port;
    settings->server.security = typed.security;
    settings->server.user = user;
    // simplified() turns each run of blanks and line breaks into one blank, so the name stays on
    // one line in the From header.
    settings->senderName = typed.senderName.simplified();
    settings->senderAddress = sender;
    return true;
}

// Sizes are in UTF-16 units, blanks at the ends included: a subject of 200 passes, one of 201 is
// refused. An empty body is accepted.
QString MailTextRefusal(MailKind kind, const MailText& text)
{
    if (text.subject.trimmed().isEmpty())
        return QStringLiteral("%1 : l'objet du courriel est vide.").arg(MailKindTitle(kind));
    if (text.subject.size() > kMailSubjectLength)
        return QStringLiteral("%1 : l'objet dépasse %2 caractères.")
            .arg(MailKindTitle(kind))
            .arg(kMailSubjectLength);
    if (text.body.size() > kMailBodyLength)
        return QStringLiteral("%1 : le texte dépasse %2 caractères.")
            .arg(MailKindTitle(kind))
            .arg(kMailBodyLength);
    return QString();
}

bool ReadMailSettings(Database& management, MailSettings* settings, DbError* error)
{
    *settings = MailSettings();
    bool read = management.scan(
        QStringLiteral("SELECT serveur, port, securite, utilisateur, expediteur_nom, "
                       "expediteur_adresse FROM reglages_courriel ORDER BY cleunik"),
        {},
        [settings](const ScanRow& row) {
            settings->server.host = row.text(0);
            settings->server.port = int(row.integer(1));
            // An unknown key leaves the StartTls set by the reset above, because MailSecurityOfKey
            // writes only on a match.
            MailSecurityOfKey(row.text(2), &settings->server.security);
            settings->server.user = row.text(3);
            settings->senderName = row.text(4);
            settings->senderAddress = row.text(5);
            return false; // one row
        },
        error);
    if (!read)
        return false;
    return management.scan(
        QStringLiteral("SELECT nature, objet, texte FROM textes_courriel"), {},
        [settings](const ScanRow& row) {
            MailKind kind;
            // A row whose key names no kind is skipped, and `kind` has no value to use then. A
            // second row for the same kind replaces the first.
            if (MailKindOfKey(row.text(0), &kind))
                settings->texts.insert(kind, {row.text(1), row.text(2)});
            return true;
        },
        error);
}

bool SaveMailSettings(Database& management, const MailSettings& settings, const QDateTime& now,
                      DbError* error)
{
    // Opened before the first deletion, so that the deletions and the new rows are committed
    // together.
    Database::Transaction t(management);
    if (!t.isActive()) {
        detail::setError(error, t.beginError());
        return false;
    }
    if (!DeleteMailRows(management, kSettings, error) ||
        !AddMailRow(management, kSettings,
                    {{"serveur", settings.server.host},
                     {"port", settings.server.port},
                     {"securite", MailSecurityKey(settings.server.security)},
                     {"utilisateur", settings.server.user},
                     {"expediteur_nom", settings.senderName},
                     {"expediteur_adresse", settings.senderAddress},
                     {"datemaj", StampText(now)}},
                    error) ||
        !DeleteMailRows(management, kTexts, error))
        return false;
    for (MailKind kind : MailKinds()) {
        const MailText text = settings.textOf(kind);
        // Its row was deleted above, so a text put back to the default is stored no more and
        // textOf finds the default again.
        if (text == DefaultMailText(kind))
            continue; // the program's own text, which a newer version may better
        if (!AddMailRow(
                management, kTexts,
                {{"nature", MailKindKey(kind)}, {"objet", text.subject}, {"texte", text.body}},
                error))
            return false;
    }
    return t.commit(error);
}

// Changing the user, host or port leads to another entry: the password kept for port 587 is not
// found under 465.
QString MailPasswordKey(const SmtpServer& server)
{
    return QStringLiteral("%1@%2:%3").arg(server.user, server.host).arg(server.port);
}

} // namespace pv
