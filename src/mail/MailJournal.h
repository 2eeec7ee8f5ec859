#pragma once

// The journal of the mails sent, in GESTION.MDB (table `journal_courriels`):
// each mail noted before it goes, with its PDF, then its result. A mail that
// did not go keeps its PDF, subject and text, so that it can be sent again
// as it was; once sent, its PDF is dropped and its line kept.

#include "mail/MailMessage.h"
#include "mail/SmtpSender.h"
#include "store/Database.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace pv {

enum class MailState { Pending, Sent, Failed };
// "en attente", "envoyé", "échec".
QString MailStateText(MailState state);

struct JournalMail
{
    qint64 key = -1;
    QDateTime date; // noted, then of the last attempt
    QString recipient, address;
    MailKind kind = MailKind::Quittance;
    QString document;    // its title: "Quittance de loyer AB01 mai 2025"
    QString documentKey; // what it was made from: "recettes:1234"
    QString subject, body, attachmentName;
    MailState state = MailState::Pending;
    QString error; // French, of the last attempt that failed
    int attempts = 0;
    bool keepsAttachment = false; // its PDF is kept (not sent yet)
    bool canResend() const { return state != MailState::Sent && keepsAttachment; }
};

// Notes `mail` (its key set) as pending, with the PDF `attachment`.
bool NoteMailToSend(Database& management, JournalMail* mail, const QByteArray& attachment,
                    DbError* error);
// The result of an attempt at `when`: sent drops the PDF; a failure keeps it
// and says why.
bool NoteMailResult(Database& management, qint64 key, const SendResult& result,
                    const QDateTime& when, DbError* error);
// Every line, the latest first, without the PDFs.
bool ReadMailJournal(Database& management, QList<JournalMail>* mails, DbError* error);
// The address of the latest line to `recipient` (its name as noted; blanks
// around ignored); empty when the journal has none. Until the recipients'
// addresses are kept elsewhere, the send windows propose it.
bool LastAddressOf(Database& management, const QString& recipient, QString* address,
                   DbError* error);
// One line and its PDF (empty once sent); false with DbErr::NoCurrentRecord
// when it is gone.
bool ReadJournalMail(Database& management, qint64 key, JournalMail* mail, QByteArray* attachment,
                     DbError* error);

} // namespace pv
