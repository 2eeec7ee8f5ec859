/*
 * Keeps one row per mail in journal_courriels and follows it from pending to sent or failed.
 * NoteMailToSend() adds the row and yields the key that NoteMailResult() needs after the attempt.
 * The readers of whole lines share one column list and mailOf(), so both must change together.
 */
#include "mail/MailJournal.h"

#include "mail/MailStore.h"

namespace pv {

namespace {

const QString kJournal = QStringLiteral("journal_courriels");

// One table read in both directions: MailStateText() gives the text that is stored, and stateOf()
// turns it back. Changing a text here makes rows already stored under the old one unrecognised.
struct StateRow
{
    MailState state;
    const char* key;
};
const StateRow kStates[] = {
    {MailState::Pending, "en attente"},
    {MailState::Sent, "envoyé"},
    {MailState::Failed, "échec"},
};

MailState stateOf(const QString& key)
{
    for (const StateRow& row : kStates)
        if (key == QString::fromUtf8(row.key))
            return row.state;
    // An unknown text counts as failed, not as sent, so a mail whose PDF is still there can be
    // sent again.
    return MailState::Failed;
}

// Text in any other form gives an invalid QDateTime, not an error.
QDateTime stampOf(const QString& text)
{
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The columns every reader takes, in this order.
const char* const kColumns = "cleunik, date, destinataire, adresse, nature, document, "
                             "cle_document, objet, texte, piece_nom, resultat, erreur, essais, "
                             "piece IS NOT NULL";

// Reads by position in kColumns, 0 for cleunik up to 13 for the test on piece. A column inserted
// in the middle shifts all the later numbers.
JournalMail mailOf(const ScanRow& row)
{
    JournalMail m;
    m.key = row.integer(0);
    m.date = stampOf(row.text(1));
    m.recipient = row.text(2);
    m.address = row.text(3);
    // An unknown key leaves m.kind at its default, MailKind::Quittance.
    MailKindOfKey(row.text(4), &m.kind);
    m.document = row.text(5);
    m.documentKey = row.text(6);
    m.subject = row.text(7);
    m.body = row.text(8);
    m.attachmentName = row.text(9);
    m.state = stateOf(row.text(10));
    m.error = row.text(11);
    m.attempts = int(row.integer(12));
    // Compared with zero because databases differ in the number they give for true, 1 or -1.
    m.keepsAttachment = row.integer(13) != 0;
    return m;
}

} // namespace

QString MailStateText(MailState state)
{
    for (const StateRow& row : kStates)
        if (row.state == state)
            return QString::fromUtf8(row.key);
    return QString();
}

// The lengths given to left() cut only what is stored; *mail keeps its full texts. Its state and
// keepsAttachment are set before the insertion, so they change even if that fails.
bool NoteMailToSend(Database& management, JournalMail* mail, const QByteArray& attachment,
                    DbError* error)
{
    mail->state = MailState::Pending;
    mail->keepsAttachment = !attachment.isEmpty();
    const qint64 key = AddMailRow(management, kJournal,
                                  {{"date", StampText(mail->date)},
                                   {"destinataire", mail->recipient.left(60)},
                                   {"adresse", mail->address.left(254)},
                                   {"nature", MailKindKey(mail->kind)},
                                   {"document", mail->document.left(120)},
                                   {"cle_document", mail->documentKey.left(60)},
                                   {"objet", mail->subject.left(200)},
                                   {"texte", mail->body.left(4000)},
                                   {"piece_nom", mail->attachmentName.left(100)},
                                   {"piece", QString::fromLatin1(attachment.toBase64())},
                                   {"resultat", MailStateText(MailState::Pending)},
                                   {"essais", 0}},
                                  error);
    // On failure the key is negative, and the caller's mail receives that value too.
    mail->key = key;
    return key >= 0;
}

bool NoteMailResult(Database& management, qint64 key, const SendResult& result,
                    const QDateTime& when, DbError* error)
{
    // The row is read first for its number of attempts, and a row that is gone ends here with the
    // error set. A mail that fails once and then goes counts 0, 1, 2.
    JournalMail stored;
    QByteArray unused;
    if (!ReadJournalMail(management, key, &stored, &unused, error))
        return false;
    const int attempts = stored.attempts + 1;
    // Null values clear the last error and the PDF, after which canResend() is false for this
    // line.
    if (result.ok)
        return ChangeMailRow(management, kJournal, key,
                             {{"date", StampText(when)},
                              {"resultat", MailStateText(MailState::Sent)},
                              {"erreur", QVariant()},
                              {"piece", QVariant()},
                              {"essais", attempts}},
                             error);
    // The column piece is left out on purpose: the PDF stays in the row for another attempt.
    return ChangeMailRow(management, kJournal, key,
                         {{"date", StampText(when)},
                          {"resultat", MailStateText(MailState::Failed)},
                          {"erreur", result.error.left(500)},
                          {"essais", attempts}},
                         error);
}

bool ReadMailJournal(Database& management, QList<JournalMail>* mails, DbError* error)
{
    mails->clear();
    // Stamps stop at the second, so mails noted within the same one are ordered by key, the
    // highest first.
    return management.scan(
        QStringLiteral("SELECT %1 FROM journal_courriels ORDER BY date DESC, cleunik DESC")
            .arg(QLatin1String(kColumns)),
        {},
        [mails](const ScanRow& row) {
            mails->append(mailOf(row));
            return true;
        },
        error);
}

bool LastAddressOf(Database& management, const QString& recipient, QString* address, DbError* error)
{
    address->clear();
    return management.scan(
        QStringLiteral("SELECT adresse FROM journal_courriels WHERE destinataire = ? "
                       "ORDER BY date DESC, cleunik DESC"),
        {recipient.trimmed()},
        [address](const ScanRow& row) {
            *address = row.text(0);
            // Returning false stops the scan after the first row, which is the latest. With no row
            // the scan still succeeds and the address stays empty.
            return false;
        },
        error);
}

bool ReadJournalMail(Database& management, qint64 key, JournalMail* mail, QByteArray* attachment,
                     DbError* error)
{
    bool found = false;
    // The PDF follows the 14 shared columns, hence index 14 below. It is stored as base 64 text
    // and decoded here.
    const bool read = management.scan(
        QStringLiteral("SELECT %1, piece FROM journal_courriels WHERE cleunik = ?")
            .arg(QLatin1String(kColumns)),
        {key},
        [&](const ScanRow& row) {
            found = true;
            *mail = mailOf(row);
            *attachment = QByteArray::fromBase64(row.utf8(14).toByteArray());
            return false;
        },
        error);
    // A scan without rows is a success for the database, so `found` is what tells a missing line
    // from a failed read.
    if (read && !found) {
        detail::setError(error, dbError(DbErr::NoCurrentRecord));
        return false;
    }
    return read;
}

} // namespace pv
