/*
 * Edits the mail settings in one window and saves them in two places: the management database for
 * the settings, the desktop's secret store for the password. The constructor builds the boxes,
 * fills them from m_settings and only then connects the handlers that react to changes. One pair
 * of boxes serves the subject and text of all kinds of document, with keepText and kindChosen
 * moving the texts between them and m_settings. save checks everything typed before it writes, and
 * closes the window only when both places were written.
 */
#include "mail/ui/MailSettingsDialog.h"

#include "base/AppContext.h"
#include "base/ui/FormParts.h"
#include "base/ui/MessageService.h"
#include "base/ui/SecretStore.h"
#include "store/EntryDatabases.h"
#include "store/ManagementDatabase.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pv {

namespace {

// The customary port of each security. The security handler uses it twice: to recognise a port
// that was not customised and to choose the new one.
int defaultPort(MailSecurity security)
{
    switch (security) {
    case MailSecurity::None:
        return 25;
    case MailSecurity::StartTls:
        return 587;
    case MailSecurity::Tls:
        return 465;
    }
    // Reached only by a value outside the three cases, which is treated like STARTTLS.
    return 587;
}

// Built from MailWords, so a word added there shows up in the help without a change here.
QString wordsHelp()
{
    QStringList lines;
    for (const MailWord& w : MailWords())
        lines << QStringLiteral("{%1} : %2").arg(w.word, w.meaning);
    return QString::fromUtf8("Mots remplacés dans l'objet et le texte :\n") + lines.join(u'\n');
}

} // namespace

MailSettingsDialog::MailSettingsDialog(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("reglagescourriel"));
    setWindowTitle(QStringLiteral("Réglages des courriels"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    DbError e;
    auto management = OpenManagementDatabase(&e);
    // A failed read is reported and the window opens all the same, on whatever m_settings holds.
    if (!management || !ReadMailSettings(*management, &m_settings, &e))
        MessageService::exclamation(
            this, QStringLiteral("Les réglages des courriels ne peuvent pas être lus : %1.")
                      .arg(DbErrorReason(e)));

    auto* server = new QGroupBox(QString::fromUtf8("Serveur d'envoi (SMTP)"), this);
    m_host = NamedBox("serveur", kMailHostLength, server);
    m_port = NamedBox("port", 5, server);
    // Measured from the font, so that the five digits of the largest port, 65535, fit whatever the
    // font size.
    m_port->setFixedWidth(m_port->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    m_security = new QComboBox(server);
    m_security->setObjectName(QStringLiteral("securite"));
    // The enum value travels as item data and is found again with findData and currentData, so the
    // order of the list is free to differ from the enum.
    m_security->addItem(QString::fromUtf8("STARTTLS (port 587)"), int(MailSecurity::StartTls));
    m_security->addItem(QString::fromUtf8("TLS dès la connexion (port 465)"),
                        int(MailSecurity::Tls));
    m_security->addItem(QString::fromUtf8("Aucune (non chiffré)"), int(MailSecurity::None));
    m_user = NamedBox("utilisateur", kMailUserLength, server);
    m_password = NamedBox("motdepasse", 200, server);
    m_password->setEchoMode(QLineEdit::Password);
    auto* serverForm = new QFormLayout(server);
    serverForm->addRow(BuddyLabel(QStringLiteral("&Serveur :"), m_host, server), m_host);
    auto* portRow = new QHBoxLayout;
    portRow->addWidget(m_port);
    portRow->addSpacing(12);
    portRow->addWidget(BuddyLabel(QString::fromUtf8("Séc&urité :"), m_security, server));
    portRow->addWidget(m_security, 1);
    serverForm->addRow(BuddyLabel(QStringLiteral("P&ort :"), m_port, server), portRow);
    serverForm->addRow(BuddyLabel(QStringLiteral("&Identifiant :"), m_user, server), m_user);
    serverForm->addRow(BuddyLabel(QStringLiteral("&Mot de passe :"), m_password, server),
                       m_password);

    auto* sender = new QGroupBox(QString::fromUtf8("Expéditeur"), this);
    m_senderName = NamedBox("expediteur", kSenderNameLength, sender);
    m_senderAddress = NamedBox("adresseexpediteur", kMailAddressLength, sender);
    auto* senderForm = new QFormLayout(sender);
    senderForm->addRow(BuddyLabel(QStringLiteral("&Nom :"), m_senderName, sender), m_senderName);
    senderForm->addRow(BuddyLabel(QStringLiteral("&Adresse e-mail :"), m_senderAddress, sender),
                       m_senderAddress);

    auto* texts = new QGroupBox(QStringLiteral("Textes des courriels"), this);
    m_kind = new QComboBox(texts);
    m_kind->setObjectName(QStringLiteral("nature"));
    // Each item carries its kind as data; kindChosen and save rely on it rather than on the
    // position in the list.
    for (MailKind kind : MailKinds())
        m_kind->addItem(MailKindTitle(kind), int(kind));
    m_subject = NamedBox("objet", kMailSubjectLength, texts);
    m_body = new QPlainTextEdit(texts);
    m_body->setObjectName(QStringLiteral("texte"));
    // Tab moves on to the next field, as in the other boxes, instead of typing a tab into the
    // mail.
    m_body->setTabChangesFocus(true);
    m_body->setMinimumHeight(m_body->fontMetrics().lineSpacing() * 5);
    auto* words = new QLabel(wordsHelp(), texts);
    words->setObjectName(QStringLiteral("mots"));
    auto* textsForm = new QFormLayout(texts);
    textsForm->addRow(BuddyLabel(QStringLiteral("&Document :"), m_kind, texts), m_kind);
    textsForm->addRow(BuddyLabel(QStringLiteral("Ob&jet :"), m_subject, texts), m_subject);
    textsForm->addRow(BuddyLabel(QStringLiteral("&Texte :"), m_body, texts), m_body);
    textsForm->addRow(QString(), words);

    const SaveCancelRow buttons =
        MakeSaveCancelRow(this, QStringLiteral("Annuler"), "Enregistrer", "Annuler");
    // Keeps Enter, pressed in one of the boxes, from being taken as Cancel.
    buttons.cancel->setAutoDefault(false);
    connect(buttons.save, &QPushButton::clicked, this, &MailSettingsDialog::save);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(server);
    layout->addWidget(sender);
    layout->addWidget(texts, 1);
    layout->addLayout(buttons.row);

    const SmtpServer& s = m_settings.server;
    m_host->setText(s.host);
    m_port->setText(QString::number(s.port));
    // Done before the handler below is connected. Otherwise a stored port of 25 with TLS would be
    // turned into 465 just by opening the window.
    m_security->setCurrentIndex(m_security->findData(int(s.security)));
    m_user->setText(s.user);
    m_senderName->setText(m_settings.senderName);
    m_senderAddress->setText(m_settings.senderAddress);
    // Remembers under which key the password was stored; save compares it with the key of the
    // login typed. Empty means there was no login.
    m_storedKey = s.user.isEmpty() ? QString() : MailPasswordKey(s);
    // The stored password is never put in the box. The placeholder tells that leaving it empty
    // keeps the one already there.
    m_password->setPlaceholderText(m_storedKey.isEmpty()
                                       ? QString()
                                       : QString::fromUtf8("(gardé dans le trousseau du bureau)"));
    // Fills the subject and text for the first kind. It has to run before m_kind is connected,
    // since keepText would otherwise store the still empty boxes.
    kindChosen();

    // The order matters: keepText files the boxes under the kind still shown, then kindChosen
    // moves m_shownKind on. The other way round, the edits would be lost.
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this] {
        keepText();
        kindChosen();
    });
    // The port follows the security while it is the usual one.
    connect(m_security, &QComboBox::currentIndexChanged, this, [this] {
        const auto security = MailSecurity(m_security->currentData().toInt());
        // With 587 in the box, choosing TLS matches the STARTTLS port and writes 465. A port such
        // as 2525 matches none of the three and is left alone.
        for (MailSecurity other : {MailSecurity::None, MailSecurity::StartTls, MailSecurity::Tls})
            if (m_port->text().trimmed() == QString::number(defaultPort(other)))
                m_port->setText(QString::number(defaultPort(security)));
    });
}

// Changes m_shownKind together with the boxes, so that it names the kind whose text is on screen,
// which keepText depends on.
void MailSettingsDialog::kindChosen()
{
    m_shownKind = MailKind(m_kind->currentData().toInt());
    const MailText text = m_settings.textOf(m_shownKind);
    m_subject->setText(text.subject);
    m_body->setPlainText(text.body);
}

// Files the boxes under m_shownKind and not under the current item of m_kind, which has already
// changed when the handler calls this. It changes m_settings in memory only; nothing is written to
// the database before save.
void MailSettingsDialog::keepText()
{
    m_settings.texts.insert(m_shownKind, {m_subject->text(), m_body->toPlainText()});
}

// Runs in a fixed order: check the boxes, the texts and the password, write the database, then the
// secret store. Each refusal shows its reason, puts the focus where it helps and leaves the window
// open.
void MailSettingsDialog::save()
{
    // The kind on screen has not been filed yet, unlike those the user has already switched away
    // from.
    keepText();
    // Works on a copy, so that a refused value does not reach m_settings.
    MailSettings settings = m_settings;
    MailSettingsTexts typed;
    typed.host = m_host->text();
    typed.port = m_port->text();
    typed.user = m_user->text();
    typed.senderName = m_senderName->text();
    typed.senderAddress = m_senderAddress->text();
    typed.security = MailSecurity(m_security->currentData().toInt());
    QString why;
    int box = 0;
    if (!ReadMailSettingsTexts(typed, &settings, &why, &box)) {
        MessageService::exclamation(this, why);
        // `box` is an index into this array, so its order has to match the numbering of
        // ReadMailSettingsTexts: 0 is the host and 4 the sender's address.
        QLineEdit* const boxes[] = {m_host, m_port, m_user, m_senderName, m_senderAddress};
        boxes[box]->setFocus();
        return;
    }
    // Every kind is checked, not just the one shown, because a fault may sit in a text the user
    // has left.
    for (MailKind kind : MailKinds()) {
        if (const QString refusal = MailTextRefusal(kind, settings.textOf(kind));
            !refusal.isEmpty()) {
            MessageService::exclamation(this, refusal);
            // Changing the index triggers the handler, which brings the refused text into the
            // boxes. If that kind is already shown no signal comes, and none is needed.
            m_kind->setCurrentIndex(m_kind->findData(int(kind)));
            m_subject->setFocus();
            return;
        }
    }
    // Computed from the values just read, so a changed login can give another key than
    // m_storedKey. No user name means no key and no password to store.
    const QString key =
        settings.server.user.isEmpty() ? QString() : MailPasswordKey(settings.server);
    const QString password = m_password->text();
    // An empty box means "keep the stored password", which works only while the key is the same.
    // With a new key there is nothing stored to fall back on, so the password must be typed.
    if (!key.isEmpty() && password.isEmpty() && key != m_storedKey) {
        MessageService::exclamation(
            this, QString::fromUtf8("Saisissez le mot de passe de l'identifiant %1 sur le "
                                    "serveur %2.")
                      .arg(settings.server.user, settings.server.host));
        m_password->setFocus();
        return;
    }

    DbError e;
    // The database comes first: when it fails, the function returns with the secret store
    // untouched.
    auto management = OpenManagementDatabase(&e);
    if (!management || !SaveMailSettings(*management, settings, m_ctx.clock.now(), &e)) {
        MessageService::critical(
            this,
            QStringLiteral("Les réglages n'ont pas été enregistrés : %1.").arg(DbErrorReason(e)));
        return;
    }
    m_settings = settings;
    // The password goes to the desktop's secret store only; the one of a
    // login given up or changed is forgotten there.
    QString secretFailure;
    // A password typed without a user name is not stored, as there is no key to file it under.
    if (!key.isEmpty() && !password.isEmpty())
        secretFailure = SecretStore::current().write(key, password);
    // The old entry goes only once the new one is written. Going from login A to login B writes B
    // and then removes A; clearing the login writes nothing and removes A.
    if (secretFailure.isEmpty() && !m_storedKey.isEmpty() && m_storedKey != key)
        SecretStore::current().remove(m_storedKey);
    if (!secretFailure.isEmpty()) {
        // Makes the next save ask for the password again if the box is empty, since the key no
        // longer equals the stored one.
        m_storedKey.clear();
        MessageService::exclamation(
            this, QString::fromUtf8("Les réglages sont enregistrés, mais pas le mot de passe.\n") +
                      secretFailure);
        return;
    }
    m_storedKey = key;
    accept();
}

} // namespace pv
