#pragma once

// Documents sent instead of printed: each made into its PDF, noted in the
// journal, then sent on a thread of its own behind a progress window that
// can stop between two mails; each result noted as it comes; a French
// message at the end naming every document not sent and why. A document
// whose recipient has no address is named and not sent; a mail that failed
// stays in the journal with its PDF, to be sent again from there.

#include "mail/MailDocument.h"

#include <QList>
#include <QStringList>

class QWidget;

namespace pv {

struct AppContext;

struct MailRunTally
{
    int sent = 0;
    QList<int> sentDocuments; // of SendDocumentsByMail: the indexes of the documents sent
    // Of SendDocumentsByMail: those noted in the journal, sent or to be sent
    // again from there as they were.
    QList<int> notedDocuments;
    QStringList failed;      // "DURAND Paul (Quittance ...) : why"
    QStringList unaddressed; // "DURAND Paul (Quittance ...)": no valid address
    QStringList unmade;      // "DURAND Paul (Quittance ...) : why": no PDF
    bool stopped = false;    // the user stopped the run: the rest not sent
    QString refused;         // nothing was tried: no settings, no password, no journal
};

// Whether the settings let mails go (a server and a sender set); false once
// said why. For a window to ask before it asks the user for addresses.
bool MailSendingReady(QWidget* parent);
// Asks the user the address of each document's recipient, proposing the
// one the document holds (the tenant's file), else the last one the journal
// holds for that name; false when the user gave up.
bool AskMailAddresses(QWidget* parent, const QString& title, QList<MailDocument>* documents);
// Sends `documents`, says how it went, and gives the tally.
MailRunTally SendDocumentsByMail(QWidget* parent, AppContext& ctx,
                                 const QList<MailDocument>& documents);
// Sends again the journal's lines of `keys` that were not sent, as they were.
MailRunTally ResendJournalMails(QWidget* parent, AppContext& ctx, const QList<qint64>& keys);

} // namespace pv
