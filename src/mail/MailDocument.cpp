/*
 * Takes a document from its report to a mail ready to send. MailDocumentPdf() makes the
 * attachment's bytes, ComposeJournalMail() fills the texts of a journal line, and MailOfJournal()
 * builds the outgoing mail from that line. The mail therefore carries the subject and body held by
 * the line, not texts filled afresh.
 */
#include "mail/MailDocument.h"

#include "browse/ReportDocument.h"

#include <QFile>
#include <QTemporaryDir>

namespace pv {

QString MailDocumentName(const QString& recipient, const QString& title)
{
    // Both values go into one arg() call, which replaces them in a single pass: a "%2" inside a
    // recipient's name is left as it is.
    return QStringLiteral("%1 (%2)").arg(recipient.trimmed(), title);
}

// Each failure sets *why and returns at once; *pdf is written only on success.
bool MailDocumentPdf(const MailDocument& document, QByteArray* pdf, QString* why)
{
    if (!document.prepare) {
        *why = QStringLiteral("le document ne peut pas être fait");
        return false;
    }
    const PreparedReport prepared = document.prepare();
    if (!prepared.ok) {
        *why = prepared.error;
        return false;
    }
    // A report may explain why it has no content; that notice is then a better reason than the
    // general one.
    if (prepared.document.isEmpty()) {
        *why = prepared.notice.isEmpty() ? QStringLiteral("le document est vide") : prepared.notice;
        return false;
    }
    // The directory and the PDF in it are deleted when this object goes out of scope, so the bytes
    // must be read back before returning.
    const QTemporaryDir dir;
    if (!dir.isValid()) {
        *why = QString::fromUtf8("le fichier PDF ne peut pas être préparé (%1)")
                   .arg(dir.errorString());
        return false;
    }
    const QString path = dir.filePath(AttachmentFileName(document.title));
    QString error;
    const int pages = WriteReportPdf(prepared.document, path, &error);
    // A negative page count means the writing failed and `error` says why; zero means a report
    // that gave no page.
    if (pages < 0) {
        *why = error;
        return false;
    }
    if (pages == 0) {
        *why = QStringLiteral("le document est vide");
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("le fichier PDF ne peut pas être relu (%1)").arg(file.errorString());
        return false;
    }
    *pdf = file.readAll();
    return true;
}

JournalMail ComposeJournalMail(const MailSettings& settings, const MailDocument& document,
                               const QDateTime& now)
{
    QHash<QString, QString> values = document.values;
    // Inserted after the copy, so these three words replace entries of the same name in
    // document.values.
    values.insert(QStringLiteral("destinataire"), document.recipient.trimmed());
    values.insert(QStringLiteral("document"), document.title);
    values.insert(QStringLiteral("expediteur"),
                  settings.senderName.isEmpty() ? settings.senderAddress : settings.senderName);
    const MailText text = settings.textOf(document.kind);
    JournalMail line;
    line.date = now;
    line.recipient = document.recipient.trimmed();
    line.address = document.address.trimmed();
    line.kind = document.kind;
    line.document = document.title;
    line.documentKey = document.documentKey;
    // simplified() turns line breaks brought in by a value into single spaces, as a subject is one
    // line. The body keeps its own.
    line.subject = FillMailText(text.subject, values).simplified();
    line.body = FillMailText(text.body, values);
    line.attachmentName = AttachmentFileName(document.title);
    return line;
}

OutgoingMail MailOfJournal(const MailSettings& settings, const JournalMail& line,
                           const QByteArray& attachment, const QDateTime& now)
{
    OutgoingMail mail;
    // The journal line holds no sender, so a mail sent again goes out under the name and address
    // of the settings passed in.
    mail.fromName = settings.senderName;
    mail.fromAddress = settings.senderAddress;
    mail.toName = line.recipient;
    mail.toAddress = line.address;
    mail.subject = line.subject;
    mail.body = line.body;
    mail.attachmentName = line.attachmentName;
    mail.attachment = attachment;
    mail.date = now;
    return mail;
}

} // namespace pv
