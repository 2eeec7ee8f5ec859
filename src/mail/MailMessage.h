#pragma once

// A document sent by e-mail: who it goes to, its subject and text, and the
// PDF attached; the kinds of document, their default texts and the words
// those texts may name.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace pv {

// The documents that can be sent instead of printed.
enum class MailKind { Quittance, Receipt, RentCall, Reminder, RevisionLetter, OwnerStatement };

// Every kind, in the order the settings list them.
QList<MailKind> MailKinds();
// "quittance", "recu", ...: what the journal and the settings store.
QString MailKindKey(MailKind kind);
// The kind of a stored key; false when it names none.
bool MailKindOfKey(const QString& key, MailKind* kind);
// "Quittance de loyer", "Reçu", ...: what the windows show.
QString MailKindTitle(MailKind kind);

// A text of the settings: its subject and its body, each with words between
// braces ("{destinataire}") replaced by the document's values.
struct MailText
{
    QString subject;
    QString body;
    friend bool operator==(const MailText&, const MailText&) = default;
};
MailText DefaultMailText(MailKind kind);

// The words a text may name, with what each stands for (the settings window
// lists them).
struct MailWord
{
    QString word; // without braces
    QString meaning;
};
QList<MailWord> MailWords();

// The words of `text` replaced by `values` ("destinataire" -> "DURAND Paul");
// a word the document has no value for is left as typed, braces included.
QString FillMailText(const QString& text, const QHash<QString, QString>& values);

// Why `address` cannot receive a mail, in French; empty when it can. An
// address is one local part, "@" and a domain with a dot, in plain ASCII,
// with no blank and none of the characters the headers give a meaning.
QString MailAddressRefusal(const QString& address);

// A subject or a name for a header: as it is when plain ASCII, else encoded
// words "=?UTF-8?B?...?=" (RFC 2047) of at most 75 characters each, cut
// between characters, separated by a blank.
QByteArray EncodedHeaderText(const QString& text);
// "Name <address>" for a From or To header; the address alone without a name.
QByteArray MailboxHeader(const QString& name, const QString& address);

// One mail, ready to go.
struct OutgoingMail
{
    QString fromName, fromAddress;
    QString toName, toAddress;
    QString subject;
    QString body;           // plain text, lines ended by "\n"
    QString attachmentName; // ASCII file name of the PDF
    QByteArray attachment;  // the PDF
    QDateTime date;         // of its Date header
};

// A file name for the attachment: the letters of `title` without their
// accents, digits and "-", others made "-", ".pdf" added.
QString AttachmentFileName(const QString& title);

} // namespace pv
